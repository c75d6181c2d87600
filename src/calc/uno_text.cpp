#include "calc/uno_text.h"

#include <com/sun/star/uno/Sequence.hxx>

#include "host/function_cells.h"
#include "platform/automation/conversions.h"

namespace torvane::calc {

using css::uno::Any;
using css::uno::Sequence;

Variant ToVariant(const Any& value) {
    switch (value.getValueTypeClass()) {
        case css::uno::TypeClass_DOUBLE: return Variant(*static_cast<const double*>(value.getValue()));
        case css::uno::TypeClass_STRING: return Variant(Utf8(*static_cast<const OUString*>(value.getValue())));
        case css::uno::TypeClass_BOOLEAN: return Variant(*static_cast<const sal_Bool*>(value.getValue()) != 0);
        case css::uno::TypeClass_LONG: return Variant(static_cast<int32_t>(*static_cast<const sal_Int32*>(value.getValue())));
        case css::uno::TypeClass_SEQUENCE: {
            Sequence<Sequence<Any>> rows;
            if ((value >>= rows) && rows.getLength() > 0 && rows[0].getLength() > 0) return ToVariant(rows[0][0]);
            return Variant();
        }
        default: return Variant();
    }
}

Any ToAny(const Variant& value) {
    switch (value.Type()) {
        case VarType::Double: return Any(value.DoubleValue());
        case VarType::Integer:
        case VarType::Long:
        case VarType::Date:
            try {
                return Any(CDbl(value));
            } catch (const ComError&) {
                return Any(OUString());
            }
        case VarType::Boolean: return Any(value.BoolValue());
        default: return Any(Utf16(host::CellText(value)));
    }
}

}  // namespace torvane::calc
