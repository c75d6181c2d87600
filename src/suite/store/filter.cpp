#include "suite/store/filter.h"

#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "platform/automation/utf8.h"
#include "suite/store/database.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr FilterField kTemplateFields[] = {
    {"FRptGroupID", FieldKind::Integer},   {"FRptGroupNum", FieldKind::Text}, {"FRptGroupName", FieldKind::Text},
    {"FCycleID", FieldKind::Integer},      {"FBaseRptStyle", FieldKind::Integer},
    {"FIsModule", FieldKind::Integer},     {"FUptDate", FieldKind::Date},
};
constexpr FilterField kTemplateContentFields[] = {
    {"FRptGroupID", FieldKind::Integer},
    {"FRptType", FieldKind::Integer},
};
constexpr FilterField kReportDataFields[] = {
    {"FRptID", FieldKind::Integer},      {"FRptGroupID", FieldKind::Integer}, {"FRptType", FieldKind::Integer},
    {"FCompanyNum", FieldKind::Text},    {"FCurrencyID", FieldKind::Integer}, {"FYear", FieldKind::Integer},
    {"FPeriod", FieldKind::Integer},     {"FDay", FieldKind::Date},           {"FIsChecked", FieldKind::Integer},
};
constexpr FilterField kCurrencyFields[] = {
    {"FCurrencyID", FieldKind::Integer},
    {"FNumber", FieldKind::Text},
    {"FName", FieldKind::Text},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const char* OperatorSql(CompareOp op) {
    switch (op) {
        case CompareOp::Equal: return "=";
        case CompareOp::NotEqual: return "<>";
        case CompareOp::Less: return "<";
        case CompareOp::Greater: return ">";
        case CompareOp::LessEqual: return "<=";
        case CompareOp::GreaterEqual: return ">=";
    }
    return "=";
}

// One pass over the filter text; every refusal names the character (counted from 1) where it goes wrong.
class FilterParser {
public:
    FilterParser(std::string_view text, const FilterTable& table) : text_(text), table_(table) {}

    ParsedFilter Parse() {
        // filter     := blanks [ comparison { blanks AND blanks comparison } ] blanks
        // comparison := field blanks op blanks literal
        // literal    := [-] digits | ' { char | '' } '
        ParsedFilter filter;
        SkipBlanks();
        if (AtEnd()) return filter;
        filter.comparisons.push_back(ParseComparison());
        for (SkipBlanks(); !AtEnd(); SkipBlanks()) {
            const size_t start = pos_;
            if (!EqualsAsciiNoCase(ReadName(), "AND")) Refuse(start, "expected AND between two comparisons");
            SkipBlanks();
            filter.comparisons.push_back(ParseComparison());
        }
        return filter;
    }

private:
    Comparison ParseComparison() {
        const size_t fieldStart = pos_;
        const std::string_view name = ReadName();
        if (name.empty()) Refuse(fieldStart, "expected a field name");
        const FilterField* field = table_.Find(name);
        if (!field) Refuse(fieldStart, fmt::format("{} is no field of the {}", name, table_.table));
        SkipBlanks();
        const CompareOp op = ReadOperator();
        SkipBlanks();
        return Comparison{field, op, ReadLiteral(*field)};
    }

    std::string_view ReadName() {
        const size_t start = pos_;
        if (!AtEnd() && IsNameStart(text_[pos_]))
            while (!AtEnd() && IsNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    CompareOp ReadOperator() {
        const size_t start = pos_;
        const char first = AtEnd() ? '\0' : text_[pos_];
        const char second = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
        if (first == '=') return pos_ += 1, CompareOp::Equal;
        if (first == '<' && second == '>') return pos_ += 2, CompareOp::NotEqual;
        if (first == '<' && second == '=') return pos_ += 2, CompareOp::LessEqual;
        if (first == '>' && second == '=') return pos_ += 2, CompareOp::GreaterEqual;
        if (first == '<') return pos_ += 1, CompareOp::Less;
        if (first == '>') return pos_ += 1, CompareOp::Greater;
        Refuse(start, "expected one of = <> < > <= >=");
    }

    std::variant<int64_t, std::string> ReadLiteral(const FilterField& field) {
        const size_t start = pos_;
        if (!AtEnd() && text_[pos_] == '\'') {
            std::string value = ReadQuoted();
            if (field.kind == FieldKind::Integer) Refuse(start, fmt::format("{} takes a number, not a text", field.name));
            if (field.kind == FieldKind::Date) {
                const auto date = ParseDateText(value);
                if (!date || date->HasTime()) Refuse(start, fmt::format("'{}' is no date for {}", value, field.name));
                return IsoDate(*date);
            }
            return value;
        }
        if (!AtEnd() && (IsDigit(text_[pos_]) || text_[pos_] == '-')) {
            if (field.kind != FieldKind::Integer)
                Refuse(start, fmt::format("{} takes a text between single quotes", field.name));
            if (text_[pos_] == '-') ++pos_;
            const size_t digits = pos_;
            while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
            if (pos_ == digits || (!AtEnd() && IsNameChar(text_[pos_]))) Refuse(start, "malformed number");
            int64_t value = 0;
            const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
            if (ec != std::errc() || end != text_.data() + pos_) Refuse(start, "number out of range");
            return value;
        }
        Refuse(start, "expected a number or a text between single quotes");
    }

    std::string ReadQuoted() {
        const size_t start = pos_++;
        std::string value;
        while (!AtEnd()) {
            const char c = text_[pos_++];
            if (c != '\'') {
                value += c;
                continue;
            }
            if (AtEnd() || text_[pos_] != '\'') return value;
            value += '\'';
            ++pos_;
        }
        Refuse(start, "text without its closing quote");
    }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
    }
    bool AtEnd() const { return pos_ >= text_.size(); }

    [[noreturn]] void Refuse(size_t at, std::string_view why) const {
        // Count characters, not bytes, so that the place is right in a filter with Chinese texts.
        const size_t character = 1 + CharacterCount(text_.substr(0, at));
        RaiseSuiteError(suite_errc::kFilterRefused,
                        fmt::format("filter refused at character {} of \"{}\": {}", character, text_, why));
    }

    std::string_view text_;
    const FilterTable& table_;
    size_t pos_ = 0;
};

}  // namespace

const FilterField* FilterTable::Find(std::string_view name) const {
    for (const auto& field : fields)
        if (EqualsAsciiNoCase(field.name, name)) return &field;
    return nullptr;
}

const FilterTable& TemplateFilterTable() {
    static const FilterTable table{"template catalogue", kTemplateFields, "FRptGroupID"};
    return table;
}
const FilterTable& TemplateContentFilterTable() {
    static const FilterTable table{"template content", kTemplateContentFields, "FRptGroupID"};
    return table;
}
const FilterTable& ReportDataFilterTable() {
    static const FilterTable table{"stored report data", kReportDataFields, "FRptID"};
    return table;
}
const FilterTable& CurrencyFilterTable() {
    static const FilterTable table{"currencies", kCurrencyFields, "FCurrencyID"};
    return table;
}

namespace {

std::string BuildWhereClause(const std::vector<Comparison>& comparisons, int firstParameter, std::string_view scope) {
    std::string sql = scope.empty() ? std::string() : " WHERE " + std::string(scope);
    int parameter = firstParameter;
    for (const auto& comparison : comparisons) {
        sql += sql.empty() ? " WHERE " : " AND ";
        // Only whitelisted names and fixed operators go into the text; the value is a parameter.
        sql += fmt::format("{} {} ?{}", comparison.field->name, OperatorSql(comparison.op), parameter++);
    }
    return sql;
}

}  // namespace

// A filter text without its literals: what the parser accepted once, with the WHERE clause it gave.
struct FilterShape {
    std::vector<Comparison> comparisons;  // the values are those of the text first read
    std::string where;
};

namespace {

constexpr char kNumberMark = '\x01', kTextMark = '\x02';

// The shape of a filter text: the text with each literal replaced by a mark, and the literals in order (a
// text with its quotes). Literals are found as the parser finds them; a quote left open gives no shape, and
// the parser says what is wrong.
struct ScannedFilter {
    std::string shape;
    std::vector<std::string_view> literals;
};

// Scans into the room given, which keeps its memory from the last scan; false for a quote left open.
bool Scan(std::string_view text, ScannedFilter& scan) {
    scan.shape.clear();
    scan.literals.clear();
    size_t pos = 0, kept = 0;  // text[kept, pos) goes into the shape as it stands
    const auto literal = [&](size_t start, char mark) {
        scan.shape.append(text.substr(kept, start - kept));
        scan.shape += mark;
        scan.literals.push_back(text.substr(start, pos - start));
        kept = pos;
    };
    while (pos < text.size()) {
        const size_t start = pos;
        const char c = text[pos];
        if (IsNameStart(c)) {
            // A name keeps its digits: FRptGroupID1 holds no number.
            while (pos < text.size() && IsNameChar(text[pos])) ++pos;
        } else if (c == '\'') {
            for (++pos;; ++pos) {
                if (pos >= text.size()) return false;
                if (text[pos] != '\'') continue;
                if (pos + 1 < text.size() && text[pos + 1] == '\'') ++pos;
                else break;
            }
            ++pos;
            literal(start, kTextMark);
        } else if (IsDigit(c) || c == '-') {
            ++pos;
            while (pos < text.size() && IsDigit(text[pos])) ++pos;
            literal(start, kNumberMark);
        } else {
            ++pos;
        }
    }
    scan.shape.append(text.substr(kept));
    return true;
}

// Reads a literal into the value of its comparison, as the parser reads it; false where the parser would
// refuse it.
bool ReadLiteralInto(std::string_view literal, const FilterField& field, std::variant<int64_t, std::string>& value) {
    if (literal.front() != '\'') {
        int64_t number = 0;
        const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), number);
        if (ec != std::errc() || end != literal.data() + literal.size()) return false;
        value = number;
        return true;
    }
    std::string text(literal.substr(1, literal.size() - 2));
    for (size_t quote = text.find("''"); quote != std::string::npos; quote = text.find("''", quote + 1))
        text.erase(quote, 1);
    if (field.kind != FieldKind::Date) {
        value = std::move(text);
        return true;
    }
    const auto date = ParseDateText(text);
    if (!date || date->HasTime()) return false;
    value = IsoDate(*date);
    return true;
}

