#include "suite/objects/parent_review.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/automation/text.h"
#include "platform/suite/report_cycles.h"
#include "suite/calls/refusal.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/companies.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/exchange.h"
#include "suite/objects/sessions.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/store/iso_date.h"
#include "suite/store/period_label.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

std::string Text(std::string_view pattern, const auto&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

// The currencies in which the company's report of that template and period has a history.
std::set<int32_t> CurrenciesWithHistory(Database& database, const SubmissionKey& key) {
    auto query = database.Prepare(
        "SELECT DISTINCT FCurrencyID FROM submission_events WHERE FCompanyNum = ?1 AND FRptGroupID = ?2 AND FYear = ?3 "
        "AND FPeriod = ?4 AND FDay = ?5");
    query.Bind(1, key.companyNum).Bind(2, key.rptGroupId).Bind(3, key.year).Bind(4, key.period).Bind(5, IsoDate(key.day));
    std::set<int32_t> ids;
    while (query.Next()) ids.insert(static_cast<int32_t>(query.Int(0)));
    return ids;
}

NamedReport Resolve(Database& database, const std::string& sessionCompany, const ReportName& name) {
    NamedReport report;
    const std::string company = name.companyNum.empty() ? sessionCompany : name.companyNum;
    if (!FindCompany(database, company)) RaiseSuiteError(suite_errc::kNotFound, Text("单位 {} 不存在。", company));
    if (!MayRead(database, sessionCompany, company))
        RaiseSuiteError(suite_errc::kOutOfScope,
                        Text("单位 {0} 不是本单位 {1} 或它的下级单位，看不到它的上报数据。", company, sessionCompany));
    int32_t id = TemplateIdByNumber(database, sessionCompany, name.templateNumber);
    std::optional<TemplateInfo> info = id ? FindTemplate(database, sessionCompany, id) : std::nullopt;
    if (!info && (id = TemplateIdByNumber(database, company, name.templateNumber))) info = FindTemplate(database, company, id);
    if (!info) RaiseSuiteError(suite_errc::kNotFound, Text("没有编号为 {0} 的报表模板。", name.templateNumber));
    report.info = *info;

    const auto period = ParsePeriodLabel(name.period);
    if (!period || (info->cycle == 0) != period->day.has_value())
        RaiseSuiteError(suite_errc::kBadInput,
                        info->cycle == 0 ? Text("{0} 是日报，请用日期指定期间，例如 2024-05-17，而不是“{1}”。", info->number, name.period)
                                         : Text("“{0}”不是报表 {1} 的期间：请写 2024-05、2024-Q2、2024-H1 或 2024。",
                                                name.period, info->number));
    report.key.companyNum = company;
    report.key.rptGroupId = info->id;
    if (info->cycle == 0) {
        report.key.year = report.key.period = kDailyMarker;
        report.key.day = *period->day;
    } else {
        report.key.year = period->year;
        report.key.period = MonthToPeriod(period->lastMonth, info->cycle);
        report.key.day = Date::FromCivil(1900, 1, 1);
    }

    if (!name.currencyNumber.empty()) {
        report.key.currencyId = CurrencyIdByNumber(database, name.currencyNumber);
        if (report.key.currencyId == 0) RaiseSuiteError(suite_errc::kNotFound, Text("币别 {} 不存在。", name.currencyNumber));
    } else if (const auto ids = CurrenciesWithHistory(database, report.key); ids.size() == 1) {
        report.key.currencyId = *ids.begin();
    } else {
        // Nothing done yet: the base currency, or the store's one currency.
        report.key.currencyId = static_cast<int32_t>(Val(ProfileValue(database, sessionCompany, "BaseCurrencyID")));
        if (const auto all = ListCurrencies(database); !FindCurrency(database, report.key.currencyId) && all.size() == 1)
            report.key.currencyId = all.front().id;
        if (ids.size() > 1 || !FindCurrency(database, report.key.currencyId))
            RaiseRefusal(suite_errc::kBadInput, Text("报表 {0} 的这一期有几种币别，无法判断是哪一种。", info->number),
                         refusal::CurrencyNotNamed{info->number});
    }
    const auto currency = FindCurrency(database, report.key.currencyId);
    report.currencyNumber = currency ? currency->number : std::to_string(report.key.currencyId);
    report.label = ReportLabel(info->name, info->number, info->cycle, report.key.year, report.key.period, report.key.day,
                               report.currencyNumber);
    if (company != sessionCompany) report.label = Text("单位 {0} 的{1}", company, report.label);
    return report;
}

Workbook StoredWorkbook(const Bytes& content) { return ReadStoredForm(content); }

// The reason of a return: one line that says something, as the member will be shown it.
std::string CheckedReason(const std::string& reason) {
    const std::string note(Trim(reason));
    if (note.empty())
        RaiseRefusal(suite_errc::kBadInput, SuiteText("退回上报数据时要写明原因。"), refusal::NoReturnReason{});
    if (note.size() > kLongestReason)
        RaiseSuiteError(suite_errc::kBadInput, Text("退回原因最长 {0} 个字节，这一条有 {1} 个字节。", kLongestReason, note.size()));
    for (unsigned char c : note)
        if (c < 0x20 || c == 0x7F) RaiseSuiteError(suite_errc::kBadInput, SuiteText("退回原因应为一行文字，不能含有换行等控制字符。"));
    return note;
}

}  // namespace

