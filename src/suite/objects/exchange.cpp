#include "suite/objects/exchange.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/calls/refusal.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/files/private_files.h"
#include "suite/objects/companies.h"
#include "suite/objects/company_keys.h"
#include "suite/objects/progress.h"
#include "suite/objects/package_seal.h"
#include "suite/objects/report_data.h"
#include "suite/objects/stored_content.h"
#include "suite/objects/submissions.h"
#include "suite/objects/template_catalogue.h"
#include "suite/store/iso_date.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPackageExtension = ".tvpkg";

std::string Text(std::string_view pattern, const auto&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

[[noreturn]] void Refuse(const std::string& reason) { RaiseSuiteError(suite_errc::kExchangeRefused, reason); }

CompanyInfo RequireCompany(Database& database, const std::string& number) {
    auto company = FindCompany(database, number);
    if (!company) RaiseSuiteError(suite_errc::kNotFound, Text("单位 {} 不存在。", number));
    return *company;
}

// Everything that was put into the folder but what is being written there (a name that starts with a dot).
std::vector<fs::path> WaitingFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && !entry.path().filename().string().starts_with("."))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A name in the folder that nothing has yet: the file's own, else numbered.
fs::path FreeName(const fs::path& folder, const fs::path& file) {
    fs::path target = folder / file.filename();
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(target, error)); ++n)
        target = folder / fmt::format("{}-{}{}", file.stem().string(), n, file.extension().string());
    return target;
}

// Moves a package into the folder's subfolder; false, with a note, when it cannot be moved.
bool MoveAside(const fs::path& package, std::string_view subfolder, ExchangeOutcome& outcome, fs::path& moved) {
    try {
        const fs::path folder = package.parent_path() / subfolder;
        MakePrivateFolder(folder);
        moved = FreeName(folder, package);
        std::error_code error;
        fs::rename(package, moved, error);
        if (!error) return true;
        outcome.notes.push_back(
            Text("{0}：无法移入 {1} 文件夹（{2}）。", package.filename().string(), subfolder, error.message()));
    } catch (const ComError& error) {
        outcome.notes.push_back(
            Text("{0}：无法移入 {1} 文件夹（{2}）。", package.filename().string(), subfolder, TranslatedError(error).Description()));
    }
    return false;
}

// Moves a refused package to rejected/ and writes beside it why it was refused.
void Reject(const fs::path& package, const std::string& reason, ExchangeOutcome& outcome, bool asNote = false) {
    const std::string file = package.filename().string();
    fs::path moved;
    if (MoveAside(package, "rejected", outcome, moved)) {
        try {
            WritePrivateFile(moved.string() + ".reason.txt", fmt::format("{} {}\n{}\n", TimestampNow(), file, reason));
        } catch (const ComError&) {
            // The reason is told here as well; a reason file that cannot be written leaves the package refused.
        }
        if (asNote) outcome.notes.push_back(Text("{0}：{1}，已移入 rejected 文件夹。", file, reason));
        else outcome.refusals.push_back(Text("{0}：{1}，已拒收，移入 rejected 文件夹。", file, reason));
    } else {
        (asNote ? outcome.notes : outcome.refusals).push_back(Text("{0}：{1}，已拒收。", file, reason));
    }
}

struct Taken {
    std::string file;
    std::string when;
};

std::optional<Taken> TakenBefore(Database& database, const std::string& digest) {
    auto query = database.Prepare("SELECT FFile, FReceived FROM received_packages WHERE FDigest = ?1");
    query.Bind(1, digest);
    if (!query.Next()) return std::nullopt;
    return Taken{query.Text(0), query.Text(1)};
}

std::string TakenBeforeText(const Taken& taken) {
    return Text("与 {0} 导入的 {1} 是同一个数据包，不再导入", taken.when, taken.file);
}

// What receiving one kind of package does: which receivers this run takes, what it refuses, what it imports.
struct Receiving {
    ExchangePackage::Kind kind;
    std::function<bool(const std::string& receiver)> takes;
    std::function<std::string(const ExchangePackage&)> check;  // a reason to refuse, or nothing
    std::function<int(const ExchangePackage&)> import;         // the number of items it took
};

std::string NotOfKind(ExchangePackage::Kind kind) {
    switch (kind) {
        case ExchangePackage::Kind::Templates: return SuiteText("不是报表模板包");
        case ExchangePackage::Kind::Data: return SuiteText("不是上报数据包");
        case ExchangePackage::Kind::Decisions: return SuiteText("不是上级单位的决定包");
    }
    return {};
}

