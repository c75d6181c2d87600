#include "suite/objects/submissions.h"

#include <pwd.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/calls/suite_text.h"
#include "suite/objects/companies.h"
#include "suite/objects/package_seal.h"
#include "suite/objects/report_data.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

constexpr std::pair<Act, std::string_view> kActCodes[] = {
    {Act::Saved, "saved"},         {Act::Audited, "audited"},   {Act::AuditFailed, "audit-failed"},
    {Act::HandedIn, "handed-in"},  {Act::Received, "received"}, {Act::Accepted, "accepted"},
    {Act::Returned, "returned"},   {Act::Reopened, "reopened"}, {Act::Deleted, "deleted"},
    {Act::ReasonShown, "reason-shown"},
};

constexpr const char* kKeyCondition =
    "FCompanyNum = ?1 AND FRptGroupID = ?2 AND FCurrencyID = ?3 AND FYear = ?4 AND FPeriod = ?5 AND FDay = ?6";

void BindKey(Query& query, const SubmissionKey& key) {
    query.Bind(1, key.companyNum)
        .Bind(2, key.rptGroupId)
        .Bind(3, key.currencyId)
        .Bind(4, key.year)
        .Bind(5, key.period)
        .Bind(6, IsoDate(key.day));
}

constexpr const char* kEventColumns =
    "SELECT FState, FRevision, FForced, FNote, FActorNum, FBy, FAt, FCompanyNum, FRptGroupID, FCurrencyID, FYear, "
    "FPeriod, FDay FROM submission_events";

SubmissionEvent ReadEvent(const Query& query) {
    SubmissionEvent event;
    // The store's CHECK admits only the codes of the table above.
    event.act = ActOfCode(query.Text(0)).value_or(Act::Saved);
    event.revision = static_cast<int32_t>(query.Int(1));
    event.forced = query.Int(2) != 0;
    event.note = query.Text(3);
    event.actorNum = query.Text(4);
    event.by = query.Text(5);
    event.at = query.Text(6);
    return event;
}

SubmissionKey ReadKey(const Query& query, int first) {
    return SubmissionKey{query.Text(first),
                         static_cast<int32_t>(query.Int(first + 1)),
                         static_cast<int32_t>(query.Int(first + 2)),
                         static_cast<int32_t>(query.Int(first + 3)),
                         static_cast<int32_t>(query.Int(first + 4)),
                         FromIsoDate(query.Text(first + 5))};
}

// The query of one kept revision's column: its content or its digest.
Query RevisionQuery(Database& database, std::string_view column, const SubmissionKey& key, int32_t revision) {
    auto query = database.Prepare(fmt::format("SELECT {} FROM report_revisions WHERE {} AND FRevision = ?7", column, kKeyCondition));
    BindKey(query, key);
    query.Bind(7, revision);
    return query;
}

}  // namespace

SubmissionKey SubmissionKey::Of(const StoredReport& report) {
    return {report.companyNum, report.rptGroupId, report.currencyId, report.year, report.period, report.day};
}

std::string_view ActCode(Act act) {
    for (const auto& [known, code] : kActCodes)
        if (known == act) return code;
    return "saved";
}

std::optional<Act> ActOfCode(std::string_view code) {
    for (const auto& [act, known] : kActCodes)
        if (known == code) return act;
    return std::nullopt;
}

std::string ActText(Act act) {
    switch (act) {
        case Act::Saved: return SuiteText("已保存");
        case Act::Audited: return SuiteText("已审核");
        case Act::AuditFailed: return SuiteText("审核未通过");
        case Act::HandedIn: return SuiteText("已上报");
        case Act::Received: return SuiteText("已接收");
        case Act::Accepted: return SuiteText("已接受");
        case Act::Returned: return SuiteText("已退回");
        case Act::Reopened: return SuiteText("已重新打开");
        case Act::Deleted: return SuiteText("已删除");
        case Act::ReasonShown: return SuiteText("已看到退回原因");
    }
    return {};
}

bool IsDecision(Act act) { return act == Act::Accepted || act == Act::Returned || act == Act::Reopened; }

