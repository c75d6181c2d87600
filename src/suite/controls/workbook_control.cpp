#include "suite/controls/workbook_control.h"

#include "platform/automation/text.h"
#include "platform/automation/translated_text.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

namespace torvane::suite {
namespace {

constexpr std::string_view kDisableNameProtect = "DisableNameProtect";

void RequireKnownSwitch(const std::string& name) {
    if (!EqualsNoCase(name, kDisableNameProtect))
        RaiseError(errc::kInvalidCall, TranslatedText("工作簿没有这个开关：{0}", name));
}

const DefinedName& RequireName(const Workbook& book, NameScope scope, std::string_view name) {
    const DefinedName* found = book.Names(scope).Find(name);
    if (!found) RaiseSheetError(sheet_errc::kNoSuchName, TranslatedText("没有这个名称：{0}", name));
    return *found;
}

class NameObject final : public ZQSName {
public:
    NameObject(std::shared_ptr<Workbook> book, NameScope scope, std::string name)
        : book_(std::move(book)), scope_(scope), name_(std::move(name)) {}

    std::string Name() const override {
        return TracedCall(progid::kWorkbook, "Names.Item.Name", [&] { return Defined().name; });
    }
    std::string Value() const override {
        return TracedCall(progid::kWorkbook, "Names.Item.Value", [&] { return Defined().value; });
    }
    void SetValue(const std::string& value) override {
        TracedCall(progid::kWorkbook, "Names.Item.SetValue", [&] { book_->SetNameValue(scope_, name_, value); }, value);
    }
    bool Visible() const override {
        return TracedCall(progid::kWorkbook, "Names.Item.Visible", [&] { return !Defined().hidden; });
    }

private:
    const DefinedName& Defined() const { return RequireName(*book_, scope_, name_); }

    std::shared_ptr<Workbook> book_;
    NameScope scope_;
    std::string name_;
};

class NamesObject final : public ZQSNames {
public:
    NamesObject(std::shared_ptr<Workbook> book, NameScope scope) : book_(std::move(book)), scope_(scope) {}

    std::shared_ptr<ZQSName> Item(const std::string& name) override {
        return TracedCall(progid::kWorkbook, "Names.Item", [&] { return NameOf(name); }, name);
    }
    std::shared_ptr<ZQSName> Add(const std::string& name, const std::string& value, bool visible) override {
        return TracedCall(
            progid::kWorkbook, "Names.Add",
            [&] {
                // Replacing a name keeps the comment it has: Add speaks only of the value and the visibility.
                const DefinedName* existing = book_->Names(scope_).Find(name);
                book_->DefineName(scope_,
                                  DefinedName(name, value, !visible, existing ? existing->comment : std::string()));
                return NameOf(name);
            },
            name, value, visible);
    }
    int32_t Count() override {
        return TracedCall(progid::kWorkbook, "Names.Count",
                          [&] { return static_cast<int32_t>(book_->Names(scope_).Count()); });
    }
    std::shared_ptr<ZQSName> ItemAt(int32_t index) override {
        return TracedCall(
            progid::kWorkbook, "Names.ItemAt",
            [&] {
                const NameTable& names = book_->Names(scope_);
                if (index < 1 || static_cast<size_t>(index) > names.Count()) RaiseError(errc::kSubscriptOutOfRange);
                return std::make_shared<NameObject>(book_, scope_, names.At(static_cast<size_t>(index) - 1).name);
            },
            index);
    }

private:
    std::shared_ptr<ZQSName> NameOf(const std::string& name) const {
        return std::make_shared<NameObject>(book_, scope_, RequireName(*book_, scope_, name).name);
    }

    std::shared_ptr<Workbook> book_;
    NameScope scope_;
};

class SheetObject final : public ZQSSheet {
public:
    SheetObject(std::shared_ptr<Workbook> book, size_t index) : book_(std::move(book)), index_(index) {}

    std::string Name() override {
        return TracedCall(progid::kWorkbook, "Sheets.Name", [&] { return book_->SheetAt(index_).Name(); });
    }
    std::shared_ptr<ZQSNames> Names() override {
        return TracedCall(progid::kWorkbook, "Sheets.Names", [&]() -> std::shared_ptr<ZQSNames> {
            return std::make_shared<NamesObject>(book_, NameScope::OfSheet(index_));
        });
    }

private:
    std::shared_ptr<Workbook> book_;
    size_t index_;
};

}  // namespace

WorkbookControl::WorkbookControl() : book_(std::make_shared<Workbook>()) {}

Variant WorkbookControl::Content() {
    return TracedCall(progid::kWorkbook, "Content", [&] { return Variant(WriteXlsx(*book_)); });
}

void WorkbookControl::SetContent(const Variant& content) {
    TracedCall(
        progid::kWorkbook, "SetContent",
        [&] {
            if (content.Type() != VarType::Bytes) RaiseError(errc::kTypeMismatch);
            book_ = std::make_shared<Workbook>(ReadXlsx(content.BytesValue()));
        },
        content);
}

int32_t WorkbookControl::SheetCount() {
    return TracedCall(progid::kWorkbook, "SheetCount", [&] { return static_cast<int32_t>(book_->SheetCount()); });
}

bool WorkbookControl::Switch(const std::string& name) {
    return TracedCall(
        progid::kWorkbook, "Switch",
        [&] {
            RequireKnownSwitch(name);
            return book_->DisableNameProtect();
        },
        name);
}

void WorkbookControl::SetSwitch(const std::string& name, bool on) {
    TracedCall(
        progid::kWorkbook, "SetSwitch",
        [&] {
            RequireKnownSwitch(name);
            book_->SetDisableNameProtect(on);
        },
        name, on);
}

std::shared_ptr<ZQSNames> WorkbookControl::Names() {
    return TracedCall(progid::kWorkbook, "Names", [&]() -> std::shared_ptr<ZQSNames> {
        return std::make_shared<NamesObject>(book_, NameScope::OfWorkbook());
    });
}

std::shared_ptr<ZQSSheet> WorkbookControl::Sheets(int32_t index) {
    return TracedCall(
        progid::kWorkbook, "Sheets",
        [&]() -> std::shared_ptr<ZQSSheet> {
            if (index < 1 || static_cast<size_t>(index) > book_->SheetCount()) RaiseError(errc::kSubscriptOutOfRange);
            return std::make_shared<SheetObject>(book_, static_cast<size_t>(index) - 1);
        },
        index);
}

}  // namespace torvane::suite
