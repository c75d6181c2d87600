// The torvane command. Until the host's own commands are in place, `torvane demo` shows what is built: the
// rights checks against a small in-process suite, and each refusal message in the three languages.
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "component/rights.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/lang_info.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/res_loader.h"
#include "platform/suite/security_info.h"
#include "platform/suite/share_props.h"

namespace torvane {
namespace {

struct DemoProps : ShareProps {
    std::map<std::string, Variant> values;
    Variant getproperty(int32_t&, std::string& name) override { return values[name]; }
    void setproperty(int32_t, const std::string& name, const Variant& value) override { values[name] = value; }
};

// The demo user may view and fill data, nothing else.
struct DemoSecurity : SecurityInfo {
    Variant AccessCheck(const std::string&, int16_t, int16_t, int32_t& code) override {
        return code == right::kView || code == right::kFillData;
    }
};

struct DemoLanguage : LangInfo {
    std::string language = "CHS";
    Variant CurrentLanguage() override { return language; }
};

struct DemoLoader : ResLoader {
    std::string base, language;
    std::string ResFileBaseName() const override { return base; }
    void SetResFileBaseName(const std::string& v) override { base = v; }
    std::string LanguageID() const override { return language; }
    void SetLanguageID(const std::string& v) override { language = v; }
    std::string LoadString(std::string& text) override {
        static const std::map<std::pair<std::string, std::string>, std::string> kTexts = {
            {{"CHT", "你没有接收合并报表模板的权限！"}, "你沒有接收合併報表模板的權限！"},
            {{"EN", "你没有接收合并报表模板的权限！"}, "You have no right to receive consolidation report templates!"},
            {{"CHT", "你没有修改合并报表模板的权限！"}, "你沒有修改合併報表模板的權限！"},
            {{"EN", "你没有修改合并报表模板的权限！"}, "You have no right to modify consolidation report templates!"},
            {{"CHT", "您没有删除上报报表模板的权限！"}, "您沒有刪除上報報表模板的權限！"},
            {{"EN", "您没有删除上报报表模板的权限！"}, "You have no right to delete submission report templates!"},
            {{"CHT", "您没有上报数据的权限！"}, "您沒有上報數據的權限！"},
            {{"EN", "您没有上报数据的权限！"}, "You have no right to hand in data!"},
            {{"CHT", "你没有删除合并报表的权限！"}, "你沒有刪除合併報表的權限！"},
            {{"EN", "你没有删除合并报表的权限！"}, "You have no right to delete consolidation reports!"},
        };
        auto it = kTexts.find({language, text});
        return it == kTexts.end() ? text : it->second;
    }
};

int Demo() {
    auto& registry = ComponentRegistry::Instance();
    auto props = std::make_shared<DemoProps>();
    props->values["PropsString"] = "Store=demo;Session=demo;Language=CHS;";
    auto language = std::make_shared<DemoLanguage>();
    registry.Register(std::string(progid::kShareProps), [props] { return props; });
    registry.Register(std::string(progid::kSecurityInfo), [] { return std::make_shared<DemoSecurity>(); });
    registry.Register(std::string(progid::kLangInfo), [language] { return language; });
    registry.Register(std::string(progid::kResLoader), [] { return std::make_shared<DemoLoader>(); });

    struct Guarded {
        const char* method;
        bool (*check)();
        const char* refusal;
    };
    const Guarded methods[] = {
        {"CsRevModule", CheckReceiveTemplates, "你没有接收合并报表模板的权限！"},
        {"CsRevFormula", CheckModifyTemplate, "你没有修改合并报表模板的权限！"},
        {"DelModult", CheckDeleteTemplate, "您没有删除上报报表模板的权限！"},
        {"CsFillData", CheckFillData, "你没有制作合并报表的权限！"},
        {"CsHandinData", CheckHandInData, "您没有上报数据的权限！"},
        {"CsDelRpt", CheckDeletePeriodData, "你没有删除合并报表的权限！"},
        {"ViewCsRpt", CheckView, "您没有查询上报报表的权限！"},
    };
    for (const char* code : {"CHS", "CHT", "EN"}) {
        language->language = code;
        std::printf("== language %s\n", code);
        for (const auto& m : methods) {
            if (m.check()) std::printf("%-13s granted\n", m.method);
            else std::printf("%-13s refused: %s\n", m.method, LoadResString(m.refusal).c_str());
        }
        ResetLocalisation();
    }
    return 0;
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "demo") return torvane::Demo();
    std::fprintf(stderr, "usage: torvane demo\n");
    return 2;
}
