#include "platform/automation/variant.h"

#include <array>
#include <algorithm>
#include <ostream>

#include <fmt/format.h>

namespace torvane {
namespace {

[[noreturn]] void TypeMismatch() { RaiseError(errc::kTypeMismatch); }

}  // namespace

Variant::Variant(Bytes bytes) : value_(std::make_shared<const Bytes>(std::move(bytes))) {}
Variant::Variant(VariantArray array) : value_(std::make_shared<VariantArray>(std::move(array))) {}

bool Variant::IsNumeric() const {
    switch (Type()) {
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Boolean: return true;
        default: return false;
    }
}

int16_t Variant::IntegerValue() const {
    if (auto* v = std::get_if<int16_t>(&value_)) return *v;
    TypeMismatch();
}

int32_t Variant::LongValue() const {
    if (auto* v = std::get_if<int32_t>(&value_)) return *v;
    TypeMismatch();
}

double Variant::DoubleValue() const {
    if (auto* v = std::get_if<double>(&value_)) return *v;
    TypeMismatch();
}

bool Variant::BoolValue() const {
    if (auto* v = std::get_if<bool>(&value_)) return *v;
    TypeMismatch();
}

Date Variant::DateValue() const {
    if (auto* v = std::get_if<Date>(&value_)) return *v;
    TypeMismatch();
}

const std::string& Variant::StringValue() const {
    if (auto* v = std::get_if<std::string>(&value_)) return *v;
    TypeMismatch();
}

int32_t Variant::ErrorCode() const {
    if (auto* v = std::get_if<ErrorTag>(&value_)) return v->code;
    TypeMismatch();
}

const ObjectRef& Variant::ObjectValue() const {
    if (auto* v = std::get_if<ObjectRef>(&value_)) return *v;
    TypeMismatch();
}

const ObjectRef& Variant::RequireObject() const {
    auto* v = std::get_if<ObjectRef>(&value_);
    if (!v) RaiseError(errc::kObjectRequired);
    if (!*v) RaiseError(errc::kObjectNotSet);
    return *v;
}

const Bytes& Variant::BytesValue() const {
    if (auto* v = std::get_if<std::shared_ptr<const Bytes>>(&value_)) return **v;
    TypeMismatch();
}

const VariantArray& Variant::ArrayValue() const {
    if (auto* v = std::get_if<std::shared_ptr<VariantArray>>(&value_)) return **v;
    TypeMismatch();
}

VariantArray& Variant::MutableArray() {
    auto* v = std::get_if<std::shared_ptr<VariantArray>>(&value_);
    if (!v) TypeMismatch();
    if (v->use_count() > 1) *v = std::make_shared<VariantArray>(**v);
    return **v;
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.value_.index() != b.value_.index()) return false;
    switch (a.Type()) {
        case VarType::Bytes: return a.BytesValue() == b.BytesValue();
        case VarType::Array: return a.ArrayValue() == b.ArrayValue();
        default: return a.value_ == b.value_;
    }
}

VariantArray::VariantArray(std::vector<Dimension> dimensions) : dimensions_(std::move(dimensions)) {
    size_t count = dimensions_.empty() ? 0 : 1;
    for (const auto& d : dimensions_) {
        if (d.length < 0) RaiseError(errc::kSubscriptOutOfRange);
        count *= static_cast<size_t>(d.length);
    }
    elements_.resize(count);
}

VariantArray VariantArray::Vector(std::vector<Variant> items, int32_t lower) {
    VariantArray array({{lower, static_cast<int32_t>(items.size())}});
    array.elements_ = std::move(items);
    return array;
}

VariantArray VariantArray::Matrix(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2) {
    return VariantArray({{lower1, upper1 - lower1 + 1}, {lower2, upper2 - lower2 + 1}});
}

int32_t VariantArray::LBound(int32_t dimension) const {
    if (dimension < 1 || dimension > Rank()) RaiseError(errc::kSubscriptOutOfRange);
    return dimensions_[dimension - 1].lower;
}

int32_t VariantArray::UBound(int32_t dimension) const {
    if (dimension < 1 || dimension > Rank()) RaiseError(errc::kSubscriptOutOfRange);
    const auto& d = dimensions_[dimension - 1];
    return d.lower + d.length - 1;
}

size_t VariantArray::Offset(std::span<const int32_t> index) const {
    if (index.size() != dimensions_.size()) RaiseError(errc::kSubscriptOutOfRange);
    size_t offset = 0;
    for (size_t k = 0; k < index.size(); ++k) {
        const auto& d = dimensions_[k];
        const int64_t position = static_cast<int64_t>(index[k]) - d.lower;
        if (position < 0 || position >= d.length) RaiseError(errc::kSubscriptOutOfRange);
        offset = offset * static_cast<size_t>(d.length) + static_cast<size_t>(position);
    }
    return offset;
}

Variant& VariantArray::At(std::span<const int32_t> index) { return elements_[Offset(index)]; }
const Variant& VariantArray::At(std::span<const int32_t> index) const { return elements_[Offset(index)]; }

void VariantArray::RedimPreserve(int32_t upper) {
    if (dimensions_.empty()) RaiseError(errc::kSubscriptOutOfRange);
    auto newDimensions = dimensions_;
    auto& last = newDimensions.back();
    last.length = upper - last.lower + 1;
    VariantArray resized(newDimensions);
    const int32_t oldLength = dimensions_.back().length;
    const int32_t keep = std::min(oldLength, last.length);
    const size_t outer = oldLength == 0 ? 0 : elements_.size() / static_cast<size_t>(oldLength);
    for (size_t o = 0; o < outer; ++o)
        for (int32_t k = 0; k < keep; ++k)
            resized.elements_[o * last.length + k] = std::move(elements_[o * oldLength + k]);
    *this = std::move(resized);
}

std::string DebugText(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return "Empty";
        case VarType::Null: return "Null";
        case VarType::Integer: return fmt::format("Integer {}", value.IntegerValue());
        case VarType::Long: return fmt::format("Long {}", value.LongValue());
        case VarType::Double: return fmt::format("Double {}", value.DoubleValue());
        case VarType::Boolean: return value.BoolValue() ? "True" : "False";
        case VarType::Date: {
            const auto c = value.DateValue().Civil();
            return fmt::format("Date {:04}-{:02}-{:02}", c.year, c.month, c.day);
        }
        case VarType::String: return fmt::format("String \"{}\"", value.StringValue());
        case VarType::Object: return value.ObjectValue() ? "Object" : "Nothing";
        case VarType::Error: return fmt::format("Error {}", value.ErrorCode());
        case VarType::Bytes: return fmt::format("Bytes({})", value.BytesValue().size());
        case VarType::Array: {
            const auto& a = value.ArrayValue();
            std::string text = "Array(";
            for (int32_t d = 1; d <= a.Rank(); ++d)
                text += fmt::format("{}{} To {}", d > 1 ? ", " : "", a.LBound(d), a.UBound(d));
            return text + ")";
        }
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, const Variant& value) { return out << DebugText(value); }

}  // namespace torvane
