// How a cell looks: its number format, font, fill, border, alignment and protection. A workbook keeps its
// formats in one shared table and every cell, column and row refers to its format by its index there, so
// that a report of thousands of amounts in a few formats carries each format once. Index 0 is the
// workbook's default format.
//
// The records keep what a spreadsheet program wrote and nothing more: a field that the content did not
// give stays empty (an unset optional, an empty text), so that it is written back as it came, and a
// differential format (the look that a conditional format lays over a cell) sets only the fields it gives.
// Kinds of lines, fills, alignments and underlines are the words of the current workbook form ("thin",
// "solid", "center", "double"). Number formats are kept as their format codes ("#,##0.00", "yyyy-mm-dd");
// the ids under which a workbook form files them are the form's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torvane::suite {

struct Color {
    std::optional<bool> automatic;
    std::string rgb;  // "FF1F4E79": alpha, red, green, blue in hex
    std::optional<int32_t> indexed;
    std::optional<int32_t> theme;
    std::optional<double> tint;  // -1 darker to 1 lighter

    [[nodiscard]] static Color Rgb(std::string argb) { return Color{{}, std::move(argb), {}, {}, {}}; }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
    std::optional<bool> bold, italic, strike, condense, extend, outline, shadow;
    std::string underline;      // "single", "double", "singleAccounting", "doubleAccounting", "none"
    std::string verticalAlign;  // "superscript", "subscript", "baseline"
    std::optional<double> size;  // in points
    Color color;
    std::string name;
    std::optional<int32_t> family;
    std::optional<int32_t> charset;
    std::string scheme;  // "minor", "major": the theme's fonts

    friend bool operator==(const Font&, const Font&) = default;
};

struct PatternFill {
    std::string patternType;  // "none", "solid", "gray125", ...
    Color foreground;
    Color background;

    friend bool operator==(const PatternFill&, const PatternFill&) = default;
};

struct GradientStop {
    std::optional<double> position;
    Color color;

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct GradientFill {
    std::string type;  // "linear" (the default) or "path"
    std::optional<double> degree, left, right, top, bottom;
    std::vector<GradientStop> stops;

    friend bool operator==(const GradientFill&, const GradientFill&) = default;
};

struct Fill {
    std::optional<PatternFill> pattern;
    std::optional<GradientFill> gradient;

    friend bool operator==(const Fill&, const Fill&) = default;
};

struct BorderLine {
    std::string style;  // "thin", "medium", "thick", "double", "dashed", "hair", ...
    Color color;

    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

struct Border {
    std::optional<bool> diagonalUp, diagonalDown, outline;
    // Each edge as the content gave it; an edge given without a line is there and draws nothing.
    std::optional<BorderLine> left, right, top, bottom, diagonal, vertical, horizontal;

    friend bool operator==(const Border&, const Border&) = default;
};

struct Alignment {
    std::string horizontal;  // "general", "left", "center", "right", "fill", "justify", "centerContinuous", ...
    std::string vertical;    // "top", "center", "bottom", "justify", "distributed"
    std::optional<int32_t> textRotation;
    std::optional<bool> wrapText;
    std::optional<int32_t> indent;
    std::optional<int32_t> relativeIndent;
    std::optional<bool> justifyLastLine;
    std::optional<bool> shrinkToFit;
    std::optional<int32_t> readingOrder;

    friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct Protection {
    std::optional<bool> locked;  // locked unless it says otherwise, once the sheet is protected
    std::optional<bool> hidden;  // the formula is hidden on a protected sheet

    friend bool operator==(const Protection&, const Protection&) = default;
};

struct CellFormat {
    std::string numberFormat = "General";
    Font font;
    Fill fill;
    Border border;
    Alignment alignment;
    Protection protection;
    // The named style that this format builds on (an index into CellFormats::namedStyleFormats), and
    // which of its parts the format sets itself rather than taking them from that style.
    int32_t namedStyle = 0;
    std::optional<bool> applyNumberFormat, applyFont, applyFill, applyBorder, applyAlignment, applyProtection;
    std::optional<bool> quotePrefix;  // the value was entered as text with a leading apostrophe
    std::optional<bool> pivotButton;

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

// A style that a person picks by name ("Normal", "Heading 1", "Currency").
struct NamedStyle {
    std::string name;
    int32_t format = 0;  // its look: an index into CellFormats::namedStyleFormats
    std::optional<int32_t> builtinId;
    std::optional<int32_t> outlineLevel;
    std::optional<bool> hidden;
    std::optional<bool> customBuiltin;

    friend bool operator==(const NamedStyle&, const NamedStyle&) = default;
};

struct NumberFormatCode {
    std::optional<int32_t> id;
    std::string code;

    friend bool operator==(const NumberFormatCode&, const NumberFormatCode&) = default;
};

// The look that a conditional format gives a cell while its condition holds: only what it sets.
struct DifferentialFormat {
    Font font;
    NumberFormatCode numberFormat;
    Fill fill;
    Alignment alignment;
    Border border;
    Protection protection;

    friend bool operator==(const DifferentialFormat&, const DifferentialFormat&) = default;
};

// The default of a new workbook: Calibri of 11 points, no fill, no border, the general number format.
[[nodiscard]] CellFormat DefaultCellFormat();

class CellFormats {
public:
    // One format, the default; one named style, "Normal", in the default look.
    CellFormats();

    [[nodiscard]] size_t Count() const { return formats_.size(); }
    // Formats from index 0; error 9 beyond the last.
    [[nodiscard]] const CellFormat& At(size_t index) const;
    // The index of a format equal to this one, which is added when the table has none.
    uint32_t Add(const CellFormat& format);
    // For the readers of the content forms: the formats as the content numbers them, equal ones
    // included. Fails for an empty list, as index 0 must exist.
    void Assign(std::vector<CellFormat> formats);

    // The looks of the named styles, the named styles, and the differential formats that conditional
    // formats refer to by index.
    std::vector<CellFormat> namedStyleFormats;
    std::vector<NamedStyle> namedStyles;
    std::vector<DifferentialFormat> differentialFormats;

    friend bool operator==(const CellFormats&, const CellFormats&) = default;

private:
    std::vector<CellFormat> formats_;
};

}  // namespace torvane::suite
