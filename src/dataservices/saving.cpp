#include "dataservices/saving.h"

#include <memory>

#include "floor/method_errors.h"
#include "floor/session.h"
#include "platform/automation/component_registry.h"
#include "platform/services/data_record.h"
#include "platform/suite/prog_ids.h"
#include "platform/suite/rpt_sample_update.h"

namespace torvane {

// A store that answers false has said all there is to say: no message of our own.
bool SaveTemplate(int32_t rptGroupId, const Variant& content) {
    return WithErrorReport(false, [&] {
        auto record = std::make_shared<DataRecord>();
        record->SetField("FRptGroupID", rptGroupId);
        record->SetField("FRptType", int16_t{1});
        record->SetField("FRptContent", content);
        auto update = CreateObject<RptSampleUpdate>(progid::kRptSampleUpdate);
        return update->Save(GetPropsString(), record);
    });
}

}  // namespace torvane
