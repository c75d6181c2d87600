// The exchange between a member and its parent: packages signed by their sender and sealed to their receiver,
// through a folder for each direction; what is refused moves to rejected/ with its reason, what was imported
// before is not imported again.
#include <gtest/gtest.h>

#include <fstream>

#include <fmt/format.h>

#include "platform/automation/component_registry.h"
#include "platform/automation/date_functions.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/view_exchange.h"
#include "support/recording_ui.h"
#include "suite/admin/suite_admin.h"
#include "suite/objects/company_keys.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/exchange.h"
#include "suite/objects/package_seal.h"
#include "suite/objects/parent_review.h"
#include "suite/objects/sessions.h"
#include "suite/objects/submission_status.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"
#include "suite/store/store_pool.h"
#include "suite/suite_fixture.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;
using Kind = ExchangePackage::Kind;

class ExchangeTest : public testing::SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        if (IsSkipped()) return;
        csWin = std::make_shared<CsWinObject>();
        csWin->Login()->SetsDsn(keeperProps);
        exchange = CreateObject<ViewExchange>(progid::kViewExchange);
        exchange->SetoCsWin(csWin);
        // The reports of these tests are not audited; what is tested here is the exchange's trust.
        testing::HostLink()->choices.handIn.force = true;
    }

    fs::path Folder(const std::string& path, Kind kind, bool incoming) {
        auto lease = OpenStore(path);
        return incoming ? IncomingFolder(*lease, kind) : OutgoingFolder(*lease, kind);
    }
    // A parent's own store, which knows its members as companies and has one template of its own, with the
    // public keys of each side pinned by the other.
    std::string ParentStore() {
        const std::string path = dir.File("parent.db");
        admin::CreateSuiteStore(path);
        admin::AddCompany(path, "00", "总部");
        admin::AddCompany(path, "01", "华东分公司", "00");
        admin::AddTemplate(path, {0, "Y01", "年度汇总表", 12, 0, false, {}}, testing::StoredContent("parent Y01"), {"00"});
        Exchange(path, store);
        return path;
    }
    void Exchange(const std::string& parent, const std::string& member) {
        const fs::path parentKey = dir.Path() / "00.pub", memberKey = dir.Path() / "01.pub";
        (void)admin::ExportKey(parent, "00", parentKey);
        (void)admin::ExportKey(member, "01", memberKey);
        (void)admin::TrustKey(member, "00", parentKey);
        (void)admin::TrustKey(parent, "01", memberKey);
    }
    bool MemberHasTemplate(const std::string& number) { return TemplateIdByNumber(*OpenStore(store), "01", number) != 0; }
    static size_t Files(const fs::path& folder, const std::string& extension = ".tvpkg") {
        size_t count = 0;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == extension;
        return count;
    }
    int64_t StoredReports(const std::string& company) {
        auto query = OpenStore(store)->Prepare("SELECT count(*) FROM report_data WHERE FCompanyNum = ?1");
        query.Bind(1, company);
        return query.Next() ? query.Int(0) : -1;
    }
    void SaveReport(const std::string& propsString, const std::string& company, int32_t year, int32_t period,
                    const std::string& content = {}) {
        auto set = std::make_shared<CsWinObject>();
        set->Login()->SetsDsn(propsString);
        auto record = set->RptObjects()->RptContentSet()->CreateNew();
        record->SetRptGroupID(testing::kMonthlyId);
        record->SetCompanyNum(company);
        record->SetCurrencyID(testing::kRmb);
        record->SetYear(year);
        record->SetPeriod(period);
        record->SetDay(Date::FromCivil(1900, 1, 1));
        record->SetRptContent(Variant(testing::StoredContent(content.empty() ? "May of " + company : content)));
        record->Save();
    }
    // A data package of the fixture's store made by hand: the payload sealed as a sender with the signer's own
    // keys would seal it, to the parent 00 of the same store, in its folder of incoming data packages.
    fs::path HandMade(const std::string& name, const Bytes& payload, const std::string& sender = "01",
                      const std::string& signer = "01") {
        auto lease = OpenStore(store);
        const auto own = OwnKeys(*lease, signer);
        const auto secret = OwnSecretKeys(*lease, signer, own->keyId);
        const auto parent = TrustedKeys(*lease, "00");
        const Bytes file = SealPackage({"data", sender, "00", own->keyId, parent->keyId}, payload, *secret, *parent);
        const fs::path path = IncomingFolder(*lease, Kind::Data) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return path;
    }
    static Bytes Payload(const std::string& manifest) {
        ZipWriter zip;
        zip.Add("manifest.json", manifest);
        const Bytes content = testing::StoredContent("May of 01");
        zip.Add("r.zqs", std::string(content.begin(), content.end()));
        return zip.Finish();
    }
    static std::string DataManifest(const std::string& report, const std::string& sender = "01", int version = 2) {
        return R"({"format":"torvane-exchange","version":)" + std::to_string(version) + R"(,"kind":"data","sender":")" +
               sender + R"(","receiver":"00","templates":[],"reports":[)" + report + R"(],"decisions":[]})";
    }
    // A report of July 2008 as the package of today's form gives it, handed in at the time the member says.
    static std::string JulyHandedIn(const std::string& handedIn) {
        return DataManifest(Report(R"("cycle":1,"year":2008,"period":7,"day":"1900-01-01","revision":1,"handedIn":")" +
                                   handedIn + R"(","handedInBy":"clerk","audited":"","auditedBy":"","forced":true)"),
                            "01", 3);
    }
    static std::string Report(const std::string& fields) {
        return R"({"template":"M01","templateName":"资产负债表","currency":"RMB","file":"r.zqs",)" + fields + "}";
    }
    std::string ImportWaiting() {
        return admin::ImportData(store, IncomingFolder(*OpenStore(store), Kind::Data) / "none-named").Text();
    }

    testing::RecordingUiGuard ui;
    std::shared_ptr<CsWinObject> csWin;
    std::shared_ptr<ViewExchange> exchange;
};

