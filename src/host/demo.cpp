#include "host/demo.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "host/component_commands.h"
#include "host/function_cells.h"
#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "host/interrupt_cleanup.h"
#include "host/locale_language.h"
#include "host/ui_setup.h"
#include "host/workspace.h"
#include "host/workspace_commands.h"
#include "platform/automation/date_functions.h"
#include "suite/admin/demo_suite.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/sessions.h"
#include "suite/trace/call_trace.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

// A folder of the demo's own, made so that nobody else can have made it first, and removed at the end.
class DemoFolder {
public:
    DemoFolder() {
        std::string pattern = (fs::temp_directory_path() / "torvane-demo-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw HostError(HostText("无法在 {0} 中为演示创建文件夹。", fs::temp_directory_path().string()));
        path_ = pattern;
    }
    ~DemoFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    DemoFolder(const DemoFolder&) = delete;
    DemoFolder& operator=(const DemoFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
    // Its store and keys go also when the demo is interrupted.
    CleanupOnInterrupt onInterrupt_{[this] {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }};
};

class Demo {
public:
    Demo(const fs::path& folder, Output& output, suite::HostLink& link)
        : workspace_(folder / "workspace"), output_(output), link_(link) {}

    // Runs one step: its title, what the person does in its dialog, then the step itself with the person's
    // actions as the dialog's script. A failing step is told and the next one runs.
    void Step(const std::string& title, const std::vector<std::string>& actions, const std::function<void()>& body) {
        output_.Transcript("");
        output_.Transcript(fmt::format("== {}. {}", ++number_, title));
        std::string script;
        for (const auto& action : actions) {
            output_.Transcript("person: " + action);
            script += action + "\n";
        }
        std::istringstream in(script);
        try {
            const InstalledUi ui(in, output_);
            body();
        } catch (const ComError& failure) {
            output_.Transcript("failed: " + suite::TranslatedError(failure).Description());
            ok_ = false;
        } catch (const std::exception& failure) {
            output_.Transcript(std::string("failed: ") + failure.what());
            ok_ = false;
        }
    }

    void Command(const std::string& command, const std::vector<std::string>& actions, const std::string& title) {
        Step(title, actions, [&] { RunComponentCommand(command, CommandArgs{}, workspace_, output_, link_); });
    }

    // The workbook of that kind that the steps have opened.
    std::string Opened(int32_t kind) const {
        for (const auto& book : workspace_.Workbooks())
            if (book.properties.Kind() == kind) return book.path.string();
        throw HostError(HostText("没有打开类型为 {0} 的工作簿。", KindName(kind)));
    }

    Workspace& Books() { return workspace_; }
    Output& Out() { return output_; }
    suite::HostLink& Link() { return link_; }
    [[nodiscard]] bool Ok() const { return ok_; }

private:
    Workspace workspace_;
    Output& output_;
    suite::HostLink& link_;
    int number_ = 0;
    bool ok_ = true;
};

CommandArgs FileArgs(const std::string& file, std::vector<std::string> words = {}) {
    CommandArgs args;
    args.file = file;
    args.words = std::move(words);
    return args;
}

}  // namespace

bool RunDemo(const GlobalOptions& options, Output& output) {
    const DemoFolder folder;
    const suite::admin::DemoSuite suite = suite::admin::SeedDemoSuite(folder.Path() / "suite");
    const auto link = std::make_shared<suite::HostLink>();
    RegisterHostComponents(link);
    if (!options.trace.empty()) suite::CallTrace::Open(options.trace);
    const std::string language = options.language.empty() ? LocaleLanguage() : options.language;
    // The demo's session lives in this process only; the person's own session file is left alone.
    const std::string propsString = suite::Login(suite.store, suite.keeper.name, suite.keeper.password, language);

    const Date today = Today();
    output.Field("suite", HostText("演示数据存储在 {0}，单位 {1}（上级单位 {2}），用户 {3}", folder.Path().string(),
                                   suite.memberNum, suite.parentNum, suite.keeper.name));
    output.Field("today", fmt::format("{:04}-{:02}-{:02}", today.Year(), today.Month(), today.Day()));

    Demo demo(folder.Path(), output, *link);
    demo.Command("fill", {"tick M01", "click cmdOK"}, HostText("以第一种币别填写本月的月报模板 M01"));
    demo.Step(HostText("输入三项资产的金额，合计随之更新"), {}, [&] {
        const std::string book = demo.Opened(kKindFill);
        for (const auto& [cell, amount] : std::vector<std::pair<std::string, std::string>>{
                 {"B3", "150000"}, {"B4", "86000"}, {"B5", "42000"}}) {
            demo.Out().Transcript("person: " + HostText("在 {0} 中输入 {1}", cell, amount));
            SetCell(demo.Books(), FileArgs(book, {cell, amount}), demo.Out());
        }
        const suite::Workbook filled = ReadWorkbookFile(book);
        demo.Out().Field("total", PlaceText(filled, 0, "B6") + " = " + CellText(filled.SheetAt(0).Value("B6")));
    });
    demo.Step(HostText("通过 CalcItemFormula 计算 ITEM 公式"), {}, [&] {
        RunComponentCommand("item", FileArgs(demo.Opened(kKindFill)), demo.Books(), demo.Out(), demo.Link());
    });
    demo.Step(HostText("通过 Cs_REF_F 计算 CS_REF_F 公式（资产负债表中没有这种公式：一批空的调用）"), {}, [&] {
        RunComponentCommand("ref-f", FileArgs(demo.Opened(kKindFill)), demo.Books(), demo.Out(), demo.Link());
    });
    demo.Step(HostText("保存报表数据"), {}, [&] {
        RunComponentCommand("save", FileArgs(demo.Opened(kKindFill)), demo.Books(), demo.Out(), demo.Link());
    });
    demo.Command("audit", {"tick M01", "click cmdInAudit"}, HostText("对本月的报表进行表内审核"));
    // A period open for filling is opened neither for viewing nor deleted, so the person closes it first.
    demo.Step(HostText("关闭填好的工作簿"), {}, [&] {
        CloseWorkbook(demo.Books(), FileArgs(demo.Opened(kKindFill)), demo.Out());
    });
    demo.Command("view", {"tick M01", "click cmdOK"}, HostText("查看已保存的这一期"));
    demo.Command("check", {"click cmdCheck"}, HostText("对每个模板进行报前检查"));
    demo.Command("hand-in", {}, HostText("把数据上报给上级单位"));
    demo.Command("delete-data", {"tick M01", "answer yes", "click CmdDelete", "show ZQGrid", "click cmdCancel"},
                 HostText("删除本月已保存的数据"));

    suite::Logout(propsString);
    output.Transcript("");
    output.Result(Variant(demo.Ok()));
    return demo.Ok();
}

}  // namespace torvane::host
