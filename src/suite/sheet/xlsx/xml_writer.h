// Writing the XML of the current workbook form as a stream of text: elements opened and closed in order,
// attributes on the element just opened, texts escaped. A sheet of thousands of cells is written this way
// in one pass, without building a document first.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::suite::ooxml {

class XmlWriter {
public:
    // The declaration and the root element in its namespace.
    XmlWriter(std::string_view root, std::string_view ns);

    // An attribute of the element opened last, before anything is written into it.
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, long long value);
    // An attribute whose value holds nothing that XML would have escaped (a cell address, a number).
    void PlainAttribute(std::string_view name, std::string_view value);
    void Open(std::string_view name);
    // Ends the element opened last; one with nothing in it becomes <name/>.
    void Close();
    void Text(std::string_view text);
    // XML that is whole already (a kept element), written as it stands.
    void Raw(std::string_view xml);
    // An element with these attributes and nothing in it.
    void Empty(std::string_view name, const std::vector<std::pair<std::string_view, std::string>>& attributes);
    // Closes whatever is open and gives the text.
    [[nodiscard]] std::string Finish();

private:
    void EndStartTag();

    std::string out_;
    std::vector<std::string> open_;
    bool startTagOpen_ = false;
};

// The text with the characters that XML gives a meaning escaped, for XML put together by hand.
[[nodiscard]] std::string EscapeXml(std::string_view text);

}  // namespace torvane::suite::ooxml