// Opens and checks one package file for the receiving; fails with the reason to refuse it. Nothing when it
// is for another company of this store, which the note then tells.
std::optional<ExchangePackage> OpenFor(Database& database, const Receiving& receiving, const Bytes& file,
                                       const fs::path& path, ExchangeOutcome& outcome) {
    const PackageHeader header = ReadPackageHeader(file);
    if (header.kind != PackageKindName(receiving.kind)) Refuse(NotOfKind(receiving.kind));
    std::optional<SecretKeys> secret = OwnSecretKeys(database, header.receiver, header.recipientKey);
    if (!receiving.takes(header.receiver)) {
        if (!secret) Refuse(Text("接收单位 {} 不是本单位", header.receiver));
        outcome.notes.push_back(Text("{0}：发给单位 {1}，留待该单位接收。", path.filename().string(), header.receiver));
        return std::nullopt;
    }
    if (!secret)
        Refuse(Text("数据包是加密给单位 {0} 的密钥 {1} 的，本数据存储没有这个密钥（发送方也许还没有信任本单位现在的公钥）",
                    header.receiver, header.recipientKey));
    const std::optional<PublicKeys> sender = TrustedKeys(database, header.sender);
    if (!sender)
        RaiseRefusal(suite_errc::kExchangeRefused, Text("没有单位 {0} 的公钥，无法验证它的签名", header.sender),
                     refusal::NoTrustedKeys{header.sender});
    const ExchangePackage package = ReadPackagePayload(OpenPackage(file, header, *secret, *sender));
    if (package.kind != receiving.kind || package.sender != header.sender || package.receiver != header.receiver)
        Refuse(SuiteText("数据包的清单与包头不符"));
    if (const std::string reason = receiving.check(package); !reason.empty()) Refuse(reason);
    return package;
}

