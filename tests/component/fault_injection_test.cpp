// Every CsRpt method with its N-th call into the suite failing, for N = 1, 2, ... until a run makes no N-th
// call: whichever call fails, the method keeps its error convention.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "component/cs_rpt.h"
#include "floor/wait_cursor.h"
#include "platform/automation/date_functions.h"
#include "platform/controls/zq_grid.h"
#include "platform/forms/control_visitor.h"
#include "platform/forms/form.h"
#include "support/fake_grid.h"
#include "support/fake_sheet_controls.h"
#include "support/fake_suite.h"

namespace torvane::testing {
namespace {

// Selects the branch of checks that a method's result must pass in every round, whether or not a
// call failed.
enum class Convention {
    kBoolean,   // true, or false after one message: a refusal or the error report
    kOpening,   // the opened content, Null, or the 16-bit 0 of a refusal after its message
    kFetch,     // CS_REF_F: 1, or the error reaches the host without a report
    kSilent,    // ITEM: 1, or 0 with nothing shown
};

// One parameter of the test: the method, the convention it is held to, and the call that turns its
// result into a Variant. The person stays empty for methods run without dialog steps.
struct MethodRun {
    std::string method;
    Convention convention;
    std::function<Variant(CsRpt&)> call;
    // What the person does in the method's dialog, and the answers to its questions.
    std::function<void(Form&)> person = {};
    // Queued afresh before each round, in the order in which the questions are expected.
    std::vector<int16_t> answers = {};
};

// GoogleTest finds this overload through the namespace of MethodRun and prints the method's name
// for the parameter, instead of the raw bytes of the struct.
void PrintTo(const MethodRun& run, std::ostream* out) { *out << run.method; }

// A person's steps that find the form's state as it is: a failure may have left the grid without rows.
void TickFirstRow(Form& form) {
    auto* grid = AsKind<ZQGrid>(*form.FindControl("ZQGrid"));
    // Row 2 is the first one that gets ticked. A grid with fewer than two rows has nothing to tick
    // and is left alone, so an injected failure does not become a second one made by the test.
    if (grid && grid->Rows() >= 2) grid->UserSetCheck(2, true);
}

void Click(Form& form, const std::string& button) {
    // A control that is not a command button is passed over, which leaves the dialog to the rest
    // of its course.
    if (auto* found = AsKind<CommandButton>(*form.FindControl(button))) found->UserClick();
}

// Ticks before it clicks, so that the button finds a chosen row. The lambda holds its own copy of
// the button's name because the list of runs keeps it long after the argument is gone.
std::function<void(Form&)> TickAndClick(std::string button) {
    return [button](Form& form) {
        TickFirstRow(form);
        Click(form, button);
    };
}

// The convention covers only the returned value, so the list and view text that the method may
// write are dropped here.
Variant OpeningResult(Variant (CsRpt::*method)(Variant&, std::string&), CsRpt& rpt) {
    Variant openReports;
    std::string viewInfo;
    return (rpt.*method)(openReports, viewInfo);
}

// A batch of one call, in the shape the host passes: row 1, the arguments in column 0 from index 1.
Variant Batch(std::vector<Variant> arguments) {
    Variant params = VariantArray::Matrix(1, 1, 0, 2);
    // The lower bound of 1 puts the first argument at index 1. For the batch starting with "001",
    // "RMB", index 1 is "001" and index 2 is "RMB".
    params.MutableArray()(1, 0) = VariantArray::Vector(std::move(arguments), 1);
    return params;
}

const std::vector<MethodRun>& Runs() {
    // The arguments and steps are chosen to fit the suite that BuildSuite registers. When nothing
    // fails, every entry must end in its convention's success value, so a change there may call
    // for one here.
    static const std::vector<MethodRun> runs = {
        {"CsRevModule", Convention::kBoolean, [](CsRpt& r) { return Variant(r.CsRevModule()); }},
        {"CsRevFormula", Convention::kOpening, [](CsRpt& r) { return OpeningResult(&CsRpt::CsRevFormula, r); },
         TickAndClick("cmdOK")},
        {"DelModult", Convention::kBoolean, [](CsRpt& r) { return Variant(r.DelModult()); }, TickAndClick("cmdDel"),
         {-1, 0}},
        {"CsFillData", Convention::kOpening, [](CsRpt& r) { return OpeningResult(&CsRpt::CsFillData, r); },
         TickAndClick("cmdOK")},
        {"ViewCsRpt", Convention::kOpening, [](CsRpt& r) { return OpeningResult(&CsRpt::ViewCsRpt, r); },
         TickAndClick("cmdOK")},
        {"CsHandinData", Convention::kBoolean, [](CsRpt& r) { return Variant(r.CsHandinData()); }},
        {"RptCsCheckAll", Convention::kBoolean, [](CsRpt& r) { return Variant(r.RptCsCheckAll()); },
         [](Form& form) { Click(form, "cmdCheck"); }},
        {"RptCsOutAudit", Convention::kBoolean, [](CsRpt& r) { return Variant(r.RptCsOutAudit()); }},
        {"RptCsInAudit", Convention::kBoolean, [](CsRpt& r) { return Variant(r.RptCsInAudit()); },
         TickAndClick("cmdInAudit")},
        {"CsDelRpt", Convention::kBoolean,
         [](CsRpt& r) {
             Variant openReports;
             return Variant(r.CsDelRpt(openReports));
         },
         TickAndClick("CmdDelete"), {-1}},
        {"SaveRptSample", Convention::kBoolean,
         [](CsRpt& r) {
             // The id of the one template that BuildSuite lists.
             int32_t id = 11;
             Variant content = Bytes{1, 2, 3};
             return Variant(r.SaveRptSample(id, content));
         }},
        {"SaveRptData", Convention::kBoolean,
         [](CsRpt& r) {
             return Variant(r.SaveRptData(11, "01", 1, 2008, 5, Date(), Variant(Bytes{1, 2, 3})));
         }},
        {"Cs_REF_F", Convention::kFetch,
         [](CsRpt& r) {
             // "001" and "RMB" are the number of the template and the code of the currency in
             // BuildSuite, and 2008 and 5 are the month of the fixed clock.
             Variant params = Batch({"001", "RMB", "B3", "", 2008, 5, 0, "01"});
             return Variant(r.Cs_REF_F(params, 2008, 5, 20));
         }},
        {"CalcItemFormula", Convention::kSilent,
         [](CsRpt& r) {
             Variant params = Batch({"1001", "", 0, 0, "N", "N"});
             return Variant(r.CalcItemFormula(params, 1, "01", "RMB", 2008, 5, Date()));
         }},
    };
    return runs;
}

class FaultInjectionTest : public SuiteFixture, public ::testing::WithParamInterface<MethodRun> {
protected:
    // Half a day added to the serial of 20 May 2008 gives noon. A fixed time keeps "this month" at
    // period 5 of 2008, the period used in the runs.
    FaultInjectionTest() { SetClockForTests(Date(Date::FromCivil(2008, 5, 20).Serial() + 0.5)); }
    // Returns to the real clock, otherwise later tests would go on living in 2008.
    ~FaultInjectionTest() override { SetClockForTests(std::nullopt); }

