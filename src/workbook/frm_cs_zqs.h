// The hidden form of the cross-report fetch: it is never shown, and its spreadsheet control holds the fetched
// report while the value is read from it. One instance serves a whole batch of CS_REF_F calls, each fetched
// report replacing the one before.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls/zqspread120.h"
#include "platform/forms/form.h"

namespace torvane {

class frmCsZQS : public Form {
public:
    // Creates the spreadsheet control by its program identifier; fails when the suite has none.
    frmCsZQS();
    // A fetch loads the form by touching its control; released, it is unloaded, so that no batch of fetches
    // leaves a hidden form loaded behind it.
    ~frmCsZQS() override { Unload(); }
    frmCsZQS(const frmCsZQS&) = delete;
    frmCsZQS& operator=(const frmCsZQS&) = delete;

    std::shared_ptr<ZQSpread120> ZQS12;

protected:
    void OnLoad() override;
    void OnKeyDown(int16_t& keyCode, int16_t shift) override;
};

}  // namespace torvane
