#include "calc/menu_run.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <osl/file.hxx>

#include "calc/answer_cache.h"
#include "calc/calc_host.h"
#include "calc/close_form.h"
#include "calc/login_form.h"
#include "calc/menu_captions.h"
#include "calc/uno_text.h"
#include "component/cs_rpt.h"
#include "host/component_commands.h"
#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "host/output.h"
#include "host/report_properties.h"
#include "host/session_file.h"
#include "host/store_origin.h"
#include "host/ui_setup.h"
#include "host/workspace.h"
#include "platform/automation/component_registry.h"
#include "platform/forms/form.h"
#include "platform/forms/ui_backend.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/session_string.h"
#include "suite/calls/traced_call.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "ui/uno/uno_ui.h"

namespace torvane::calc {
namespace {

namespace fs = std::filesystem;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

using OpeningMethod = Variant (CsRpt::*)(Variant&, std::string&);

const std::map<std::string, OpeningMethod, std::less<>>& OpeningMethods() {
    static const std::map<std::string, OpeningMethod, std::less<>> methods = {
        {"fill", &CsRpt::CsFillData}, {"view", &CsRpt::ViewCsRpt}, {"modify-template", &CsRpt::CsRevFormula}};
    return methods;
}

// The commands that the command's own handlers run as they are, with the workspace as Calc left it.
bool IsWorkspaceCommand(const std::string& command) {
    static const char* const commands[] = {"audit", "outside-audit", "check", "hand-in", "receive",
                                           "delete-templates", "delete-data"};
    for (const char* name : commands)
        if (command == name) return true;
    return false;
}

css::beans::PropertyValue Property(const char* name, const css::uno::Any& value) {
    css::beans::PropertyValue property;
    property.Name = OUString::createFromAscii(name);
    property.Value = value;
    return property;
}

std::optional<fs::path> FileOf(const Reference<css::frame::XModel>& model) {
    if (!model.is() || model->getURL().isEmpty()) return std::nullopt;
    OUString path;
    if (osl::FileBase::getSystemPathFromFileURL(model->getURL(), path) != osl::FileBase::E_None) return std::nullopt;
    return fs::path(Utf8(path));
}

bool InFolder(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    return fs::weakly_canonical(file.parent_path(), error) == fs::weakly_canonical(folder, error);
}

// Calc's documents of the workspace with changes go to their files first, so that the component reads what
// Calc holds now, its own recalculated values included.
void StoreChangedReports(const Reference<css::uno::XComponentContext>& context, const fs::path& folder) {
    const Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
    const Reference<css::container::XEnumeration> components = desktop->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
        const Reference<css::frame::XModel> model(components->nextElement(), UNO_QUERY);
        const auto file = FileOf(model);
        if (!file || !InFolder(*file, folder)) continue;
        const Reference<css::util::XModifiable> modifiable(model, UNO_QUERY);
        const Reference<css::frame::XStorable> storable(model, UNO_QUERY);
        if (modifiable.is() && modifiable->isModified() && storable.is()) storable->store();
    }
}

// Hidden when the office runs without windows (the tests): a visible frame there ends the office.
bool ReportsHidden() {
    const char* hidden = std::getenv("TORVANE_CALC_HIDDEN");
    return hidden && *hidden && std::string_view(hidden) != "0";
}

void LoadReport(const Reference<css::uno::XComponentContext>& context, const fs::path& file, const std::string& title) {
    OUString url;
    osl::FileBase::getFileURLFromSystemPath(Utf16(file.string()), url);
    const Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
    const Sequence<css::beans::PropertyValue> properties = SequenceOf({Property("Hidden", css::uno::Any(ReportsHidden()))});
    const Reference<css::lang::XComponent> document = desktop->loadComponentFromURL(url, "_blank", 0, properties);
    const Reference<css::frame::XTitle> titled(document, UNO_QUERY);
    if (titled.is() && !title.empty()) titled->setTitle(Utf16(title));
}

struct Run {
    const Reference<css::uno::XComponentContext>& context;
    const Reference<css::frame::XFrame>& frame;
    const std::string& command;
    host::GlobalOptions options;
    host::Output& output;
    ui::UnoUi* uno = nullptr;  // the office's dialogs; none when a script drives them
    bool mayClose = false;     // the close command's answer
};

// Not a menu entry: the question that closing a report with changes asks.
constexpr char kCloseCommand[] = "close";

// The store that a login from the menu goes to: TORVANE_SUITE, else the store of the last session.
std::string LoginStore(const host::GlobalOptions& options) {
    if (options.suiteGiven) return options.suite;
    try {
        const auto propsString = host::LoadSession();
        const auto parsed = propsString ? suite::ParseSessionString(*propsString) : std::nullopt;
        if (parsed) return parsed->store;
    } catch (const host::HostError&) {
        // A session file that cannot be trusted names no store.
    }
    throw host::HostError(host::HostText("不知道要登录哪个数据存储：请在启动 LibreOffice 之前把 TORVANE_SUITE 设为数据存储的位置。"),
                          host::failure::kSession);
}

// The user name and password: the office's dialog, or the login form that a script fills in.
std::optional<ui::UnoUi::Credentials> AskCredentials(Run& run) {
    if (run.uno)
        return run.uno->AskCredentials({host::HostText("登录"), host::HostText("用户名"), host::HostText("密码"),
                                        host::HostText("确定"), host::HostText("取消")},
                                       "");
    LoginForm form;
    auto given = form.Ask();
    if (!given) return std::nullopt;
    return ui::UnoUi::Credentials{std::move(given->user), std::move(given->password)};
}

void LoginFromCalc(Run& run) {
    host::GlobalOptions options = run.options;
    options.suite = LoginStore(run.options);
    const auto credentials = AskCredentials(run);
    if (!credentials) return;
    host::LoginWithPassword(options, credentials->user, credentials->password, run.output);
    CurrentUi().ShowMessage(host::HostText("已登录：{0}", credentials->user));
}

void Open(Run& run, OpeningMethod method) {
    host::Workspace workspace(run.options.workspace);
    Variant openReports = workspace.OpenReportList();
    std::string viewInfo;
    const auto rpt = CreateObject<CsRpt>(progid::kCsRpt);
    const Variant result = ((*rpt).*method)(openReports, viewInfo);
    if (result.Type() == VarType::Bytes) {
        host::ReportProperties properties;
        try {
            properties = host::ReportProperties::Read(suite::ReadXlsx(result.BytesValue()));
        } catch (const ComError&) {
            // Content the host cannot read is still opened, under a plain name.
        }
        const fs::path file = workspace.Add(result.BytesValue(), properties, host::SessionOrigin());
        run.output.Field("opened", file.string());
        run.output.Field("title", viewInfo);
        LoadReport(run.context, file, viewInfo);
    }
    run.output.Result(result);
}

// The active document goes to its file in the workspace, and from there through the command's save; true
// when the component saved it.
bool Save(Run& run) {
    const Reference<css::frame::XController> controller = run.frame.is() ? run.frame->getController() : nullptr;
    const Reference<css::frame::XModel> model = controller.is() ? controller->getModel() : nullptr;
    const auto file = FileOf(model);
    host::Workspace workspace(run.options.workspace);
    if (!file || !InFolder(*file, run.options.workspace))
        throw host::HostError(host::HostText("这个文档不是打开的报表：请用菜单中的填报、查看或修改模板打开报表。"),
                              host::failure::kWorkbook);
    const Reference<css::frame::XStorable> storable(model, UNO_QUERY);
    storable->store();
    host::CommandArgs args;
    args.file = file->string();
    const Variant saved = host::RunComponentCommand("save", args, workspace, run.output, CalcLink());
    return saved.Type() == VarType::Boolean && saved.BoolValue();
}

// The reports whose changes the person gave up when closing them: they leave the workspace with the window.
std::mutex discardedGuard;
std::set<fs::path>& Discarded() {
    static std::set<fs::path> discarded;
    return discarded;
}

// Closing a report with changes that the component never saved asks, as the command's close refuses: save
// them (and close once the component saved them), give them up and close, or keep the report open.
bool MayClose(Run& run) {
    const Reference<css::frame::XController> controller = run.frame.is() ? run.frame->getController() : nullptr;
    const Reference<css::frame::XModel> model = controller.is() ? controller->getModel() : nullptr;
    const auto file = FileOf(model);
    if (!file || !InFolder(*file, run.options.workspace)) return true;
    const host::Workspace workspace(run.options.workspace);
    const fs::path path = workspace.Resolve(file->string());
    const Reference<css::util::XModifiable> modifiable(model, UNO_QUERY);
    const bool changedInCalc = modifiable.is() && modifiable->isModified();
    if (!changedInCalc && !workspace.HasUnsavedChanges(path)) return true;
    host::ReportProperties properties;
    try {
        properties = host::ReportProperties::Read(host::ReadWorkbookFile(path));
    } catch (const host::HostError&) {
        // A file that is no report of the component's is not the component's to ask about.
        return true;
    }
    CloseForm form(path.filename().string(), properties.Kind() != host::kKindView);
    switch (form.Ask()) {
        case CloseForm::Choice::Keep:
            return false;
        case CloseForm::Choice::Save:
            PublishPersonSession();
            return Save(run);
        case CloseForm::Choice::Discard:
            break;
    }
    {
        const std::lock_guard lock(discardedGuard);
        Discarded().insert(path);
    }
    // Calc's own question would ask again what the person has just answered.
    if (modifiable.is()) modifiable->setModified(false);
    return true;
}

void Dispatch(Run& run) {
    if (run.command == "logout") {
        host::Logout(run.output);
        return;
    }
    if (run.command == "login") {
        LoginFromCalc(run);
        return;
    }
    if (run.command == kCloseCommand) {
        run.mayClose = MayClose(run);
        return;
    }
    StoreChangedReports(run.context, run.options.workspace);
    PublishPersonSession();
    if (const auto opening = OpeningMethods().find(run.command); opening != OpeningMethods().end()) {
        Open(run, opening->second);
    } else if (run.command == "save") {
        Save(run);
    } else {
        host::Workspace workspace(run.options.workspace);
        (void)host::RunComponentCommand(run.command, {}, workspace, run.output, CalcLink());
    }
}

// Where the command's lines go: TORVANE_CALC_OUTPUT names a file that each command appends to (the tests read
// it); without it they are dropped, since the person sees the dialogs and messages.
std::unique_ptr<std::ostream> OutputStream() {
    const char* file = std::getenv("TORVANE_CALC_OUTPUT");
    if (file && *file) return std::make_unique<std::ofstream>(file, std::ios::app);
    return std::make_unique<std::ostringstream>();
}

// The office's dialogs, with what they showed written among the command's lines as the script backend
// writes it: a test of a headless office, where every dialog closes at once, reads there what came up.
class TranscribedUi final : public UiBackend {
public:
    TranscribedUi(ui::UnoUi& shown, host::Output& output) : shown_(shown), output_(output) {}

