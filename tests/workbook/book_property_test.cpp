// The workbook name-property store on a fake workbook: writing, creating, encoding, protection, failures.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/com_error.h"
#include "platform/controls/zqs20.h"
#include "platform/suite/prog_ids.h"
#include "support/fake_suite.h"
#include "workbook/book_property.h"

namespace torvane {
namespace {

using testing::FakeMemFileCtrl;
using testing::RegisterFake;

// A workbook that keeps names per scope (0 the workbook, 1.. the sheets) behind a name protection, logs
// every change, and fails where a test tells it to.
class FakeWorkbook final : public ZQS20 {
public:
    struct Entry {
        std::string value;
        bool visible = true;
    };

    explicit FakeWorkbook(int32_t sheets = 2) : scopes_(static_cast<size_t>(sheets) + 1) {}

    bool knowsSwitch = true;
    bool failSet = false;
    bool failAdd = false;
    std::vector<std::string> log;

    bool Protected() const { return knowsSwitch && !disableProtect_; }
    std::map<std::string, Entry>& Scope(size_t scope) { return scopes_.at(scope); }

    Variant Content() override { return Bytes{}; }
    void SetContent(const Variant&) override {}
    int32_t SheetCount() override { return static_cast<int32_t>(scopes_.size()) - 1; }
    bool Switch(const std::string& name) override {
        RequireSwitch(name);
        return disableProtect_;
    }
    void SetSwitch(const std::string& name, bool on) override {
        RequireSwitch(name);
        disableProtect_ = on;
        log.push_back(on ? "lift protection" : "protect");
    }
    std::shared_ptr<ZQSNames> Names() override { return std::make_shared<Names_>(*this, 0); }
    std::shared_ptr<ZQSSheet> Sheets(int32_t index) override {
        if (index < 1 || index > SheetCount()) RaiseError(errc::kSubscriptOutOfRange);
        return std::make_shared<Sheet_>(*this, static_cast<size_t>(index));
    }

private:
    void RequireSwitch(const std::string& name) const {
        if (!knowsSwitch || name != "DisableNameProtect") RaiseError(errc::kInvalidCall, "no such switch");
    }
    void RequireUnprotected() const {
        if (Protected()) RaiseError(errc::kInvalidCall, "names are protected");
    }

    struct Name_ final : ZQSName {
        Name_(FakeWorkbook& book, size_t scope, std::string name) : book(book), scope(scope), name(std::move(name)) {}
        std::string Name() const override { return name; }
        std::string Value() const override { return book.Scope(scope).at(name).value; }
        void SetValue(const std::string& value) override {
            book.log.push_back("set " + std::to_string(scope) + " " + name);
            book.RequireUnprotected();
            if (book.failSet) RaiseError(errc::kInvalidCall, "set failed");
            book.Scope(scope).at(name).value = value;
        }
        bool Visible() const override { return book.Scope(scope).at(name).visible; }
        FakeWorkbook& book;
        size_t scope;
        std::string name;
    };
    struct Names_ final : ZQSNames {
        Names_(FakeWorkbook& book, size_t scope) : book(book), scope(scope) {}
        std::shared_ptr<ZQSName> Item(const std::string& name) override {
            if (!book.Scope(scope).count(name)) RaiseError(errc::kInvalidCall, "no such name");
            return std::make_shared<Name_>(book, scope, name);
        }
        std::shared_ptr<ZQSName> Add(const std::string& name, const std::string& value, bool visible) override {
            book.log.push_back("add " + std::to_string(scope) + " " + name);
            book.RequireUnprotected();
            if (book.failAdd) RaiseError(errc::kInvalidCall, "add failed");
            book.Scope(scope)[name] = {value, visible};
            return std::make_shared<Name_>(book, scope, name);
        }
        int32_t Count() override { return static_cast<int32_t>(book.Scope(scope).size()); }
        std::shared_ptr<ZQSName> ItemAt(int32_t) override { RaiseError(errc::kInvalidCall); }
        FakeWorkbook& book;
        size_t scope;
    };
    struct Sheet_ final : ZQSSheet {
        Sheet_(FakeWorkbook& book, size_t scope) : book(book), scope(scope) {}
        std::string Name() override { return "Sheet" + std::to_string(scope); }
        std::shared_ptr<ZQSNames> Names() override { return std::make_shared<Names_>(book, scope); }
        FakeWorkbook& book;
        size_t scope;
    };