// The shapes that each table's filters were parsed by. The component's filters come in a handful of shapes;
// a host that sends many more only makes the cache start again.
struct ShapeCache {
    static constexpr size_t kMostShapes = 256;
    using Shapes = std::unordered_map<std::string, std::shared_ptr<const FilterShape>, SqlTextHash, std::equal_to<>>;
    std::mutex mutex;
    std::map<const FilterTable*, Shapes> tables;
};

ShapeCache& Cache() {
    static ShapeCache cache;
    return cache;
}

// The shape that this thread found last: a caller that asks in one shape again and again finds it without the
// lock. A shape never changes, so one that the cache has let go of is still right.
struct LastShape {
    const FilterTable* table = nullptr;
    std::string text;
    std::shared_ptr<const FilterShape> known;
};

LastShape& LastFound() {
    thread_local LastShape last;
    return last;
}

std::shared_ptr<const FilterShape> KnownShape(const FilterTable& table, std::string_view shape) {
    LastShape& last = LastFound();
    if (last.table == &table && last.text == shape) return last.known;
    std::shared_ptr<const FilterShape> known;
    {
        ShapeCache& cache = Cache();
        std::lock_guard lock(cache.mutex);
        const ShapeCache::Shapes& shapes = cache.tables[&table];
        const auto it = shapes.find(shape);
        if (it == shapes.end()) return nullptr;
        known = it->second;
    }
    last.table = &table;
    last.text.assign(shape);
    last.known = known;
    return known;
}

