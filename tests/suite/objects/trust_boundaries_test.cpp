// The boundaries between people that the business objects keep whatever a host passes them: each member that
// writes asks the session user's right for its act, and every member keeps to the session's company (its own
// catalogue and data, and for a parent the data of the companies below it).
#include <gtest/gtest.h>

#include <functional>

#include "component/cs_rpt.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_content_info.h"
#include "platform/suite/rpt_group_info.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/rpt_sample_info.h"
#include "platform/suite/rpt_sample_update.h"
#include "platform/suite/view_exchange.h"
#include "support/recording_ui.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/rights.h"
#include "suite/objects/sessions.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

using testing::kMonthlyId;
using testing::kRmb;

const Date kNoDay = Date::FromCivil(1900, 1, 1);

class TrustBoundariesTest : public testing::SuiteTest {
protected:
    static std::shared_ptr<CsWin> SessionObject(const std::string& propsString) {
        auto csWin = CreateObject<CsWin>(progid::kCsWin);
        csWin->Login()->SetSystemName("bb");
        csWin->Login()->SetsDsn(propsString);
        return csWin;
    }
    static void SaveReport(const std::string& propsString, const std::string& company, const std::string& label,
                           int32_t id = kMonthlyId) {
        auto record = SessionObject(propsString)->RptObjects()->RptContentSet()->CreateNew();
        record->SetRptGroupID(id);
        record->SetRptType(1);
        record->SetCurrencyID(kRmb);
        record->SetCompanyNum(company);
        record->SetYear(2008);
        record->SetPeriod(5);
        record->SetDay(kNoDay);
        record->SetRptContent(Variant(testing::StoredContent(label)));
        record->Save();
    }
    static std::shared_ptr<DataRecord> TemplateRecord(int32_t id, const std::string& label) {
        auto record = std::make_shared<DataRecord>();
        record->SetField("FRptGroupID", id);
        record->SetField("FRptType", int16_t{1});
        record->SetField("FRptContent", testing::StoredContent(label));
        return record;
    }
    // The label of the company's stored May 2008 report of M01, or "" when it has none.
    std::string StoredLabel(const std::string& company) {
        auto query = OpenStore(store)->Prepare(
            "SELECT FRptContent FROM report_data WHERE FCompanyNum = ?1 AND FRptGroupID = ?2 AND FYear = 2008");
        query.Bind(1, company).Bind(2, kMonthlyId);
        return query.Next() ? testing::LabelOf(Variant(query.Blob(0))) : std::string();
    }
    static std::string TemplateLabel(const std::string& propsString, int32_t id = kMonthlyId) {
        auto record = CreateObject<RptSampleInfo>(progid::kRptSampleInfo)->GetDetail(propsString, " FRptGroupID=" + std::to_string(id));
        return record ? testing::LabelOf(record->GetField("FRptContent")) : std::string();
    }
    static std::vector<std::string> TemplateNumbers(const std::string& propsString) {
        auto rows = CreateObject<RptGroupInfo>(progid::kRptGroupInfo)->GetList(propsString, "", "FRptGroupNum");
        std::vector<std::string> numbers;
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) numbers.push_back(rows->Field("FRptGroupNum").StringValue());
        return numbers;
    }
    // The error that the call raised; fails the test when it raised none.
    static ComError Refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const ComError& error) {
            return error;
        }
        ADD_FAILURE() << "the call was not refused";
        return ComError(0, "");
    }

    testing::RecordingUiGuard ui;
};

