#include "suite/objects/traced_call.h"

namespace torvane::suite {

TraceValue TraceArg(const std::shared_ptr<Recordset>& rows) {
    return TraceValue(rows ? nlohmann::json{{"rows", rows->RecordCount()}} : nlohmann::json(nullptr));
}

TraceValue TraceArg(const std::shared_ptr<DataRecord>& record) {
    if (!record) return TraceValue(nlohmann::json(nullptr));
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& name : record->FieldNames()) fields[name] = TraceValue(record->GetField(name)).json;
    return TraceValue(nlohmann::json{{"record", fields}});
}

TraceValue TraceArg(const std::shared_ptr<DataList>& list) {
    return TraceValue(list ? nlohmann::json{{"items", list->Count()}} : nlohmann::json(nullptr));
}

TraceValue TraceError(const ComError& error) {
    return TraceValue(nlohmann::json{{"error", error.Number()}, {"description", error.Description()}});
}

}  // namespace torvane::suite