    // The suite of a member company with one monthly template, stored data for this month and one currency,
    // so that each method goes its whole way when nothing fails.
    static void BuildSuite() {
        // The registrations are repeated in full for each round, because the fakes record calls
        // and may have been changed by the round before.
        RegisterSession();
        RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
        RegisterFake<FakeLangInfo>(progid::kLangInfo);
        RegisterFake<FakeResLoader>(progid::kResLoader);
        RegisterFake<FakeFrmResLoader>(progid::kFrmResLoader);
        RegisterFake<FakeChmHelp>(progid::kChmHelp);
        auto csWin = RegisterFake<FakeCsWin>(progid::kCsWin);
        csWin->rptObjects->relationSet->relations.push_back(std::make_shared<FakeCsRelation>());
        RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
        RegisterFake<FakeMemFileCtrl>(progid::kMemFile);
        RegisterFake<FakeAudit>(progid::kAudit);
        RegisterFake<FakeViewExchange>(progid::kViewExchange);
        RegisterFake<FakeViewRelation>(progid::kViewRelation);
        RegisterFake<FakeRptGroupUpdate>(progid::kRptGroupUpdate);
        RegisterFake<FakeRptSampleUpdate>(progid::kRptSampleUpdate);

        const Date updated = Date::FromCivil(2008, 4, 30);
        auto groups = RegisterFake<FakeRptGroupInfo>(progid::kRptGroupInfo);
        groups->rows->AddRow({11, "001", "资产负债表", 1, int32_t{0}, true, updated});
        auto currencies = RegisterFake<FakeCurrencyInfo>(progid::kCurrencyInfo);
        currencies->rows->AddRow({1, "RMB", "人民币"});

        // One record serves as both the stored template and the stored report content.
        auto stored = std::make_shared<DataRecord>();
        stored->SetField("FRptContent", Bytes{4, 5, 6});
        auto samples = RegisterFake<FakeRptSampleInfo>(progid::kRptSampleInfo);
        samples->detail = stored;
        auto contents = RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo);
        contents->detail = stored;

        auto retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
        auto existing = std::make_shared<DataRecord>();
        for (const auto& [field, value] : std::vector<std::pair<std::string, Variant>>{
                 {"FRptGroupID", 11}, {"FRptGroupName", "资产负债表"}, {"FRptGroupNum", "001"}, {"FCycleID", 1},
                 {"FBaseRptStyle", 0}, {"FUptDate", updated}})
            existing->SetField(field, value);
        retrieve->existList->Add(existing);
        // These ids have to agree with the rows above, 11 for the template and 1 for the currency,
        // so that looking them up leads to the same entries.
        retrieve->rptGroupId = 11;
        retrieve->currencyId = 1;
        retrieve->csData = Bytes{4, 5, 6};

