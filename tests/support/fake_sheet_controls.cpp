#include "support/fake_sheet_controls.h"

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"

namespace torvane::testing {
namespace {

class FakeName final : public ZQSName {
public:
    FakeName(FakeWorkbook& book, std::string scope, std::string name)
        : book_(book), scope_(std::move(scope)), name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    std::string Value() const override {
        const std::string* value = book_.Find(scope_, name_);
        return value ? *value : std::string();
    }
    void SetValue(const std::string& value) override {
        if (book_.protectedNames) RaiseError(1004, "names are protected");
        book_.Store(scope_, name_, value);
    }
    bool Visible() const override { return false; }

private:
    FakeWorkbook& book_;
    std::string scope_, name_;
};

class FakeNames final : public ZQSNames {
public:
    FakeNames(FakeWorkbook& book, std::string scope) : book_(book), scope_(std::move(scope)) {}
    std::shared_ptr<ZQSName> Item(const std::string& name) override {
        if (!book_.Find(scope_, name)) RaiseError(1004, "no such name");
        return std::make_shared<FakeName>(book_, scope_, name);
    }
    std::shared_ptr<ZQSName> Add(const std::string& name, const std::string& value, bool) override {
        if (book_.protectedNames) RaiseError(1004, "names are protected");
        book_.Store(scope_, name, value);
        return std::make_shared<FakeName>(book_, scope_, name);
    }
    int32_t Count() override { return 0; }
    std::shared_ptr<ZQSName> ItemAt(int32_t) override { RaiseError(errc::kSubscriptOutOfRange); }

private:
    FakeWorkbook& book_;
    std::string scope_;
};

class FakeSheet final : public ZQSSheet {
public:
    FakeSheet(FakeWorkbook& book, int32_t index) : book_(book), index_(index) {}
    std::string Name() override { return "Sheet" + std::to_string(index_); }
    std::shared_ptr<ZQSNames> Names() override {
        return std::make_shared<FakeNames>(book_, "sheet " + std::to_string(index_));
    }

private:
    FakeWorkbook& book_;
    int32_t index_;
};

}  // namespace

void FakeWorkbook::SetContent(const Variant& value) {
    if (failContent) RaiseError(5, "not a workbook");
    content = value;
    names_ = namesOnLoad;
}

bool FakeWorkbook::Switch(const std::string& name) {
    if (name != "DisableNameProtect") RaiseError(errc::kInvalidCall);
    return !protectedNames;
}

void FakeWorkbook::SetSwitch(const std::string& name, bool on) {
    if (name != "DisableNameProtect") RaiseError(errc::kInvalidCall);
    protectedNames = !on;
}

std::shared_ptr<ZQSNames> FakeWorkbook::Names() { return std::make_shared<FakeNames>(*this, "book"); }

std::shared_ptr<ZQSSheet> FakeWorkbook::Sheets(int32_t index) {
    if (index < 1 || index > sheets) RaiseError(errc::kSubscriptOutOfRange);
    return std::make_shared<FakeSheet>(*this, index);
}

std::string* FakeWorkbook::Find(const std::string& scope, const std::string& name) {
    for (Write& entry : names_)
        if (entry.scope == scope && entry.name == name) return &entry.value;
    return nullptr;
}

void FakeWorkbook::Store(const std::string& scope, const std::string& name, const std::string& value) {
    if (std::string* existing = Find(scope, name)) *existing = value;
    else names_.push_back({scope, name, value});
    writes.push_back({scope, name, value});
}

void RegisterFakeSheetControls() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register(std::string(progid::kWorkbook), [] { return std::make_shared<FakeWorkbook>(); });
    registry.Register(std::string(progid::kSpreadsheet), [] { return std::make_shared<FakeSpreadsheet>(); });
}

}  // namespace torvane::testing
