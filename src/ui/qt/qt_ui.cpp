#include "ui/qt/qt_ui.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/forms/form.h"
#include "ui/qt/display_probe.h"
#include "ui/qt/form_window.h"
#include "ui/qt/message_boxes.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

constexpr std::string_view kTitle = "上报报表";

// The help of each dialog, by form name; the help of the suite as a whole for anything else.
const std::map<std::string, std::string, std::less<>>& HelpTexts() {
    static const std::map<std::string, std::string, std::less<>> texts = {
        {"frmRptList",
         "勾选报表，选择币别、年度和月份（日报还要选择日期），然后按命令按钮。\n"
         "点击“代码”、“报表名称”或“报表周期”列标题，可以按该列排序。"},
        {"FrmDelCsRpt",
         "选择币别、年度和月份（日报还要选择日期），列表中显示该期有数据的上报报表。\n"
         "勾选报表后按“删除”，删除所选报表该期的数据。"},
    };
    return texts;
}
constexpr std::string_view kGeneralHelp = "上报报表：填写、审核、上报和查询合并报表的上报数据。";

// Qt wants one application object at a time, made before the first window. It is not left to the static
// objects' destruction at exit, when Qt's own global objects may be gone: CloseQtApplication ends it, or the
// end of the process frees what the window system holds.
struct QtApplication {
    QtApplication(int& argc, char** argv) : app(argc, argv) {}

    // Qt's own texts and the calendar's names in the user's language; nothing changes while it stays the same.
    void UseLanguage(const std::string& language) {
        if (language == shownLanguage) return;
        shownLanguage = language;
        const QLocale locale = language == "CHS"  ? QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China)
                               : language == "CHT" ? QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan)
                               : language == "EN"  ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                   : QLocale::system();
        QLocale::setDefault(locale);
        QCoreApplication::removeTranslator(&qtTexts);
        if (qtTexts.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexts);
    }

    QApplication app;
    QTranslator qtTexts;
    std::optional<std::string> shownLanguage;
};

std::unique_ptr<QtApplication>& Application() {
    static std::unique_ptr<QtApplication>* application = new std::unique_ptr<QtApplication>();
    return *application;
}

void EnsureApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) return;
    Application() = std::make_unique<QtApplication>(argc, argv);
}

void UseLanguage(const std::string& language) {
    if (Application()) Application()->UseLanguage(language);
}

std::optional<Qt::CursorShape> CursorOf(int16_t pointer) {
    switch (pointer) {
    case 0: return std::nullopt;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    default: return Qt::ArrowCursor;
    }
}

class QtUi final : public UiBackend {
public:
    QtUi(Translate translate, CurrentLanguage language)
        : translate_(std::move(translate)), language_(std::move(language)) {}

    void RunModal(Form& form) override {
        FollowLanguage();
        FormWindow window(form, Top());
        windows_.push_back(&window);
        window.Run();
        windows_.pop_back();
    }

    void ShowMessage(const std::string& text) override {
        FollowLanguage();
        ShowMessageBox(Top(), Title(), ToQString(text));
    }

    int16_t AskQuestion(const std::string& text, bool flag) override {
        FollowLanguage();
        return AskQuestionBox(Top(), Title(), ToQString(text), flag);
    }

    void ReportError(const ComError& error) override {
        FollowLanguage();
        ShowErrorBox(Top(), Title(), error);
    }

    // The override cursor shows over every window of the application, as the screen-wide pointer does.
    void SetScreenPointer(int16_t pointer) override {
        const auto shape = CursorOf(pointer);
        if (!shape) {
            if (overriding_) QApplication::restoreOverrideCursor();
            overriding_ = false;
        } else if (overriding_) {
            QApplication::changeOverrideCursor(QCursor(*shape));
        } else {
            QApplication::setOverrideCursor(QCursor(*shape));
            overriding_ = true;
        }
    }

    void Beep() override { QApplication::beep(); }

    void ShowHelp(const std::string& topic) override {
        QString text = ToQString(Translated(HelpFor(windows_.empty() ? nullptr : &windows_.back()->ShownForm())));
        if (!topic.empty()) text = ToQString(topic) + QStringLiteral("\n\n") + text;
        if (windows_.empty()) ShowMessageBox(nullptr, Title(), text);
        else windows_.back()->ShowHelp(Title(), text);
    }

private:
    [[nodiscard]] QWidget* Top() const { return windows_.empty() ? nullptr : windows_.back(); }

    // A language that cannot be told leaves Qt's texts as they are.
    void FollowLanguage() const {
        try {
            if (language_) UseLanguage(language_());
        } catch (const std::exception&) {
        }
    }

    [[nodiscard]] static std::string HelpFor(const Form* form) {
        if (form)
            if (auto it = HelpTexts().find(form->Name()); it != HelpTexts().end()) return it->second;
        return std::string(kGeneralHelp);
    }

    // A text that cannot be translated is shown as it is built in.
    [[nodiscard]] std::string Translated(const std::string& text) const {
        try {
            return translate_ ? translate_(text) : text;
        } catch (const std::exception&) {
            return text;
        }
    }

    [[nodiscard]] QString Title() const { return ToQString(Translated(std::string(kTitle))); }

    Translate translate_;
    CurrentLanguage language_;
    std::vector<FormWindow*> windows_;
    bool overriding_ = false;
};

}  // namespace

std::shared_ptr<UiBackend> MakeQtUi(int& argc, char** argv, Translate translate, CurrentLanguage language) {
    EnsureApplication(argc, argv);
    return std::make_shared<QtUi>(std::move(translate), std::move(language));
}

void CloseQtApplication() {
    if (!Application()) return;
    // Windows that went away are taken down on the window system now, not when the process ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Application().reset();
}

bool QtDisplayAvailable() {
    // An application object that is there already decides: only a GUI one can open windows.
    if (QCoreApplication::instance()) return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string_view name = platform ? platform : "";
    if (name.starts_with("xcb")) return XDisplayReachable();
    if (name.starts_with("wayland")) return WaylandDisplayReachable();
    if (!name.empty()) return true;  // offscreen, minimal, vnc, linuxfb, eglfs: no window system to reach
    // Qt tries Wayland and then X, so either will do.
    return WaylandDisplayReachable() || XDisplayReachable();
}

}  // namespace torvane::ui
