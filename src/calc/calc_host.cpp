#include "calc/calc_host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "calc/answer_cache.h"
#include "host/host_session.h"
#include "host/locale_language.h"
#include "host/session_file.h"
#include "suite/calls/property_store.h"
#include "suite/catalogues/catalogues.h"

namespace torvane::calc {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// The folder that the office unpacked the extension into: the library lies there beside the catalogues.
fs::path ExtensionFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ExtensionFolder), &info) == 0 || !info.dli_fname) return {};
    return fs::path(info.dli_fname).parent_path();
}

const suite::HostLinkRef& LinkRef() {
    static const suite::HostLinkRef link = std::make_shared<suite::HostLink>();
    return link;
}

}  // namespace

host::GlobalOptions CalcOptions() {
    host::Environment environment;
    environment.suiteVariable = Variable("TORVANE_SUITE");
    environment.workspaceVariable = Variable("TORVANE_WORKSPACE");
    environment.dataHome = Variable("XDG_DATA_HOME").value_or("");
    environment.home = Variable("HOME").value_or("");
    host::GlobalOptions options;
    // Without TORVANE_SUITE the session names its store: the office's working folder means nothing here.
    options.suiteGiven = environment.suiteVariable.has_value();
    options.suite = environment.suiteVariable.value_or("");
    options.workspace = host::DefaultWorkspace(environment);
    options.dataFolder = host::UserDataFolder(environment);
    return options;
}

void PrepareHost() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        std::error_code error;
        const fs::path catalogues = ExtensionFolder() / "i18n";
        if (fs::is_directory(catalogues, error)) suite::SetCatalogueDirectory(catalogues);
        host::RegisterHostComponents(LinkRef());
    });
}

suite::HostLink& CalcLink() { return *LinkRef(); }

std::string PublishPersonLanguage() {
    std::string language = host::SessionLanguage();
    if (language.empty()) language = host::LocaleLanguage();
    suite::PublishProcessProperty(suite::kLanguageProperty, language);
    return language;
}

uint64_t PublishPersonSession() {
    // A thousand cells ask within a second: the session is checked against the store again only when the
    // session file changed (a login or logout by the command or the menu). The suite checks the token at
    // every call all the same, so an expired session is told either way.
    static std::mutex guard;
    static std::optional<std::pair<fs::file_time_type, uintmax_t>> published;
    static uint64_t generation = 0;
    const std::lock_guard lock(guard);
    std::error_code error;
    const fs::path file = host::SessionFilePath();
    const auto written = fs::last_write_time(file, error);
    const auto size = error ? 0 : fs::file_size(file, error);
    const auto seen = error ? std::nullopt : std::optional(std::pair(written, size));
    if (seen && published == seen) return generation;
    published.reset();
    ++generation;
    ForgetAnswers();
    PublishPersonLanguage();
    (void)host::PublishSession(CalcOptions());
    published = seen;
    return generation;
}

}  // namespace torvane::calc