    std::vector<std::map<std::string, Entry>> scopes_;
    bool disableProtect_ = false;
};

class BookPropertyTest : public testing::SuiteFixture {
protected:
    std::shared_ptr<FakeMemFileCtrl> encoder = RegisterFake<FakeMemFileCtrl>(progid::kMemFile);
    FakeWorkbook book;
};

TEST_F(BookPropertyTest, ReplacesTheValueOfANameThatExists) {
    book.Scope(0)["__RptType__"] = {"=\"ENCODE_old\"", false};
    SetBookProperty("__RptType__", int16_t(8), book);
    ASSERT_EQ(book.Scope(0).size(), 1u);
    EXPECT_EQ(book.Scope(0)["__RptType__"].value, "=\"ENCODE_FAKE0\"");
    EXPECT_EQ(encoder->encoded, std::vector<Variant>{int16_t(8)});
    EXPECT_EQ(book.log, (std::vector<std::string>{"lift protection", "set 0 __RptType__", "protect"}));
    EXPECT_TRUE(book.Protected());
}

TEST_F(BookPropertyTest, CreatesAMissingNameHidden) {
    SetBookProperty("__CsRptGroupID__", int32_t(7), book);
    EXPECT_EQ(book.Scope(0)["__CsRptGroupID__"].value, "=\"ENCODE_FAKE0\"");
    EXPECT_FALSE(book.Scope(0)["__CsRptGroupID__"].visible);
    EXPECT_EQ(book.log, (std::vector<std::string>{"lift protection", "add 0 __CsRptGroupID__", "protect"}));
}

TEST_F(BookPropertyTest, ASheetPropertyBelongsToItsSheetAlone) {
    book.Scope(1)["__RptYear__"] = {"=\"ENCODE_sheet1\"", false};
    SetBookProperty("__RptYear__", int32_t(2008), book, 2);
    EXPECT_EQ(book.Scope(1)["__RptYear__"].value, "=\"ENCODE_sheet1\"");
    EXPECT_EQ(book.Scope(2)["__RptYear__"].value, "=\"ENCODE_FAKE0\"");
    EXPECT_TRUE(book.Scope(0).empty());
}

TEST_F(BookPropertyTest, AValueEncodedAlreadyIsStoredAsItIs) {
    SetBookProperty("__ReportName__", "ENCODE_S%E6%8A%A5", book);
    EXPECT_EQ(book.Scope(0)["__ReportName__"].value, "=\"ENCODE_S%E6%8A%A5\"");
    EXPECT_EQ(encoder->created, 0);
}

TEST_F(BookPropertyTest, TheSingleBlankIsEncodedLikeAnyValue) {
    SetBookProperty("__RptCurrency__", " ", book, 1);
    EXPECT_EQ(encoder->encoded, std::vector<Variant>{" "});
    EXPECT_EQ(book.Scope(1)["__RptCurrency__"].value.find(' '), std::string::npos);
}

TEST_F(BookPropertyTest, ProtectionIsRestoredWhenTheWritesFail) {
    book.failSet = true;
    book.failAdd = true;
    book.Scope(0)["__RptType__"] = {"=\"ENCODE_old\"", false};
    EXPECT_NO_THROW(SetBookProperty("__RptType__", int16_t(2), book));
    EXPECT_EQ(book.log, (std::vector<std::string>{"lift protection", "set 0 __RptType__", "add 0 __RptType__", "protect"}));
    EXPECT_TRUE(book.Protected());
    EXPECT_EQ(book.Scope(0)["__RptType__"].value, "=\"ENCODE_old\"");
}

TEST_F(BookPropertyTest, WithoutAnEncoderTheValueIsAnEmptyText) {
    testing::ResetSuiteState();
    SetBookProperty("__CsPeriod__", int32_t(5), book);
    EXPECT_EQ(book.Scope(0)["__CsPeriod__"].value, "=\"\"");
    EXPECT_TRUE(book.Protected());
}

TEST_F(BookPropertyTest, AFailingEncoderGivesAnEmptyTextToo) {
    encoder->Fail("Encode");
    book.Scope(0)["__CsPeriod__"] = {"=\"ENCODE_old\"", false};
    SetBookProperty("__CsPeriod__", int32_t(5), book);
    EXPECT_EQ(book.Scope(0)["__CsPeriod__"].value, "=\"\"");
    // The encoder's failure is the error state that makes the add follow the set.
    EXPECT_EQ(book.log, (std::vector<std::string>{"lift protection", "set 0 __CsPeriod__", "add 0 __CsPeriod__", "protect"}));
}

TEST_F(BookPropertyTest, AWorkbookWithoutTheSwitchIsStillWritten) {
    book.knowsSwitch = false;
    SetBookProperty("__RptIsAudit__", "N", book);
    EXPECT_EQ(book.Scope(0)["__RptIsAudit__"].value, "=\"ENCODE_FAKE0\"");
    EXPECT_EQ(book.Scope(0).size(), 1u);
}

TEST_F(BookPropertyTest, ASheetBeyondTheWorkbookIsNotWritten) {
    EXPECT_NO_THROW(SetBookProperty("__RptYear__", int32_t(2008), book, 3));
    for (size_t scope = 0; scope <= 2; ++scope) EXPECT_TRUE(book.Scope(scope).empty()) << scope;
    EXPECT_TRUE(book.Protected());
}

TEST_F(BookPropertyTest, EncodeValueUsesANewEncoderForEachValue) {
    EXPECT_EQ(EncodeValue(int32_t(1)), "ENCODE_FAKE0");
    EXPECT_EQ(EncodeValue(Date::FromCivil(2008, 5, 31)), "ENCODE_FAKE1");
    EXPECT_EQ(encoder->created, 2);
    EXPECT_THROW((void)EncodeValue(Variant::Null()), ComError);
}

}  // namespace
}  // namespace torvane
