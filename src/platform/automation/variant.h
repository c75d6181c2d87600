// The automation variant: Empty, Null, Integer (16-bit), Long (32-bit), Double, Boolean, Date, String (UTF-8),
// an object reference, an error value, a byte array (workbook content) or an array of variants of any rank
// with a lower bound per dimension. Arrays and byte arrays are values: copying a Variant copies them
// (lazily, on the first write), as assignment does in the automation run time.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/automation/com_error.h"
#include "platform/automation/date.h"
#include "platform/automation/object.h"

namespace torvane {

enum class VarType : uint8_t { Empty, Null, Integer, Long, Double, Boolean, Date, String, Object, Error, Bytes, Array };

using Bytes = std::vector<uint8_t>;
class VariantArray;

class Variant {
public:
    Variant() = default;
    Variant(int16_t value) : value_(value) {}
    Variant(int32_t value) : value_(value) {}
    Variant(double value) : value_(value) {}
    Variant(bool value) : value_(value) {}
    Variant(Date value) : value_(value) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}
    Variant(std::string_view value) : value_(std::string(value)) {}
    Variant(Bytes bytes);
    Variant(VariantArray array);
    template <class T>
        requires std::is_base_of_v<Object, T>
    Variant(std::shared_ptr<T> object) : value_(ObjectRef(std::move(object))) {}
    Variant(std::nullptr_t) : value_(ObjectRef()) {}  // Nothing: an object variable that refers to nothing

    static Variant Null() { return Variant(NullTag{}); }
    // An error value (the automation run time's VT_ERROR), as spreadsheets give for #NAME? and its kin.
    static Variant Error(int32_t code) { return Variant(ErrorTag{code}); }

    VarType Type() const { return static_cast<VarType>(value_.index()); }
    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsArray() const { return Type() == VarType::Array; }
    bool IsObject() const { return Type() == VarType::Object; }
    bool IsString() const { return Type() == VarType::String; }
    bool IsNumeric() const;  // Integer, Long, Double, Boolean (the kinds that arithmetic takes as they are)

    // Typed reads; each fails with error 13 when the variant holds another kind. Conversions between kinds
    // are the VB-style functions of conversions.h.
    int16_t IntegerValue() const;
    int32_t LongValue() const;
    double DoubleValue() const;
    bool BoolValue() const;
    Date DateValue() const;
    const std::string& StringValue() const;
    int32_t ErrorCode() const;
    const ObjectRef& ObjectValue() const;
    const Bytes& BytesValue() const;
    const VariantArray& ArrayValue() const;
    VariantArray& MutableArray();  // unshares the array first

    // The object as interface T: error 424 when this is no object, 91 for Nothing, 430 when the object
    // does not implement T.
    template <class T>
    std::shared_ptr<T> ObjectAs() const {
        auto object = std::dynamic_pointer_cast<T>(RequireObject());
        if (!object) RaiseError(errc::kNoSuchInterface);
        return object;
    }

    friend bool operator==(const Variant& a, const Variant& b);  // same kind and same value

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct ErrorTag {
        int32_t code;
        bool operator==(const ErrorTag&) const = default;
    };
    explicit Variant(NullTag tag) : value_(tag) {}
    explicit Variant(ErrorTag tag) : value_(tag) {}
    const ObjectRef& RequireObject() const;

    std::variant<std::monostate, NullTag, int16_t, int32_t, double, bool, Date, std::string, ObjectRef, ErrorTag,
                 std::shared_ptr<const Bytes>, std::shared_ptr<VariantArray>>
        value_;
};

// An array of variants with one lower bound and one length per dimension; elements are addressed with one
// index per dimension, each within its bounds (error 9 otherwise).
class VariantArray {
public:
    struct Dimension {
        int32_t lower = 0;
        int32_t length = 0;
        bool operator==(const Dimension&) const = default;
    };

    VariantArray() = default;
    explicit VariantArray(std::vector<Dimension> dimensions);
    // A one-dimensional array holding the items, the first at index lower.
    static VariantArray Vector(std::vector<Variant> items, int32_t lower = 0);
    // A two-dimensional array (lower1 to upper1, lower2 to upper2), as Dim a(l1 To u1, l2 To u2).
    static VariantArray Matrix(int32_t lower1, int32_t upper1, int32_t lower2, int32_t upper2);

    int32_t Rank() const { return static_cast<int32_t>(dimensions_.size()); }
    // Bounds of dimension 1 to Rank(); error 9 for a dimension that does not exist.
    int32_t LBound(int32_t dimension = 1) const;
    int32_t UBound(int32_t dimension = 1) const;
    size_t ElementCount() const { return elements_.size(); }

    Variant& At(std::span<const int32_t> index);
    const Variant& At(std::span<const int32_t> index) const;
    Variant& operator()(int32_t i) { return At(std::array{i}); }
    const Variant& operator()(int32_t i) const { return At(std::array{i}); }
    Variant& operator()(int32_t i, int32_t j) { return At(std::array{i, j}); }
    const Variant& operator()(int32_t i, int32_t j) const { return At(std::array{i, j}); }

    // ReDim Preserve: a new upper bound for the last dimension, keeping the elements that still fit.
    void RedimPreserve(int32_t upper);

    friend bool operator==(const VariantArray&, const VariantArray&) = default;

private:
    size_t Offset(std::span<const int32_t> index) const;

    std::vector<Dimension> dimensions_;
    std::vector<Variant> elements_;  // the last index runs fastest
};

// A readable rendering for test output and traces: Long 5, String "a", Null, Array(0 To 2), ...
std::string DebugText(const Variant& value);
std::ostream& operator<<(std::ostream& out, const Variant& value);

}  // namespace torvane
