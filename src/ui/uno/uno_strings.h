// Texts between the forms (UTF-8) and the office's toolkit (UTF-16).
#pragma once

#include <initializer_list>
#include <string>

#include <com/sun/star/uno/Sequence.hxx>

#include <rtl/ustring.hxx>

namespace torvane::ui {

using ::rtl::OUString;

// A sequence of the items given; the SDK's own list constructor is for the office's insides only.
template <class T>
[[nodiscard]] css::uno::Sequence<T> SequenceOf(std::initializer_list<T> items) {
    return css::uno::Sequence<T>(items.begin(), static_cast<sal_Int32>(items.size()));
}

[[nodiscard]] inline OUString Utf16(const std::string& text) {
    return OUString::fromUtf8(rtl::OString(text.data(), static_cast<sal_Int32>(text.size())));
}
[[nodiscard]] inline std::string Utf8(const OUString& text) {
    const rtl::OString utf8 = text.toUtf8();
    return std::string(utf8.getStr(), static_cast<size_t>(utf8.getLength()));
}

// A caption's access key as the toolkit marks it: &File becomes ~File, && a plain &.
[[nodiscard]] std::string ToolkitCaption(const std::string& caption);

}  // namespace torvane::ui
