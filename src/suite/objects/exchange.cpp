#include "suite/objects/exchange.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/automation/date_functions.h"
#include "suite/i18n/suite_text.h"
#include "suite/objects/companies.h"
#include "suite/objects/exchange_package.h"
#include "suite/objects/findings.h"
#include "suite/objects/report_data.h"
#include "suite/objects/template_catalogue.h"
#include "suite/objects/traced_call.h"
#include "suite/store/settings.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

namespace fs = std::filesystem;

std::string Text(std::string_view pattern, const auto&... args) {
    return fmt::format(fmt::runtime(SuiteText(pattern)), args...);
}

CompanyInfo RequireCompany(Database& database, const std::string& number) {
    auto company = FindCompany(database, number);
    if (!company) RaiseSuiteError(suite_errc::kNotFound, Text("单位 {} 不存在。", number));
    return *company;
}

std::vector<fs::path> WaitingPackages(const fs::path& inbox) {
    std::vector<fs::path> packages;
    std::error_code error;
    if (!fs::is_directory(inbox, error)) return packages;
    for (const auto& entry : fs::directory_iterator(inbox, error))
        if (entry.is_regular_file() && entry.path().extension() == ".zip") packages.push_back(entry.path());
    std::sort(packages.begin(), packages.end());
    return packages;
}

// Moves an imported package out of the way; a name already taken in "received" gets a number.
void MoveToReceived(const fs::path& package, ExchangeOutcome& outcome) {
    const fs::path folder = package.parent_path() / "received";
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path target = folder / package.filename();
    for (int n = 2; fs::exists(target, error); ++n)
        target = folder / fmt::format("{}-{}{}", package.stem().string(), n, package.extension().string());
    fs::rename(package, target, error);
    if (error)
        outcome.refusals.push_back(
            Text("{0}：已导入，但无法移入 received 文件夹（{1}）。", package.filename().string(), error.message()));
}

// Reads and imports each waiting package; check refuses a package by returning a reason, import stores it
// and answers the number of items it took.
template <class Check, class Import>
void TakePackages(const fs::path& inbox, ExchangeOutcome& outcome, Check check, Import import) {
    const std::vector<fs::path> waiting = WaitingPackages(inbox);
    const std::string progress = SuiteText("接收交换包");
    for (size_t done = 0; done < waiting.size(); ++done) {
        ReportProgress(progress, done, waiting.size());
        const fs::path& path = waiting[done];
        const std::string file = path.filename().string();
        try {
            const ExchangePackage package = ReadPackage(path);
            if (const std::string reason = check(package); !reason.empty()) {
                outcome.refusals.push_back(Text("{0}：{1}，已拒收。", file, reason));
                continue;
            }
            outcome.itemsTaken += import(package);
            ++outcome.packagesTaken;
        } catch (const ComError& error) {
            const std::string why = TranslatedError(error).Description();
            outcome.refusals.push_back(Text("{0}：无法接收（{1}）。", file, why));
            continue;
        }
        MoveToReceived(path, outcome);
    }
    ReportProgress(progress, waiting.size(), waiting.size());
}

// The summary of an inbox: what was taken, that nothing was waiting, or that everything waiting was refused.
void Summarise(ExchangeOutcome& outcome, std::string_view taken, std::string_view nothingWaiting,
               std::string_view allRefused) {
    if (outcome.packagesTaken > 0) outcome.summary = Text(taken, outcome.packagesTaken, outcome.itemsTaken);
    else outcome.summary = SuiteText(outcome.refusals.empty() ? nothingWaiting : allRefused);
}

fs::path NewPackagePath(const fs::path& directory, std::string_view kind, const std::string& sender,
                        const std::string& receiver) {
    std::error_code error;
    fs::create_directories(directory, error);
    if (error)
        RaiseSuiteError(suite_errc::kStoreFailed, fmt::format("cannot make the folder {}: {}", directory.string(), error.message()));
    const CivilDate today = Today().Civil();
    const int32_t seconds = Now().SecondsOfDay();
    const std::string stem = fmt::format("{}-{}-to-{}-{:04}{:02}{:02}-{:02}{:02}{:02}", kind, FileNamePart(sender),
                                         FileNamePart(receiver), today.year, today.month, today.day, seconds / 3600,
                                         seconds / 60 % 60, seconds % 60);
    fs::path path = directory / (stem + ".zip");
    for (int n = 2; fs::exists(path, error); ++n) path = directory / fmt::format("{}-{}.zip", stem, n);
    return path;
}

}  // namespace

std::string ExchangeOutcome::Text() const {
    std::string text;
    for (const auto& line : refusals) text += line + "\n";
    return text + summary;
}