// Reads, checks and imports each package waiting in the kind's incoming folder.
void TakePackages(Database& database, const Receiving& receiving, ExchangeOutcome& outcome) {
    const std::vector<fs::path> waiting = WaitingFiles(IncomingFolder(database, receiving.kind));
    const std::string progress = SuiteText("接收交换包");
    for (size_t done = 0; done < waiting.size(); ++done) {
        ReportProgress(progress, done, waiting.size());
        const fs::path& path = waiting[done];
        const std::string file = path.filename().string();
        try {
            const Bytes bytes = ReadFileAtMost(path, kLargestPackageFile);
            const std::string digest = PackageDigest(bytes);
            if (const auto taken = TakenBefore(database, digest)) {
                Reject(path, TakenBeforeText(*taken), outcome, /*asNote=*/true);
                continue;
            }
            const auto package = OpenFor(database, receiving, bytes, path, outcome);
            if (!package) continue;
            const int items = database.Transaction([&] {
                const int imported = receiving.import(*package);
                database
                    .Prepare("INSERT INTO received_packages(FDigest, FKind, FSender, FReceiver, FFile, FReceived) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
                    .Bind(1, digest)
                    .Bind(2, PackageKindName(package->kind))
                    .Bind(3, package->sender)
                    .Bind(4, package->receiver)
                    .Bind(5, file)
                    .Bind(6, TimestampNow())
                    .Run();
                return imported;
            });
            outcome.itemsTaken += items;
            ++outcome.packagesTaken;
        } catch (const ComError& error) {
            // Only what is wrong with the package refuses it. A failure of this side (a busy store, a full disk,
            // a key file that cannot be used, a file that cannot be read) leaves it waiting for the next try.
            if (const Refusal* refused = RefusalOf(error)) outcome.refused.push_back(*refused);
            if (error.Number() != suite_errc::kExchangeRefused && error.Number() != suite_errc::kBadInput) {
                outcome.refusals.push_back(Text("{0}：暂时无法接收（{1}）。", file, TranslatedError(error).Description()));
                continue;
            }
            Reject(path, TranslatedError(error).Description(), outcome);
            continue;
        }
        fs::path moved;
        (void)MoveAside(path, "received", outcome, moved);
    }
    ReportProgress(progress, waiting.size(), waiting.size());
}

// The summary of a folder: what was taken, that nothing was waiting, or that everything waiting was refused.
void Summarise(ExchangeOutcome& outcome, std::string_view taken, std::string_view nothingWaiting,
               std::string_view allRefused) {
    if (outcome.packagesTaken > 0) outcome.summary = Text(taken, outcome.packagesTaken, outcome.itemsTaken);
    else outcome.summary = SuiteText(outcome.refusals.empty() ? nothingWaiting : allRefused);
}

fs::path NewPackagePath(const fs::path& directory, ExchangePackage::Kind kind, const std::string& sender,
                        const std::string& receiver) {
    MakePrivateFolder(directory);
    // One reading of the clock for the day and the time, as TimestampNow.
    const Date now = Now();
    const CivilDate today = now.Civil();
    const int32_t seconds = now.SecondsOfDay();
    const std::string stem = fmt::format("{}-{}-to-{}-{:04}{:02}{:02}-{:02}{:02}{:02}", PackageKindName(kind),
                                         FileNamePart(sender), FileNamePart(receiver), today.year, today.month,
                                         today.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
    return FreeName(directory, stem + kPackageExtension);
}

// Signs the package with the sender's own current pair, seals it to the receiver's trusted keys and writes it.
void WriteSealedPackage(Database& database, const fs::path& path, const ExchangePackage& package) {
    const auto own = OwnKeys(database, package.sender);
    std::optional<SecretKeys> secret = own ? OwnSecretKeys(database, package.sender, own->keyId) : std::nullopt;
    if (!secret)
        RaiseRefusal(suite_errc::kNotFound, Text("单位 {0} 还没有自己的密钥。", package.sender),
                     refusal::NoOwnKeys{package.sender});
    const auto recipient = TrustedKeys(database, package.receiver);
    if (!recipient)
        RaiseRefusal(suite_errc::kNotFound, Text("没有单位 {0} 的公钥。", package.receiver),
                     refusal::NoTrustedKeys{package.receiver});
    const PackageHeader header{PackageKindName(package.kind), package.sender, package.receiver, own->keyId, recipient->keyId};
    WritePrivateFile(path, SealPackage(header, PackagePayload(package), *secret, *recipient));
}

// Keeps a received revision and records its passed audit and its hand-in, as the member made them (unless this
// store saw them, being the member's too), and its receipt. A revision that the store keeps with other content (a member whose numbering began again, or a
// package of the format without revisions) is kept as the next one after those kept.
void ReceiveRevision(Database& database, const SubmissionKey& key, const PackagedReport& r, const ExchangePackage& package,
                     const Actor& receiver) {
    int32_t revision = r.revision;
    const auto digest = revision > 0 ? RevisionDigest(database, key, revision) : std::nullopt;
    if (revision == 0 || (digest && *digest != PackageDigest(r.content))) {
        const auto kept = KeptRevisions(database, key);
        revision = std::max(kept.empty() ? 0 : kept.back(), LoadSubmission(database, key).Revision()) + 1;
    }
    KeepRevision(database, key, revision, r.content);
    const Submission submission = LoadSubmission(database, key);
    const auto seen = [&](Act act) {
        for (const auto& event : submission.history)
            if (event.act == act && event.revision == revision) return true;
        return false;
    };
    const auto member = [&](const std::string& user) { return Actor{package.sender, user.empty() ? package.sender : user}; };
    if (!r.audited.empty() && !seen(Act::Audited)) RecordAct(database, key, Act::Audited, member(r.auditedBy), revision, false, {}, r.audited);
    if (!seen(Act::HandedIn)) RecordAct(database, key, Act::HandedIn, member(r.handedInBy), revision, r.forced, {}, r.handedIn);
    RecordAct(database, key, Act::Received, receiver, revision, r.forced);
}

// A stored report as people know it: template, period and currency.
std::string ReportLabel(const PackagedPeriod& report) {
    return suite::ReportLabel(report.templateName, report.templateNumber, report.cycle, report.year, report.period,
                              report.day, report.currencyNumber);
}

// What comes down to a member comes from its parent only: a reason to refuse any other sender.
std::string NotFromParent(const CompanyInfo& company, const ExchangePackage& package) {
    if (company.parentNumber.empty() || package.sender != company.parentNumber)
        return Text("发送单位 {} 不是本单位的上级单位", package.sender);
    return {};
}

// Records in the member's history the parent's decisions on one report that it does not know yet, and says
// each in a line for the person; returns how many it recorded. The parent's decisions on a report only grow,
// and a package carries them all: those the member has are the first ones, and the rest follow in the
// parent's order, whichever package brings them.
int RecordDecisions(Database& database, const CompanyInfo& company, const std::string& parentNum, const PackagedDecisions& d,
                    std::vector<std::string>& lines) {
    const std::string label = ReportLabel(d);
    const int32_t templateId = TemplateIdByNumber(database, company.number, d.templateNumber);
    const auto info = templateId ? FindTemplate(database, company.number, templateId) : std::nullopt;
    const int32_t currencyId = CurrencyIdByNumber(database, d.currencyNumber);
    if (!info || info->cycle != d.cycle || currencyId == 0) {
        lines.push_back(Text("{0}：本单位的报表目录中没有这个报表模板或币别，上级单位对它的决定没有记录。", label));
        return 0;
    }
    const SubmissionKey key{company.number, templateId, currencyId, d.year, d.period, d.day};
    size_t known = 0;
    for (const auto& event : LoadSubmission(database, key).history)
        known += event.actorNum == parentNum && IsDecision(event.act);
    int recorded = 0;
    for (size_t i = known; i < d.decisions.size(); ++i, ++recorded) {
        const PackagedDecision& decision = d.decisions[i];
        RecordAct(database, key, decision.act, {parentNum, decision.by}, decision.revision, false, decision.note, decision.at);
        lines.push_back(Text("{0}：{1}（第 {2} 版，{3} 的 {4}，{5}）", label, ActText(decision.act), decision.revision,
                                parentNum, decision.by, decision.at));
    }
    // What the member saved after the hand-in that its parent accepted stays in its store as it is, locked
    // with the rest; the person is told that it is not what the parent took.
    const Submission now = LoadSubmission(database, key);
    if (recorded > 0 && now.Locked() && now.Last(Act::Accepted)->revision < now.Revision())
        lines.push_back(Text("{0}：上级单位接受的是第 {1} 版，本单位以后保存的第 {2} 版没有被接受；需要修改时，请上级单位重新打开该期。",
                                label, now.Last(Act::Accepted)->revision, now.Revision()));
    return recorded;
}

}  // namespace

std::string ExchangeOutcome::Text() const {
    std::string text;
    for (const auto& line : refusals) text += line + "\n";
    for (const auto& line : notes) text += line + "\n";
    return text + summary;
}

// Each kind has its folder under the store's inbox and outbox, named as the kind.
fs::path IncomingFolder(Database& database, ExchangePackage::Kind kind) {
    return InboxDirectory(database) / PackageKindName(kind);
}
fs::path OutgoingFolder(Database& database, ExchangePackage::Kind kind) {
    return OutboxDirectory(database) / PackageKindName(kind);
}

ExchangeOutcome ReceiveTemplatePackages(Database& database, const std::string& companyNum) {
    const CompanyInfo company = RequireCompany(database, companyNum);
    ExchangeOutcome outcome;
    const Receiving receiving{
        ExchangePackage::Kind::Templates,
        [&](const std::string& receiver) { return receiver == company.number; },
        [&](const ExchangePackage& package) { return NotFromParent(company, package); },
        [&](const ExchangePackage& package) {
            for (const auto& t : package.templates)
                UpsertTemplate(database, company.number, TemplateInfo{0, t.number, t.name, t.cycle, t.baseStyle, t.isModule, {}},
                               t.content);
            return static_cast<int>(package.templates.size());
        }};
    TakePackages(database, receiving, outcome);
    Summarise(outcome, "已接收 {0} 个报表模板包，共 {1} 个报表模板。", "收件箱中没有待接收的报表模板。", "没有接收任何报表模板。");
    return outcome;
}

ExchangeOutcome ReceiveDecisionPackages(Database& database, const std::string& companyNum) {
    const CompanyInfo company = RequireCompany(database, companyNum);
    ExchangeOutcome outcome;
    std::vector<std::string> lines;
    const Receiving receiving{
        ExchangePackage::Kind::Decisions,
        [&](const std::string& receiver) { return receiver == company.number; },
        [&](const ExchangePackage& package) { return NotFromParent(company, package); },
        [&](const ExchangePackage& package) {
            int taken = 0;
            for (const PackagedDecisions& d : package.decisions) taken += RecordDecisions(database, company, package.sender, d, lines);
            return taken;
        }};
    TakePackages(database, receiving, outcome);
    Summarise(outcome, "已接收 {0} 个上级单位的决定包，新记下 {1} 项决定。", "收件箱中没有上级单位的决定。",
              "没有接收任何上级单位的决定。");
    for (const std::string& line : lines) outcome.summary += "\n" + line;
    return outcome;
}

std::filesystem::path WriteDecisionPackage(Database& database, const std::string& parentNum, const SubmissionKey& key,
                                           const TemplateInfo& info) {
    // A member whose keys the parent pinned keeps a store of its own; one of this store shares the history.
    const auto memberKeys = TrustedKeys(database, key.companyNum);
    if (!memberKeys || memberKeys->own) return {};
    const auto currency = FindCurrency(database, key.currencyId);
    PackagedDecisions decisions{
        {info.number, info.name, info.cycle, currency ? currency->number : std::to_string(key.currencyId), key.year, key.period,
         key.day},
        {}};
    for (const SubmissionEvent& event : LoadSubmission(database, key).history)
        if (IsDecision(event.act) && event.actorNum == parentNum)
            decisions.decisions.push_back({event.act, event.revision, event.note, event.by, event.at});
    ExchangePackage package{ExchangePackage::Kind::Decisions, parentNum, key.companyNum, {}, {}, {std::move(decisions)}};
    const fs::path path = NewPackagePath(OutgoingFolder(database, package.kind), package.kind, parentNum, key.companyNum);
    WriteSealedPackage(database, path, package);
    return path;
}

ExchangeOutcome MakeDataPackage(Database& database, const Actor& actor, const HandInChoice& choice) {
    const CompanyInfo company = RequireCompany(database, actor.companyNum);
    ExchangeOutcome outcome;
    if (company.parentNumber.empty()) {
        outcome.summary = SuiteText("本单位没有上级单位，无法上报数据。");
        return outcome;
    }
    const std::string now = TimestampNow();
    ExchangePackage package{ExchangePackage::Kind::Data, company.number, company.parentNumber, {}, {}};
    std::vector<SubmissionKey> keys;
    int unchanged = 0, locked = 0;
    // A period that cannot be, which a store of an older program may hold and no parent would take, stays at
    // home, named, and the rest goes.
    const auto leftAtHome = [&](const std::string& label, const std::string& reason) {
        outcome.refusals.push_back(
            Text("{0}：期间不成立（{1}），留在本单位没有上报；请删除该期数据后重新填报。", label, reason));
        outcome.refused.push_back(refusal::ImpossiblePeriod{label});
    };
    std::vector<UnreadableReport> unreadable;
    std::vector<StoredReport> reports = ListReportsOfCompany(database, company.number, true, &unreadable);
    for (const UnreadableReport& report : unreadable) {
        const auto info = FindTemplate(database, company.number, report.rptGroupId);
        const auto currency = FindCurrency(database, report.currencyId);
        if (!info || !currency) continue;
        const std::string label =
            info->cycle == 0 ? Text("{0}（{1}）{2}，币别 {3}", info->name, info->number, report.day, currency->number)
                             : suite::ReportLabel(info->name, info->number, info->cycle, report.year, report.period,
                                                  Date::FromCivil(1900, 1, 1), currency->number);
        leftAtHome(label, Text("{0} 不是日期", report.day));
    }
    for (auto& report : reports) {
        const auto info = FindTemplate(database, company.number, report.rptGroupId);
        const auto currency = FindCurrency(database, report.currencyId);
        // Data kept from deleted templates stays at home: the parent has no template to file it under.
        if (!info || !currency) continue;
        if (const auto problem = FindPeriodProblem(info->cycle, report.year, report.period, report.day)) {
            leftAtHome(suite::ReportLabel(info->name, info->number, info->cycle, report.year, report.period, report.day,
                                          currency->number),
                       problem->reason);
            continue;
        }
        const SubmissionKey key = SubmissionKey::Of(report);
        const Submission submission = LoadSubmission(database, key);
        // What the parent accepted is settled; what went up as it stands now goes again only when asked.
        if (submission.Locked()) {
            ++locked;
            continue;
        }
        const SubmissionEvent* handedIn = submission.Last(Act::HandedIn);
        if (!choice.all && handedIn && handedIn->revision == submission.Revision()) {
            ++unchanged;
            continue;
        }
        PackagedReport packaged{{info->number, info->name, info->cycle, currency->number, report.year, report.period, report.day},
                                std::move(report.content)};
        // What the parent would refuse stops the hand-in here, where the person can mend it, instead of
        // failing the whole package there.
        std::string problem;
        try {
            CheckStoredContent(packaged.content);
        } catch (const ComError&) {
            problem = SuiteText("它保存的工作簿已损坏，无法读取");
        }
        if (!problem.empty()) {
            outcome.summary =
                Text("上报数据 {0} 无法上报：{1}。请打开该期报表重新保存，或删除该期数据后再上报；没有写出任何数据包。",
                     ReportLabel(packaged), problem);
            return outcome;
        }
        const std::optional<bool> audit = submission.AuditOfCurrentRevision();
        if (audit != true && !choice.force) {
            const std::string label = ReportLabel(packaged);
            if (audit == false) {
                outcome.refusals.push_back(Text("{0}：最近一次表内审核没有通过，没有上报。", label));
                outcome.refused.push_back(refusal::AuditFailed{label});
            } else {
                outcome.refusals.push_back(Text("{0}：保存以后还没有经过表内审核，没有上报。", label));
                outcome.refused.push_back(refusal::NotAudited{label});
            }
            continue;
        }
        packaged.forced = audit != true;
        if (audit == true) {
            packaged.audited = submission.Last(Act::Audited)->at;
            packaged.auditedBy = submission.Last(Act::Audited)->by;
        }
        packaged.revision = submission.Revision();
        packaged.handedIn = now;
        packaged.handedInBy = actor.user;
        package.reports.push_back(std::move(packaged));
        keys.push_back(key);
    }
    if (package.reports.empty()) {
        const bool nothingSaved = outcome.refusals.empty() && unchanged > 0;
        outcome.summary = SuiteText(!outcome.refusals.empty() ? "没有写出数据包。"
                                    : nothingSaved            ? "上次上报以后没有新保存的上报数据，没有写出数据包。"
                                    : locked > 0              ? "上报数据都已由上级单位接受并锁定，没有需要上报的数据。"
                                                              : "没有可上报的数据。");
        if (nothingSaved) outcome.refused.push_back(refusal::NothingSavedSinceHandIn{});
        return outcome;
    }
    const fs::path path = NewPackagePath(OutgoingFolder(database, package.kind), package.kind, company.number,
                                         company.parentNumber);
    // The revisions count as handed in once the package is there, and the package is there only once they
    // count: it is written under a hidden name inside the transaction and takes its own name after the
    // commit, so that a failure on the way (a full disk at the commit, say) leaves the history as it was
    // and nothing in the outbox that looks like a package.
    const fs::path hidden = path.parent_path() / ("." + path.filename().string() + ".part");
    try {
        database.Transaction([&] {
            for (size_t i = 0; i < keys.size(); ++i) {
                const PackagedReport& r = package.reports[i];
                KeepRevision(database, keys[i], r.revision, r.content);
                RecordAct(database, keys[i], Act::HandedIn, actor, r.revision, r.forced, {}, now);
            }
            WriteSealedPackage(database, hidden, package);
        });
        std::error_code error;
        fs::rename(hidden, path, error);
        if (error) RaiseWriteError(path, error.value());
    } catch (...) {
        std::error_code ignored;
        fs::remove(hidden, ignored);
        throw;
    }
    outcome.written = path;
    outcome.packagesTaken = 1;
    outcome.itemsTaken = static_cast<int>(package.reports.size());
    outcome.summary = Text("已将 {0} 份上报数据写入 {1}：", outcome.itemsTaken, outcome.written.string());
    for (const auto& r : package.reports)
        outcome.summary += "\n" + (r.forced ? Text("{0}，第 {1} 版（未经表内审核）", ReportLabel(r), r.revision)
                                             : Text("{0}，第 {1} 版", ReportLabel(r), r.revision));
    return outcome;
}

ExchangeOutcome MakeTemplatePackage(Database& database, const std::string& senderNum, const std::string& receiverNum,
                                    const std::vector<std::string>& numbers, const fs::path& directory) {
    RequireCompany(database, senderNum);
    const CompanyInfo receiver = RequireCompany(database, receiverNum);
    if (receiver.parentNumber != senderNum)
        RaiseSuiteError(suite_errc::kBadInput, Text("单位 {0} 不是单位 {1} 的上级单位。", senderNum, receiverNum));
    ExchangePackage package{ExchangePackage::Kind::Templates, senderNum, receiverNum, {}, {}};
    auto query = database.Prepare(
        "SELECT FRptGroupNum, FRptGroupName, FCycleID, FBaseRptStyle, FIsModule, FRptContent FROM catalogue "
        "WHERE FCompanyNum = ?1 AND FRptContent IS NOT NULL ORDER BY FRptGroupNum");
    query.Bind(1, senderNum);
    while (query.Next()) {
        const std::string number = query.Text(0);
        if (!numbers.empty() && std::find(numbers.begin(), numbers.end(), number) == numbers.end()) continue;
        // What the catalogue holds goes out as it is or not at all: a value that an older program or a hand
        // left out of range would otherwise arrive as another one (a cycle of 2^40 as 0, a daily report).
        const auto refuse = [&](const char* name, const std::string& reason) {
            RaiseRefusal(suite_errc::kBadInput, Text("报表模板 {0} 的字段 {1} 无效（{2}），没有发送。", number, name, reason),
                         refusal::InvalidTemplateField{number});
        };
        const auto field = [&](int column, const char* name, int64_t least, int64_t most) {
            const int64_t value = query.Int(column);
            if (value < least || value > most) refuse(name, Text("{0} 不在 {1} 至 {2} 之间", value, least, most));
            return static_cast<int32_t>(value);
        };
        const int32_t cycle = field(2, "FCycleID", 0, 12);
        if (cycle != 0 && cycle != 1 && cycle != 3 && cycle != 6 && cycle != 12)
            refuse("FCycleID", Text("{0} 不是报表周期（0 日报，1、3、6 或 12 个月）", cycle));
        const int32_t baseStyle = field(3, "FBaseRptStyle", INT32_MIN, INT32_MAX);
        package.templates.push_back({number, query.Text(1), cycle, baseStyle, query.Int(4) != 0, query.Blob(5)});
    }
    if (package.templates.size() < numbers.size())
        RaiseRefusal(suite_errc::kNotFound, SuiteText("所指定的报表模板有的不在数据存储中。"), refusal::NoSuchTemplate{});
    // An empty package would only be received as nothing: none is written, and the person is told why.
    if (package.templates.empty()) {
        ExchangeOutcome outcome;
        outcome.summary = Text("单位 {0} 没有可以发送的报表模板：没有写出数据包。", senderNum);
        outcome.refused.push_back(refusal::NoTemplatesToSend{senderNum});
        return outcome;
    }
    fs::path folder = directory;
    if (folder.empty()) {
        const auto recipient = TrustedKeys(database, receiverNum);
        folder = recipient && recipient->own ? IncomingFolder(database, package.kind) : OutgoingFolder(database, package.kind);
    }
    const fs::path path = NewPackagePath(folder, package.kind, senderNum, receiverNum);
    WriteSealedPackage(database, path, package);
    ExchangeOutcome outcome;
    outcome.written = path;
    outcome.packagesTaken = 1;
    outcome.itemsTaken = static_cast<int>(package.templates.size());
    outcome.summary = Text("已将 {0} 个报表模板写入 {1}。", outcome.itemsTaken, outcome.written.string());
    return outcome;
}

namespace {

// Whether the very package waits in the folder already: the copy that an import of it from outside left
// there when it failed half way, which the next import takes instead of filing a second copy (that would be
// refused as the same package once the first is taken).
bool WaitsAlready(const fs::path& folder, const Bytes& bytes) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code sizeError;
        if (!entry.is_regular_file(sizeError) || entry.file_size(sizeError) != bytes.size() || sizeError) continue;
        try {
            if (ReadFileAtMost(entry.path(), kLargestPackageFile) == bytes) return true;
        } catch (const ComError&) {
            // A file that cannot be read is no copy of this one.
        }
    }
    return false;
}

}  // namespace