const SubmissionEvent* Submission::Current() const {
    for (size_t i = history.size(); i-- > 0;)
        if (history[i].act != Act::ReasonShown && !ArrivedLate(i)) return &history[i];
    return nullptr;
}

const SubmissionEvent* Submission::LastReceived() const {
    const SubmissionEvent* highest = nullptr;
    for (const auto& event : history)
        if (event.act == Act::Received && (!highest || event.revision >= highest->revision)) highest = &event;
    return highest;
}

bool Submission::ArrivedLate(size_t index) const {
    const SubmissionEvent& event = history.at(index);
    // A member's audit and hand-in travel with the revision and are recorded on its receipt, so they arrive
    // late with it.
    const bool travels = event.act == Act::Received || event.act == Act::HandedIn || event.act == Act::Audited ||
                         event.act == Act::AuditFailed;
    if (!travels) return false;
    for (size_t i = 0; i < index; ++i)
        if (history[i].act == Act::Received && history[i].revision > event.revision) return true;
    return false;
}

int32_t Submission::Revision() const {
    const SubmissionEvent* saved = Last(Act::Saved);
    return saved ? saved->revision : 0;
}

const SubmissionEvent* Submission::Last(Act act) const {
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (it->act == act) return &*it;
    return nullptr;
}

const SubmissionEvent* Submission::First(Act act) const {
    for (const auto& event : history)
        if (event.act == act) return &event;
    return nullptr;
}

bool Submission::Locked() const {
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->act == Act::Accepted) return true;
        if (it->act == Act::Reopened || it->act == Act::Returned) return false;
    }
    return false;
}

std::optional<bool> Submission::AuditOfCurrentRevision() const {
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->act == Act::Audited) return true;
        if (it->act == Act::AuditFailed) return false;
        if (it->act == Act::Saved || it->act == Act::Deleted) return std::nullopt;
    }
    return std::nullopt;
}

const SubmissionEvent* Submission::UnshownReturn() const {
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (it->act == Act::ReasonShown || it->act == Act::Accepted || it->act == Act::Reopened || it->act == Act::Received)
            return nullptr;
        if (it->act == Act::Returned) return &*it;
    }
    return nullptr;
}

std::string ReportLabel(const std::string& templateName, const std::string& templateNumber, int32_t cycle, int32_t year,
                        int32_t period, Date day, const std::string& currencyNumber) {
    if (cycle == 0)
        return fmt::format(fmt::runtime(SuiteText("{0}（{1}）{2}，币别 {3}")), templateName, templateNumber, IsoDate(day),
                           currencyNumber);
    return fmt::format(fmt::runtime(SuiteText("{0}（{1}）{2} 年第 {3} 期，币别 {4}")), templateName, templateNumber, year,
                       period, currencyNumber);
}

std::string KeyLabel(Database& database, const SubmissionKey& key, const std::string& catalogueCompany) {
    const auto info = FindTemplate(database, catalogueCompany, key.rptGroupId);
    const auto currency = FindCurrency(database, key.currencyId);
    const std::string currencyNumber = currency ? currency->number : std::to_string(key.currencyId);
    // A template that the catalogue no longer has is named by its id; a daily report (year -100) by its day.
    if (!info)
        return ReportLabel(std::to_string(key.rptGroupId), std::to_string(key.rptGroupId), key.year < 0 ? 0 : 1, key.year,
                           key.period, key.day, currencyNumber);
    return ReportLabel(info->name, info->number, info->cycle, key.year, key.period, key.day, currencyNumber);
}

std::string TimestampNow() {
    // Day and time come from one reading of the clock: read twice, a stamp taken as a day ends could carry the
    // next day's date with the old day's time, a year ahead on 31 December.
    const Date now = Now();
    const int32_t seconds = now.SecondsOfDay();
    return fmt::format("{} {:02}:{:02}:{:02}", IsoDate(now), seconds / 3600, seconds / 60 % 60,
                       seconds % 60);
}

std::string SystemUserName() {
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name) return user->pw_name;
    return fmt::format("uid {}", ::geteuid());
}

Submission LoadSubmission(Database& database, const SubmissionKey& key) {
    Submission submission{key, {}};
    auto query = database.Prepare(std::string(kEventColumns) + " WHERE " + kKeyCondition + " ORDER BY FEventID");
    BindKey(query, key);
    while (query.Next()) submission.history.push_back(ReadEvent(query));
    return submission;
}