TEST_P(TrustBoundariesTest, EveryWritingMemberAsksTheRightOfItsActAndNamesTheOneMissing) {
    SaveReport(keeperProps, "01", "May of 01");
    const std::string viewer = viewerProps;
    const struct {
        const Right& right;
        std::function<void()> call;
    } members[] = {
        {right::kFillData, [&] { SaveReport(viewer, "01", "overwritten"); }},
        {right::kModifyTemplate,
         [&] { (void)CreateObject<RptSampleUpdate>(progid::kRptSampleUpdate)->Save(viewer, TemplateRecord(kMonthlyId, "1=1")); }},
        {right::kDeleteTemplate,
         [&] { (void)CreateObject<RptGroupUpdate>(progid::kRptGroupUpdate)->DeleteForce(viewer, kMonthlyId, false); }},
        {right::kDeleteData,
         [&] {
             auto set = SessionObject(viewer)->RptObjects()->RptContentSet();
             set->Delete(set->GetDetail("FCompanyNum='01' And FRptGroupID=1"));
         }},
        {right::kHandInData,
         [&] {
             auto exchange = CreateObject<ViewExchange>(progid::kViewExchange);
             exchange->SetoCsWin(SessionObject(viewer));
             (void)exchange->MakeData("bb");
         }},
        {right::kReceiveTemplates,
         [&] {
             auto exchange = CreateObject<ViewExchange>(progid::kViewExchange);
             exchange->SetoCsWin(SessionObject(viewer));
             (void)exchange->ReceiveModel("bb");
         }},
    };
    for (const auto& member : members) {
        const ComError refused = Refusal(member.call);
        EXPECT_EQ(refused.Number(), suite_errc::kRightRefused) << member.right.name;
        EXPECT_NE(refused.Description().find(std::string(member.right.name)), std::string::npos) << refused.Description();
    }
    EXPECT_EQ(StoredLabel("01"), "May of 01");
    EXPECT_EQ(TemplateLabel(keeperProps), "template M01");
    EXPECT_EQ(TemplateNumbers(keeperProps).size(), 3u);
    // The view right reads, and so does any other right; no right reads nothing.
    EXPECT_EQ(TemplateNumbers(viewer).size(), 3u);
    admin::AddUser(store, "nobody", "01", "nobody-password");
    const std::string nobody = Login(store, "nobody", "nobody-password", "CHS");
    EXPECT_EQ(Refusal([&] { (void)TemplateNumbers(nobody); }).Number(), suite_errc::kRightRefused);
    admin::Grant(store, "nobody", right::kHandInData.code);
    EXPECT_EQ(TemplateNumbers(nobody).size(), 3u);
}

TEST_P(TrustBoundariesTest, AViewerThatTurnsAViewedReportIntoOneToFillOrATemplateCannotSaveIt) {
    // The host saves what the workbook's properties say it is; a viewer who edited them is refused all the same,
    // and the component reports the refusal as the failure of the save.
    SaveReport(keeperProps, "01", "May of 01");
    Publish(viewerProps);
    CsRpt rpt;
    EXPECT_FALSE(rpt.SaveRptData(kMonthlyId, "01", kRmb, 2008, 5, kNoDay, Variant(testing::XlsxContent("8 for 7"))));
    int32_t id = kMonthlyId;
    Variant content(testing::XlsxContent("2 for 7"));
    EXPECT_FALSE(rpt.SaveRptSample(id, content));
    ASSERT_EQ(ui->errors.size(), 2u);
    EXPECT_NE(ui->errors[0].Description().find("fill-data"), std::string::npos) << ui->errors[0].Description();
    EXPECT_NE(ui->errors[1].Description().find("modify-template"), std::string::npos) << ui->errors[1].Description();
    EXPECT_EQ(StoredLabel("01"), "May of 01");
    EXPECT_EQ(TemplateLabel(keeperProps), "template M01");
}

TEST_P(TrustBoundariesTest, ASessionSavesOnlyItsOwnCompanysDataOfItsOwnCatalogue) {
    for (const char* company : {"00", "02", "99"}) {
        const ComError refused = Refusal([&] { SaveReport(keeperProps, company, "not ours"); });
        EXPECT_EQ(refused.Number(), suite_errc::kOutOfScope) << company;
        EXPECT_EQ(StoredLabel(company), "") << company;
    }
    // A template that only company 02 received is no template of 01's.
    const int32_t theirs = admin::AddTemplate(store, {0, "X02", "南区专用表", 1, 0, false, {}},
                                              testing::StoredContent("X02"), {"02"});
    EXPECT_EQ(Refusal([&] { SaveReport(keeperProps, "01", "not in 01's catalogue", theirs); }).Number(),
              suite_errc::kNotFound);
    SaveReport(siblingProps, "02", "X02 of 02", theirs);
    EXPECT_EQ(TemplateLabel(keeperProps, theirs), "");
}