ExchangeOutcome ImportDataPackage(Database& database, const fs::path& file, const std::optional<Actor>& person) {
    ExchangeOutcome outcome;
    const fs::path folder = IncomingFolder(database, ExchangePackage::Kind::Data);
    std::error_code error;
    const bool waiting = fs::weakly_canonical(file.has_parent_path() ? file.parent_path() : ".", error) ==
                         fs::weakly_canonical(folder, error);
    if (!waiting) {
        const Bytes bytes = ReadFileAtMost(file, kLargestPackageFile);
        if (const auto taken = TakenBefore(database, PackageDigest(bytes))) {
            outcome.notes.push_back(Text("{0}：{1}。", file.filename().string(), TakenBeforeText(*taken)));
        } else if (fs::weakly_canonical(file.has_parent_path() ? file.parent_path() : ".", error) ==
                   fs::weakly_canonical(folder / "rejected", error)) {
            // A package refused before (a partner's key that was not trusted yet, say) goes back into the inbox
            // with its reason gone, so that rejected/ holds only what stays refused.
            fs::rename(file, FreeName(folder, file), error);
            if (error) RaiseWriteError(folder / file.filename(), error.value());
            fs::remove(file.string() + ".reason.txt", error);
        } else if (!WaitsAlready(folder, bytes)) {
            MakePrivateFolder(folder);
            // A fresh name: nothing that waits there already is overwritten.
            bool filed = false;
            for (int attempt = 0; !filed && attempt < 100; ++attempt) filed = WriteNewPrivateFile(FreeName(folder, file), bytes);
            if (!filed) RaiseWriteError(folder / file.filename(), EEXIST);
        }
    }
    const Receiving receiving{
        ExchangePackage::Kind::Data,
        [&](const std::string& receiver) { return FindCompany(database, receiver).has_value(); },
        [&](const ExchangePackage& package) -> std::string {
            const auto sender = FindCompany(database, package.sender);
            if (!sender || sender->parentNumber != package.receiver)
                return Text("发送单位 {} 不是本单位的下级单位", package.sender);
            return {};
        },
        [&](const ExchangePackage& package) {
            const auto senderKeys = TrustedKeys(database, package.sender);
            const bool sameStore = senderKeys && senderKeys->own;
            int taken = 0;
            for (size_t i = 0; i < package.reports.size(); ++i) {
                const PackagedReport& r = package.reports[i];
                const int32_t templateId = TemplateIdByNumber(database, package.receiver, r.templateNumber);
                const auto info = templateId ? FindTemplate(database, package.receiver, templateId) : std::nullopt;
                const int32_t currencyId = CurrencyIdByNumber(database, r.currencyNumber);
                if (!info) Refuse(Text("报表模板 {} 不存在", r.templateNumber));
                if (info->cycle != r.cycle)
                    Refuse(Text("报表模板 {0} 的周期是 {1}，数据包中的上报数据 {2} 却是 {3}", r.templateNumber, info->cycle,
                                ReportLabel(r), r.cycle));
                if (currencyId == 0) Refuse(Text("币别 {} 不存在", r.currencyNumber));
                const SubmissionKey key{package.sender, templateId, currencyId, r.year, r.period, r.day};
                const Submission submission = LoadSubmission(database, key);
                if (submission.Locked()) {
                    outcome.notes.push_back(Text("{0}：该期已经接受并锁定，没有接收第 {1} 版。", ReportLabel(r), r.revision));
                    continue;
                }
                // Packages may be carried in any order: an older revision that comes after a newer one goes into
                // the history as it came, and the newer one stays what the parent keeps and decides on. A
                // package without revisions (the older form) is taken as the newest, as it always was.
                const SubmissionEvent* received = submission.LastReceived();
                const bool late = r.revision > 0 && received && r.revision < received->revision;
                if (late)
                    outcome.notes.push_back(Text("{0}：第 {1} 版在已收到的第 {2} 版之后才到，已记入历史，没有取代第 {2} 版。",
                                                 ReportLabel(r), r.revision, received->revision));
                try {
                    // A member of this store keeps its stored report as its own: what it handed in may be older.
                    if (!sameStore && !late)
                        SaveReport(database,
                                   StoredReport{0, templateId, 1, package.sender, currencyId, r.year, r.period, r.day,
                                                false, r.content},
                                   package.receiver);
                } catch (const ComError& error) {
                    Refuse(Text("上报数据 {0} 无法保存：{1}", ReportLabel(r), error.Description()));
                }
                ReceiveRevision(database, key, r, package,
                                person && person->companyNum == package.receiver ? *person
                                                                                 : Actor{package.receiver, SystemUserName()});
                ++taken;
            }
            return taken;
        }};
    TakePackages(database, receiving, outcome);
    Summarise(outcome, "已接收 {0} 个上报数据包，共 {1} 份上报数据。", "收件箱中没有待接收的上报数据。", "没有接收任何上报数据。");
    return outcome;
}

}  // namespace torvane::suite
