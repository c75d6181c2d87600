#include "suite/sheet/xlsx/styles_part.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/automation/com_error.h"
#include "suite/sheet/xlsx/kept_xml.h"
#include "suite/sheet/xlsx/number_formats.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/record_xml.h"

namespace torvane::suite::ooxml {
namespace {

constexpr std::array<std::string_view, 11> kOrder = {"numFmts", "fonts",   "fills",       "borders",
                                                     "cellStyleXfs", "cellXfs", "cellStyles", "dxfs",
                                                     "tableStyles",  "colors",  "extLst"};

int32_t Rank(std::string_view element) { return RankOf(kOrder, element); }

template <class R>
std::vector<R> ReadTable(pugi::xml_node styleSheet, const char* table, const char* entry) {
    std::vector<R> records;
    ForEachChild(Child(styleSheet, table), entry, [&](pugi::xml_node node) { ReadRecord(node, records.emplace_back()); });
    return records;
}

template <class R>
const R& Entry(const std::vector<R>& table, pugi::xml_node xf, const char* id, const R& fallback) {
    const auto index = xf.attribute(id).as_ullong(0);
    if (index < table.size()) return table[index];
    return table.empty() ? fallback : table.front();
}

struct Tables {
    std::map<int32_t, std::string> numberFormats;
    std::vector<Font> fonts;
    std::vector<Fill> fills;
    std::vector<Border> borders;
};

CellFormat ReadXf(pugi::xml_node xf, const Tables& tables, bool cellFormat) {
    static const CellFormat kDefault = DefaultCellFormat();
    CellFormat format;
    const auto id = static_cast<int32_t>(xf.attribute("numFmtId").as_int(0));
    auto custom = tables.numberFormats.find(id);
    format.numberFormat = custom != tables.numberFormats.end() ? custom->second : BuiltinNumberFormatCode(id);
    format.font = Entry(tables.fonts, xf, "fontId", kDefault.font);
    format.fill = Entry(tables.fills, xf, "fillId", kDefault.fill);
    format.border = Entry(tables.borders, xf, "borderId", kDefault.border);
    if (cellFormat) format.namedStyle = std::max(0, xf.attribute("xfId").as_int(0));
    XmlIn in(xf);
    FormatFlagFields(in, format);
    return format;
}

std::vector<CellFormat> ReadXfs(pugi::xml_node styleSheet, const char* table, const Tables& tables, bool cellFormats) {
    std::vector<CellFormat> formats;
    ForEachChild(Child(styleSheet, table), "xf", [&](pugi::xml_node xf) { formats.push_back(ReadXf(xf, tables, cellFormats)); });
    // Without a table the workbook's own default stands: the first font, fill and border of its tables,
    // which spreadsheet programs take for the look of every cell that says nothing else.
    if (formats.empty()) formats.push_back(ReadXf(pugi::xml_node(), tables, cellFormats));
    return formats;
}

// The entries of one of the part's tables, each once, in the order the formats first use them.
template <class R>
class Table {
public:
    explicit Table(std::vector<R> reserved = {}) : entries_(std::move(reserved)) {}
    int32_t IndexOf(const R& record) {
        const auto found = std::find(entries_.begin(), entries_.end(), record);
        if (found != entries_.end()) return static_cast<int32_t>(found - entries_.begin());
        entries_.push_back(record);
        return static_cast<int32_t>(entries_.size() - 1);
    }
    void Write(XmlWriter& xml, XmlOut& out, const char* table, const char* entry) const {
        xml.Open(table);
        xml.Attribute("count", static_cast<long long>(entries_.size()));
        for (const R& record : entries_) out.Element(entry, record);
        xml.Close();
    }

private:
    std::vector<R> entries_;
};

class StylesWriter {
public:
    explicit StylesWriter(const CellFormats& formats) : formats_(formats) {
        fills_ = Table<Fill>({Fill{PatternFill{"none", {}, {}}, {}}, Fill{PatternFill{"gray125", {}, {}}, {}}});
        for (const CellFormat& format : formats.namedStyleFormats) Index(format);
        for (size_t index = 0; index < formats.Count(); ++index) Index(formats.At(index));
    }

    std::string Xml(const KeptXml& kept) {
        XmlWriter xml("styleSheet", kMainNs);
        xml.Attribute("xmlns:r", kRelationshipsNs);
        WriteRootAttributes(xml, kept, {"xmlns", "xmlns:r"});
        KeptElementWriter keptElements(kept, xml);
        XmlOut out(xml);
        if (!customCodes_.empty()) {
            keptElements.Before(Rank("numFmts"));
            xml.Open("numFmts");
            xml.Attribute("count", static_cast<long long>(customCodes_.size()));
            for (const auto& [code, id] : customOrder_) {
                xml.Open("numFmt");
                out.Attribute("numFmtId", std::optional<int32_t>(id));
                out.Attribute("formatCode", code);
                xml.Close();
            }
            xml.Close();
        }
        keptElements.Before(Rank("fonts"));
        fonts_.Write(xml, out, "fonts", "font");
        keptElements.Before(Rank("fills"));
        fills_.Write(xml, out, "fills", "fill");
        keptElements.Before(Rank("borders"));
        borders_.Write(xml, out, "borders", "border");
        keptElements.Before(Rank("cellStyleXfs"));
        WriteXfs(xml, out, "cellStyleXfs", formats_.namedStyleFormats, false);
        keptElements.Before(Rank("cellXfs"));
        std::vector<CellFormat> cellFormats;
        for (size_t index = 0; index < formats_.Count(); ++index) cellFormats.push_back(formats_.At(index));
        WriteXfs(xml, out, "cellXfs", cellFormats, true);
        if (!formats_.namedStyles.empty()) {  // the schema wants at least one where the table stands
            keptElements.Before(Rank("cellStyles"));
            xml.Open("cellStyles");
            out.CountedRecords("cellStyle", formats_.namedStyles);
            xml.Close();
        }
        if (!formats_.differentialFormats.empty()) {
            keptElements.Before(Rank("dxfs"));
            xml.Open("dxfs");
            out.CountedRecords("dxf", formats_.differentialFormats);
            xml.Close();
        }
        keptElements.Rest();
        return xml.Finish();
    }

private:
    void Index(const CellFormat& format) {
        (void)NumberFormatId(format.numberFormat);
        (void)fonts_.IndexOf(format.font);
        (void)fills_.IndexOf(format.fill);
        (void)borders_.IndexOf(format.border);
    }

