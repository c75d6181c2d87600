#include "workbook/frm_cs_zqs.h"

#include <string>

#include "floor/help_key.h"
#include "platform/automation/component_registry.h"
#include "platform/suite/prog_ids.h"

namespace torvane {

frmCsZQS::frmCsZQS() : Form("frmCsZQS"), ZQS12(CreateObject<ZQSpread120>(progid::kSpreadsheet)) {
    AddControl(*ZQS12, "ZQS12");
    SetCaption("Form1");
    SetMinMaxButtons(false, false);
    SetWidth(6090);
    SetHeight(2400);
    ZQS12->Move(1170, 315, 3390, 1725);
}

void frmCsZQS::OnLoad() { SetKeyPreview(true); }

void frmCsZQS::OnKeyDown(int16_t& keyCode, int16_t) { FormHelpKeyDown(keyCode); }

}  // namespace torvane
