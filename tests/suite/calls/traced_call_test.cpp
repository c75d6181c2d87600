// The gate of the suite's components: a failure that is none of the suite's errors (memory running out, a
// library's own exception, a throw of anything at all) inside a member of the version converter, the encoder
// or a control ends in the component's error handling, in the person's language, and the trace shows the
// failing call. The suite's business objects are fakes here; these components are the suite's own.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "component/cs_rpt.h"
#include "platform/automation/date_functions.h"
#include "platform/controls/zq_grid.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
#include "suite/calls/property_store.h"
#include "suite/calls/traced_call.h"
#include "suite/catalogues/catalogues.h"
#include "suite/controls/register_controls.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet_components/register_sheet_components.h"
#include "suite/suite_fixture.h"
#include "support/fake_suite.h"

namespace torvane::testing {
namespace {

// How the component's method ends after the member failed.
enum class Ending {
    kReported,    // its error handling shows the suite's error once
    kSuppressed,  // the step that failed is skipped without a word, as writing a property is
    kCellText,    // a spreadsheet function answers with its error text instead of a message
};

struct GateCase {
    const char* name;
    std::string_view progId;
    std::string_view member;
    std::function<void()> failure;
    const char* language;
    std::string told;  // the description of the suite's error
    std::function<Variant(CsRpt&)> method;
    std::function<void(Form&)> person;
    Variant result;  // what the method gives after the failure; Empty for workbook content
    Ending ending;
};

void PrintTo(const GateCase& c, std::ostream* out) { *out << c.name; }

void OutOfMemory() { throw std::bad_alloc(); }
void LibraryFailure() { throw std::length_error("vector::_M_default_append"); }
void NoStdException() { throw 42; }

void TickAndClick(Form& form, const std::string& button) {
    auto* grid = AsKind<ZQGrid>(*form.FindControl("ZQGrid"));
    if (grid && grid->Rows() >= 2) grid->UserSetCheck(2, true);
    if (auto* found = AsKind<CommandButton>(*form.FindControl(button))) found->UserClick();
}

Variant Opening(Variant (CsRpt::*method)(Variant&, std::string&), CsRpt& rpt) {
    Variant openReports;
    std::string viewInfo;
    return (rpt.*method)(openReports, viewInfo);
}

const std::vector<GateCase>& Cases() {
    const auto open = [](Form& form) { TickAndClick(form, "cmdOK"); };
    const auto fill = [](CsRpt& r) { return Opening(&CsRpt::CsFillData, r); };
    static const std::vector<GateCase> cases = {
        {"ConverterToStoredForm", progid::kVersionConvert, "BackToOldVertion", OutOfMemory, "EN",
         "There is not enough memory; the operation was not completed.",
         [](CsRpt& r) { return Variant(r.SaveRptData(11, "01", 1, 2008, 5, Date(), Variant(Bytes{1, 2, 3}))); }, {},
         false, Ending::kReported},
        {"ConverterToCurrentForm", progid::kVersionConvert, "ConvertToNewVertion", LibraryFailure, "CHT",
         "這項操作沒有完成：vector::_M_default_append", fill, open, Variant::Null(), Ending::kReported},
        {"WorkbookContentIn", progid::kWorkbook, "SetContent", NoStdException, "EN",
         "The operation was not completed, for a reason unknown.",
         [](CsRpt& r) { return Opening(&CsRpt::ViewCsRpt, r); }, open, Variant::Null(), Ending::kReported},
        {"WorkbookContentOut", progid::kWorkbook, "Content", OutOfMemory, "CHT", "記憶體不足，這項操作沒有完成。", fill,
         open, Variant::Null(), Ending::kReported},
        {"PropertyEncoder", progid::kMemFile, "Encode", OutOfMemory, "EN",
         "There is not enough memory; the operation was not completed.", fill, open, Variant(), Ending::kSuppressed},
        {"Grid", progid::kGrid, "CellCheck", LibraryFailure, "EN",
         "The operation was not completed: vector::_M_default_append", fill, open, Variant::Null(),
         Ending::kReported},
        {"SpreadsheetContentIn", progid::kSpreadsheet, "SetBlob", OutOfMemory, "EN",
         "There is not enough memory; the operation was not completed.",
         [](CsRpt& r) { return Variant(r.RptCsInAudit()); }, [](Form& form) { TickAndClick(form, "cmdInAudit"); },
         true, Ending::kReported},
        {"SpreadsheetFormula", progid::kSpreadsheet, "CalcFormula", NoStdException, "EN",
         "The operation was not completed, for a reason unknown.",
         [](CsRpt& r) {
             Variant params = VariantArray::Matrix(1, 1, 0, 2);
             params.MutableArray()(1, 0) = VariantArray::Vector({"001", "RMB", "A1", "", 2008, 5, 0, "01"}, 1);
             // The batch answers 1 whatever its rows give; the row's error text is what the person reads.
             return r.Cs_REF_F(params, 2008, 5, 20) == 1 ? params.ArrayValue()(1, 2) : Variant::Null();
         },
         {}, "#指定上报报表年期的数据不存在！", Ending::kCellText},
    };
    return cases;
}

class SuiteComponentGateTest : public SuiteFixture, public ::testing::WithParamInterface<GateCase> {
protected:
    SuiteComponentGateTest() {
        SetClockForTests(Date(Date::FromCivil(2008, 5, 20).Serial() + 0.5));
        BuildSuite();
        suite::CallTrace::Open(trace);
    }
    ~SuiteComponentGateTest() override {
        suite::CallTrace::Open("");
        suite::ClearCallFaultsForTests();
        suite::ResetPropertyStore();
        suite::ResetCatalogues();
        SetClockForTests(std::nullopt);
    }