    void RunModal(Form& form) override {
        output_.Transcript("dialog: " + form.Caption());
        shown_.RunModal(form);
        output_.Transcript("closed: " + form.Caption());
    }
    void ShowMessage(const std::string& text) override {
        output_.Transcript("message: " + text);
        shown_.ShowMessage(text);
    }
    int16_t AskQuestion(const std::string& text, bool flag) override {
        const int16_t answer = shown_.AskQuestion(text, flag);
        output_.Transcript("question: " + text + (answer == -1 ? " -> yes" : " -> no"));
        return answer;
    }
    void ReportError(const ComError& error) override {
        output_.Transcript("error: " + error.Description());
        shown_.ReportError(error);
    }
    void SetScreenPointer(int16_t pointer) override { shown_.SetScreenPointer(pointer); }
    void Beep() override { shown_.Beep(); }
    void ShowHelp(const std::string& topic) override { shown_.ShowHelp(topic); }

private:
    ui::UnoUi& shown_;
    host::Output& output_;
};

// TORVANE_CALC_UI=script:FILE drives the dialogs from the file, as the command's --ui does, while the file is
// there; without it the office's own dialogs come.
std::optional<host::UiChoice> ScriptChoice() {
    const char* text = std::getenv("TORVANE_CALC_UI");
    const auto choice = text && *text ? host::ParseUiChoice(text) : std::nullopt;
    std::error_code error;
    if (!choice || choice->kind != host::UiKind::Script || !fs::is_regular_file(choice->scriptFile, error))
        return std::nullopt;
    return choice;
}

// Runs the command with the dialogs installed; for the close command, true when the report may close.
bool RunCommand(const Reference<css::uno::XComponentContext>& context, const Reference<css::frame::XFrame>& frame,
                const std::string& command) {
    const auto stream = OutputStream();
    host::Output output(false, *stream);
    output.Field("command", command);
    bool mayClose = false;
    // A command may write the figures or change the session (a save, a hand-in, a receipt, a deletion, a login
    // or logout); the cells that Calc calculates after it, during it too, ask the store again.
    ForgetAnswers();
    try {
        PrepareHost();
        PublishPersonLanguage();
        Run run{context, frame, command, CalcOptions(), output};
        // The person sees a failure where the dialogs are: in the office's message box, or in the script's
        // transcript.
        const auto dispatchTold = [&run] {
            try {
                Dispatch(run);
            } catch (const host::HostError& error) {
                CurrentUi().ShowMessage(error.what());
                throw;
            } catch (const ComError& error) {
                CurrentUi().ReportError(suite::TranslatedError(error));
                throw;
            }
        };
        if (const auto choice = ScriptChoice()) {
            int argc = 0;
            const host::InstalledUi ui(*choice, run.options.dataFolder, output, argc, nullptr);
            dispatchTold();
            mayClose = run.mayClose;
        } else {
            ui::InstalledUnoUi ui(context, frame, host::HostText("上报报表"));
            run.uno = &ui.Ui();
            SetUiBackend(std::make_shared<TranscribedUi>(ui.Ui(), output));
            dispatchTold();
            mayClose = run.mayClose;
        }
    } catch (const host::HostError& error) {
        output.Failure(error.Code(), error.what());
    } catch (const ComError& error) {
        output.Failure(host::failure::kFailed, suite::TranslatedError(error).Description());
    } catch (const css::uno::Exception& error) {
        output.Failure(host::failure::kFailed, Utf8(error.Message));
    } catch (const std::exception& error) {
        output.Failure(host::failure::kFailed, error.what());
    }
    ForgetAnswers();
    // A login or logout, here or by the command since, may have changed the session's language.
    ShowMenuCaptions(context);
    output.Finish();
    return mayClose;
}


}  // namespace