TEST_P(ExchangeTest, TemplatesAndDataTravelBetweenTwoStoresThatPinnedEachOthersKeys) {
    const std::string parent = ParentStore();
    const auto sent = admin::SendTemplates(parent, "00", "01", {});
    ASSERT_EQ(sent.written.parent_path(), Folder(parent, Kind::Templates, false));
    const fs::path inbox = Folder(store, Kind::Templates, true);
    fs::create_directories(inbox);
    fs::rename(sent.written, inbox / sent.written.filename());
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true));
    EXPECT_EQ(ui->messages.back(), "已接收 1 个报表模板包，共 1 个报表模板。");
    EXPECT_TRUE(MemberHasTemplate("Y01"));
    EXPECT_EQ(Files(inbox), 0u);
    EXPECT_EQ(Files(inbox / "received"), 1u);
    (void)exchange->ReceiveModel("bb");
    EXPECT_EQ(ui->messages.back(), "收件箱中没有待接收的报表模板。");

    admin::AddCurrency(parent, "RMB", "人民币", testing::kRmb);
    admin::AddTemplate(parent, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"), {"00"});
    SaveReport(keeperProps, "01", 2008, 5);
    EXPECT_EQ(exchange->MakeData("bb"), Variant(true));
    const fs::path outbox = Folder(store, Kind::Data, false);
    ASSERT_EQ(Files(outbox), 1u);
    const fs::path handedIn = fs::directory_iterator(outbox)->path();
    const auto imported = admin::ImportData(parent, handedIn);
    EXPECT_EQ(imported.itemsTaken, 1) << imported.Text();
    auto query = OpenStore(parent)->Prepare("SELECT FCompanyNum, FPeriod, FRptContent FROM report_data");
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Text(0), "01");
    EXPECT_EQ(query.Int(1), 5);
    EXPECT_EQ(query.Blob(2), testing::StoredContent("May of 01"));

    // The same package again is known by its digest: warned, not imported again, not copied in.
    const auto again = admin::ImportData(parent, handedIn);
    EXPECT_EQ(again.itemsTaken, 0);
    ASSERT_EQ(again.notes.size(), 1u);
    EXPECT_NE(again.notes[0].find("是同一个数据包，不再导入"), std::string::npos) << again.notes[0];
    EXPECT_EQ(Files(Folder(parent, Kind::Data, true)), 0u);
    EXPECT_EQ(Files(Folder(parent, Kind::Data, true) / "received"), 1u);
}

