#include "suite/objects/cs_item_data.h"

#include <fmt/format.h>

#include "platform/automation/conversions.h"
#include "platform/suite/prog_ids.h"
#include "suite/calls/suite_text.h"
#include "suite/calls/traced_call.h"
#include "suite/objects/company_scope.h"
#include "suite/objects/sessions.h"
#include "suite/store/iso_date.h"
#include "suite/store/store_error.h"

namespace torvane::suite {
namespace {

Variant Amount(const Query& query, int column) {
    return query.IsNull(column) ? Variant() : Variant(query.Double(column));
}

}  // namespace

void ItemDataObject::SetAmounts(Variant yearBegin, Variant yearBeginAccu, Variant amount, Variant accu) {
    amounts_[0] = std::move(yearBegin);
    amounts_[1] = std::move(yearBeginAccu);
    amounts_[2] = std::move(amount);
    amounts_[3] = std::move(accu);
}

std::shared_ptr<CsItemData> ItemDataSetObject::CreateNew() {
    return TracedCall(progid::kCsWin, "RptObjects.ItemDataSet.CreateNew",
                      [&]() -> std::shared_ptr<CsItemData> { return std::make_shared<ItemDataObject>(); });
}

std::shared_ptr<CsItemData> ItemDataSetObject::GetDetailByObject(const std::shared_ptr<CsItemData>& query) {
    return TracedCall(
        progid::kCsWin, "RptObjects.ItemDataSet.GetDetailByObject",
        [&]() -> std::shared_ptr<CsItemData> {
            if (!query) RaiseSuiteError(suite_errc::kBadInput, "no item query", "TarnCSCOM");
            const std::string itemNum = CStr(query->ItemNum());
            const bool daily = query->Day() != Date();
            auto session = Session::Open(login_->sDsn(), right::kView);
            // The items of a company outside the session's scope are not there for it. The scope is part of
            // the statement, so that no company number can reach past it.
            auto rows = session.Db().Prepare(std::string(kReadableCompanies) +
                "SELECT FYearBeginAmount, FYearBeginAccuAmount, FAmount, FAccuAmount FROM item_data "
                "WHERE FCompanyNum = ?2 AND " + kInReadableScope + " AND FItemNum = ?3 AND FCurrencyNum = ?4 "
                "AND FDataClass = ?5 AND FYear = ?6 AND FPeriod = ?7 AND FDay = ?8");
            rows.Bind(1, session.CompanyNum())
                .Bind(2, query->CompanyNum())
                .Bind(3, itemNum)
                .Bind(4, query->CurrencyNum())
                .Bind(5, static_cast<int64_t>(query->DataClass()))
                .Bind(6, daily ? 0 : query->Year())
                .Bind(7, daily ? 0 : query->Period())
                .Bind(8, daily ? IsoDate(query->Day()) : std::string());
            if (!rows.Next())
                RaiseSuiteError(suite_errc::kNotFound,
                                fmt::format(fmt::runtime(SuiteText("没有找到项目 {} 的数据。")), itemNum), "TarnCSCOM");
            auto answer = std::make_shared<ItemDataObject>();
            answer->SetCompanyNum(query->CompanyNum());
            answer->SetItemNum(query->ItemNum());
            answer->SetCurrencyNum(query->CurrencyNum());
            answer->SetDataClass(query->DataClass());
            answer->SetYear(query->Year());
            answer->SetPeriod(query->Period());
            answer->SetDay(query->Day());
            answer->SetDataType(query->DataType());
            answer->SetAmounts(Amount(rows, 0), Amount(rows, 1), Amount(rows, 2), Amount(rows, 3));
            return answer;
        },
        query ? query->CompanyNum() : std::string(), query ? query->ItemNum() : Variant(),
        query ? query->CurrencyNum() : std::string(), query ? query->DataType() : 0, query ? query->Year() : 0,
        query ? query->Period() : 0, query ? query->Day() : Date());
}

}  // namespace torvane::suite
