// A date picker as a QDateEdit with a calendar to drop down: its format (the day alone for "dd", or the
// short date), its range and its value. A date the person picks reaches the picker through UserSetValue,
// which holds it to the range and keeps the value's time of day.
#include <QDateEdit>
#include <QLocale>

#include "platform/automation/date_functions.h"
#include "ui/qt/control_view.h"
#include "ui/qt/qt_conversions.h"

namespace torvane::ui {
namespace {

class DatePickerView final : public ControlView {
public:
    DatePickerView(DatePicker& picker, QWidget& parent, const Deliver& deliver)
        : ControlView(picker, deliver), picker_(picker), widget_(&parent) {
        widget_.setCalendarPopup(true);
        QObject::connect(&widget_, &QDateEdit::dateChanged, &widget_, [this](QDate day) {
            Run([this, day] { picker_.UserSetValue(FromQDate(day, picker_.Value())); });
        });
    }

    QWidget& Widget() override { return widget_; }

private:
    [[nodiscard]] QString DisplayFormat() const {
        switch (picker_.GetFormat()) {
        case DatePicker::DateFormat::Custom:
            if (!picker_.CustomFormat().empty()) return QtDateFormat(picker_.CustomFormat());
            break;
        case DatePicker::DateFormat::LongDate:
            return QLocale().dateFormat(QLocale::LongFormat);
        case DatePicker::DateFormat::ShortDate:
            break;
        }
        return ToQString(ShortDatePattern());
    }

    // Only what changed is set again, so that a day the person is typing stays as it is being typed.
    void ShowContent() override {
        const QString format = DisplayFormat();
        if (widget_.displayFormat() != format) widget_.setDisplayFormat(format);
        const QDate lowest = ToQDate(picker_.MinDate()), highest = ToQDate(picker_.MaxDate());
        if (widget_.minimumDate() != lowest || widget_.maximumDate() != highest) widget_.setDateRange(lowest, highest);
        if (widget_.date() != ToQDate(picker_.Value())) widget_.setDate(ToQDate(picker_.Value()));
    }

    DatePicker& picker_;
    QDateEdit widget_;
};

}  // namespace

std::unique_ptr<ControlView> MakeDatePickerView(DatePicker& picker, QWidget& parent, const Deliver& deliver) {
    return std::make_unique<DatePickerView>(picker, parent, deliver);
}

}  // namespace torvane::ui