std::shared_ptr<const FilterShape> Remember(const FilterTable& table, std::string shape, const ParsedFilter& parsed) {
    auto known = std::make_shared<const FilterShape>(FilterShape{parsed.comparisons, BuildWhereClause(parsed.comparisons, 1, {})});
    ShapeCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    ShapeCache::Shapes& shapes = cache.tables[&table];
    if (shapes.size() >= ShapeCache::kMostShapes) shapes.clear();
    shapes.insert_or_assign(std::move(shape), known);
    return known;
}

// The filter read by its known shape: the shape's comparisons with the text's values.
std::optional<ParsedFilter> ByShape(std::shared_ptr<const FilterShape> shape, const ScannedFilter& scan) {
    if (shape->comparisons.size() != scan.literals.size()) return std::nullopt;
    ParsedFilter filter{shape->comparisons, nullptr};
    for (size_t i = 0; i < scan.literals.size(); ++i) {
        Comparison& comparison = filter.comparisons[i];
        if (!ReadLiteralInto(scan.literals[i], *comparison.field, comparison.value)) return std::nullopt;
    }
    filter.shape = std::move(shape);
    return filter;
}

}  // namespace

ParsedFilter ParseFilter(std::string_view text, const FilterTable& table) {
    thread_local ScannedFilter scan;
    const bool scanned = Scan(text, scan);
    if (scanned)
        if (auto shape = KnownShape(table, scan.shape))
            if (auto filter = ByShape(std::move(shape), scan)) return std::move(*filter);
    // A new shape, or a literal that the parser refuses with its reason.
    ParsedFilter parsed = FilterParser(text, table).Parse();
    if (scanned && scan.literals.size() == parsed.comparisons.size()) parsed.shape = Remember(table, scan.shape, parsed);
    return parsed;
}

