#include "host/host_session.h"

#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "component/cs_rpt.h"
#include "host/host_error.h"
#include "host/host_text.h"
#include "host/password_input.h"
#include "host/session_file.h"
#include "platform/automation/component_registry.h"
#include "suite/admin/suite_admin.h"
#include "suite/calls/property_store.h"
#include "suite/calls/session_string.h"
#include "suite/controls/register_controls.h"
#include "suite/register_suite_components.h"
#include "suite/store/store_location.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

// Two locations of one store: the same file, or the same server location.
bool SameStore(const std::string& a, const std::string& b) {
    if (suite::IsServerLocation(a) || suite::IsServerLocation(b)) return a == b;
    std::error_code error;
    if (fs::equivalent(a, b, error)) return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

void RequireStore(const std::string& store) {
    // Whether a server holds a store there is for the server to say, when the store is opened.
    if (suite::IsServerLocation(store)) return;
    std::error_code error;
    if (!fs::is_regular_file(store, error))
        throw HostError(HostText(
            "{0} 处没有数据存储：请用 torvane suite init 新建一个，或用 --suite 或 TORVANE_SUITE 指定另一个。", store));
}

}  // namespace

void RegisterHostComponents(const suite::HostLinkRef& link) {
    auto& registry = ComponentRegistry::Instance();
    RegisterSuiteComponents(registry, link);
    suite::RegisterControls(registry);
    RegisterCsRpt(registry);
}

std::string StorePath(const std::string& suite) {
    if (suite::IsServerLocation(suite)) return suite;
    return fs::absolute(suite).lexically_normal().string();
}

std::string ShownStore(const std::string& store) { return suite::ParseStoreLocation(store).shown; }

void Login(const GlobalOptions& options, const std::string& user, Output& output) {
    RequireStore(StorePath(options.suite));
    LoginWithPassword(options, user, ReadPassword(HostText("{0} 的密码：", user) + " "), output);
}

void LoginWithPassword(const GlobalOptions& options, const std::string& user, const std::string& password,
                       Output& output) {
    const std::string store = StorePath(options.suite);
    RequireStore(store);
    const std::string language = options.language.empty() ? suite::admin::UserLanguage(store, user) : options.language;
    // The credentials are checked first: a failed login leaves the session that the file holds as it is.
    const std::string propsString = suite::Login(store, user, password, language);
    // Then the new login ends the session that the file held before, so that no forgotten session stays open.
    std::optional<std::string> old;
    try {
        old = LoadSession();
    } catch (const HostError&) {
        // A file that cannot be trusted (a link, one that others may read) is what a new login is for: it
        // is replaced, and its session, which cannot be read, runs out by itself.
    }
    if (old && *old != propsString) {
        try {
            suite::EndSession(*old);
        } catch (const std::exception&) {
            // Its store may be gone; the file is replaced all the same.
        }
    }
    SaveSession(propsString);
    const suite::Session session = suite::Session::Open(propsString);
    output.Field("user", session.Info().userName);
    output.Field("company", session.CompanyNum());
    output.Field("language", session.Info().language);
    output.Result(Variant(true));
}

void Logout(Output& output) {
    const auto propsString = LoadSession();
    if (propsString) suite::Logout(*propsString);
    else output.Field("note", HostText("您没有登录，无需注销。"));
    RemoveSession();
    output.Result(Variant(propsString.has_value()));
}

std::string SessionLanguage() {
    try {
        const auto propsString = LoadSession();
        const auto parsed = propsString ? suite::ParseSessionString(*propsString) : std::nullopt;
        return parsed ? parsed->language : std::string();
    } catch (const std::exception&) {
        // A session file that cannot be trusted is told when a command needs the session.
        return {};
    }
}

std::optional<suite::SessionInfo> SessionOnStore(const std::string& store) {
    try {
        const auto propsString = LoadSession();
        const auto parsed = propsString ? suite::ParseSessionString(*propsString) : std::nullopt;
        if (!parsed || !SameStore(store, parsed->store)) return std::nullopt;
        return suite::Session::Open(*propsString).Info();
    } catch (const std::exception&) {
        // No session that holds: whoever runs the command acts as the system's user.
        return std::nullopt;
    }
}

suite::SessionInfo PublishSession(const GlobalOptions& options) {
    const auto propsString = LoadSession();
    if (!propsString)
        throw HostError(HostText("您还没有登录：请用 torvane login --user NAME 登录。"), failure::kSession);
    auto parsed = suite::ParseSessionString(*propsString);
    if (!parsed)
        throw HostError(HostText("{0} 中没有会话：请用 torvane login 重新登录。", SessionFilePath().string()),
                        failure::kSession);
    if (options.suiteGiven && !SameStore(StorePath(options.suite), parsed->store))
        throw HostError(HostText("您的会话属于数据存储 {0}，不属于 {1}：请先用 torvane --suite {1} login 登录。",
                                 ShownStore(parsed->store), ShownStore(options.suite)),
                        failure::kSession);
    if (!options.language.empty()) parsed->language = options.language;
    const std::string published = suite::MakeSessionString(*parsed);
    suite::PublishProcessProperty(suite::kPropsStringProperty, published);
    suite::PublishProcessProperty(suite::kLanguageProperty, parsed->language);
    // The store's answer comes in the person's language, since it is published first.
    return suite::Session::Open(published).Info();
}

}  // namespace torvane::host
