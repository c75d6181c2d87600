// The methods that hand their work to the consolidation client: receiving templates and handing data up
// through its exchange component, and the outside audit through its relation check.
#include <memory>

#include "component/cs_rpt.h"
#include "component/rights.h"
#include "floor/connected_session.h"
#include "floor/method_errors.h"
#include "floor/refusal.h"
#include "floor/wait_cursor.h"
#include "localisation/resource_strings.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/view_exchange.h"
#include "platform/suite/view_relation.h"

namespace torvane {
namespace {

// The consolidation client's own name for this system, as the session object's login carries it too.
constexpr const char* kSystemName = "bb";

// The hourglass covers the connection and the creation only; the exchange itself runs with the ordinary
// pointer, and what it answers is its own business.
template <class Call>
bool Exchange(Call call) {
    std::shared_ptr<ViewExchange> exchange;
    {
        WaitCursor wait;
        auto session = ConnectedSession();
        exchange = CreateObject<ViewExchange>(progid::kViewExchange);
        exchange->SetoCsWin(session);
    }
    call(*exchange);
    return true;
}

}  // namespace

bool CsRpt::CsRevModule() {
    return WithErrorReport(false, [] {
        if (!CheckReceiveTemplates()) return Refuse(LoadResString("你没有接收合并报表模板的权限！"));
        return Exchange([](ViewExchange& exchange) { exchange.ReceiveModel(kSystemName); });
    });
}

bool CsRpt::CsHandinData() {
    return WithErrorReport(false, [] {
        if (!CheckHandInData()) return Refuse(LoadResString("您没有上报数据的权限！"));
        return Exchange([](ViewExchange& exchange) { exchange.MakeData(kSystemName); });
    });
}

// The relation check presents its outcome itself; the method succeeds whenever the check returns.
bool CsRpt::RptCsOutAudit() {
    return WithErrorReport(false, [] {
        auto session = ConnectedSession();
        auto relation = CreateObject<ViewRelation>(progid::kViewRelation);
        relation->SetoCsWin(session);
        relation->Check();
        return true;
    });
}

}  // namespace torvane