TEST_P(ExchangeTest, APackageSealedToAStandInOfTheReceiverOrToAnotherCompanyIsRefusedWithTheReason) {
    // The parent never pinned the member's keys: its package is sealed to the pair it made for 01 itself,
    // which the member does not hold.
    const std::string parent = dir.File("parent.db");
    admin::CreateSuiteStore(parent);
    admin::AddCompany(parent, "00", "总部");
    admin::AddCompany(parent, "01", "华东分公司", "00");
    admin::AddTemplate(parent, {0, "Y01", "年度汇总表", 12, 0, false, {}}, testing::StoredContent("parent Y01"), {"00"});
    admin::AddCompany(parent, "03", "华南分公司", "00");
    const fs::path inbox = Folder(store, Kind::Templates, true);
    (void)admin::SendTemplates(parent, "00", "01", {}, inbox);
    // And one sealed to another member altogether.
    (void)admin::SendTemplates(parent, "00", "03", {}, inbox);
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(false));
    EXPECT_NE(ui->messages.back().find("本数据存储没有这个密钥"), std::string::npos) << ui->messages.back();
    EXPECT_NE(ui->messages.back().find("接收单位 03 不是本单位"), std::string::npos) << ui->messages.back();
    EXPECT_FALSE(MemberHasTemplate("Y01"));
    ASSERT_EQ(Files(inbox / "rejected"), 2u);
    ASSERT_EQ(Files(inbox / "rejected", ".txt"), 2u);
    for (const auto& entry : fs::directory_iterator(inbox / "rejected")) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        std::stringstream reason;
        reason << in.rdbuf();
        EXPECT_TRUE(reason.str().find("本数据存储没有这个密钥") != std::string::npos ||
                    reason.str().find("接收单位 03 不是本单位") != std::string::npos)
            << reason.str();
    }
}