ExchangeOutcome ReceiveTemplatePackages(Database& database, const std::string& companyNum) {
    const CompanyInfo company = RequireCompany(database, companyNum);
    ExchangeOutcome outcome;
    TakePackages(
        InboxDirectory(database), outcome,
        [&](const ExchangePackage& package) -> std::string {
            if (package.kind != ExchangePackage::Kind::Templates) return SuiteText("不是报表模板包");
            if (package.receiver != company.number) return Text("接收单位 {} 不是本单位", package.receiver);
            if (company.parentNumber.empty() || package.sender != company.parentNumber)
                return Text("发送单位 {} 不是本单位的上级单位", package.sender);
            return {};
        },
        [&](const ExchangePackage& package) {
            return database.Transaction([&] {
                for (const auto& t : package.templates)
                    UpsertTemplate(database, company.number, TemplateInfo{0, t.number, t.name, t.cycle, t.baseStyle, t.isModule, {}},
                                   t.content);
                return static_cast<int>(package.templates.size());
            });
        });
    Summarise(outcome, "已接收 {0} 个报表模板包，共 {1} 个报表模板。", "收件箱中没有待接收的报表模板。", "没有接收任何报表模板。");
    return outcome;
}

ExchangeOutcome MakeDataPackage(Database& database, const std::string& companyNum) {
    const CompanyInfo company = RequireCompany(database, companyNum);
    ExchangeOutcome outcome;
    if (company.parentNumber.empty()) {
        outcome.summary = SuiteText("本单位没有上级单位，无法上报数据。");
        return outcome;
    }
    ExchangePackage package{ExchangePackage::Kind::Data, company.number, company.parentNumber, {}, {}};
    for (auto& report : ListReportsOfCompany(database, company.number, true)) {
        const auto info = FindTemplate(database, company.number, report.rptGroupId);
        const auto currency = FindCurrency(database, report.currencyId);
        // Data kept from deleted templates stays at home: the parent has no template to file it under; so does
        // data of a period that cannot be, which an older store may hold and no parent would take.
        if (!info || !currency || !IsStorablePeriod(info->cycle, report.year, report.period)) continue;
        package.reports.push_back({info->number, info->name, info->cycle, currency->number, report.year, report.period,
                                   report.day, std::move(report.content)});
    }
    if (package.reports.empty()) {
        outcome.summary = SuiteText("没有可上报的数据。");
        return outcome;
    }
    outcome.written = NewPackagePath(OutboxDirectory(database), "data", company.number, company.parentNumber);
    WritePackage(outcome.written, package);
    outcome.packagesTaken = 1;
    outcome.itemsTaken = static_cast<int>(package.reports.size());
    outcome.summary = Text("已将 {0} 份上报数据写入 {1}。", outcome.itemsTaken, outcome.written.string());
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
        package.templates.push_back({number, query.Text(1), static_cast<int32_t>(query.Int(2)),
                                     static_cast<int32_t>(query.Int(3)), query.Int(4) != 0, query.Blob(5)});
    }
    if (package.templates.size() < numbers.size())
        RaiseSuiteError(suite_errc::kNotFound,
                        SuiteText("所指定的报表模板有的不在数据存储中：torvane suite list templates 列出所有模板。"));
    ExchangeOutcome outcome;
    outcome.written = NewPackagePath(directory, "templates", senderNum, receiverNum);
    WritePackage(outcome.written, package);
    outcome.packagesTaken = 1;
    outcome.itemsTaken = static_cast<int>(package.templates.size());
    outcome.summary = Text("已将 {0} 个报表模板写入 {1}。", outcome.itemsTaken, outcome.written.string());
    return outcome;
}

ExchangeOutcome ReceiveDataPackages(Database& database, const std::string& companyNum) {
    const CompanyInfo company = RequireCompany(database, companyNum);
    ExchangeOutcome outcome;
    TakePackages(
        InboxDirectory(database), outcome,
        [&](const ExchangePackage& package) -> std::string {
            if (package.kind != ExchangePackage::Kind::Data) return SuiteText("不是上报数据包");
            if (package.receiver != company.number) return Text("接收单位 {} 不是本单位", package.receiver);
            const auto sender = FindCompany(database, package.sender);
            if (!sender || sender->parentNumber != company.number)
                return Text("发送单位 {} 不是本单位的下级单位", package.sender);
            return {};
        },
        [&](const ExchangePackage& package) {
            return database.Transaction([&] {
                for (const auto& r : package.reports) {
                    const int32_t templateId = TemplateIdByNumber(database, company.number, r.templateNumber);
                    const int32_t currencyId = CurrencyIdByNumber(database, r.currencyNumber);
                    if (templateId == 0) RaiseSuiteError(suite_errc::kNotFound, Text("报表模板 {} 不存在", r.templateNumber));
                    if (currencyId == 0) RaiseSuiteError(suite_errc::kNotFound, Text("币别 {} 不存在", r.currencyNumber));
                    SaveReport(database, StoredReport{0, templateId, 1, package.sender, currencyId, r.year, r.period, r.day,
                                                      false, r.content});
                }
                return static_cast<int>(package.reports.size());
            });
        });
    Summarise(outcome, "已接收 {0} 个上报数据包，共 {1} 份上报数据。", "收件箱中没有待接收的上报数据。", "没有接收任何上报数据。");
    return outcome;
}

}  // namespace torvane::suite
