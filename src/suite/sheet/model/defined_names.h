// Defined names of one scope (the workbook, or one sheet): a name, the formula it stands for, whether it is
// hidden from the host's lists of names, and a comment. The component keeps its report properties in hidden
// names; audit rules are hidden names too, with their description as the comment. Names are found in
// constant time without regard to letter case, and keep the order in which they were made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvane::suite {

struct DefinedName {
    DefinedName() = default;
    DefinedName(std::string name, std::string value, bool hidden = false, std::string comment = {})
        : name(std::move(name)), value(std::move(value)), comment(std::move(comment)), hidden(hidden) {}

    std::string name;
    // The formula with its equals sign: ="ENCODE_L2008" for a property, =Sheet1!$B$3 for a reference.
    std::string value;
    std::string comment;
    bool hidden = false;

    friend bool operator==(const DefinedName&, const DefinedName&) = default;
};

class NameTable {
public:
    // The name in any letter case; null when this scope has none.
    [[nodiscard]] const DefinedName* Find(std::string_view name) const;
    [[nodiscard]] size_t Count() const { return names_.size(); }
    [[nodiscard]] const DefinedName& At(size_t index) const { return names_.at(index); }
    auto begin() const { return names_.begin(); }
    auto end() const { return names_.end(); }

    friend bool operator==(const NameTable& a, const NameTable& b) { return a.names_ == b.names_; }

private:
    // Changes go through the workbook, which guards them with its name protection.
    friend class Workbook;
    DefinedName* FindMutable(std::string_view name);
    // Adds the name, or replaces the one of that name where it stands.
    void Put(DefinedName name);

    std::vector<DefinedName> names_;
    std::unordered_map<std::string, size_t> index_;  // folded name to its place in names_
};

// Letters (any script), digits, "_", "." , "\" and "?", starting with a letter, "_" or "\", at most 255
// characters, and not a cell address such as "B3" or "R1C1".
[[nodiscard]] bool IsValidDefinedName(std::string_view name);

// A name's value as the model keeps it: a formula stays as it is; any other text becomes a text constant
// (abc becomes ="abc"), as the host does when a name is given a plain text.
[[nodiscard]] std::string NameValueFormula(std::string_view value);

// The upper-case form under which names and sheet names are compared.
[[nodiscard]] std::string FoldName(std::string_view name);

}  // namespace torvane::suite
