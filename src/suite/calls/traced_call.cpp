#include "suite/calls/traced_call.h"

#include <map>
#include <new>
#include <utility>

#include <fmt/args.h>
#include <fmt/format.h>

#include "suite/calls/session_string.h"
#include "suite/calls/suite_text.h"

namespace torvane::suite {
namespace {

// The words of each fault of the store, as the catalogues know them.
std::string_view StoreFaultText(StoreFault fault) {
    switch (fault) {
        case StoreFault::kMissing: return "找不到数据存储：{}";
        case StoreFault::kBusy: return "数据存储正忙，请稍后再试。";
        case StoreFault::kUnreachable: return "无法连接数据存储服务器 {0}：{1}";
        case StoreFault::kConnectionLost: return "与数据存储服务器 {0} 的连接已中断：{1}";
        case StoreFault::kRefused: return "数据存储 {0} 拒绝了这项修改：它与已存储的数据不符。";
        case StoreFault::kFailed: return "数据存储 {0} 无法完成这项操作（错误代码 {1}）。";
        case StoreFault::kTaken: return "{0} 处已经有文件：新的数据存储需要一个未被占用的文件名。";
        case StoreFault::kBadPath: return "数据存储的路径不能包含“;”：{0}";
        case StoreFault::kUnknownSetting:
            return "没有名为 {0} 的设置（InboxDirectory、OutboxDirectory、SessionLifetimeMinutes、BusyTimeoutMs、KeyFile）。";
        case StoreFault::kBadSetting: return "设置 {0} 须为正整数，而不是“{1}”。";
        case StoreFault::kDiskFull: return "磁盘已满，无法写入 {0}：请腾出磁盘空间后再试。";
        case StoreFault::kWriteFailed: return "无法写入 {0}：{1}";
        case StoreFault::kReadFailed: return "无法读取 {0}：{1}";
        case StoreFault::kLinkRefused: return "{0} 是一个链接：不会跟随链接写入。";
        case StoreFault::kNotOwnFile: return "{0} 不是本用户自己的普通文件，不会写入。";
        case StoreFault::kNotAFile: return "{0} 不是普通文件。";
        case StoreFault::kTooLarge: return "{0} 有 {1} 字节，超过了上限 {2} 字节。";
        case StoreFault::kNotAStore: return "{0} 不是 Torvane 的数据存储。";
        case StoreFault::kOlderSchema: return "数据存储 {0} 的结构版本是 {1}，比本程序的版本 {2} 旧。";
        case StoreFault::kNewerSchema: return "数据存储 {0} 的结构版本是 {1}，比本程序的版本 {2} 新：请改用更新的程序。";
        case StoreFault::kNoFolder: return "无法建立数据存储 {0}：文件夹 {1} 不存在。请先建立该文件夹，或换一个路径。";
        case StoreFault::kNoPassword:
            return "数据存储服务器 {0} 要求密码，但没有提供：请把密码写入 ~/.pgpass（权限 0600），或写入 PGSERVICEFILE "
                   "（~/.pg_service.conf）中该服务的 password 项。";
        case StoreFault::kNoAnswer: return "数据存储服务器 {0} 在 {1} 秒内没有应答，连接已放弃：请稍后再试，或请管理员检查服务器。";
        case StoreFault::kNoServerClient: return "无法载入 PostgreSQL 的客户端库（{0}），服务器上的数据存储不能使用。请安装 Debian 软件包 libpq5。";
        case StoreFault::kPasswordInLocation:
            return "数据存储的位置不能带密码：请把密码放在密码文件（~/.pgpass）或服务文件里，那里只有您自己能读。";
        case StoreFault::kBadServiceName: return "服务位置应为 service=名称，名称只能由字母、数字、_、- 和 . 组成。";
        case StoreFault::kSemicolonInLocation: return "数据存储的位置不能包含“;”。";
        case StoreFault::kBadLocation: return "无法读取数据存储服务器的位置：{0}";
    }
    return {};
}

using CallFaults = std::map<std::pair<std::string, std::string>, std::function<void()>>;
CallFaults& Faults() {
    static CallFaults faults;
    return faults;
}

}  // namespace

namespace detail {
bool callFaultsSet = false;

void RunCallFault(std::string_view progId, std::string_view member) {
    const auto found = Faults().find({std::string(progId), std::string(member)});
    if (found == Faults().end()) return;
    // A copy, so that a fault may clear itself.
    const std::function<void()> fault = found->second;
    fault();
}
}  // namespace detail

void SetCallFaultForTests(std::string_view progId, std::string_view member, std::function<void()> fault) {
    std::pair<std::string, std::string> key{progId, member};
    if (fault) Faults()[std::move(key)] = std::move(fault);
    else Faults().erase(key);
    detail::callFaultsSet = !Faults().empty();
}

void ClearCallFaultsForTests() {
    Faults().clear();
    detail::callFaultsSet = false;
}

ComError ForeignError(std::exception_ptr failure) {
    // Memory that ran out is told as such; a library's own words are kept as the detail for whoever helps the
    // person; what is not even a std::exception has nothing to say.
    std::string text;
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::bad_alloc&) {
        text = SuiteText("内存不足，这项操作没有完成。");
    } catch (const std::exception& error) {
        try {
            text = fmt::format(fmt::runtime(SuiteText("这项操作没有完成：{0}")), error.what());
        } catch (const fmt::format_error&) {
            // A translation whose placeholders do not fit must not hide the error: the library's words do.
            text = error.what();
        }
    } catch (...) {
        text = SuiteText("这项操作没有完成，原因不明。");
    }
    return ComError(suite_errc::kStoreFailed, std::move(text), "Torvane.Suite");
}

