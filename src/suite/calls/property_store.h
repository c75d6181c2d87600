// PropsMgr.ShareProps: the process's property store, in memory and shared by every component of the process,
// keyed by process id and property name. Logging in publishes the session string ("PropsString") and the
// language ("Language") here for the current process; a property that was never set reads as Empty.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/suite/share_props.h"

namespace torvane::suite {

inline constexpr std::string_view kPropsStringProperty = "PropsString";
inline constexpr std::string_view kLanguageProperty = "Language";

class SharePropsObject final : public ShareProps {
public:
    Variant getproperty(int32_t& processId, std::string& name) override;
    void setproperty(int32_t processId, const std::string& name, const Variant& value) override;
};

// The property of the current process, and publishing one, for the suite's own use.
[[nodiscard]] Variant ReadProcessProperty(std::string_view name);
void PublishProcessProperty(std::string_view name, const Variant& value);

struct PropertyStoreState {
    std::mutex mutex;
    std::map<std::pair<int32_t, std::string>, Variant, std::less<>> values;
};
PropertyStoreState& PropertyStore();
void ResetPropertyStore();

}  // namespace torvane::suite
