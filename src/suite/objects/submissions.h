// The submission of a report: one for each company, template, currency and period (or day). Its history is
// kept as it happened and never changed: a member's save makes a new revision, its in-table audit passes or
// fails a revision, a hand-in sends one up, the parent receives it and accepts it (which locks the period) or
// returns it with a reason, and may reopen an accepted period. What the submission stands at is the history's
// last act. The content of every revision that was handed in or received is kept, so that a parent reviews
// what it was sent and two revisions can be compared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/date.h"
#include "platform/automation/variant.h"
#include "suite/store/database.h"

namespace torvane::suite {

struct StoredReport;

struct SubmissionKey {
    std::string companyNum;
    int32_t rptGroupId = 0;
    int32_t currencyId = 0;
    int32_t year = 0;
    int32_t period = 0;
    Date day;  // 1900-01-01 for every cycle but the daily one

    [[nodiscard]] static SubmissionKey Of(const StoredReport& report);
    bool operator==(const SubmissionKey&) const = default;
};

enum class Act { Saved, Audited, AuditFailed, HandedIn, Received, Accepted, Returned, Reopened, Deleted, ReasonShown };

// "saved", "audited", "audit-failed", ... as the store and the JSON output name them.
[[nodiscard]] std::string_view ActCode(Act act);
[[nodiscard]] std::optional<Act> ActOfCode(std::string_view code);
// The act as the person reads it, in the session's language: 已保存, 已审核, ...
[[nodiscard]] std::string ActText(Act act);
// Accepted, returned or reopened: what a parent decides on a report handed in to it.
[[nodiscard]] bool IsDecision(Act act);

struct SubmissionEvent {
    Act act = Act::Saved;
    int32_t revision = 0;
    bool forced = false;    // handed in without a passed in-table audit of that revision
    std::string note;       // the reason of a return
    std::string actorNum;   // the company whose session recorded it
    std::string by;         // the user (or, for the administration, the system user)
    std::string at;         // yyyy-mm-dd hh:mm:ss
};

// Who acts: the company whose session it is and the user's name.
struct Actor {
    std::string companyNum;
    std::string user;
};

struct Submission {
    SubmissionKey key;
    std::vector<SubmissionEvent> history;  // oldest first

    // The last act that tells where the submission stands (a shown reason does not, nor the audit, hand-in
    // and receipt of a revision that arrived after a later one had been received); none before any act.
    [[nodiscard]] const SubmissionEvent* Current() const;
    // The receipt of the highest revision received, which is what the parent keeps and decides on, whatever
    // order the packages came in; none before any receipt.
    [[nodiscard]] const SubmissionEvent* LastReceived() const;
    // Whether the act at that place in the history concerns a revision older than one received before it.
    [[nodiscard]] bool ArrivedLate(size_t index) const;
    // The revision of the member's last save (0 when it has none: data from before the history was kept).
    [[nodiscard]] int32_t Revision() const;
    [[nodiscard]] const SubmissionEvent* Last(Act act) const;
    [[nodiscard]] const SubmissionEvent* First(Act act) const;
    // Accepted, and not reopened since.
    [[nodiscard]] bool Locked() const;
    // Whether the last in-table audit since the last save passed; nothing when none ran since.
    [[nodiscard]] std::optional<bool> AuditOfCurrentRevision() const;
    // The return whose reason the member has not been shown yet.
    [[nodiscard]] const SubmissionEvent* UnshownReturn() const;
};

// A report as people know it: 资产负债表（M01）2024 年第 5 期，币别 RMB; a daily report by its day.
[[nodiscard]] std::string ReportLabel(const std::string& templateName, const std::string& templateNumber, int32_t cycle,
                                      int32_t year, int32_t period, Date day, const std::string& currencyNumber);
// The same for a key, its template as the catalogue of that company knows it (or by its id when it does not).
[[nodiscard]] std::string KeyLabel(Database& database, const SubmissionKey& key, const std::string& catalogueCompany);

// yyyy-mm-dd hh:mm:ss of the platform clock.
[[nodiscard]] std::string TimestampNow();
// The system user's name, for what the administration does without a session.
[[nodiscard]] std::string SystemUserName();

[[nodiscard]] Submission LoadSubmission(Database& database, const SubmissionKey& key);
// Every submission of the companies named that has a history, ordered by company and key.
[[nodiscard]] std::vector<Submission> LoadSubmissionsOf(Database& database, const std::vector<std::string>& companies);

void RecordAct(Database& database, const SubmissionKey& key, Act act, const Actor& actor, int32_t revision,
               bool forced = false, const std::string& note = {}, const std::string& at = {});
// Records a member's save: the next revision after every one the history knows; returns it.
int32_t RecordSave(Database& database, const SubmissionKey& key, const Actor& actor);

// Refuses, with a message for the person, a change of a report whose period its parent accepted.
void RequireUnlocked(Database& database, const SubmissionKey& key, const std::string& reportLabel);

// The content of a revision that was handed in or received; kept once, whoever keeps it first.
void KeepRevision(Database& database, const SubmissionKey& key, int32_t revision, const Bytes& content);
[[nodiscard]] std::optional<Bytes> RevisionContent(Database& database, const SubmissionKey& key, int32_t revision);
[[nodiscard]] std::optional<std::string> RevisionDigest(Database& database, const SubmissionKey& key, int32_t revision);
// The revisions whose content is kept, in order.
[[nodiscard]] std::vector<int32_t> KeptRevisions(Database& database, const SubmissionKey& key);

}  // namespace torvane::suite