    // A member company with one monthly template, stored data for this month and one currency, on the suite's
    // own converter, encoder and controls, so that each method goes its whole way when nothing fails.
    static void BuildSuite() {
        RegisterSession();
        RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
        RegisterFake<FakeLangInfo>(progid::kLangInfo);
        RegisterFake<FakeResLoader>(progid::kResLoader);
        RegisterFake<FakeFrmResLoader>(progid::kFrmResLoader);
        RegisterFake<FakeChmHelp>(progid::kChmHelp);
        RegisterFake<FakeCsWin>(progid::kCsWin);
        RegisterFake<FakeAudit>(progid::kAudit);
        auto& registry = ComponentRegistry::Instance();
        suite::RegisterSheetComponents(registry);
        suite::RegisterControls(registry);
        suite::RegisterSheetControls(registry);

        suite::Workbook book;
        book.AddSheet("Sheet1").SetValue("A1", Variant(100.0));
        const Bytes content = suite::WriteStoredForm(book);
        const Date updated = Date::FromCivil(2008, 4, 30);
        RegisterFake<FakeRptGroupInfo>(progid::kRptGroupInfo)
            ->rows->AddRow({11, "001", "资产负债表", 1, int32_t{0}, true, updated});
        RegisterFake<FakeCurrencyInfo>(progid::kCurrencyInfo)->rows->AddRow({1, "RMB", "人民币"});
        auto stored = std::make_shared<DataRecord>();
        stored->SetField("FRptContent", content);
        RegisterFake<FakeRptSampleInfo>(progid::kRptSampleInfo)->detail = stored;
        RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo)->detail = stored;
        auto retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
        retrieve->rptGroupId = 11;
        retrieve->currencyId = 1;
        retrieve->csData = content;
    }

    // The lines of the trace that record the member.
    std::vector<nlohmann::json> TracedCalls(std::string_view progId, std::string_view member) const {
        std::vector<nlohmann::json> calls;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            auto call = nlohmann::json::parse(line);
            if (call["object"] == progId && call["member"] == member) calls.push_back(std::move(call));
        }
        return calls;
    }

    TempDir dir;
    std::string trace = dir.File("trace.jsonl");
};

TEST_P(SuiteComponentGateTest, AForeignFailureInsideAMemberEndsInTheMethodsErrorHandling) {
    const GateCase& c = GetParam();
    suite::PublishProcessProperty(suite::kLanguageProperty, std::string(c.language));
    suite::SetCallFaultForTests(c.progId, c.member, c.failure);
    ui->person = c.person;

    Variant result;
    {
        CsRpt rpt;
        try {
            result = c.method(rpt);
        } catch (...) {
            FAIL() << "the failure ended the host's call";
        }
    }
    SCOPED_TRACE(ui->Transcript());

    if (c.ending == Ending::kSuppressed) {
        EXPECT_EQ(result.Type(), VarType::Bytes) << DebugText(result);
    } else {
        EXPECT_EQ(result, c.result) << DebugText(result);
    }
    if (c.ending == Ending::kReported) {
        ASSERT_EQ(ui->errors.size(), 1u);
        EXPECT_EQ(ui->errors[0].Description(), c.told);
    } else {
        EXPECT_TRUE(ui->errors.empty());
    }

    const auto calls = TracedCalls(c.progId, c.member);
    ASSERT_FALSE(calls.empty()) << "the call is not in the trace";
    EXPECT_EQ(calls.back()["result"]["description"], c.told) << calls.back().dump();
}

INSTANTIATE_TEST_SUITE_P(EachComponent, SuiteComponentGateTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// What a member raises of the suite's own stays as it is, but for a recalculation's limit, which is put into
// the person's words as the store's faults are; a member that the fault point leaves alone answers.
TEST(TracedCallTest, KeepsTheSuitesOwnErrorsAndWordsTheLimits) {
    suite::PublishProcessProperty(suite::kLanguageProperty, std::string("EN"));
    suite::SetCallFaultForTests("Some.Component", "Fails", OutOfMemory);
    EXPECT_EQ(suite::TracedCall("Some.Component", "Answers", [] { return 7; }), 7);
    const auto description = [](auto body) {
        try {
            suite::TracedCall("Some.Component", "Refuses", body);
        } catch (const ComError& error) {
            return std::to_string(error.Number()) + " " + error.Description();
        }
        return std::string("nothing was raised");
    };
    EXPECT_EQ(description([] { RaiseError(errc::kInvalidCall, "as it was"); }),
              std::to_string(errc::kInvalidCall) + " as it was");
    suite::MemoryBudget budget(1 << 20);
    EXPECT_EQ(description([&] { budget.Take(2 << 20); }),
              std::to_string(suite::sheet_errc::kCalculationTooLarge) +
                  " The formulas need more memory than the limit of 1 MB allows; the calculation stopped.");
    suite::SetCallFaultForTests("Some.Component", "Fails", {});
    EXPECT_NO_THROW(suite::TracedCall("Some.Component", "Fails", [] {}));
    suite::ResetPropertyStore();
}

}  // namespace
}  // namespace torvane::testing
