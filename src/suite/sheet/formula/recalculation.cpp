#include "suite/sheet/formula/recalculation.h"

#include <unordered_map>
#include <vector>

#include "suite/sheet/model/error_values.h"
#include "suite/sheet/formula/formula_lexer.h"
#include "suite/sheet/formula/formula_parser.h"

namespace torvane::suite {
namespace {

// Cells that a formula reads through a value worked out only while it runs (REF with a computed
// address) are calculated when first read; this many such calculations may nest before the innermost
// is given up as circular.
constexpr int kMaxNesting = 32;

uint64_t Key(size_t sheet, CellRef ref) {
    return (uint64_t(sheet) << 36) | (uint64_t(ref.row) << 15) | uint64_t(ref.column);
}

class Recalculation final : private FormulaEvaluator {
public:
    Recalculation(Workbook& book, const FunctionHook& hook) : FormulaEvaluator(book, hook), book_(book) {}

    void Run() {
        Collect();
        for (size_t entry : Order())
            if (entries_[entry].state == State::Pending) Compute(entry);
    }

private:
    enum class State : uint8_t { Pending, Computing, Done };
    struct Entry {
        size_t sheet;
        CellRef ref;
        FormulaTree tree;  // null for a formula that cannot be read
        State state = State::Pending;
    };

    void Collect() {
        for (size_t sheet = 0; sheet < book_.SheetCount(); ++sheet) {
            book_.SheetAt(sheet).ForEachCell([&](CellRef ref, const Cell& cell) {
                if (cell.formula.empty()) return;
                FormulaTree tree;
                try {
                    tree = FormulaParser::Parse(cell.formula);
                } catch (const FormulaLexError&) {
                    // A formula that cannot be read reads no cells; its evaluation gives its error value.
                } catch (const FormulaParseError&) {
                    // The same.
                }
                index_.emplace(Key(sheet, ref), entries_.size());
                entries_.push_back(Entry{sheet, ref, std::move(tree)});
            });
        }
    }

    // The formula cells that the tree reads, as far as the formula itself says; names are followed.
    void Reads(const FormulaNode& node, size_t sheet, std::vector<size_t>& found, int nameDepth) {
        switch (node.kind) {
            case NodeKind::Reference: {
                size_t target = sheet;
                if (!node.sheet.empty()) {
                    const auto named = book_.FindSheet(node.sheet);
                    if (!named) return;
                    target = *named;
                }
                if (target >= book_.SheetCount()) return;
                book_.SheetAt(target).ForEachCellIn(node.first, node.last, [&](CellRef ref, const Cell& cell) {
                    if (cell.formula.empty()) return;
                    if (auto it = index_.find(Key(target, ref)); it != index_.end()) found.push_back(it->second);
                });
                return;
            }
            case NodeKind::Name: {
                const auto resolved = ResolveName(node, sheet);
                if (!resolved || nameDepth >= 8) return;
                if (const FormulaNode* tree = NameTree(*resolved->first))
                    Reads(*tree, resolved->second, found, nameDepth + 1);
                return;
            }
            case NodeKind::Call:
                // REF with a written address and sheet reads a known cell of another sheet.
                if (node.text == "REF" && node.children.size() == 2 && node.children[0]->kind == NodeKind::Text &&
                    node.children[1]->kind == NodeKind::Number) {
                    const double number = node.children[1]->number;
                    if (number >= 1 && number <= static_cast<double>(book_.SheetCount())) {
                        try {
                            const FormulaTree target = FormulaParser::Parse(node.children[0]->text);
                            Reads(*target, static_cast<size_t>(number) - 1, found, nameDepth);
                        } catch (const std::runtime_error&) {
                            // An address that cannot be read reads no cell.
                        }
                    }
                }
                break;
            default: break;
        }
        for (const auto& child : node.children) Reads(*child, sheet, found, nameDepth);
    }

    // Every entry after the entries it reads, by a depth-first walk that keeps its own stack, so that a
    // long chain of cells cannot exhaust the call stack.
    std::vector<size_t> Order() {
        std::vector<std::vector<size_t>> reads(entries_.size());
        for (size_t entry = 0; entry < entries_.size(); ++entry)
            if (entries_[entry].tree) Reads(*entries_[entry].tree, entries_[entry].sheet, reads[entry], 0);
        enum Mark : uint8_t { kNew, kOpen, kClosed };
        std::vector<Mark> marks(entries_.size(), kNew);
        std::vector<size_t> order;
        order.reserve(entries_.size());
        std::vector<std::pair<size_t, size_t>> stack;  // entry, next of its reads to visit
        for (size_t start = 0; start < entries_.size(); ++start) {
            if (marks[start] != kNew) continue;
            stack.emplace_back(start, 0);
            marks[start] = kOpen;
            while (!stack.empty()) {
                auto& [entry, next] = stack.back();
                if (next < reads[entry].size()) {
                    const size_t read = reads[entry][next++];
                    if (marks[read] == kNew) {
                        marks[read] = kOpen;
                        stack.emplace_back(read, 0);
                    }
                    continue;
                }
                marks[entry] = kClosed;
                order.push_back(entry);
                stack.pop_back();
            }
        }
        return order;
    }

    void Compute(size_t index) {
        Entry& entry = entries_[index];
        entry.state = State::Computing;
        ++nesting_;
        Variant value = entry.tree ? Evaluate(*entry.tree, entry.sheet) : Variant::Error(cell_error::kName);
        --nesting_;
        entry.state = State::Done;
        book_.SheetAt(entry.sheet).SetCachedValue(entry.ref, value);
    }

    const Variant& FormulaCellValue(size_t sheet, CellRef ref, const Cell& cell) override {
        static const Variant kCircular = Variant::Error(cell_error::kRef);
        auto it = index_.find(Key(sheet, ref));
        if (it == index_.end()) return cell.value;
        switch (entries_[it->second].state) {
            case State::Done: return cell.value;
            case State::Computing: return kCircular;  // the cell reads itself
            case State::Pending:
                if (nesting_ >= kMaxNesting) return kCircular;
                Compute(it->second);
                return cell.value;
        }
        return cell.value;
    }

    Workbook& book_;
    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, size_t> index_;
    int nesting_ = 0;
};

}  // namespace

void Recalculate(Workbook& book, const FunctionHook& hook) { Recalculation(book, hook).Run(); }

}  // namespace torvane::suite