std::string WhereClause(const ParsedFilter& filter, int firstParameter, std::string_view scope) {
    if (filter.shape && firstParameter == 1 && scope.empty()) return filter.shape->where;
    return BuildWhereClause(filter.comparisons, firstParameter, scope);
}

void BindFilter(Query& query, const ParsedFilter& filter, int firstParameter) {
    int parameter = firstParameter;
    for (const auto& comparison : filter.comparisons)
        std::visit([&](const auto& value) { query.Bind(parameter++, value); }, comparison.value);
}

std::string OrderByClause(std::string_view sortField, const FilterTable& table) {
    size_t pos = 0;
    const auto skip = [&] {
        while (pos < sortField.size() && IsBlank(sortField[pos])) ++pos;
    };
    const auto word = [&] {
        const size_t start = pos;
        while (pos < sortField.size() && IsNameChar(sortField[pos])) ++pos;
        return sortField.substr(start, pos - start);
    };
    skip();
    const std::string_view name = word();
    if (name.empty() && pos == sortField.size()) return fmt::format(" ORDER BY {}", table.defaultOrder);
    const FilterField* field = table.Find(name);
    skip();
    const std::string_view direction = word();
    skip();
    const bool descending = EqualsAsciiNoCase(direction, "DESC");
    if (!field || pos != sortField.size() || !(direction.empty() || descending || EqualsAsciiNoCase(direction, "ASC")))
        RaiseSuiteError(suite_errc::kFilterRefused,
                        fmt::format("sort field \"{}\" refused: expected one field of the {}, optionally followed by "
                                    "ASC or DESC",
                                    sortField, table.table));
    return fmt::format(" ORDER BY {}{}", field->name, descending ? " DESC" : "");
}

}  // namespace torvane::suite
