// A reader of XML that goes through the text once, tag by tag, holding nothing but the tag at hand: the
// cells of a sheet part, which may be a million, are read this way rather than into a tree of the whole
// part, which takes many times the part's own size. Names come with their prefixes, attribute values and
// texts as they stand in the part (Decoded undoes their escapes).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane::suite::ooxml {

class XmlScanner {
public:
    // The scanner's one limit: elements nested deeper than this are refused. Parts of a workbook nest a
    // dozen levels at most; a part that nests millions would take the memory of the open elements' names.
    static constexpr size_t kMaxDepth = 256;

    enum class Token { StartTag, EndTag, Text, End };
    // Gives up to room bytes of the XML into into; 0 at its end.
    using Source = std::function<size_t(char* into, size_t room)>;

    // Over XML that the source gives piece by piece, of which the scanner holds little more than the
    // token at hand; refusals name the part.
    XmlScanner(Source source, std::string part);

    // The next tag or text; comments, processing instructions and the declaration are passed over. Fails
    // for XML that is not well formed as far as the scanner sees it. The names, values and texts of a
    // token hold until the next call.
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
    // The token at hand as it stands in the XML.
    [[nodiscard]] std::string_view Raw() const { return std::string_view(buffer_).substr(begin_, at_ - begin_); }

    // Passes over the rest of the element whose start tag is at hand, its end tag included.
    void SkipElement();
    // The same, giving the element as it stands in the XML, its start tag included.
    std::string ElementXml();
    // The text of the element whose start tag is at hand, decoded, its end tag included; the texts of
    // elements within are passed over.
    std::string ElementText();

    [[noreturn]] void Refuse(std::string_view what) const;

private:
    // The byte at offset from the token's beginning, reading on as needed; 0 past the end of the XML.
    char At(size_t offset) { return begin_ + offset < size_ ? buffer_[begin_ + offset] : AtAfterMore(offset); }
    char AtAfterMore(size_t offset);
    // Where what begins, from offset on from the token's beginning, reading on as needed; npos when the
    // XML ends before.
    size_t Find(size_t offset, std::string_view what);
    // Reads on; false at the end of the XML.
    bool More();

    Source source_;
    std::string part_;
    std::string buffer_;
    size_t size_ = 0;     // of the XML in the buffer
    bool ended_ = false;  // the source has given everything
    size_t consumed_ = 0; // bytes dropped from the buffer's front, for the positions in refusals
    size_t at_ = 0;
    size_t begin_ = 0;
    size_t kept_ = std::string::npos;  // where ElementXml began, which the buffer keeps until it ends
    std::string_view name_, text_;
    bool selfClosing_ = false;
    bool cdata_ = false;
    std::vector<std::pair<std::string_view, std::string_view>> attributes_;
    std::vector<std::pair<size_t, size_t>> attributeSpans_;  // offsets of the attributes, until the tag is whole
    std::vector<std::string> open_;  // the names of the elements open, outermost first
    size_t depth_ = 0;               // of open_, whose strings stay for their room
};

// The text with the XML escapes undone (&amp; &lt; &gt; &quot; &apos; and character references), line ends
// made \n; in an attribute value also tabs and line ends made blanks, as XML reads them.
[[nodiscard]] std::string Decoded(std::string_view raw, bool attribute = false);

}  // namespace torvane::suite::ooxml
