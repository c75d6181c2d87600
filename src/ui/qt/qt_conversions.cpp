#include "ui/qt/qt_conversions.h"

#include <cmath>

#include <QStringList>

namespace torvane::ui {
namespace {

constexpr int16_t kCharsetBig5 = 136;

// Serial 0 is 1899-12-30 in the automation calendar.
const QDate kDateZero(1899, 12, 30);

}  // namespace

QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQString(const QString& text) { return text.toUtf8().toStdString(); }

int Pixels(int32_t twips) { return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel))); }

QRect PlaceOf(const Control& control) {
    return {Pixels(control.Left()), Pixels(control.Top()), Pixels(control.Width()), Pixels(control.Height())};
}

QDate ToQDate(Date date) { return kDateZero.addDays(static_cast<qint64>(std::floor(date.Serial()))); }

Date FromQDate(QDate day, Date keep) {
    const double timeOfDay = keep.Serial() - std::floor(keep.Serial());
    return Date(static_cast<double>(kDateZero.daysTo(day)) + timeOfDay);
}

QFont ToQFont(const Font& font) {
    QFont qfont;
    const QString cjk = font.charset == kCharsetBig5 ? QStringLiteral("Noto Sans CJK TC") : QStringLiteral("Noto Sans CJK SC");
    qfont.setFamilies(QStringList{ToQString(font.name), cjk});
    if (font.size > 0) qfont.setPointSizeF(font.size);
    return qfont;
}

QString QtDateFormat(const std::string& format) {
    QString qt = ToQString(format);
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return qt;
}

}  // namespace torvane::ui
