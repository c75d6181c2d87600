#include "host/store_origin.h"

#include "host/host_error.h"
#include "host/host_session.h"
#include "host/host_text.h"
#include "platform/automation/conversions.h"
#include "suite/calls/property_store.h"
#include "suite/calls/session_string.h"
#include "suite/objects/store_identity.h"

namespace torvane::host {

StoreOrigin SessionOrigin() {
    const std::string propsString = CStr(suite::ReadProcessProperty(suite::kPropsStringProperty));
    const auto parsed = suite::ParseSessionString(propsString);
    if (!parsed) throw HostError(HostText("您还没有登录：请用 torvane login --user NAME 登录。"), failure::kSession);
    return {suite::SessionStoreIdentity(propsString), ShownStore(parsed->store)};
}

void RequireSessionStore(const Workspace& workspace, const std::filesystem::path& path) {
    const auto origin = workspace.OriginOf(path);
    if (!origin) return;
    const StoreOrigin session = SessionOrigin();
    // The identity tells a store wherever it went (suite copy); a store that has none is known by its place.
    const bool same = !origin->identity.empty() && !session.identity.empty() ? origin->identity == session.identity
                                                                             : origin->shown == session.shown;
    if (same) return;
    throw HostError(HostText("{0} 是从数据存储 {1} 打开的，而您的会话在数据存储 {2}：工作簿只能回到打开它的数据存储。请用 torvane --suite {1} login 回到那里，或在 {2} 用 torvane fill 重新打开这一期。",
                             path.filename().string(), origin->shown, session.shown),
                    failure::kWorkbook);
}

}  // namespace torvane::host
