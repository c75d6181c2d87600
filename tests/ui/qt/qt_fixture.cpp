/*
 * Sets up a fake suite around real Qt dialogs and supplies the clicks and keys that drive them.
 * The fixture's constructor resets the shared suite state, registers the fakes, fixes the clock
 * and fills the catalogue; its destructor undoes the process-wide settings. A test first queues a
 * person with While and then calls Run, which blocks in the dialog's modal loop, where the queued
 * person gets its turn. The free functions at the end turn the grid's one-based rows and columns
 * into model indexes and read back what the window shows.
 */
#include "qt_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include "component/cs_rpt.h"
#include "dataservices/cycles.h"
#include "localisation/language.h"
#include "localisation/resource_strings.h"
#include "platform/automation/date_functions.h"
#include "suite/controls/grid.h"
#include "suite/i18n/language_objects.h"
#include "ui/qt/qt_ui.h"

namespace torvane::testing {
namespace {

Date D(int32_t year, int32_t month, int32_t day) { return Date::FromCivil(year, month, day); }

std::shared_ptr<DataRecord> StoredReport(int32_t id, const std::string& code, const std::string& name, int32_t cycle) {
    auto record = std::make_shared<DataRecord>();
    record->SetField("FRptGroupID", id);
    record->SetField("FRptGroupName", name);
    record->SetField("FRptGroupNum", code);
    record->SetField("FCycleID", cycle);
    record->SetField("FBaseRptStyle", 0);
    record->SetField("FUptDate", D(2008, 3, 1));
    return record;
}

}  // namespace

// QApplication keeps references to argc and argv, so these are static and outlive the call. The
// texts and the language come through functions rather than as fixed values, because one backend
// serves tests that run in different languages.
std::shared_ptr<UiBackend> QtBackend() {
    static int argc = 1;
    static char name[] = "ui_qt_tests";
    static char* argv[] = {name, nullptr};
    static const std::shared_ptr<UiBackend> backend =
        ui::MakeQtUi(
            argc, argv, [](const std::string& text) { return LoadResString(text); }, [] { return GetCurrentLanguage(); });
    return backend;
}

void QtRecordingUi::SetScreenPointer(int16_t pointer) {
    RecordingUi::SetScreenPointer(pointer);
    QtBackend()->SetScreenPointer(pointer);
}

void QtRecordingUi::ShowHelp(const std::string& topic) {
    RecordingUi::ShowHelp(topic);
    QtBackend()->ShowHelp(topic);
}

QtDialogTest::QtDialogTest() {
    ResetSuiteState();
    QtBackend();
    SetUiBackend(ui);
    auto& registry = ComponentRegistry::Instance();
    RegisterSession();
    RegisterFake<FakeSecurityInfo>(progid::kSecurityInfo);
    RegisterFake<FakeLangInfo>(progid::kLangInfo);
    RegisterFake<FakeResLoader>(progid::kResLoader);
    RegisterFake<FakeFrmResLoader>(progid::kFrmResLoader);
    registry.Register(std::string(progid::kChmHelp), [] { return std::make_shared<suite::ChmHelpObject>(); });
    csWin = RegisterFake<FakeCsWin>(progid::kCsWin);
    RegisterFake<FakeVersionConvert>(progid::kVersionConvert);
    RegisterFake<FakeMemFileCtrl>(progid::kMemFile);
    groups = RegisterFake<FakeRptGroupInfo>(progid::kRptGroupInfo);
    currencies = RegisterFake<FakeCurrencyInfo>(progid::kCurrencyInfo);
    retrieve = RegisterFake<FakeCsRetrieve>(progid::kCsRetrieve);
    samples = RegisterFake<FakeRptSampleInfo>(progid::kRptSampleInfo);
    RegisterFake<FakeRptContentInfo>(progid::kRptContentInfo)->exists = false;
    groupUpdate = RegisterFake<FakeRptGroupUpdate>(progid::kRptGroupUpdate);
    // The factory keeps the grid it made last in the fixture, so a test can inspect it after the
    // dialog has gone. It captures this, so it must not run once the test object is destroyed.
    registry.Register(std::string(progid::kGrid), [this] {
        grid = std::make_shared<suite::Grid>();
        return grid;
    });
    RegisterFakeSheetControls();
    // Half a day added to the serial makes the clock noon of 2008-05-20.
    SetClockForTests(Date(D(2008, 5, 20).Serial() + 0.5));

    currencies->rows->AddRow({1, "RMB", "人民币"});
    currencies->rows->AddRow({2, "USD", "美元"});
    const auto april = D(2008, 4, 30);
    groups->rows->AddRow({11, "001", "资产负债表", cycle::kMonthly, int32_t{0}, true, april});
    // The fraction 0.4375 is 10:30 in the morning, so this date carries a time of day, unlike the
    // others.
    groups->rows->AddRow({12, "002", "利润表", cycle::kQuarterly, int32_t{0}, true, Date(D(2008, 3, 31).Serial() + 0.4375)});
    groups->rows->AddRow({13, "003", "现金流量表", cycle::kHalfYearly, int32_t{0}, true, april});
    groups->rows->AddRow({14, "004", "年度汇总表", cycle::kYearly, int32_t{0}, true, april});
    groups->rows->AddRow({15, "005", "资金日报", cycle::kDaily, int32_t{0}, true, april});
    samples->detail = std::make_shared<DataRecord>();
    samples->detail->SetField("FRptContent", "模板内容");
    // Tests rely on this order: sorting by name gives Q08, D09, M07, so a tick on the last row
    // after the sort must delete ID 7, not 9.
    retrieve->existList->Add(StoredReport(7, "M07", "资产负债表", cycle::kMonthly));
    retrieve->existList->Add(StoredReport(8, "Q08", "利润表", cycle::kQuarterly));
    retrieve->existList->Add(StoredReport(9, "D09", "现金日报", cycle::kDaily));
}

QtDialogTest::~QtDialogTest() {
    SetClockForTests(std::nullopt);
    SetUiBackend(nullptr);
    ResetSuiteState();
}

// The zero timer fires only when an event loop runs, so call this before the call that opens the
// window. With persons_ as its context, a timer still pending when the fixture dies is dropped.
// Whatever the person captures by reference must live until the window closes.
void QtDialogTest::While(const std::function<void(QDialog&)>& person) {
    QTimer::singleShot(0, &persons_, [person] {
        // The guarded pointer turns null if the person's actions destroy the window, which the
        // last check relies on.
        const QPointer<QDialog> window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no window is up";
            return;
        }
        // An exception, such as Find's for a missing widget, must not travel through Qt's event
        // loop. Caught here, it fails the test and still lets the window be closed.
        try {
            person(*window);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        // A window left open would keep the modal loop running, and Run would not return.
        if (window && window->isVisible()) window->close();
    });
}

Variant QtDialogTest::Run(const std::string& method) {
    CsRpt rpt;
    if (method == "CsFillData") return rpt.CsFillData(openReports, viewInfo);
    if (method == "CsRevFormula") return rpt.CsRevFormula(openReports, viewInfo);
    if (method == "ViewCsRpt") return rpt.ViewCsRpt(openReports, viewInfo);
    if (method == "DelModult") return Variant(rpt.DelModult());
    if (method == "RptCsInAudit") return Variant(rpt.RptCsInAudit());
    if (method == "RptCsCheckAll") return Variant(rpt.RptCsCheckAll());
    if (method == "CsDelRpt") return Variant(rpt.CsDelRpt(openReports));
    ADD_FAILURE() << "no such method " << method;
    return {};
}

void Click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }

// QTest's key click takes a Latin-1 character, so anything from U+0100 up, such as 年 (U+5E74),
// arrives as an input method's commit.
void Type(QWidget& widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x100) {
            QTest::keyClick(&widget, c.toLatin1());
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(QString(c));
            QApplication::sendEvent(&widget, &composed);
        }
    }
}

void Key(QWidget& widget, Qt::Key key) { QTest::keyClick(&widget, key); }

// Grid row 5, column 1 is model row 3, column 0. Scrolling comes first because visualRect is
// relative to the viewport, which is also the widget that takes the mouse events.
void ClickCell(QTableView& table, int32_t row, int32_t col) {
    const QModelIndex index = table.model()->index(row - 2, col - 1);
    table.scrollTo(index);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(index).center());
}

void ClickHeader(QTableView& table, int32_t col) {
    QHeaderView& header = *table.horizontalHeader();
    const int x = header.sectionViewportPosition(col - 1) + header.sectionSize(col - 1) / 2;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(x, header.height() / 2));
}

// Rows come in the model's current order, so a sort shows in the result. The tick is the check
// state of the first column.
std::vector<std::string> ShownRows(const QTableView& table) {
    std::vector<std::string> rows;
    const QAbstractItemModel& model = *table.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        const bool checked = model.index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        rows.push_back((checked ? "[x] " : "[ ] ") + model.index(r, 0).data().toString().toStdString() + " " +
                       model.index(r, 1).data().toString().toStdString());
    }
    return rows;
}

// Visibility here means not hidden, so a control cut off below the window's edge still counts.
// Child windows and unnamed widgets are left out, and the names come in child order, which tests
// compare exactly.
std::vector<std::string> VisibleWidgets(QWidget& window) {
    std::vector<std::string> names;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->objectName().isEmpty() && child->isVisibleTo(&window))
            names.push_back(child->objectName().toStdString());
    return names;
}

}  // namespace torvane::testing