    int32_t NumberFormatId(const std::string& code) {
        if (code.empty()) return 0;
        if (auto builtin = SharedBuiltinNumberFormatId(code)) return *builtin;
        auto [it, added] = customCodes_.try_emplace(code, kFirstCustomNumberFormatId + static_cast<int32_t>(customCodes_.size()));
        if (added) customOrder_.emplace_back(code, it->second);
        return it->second;
    }

    void WriteXfs(XmlWriter& xml, XmlOut& out, const char* table, const std::vector<CellFormat>& formats, bool cellFormats) {
        xml.Open(table);
        xml.Attribute("count", static_cast<long long>(formats.size()));
        for (const CellFormat& format : formats) {
            xml.Open("xf");
            xml.Attribute("numFmtId", NumberFormatId(format.numberFormat));
            xml.Attribute("fontId", fonts_.IndexOf(format.font));
            xml.Attribute("fillId", fills_.IndexOf(format.fill));
            xml.Attribute("borderId", borders_.IndexOf(format.border));
            if (cellFormats) {
                if (format.namedStyle < 0 || static_cast<size_t>(format.namedStyle) >= formats_.namedStyleFormats.size())
                    RaiseError(errc::kInvalidCall, "a cell format refers to a named style that the workbook does not have");
                xml.Attribute("xfId", format.namedStyle);
            }
            FormatFlagFields(out, const_cast<CellFormat&>(format));
            xml.Close();
        }
        xml.Close();
    }

    const CellFormats& formats_;
    Table<Font> fonts_;
    Table<Fill> fills_;
    Table<Border> borders_;
    std::map<std::string, int32_t> customCodes_;
    std::vector<std::pair<std::string, int32_t>> customOrder_;
};

}  // namespace

CellFormats ReadStyles(const pugi::xml_document& styles, KeptXml& kept) {
    const auto styleSheet = Child(styles, "styleSheet");
    Tables tables;
    ForEachChild(Child(styleSheet, "numFmts"), "numFmt", [&](pugi::xml_node node) {
        std::string code = TextOf(node.attribute("formatCode").value());
        if (!code.empty()) tables.numberFormats[node.attribute("numFmtId").as_int(-1)] = std::move(code);
    });
    tables.fonts = ReadTable<Font>(styleSheet, "fonts", "font");
    tables.fills = ReadTable<Fill>(styleSheet, "fills", "fill");
    // Spreadsheet programs take the first two fills as none and gray125 whatever the part says, and so
    // does the writer.
    const Fill reserved[] = {Fill{PatternFill{"none", {}, {}}, {}}, Fill{PatternFill{"gray125", {}, {}}, {}}};
    for (size_t index = 0; index < 2 && index < tables.fills.size(); ++index) tables.fills[index] = reserved[index];
    tables.borders = ReadTable<Border>(styleSheet, "borders", "border");

    CellFormats formats;
    formats.namedStyleFormats = ReadXfs(styleSheet, "cellStyleXfs", tables, false);
    std::vector<CellFormat> cellFormats = ReadXfs(styleSheet, "cellXfs", tables, true);
    for (CellFormat& format : cellFormats)
        if (static_cast<size_t>(format.namedStyle) >= formats.namedStyleFormats.size()) format.namedStyle = 0;
    formats.Assign(std::move(cellFormats));
    formats.namedStyles = ReadTable<NamedStyle>(styleSheet, "cellStyles", "cellStyle");
    for (NamedStyle& style : formats.namedStyles)
        if (style.format < 0 || static_cast<size_t>(style.format) >= formats.namedStyleFormats.size()) style.format = 0;
    formats.differentialFormats = ReadTable<DifferentialFormat>(styleSheet, "dxfs", "dxf");
    kept = KeepUnmodelled(styleSheet, kOrder, std::span(kOrder).first(8));
    return formats;
}

std::string StylesXml(const CellFormats& formats, const KeptXml& kept) { return StylesWriter(formats).Xml(kept); }

bool NeedsStylesPart(const CellFormats& formats, const KeptXml& kept) {
    static const CellFormat kDefault = DefaultCellFormat();
    return !formats.namedStyles.empty() || formats.Count() != 1 || !(formats.At(0) == kDefault) ||
           formats.namedStyleFormats.size() != 1 || !(formats.namedStyleFormats.front() == kDefault) ||
           !formats.differentialFormats.empty() || !kept.elements.empty();
}

CellFormats FormatsWithoutStylesPart() {
    CellFormats formats;
    formats.namedStyles.clear();
    return formats;
}

}  // namespace torvane::suite::ooxml
