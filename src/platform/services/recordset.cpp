#include "platform/services/recordset.h"

#include <algorithm>

namespace torvane {
namespace {

constexpr int32_t kNoCurrentRecord = 3021;

[[noreturn]] void NoCurrentRecord() {
    RaiseError(kNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
}

}  // namespace

Recordset::Recordset(std::vector<std::string> fieldNames) : names_(std::move(fieldNames)) {}

void Recordset::AddRow(std::vector<Variant> values) {
    values.resize(names_.size());
    rows_.push_back(std::move(values));
}

void Recordset::MoveFirst() {
    position_ = 0;
}

void Recordset::MoveNext() {
    if (Eof()) NoCurrentRecord();
    ++position_;
}

const Variant& Recordset::Field(std::string_view name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) RaiseError(errc::kFieldNotFound);
    if (Eof() || Bof()) NoCurrentRecord();
    return rows_[static_cast<size_t>(position_)][static_cast<size_t>(it - names_.begin())];
}

}  // namespace torvane
