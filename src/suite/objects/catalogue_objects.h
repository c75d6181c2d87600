// The template catalogue's business objects: QuabCSReport.RptGroupInfo (the list), RptGroupUpdate
// (deletion), RptSampleInfo (a template's content) and RptSampleUpdate (storing it). Each checks the session
// at every call and holds nothing between calls.
#pragma once

#include "platform/suite/rpt_group_info.h"
#include "platform/suite/rpt_group_update.h"
#include "platform/suite/rpt_sample_info.h"
#include "platform/suite/rpt_sample_update.h"

namespace torvane::suite {

class RptGroupInfoObject final : public RptGroupInfo {
public:
    std::shared_ptr<Recordset> GetList(const std::string& propsString, const std::string& filter,
                                       const std::string& sortField) override;
};

class RptGroupUpdateObject final : public RptGroupUpdate {
public:
    bool DeleteForce(const std::string& propsString, int32_t rptGroupId, bool keepData) override;
};

class RptSampleInfoObject final : public RptSampleInfo {
public:
    std::shared_ptr<DataRecord> GetDetail(const std::string& propsString, const std::string& filter) override;
};

class RptSampleUpdateObject final : public RptSampleUpdate {
public:
    // The record's FRptGroupID names a template that exists and FRptContent holds its stored workbook.
    bool Save(const std::string& propsString, const std::shared_ptr<DataRecord>& record) override;
};

}  // namespace torvane::suite
