#include "suite/trace/call_trace.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/automation/conversions.h"
#include "platform/automation/process_state.h"
#include "suite/files/private_files.h"

namespace torvane::suite {
namespace {

// The trace file, opened for appending; -1 while there is none, and after a write failed.
int& Sink() {
    static int fd = -1;
    return fd;
}

struct Secrets {
    std::mutex mutex;
    std::set<std::string> values;
};
Secrets& KeptSecrets() {
    static Secrets secrets;
    return secrets;
}

constexpr const char* kMasked = "«PropsString»";

// Every text of the value that holds a secret becomes the mark of the session string.
void Mask(nlohmann::ordered_json& value, const std::set<std::string>& secrets) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        for (const auto& secret : secrets)
            if (text.find(secret) != std::string::npos) {
                value = kMasked;
                return;
            }
    } else if (value.is_structured()) {
        for (auto& item : value) Mask(item, secrets);
    }
}

void CloseSink() {
    if (Sink() >= 0) ::close(Sink());
    Sink() = -1;
}

nlohmann::json ToJson(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty: return {{"empty", true}};
        case VarType::Null: return nullptr;
        case VarType::Integer: return value.IntegerValue();
        case VarType::Long: return value.LongValue();
        case VarType::Double: return value.DoubleValue();
        case VarType::Boolean: return value.BoolValue();
        case VarType::Date: return {{"date", CStr(value)}};
        case VarType::String: return value.StringValue();
        case VarType::Object: return {{"object", value.ObjectValue() != nullptr}};
        case VarType::Error: return {{"error", value.ErrorCode()}};
        case VarType::Bytes: return {{"bytes", value.BytesValue().size()}};
        case VarType::Array: {
            nlohmann::json items = nlohmann::json::array();
            const auto& array = value.ArrayValue();
            if (array.Rank() == 1)
                for (int32_t i = array.LBound(); i <= array.UBound(); ++i) items.push_back(ToJson(array(i)));
            else
                return {{"array", array.ElementCount()}};
            return items;
        }
    }
    return nullptr;
}

}  // namespace

TraceValue::TraceValue(const Variant& value) : json(ToJson(value)) {}

TraceValue Secret(const std::string& propsString) {
    if (propsString.empty()) return TraceValue(propsString);
    CallTrace::KeepSecret(propsString);
    return TraceValue(nlohmann::json(kMasked));
}

void CallTrace::KeepSecret(std::string value) {
    if (value.empty()) return;
    auto& secrets = KeptSecrets();
    std::lock_guard lock(secrets.mutex);
    secrets.values.insert(std::move(value));
}

void CallTrace::Open(const std::string& path) {
    CloseSink();
    if (!path.empty()) Sink() = OpenPrivateAppend(path);
}

const ProcessState kTraceState([] { CallTrace::Open(""); });

bool CallTrace::Enabled() { return Sink() >= 0; }

void CallTrace::Record(std::string_view progId, std::string_view member, std::initializer_list<TraceValue> args,
                       const TraceValue& result) {
    // The keys in the documented order: object, member, args, result.
    nlohmann::ordered_json line;
    line["object"] = progId;
    line["member"] = member;
    line["args"] = nlohmann::ordered_json::array();
    for (const auto& arg : args) line["args"].push_back(nlohmann::ordered_json(arg.json));
    line["result"] = nlohmann::ordered_json(result.json);
    {
        auto& secrets = KeptSecrets();
        std::lock_guard lock(secrets.mutex);
        Mask(line["args"], secrets.values);
        Mask(line["result"], secrets.values);
    }
    // Texts from workbooks and filters need not be UTF-8; the trace must never fail the call it records, so a
    // trace that cannot be written any more stops.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(Sink(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CloseSink();
        done += static_cast<size_t>(n);
    }
}

}  // namespace torvane::suite