std::vector<Submission> LoadSubmissionsOf(Database& database, const std::vector<std::string>& companies) {
    std::vector<Submission> submissions;
    for (const std::string& company : companies) {
        auto query = database.Prepare(std::string(kEventColumns) +
                                      " WHERE FCompanyNum = ?1 ORDER BY FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, "
                                      "FEventID");
        query.Bind(1, company);
        while (query.Next()) {
            const SubmissionKey key = ReadKey(query, 7);
            if (submissions.empty() || !(submissions.back().key == key)) submissions.push_back({key, {}});
            submissions.back().history.push_back(ReadEvent(query));
        }
    }
    return submissions;
}

void RecordAct(Database& database, const SubmissionKey& key, Act act, const Actor& actor, int32_t revision, bool forced,
               const std::string& note, const std::string& at) {
    auto query = database.Prepare(
        "INSERT INTO submission_events(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, FState, FRevision, "
        "FForced, FNote, FActorNum, FBy, FAt) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    BindKey(query, key);
    query.Bind(7, ActCode(act))
        .Bind(8, revision)
        .Bind(9, static_cast<int64_t>(forced ? 1 : 0))
        .Bind(10, note)
        .Bind(11, actor.companyNum)
        .Bind(12, actor.user)
        .Bind(13, at.empty() ? TimestampNow() : at)
        .Run();
}

int32_t RecordSave(Database& database, const SubmissionKey& key, const Actor& actor) {
    return database.Transaction([&] {
        const int32_t last = [&] {
            auto query = database.Prepare(std::string("SELECT max(FRevision) FROM submission_events WHERE ") + kKeyCondition);
            BindKey(query, key);
            return query.Next() && !query.IsNull(0) ? static_cast<int32_t>(query.Int(0)) : 0;
        }();
        RecordAct(database, key, Act::Saved, actor, last + 1);
        return last + 1;
    });
}

void RequireUnlocked(Database& database, const SubmissionKey& key, const std::string& reportLabel) {
    const Submission submission = LoadSubmission(database, key);
    if (!submission.Locked()) return;
    const SubmissionEvent* accepted = submission.Last(Act::Accepted);
    RaiseSuiteError(suite_errc::kLocked,
                    fmt::format(fmt::runtime(SuiteText("{0} 已由上级单位 {1} 于 {2} 接受，已经锁定，不能再保存或删除；需要修改时，请上级单位重新打开该期。")),
                                reportLabel, accepted->actorNum, accepted->at.substr(0, 10)),
                    "TarnCSCOM");
}

void KeepRevision(Database& database, const SubmissionKey& key, int32_t revision, const Bytes& content) {
    if (RevisionDigest(database, key, revision)) return;
    auto query = database.Prepare(
        "INSERT INTO report_revisions(FCompanyNum, FRptGroupID, FCurrencyID, FYear, FPeriod, FDay, FRevision, FDigest, "
        "FRptContent) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    BindKey(query, key);
    query.Bind(7, revision).Bind(8, PackageDigest(content)).Bind(9, content).Run();
}

std::optional<Bytes> RevisionContent(Database& database, const SubmissionKey& key, int32_t revision) {
    auto query = RevisionQuery(database, "FRptContent", key, revision);
    if (!query.Next()) return std::nullopt;
    return query.Blob(0);
}

std::optional<std::string> RevisionDigest(Database& database, const SubmissionKey& key, int32_t revision) {
    auto query = RevisionQuery(database, "FDigest", key, revision);
    if (!query.Next()) return std::nullopt;
    return query.Text(0);
}

std::vector<int32_t> KeptRevisions(Database& database, const SubmissionKey& key) {
    auto query = database.Prepare(std::string("SELECT FRevision FROM report_revisions WHERE ") + kKeyCondition +
                                  " ORDER BY FRevision");
    BindKey(query, key);
    std::vector<int32_t> revisions;
    while (query.Next()) revisions.push_back(static_cast<int32_t>(query.Int(0)));
    return revisions;
}

}  // namespace torvane::suite