TEST_P(ExchangeTest, AForgedSenderAChangedAnUnsignedAndAForeignPackageAreRefusedAndMovedAside) {
    SaveReport(keeperProps, "01", 2008, 5);
    ASSERT_EQ(exchange->MakeData("bb"), Variant(true));
    auto lease = OpenStore(store);
    const fs::path inbox = IncomingFolder(*lease, Kind::Data);
    fs::create_directories(inbox);
    const fs::path handedIn = fs::directory_iterator(OutgoingFolder(*lease, Kind::Data))->path();

    // 01 claims to be its sibling 02, signing with its own key.
    HandMade("forged.tvpkg", Payload(DataManifest(Report(R"("cycle":1,"year":2008,"period":5,"day":"1900-01-01")"), "02")), "02");
    // A byte of the sealed box changed on the way.
    std::ifstream in(handedIn, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes[bytes.size() - 10] ^= 0x01;
    std::ofstream(inbox / "changed.tvpkg", std::ios::binary) << bytes;
    // A package of the earlier form, a zip without signature or seal.
    ZipWriter old;
    old.Add("manifest.json", DataManifest(Report(R"("cycle":1,"year":2008,"period":5,"day":"1900-01-01")")));
    const Bytes oldBytes = old.Finish();
    std::ofstream(inbox / "unsigned.zip", std::ios::binary).write(reinterpret_cast<const char*>(oldBytes.data()), oldBytes.size());
    std::ofstream(inbox / "notes.txt") << "no package at all";

    const std::string text = ImportWaiting();
    EXPECT_NE(text.find("forged.tvpkg：签名不是单位 02 的"), std::string::npos) << text;
    EXPECT_NE(text.find("changed.tvpkg：数据包无法打开"), std::string::npos) << text;
    EXPECT_NE(text.find("unsigned.zip：数据包没有签名"), std::string::npos) << text;
    EXPECT_NE(text.find("notes.txt：不是报表交换数据包"), std::string::npos) << text;
    EXPECT_EQ(StoredReports("02"), 0);
    EXPECT_EQ(Files(inbox / "rejected", ".txt"), 5u);  // notes.txt and the four reasons
    size_t waiting = 0;
    for (const auto& entry : fs::directory_iterator(inbox)) waiting += entry.is_regular_file();
    EXPECT_EQ(waiting, 0u);
}

TEST_P(ExchangeTest, EachWrongFieldOfAPackageIsRefusedByItsName) {
    const struct {
        const char* manifest;
        const char* refusal;
    } cases[] = {
        {R"("cycle":1099511627776,"year":2008,"period":5,"day":"1900-01-01")", "字段 reports[0].cycle 无效"},
        {R"("cycle":1,"year":-5,"period":5,"day":"1900-01-01")", "字段 reports[0].year 无效"},
        {R"("cycle":1,"year":2008,"period":999,"day":"1900-01-01")", "字段 reports[0].period 无效"},
        {R"("cycle":0,"year":-100,"period":-100,"day":"0000-12-31")", "字段 reports[0].day 无效"},
        {R"("cycle":1,"year":2008,"period":5,"day":"2008-05-31")", "字段 reports[0].day 无效"},
        {R"("cycle":1,"year":"2008","period":5,"day":"1900-01-01")", "字段 reports[0].year 无效"},
        {R"("cycle":1,"year":2008,"period":5)", "字段 reports[0].day 无效"},
        {R"("cycle":0,"year":2008,"period":5,"day":"2008-05-31")", "字段 reports[0].year 无效"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        HandMade(fmt::format("case-{}.tvpkg", i), Payload(DataManifest(Report(cases[i].manifest))));
    // The member's stated times must at least be times.
    for (const char* handedIn : {"yesterday", "2008-02-30 10:00:00", "2008-08-01 24:00:00", "2008-08-01T09:00:00"})
        HandMade(fmt::format("time-{}.tvpkg", handedIn), Payload(JulyHandedIn(handedIn)));
    // A manifest beyond its size, and a package file beyond its size, are refused before they are read.
    HandMade("manifest.tvpkg", Payload(std::string(17u << 20, ' ')));
    // Entries that state more together than a package may unpack to: refused from its directory, before any
    // entry is read.
    ZipWriter bomb;
    bomb.Add("manifest.json", DataManifest(Report(R"("cycle":1,"year":2008,"period":5,"day":"1900-01-01")")));
    for (const char* name : {"r.zqs", "s.zqs", "t.zqs"}) bomb.Add(name, std::string(22u << 20, '\0'));
    HandMade("bomb.tvpkg", bomb.Finish());
    const fs::path huge = IncomingFolder(*OpenStore(store), Kind::Data) / "huge.tvpkg";
    { std::ofstream touch(huge); }
    fs::resize_file(huge, kLargestPackageFile + 1);

    const std::string text = ImportWaiting();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(text.find(fmt::format("case-{}.tvpkg：{}", i, cases[i].refusal)), std::string::npos) << cases[i].manifest << "\n" << text;
    for (const char* handedIn : {"yesterday", "2008-02-30 10:00:00", "2008-08-01 24:00:00", "2008-08-01T09:00:00"})
        EXPECT_NE(text.find(fmt::format("time-{}.tvpkg：字段 reports[0].handedIn 无效", handedIn)), std::string::npos) << text;
    EXPECT_NE(text.find("manifest.tvpkg：字段 manifest.json 无效"), std::string::npos) << text;
    EXPECT_NE(text.find("bomb.tvpkg：数据包解开后超过了一个数据包所能容纳的大小"), std::string::npos) << text;
    EXPECT_NE(text.find("huge.tvpkg：" + IncomingFolder(*OpenStore(store), Kind::Data).string()), std::string::npos) << text;
    EXPECT_EQ(StoredReports("01"), 0);
}

TEST_P(ExchangeTest, ARotatedKeyStillOpensWhatWasSealedToTheOldOne) {
    const std::string parent = ParentStore();
    const fs::path inbox = Folder(store, Kind::Templates, true);
    (void)admin::SendTemplates(parent, "00", "01", {}, inbox);
    const auto before = OwnKeys(*OpenStore(store), "01");
    const auto rotated = admin::RotateKey(store, "01");
    EXPECT_NE(rotated.keyId, before->keyId);
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true)) << ui->messages.back();
    EXPECT_TRUE(MemberHasTemplate("Y01"));
    // New packages go to the new key once the parent pins it.
    (void)admin::ExportKey(store, "01", dir.Path() / "01-new.pub");
    (void)admin::TrustKey(parent, "01", dir.Path() / "01-new.pub");
    EXPECT_EQ(TrustedKeys(*OpenStore(parent), "01")->keyId, rotated.keyId);
}

TEST_P(ExchangeTest, AfterARotationThePartnerIsToldWhatToTrustAndARefusedPackageLeavesRejectedOnceTrusted) {
    const std::string parent = ParentStore();
    admin::AddCurrency(parent, "RMB", "人民币", testing::kRmb);
    admin::AddTemplate(parent, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"), {"00"});
    const auto before = OwnKeys(*OpenStore(store), "01");
    const auto rotated = admin::RotateKey(store, "01");
    EXPECT_EQ(rotated.partners, std::vector<std::string>{"00"});

    SaveReport(keeperProps, "01", 2024, 5);
    ASSERT_EQ(exchange->MakeData("bb"), Variant(true)) << ui->messages.back();
    const auto refused = admin::ImportData(parent, fs::directory_iterator(Folder(store, Kind::Data, false))->path());
    ASSERT_EQ(refused.refusals.size(), 1u) << refused.Text();
    for (const std::string& named : {rotated.keyId, before->keyId})
        EXPECT_NE(refused.refusals[0].find(named), std::string::npos) << named << "\n" << refused.refusals[0];
    // How to trust the new key is the host's to tell, from the code.
    ASSERT_EQ(refused.refused.size(), 1u);
    const auto* other = std::get_if<refusal::OtherSigningKey>(&refused.refused[0]);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->company, "01");
    const fs::path rejected = Folder(parent, Kind::Data, true) / "rejected";
    ASSERT_EQ(Files(rejected), 1u);

    (void)admin::ExportKey(store, "01", dir.Path() / "01-new.pub");
    (void)admin::TrustKey(parent, "01", dir.Path() / "01-new.pub");
    fs::path package;
    for (const auto& entry : fs::directory_iterator(rejected))
        if (entry.path().extension() == ".tvpkg") package = entry.path();
    const auto taken = admin::ImportData(parent, package);
    EXPECT_EQ(taken.itemsTaken, 1) << taken.Text();
    EXPECT_EQ(Files(rejected), 0u);
    EXPECT_EQ(Files(rejected, ".txt"), 0u);
    EXPECT_EQ(Files(Folder(parent, Kind::Data, true) / "received"), 1u);
}

TEST_P(ExchangeTest, APackageImportedAgainFromOutsideWhileItsCopyStillWaitsIsTakenOnce) {
    const std::string parent = ParentStore();
    admin::AddCurrency(parent, "RMB", "人民币", testing::kRmb);
    admin::AddTemplate(parent, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"), {"00"});
    SaveReport(keeperProps, "01", 2024, 5);
    ASSERT_EQ(exchange->MakeData("bb"), Variant(true)) << ui->messages.back();
    const fs::path package = fs::directory_iterator(Folder(store, Kind::Data, false))->path();
    // The copy that an import from outside left waiting in the inbox when it failed half way.
    const fs::path inbox = Folder(parent, Kind::Data, true);
    fs::create_directories(inbox);
    fs::copy_file(package, inbox / package.filename());
    const auto taken = admin::ImportData(parent, package);
    EXPECT_EQ(taken.itemsTaken, 1) << taken.Text();
    EXPECT_EQ(Files(inbox / "rejected"), 0u) << taken.Text();
    EXPECT_EQ(Files(inbox / "received"), 1u);
}

TEST_P(ExchangeTest, AHandInStopsAtAStoredReportThatTheParentWouldRefuseAndNamesIt) {
    SaveReport(keeperProps, "01", 2008, 5);
    OpenStore(store)->Prepare("UPDATE report_data SET FRptContent = ?1 WHERE FCompanyNum = '01'").Bind(1, Bytes{'T', 'V', 'W', 'B', 1}).Run();
    EXPECT_EQ(exchange->MakeData("bb"), Variant(false));
    EXPECT_NE(ui->messages.back().find("上报数据 资产负债表（M01）2008 年第 5 期，币别 RMB 无法上报"), std::string::npos)
        << ui->messages.back();
    EXPECT_EQ(Files(Folder(store, Kind::Data, false)), 0u);

}

TEST_P(ExchangeTest, AHandInWhoseCommitFailsLeavesNothingInTheOutbox) {
    SaveReport(keeperProps, "01", 2008, 5);
    {
        // The store refuses the commit of a hand-in, as a disk that fills up at the commit does.
        auto lease = OpenStore(store);
        if (lease->Kind() == Engine::Sqlite)
            lease->Execute(
                "CREATE TABLE commit_parent(id INTEGER PRIMARY KEY);"
                "CREATE TABLE commit_child(p INTEGER REFERENCES commit_parent(id) DEFERRABLE INITIALLY DEFERRED);"
                "CREATE TRIGGER fail_at_commit AFTER INSERT ON submission_events WHEN NEW.FState = 'handed-in' "
                "BEGIN INSERT INTO commit_child VALUES(42); END;");
        else
            lease->Execute(
                "CREATE FUNCTION fail_at_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                "'no room'; END $$;"
                "CREATE CONSTRAINT TRIGGER fail_at_commit AFTER INSERT ON submission_events DEFERRABLE INITIALLY "
                "DEFERRED FOR EACH ROW WHEN (NEW.FState = 'handed-in') EXECUTE FUNCTION fail_at_commit();");
    }
    EXPECT_THROW((void)exchange->MakeData("bb"), ComError);
    const fs::path outbox = Folder(store, Kind::Data, false);
    size_t left = 0;
    if (fs::exists(outbox))
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outbox)) ++left;
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(LoadSubmission(*OpenStore(store), {"01", testing::kMonthlyId, testing::kRmb, 2008, 5, Date::FromCivil(1900, 1, 1)})
                  .Last(Act::HandedIn),
              nullptr);
}

