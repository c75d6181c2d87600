// Texts and values between UNO and the automation world: UTF-8 strings and OUStrings, Variants and Anys.
#pragma once

#include <initializer_list>
#include <string>

#include <com/sun/star/uno/Sequence.hxx>

#include <com/sun/star/uno/Any.hxx>
#include <rtl/ustring.hxx>

#include "platform/automation/variant.h"

namespace torvane::calc {

using ::rtl::OUString;

// A sequence of the items given; the SDK's own list constructor is for the office's insides only.
template <class T>
[[nodiscard]] css::uno::Sequence<T> SequenceOf(std::initializer_list<T> items) {
    return css::uno::Sequence<T>(items.begin(), static_cast<sal_Int32>(items.size()));
}

[[nodiscard]] inline OUString ToOUString(const std::string& text) {
    return OUString::fromUtf8(rtl::OString(text.data(), static_cast<sal_Int32>(text.size())));
}
[[nodiscard]] inline std::string ToUtf8(const OUString& text) {
    const rtl::OString utf8 = text.toUtf8();
    return std::string(utf8.getStr(), static_cast<size_t>(utf8.getLength()));
}

// A cell's argument: numbers, texts and Booleans as they are, an empty cell or a left-out argument as Empty,
// a range by its first cell.
[[nodiscard]] Variant ToVariant(const css::uno::Any& value);
// A cell's answer: numbers and dates as numbers, texts, Booleans, error values as their texts (#N/A).
[[nodiscard]] css::uno::Any ToAny(const Variant& value);

}  // namespace torvane::calc
