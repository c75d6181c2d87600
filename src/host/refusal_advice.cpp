#include "host/refusal_advice.h"

#include <algorithm>

#include "host/host_text.h"
#include "suite/store/store_error.h"

namespace torvane::host {
namespace {

template <class... Ways>
struct Overloaded : Ways... {
    using Ways::operator()...;
};

}  // namespace

std::string CommandLineAdvice(const suite::Refusal& refusal) {
    namespace r = suite::refusal;
    return std::visit(
        Overloaded{
            [](const r::NoSuchUser&) { return HostText("torvane suite list users 列出所有用户。"); },
            [](const r::NoSuchCompany& c) { return HostText("请先用 torvane suite add-company {0} 名称 添加它。", c.company); },
            [](const r::NoSuchParent& c) { return HostText("请先用 torvane suite add-company {0} 名称 添加它。", c.company); },
            [](const r::CompanyExists&) { return HostText("torvane suite list companies 列出所有单位。"); },
            [](const r::NoSuchCurrency&) { return HostText("请先用 torvane suite add-currency 添加它。"); },
            [](const r::CurrencyExists&) { return HostText("torvane suite list currencies 列出所有币别。"); },
            [](const r::NoCompanyYet&) { return HostText("请先用 torvane suite add-company 添加单位。"); },
            [](const r::NoSuchTemplate&) { return HostText("torvane suite list templates 列出所有模板。"); },
            [](const r::CompanyNotNamed& c) {
                return c.companies.empty() ? HostText("请用 --company 指定单位。") : HostText("请用 --company 指定其中一个。");
            },
            [](const r::NoOwnKeys& k) { return HostText("请管理员运行 torvane suite rotate-key --company {0}。", k.company); },
            [](const r::NoTrustedKeys& k) {
                return HostText("请管理员用 torvane suite trust {0} 公钥文件 信任它的公钥。", k.company);
            },
            [](const r::OtherSigningKey& k) {
                return HostText("如果单位 {0} 换了密钥（torvane suite rotate-key），请向它要 torvane suite export-key 导出的新公钥，核对指纹后用 torvane suite trust {0} 公钥文件 信任它，再重新导入这个数据包。",
                                k.company);
            },
            [](const r::NoKeyFile&) {
                return HostText("要放弃原来的私钥、另起一个新的密钥文件，请用 torvane suite rotate-key --new-key-file，然后把新的公钥交给对方重新信任。");
            },
            [](const r::NotAPublicKeyFile&) { return HostText("公钥文件由 torvane suite export-key 写出。"); },
            [](const r::NotAudited&) { return HostText("审核后再上报，或用 torvane hand-in --force 不经审核上报。"); },
            [](const r::AuditFailed&) { return HostText("改正并审核后再上报，或用 torvane hand-in --force 不经审核上报。"); },
            [](const r::NothingSavedSinceHandIn&) { return HostText("全部重新上报：torvane hand-in --all。"); },
            [](const r::ImpossiblePeriod&) { return HostText("torvane delete-data 删除该期数据。"); },
            [](const r::InvalidTemplateField&) { return HostText("请用 torvane suite add-template 重新添加它。"); },
            [](const r::NoTemplatesToSend&) { return HostText("请先用 torvane suite add-template 添加模板。"); },
            [](const r::CurrencyNotNamed&) { return HostText("请用 --currency 指定币别。"); },
            [](const r::NoReturnReason&) { return HostText("请用 --reason 给出原因。"); },
            [](const r::AcceptedAndLocked&) { return HostText("要退回或重新决定，请先用 torvane reopen 重新打开它。"); },
        },
        refusal);
}

std::string CommandLineAdvice(const ComError& error) {
    if (const suite::Refusal* refused = suite::RefusalOf(error)) return CommandLineAdvice(*refused);
    const auto* fault = dynamic_cast<const suite::StoreError*>(&error);
    if (!fault) return {};
    if (fault->Fault() == suite::StoreFault::kNotAStore) return HostText("请检查 --suite 或 TORVANE_SUITE 指向的文件。");
    if (fault->Fault() == suite::StoreFault::kOlderSchema) return HostText("torvane suite migrate 把它升级到本程序的版本。");
    return {};
}

std::string WithAdvice(const std::string& message, const std::string& advice) {
    if (advice.empty()) return message;
    // A message that ends in a Latin letter or stop is followed by a blank; Chinese needs none.
    const bool latin = !message.empty() && static_cast<unsigned char>(message.back()) < 0x80;
    return message + (latin ? " " : "") + advice;
}

void TellAdvice(const std::vector<suite::Refusal>& refused, Output& output) {
    std::vector<std::string> told;
    for (const auto& refusal : refused) {
        const std::string advice = CommandLineAdvice(refusal);
        if (advice.empty() || std::find(told.begin(), told.end(), advice) != told.end()) continue;
        told.push_back(advice);
        output.Item("advice", "advice", advice, advice);
    }
}

}  // namespace torvane::host