TEST_P(ExchangeTest, AHandInNamesEachReportOfAnImpossiblePeriodThatItLeavesAtHomeAndSendsTheRest) {
    SaveReport(keeperProps, "01", 2008, 5);
    {
        // What a store of an older program may hold.
        auto lease = OpenStore(store);
        const struct {
            int32_t templateId, year, period;
            const char* day;
        } stored[] = {{testing::kMonthlyId, -5, 5, "1900-01-01"},
                      {testing::kMonthlyId, 2008, 999, "1900-01-01"},
                      {testing::kDailyId, -100, -100, "2026-02-30"}};
        for (const auto& r : stored)
            lease
                ->Prepare("INSERT INTO report_data(FRptGroupID, FRptType, FCompanyNum, FCurrencyID, FYear, FPeriod, FDay, "
                          "FSaved, FRptContent) VALUES(?1, 1, '01', ?2, ?3, ?4, ?5, '2008-06-01 10:00:00', ?6)")
                .Bind(1, r.templateId)
                .Bind(2, testing::kRmb)
                .Bind(3, r.year)
                .Bind(4, r.period)
                .Bind(5, r.day)
                .Bind(6, testing::StoredContent("old"))
                .Run();
    }
    (void)exchange->MakeData("bb");
    const std::string text = ui->messages.back();
    for (const char* named : {"资产负债表（M01）-5 年第 5 期，币别 RMB：期间不成立", "资产负债表（M01）2008 年第 999 期，币别 RMB：期间不成立",
                              "2026-02-30，币别 RMB：期间不成立（2026-02-30 不是日期）"})
        EXPECT_NE(text.find(named), std::string::npos) << named << "\n" << text;
    EXPECT_NE(text.find("已将 1 份上报数据写入"), std::string::npos) << text;
    EXPECT_EQ(Files(Folder(store, Kind::Data, false)), 1u);
}