ComError TranslatedError(const ComError& error) {
    if (const auto* limited = dynamic_cast<const CalculationLimitError*>(&error)) {
        try {
            return ComError(error.Number(), fmt::format(fmt::runtime(SuiteText(limited->BuiltIn())), limited->Limit()),
                            error.Source());
        } catch (const fmt::format_error&) {
            // A translation whose placeholders do not fit must not hide the error: the built-in words do.
            return error;
        }
    }
    const auto* stored = dynamic_cast<const StoreError*>(&error);
    if (!stored) return error;
    fmt::dynamic_format_arg_store<fmt::format_context> arguments;
    for (const std::string& argument : stored->Arguments()) arguments.push_back(argument);
    const std::string_view builtIn = StoreFaultText(stored->Fault());
    std::string text;
    try {
        text = fmt::vformat(SuiteText(builtIn), arguments);
    } catch (const fmt::format_error&) {
        // A translation whose placeholders do not fit must not hide the error: the built-in words do.
        text = fmt::vformat(builtIn, arguments);
    }
    return ComError(error.Number(), std::move(text), error.Source());
}

void KeepSessionSecret(const std::string& propsString) {
    // A token so short that it would mask ordinary texts is no token that login made; the whole string is
    // masked all the same.
    if (const auto parsed = ParseSessionString(propsString); parsed && parsed->token.size() >= 16)
        CallTrace::KeepSecret(parsed->token);
    CallTrace::KeepSecret(propsString);
}

TraceValue SessionSecret(const std::string& propsString) {
    KeepSessionSecret(propsString);
    return Secret(propsString);
}

TraceValue TraceArg(const std::shared_ptr<Recordset>& rows) {
    return TraceValue(rows ? nlohmann::json{{"rows", rows->RecordCount()}} : nlohmann::json(nullptr));
}

TraceValue TraceArg(const std::shared_ptr<DataRecord>& record) {
    if (!record) return TraceValue(nlohmann::json(nullptr));
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& name : record->FieldNames()) fields[name] = TraceValue(record->GetField(name)).json;
    return TraceValue(nlohmann::json{{"record", fields}});
}

TraceValue TraceArg(const std::shared_ptr<DataList>& list) {
    return TraceValue(list ? nlohmann::json{{"items", list->Count()}} : nlohmann::json(nullptr));
}

TraceValue TraceError(const ComError& error) {
    return TraceValue(nlohmann::json{{"error", error.Number()}, {"description", error.Description()}});
}

}  // namespace torvane::suite
