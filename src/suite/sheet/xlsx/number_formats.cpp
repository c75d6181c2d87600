#include "suite/sheet/xlsx/number_formats.h"

#include <array>
#include <utility>

namespace torvane::suite::ooxml {
namespace {

// Shown alike by every program in every language.
constexpr std::array<std::pair<int32_t, std::string_view>, 28> kShared = {{
    {0, "General"},     {1, "0"},           {2, "0.00"},          {3, "#,##0"},
    {4, "#,##0.00"},    {9, "0%"},          {10, "0.00%"},        {11, "0.00E+00"},
    {12, "# ?/?"},      {13, "# \?\?/\?\?"},    {14, "mm-dd-yy"},     {15, "d-mmm-yy"},
    {16, "d-mmm"},      {17, "mmm-yy"},     {18, "h:mm AM/PM"},   {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},       {21, "h:mm:ss"},    {22, "m/d/yy h:mm"},  {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},           {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},     {45, "mm:ss"},        {46, "[h]:mm:ss"},
    {47, "mmss.0"},     {48, "##0.0E+0"},   {49, "@"},
}};

// Ids whose meaning depends on the language of the program that shows them.
constexpr std::array<std::pair<int32_t, std::string_view>, 27> kLocal = {{
    {5, "\"$\"#,##0_);(\"$\"#,##0)"},
    {6, "\"$\"#,##0_);[Red](\"$\"#,##0)"},
    {7, "\"$\"#,##0.00_);(\"$\"#,##0.00)"},
    {8, "\"$\"#,##0.00_);[Red](\"$\"#,##0.00)"},
    {27, "yyyy\"年\"m\"月\""},
    {28, "m\"月\"d\"日\""},
    {29, "m\"月\"d\"日\""},
    {30, "m-d-yy"},
    {31, "yyyy\"年\"m\"月\"d\"日\""},
    {32, "h\"时\"mm\"分\""},
    {33, "h\"时\"mm\"分\"ss\"秒\""},
    {34, "上午/下午h\"时\"mm\"分\""},
    {35, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {36, "yyyy\"年\"m\"月\""},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {50, "yyyy\"年\"m\"月\""},
    {51, "m\"月\"d\"日\""},
    {52, "yyyy\"年\"m\"月\""},
    {53, "m\"月\"d\"日\""},
    {54, "m\"月\"d\"日\""},
    {55, "上午/下午h\"时\"mm\"分\""},
    {56, "上午/下午h\"时\"mm\"分\"ss\"秒\""},
    {57, "yyyy\"年\"m\"月\""},
    {58, "m\"月\"d\"日\""},
}};

}  // namespace

std::string BuiltinNumberFormatCode(int32_t id) {
    for (const auto& [known, code] : kShared)
        if (known == id) return std::string(code);
    for (const auto& [known, code] : kLocal)
        if (known == id) return std::string(code);
    return "General";
}

std::optional<int32_t> SharedBuiltinNumberFormatId(std::string_view code) {
    for (const auto& [id, known] : kShared)
        if (known == code) return id;
    return std::nullopt;
}

}  // namespace torvane::suite::ooxml