        RegisterFakeGrid();
        RegisterFakeSheetControls();
    }

    // A failure can end a method before it asks its questions. Answers left in the queue would
    // then be given to the wrong questions of the next round, so they are dropped together with
    // the records.
    void ClearUi() {
        ui->lines.clear();
        ui->messages.clear();
        ui->errors.clear();
        ui->pointers.clear();
        ui->answers.clear();
        ui->person = nullptr;
    }
};

// Each round moves the failure one call further. A method that makes three calls runs four rounds:
// n = 1, 2 and 3 each break one call, and at n = 4 nothing breaks, so full success is required and
// the loop ends.
TEST_P(FaultInjectionTest, EachFailingCallKeepsTheMethodsErrorConvention) {
    const MethodRun& run = GetParam();
    for (size_t n = 1;; ++n) {
        // A broken round may leave shared state half changed, so each starts from nothing. The
        // failure is armed last, once the suite is complete.
        ResetSuiteState();
        ClearUi();
        BuildSuite();
        ui->person = run.person;
        ui->answers.assign(run.answers.begin(), run.answers.end());
        FailCallNumber(n);

        Variant result;
        bool raised = false;
        {
            // The constructor stands outside the try: an error from it ends the test and is not
            // judged by the method's convention. The inner block also destroys the object before
            // the checks below look for leftovers.
            CsRpt rpt;
            try {
                result = run.call(rpt);
            } catch (const ComError&) {
                raised = true;
            }
        }
        // The armed call was reached if at least n calls were recorded. With n = 4 and three calls
        // the round was an undisturbed one.
        const bool failed = SuiteCalls().size() >= n;
        // The counting starts at 1 and the list at 0, so the failing call is entry n - 1.
        SCOPED_TRACE(failed ? fmt::format("failing call {}: {}", n, SuiteCalls()[n - 1].Text())
                            : std::string("no call failing"));
        SCOPED_TRACE(ui->Transcript());

        EXPECT_LE(ui->errors.size(), 1u) << "reported more than once";
        EXPECT_EQ(WaitCursorCount(), 0) << "the hourglass was left on";
        // No recorded pointer means that the method never changed it, which is allowed.
        if (!ui->pointers.empty()) {
            EXPECT_EQ(ui->pointers.back(), 0) << "the pointer was left as the hourglass";
        }
        EXPECT_EQ(LoadedFormCount(), 0) << "a dialog was left loaded";

        // Errors and messages count together, since a false may come from either a report or a
        // refusal.
        const size_t told = ui->errors.size() + ui->messages.size();
        switch (run.convention) {
            case Convention::kBoolean:
                EXPECT_FALSE(raised);
                // A failing call may still end in true, when the method can do without that call.
                // What is not allowed is a false that nobody is told about.
                EXPECT_TRUE(result == Variant(true) || result == Variant(false)) << DebugText(result);
                if (result == Variant(false)) {
                    EXPECT_GE(told, 1u) << "false without a word";
                }
                if (!failed) {
                    EXPECT_EQ(result, Variant(true));
                }
                break;
            case Convention::kOpening:
                EXPECT_FALSE(raised);
                // Null needs no message, so only the 16-bit 0 is checked for one. In the
                // undisturbed round the ticked report must really open, and then Null is not
                // enough.
                EXPECT_TRUE(result.IsNull() || result == Variant(int16_t{0}) || result.Type() == VarType::Bytes)
                    << DebugText(result);
                if (result == Variant(int16_t{0})) {
                    EXPECT_GE(told, 1u) << "a refusal without its message";
                }
                if (!failed) {
                    EXPECT_EQ(result.Type(), VarType::Bytes) << DebugText(result);
                }
                break;
            case Convention::kFetch:
                // The method either raises or returns 1. There is no failure value that the host
                // could mistake for a result, and an error that was raised must not have been
                // shown as well.
                if (!raised) {
                    EXPECT_EQ(result, Variant(int32_t{1}));
                }
                if (raised) {
                    EXPECT_TRUE(ui->errors.empty()) << "the host's failure was also reported";
                }
                if (!failed) {
                    EXPECT_FALSE(raised);
                }
                break;
            case Convention::kSilent:
                EXPECT_FALSE(raised);
                EXPECT_TRUE(result == Variant(int32_t{1}) || result == Variant(int32_t{0})) << DebugText(result);
                // Holds for the 0 as much as for the 1: the number is the only sign of failure.
                EXPECT_TRUE(ui->errors.empty() && ui->messages.empty()) << "ITEM showed something";
                if (!failed) {
                    EXPECT_EQ(result, Variant(int32_t{1}));
                }
                break;
        }
        // Stops at the first call number that breaks the convention, so the trace names that call
        // and later rounds do not bury it.
        if (!failed || ::testing::Test::HasFailure()) break;
    }
}

// The method's name becomes the end of the test's name, so it must be unique among the runs and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryMethod, FaultInjectionTest, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<MethodRun>& info) { return info.param.method; });

}  // namespace
}  // namespace torvane::testing
