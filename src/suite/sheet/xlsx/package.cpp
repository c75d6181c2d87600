#include "suite/sheet/xlsx/package.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/automation/translated_text.h"
#include "suite/sheet/formula/content_limits.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/xlsx/ooxml_names.h"
#include "suite/sheet/xlsx/record_xml.h"
#include "suite/sheet/xlsx/strict_names.h"
#include "suite/sheet/xlsx/xml_writer.h"

namespace torvane::suite::ooxml {
namespace {

constexpr std::string_view kRelationshipsType = "application/vnd.openxmlformats-package.relationships+xml";

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string ExtensionOf(std::string_view name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return Lower(name.substr(dot + 1));
}

std::string FolderOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Whether the part is markup, whose strict names are mapped; the bytes of a picture stay as they are.
bool IsMarkup(std::string_view name, std::string_view contentType) {
    const std::string extension = ExtensionOf(name);
    return extension == "xml" || extension == "rels" || extension == "vml" || contentType.ends_with("+xml") ||
           contentType.ends_with("/xml") || contentType.find("vmlDrawing") != std::string_view::npos;
}

// Counts the cells of XML as it is inflated, piece by piece: the elements named c, with any prefix, as
// worksheets hold their cells. A "<c" in a comment or CDATA counts too, which errs on the safe side.
class CellCounter {
public:
    explicit CellCounter(uint64_t& left) : left_(left) {}

    void operator()(std::string_view piece) {
        for (const char c : piece) {
            if (c == '<') {
                inName_ = true;
                length_ = 0;
                local_ = 0;
            } else if (inName_) {
                if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>') {
                    inName_ = false;
                    if (length_ > 0 && length_ - local_ == 1 && last_ == 'c') Count();
                } else {
                    ++length_;
                    last_ = c;
                    if (c == ':') local_ = length_;
                }
            }
        }
    }

private:
    void Count() {
        if (left_ == 0) RaiseCellLimit(MaxWorkbookCells());
        --left_;
    }

    uint64_t& left_;
    bool inName_ = false;
    size_t length_ = 0;  // of the name so far
    size_t local_ = 0;   // where its local part starts
    char last_ = 0;
};

}  // namespace

void RefuseContent(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, TranslatedText("工作簿内容无法读取（{0}）。", detail));
}

std::string RelationshipPartOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string ResolveTarget(const std::string& source, std::string_view target) {
    std::vector<std::string> segments;
    std::string path = target.starts_with('/') ? std::string(target.substr(1)) : FolderOf(source) + std::string(target);
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string resolved;
    for (const auto& segment : segments) resolved += (resolved.empty() ? "" : "/") + segment;
    return resolved;
}

std::string RelativeTarget(const std::string& source, const std::string& name) {
    const std::string folder = FolderOf(source);
    size_t common = 0;  // the folders that both share, up to a slash
    for (size_t at = 0; at < folder.size() && at < name.size() && folder[at] == name[at]; ++at)
        if (folder[at] == '/') common = at + 1;
    std::string target;
    for (size_t at = common; at < folder.size(); ++at)
        if (folder[at] == '/') target += "../";
    return target + name.substr(common);
}

PackageReader::PackageReader(std::span<const uint8_t> content) : zip_(content), cellsLeft_(MaxWorkbookCells()) {
    const auto doc = TryLoad("[Content_Types].xml");
    if (!doc) return;  // a package without its content types is read as far as it goes
    for (pugi::xml_node node : Child(*doc, "Types").children()) {
        const std::string_view kind = LocalName(node.name());
        if (kind == "Default")
            defaults_[Lower(node.attribute("Extension").value())] = node.attribute("ContentType").value();
        else if (kind == "Override")
            overrides_[Lower(ResolveTarget("", node.attribute("PartName").value()))] = node.attribute("ContentType").value();
    }
}

std::function<void(std::string_view)> PackageReader::CellCounter() const { return ooxml::CellCounter(cellsLeft_); }

pugi::xml_document PackageReader::Load(const std::string& part, bool embedText) const {
    size_t size = 0;
    // The cells are counted as the part unpacks: a sheet of more than the workbook may hold is refused
    // before it is whole, let alone parsed.
    char* bytes = zip_.ReadInto(part, pugi::get_memory_allocation_function(), pugi::get_memory_deallocation_function(),
                                size, ooxml::CellCounter(cellsLeft_));
    if (!bytes) RefuseContent("missing part " + part);
    if (auto mapped = TransitionalNames(std::string_view(bytes, size))) {
        pugi::get_memory_deallocation_function()(bytes);
        size = mapped->size();
        bytes = static_cast<char*>(pugi::get_memory_allocation_function()(size == 0 ? 1 : size));
        if (!bytes) RefuseContent(part + ": out of memory");
        std::copy(mapped->begin(), mapped->end(), bytes);
    }
    pugi::xml_document doc;
    // The document takes the buffer and parses it where it lies, so that a large sheet is held once.
    const auto result =
        doc.load_buffer_inplace_own(bytes, size, kParseOptions | (embedText ? pugi::parse_embed_pcdata : 0u));
    if (!result) RefuseContent(part + ": " + result.description());
    return doc;
}

