// A forward record set as the data objects' record-set results offer it: EOF and BOF, RecordCount,
// MoveFirst, MoveNext and a field's value by name. The business objects fill it in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/object.h"
#include "platform/automation/variant.h"

namespace torvane {

class Recordset : public Object {
public:
    explicit Recordset(std::vector<std::string> fieldNames);

    void AddRow(std::vector<Variant> values);  // one value per field, in field order

    // End and beginning of the set: both are true for a set without rows. The cursor starts on the first row.
    bool Eof() const { return rows_.empty() || position_ >= static_cast<int64_t>(rows_.size()); }
    bool Bof() const { return rows_.empty() || position_ < 0; }
    int32_t RecordCount() const { return static_cast<int32_t>(rows_.size()); }
    void MoveFirst();
    // Error 3021 when already past the last row.
    void MoveNext();
    // The current row's value of a field; error 3265 for an unknown field, 3021 without a current row.
    const Variant& Field(std::string_view name) const;
    const std::vector<std::string>& FieldNames() const { return names_; }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<Variant>> rows_;
    int64_t position_ = 0;
};

}  // namespace torvane
