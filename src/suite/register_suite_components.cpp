#include "suite/register_suite_components.h"

#include "platform/suite/prog_ids.h"
#include "suite/audit/audit_object.h"
#include "suite/calls/property_store.h"
#include "suite/controls/register_controls.h"
#include "suite/func_driver/func_driver_object.h"
#include "suite/i18n/language_objects.h"
#include "suite/objects/catalogue_objects.h"
#include "suite/objects/cs_retrieve_object.h"
#include "suite/objects/cs_win_object.h"
#include "suite/objects/report_objects.h"
#include "suite/objects/security_info_object.h"
#include "suite/objects/view_objects.h"
#include "suite/sheet_components/register_sheet_components.h"

namespace torvane {
namespace {

template <class T>
void Add(ComponentRegistry& registry, std::string_view progId) {
    registry.Register(std::string(progId), [] { return std::make_shared<T>(); });
}

// A component that reads the host's choices or fills its outcome.
template <class T>
void AddLinked(ComponentRegistry& registry, std::string_view progId, const suite::HostLinkRef& link) {
    registry.Register(std::string(progId), [link] { return std::make_shared<T>(link); });
}

}  // namespace

void RegisterSuiteComponents(ComponentRegistry& registry, const suite::HostLinkRef& link) {
    using namespace suite;
    Add<SharePropsObject>(registry, progid::kShareProps);
    Add<SecurityInfoObject>(registry, progid::kSecurityInfo);
    AddLinked<CsWinObject>(registry, progid::kCsWin, link);
    AddLinked<ViewExchangeObject>(registry, progid::kViewExchange, link);
    AddLinked<ViewRelationObject>(registry, progid::kViewRelation, link);
    Add<RptGroupInfoObject>(registry, progid::kRptGroupInfo);
    Add<RptGroupUpdateObject>(registry, progid::kRptGroupUpdate);
    Add<RptSampleInfoObject>(registry, progid::kRptSampleInfo);
    Add<RptSampleUpdateObject>(registry, progid::kRptSampleUpdate);
    Add<RptContentInfoObject>(registry, progid::kRptContentInfo);
    Add<CurrencyInfoObject>(registry, progid::kCurrencyInfo);
    Add<CsRetrieveObject>(registry, progid::kCsRetrieve);
    Add<LangInfoObject>(registry, progid::kLangInfo);
    Add<ResLoaderObject>(registry, progid::kResLoader);
    Add<FrmResLoaderObject>(registry, progid::kFrmResLoader);
    Add<ChmHelpObject>(registry, progid::kChmHelp);
    RegisterSheetComponents(registry);
    RegisterSheetControls(registry);
    RegisterAudit(registry, link);
    RegisterFuncDriver(registry);
}

}  // namespace torvane
