// The exchange between a member and its parent through packages in the stores' inbox and outbox folders.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/view_exchange.h"
#include "support/recording_ui.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/sessions.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/settings.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

class ExchangeTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        csWin = std::make_shared<CsWinObject>();
        csWin->Login()->SetsDsn(keeperProps);
        exchange = CreateObject<ViewExchange>(progid::kViewExchange);
        exchange->SetoCsWin(csWin);
        inbox = InboxDirectory(*OpenStore(store));
    }

    // A parent's own store: the companies as the parent knows them, and one template of its own.
    std::string ParentStore(const std::string& name, const std::string& parent) {
        const std::string path = dir.File(name);
        admin::CreateSuiteStore(path);
        admin::AddCompany(path, parent, "总部");
        admin::AddCompany(path, "01", "华东分公司", parent);
        admin::AddCompany(path, "03", "华南分公司", parent);
        admin::AddCurrency(path, "RMB", "人民币");
        admin::AddTemplate(path, {0, "Y01", "年度汇总表", 12, 0, false, {}}, testing::StoredContent("parent Y01"));
        admin::AddTemplate(path, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"));
        return path;
    }
    bool MemberHasTemplate(const std::string& number) { return TemplateIdByNumber(*OpenStore(store), "01", number) != 0; }
    static size_t Zips(const fs::path& folder) {
        size_t count = 0;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".zip";
        return count;
    }

    testing::RecordingUiGuard ui;
    std::shared_ptr<CsWinObject> csWin;
    std::shared_ptr<ViewExchange> exchange;
    fs::path inbox;
};

TEST_P(ExchangeTest, TemplatesFromTheParentAreReceivedAndTheirPackageFiled) {
    const std::string parent = ParentStore("parent.db", "00");
    (void)admin::SendTemplates(parent, "00", "01", {}, inbox);
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0], "已接收 1 个报表模板包，共 2 个报表模板。");
    EXPECT_TRUE(MemberHasTemplate("Y01"));
    EXPECT_EQ(Zips(inbox), 0u);
    EXPECT_EQ(Zips(inbox / "received"), 1u);

    (void)exchange->ReceiveModel("bb");
    EXPECT_EQ(ui->messages.back(), "收件箱中没有待接收的报表模板。");
}

TEST_P(ExchangeTest, APackageFromAnotherSenderOrForAnotherReceiverIsRefusedAndLeftInPlace) {
    (void)admin::SendTemplates(ParentStore("stranger.db", "02"), "02", "01", {}, inbox);
    (void)admin::SendTemplates(ParentStore("parent.db", "00"), "00", "03", {}, inbox);
    std::ofstream(inbox / "broken.zip") << "no zip at all";
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(false));
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& message = ui->messages[0];
    EXPECT_NE(message.find("发送单位 02 不是本单位的上级单位，已拒收。"), std::string::npos) << message;
    EXPECT_NE(message.find("接收单位 03 不是本单位，已拒收。"), std::string::npos) << message;
    EXPECT_NE(message.find("broken.zip：无法接收"), std::string::npos) << message;
    EXPECT_NE(message.find("没有接收任何报表模板。"), std::string::npos) << message;
    EXPECT_FALSE(MemberHasTemplate("Y01"));
    EXPECT_EQ(Zips(inbox), 3u);
}

TEST_P(ExchangeTest, AManifestWhoseListsAreNoListsOrNestedWithoutEndOrNameAFileTwiceIsRefused) {
    const std::string head = R"({"format":"torvane-exchange","version":1,"kind":"templates","sender":"00",)"
                             R"("receiver":"01","reports":[],"templates":)";
    const std::string entry = R"({"number":"Z09","name":"资产负债表","cycle":1,"baseStyle":0,"isModule":false,"file":"t.bin"})";
    const std::pair<const char*, std::string> manifests[] = {
        {"text.zip", head + "\"M01\"}"},
        {"nested.zip", head + std::string(200'000, '[') + std::string(200'000, ']') + "}"},
        // One entry named again and again would be unpacked once for every mention.
        {"twice.zip", head + "[" + entry + "," + entry + "]}"},
    };
    fs::create_directories(inbox);
    for (const auto& [file, manifest] : manifests) {
        ZipWriter zip;
        zip.Add("manifest.json", manifest);
        const Bytes content = testing::StoredContent("parent M01");
        zip.Add("t.bin", std::string(content.begin(), content.end()));
        const Bytes bytes = zip.Finish();
        std::ofstream(inbox / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(false));
    ASSERT_EQ(ui->messages.size(), 1u);
    for (const auto& [file, manifest] : manifests)
        EXPECT_NE(ui->messages[0].find(std::string(file) + "：无法接收"), std::string::npos) << ui->messages[0];
    EXPECT_EQ(Zips(inbox), 3u);
    EXPECT_FALSE(MemberHasTemplate("Z09"));
}

TEST_P(ExchangeTest, StoredReportsGoUpInOnePackageThatTheParentImports) {
    auto record = csWin->RptObjects()->RptContentSet()->CreateNew();
    record->SetRptGroupID(testing::kMonthlyId);
    record->SetCompanyNum("01");
    record->SetCurrencyID(testing::kRmb);
    record->SetYear(2008);
    record->SetPeriod(5);
    record->SetDay(Date::FromCivil(1900, 1, 1));
    record->SetRptContent(Variant(testing::StoredContent("May of 01")));
    record->Save();

    EXPECT_EQ(exchange->MakeData("bb"), Variant(true));
    const fs::path outbox = OutboxDirectory(*OpenStore(store));
    ASSERT_EQ(Zips(outbox), 1u);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].find("已将 1 份上报数据写入"), std::string::npos) << ui->messages[0];

    const std::string parent = ParentStore("parent.db", "00");
    const fs::path parentInbox = InboxDirectory(*OpenStore(parent));
    fs::create_directories(parentInbox);
    for (const auto& entry : fs::directory_iterator(outbox)) fs::rename(entry.path(), parentInbox / entry.path().filename());
    const ExchangeOutcome outcome = admin::ReceiveData(parent, "00");
    EXPECT_EQ(outcome.itemsTaken, 1) << outcome.Text();
    auto database = OpenStore(parent);
    auto query = database->Prepare("SELECT FCompanyNum, FYear, FPeriod, FRptContent FROM report_data");
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Text(0), "01");
    EXPECT_EQ(query.Int(2), 5);
    EXPECT_EQ(query.Blob(3), testing::StoredContent("May of 01"));
}

// A store of an older program may hold a period that cannot be; it stays at home, since no parent takes it.
TEST_P(ExchangeTest, DataOfAnImpossiblePeriodStaysAtHome) {
    testing::SaveThroughSession(keeperProps, 2008, 5, testing::StoredContent("May of 01"));
    OpenStore(store)->Execute("INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, "
                              "FDay, FSaved, FRptContent) SELECT FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, "
                              "13, FDay, FSaved, FRptContent FROM report_data");

    EXPECT_EQ(exchange->MakeData("bb"), Variant(true));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].find("已将 1 份上报数据写入"), std::string::npos) << ui->messages[0];
}

TEST_P(ExchangeTest, ACompanyWithoutParentHandsNothingUp) {
    csWin->Login()->SetsDsn(chiefProps);
    EXPECT_EQ(exchange->MakeData("bb"), Variant(false));
    EXPECT_EQ(ui->messages.back(), "本单位没有上级单位，无法上报数据。");
}

TORVANE_ON_BOTH_ENGINES(ExchangeTest);

}  // namespace
}  // namespace torvane::suite
