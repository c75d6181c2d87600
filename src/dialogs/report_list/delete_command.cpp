// The delete command of the report list dialog (mode "DelModult"): the checked templates are deleted one by
// one after two questions, whether to delete at all and whether to keep their stored report data.
#include <algorithm>

#include "dataservices/template_catalogue.h"
#include "dialogs/report_list/frm_rpt_list.h"
#include "floor/dialog_command.h"
#include "localisation/resource_strings.h"
#include "platform/services/message_service.h"

namespace torvane {
namespace {

constexpr int16_t kAnswerYes = -1;
constexpr int16_t kAnswerNo = 0;

int16_t Ask(const std::string& question, bool flag) {
    int16_t answer = 0;
    MessageService().AskQuestion(question, flag, answer);
    return answer;
}

}  // namespace

void frmRptList::DeleteCheckedTemplates() {
    RunDialogCommand([&](CommandWait& wait) {
        ZQGrid->EndEdit();
        if (ZQGrid->Rows() <= 1) return;
        // From the last row up, so that removing a row leaves the rows still to be removed where they are.
        std::vector<int32_t> rows = CheckedRows();
        std::reverse(rows.begin(), rows.end());
        if (rows.empty()) return MessageService().ShowMessage(LoadResString("没有选中的上报模板!"));
        if (Ask(LoadResString("您真的要删除所选的上报报表模板吗？") + "\r", false) != kAnswerYes) return;

        wait.Begin();
        const bool keepData = Ask(LoadResString("删除模板前，您决定要保存此模板所对应的上报数据吗？"), true) != kAnswerNo;
        std::vector<int32_t> deleted;
        std::vector<std::string> refused;
        for (const int32_t row : rows) {
            const TemplateRecord& record = TemplateOfRow(row);
            if (DeleteTemplate(record.FRptGroupID, keepData)) deleted.push_back(row);
            else refused.push_back(record.FRptGroupName);
        }
        for (const int32_t row : deleted) ZQGrid->RemoveRow(row);
        wait.End();
        // A template that the store kept is named, and the closing message claims only what was done.
        for (const std::string& name : refused)
            MessageService().ShowMessage(LoadResString("删除 ") + name + LoadResString(" 失败!"));
        if (!deleted.empty()) MessageService().ShowMessage(LoadResString("您指定的模板已经删除！"));
        Unload();
    });
}

}  // namespace torvane