TEST_P(TrustBoundariesTest, OtherCompaniesDataIsAbsentToAMemberAndReadOnlyToTheirParent) {
    SaveReport(siblingProps, "02", "May of 02");
    admin::SetItemData(store, {"02", "1001", "RMB", 0, 2008, 5, std::nullopt, 1, 2, 3, 4});

    auto fetch = [&](const std::string& propsString) {
        int32_t year = 2008, period = 5, id = kMonthlyId, currency = kRmb;
        Date day = kNoDay;
        std::string company = "02";
        return testing::LabelOf(
            CreateObject<CsRetrieve>(progid::kCsRetrieve)->GetCsData(propsString, year, period, day, id, currency, company));
    };
    auto item = [&](const std::string& propsString) {
        auto items = SessionObject(propsString)->RptObjects()->ItemDataSet();
        auto query = items->CreateNew();
        query->SetCompanyNum("02");
        query->SetItemNum(Variant("1001"));
        query->SetCurrencyNum("RMB");
        query->SetYear(2008);
        query->SetPeriod(5);
        query->SetDataType(3);
        return items->GetDetailByObject(query)->Amount();
    };
    const std::string filter = "FCompanyNum='02' And FRptType=1 And FRptGroupID=1";
    auto info = CreateObject<RptContentInfo>(progid::kRptContentInfo);

    EXPECT_EQ(fetch(keeperProps), "");
    EXPECT_THROW((void)item(keeperProps), ComError);
    EXPECT_FALSE(info->IsExists(keeperProps, filter));
    EXPECT_EQ(info->GetDetail(keeperProps, filter), nullptr);
    EXPECT_THROW((void)SessionObject(keeperProps)->CompanyObjects()->CompanySet()->GetDetailByNum("02"), ComError);

    EXPECT_EQ(fetch(chiefProps), "May of 02");
    EXPECT_EQ(item(chiefProps), Variant(3.0));
    EXPECT_TRUE(info->IsExists(chiefProps, filter));
    EXPECT_NO_THROW((void)SessionObject(chiefProps)->CompanyObjects()->CompanySet()->GetDetailByNum("02"));
    auto set = SessionObject(chiefProps)->RptObjects()->RptContentSet();
    EXPECT_EQ(Refusal([&] { set->Delete(set->GetDetail(filter)); }).Number(), suite_errc::kOutOfScope);
    EXPECT_EQ(StoredLabel("02"), "May of 02");
}

TEST_P(TrustBoundariesTest, AMembersTemplateDeletionAndModificationTouchItsOwnCatalogueOnly) {
    SaveReport(keeperProps, "01", "May of 01");
    SaveReport(siblingProps, "02", "May of 02");
    auto deletion = CreateObject<RptGroupUpdate>(progid::kRptGroupUpdate);
    EXPECT_TRUE(deletion->DeleteForce(siblingProps, kMonthlyId, false));
    EXPECT_EQ(StoredLabel("02"), "");
    EXPECT_EQ(StoredLabel("01"), "May of 01");
    EXPECT_EQ(TemplateNumbers(siblingProps), (std::vector<std::string>{"D01", "Q01"}));
    EXPECT_EQ(TemplateNumbers(keeperProps), (std::vector<std::string>{"D01", "M01", "Q01"}));
    EXPECT_FALSE(deletion->DeleteForce(siblingProps, kMonthlyId, true));

    // Kept data is listed among that company's deleted templates only.
    EXPECT_TRUE(deletion->DeleteForce(keeperProps, testing::kQuarterlyId, true));
    auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
    EXPECT_EQ(retrieve->GetDelCsSample(keeperProps)->RecordCount(), 1);
    EXPECT_EQ(retrieve->GetDelCsSample(siblingProps)->RecordCount(), 0);

    EXPECT_TRUE(CreateObject<RptSampleUpdate>(progid::kRptSampleUpdate)->Save(keeperProps, TemplateRecord(kMonthlyId, "01's M01")));
    EXPECT_EQ(TemplateLabel(keeperProps), "01's M01");
    EXPECT_EQ(TemplateLabel(chiefProps), "template M01");
}

TEST_P(TrustBoundariesTest, TheParentsBanOnModifyingItsTemplatesHoldsAtSaving) {
    admin::SetProfileValue(store, "01", "ModelCanBeUpdate", " false ");
    auto update = CreateObject<RptSampleUpdate>(progid::kRptSampleUpdate);
    const ComError refused = Refusal([&] { (void)update->Save(keeperProps, TemplateRecord(kMonthlyId, "changed")); });
    EXPECT_EQ(refused.Description(), "上级单位不允许修改下发报表模板！");
    EXPECT_EQ(TemplateLabel(keeperProps), "template M01");
}

TORVANE_ON_BOTH_ENGINES(TrustBoundariesTest);

}  // namespace
}  // namespace torvane::suite