void ForgetClosedReport(const Reference<css::frame::XModel>& model) noexcept {
    try {
        const auto file = FileOf(model);
        const host::GlobalOptions options = CalcOptions();
        if (!file || !InFolder(*file, options.workspace)) return;
        const host::Workspace workspace(options.workspace);
        const fs::path path = workspace.Resolve(file->string());
        host::ReportProperties properties;
        try {
            properties = host::ReportProperties::Read(host::ReadWorkbookFile(path));
        } catch (const host::HostError&) {
            // A file that is no workbook has nothing to save.
        }
        bool discarded = false;
        {
            const std::lock_guard lock(discardedGuard);
            discarded = Discarded().erase(path) > 0;
        }
        // What was opened for viewing cannot be saved: closing it gives nothing up.
        if (!discarded && workspace.HasUnsavedChanges(path) && properties.Kind() != host::kKindView) return;
        workspace.Remove(path);
    } catch (const std::exception&) {
        // Closing goes on whatever the workspace says; the file stays, and torvane list shows it.
    }
}

bool IsMenuCommand(const std::string& command) {
    return OpeningMethods().contains(command) || IsWorkspaceCommand(command) || command == "save" ||
           command == "login" || command == "logout";
}

void RunMenuCommand(const Reference<css::uno::XComponentContext>& context, const Reference<css::frame::XFrame>& frame,
                    const std::string& command) {
    (void)RunCommand(context, frame, command);
}

bool MayCloseReport(const Reference<css::uno::XComponentContext>& context,
                    const Reference<css::frame::XFrame>& frame) noexcept {
    try {
        return RunCommand(context, frame, kCloseCommand);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsWorkspaceReport(const Reference<css::frame::XModel>& model) noexcept {
    try {
        const auto file = FileOf(model);
        return file && InFolder(*file, CalcOptions().workspace);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace torvane::calc
