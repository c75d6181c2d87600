// The string literals of a C++ source, each with the code around it that decides what becomes of it: the call
// whose argument it is, the table it stands in, the function that holds it. Read closely enough to tell a text
// that a translation takes from one that bypasses the catalogues, across lines and through joined literals;
// not a parser of C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvane::suite {

struct SourceLiteral {
    std::string text;  // adjacent literals joined, escapes resolved
    int line = 0;      // where it starts
    // The nearest call around it, and the literal's place among its arguments (from 0); empty outside a call.
    std::string callee;
    int argument = 0;
    bool directArgument = false;  // no brace list stands between the literal and that call
    // The call around that call, and the place of that call among its arguments.
    std::string outerCallee;
    int outerArgument = 0;
    // The literal is the whole of its argument or element, or one alternative of a condition that is.
    bool whole = false;
    std::string function;   // the named function whose body holds it
    std::string table;      // the variable whose initializer holds it, as declared
    std::string tableType;  // the type that the variable is declared with (without its template arguments)
    int element = -1;       // its place in the innermost brace list; -1 outside one
    // The name that its element is assigned to (`kTitle = "…"`, `.caption = "…"`, `x.header = "…" + name`).
    std::string assigned;
};

std::vector<SourceLiteral> LiteralsOfSource(std::string_view source);

}  // namespace torvane::suite
