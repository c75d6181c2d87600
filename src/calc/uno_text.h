// Values between UNO and the automation world: Variants and Anys. Texts and sequences are the toolkit
// backend's (ui/uno/uno_strings.h).
#pragma once

#include <com/sun/star/uno/Any.hxx>

#include "platform/automation/variant.h"
#include "ui/uno/uno_strings.h"

namespace torvane::calc {

using ::rtl::OUString;
using ui::SequenceOf;
using ui::Utf16;
using ui::Utf8;

// A cell's argument: numbers, texts and Booleans as they are, an empty cell or a left-out argument as Empty,
// a range by its first cell.
[[nodiscard]] Variant ToVariant(const css::uno::Any& value);
// A cell's answer: numbers and dates as numbers, texts, Booleans, error values as their texts (#N/A).
[[nodiscard]] css::uno::Any ToAny(const Variant& value);

}  // namespace torvane::calc
