// A reader of XML that goes through the text once, tag by tag, holding nothing but the tag at hand: the
// cells of a sheet part, which may be a million, are read this way rather than into a tree of the whole
// part, which takes many times the part's own size. Names come with their prefixes, attribute values and
// texts as they stand in the part (Decoded undoes their escapes).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::suite::ooxml {

class XmlScanner {
public:
    enum class Token { StartTag, EndTag, Text, End };

    // Refusals name the part.
    XmlScanner(std::string_view xml, std::string part) : xml_(xml), part_(std::move(part)) {}

    // The next tag or text; comments, processing instructions and the declaration are passed over. Fails
    // for XML that is not well formed as far as the scanner sees it.
    Token Next();

    [[nodiscard]] std::string_view Name() const { return name_; }
    [[nodiscard]] bool SelfClosing() const { return selfClosing_; }
    [[nodiscard]] const std::vector<std::pair<std::string_view, std::string_view>>& Attributes() const {
        return attributes_;
    }
    // The attribute of the start tag at hand of that name, as it stands; empty when there is none.
    [[nodiscard]] std::string_view Attribute(std::string_view name) const;
    // The text at hand as it stands; a CDATA section's text.
    [[nodiscard]] std::string_view Text() const { return text_; }
    [[nodiscard]] bool TextIsCdata() const { return cdata_; }

    // Where the token at hand begins in the text, and where the scanner stands after it.
    [[nodiscard]] size_t TokenBegin() const { return begin_; }
    [[nodiscard]] size_t Position() const { return at_; }
    [[nodiscard]] std::string_view Source() const { return xml_; }

    // Passes over the rest of the element whose start tag is at hand, its end tag included.
    void SkipElement();
    // The text of the element whose start tag is at hand, decoded, its end tag included; the texts of
    // elements within are passed over.
    std::string ElementText();

    [[noreturn]] void Refuse(std::string_view what) const;

private:
    std::string_view xml_;
    std::string part_;
    size_t at_ = 0;
    size_t begin_ = 0;
    std::string_view name_, text_;
    bool selfClosing_ = false;
    bool cdata_ = false;
    std::vector<std::pair<std::string_view, std::string_view>> attributes_;
    std::vector<std::string_view> open_;  // the names of the elements open, outermost first
};

// The text with the XML escapes undone (&amp; &lt; &gt; &quot; &apos; and character references), line ends
// made \n; in an attribute value also tabs and line ends made blanks, as XML reads them.
[[nodiscard]] std::string Decoded(std::string_view raw, bool attribute = false);

}  // namespace torvane::suite::ooxml
