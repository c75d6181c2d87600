// The late-bound face of CsRpt: a call by member name or dispatch identifier with variant arguments, as a
// script host makes it. Arguments are coerced to the parameter types the way the automation run time coerces
// them; by-reference parameters are written back into the caller's variants after the call.
#include <array>
#include <cstddef>

#include "component/cs_rpt.h"
#include "platform/automation/conversions.h"
#include "platform/automation/text.h"

namespace torvane {
namespace {

// DISP_E_PARAMNOTFOUND: what a host passes for an optional argument that it leaves out.
constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);

bool IsMissing(const Variant& arg) { return arg.Type() == VarType::Error && arg.ErrorCode() == kParamNotFound; }

// A Null, an error value, an object or an array never becomes a number, a text or a date.
const Variant& ConvertibleArg(const Variant& arg) {
    switch (arg.Type()) {
        case VarType::Null:
        case VarType::Error:
        case VarType::Object:
        case VarType::Bytes:
        case VarType::Array: RaiseError(errc::kTypeMismatch);
        default: return arg;
    }
}

int32_t LongArg(const Variant& arg) { return CLng(ConvertibleArg(arg)); }
std::string TextArg(const Variant& arg) { return CStr(ConvertibleArg(arg)); }
Date DateArg(const Variant& arg) { return CDate(ConvertibleArg(arg)); }
int32_t OptionalLongArg(std::span<Variant> args, size_t index) {
    return index < args.size() && !IsMissing(args[index]) ? LongArg(args[index]) : 0;
}

using OpeningMethod = Variant (CsRpt::*)(Variant&, std::string&);

Variant CallOpening(OpeningMethod method, CsRpt& rpt, std::span<Variant> args) {
    std::string viewInfo = TextArg(args[1]);
    Variant result = (rpt.*method)(args[0], viewInfo);
    args[1] = Variant(viewInfo);
    return result;
}

struct Member {
    std::string_view name;
    size_t minArgs;
    size_t maxArgs;
    Variant (*call)(CsRpt&, std::span<Variant>);
};

// In the order of the interface: the dispatch identifier is the position plus one.
constexpr std::array<Member, 14> kMembers = {{
    {"CsRevModule", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.CsRevModule()); }},
    {"CsRevFormula", 2, 2,
     [](CsRpt& rpt, std::span<Variant> args) { return CallOpening(&CsRpt::CsRevFormula, rpt, args); }},
    {"DelModult", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.DelModult()); }},
    {"CsFillData", 2, 2,
     [](CsRpt& rpt, std::span<Variant> args) { return CallOpening(&CsRpt::CsFillData, rpt, args); }},
    {"ViewCsRpt", 2, 2,
     [](CsRpt& rpt, std::span<Variant> args) { return CallOpening(&CsRpt::ViewCsRpt, rpt, args); }},
    {"CsHandinData", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.CsHandinData()); }},
    {"RptCsCheckAll", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.RptCsCheckAll()); }},
    {"RptCsOutAudit", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.RptCsOutAudit()); }},
    {"RptCsInAudit", 0, 0, [](CsRpt& rpt, std::span<Variant>) { return Variant(rpt.RptCsInAudit()); }},
    {"CsDelRpt", 1, 1, [](CsRpt& rpt, std::span<Variant> args) { return Variant(rpt.CsDelRpt(args[0])); }},
    {"SaveRptSample", 2, 2,
     [](CsRpt& rpt, std::span<Variant> args) {
         int32_t rptGroupId = LongArg(args[0]);
         bool saved = rpt.SaveRptSample(rptGroupId, args[1]);
         args[0] = Variant(rptGroupId);
         return Variant(saved);
     }},
    {"SaveRptData", 7, 7,
     [](CsRpt& rpt, std::span<Variant> args) {
         return Variant(rpt.SaveRptData(LongArg(args[0]), TextArg(args[1]), LongArg(args[2]), LongArg(args[3]),
                                        LongArg(args[4]), DateArg(args[5]), args[6]));
     }},
    {"Cs_REF_F", 1, 4,
     [](CsRpt& rpt, std::span<Variant> args) {
         int32_t year = OptionalLongArg(args, 1);
         int32_t month = OptionalLongArg(args, 2);
         int32_t day = OptionalLongArg(args, 3);
         return Variant(rpt.Cs_REF_F(args[0], year, month, day));
     }},
    {"CalcItemFormula", 7, 7,
     [](CsRpt& rpt, std::span<Variant> args) {
         return Variant(rpt.CalcItemFormula(args[0], LongArg(args[1]), TextArg(args[2]), TextArg(args[3]),
                                            LongArg(args[4]), LongArg(args[5]), DateArg(args[6])));
     }},
}};

}  // namespace

std::optional<int32_t> CsRpt::DispIdOfName(std::string_view member) {
    for (size_t i = 0; i < kMembers.size(); ++i)
        if (EqualsNoCase(kMembers[i].name, member)) return static_cast<int32_t>(i + 1);
    return std::nullopt;
}

Variant CsRpt::Invoke(int32_t dispId, std::span<Variant> args) {
    if (dispId < 1 || dispId > static_cast<int32_t>(kMembers.size())) RaiseError(errc::kNoSuchMember);
    const Member& member = kMembers[static_cast<size_t>(dispId - 1)];
    if (args.size() < member.minArgs || args.size() > member.maxArgs) RaiseError(errc::kWrongArguments);
    return member.call(*this, args);
}

Variant CsRpt::Invoke(std::string_view member, std::span<Variant> args) {
    auto dispId = DispIdOfName(member);
    if (!dispId) RaiseError(errc::kNoSuchMember);
    return Invoke(*dispId, args);
}

}  // namespace torvane
