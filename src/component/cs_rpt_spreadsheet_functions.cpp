// The two spreadsheet functions, CS_REF_F and ITEM, evaluated in the host's batches. Until their evaluators
// are in place the host learns that the members are not available.
#include "component/cs_rpt.h"

namespace torvane {

int32_t CsRpt::Cs_REF_F(Variant&, int32_t, int32_t, int32_t) { RaiseError(errc::kNoSuchMember); }

int32_t CsRpt::CalcItemFormula(Variant&, int32_t, std::string, std::string, int32_t, int32_t, Date) {
    RaiseError(errc::kNoSuchMember);
}

}  // namespace torvane
