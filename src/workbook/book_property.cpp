#include "workbook/book_property.h"

#include "platform/automation/attempt.h"
#include "platform/automation/component_registry.h"
#include "platform/automation/conversions.h"
#include "platform/controls/zqs20.h"
#include "platform/suite/mem_file_ctrl.h"
#include "platform/suite/prog_ids.h"

namespace torvane {
namespace {

constexpr std::string_view kEncodedPrefix = "ENCODE_";
constexpr const char* kNameProtectSwitch = "DisableNameProtect";

template <class T>
T& Existing(const std::shared_ptr<T>& object) {
    if (!object) RaiseError(errc::kObjectNotSet);
    return *object;
}

}  // namespace

std::string EncodeValue(const Variant& value) {
    const std::string text = CStr(value);
    if (text.starts_with(kEncodedPrefix)) return text;
    Variant encoded = value;
    {
        // One encoder for each value, released as soon as it has done its work.
        const auto encoder = CreateObject<MemFileCtrl>(progid::kMemFile);
        encoder->Encode(encoded);
    }
    return std::string(kEncodedPrefix) + CStr(encoded);
}

void SetBookProperty(const std::string& name, const Variant& value, ZQS20& workbook, std::optional<int32_t> sheet) {
    bool failed = false;
    Attempt(failed, [&] { workbook.SetSwitch(kNameProtectSwitch, true); });
    std::string stored;
    Attempt(failed, [&] { stored = EncodeValue(value); });
    stored = "=\"" + stored + "\"";
    auto names = [&] { return sheet ? Existing(workbook.Sheets(*sheet)).Names() : workbook.Names(); };
    Attempt(failed, [&] { Existing(Existing(names()).Item(name)).SetValue(stored); });
    // The name did not exist, or an earlier step failed: add it, which replaces the value of one that does.
    if (failed) Attempt(failed, [&] { Existing(names()).Add(name, stored, false); });
    Attempt(failed, [&] { workbook.SetSwitch(kNameProtectSwitch, false); });
}

}  // namespace torvane
