#include "dataservices/report_day.h"

namespace torvane {

Date StoredReportDay(int32_t year, Date day) { return year > 0 ? Date::FromCivil(1900, 1, 1) : day; }

}  // namespace torvane