std::optional<std::string> PackageReader::Read(const std::string& part) const {
    auto bytes = zip_.Read(part);
    if (bytes && IsMarkup(part, ContentTypeOf(part)))
        if (auto mapped = TransitionalNames(*bytes)) bytes = std::move(mapped);
    return bytes;
}

std::optional<pugi::xml_document> PackageReader::TryLoad(const std::string& part) const {
    auto bytes = Read(part);
    if (!bytes) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes->data(), bytes->size(), kParseOptions)) return std::nullopt;
    return doc;
}

std::vector<Relationship> PackageReader::RelationshipsOf(const std::string& part) const {
    std::vector<Relationship> relationships;
    const std::string relsPart = RelationshipPartOf(part);
    if (!zip_.Contains(relsPart)) return relationships;
    const auto doc = Load(relsPart);
    ForEachChild(Child(doc, "Relationships"), "Relationship", [&](pugi::xml_node node) {
        Relationship relationship;
        relationship.id = TextOf(node.attribute("Id").value());
        relationship.type = TextOf(node.attribute("Type").value());
        relationship.external = std::string_view(node.attribute("TargetMode").value()) == "External";
        const std::string target = TextOf(node.attribute("Target").value());
        relationship.target = relationship.external ? target : ResolveTarget(part, target);
        if (!relationship.id.empty()) relationships.push_back(std::move(relationship));
    });
    return relationships;
}

std::string PackageReader::ContentTypeOf(const std::string& part) const {
    if (auto it = overrides_.find(Lower(part)); it != overrides_.end()) return it->second;
    return DefaultContentType(ExtensionOf(part));
}

std::string PackageReader::DefaultContentType(const std::string& extension) const {
    auto it = defaults_.find(extension);
    return it == defaults_.end() ? std::string() : it->second;
}

PackageWriter::PackageWriter() {
    AddDefault("rels", std::string(kRelationshipsType));
    AddDefault("xml", "application/xml");
}

void PackageWriter::AddDefault(std::string extension, std::string contentType) {
    for (const auto& [known, type] : defaults_)
        if (known == extension) return;
    defaults_.emplace_back(std::move(extension), std::move(contentType));
}

void PackageWriter::AddPart(std::string name, std::string contentType, std::string bytes) {
    parts_.push_back({std::move(name), std::move(contentType), std::move(bytes)});
}

void PackageWriter::Relate(const std::string& source, Relationship relationship) {
    relationships_[source].push_back(std::move(relationship));
}

Bytes PackageWriter::Finish() {
    XmlWriter types("Types", kContentTypesNs);
    for (const auto& [extension, type] : defaults_)
        types.Empty("Default", {{"Extension", extension}, {"ContentType", type}});
    for (const Part& part : parts_) {
        const std::string extension = ExtensionOf(part.name);
        const auto known = std::find_if(defaults_.begin(), defaults_.end(), [&](const auto& d) { return d.first == extension; });
        if (known == defaults_.end() || known->second != part.contentType)
            types.Empty("Override", {{"PartName", "/" + part.name}, {"ContentType", part.contentType}});
    }
    ZipWriter zip;
    zip.Add("[Content_Types].xml", types.Finish());
    for (auto& [source, relationships] : relationships_) {
        XmlWriter rels("Relationships", kPackageRelationshipsNs);
        for (const Relationship& relationship : relationships) {
            std::vector<std::pair<std::string_view, std::string>> attributes{
                {"Id", relationship.id},
                {"Type", relationship.type},
                {"Target", relationship.external ? relationship.target : RelativeTarget(source, relationship.target)}};
            if (relationship.external) attributes.emplace_back("TargetMode", "External");
            rels.Empty("Relationship", attributes);
        }
        // The package's own relationships first, as readers that look for them early expect.
        if (source.empty()) zip.Add(RelationshipPartOf(source), rels.Finish());
        else parts_.push_back({RelationshipPartOf(source), std::string(kRelationshipsType), rels.Finish()});
    }
    for (Part& part : parts_) zip.Add(std::move(part.name), std::move(part.bytes));
    return zip.Finish();
}

}  // namespace torvane::suite::ooxml
