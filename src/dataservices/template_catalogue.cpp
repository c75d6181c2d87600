#include "dataservices/template_catalogue.h"

#include <memory>

#include "floor/method_errors.h"
#include "floor/required.h"
#include "floor/session.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/automation/process_state.h"
#include "platform/automation/text.h"
#include "platform/controls/zqspread120.h"
#include "platform/services/data_list.h"
#include "platform/services/data_record.h"
#include "platform/services/recordset.h"
#include "platform/suite/cs_retrieve.h"
#include "platform/suite/currency_info.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_group_info.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/rpt_sample_info.h"

namespace torvane {
namespace {

// A record set without rows stands at its end and its beginning at once.
bool NoRows(const Recordset& rows) { return rows.Eof() && rows.Bof(); }

// Fields are copied one by one into the caller's record, so a Null (which becomes no text, number or date)
// stops the copy with the fields before it already set.
void CopyTemplateRow(const Recordset& row, TemplateRecord& record) {
    record.FRptGroupID = CLng(row.Field("FRptGroupID"));
    record.FRptGroupNum = CStr(row.Field("FRptGroupNum"));
    record.FRptGroupName = CStr(row.Field("FRptGroupName"));
    record.FCycleID = CLng(row.Field("FCycleID"));
    record.FBaseRptStyle = CLng(row.Field("FBaseRptStyle"));
    record.FIsModule = CBool(row.Field("FIsModule"));
    record.FUptDate = CDate(row.Field("FUptDate"));
}

// A template deleted with its data kept has no ID of its own and no modification date.
void CopyDeletedTemplateRow(const Recordset& row, TemplateRecord& record) {
    record.FRptGroupID = 0;
    record.FRptGroupNum = CStr(row.Field("FRptGroupNum"));
    record.FRptGroupName = CStr(row.Field("FRptGroupName"));
    record.FCycleID = CLng(row.Field("FCycleID"));
    record.FBaseRptStyle = CLng(row.Field("FBaseRptStyle"));
    record.FIsModule = false;
}

void CopyExistingReport(const DataRecord& item, TemplateRecord& record) {
    record.FRptGroupID = CLng(item.GetField("FRptGroupID"));
    record.FRptGroupName = CStr(item.GetField("FRptGroupName"));
    record.FRptGroupNum = CStr(item.GetField("FRptGroupNum"));
    record.FCycleID = CLng(item.GetField("FCycleID"));
    record.FBaseRptStyle = CLng(item.GetField("FBaseRptStyle"));
    record.FUptDate = CDate(item.GetField("FUptDate"));
}

void CopyCurrencyRow(const Recordset& row, CurrencyRecord& record) {
    record.FCurrencyID = CLng(row.Field("FCurrencyID"));
    record.FNumber = CStr(row.Field("FNumber"));
    record.FName = CStr(row.Field("FName"));
}

// Copies the rows from the first one into records first to last.
template <class Record, class Copy>
void CopyRows(Recordset& rows, RecordArray<Record>& records, int32_t first, int32_t last, Copy copy) {
    rows.MoveFirst();
    for (int32_t index = first; index <= last; ++index) {
        copy(rows, records[index]);
        rows.MoveNext();
    }
}

}  // namespace

CatalogueState& Catalogue() {
    static CatalogueState state;
    return state;
}

const ProcessState kCatalogueState([] { Catalogue() = {}; });

bool GetTemplateList(RecordArray<TemplateRecord>& records) {
    return WithErrorReport(false, [&] {
        auto info = CreateObject<RptGroupInfo>(progid::kRptGroupInfo);
        auto rows = info->GetList(GetPropsString(), "", "FRptGroupNum");
        if (NoRows(Required(rows))) return false;
        CatalogueState& catalogue = Catalogue();
        auto shared = rows->SharedRows();
        if (shared == catalogue.lastTemplateRows) {
            records = catalogue.lastTemplates;
            return true;
        }
        const int32_t count = rows->RecordCount();
        records.Redim(0, count - 1);
        CopyRows(*rows, records, 0, count - 1, CopyTemplateRow);
        catalogue.lastTemplateRows = std::move(shared);
        catalogue.lastTemplates = records;
        catalogue.lastTemplatePlaces.reset();
        return true;
    });
}

const TemplateRecord* FindTemplateRecord(const RecordArray<TemplateRecord>& records, int32_t rptGroupId) {
    CatalogueState& catalogue = Catalogue();
    if (!records.SharesRecordsWith(catalogue.lastTemplates)) {
        for (const TemplateRecord& record : records)
            if (record.FRptGroupID == rptGroupId) return &record;
        return nullptr;
    }
    if (!catalogue.lastTemplatePlaces) {
        auto& places = catalogue.lastTemplatePlaces.emplace();
        for (int32_t index = records.LBound(); index <= records.UBound(); ++index)
            places.try_emplace(records[index].FRptGroupID, index);
    }
    const auto place = catalogue.lastTemplatePlaces->find(rptGroupId);
    return place == catalogue.lastTemplatePlaces->end() ? nullptr : &records[place->second];
}

bool GetDeletedTemplates(RecordArray<TemplateRecord>& records) {
    return WithErrorReport(false, [&] {
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        auto rows = retrieve->GetDelCsSample(GetPropsString());
        const int32_t count = Required(rows).RecordCount();
        if (count <= 0) return false;
        // After a failed template list the array holds nothing worth keeping, whatever is left in it.
        int32_t first = 0;
        if (Catalogue().bTemplateListEmpty) {
            records.Redim(0, count - 1);
        } else {
            first = records.UBound() + 1;
            records.RedimPreserve(records.UBound() + count);
        }
        CopyRows(*rows, records, first, records.UBound(), CopyDeletedTemplateRow);
        return true;
    });
}

bool GetExistReports(int32_t year, int32_t month, Date day, int32_t currencyId, RecordArray<TemplateRecord>& records) {
    return WithErrorReport(false, [&] {
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        auto list = std::make_shared<DataList>();
        if (!retrieve->GetExistRpt(GetPropsString(), year, month, day, currencyId, list)) return false;
        const DataList& items = Required(list);
        if (items.UpperBound() < items.LowerBound()) return false;
        // The records keep the list's own bounds: the deletion dialog reads them from 1.
        records.Redim(items.LowerBound(), items.UpperBound());
        for (int32_t index = items.LowerBound(); index <= items.UpperBound(); ++index)
            CopyExistingReport(*items.Item(index).ObjectAs<DataRecord>(), records[index]);
        return true;
    });
}

bool FillCurrencyList(RecordArray<CurrencyRecord>& records) {
    return WithErrorReport(false, [&] {
        auto info = CreateObject<CurrencyInfo>(progid::kCurrencyInfo);
        auto rows = info->GetNameList(GetPropsString(), " FNumber<>'*' ", "FCurrencyID");
        if (NoRows(Required(rows))) return false;
        const int32_t count = rows->RecordCount();
        records.Redim(0, count - 1);
        CopyRows(*rows, records, 0, count - 1, CopyCurrencyRow);
        return true;
    });
}

// A template that is not stored gives no record, and reading its content fails: the person sees that error,
// the caller its own message.
Variant GetTemplateContent(int32_t rptGroupId) {
    return WithErrorReport(Variant(), [&] {
        auto info = CreateObject<RptSampleInfo>(progid::kRptSampleInfo);
        auto record = info->GetDetail(GetPropsString(), " FRptGroupID=" + std::to_string(rptGroupId));
        return Required(record).GetField("FRptContent");
    });
}

bool DeleteTemplate(int32_t rptGroupId, bool keepData) {
    return WithoutErrorReport(false, [&] {
        auto update = CreateObject<RptGroupUpdate>(progid::kRptGroupUpdate);
        return update->DeleteForce(GetPropsString(), rptGroupId, keepData);
    });
}

std::string GetProfileValue(const std::string& key) {
    return WithErrorReport(std::string(), [&] {
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        return CStr(retrieve->ReadProfileValue(GetPropsString(), key));
    });
}

bool GetDeletedReportContent(const std::string& rptGroupNum, int32_t year, int32_t period, Date day,
                             const std::string& currencyNum, const std::string& companyNum, Variant& content) {
    return WithoutErrorReport(false, [&] {
        auto retrieve = CreateObject<CsRetrieve>(progid::kCsRetrieve);
        return retrieve->GetDeleteCsRpt(GetPropsString(), rptGroupNum, year, period, day, currencyNum, companyNum,
                                        content);
    });
}

int32_t FindSheetByName(const std::string& sheetName, ZQSpread120& spreadsheet) {
    const std::string wanted = UCase(sheetName);
    const int32_t count = CLng(spreadsheet.TabProps(ZQSpread120::kTabCount, 0));
    for (int32_t sheet = 1; sheet <= count; ++sheet)
        if (UCase(CStr(spreadsheet.TabProps(ZQSpread120::kTabName, sheet))) == wanted) return sheet;
    return 0;
}

}  // namespace torvane