TEST_P(ExchangeTest, ATemplateCycleOutOfRangeIsRefusedByItsFieldNeverCoerced) {
    // At the sender: a catalogue that holds a cycle of 2^40 sends nothing, rather than a daily template.
    const std::string parent = ParentStore();
    OpenStore(parent)->Prepare("UPDATE catalogue SET FCycleID = 1099511627776 WHERE FRptGroupNum = 'Y01'").Run();
    try {
        (void)admin::SendTemplates(parent, "00", "01", {});
        ADD_FAILURE() << "a template of cycle 2^40 was sent";
    } catch (const ComError& error) {
        EXPECT_NE(error.Description().find("报表模板 Y01 的字段 FCycleID 无效"), std::string::npos) << error.Description();
    }
    EXPECT_EQ(Files(Folder(parent, Kind::Templates, false)), 0u);

    // At the receiver: a package that says so is refused by the field's name.
    auto sender = OpenStore(parent);
    const auto own = OwnKeys(*sender, "00");
    const auto member = TrustedKeys(*sender, "01");
    ZipWriter zip;
    zip.Add("manifest.json", R"({"format":"torvane-exchange","version":3,"kind":"templates","sender":"00","receiver":"01",)"
                             R"("templates":[{"number":"Y09","name":"年报","cycle":1099511627776,"baseStyle":0,)"
                             R"("isModule":false,"file":"t.zqs"}],"reports":[],"decisions":[]})");
    zip.Add("t.zqs", "x");
    const Bytes file = SealPackage({"templates", "00", "01", own->keyId, member->keyId}, zip.Finish(),
                                   *OwnSecretKeys(*sender, "00", own->keyId), *member);
    const fs::path inbox = Folder(store, Kind::Templates, true);
    fs::create_directories(inbox);
    std::ofstream(inbox / "cycle.tvpkg", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(false));
    EXPECT_NE(ui->messages.back().find("字段 templates[0].cycle 无效"), std::string::npos) << ui->messages.back();
    EXPECT_FALSE(MemberHasTemplate("Y09"));
}