Decision Decide(const std::string& propsString, const ReportName& name, Act act, const std::string& reason) {
    return AsComError([&] {
        auto session = Session::Open(propsString, act == Act::Reopened ? right::kReopenData : right::kAcceptData);
        Database& database = session.Db();
        const NamedReport report = Resolve(database, session.CompanyNum(), name);
        if (report.key.companyNum == session.CompanyNum())
            RaiseSuiteError(suite_errc::kOutOfScope,
                            Text("{0} 是本单位自己的报表：只有上级单位才能接受、退回或重新打开它。", report.label));
        // The company hands in to its parent, which decides on what it received; a company further up reads it.
        if (const auto company = FindCompany(database, report.key.companyNum); company->parentNumber != session.CompanyNum())
            RaiseSuiteError(suite_errc::kOutOfScope,
                            Text("{0} 是交给上级单位 {1} 的：只有它才能接受、退回或重新打开这份报表。", report.label,
                                 company->parentNumber));
        // A decision whose recording fails (a full disk at the commit, say) leaves no package behind that
        // would tell the member otherwise.
        std::filesystem::path written;
        try {
            return database.Transaction([&] {
                const Submission submission = LoadSubmission(database, report.key);
                const SubmissionEvent* received = submission.LastReceived();
                if (act == Act::Reopened) {
                    if (!submission.Locked())
                        RaiseSuiteError(suite_errc::kBadInput, Text("{0} 没有被接受，不需要重新打开。", report.label));
                } else {
                    if (submission.Locked())
                        RaiseRefusal(suite_errc::kLocked, Text("{0} 已经接受并锁定，不能退回或重新决定。", report.label),
                                     refusal::AcceptedAndLocked{report.label});
                    if (!received) RaiseSuiteError(suite_errc::kNotFound, Text("{0} 还没有收到上报数据。", report.label));
                }
                const int32_t revision = received ? received->revision : submission.Revision();
                RecordAct(database, report.key, act, {session.CompanyNum(), session.Info().userName}, revision, false,
                          act == Act::Returned ? CheckedReason(reason) : std::string());
                // A decision that cannot travel to its member is not taken.
                written = WriteDecisionPackage(database, session.CompanyNum(), report.key, report.info);
                return Decision{report, revision, written};
            });
        } catch (...) {
            std::error_code ignored;
            if (!written.empty()) std::filesystem::remove(written, ignored);
            throw;
        }
    });
}

