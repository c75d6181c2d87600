// The dialogs in real windows of the Qt backend, on the offscreen platform, against a small fake suite: the
// embedded suite's grid, its help (which asks the backend to show it), recording fakes of the catalogue, the
// session and the converter, and fake workbook controls. The catalogue is that of the scripted tests of the
// report list: currencies RMB (1) and USD (2); templates 001 资产负债表 (monthly), 002 利润表 (quarterly),
// 003 现金流量表 (half-yearly), 004 年度汇总表 (yearly) and 005 资金日报 (daily), IDs 11 to 15, each with the
// content 模板内容; company 01; today 2008-05-20. For the period deletion dialog every period has stored data
// of M07 资产负债表 (7, monthly), Q08 利润表 (8, quarterly) and D09 现金日报 (9, daily).
//
// Messages and questions are recorded and answered from a queue, as by RecordingUi; the forms themselves go
// to the Qt backend. A test plays the person with QTest: While(person) runs the person once the dialog's
// window is up, and closes the window as the window system would if the person left it open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QDialog>
#include <QObject>
#include <QString>
#include <QTableView>

#include "platform/controls/zq_grid.h"
#include "support/fake_sheet_controls.h"
#include "support/fake_suite.h"

namespace torvane::testing {

// The process's Qt backend, made at the first call (with LoadResString as its translation).
std::shared_ptr<UiBackend> QtBackend();

// Windows go to the Qt backend, with what they show of the pointer and the help; the rest is recorded.
class QtRecordingUi final : public RecordingUi {
public:
    void RunModal(Form& form) override { QtBackend()->RunModal(form); }
    void SetScreenPointer(int16_t pointer) override;
    void ShowHelp(const std::string& topic) override;
};

class QtDialogTest : public ::testing::Test {
protected:
    QtDialogTest();
    ~QtDialogTest() override;

    // The person, once the next window is up; the window is closed afterwards if it is still open. A person
    // whose window never came is dropped with the test.
    void While(const std::function<void(QDialog&)>& person);

    // One of the CsRpt methods that show the report list dialog; its result, and the view text in viewInfo.
    Variant Run(const std::string& method);

    std::shared_ptr<QtRecordingUi> ui = std::make_shared<QtRecordingUi>();
    std::shared_ptr<FakeCurrencyInfo> currencies;
    std::shared_ptr<FakeRptGroupInfo> groups;
    std::shared_ptr<FakeCsRetrieve> retrieve;
    std::shared_ptr<FakeRptSampleInfo> samples;
    std::shared_ptr<FakeRptGroupUpdate> groupUpdate;
    std::shared_ptr<FakeCsWin> csWin;
    // The grid of the last dialog, which outlives the dialog.
    std::shared_ptr<ZQGrid> grid;
    Variant openReports;
    std::string viewInfo;

private:
    QObject persons_;
};

// ---- The person's hands ----

template <class Widget>
Widget& Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(std::string("the window has no ") + name);
    return *widget;
}

void Click(QWidget& widget);
// Types each character of text into the widget, as keys (an input method's commit for what is no Latin-1).
void Type(QWidget& widget, const QString& text);
void Key(QWidget& widget, Qt::Key key);
// Grid row and column, as the grid counts them (data rows from 2).
void ClickCell(QTableView& table, int32_t row, int32_t col);
void ClickHeader(QTableView& table, int32_t col);
// The data rows as the table shows them: "[x] 001 资产负债表".
std::vector<std::string> ShownRows(const QTableView& table);
// The names of the window's widgets that a person can see.
std::vector<std::string> VisibleWidgets(QWidget& window);

}  // namespace torvane::testing
