// What the forms run time holds, in Qt's terms: UTF-8 texts as QString, automation dates as QDate, places in
// twips as pixels (15 twips a pixel, the 96 dots an inch that the designs were made at) and fonts as QFont.
#pragma once

#include <cstdint>
#include <string>

#include <QDate>
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/automation/date.h"
#include "platform/forms/control.h"

namespace torvane::ui {

inline constexpr int32_t kTwipsPerPixel = 15;

[[nodiscard]] QString ToQString(const std::string& text);
[[nodiscard]] std::string FromQString(const QString& text);

[[nodiscard]] int Pixels(int32_t twips);
// The control's place on its form.
[[nodiscard]] QRect PlaceOf(const Control& control);

// The calendar day of a date (its time of day dropped), and the date of a day with the time of day of keep.
[[nodiscard]] QDate ToQDate(Date date);
[[nodiscard]] Date FromQDate(QDate day, Date keep = Date());

// The font's family first, then the Noto CJK face for its character set, so that Chinese texts render
// whatever the family (宋体 is no Linux font).
[[nodiscard]] QFont ToQFont(const Font& font);

// A date format of the run time (d, dd, m, mm, yy, yyyy) in Qt's notation, where months are M and MM.
[[nodiscard]] QString QtDateFormat(const std::string& format);

}  // namespace torvane::ui
