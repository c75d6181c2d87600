// Small recording fakes of the property store, the rights component, the session object, the language
// component, the resource loader, the form-resource loader and the help, for the tests of the session,
// rights and localisation modules.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "component/component_state.h"
#include "component/help_key.h"
#include "component/wait_cursor.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/chm_help.h"
#include "platform/suite/cs_win.h"
#include "platform/suite/frm_res_loader.h"
#include "platform/suite/lang_info.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/res_loader.h"
#include "platform/suite/security_info.h"
#include "platform/suite/share_props.h"

namespace torvane::testing {

struct PropsFake : ShareProps {
    std::map<std::string, Variant> values;
    std::vector<std::pair<int32_t, std::string>> reads;
    Variant getproperty(int32_t& processId, std::string& name) override {
        reads.emplace_back(processId, name);
        auto it = values.find(name);
        return it == values.end() ? Variant() : it->second;
    }
    void setproperty(int32_t, const std::string& name, const Variant& value) override { values[name] = value; }
};

struct SecurityFake : SecurityInfo {
    struct Call {
        std::string props;
        int16_t system, kind;
        int32_t code;
    };
    std::vector<Call> calls;
    Variant answer = true;
    bool fail = false;
    Variant AccessCheck(const std::string& props, int16_t system, int16_t kind, int32_t& code) override {
        calls.push_back({props, system, kind, code});
        if (fail) RaiseError(5, "rights component failed");
        return answer;
    }
};

struct LoginFake : CsLogin {
    std::vector<std::string> sets;
    std::string system, dsn;
    std::string SystemName() const override { return system; }
    void SetSystemName(const std::string& v) override { system = v, sets.push_back("SystemName=" + v); }
    std::string sDsn() const override { return dsn; }
    void SetsDsn(const std::string& v) override { dsn = v, sets.push_back("sDsn=" + v); }
};

struct CsWinFake : CsWin {
    std::shared_ptr<LoginFake> login = std::make_shared<LoginFake>();
    std::shared_ptr<CsLogin> Login() override { return login; }
    std::shared_ptr<CsSysParam> sysparam() override { return nullptr; }
    std::shared_ptr<CsCompanyObjects> CompanyObjects() override { return nullptr; }
    std::shared_ptr<CsCurrencySet> CurrencySet() override { return nullptr; }
    std::shared_ptr<CsRptObjects> RptObjects() override { return nullptr; }
};

struct LangFake : LangInfo {
    Variant language = "CHS";
    int asked = 0;
    Variant CurrentLanguage() override {
        ++asked;
        return language;
    }
};

struct LoaderFake : ResLoader {
    std::map<std::string, std::string> translations;
    std::vector<std::string> failing;
    std::vector<std::string> asked;
    std::string base, language;
    std::string ResFileBaseName() const override { return base; }
    void SetResFileBaseName(const std::string& v) override { base = v; }
    std::string LanguageID() const override { return language; }
    void SetLanguageID(const std::string& v) override { language = v; }
    std::string LoadString(std::string& text) override {
        asked.push_back(text);
        for (const auto& f : failing)
            if (f == text) RaiseError(5, "no such resource");
        auto it = translations.find(text);
        return it == translations.end() ? text : it->second;
    }
};

struct FontFake : FrmResLoader {
    std::vector<std::string> languages;
    Variant SetFrmFont(Form&, std::string& language) override {
        languages.push_back(language);
        return true;
    }
};

struct HelpFake : ClsCHMHelp {
    struct Call {
        int32_t a;
        int16_t b;
        std::string c;
        int32_t d;
        std::string e;
        int32_t f;
    };
    std::vector<Call> calls;
    Variant ShowHELP(int32_t a, int16_t b, const std::string& c, int32_t d, const std::string& e, int32_t f) override {
        calls.push_back({a, b, c, d, e, f});
        return true;
    }
};

// Registers a factory that always hands out the same fake, counting how often it was created.
template <class Fake>
std::shared_ptr<Fake> RegisterShared(std::string_view progId, int* created = nullptr) {
    auto fake = std::make_shared<Fake>();
    ComponentRegistry::Instance().Register(std::string(progId), [fake, created] {
        if (created) ++*created;
        return fake;
    });
    return fake;
}

// Fresh process-wide state before and after each test.
inline void ResetEverything() {
    ComponentRegistry::Instance().Reset();
    ResetComponentState();
    ResetLocalisation();
    ResetWaitCursor();
    ResetHelpObject();
}

}  // namespace torvane::testing