TEST_P(ExchangeTest, APackageForAnotherCompanyOfTheStoreWaitsForIt) {
    (void)admin::SendTemplates(store, "00", "02", {"M01"});
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true));
    EXPECT_NE(ui->messages.back().find("发给单位 02，留待该单位接收。"), std::string::npos) << ui->messages.back();
    const fs::path inbox = Folder(store, Kind::Templates, true);
    EXPECT_EQ(Files(inbox), 1u);
    csWin->Login()->SetsDsn(siblingProps);
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true));
    EXPECT_EQ(ui->messages.back(), "已接收 1 个报表模板包，共 1 个报表模板。");
    EXPECT_EQ(Files(inbox), 0u);
}

TEST_P(ExchangeTest, TheParentsDecisionsReachAMemberWithAStoreOfItsOwnOnlyFromTheParent) {
    const std::string parent = ParentStore();
    admin::AddCurrency(parent, "RMB", "人民币", testing::kRmb);
    const int32_t parentM01 =
        admin::AddTemplate(parent, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"), {"00"});
    SaveReport(keeperProps, "01", 2024, 5);
    ASSERT_EQ(exchange->MakeData("bb"), Variant(true));
    ASSERT_EQ(admin::ImportData(parent, fs::directory_iterator(Folder(store, Kind::Data, false))->path()).itemsTaken, 1);

    // The parent returns May and then accepts it; one package carries both, and the member's store records them.
    fs::path package;
    {
        auto lease = OpenStore(parent);
        const SubmissionKey atParent{"01", parentM01, testing::kRmb, 2024, 5, Date::FromCivil(1900, 1, 1)};
        RecordAct(*lease, atParent, Act::Returned, {"00", "chief"}, 1, false, "请核对");
        RecordAct(*lease, atParent, Act::Accepted, {"00", "chief"}, 1);
        package = WriteDecisionPackage(*lease, "00", atParent, *FindTemplate(*lease, "00", parentM01));
    }
    ASSERT_EQ(package.parent_path(), Folder(parent, Kind::Decisions, false));
    const fs::path inbox = Folder(store, Kind::Decisions, true);
    fs::create_directories(inbox);
    fs::rename(package, inbox / package.filename());
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(true)) << ui->messages.back();
    EXPECT_NE(ui->messages.back().find("新记下 2 项决定"), std::string::npos) << ui->messages.back();
    const Submission atMember = LoadSubmission(*OpenStore(store), {"01", testing::kMonthlyId, testing::kRmb, 2024, 5,
                                                                   Date::FromCivil(1900, 1, 1)});
    EXPECT_TRUE(atMember.Locked());
    EXPECT_EQ(atMember.Last(Act::Returned)->note, "请核对");
    EXPECT_EQ(atMember.Last(Act::Accepted)->actorNum, "00");
    try {
        SaveReport(keeperProps, "01", 2024, 5);
        ADD_FAILURE() << "a save of an accepted period went through";
    } catch (const ComError& error) {
        EXPECT_EQ(error.Number(), suite_errc::kLocked);
    }

    // Decisions from another than the parent, here the member's sibling, are refused and set aside.
    {
        auto lease = OpenStore(store);
        const auto own = OwnKeys(*lease, "02");
        const auto secret = OwnSecretKeys(*lease, "02", own->keyId);
        const auto member = TrustedKeys(*lease, "01");
        ExchangePackage forged{Kind::Decisions, "02", "01", {}, {}, {}};
        forged.decisions.push_back({"M01", "资产负债表", 1, "RMB", 2024, 5, Date::FromCivil(1900, 1, 1),
                                    {{Act::Reopened, 1, "", "sibling", "2024-06-01 10:00:00"}}});
        const Bytes file = SealPackage({"decisions", "02", "01", own->keyId, member->keyId}, PackagePayload(forged), *secret, *member);
        std::ofstream(inbox / "forged.tvpkg", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    EXPECT_EQ(exchange->ReceiveModel("bb"), Variant(false));
    EXPECT_NE(ui->messages.back().find("forged.tvpkg：发送单位 02 不是本单位的上级单位"), std::string::npos) << ui->messages.back();
    EXPECT_EQ(Files(inbox / "rejected"), 1u);
    EXPECT_TRUE(LoadSubmission(*OpenStore(store), atMember.key).Locked());
}

TEST_P(ExchangeTest, AnOlderRevisionCarriedAfterANewerOneIsRecordedButNeverReplacesIt) {
    const std::string parent = ParentStore();
    admin::AddCurrency(parent, "RMB", "人民币", testing::kRmb);
    const int32_t parentM01 =
        admin::AddTemplate(parent, {0, "M01", "资产负债表", 1, 0, false, {}}, testing::StoredContent("parent M01"), {"00"});
    const fs::path outbox = Folder(store, Kind::Data, false);
    std::vector<fs::path> packages;
    for (const char* content : {"B2 = 1000", "B2 = 2000"}) {
        SaveReport(keeperProps, "01", 2024, 5, content);
        ASSERT_EQ(exchange->MakeData("bb"), Variant(true)) << ui->messages.back();
        for (const auto& entry : fs::directory_iterator(outbox))
            if (std::find(packages.begin(), packages.end(), entry.path()) == packages.end()) packages.push_back(entry.path());
    }
    ASSERT_EQ(packages.size(), 2u);
    ASSERT_EQ(admin::ImportData(parent, packages[1]).itemsTaken, 1);
    const auto late = admin::ImportData(parent, packages[0]);
    EXPECT_EQ(late.itemsTaken, 1) << late.Text();
    EXPECT_NE(late.Text().find("第 1 版在已收到的第 2 版之后才到，已记入历史，没有取代第 2 版"), std::string::npos) << late.Text();

    auto lease = OpenStore(parent);
    auto query = lease->Prepare("SELECT FRptContent FROM report_data WHERE FCompanyNum = '01'");
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.Blob(0), testing::StoredContent("B2 = 2000"));
    const Submission atParent =
        LoadSubmission(*lease, {"01", parentM01, testing::kRmb, 2024, 5, Date::FromCivil(1900, 1, 1)});
    EXPECT_EQ(atParent.history.back().act, Act::Received);
    EXPECT_EQ(atParent.history.back().revision, 1);
    EXPECT_EQ(atParent.Current()->revision, 2);
    EXPECT_EQ(atParent.LastReceived()->revision, 2);

    // What the parent accepts is the newer revision.
    admin::AddUser(parent, "chief", "00", "chief-password-long");
    admin::Grant(parent, "chief", admin::RightCode("accept-data"));
    const std::string chief = Login(parent, "chief", "chief-password-long", "CHS");
    EXPECT_EQ(Decide(chief, {"01", "M01", "RMB", "2024-05"}, Act::Accepted, "").revision, 2);
}

TEST_P(ExchangeTest, LatenessIsJudgedByTheParentsReceiptNotByTheTimeTheMemberStates) {
    // Due ten days after July's end; the member's clock says it handed in on the first of August. The parent
    // receives it today, years after.
    admin::SetSetting(store, "Deadline.M01", "10");
    HandMade("backdated.tvpkg", Payload(JulyHandedIn("2008-08-01 09:00:00")));
    const std::string text = ImportWaiting();
    ASSERT_NE(text.find("共 1 份上报数据"), std::string::npos) << text;
    const StatusMatrix matrix = LoadStatus(chiefProps, "2008-07", {"M01"});
    const StatusCell& cell = matrix.rows.at(0).cells.at(0);
    EXPECT_TRUE(cell.late);
    EXPECT_EQ(cell.statedHandIn, "2008-08-01 09:00:00");
    EXPECT_EQ(cell.received.substr(0, 10), IsoDate(Today()));
    EXPECT_EQ(matrix.counts.onTime, 0);
}

TEST_P(ExchangeTest, ACompanyWithoutParentHandsNothingUp) {
    csWin->Login()->SetsDsn(chiefProps);
    EXPECT_EQ(exchange->MakeData("bb"), Variant(false));
    EXPECT_EQ(ui->messages.back(), "本单位没有上级单位，无法上报数据。");
}

TORVANE_ON_BOTH_ENGINES(ExchangeTest);

}  // namespace
}  // namespace torvane::suite