Review ReviewReport(const std::string& propsString, const ReportName& name, std::optional<int32_t> revision) {
    return AsComError([&] {
        auto session = Session::Open(propsString, right::kView);
        Database& database = session.Db();
        Review review;
        review.report = Resolve(database, session.CompanyNum(), name);
        review.submission = LoadSubmission(database, review.report.key);
        std::vector<int32_t> kept = KeptRevisions(database, review.report.key);
        if (kept.empty()) RaiseSuiteError(suite_errc::kNotFound, Text("{0} 还没有收到上报数据。", review.report.label));
        review.revision = revision.value_or(kept.back());
        const auto at = std::find(kept.begin(), kept.end(), review.revision);
        if (at == kept.end())
            RaiseSuiteError(suite_errc::kNotFound, Text("{0} 没有第 {1} 版。", review.report.label, review.revision));
        review.content = *RevisionContent(database, review.report.key, review.revision);
        if (at != kept.begin()) {
            review.previous = *(at - 1);
            review.changedCells = CompareWorkbooks(StoredWorkbook(*RevisionContent(database, review.report.key, *review.previous)),
                                                   StoredWorkbook(review.content))
                                      .size();
        }
        return review;
    });
}

RevisionDiff DiffRevisions(const std::string& propsString, const ReportName& name, std::optional<int32_t> from,
                           std::optional<int32_t> to) {
    return AsComError([&] {
        auto session = Session::Open(propsString, right::kView);
        Database& database = session.Db();
        RevisionDiff diff;
        diff.report = Resolve(database, session.CompanyNum(), name);
        const std::vector<int32_t> kept = KeptRevisions(database, diff.report.key);
        if (!from && !to && kept.size() < 2)
            RaiseSuiteError(suite_errc::kNotFound,
                            Text("{0} 只有 {1} 个收到的版本，没有可比较的两个版本。", diff.report.label, kept.size()));
        diff.to = to.value_or(kept.empty() ? 0 : kept.back());
        diff.from = from.value_or(diff.to - 1);
        if (!from) {
            // The one before the later: the revisions that were handed in need not follow each other.
            for (int32_t r : kept)
                if (r < diff.to) diff.from = r;
        }
        const auto before = RevisionContent(database, diff.report.key, diff.from);
        const auto after = RevisionContent(database, diff.report.key, diff.to);
        for (const auto& [content, number] : {std::pair{&before, diff.from}, {&after, diff.to}})
            if (!*content) RaiseSuiteError(suite_errc::kNotFound, Text("{0} 没有第 {1} 版。", diff.report.label, number));
        diff.changes = CompareWorkbooks(StoredWorkbook(*before), StoredWorkbook(*after));
        return diff;
    });
}

RevisionDiff DiffWithLastHandIn(const std::string& propsString, const SubmissionKey& key, const Workbook& current) {
    return AsComError([&] {
        auto session = Session::Open(propsString, right::kView);
        Database& database = session.Db();
        RequireOwnCompany(session.CompanyNum(), key.companyNum);
        RevisionDiff diff;
        diff.report.key = key;
        diff.report.label = KeyLabel(database, key, session.CompanyNum());
        const Submission submission = LoadSubmission(database, key);
        const SubmissionEvent* handedIn = submission.Last(Act::HandedIn);
        const auto content = handedIn ? RevisionContent(database, key, handedIn->revision) : std::nullopt;
        if (!content) RaiseSuiteError(suite_errc::kNotFound, Text("{0} 还没有上报过。", diff.report.label));
        diff.from = handedIn->revision;
        diff.changes = CompareWorkbooks(StoredWorkbook(*content), current);
        return diff;
    });
}

std::optional<ShownReturn> TakeUnshownReturn(const std::string& propsString, const SubmissionKey& key) {
    return AsComError([&]() -> std::optional<ShownReturn> {
        auto session = Session::Open(propsString, right::kView);
        if (key.companyNum != session.CompanyNum()) return std::nullopt;
        Database& database = session.Db();
        return database.Transaction([&]() -> std::optional<ShownReturn> {
            const Submission submission = LoadSubmission(database, key);
            const SubmissionEvent* returned = submission.UnshownReturn();
            if (!returned) return std::nullopt;
            RecordAct(database, key, Act::ReasonShown, {session.CompanyNum(), session.Info().userName}, returned->revision);
            return ShownReturn{returned->note, returned->by, returned->actorNum, returned->at, returned->revision};
        });
    });
}

}  // namespace torvane::suite
