#include "suite/store/database.h"

#include "suite/store/store_error.h"

namespace torvane::suite {

void RaiseSuiteError(int32_t number, std::string description, std::string source) {
    throw ComError(number, std::move(description), std::move(source));
}

Query& Query::Bind(int index, const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
        case VarType::Null: return BindNull(index);
        case VarType::Integer: return Bind(index, static_cast<int64_t>(value.IntegerValue()));
        case VarType::Long: return Bind(index, static_cast<int64_t>(value.LongValue()));
        case VarType::Boolean: return Bind(index, static_cast<int64_t>(value.BoolValue() ? -1 : 0));
        case VarType::Double: return Bind(index, value.DoubleValue());
        case VarType::String: return Bind(index, std::string_view(value.StringValue()));
        case VarType::Bytes: return Bind(index, value.BytesValue());
        default: RaiseSuiteError(suite_errc::kBadInput, "this kind of value cannot be stored: " + DebugText(value));
    }
}

void Database::RaiseBusy() { throw StoreError(StoreFault::kBusy); }

int64_t Database::CatalogueVersion() {
    if (snapshot_ && assumedCatalogue_) return *assumedCatalogue_;
    const std::optional<StoreMark> mark = Mark();
    if (mark && seenCatalogue_ && seenCatalogue_->mark == *mark) return seenCatalogue_->version;
    auto query = Prepare("SELECT FVersion FROM catalogue_version");
    const int64_t version = query.Next() ? query.Int(0) : 0;
    if (mark) seenCatalogue_ = SeenCatalogue{*mark, version};
    return version;
}

}  // namespace torvane::suite
