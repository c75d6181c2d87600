#include "workbook/item_data.h"

#include <memory>

#include "dataservices/cycles.h"
#include "floor/connected_session.h"
#include "floor/required.h"
#include "platform/automation/conversions.h"
#include "platform/suite/cs_win.h"

namespace torvane {
namespace {

// The stored amounts, by the data type that the year-begin and accumulated flags give.
enum DataType : int32_t { kYearBegin = 1, kYearBeginAccumulated = 2, kAmount = 3, kAccumulated = 4 };

int32_t DataTypeOf(bool yearBegin, bool accumulated) {
    if (yearBegin) return accumulated ? kYearBeginAccumulated : kYearBegin;
    return accumulated ? kAccumulated : kAmount;
}

// Only the text "Y" sets a flag; "y", "N" and an empty element do not.
bool IsSet(const Variant& flag) { return flag.IsString() && flag.StringValue() == "Y"; }

// A number and an offset as the call gives it (an empty element adds nothing), in decimal.
std::string Shifted(int32_t number, const Variant& offset) { return CStr(Variant(number + CDbl(offset))); }

}  // namespace

Variant EvalItem(const Variant& params, int32_t cycle, const std::string& companyNum, const std::string& currencyNum,
                 int32_t year, int32_t period, Date day) {
    const std::shared_ptr<CsItemDataSet> itemData = Required(Required(ConnectedSession()).RptObjects()).ItemDataSet();
    const std::shared_ptr<CsItemData> query = Required(itemData).CreateNew();
    const VariantArray& p = params.ArrayValue();
    auto element = [&p](int32_t position) -> const Variant& { return p(p.LBound() + position); };

    Required(query).SetCompanyNum(companyNum);
    query->SetItemNum(element(0));
    query->SetCurrencyNum(currencyNum);
    query->SetDataClass(0);
    bool accumulated = false;
    bool yearBegin = false;
    if (cycle != cycle::kDaily) {
        query->SetYear(CLng(Variant(year + CDbl(element(2)))));
        query->SetPeriod(CLng(Variant(period + CDbl(element(3)))));
        accumulated = IsSet(element(4));
        yearBegin = IsSet(element(5));
    } else {
        // Each part is offset on its own and the text read as a date, so an offset that runs past the month's
        // end gives no date and fails rather than moving into the next month.
        const CivilDate civil = day.Civil();
        query->SetDay(CDate(Variant(Shifted(civil.year, element(2)) + "-" + Shifted(civil.month, element(3)) + "-" +
                                    Shifted(civil.day, element(4)))));
        accumulated = IsSet(element(5));
        yearBegin = IsSet(element(6));
    }
    query->SetDataType(DataTypeOf(yearBegin, accumulated));

    const std::shared_ptr<CsItemData> answer = itemData->GetDetailByObject(query);
    switch (Required(answer).DataType()) {
        case kYearBegin: return answer->YearBeginAmount();
        case kYearBeginAccumulated: return answer->YearBeginAccuAmount();
        case kAmount: return answer->Amount();
        case kAccumulated: return answer->AccuAmount();
        default: return Variant();
    }
}

}  // namespace torvane
