#include "host/report_workbooks.h"

#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet_components/mem_file_encoder.h"

namespace torvane::host::testing {
namespace {

void Put(suite::Workbook& book, suite::NameScope scope, const std::string& name, const Variant& value) {
    book.DefineName(scope, {name, "=\"ENCODE_" + suite::EncodePropertyValue(value) + "\"", true});
}

}  // namespace

suite::Workbook OpenedWorkbook(const Opening& o) {
    suite::Workbook book;
    for (int i = 1; i <= o.sheets; ++i) book.AddSheet("Sheet" + std::to_string(i)).SetValue("A1", Variant(o.name));
    book.SetDisableNameProtect(true);
    const auto workbook = suite::NameScope::OfWorkbook();
    Put(book, workbook, "__RptType__", Variant(o.kind));
    Put(book, workbook, "__CsRptGroupID__", Variant(o.templateId));
    Put(book, workbook, "__ReportName__", Variant(o.name));
    Put(book, workbook, "__CsCompanyNum__", Variant("01"));
    if (o.kind != 2) {
        Put(book, workbook, "__CycleID__", Variant(o.cycle));
        Put(book, workbook, "__CsPeriod__", Variant(o.cycle == 0 ? -100 : o.period));
        for (int i = 0; i < o.sheets; ++i) {
            const auto sheet = suite::NameScope::OfSheet(static_cast<size_t>(i));
            Put(book, sheet, "__RptCurrency__", Variant(" "));
            Put(book, sheet, "__CsCurrencyID__", Variant(o.currencyId));
            Put(book, sheet, "__CsCurrencyNumber__", Variant(o.currency));
            Put(book, sheet, "__RptBeginDate__", Variant(o.day));
            Put(book, sheet, "__RptEndDate__", Variant(o.day));
            Put(book, sheet, "__RptYear__", o.cycle == 0 ? Variant(int16_t{-100}) : Variant(o.year));
        }
    }
    Put(book, workbook, "__RptIsAudit__", Variant("N"));
    book.SetDisableNameProtect(false);
    return book;
}

Bytes OpenedContent(const Opening& opening) { return suite::WriteXlsx(OpenedWorkbook(opening)); }

}  // namespace torvane::host::testing
