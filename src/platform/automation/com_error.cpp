#include "platform/automation/com_error.h"

#include "platform/automation/translated_text.h"

namespace torvane {

ComError::ComError(int32_t number, std::string description, std::string source)
    : number_(number), description_(std::move(description)), source_(std::move(source)) {}

std::string StandardDescription(int32_t number) {
    switch (number) {
        case errc::kInvalidCall: return "Invalid procedure call or argument";
        case errc::kOverflow: return "Overflow";
        case errc::kSubscriptOutOfRange: return "Subscript out of range";
        case errc::kTypeMismatch: return "Type mismatch";
        case errc::kObjectNotSet: return "Object variable or With block variable not set";
        case errc::kInvalidUseOfNull: return "Invalid use of Null";
        case errc::kObjectRequired: return "Object required";
        case errc::kCannotCreateObject: return "ActiveX component can't create object";
        case errc::kNoSuchInterface: return "Class does not support Automation or does not support expected interface";
        case errc::kNoSuchMember: return "Object doesn't support this property or method";
        case errc::kWrongArguments: return "Wrong number of arguments or invalid property assignment";
        case errc::kFieldNotFound:
            return "Item cannot be found in the collection corresponding to the requested name or ordinal.";
        default: return {};
    }
}

namespace {

const char* PersonsDescription(int32_t number) {
    switch (number) {
        case errc::kInvalidCall: return "无效的过程调用或参数";
        case errc::kOverflow: return "溢出";
        case errc::kSubscriptOutOfRange: return "下标越界";
        case errc::kTypeMismatch: return "类型不匹配";
        case errc::kObjectNotSet: return "对象变量未设置";
        case errc::kInvalidUseOfNull: return "无效使用 Null";
        case errc::kObjectRequired: return "需要对象";
        case errc::kCannotCreateObject: return "无法创建对象";
        case errc::kNoSuchInterface: return "对象不支持所需的接口";
        case errc::kNoSuchMember: return "对象不支持该属性或方法";
        case errc::kWrongArguments: return "参数个数错误或属性赋值无效";
        case errc::kFieldNotFound: return "在集合中找不到所要求的名称或序号对应的项";
        default: return nullptr;
    }
}

}  // namespace

std::string ShownDescription(const ComError& error) {
    const char* persons = PersonsDescription(error.Number());
    if (persons && error.Description() == StandardDescription(error.Number())) return TranslatedText(persons);
    return error.Description();
}

void RaiseError(int32_t number, std::string description, std::string source) {
    if (description.empty()) description = StandardDescription(number);
    throw ComError(number, std::move(description), std::move(source));
}

}  // namespace torvane
