#include "suite/audit/audit_record.h"

#include "platform/automation/conversions.h"
#include "suite/calls/property_store.h"
#include "suite/controls/spreadsheet_control.h"
#include "suite/objects/report_data.h"
#include "suite/objects/sessions.h"
#include "suite/objects/submissions.h"
#include "suite/sheet_components/report_properties.h"

namespace torvane::suite {

std::optional<SubmissionKey> ReportOfWorkbook(const ReportProperties& properties) {
    const auto id = properties.TemplateId(), currency = properties.CurrencyId(), year = properties.Year(),
               period = properties.Period();
    if (!id || !currency || !year || !period) return std::nullopt;
    // A daily report stands at year and period -100 on its day; every other on 1900-01-01.
    const bool daily = *year < 0 && *period < 0;
    const std::optional<Date> day = daily ? properties.Day() : Date::FromCivil(1900, 1, 1);
    if (!day) return std::nullopt;
    return SubmissionKey{properties.CompanyNum(), *id, *currency, *year, *period, *day};
}

void RecordAuditOutcome(const SpreadsheetControl& control, bool passed) {
    const Variant props = ReadProcessProperty(kPropsStringProperty);
    if (!props.IsString() || props.StringValue().empty()) return;
    const auto named = ReportOfWorkbook(ReportProperties::Read(control.Document()));
    if (!named) return;
    auto session = Session::Open(props.StringValue(), right::kView);
    if (named->companyNum != session.CompanyNum()) return;
    Database& database = session.Db();
    const auto stored = FindReportOfPeriod(database, named->rptGroupId, named->currencyId, named->companyNum, named->year,
                                           named->period, named->day);
    if (!stored || stored->content != control.LoadedContent()) return;
    const SubmissionKey key = SubmissionKey::Of(*stored);
    database.Transaction([&] {
        RecordAct(database, key, passed ? Act::Audited : Act::AuditFailed, {session.CompanyNum(), session.Info().userName},
                  LoadSubmission(database, key).Revision());
    });
}

}  // namespace torvane::suite
