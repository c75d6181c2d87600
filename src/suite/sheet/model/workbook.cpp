#include "suite/sheet/model/workbook.h"

#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

constexpr double k1904Epoch = 1462;       // 1904-01-01 in the 1900 system and as an automation Date
constexpr double k1900March1st = 61;      // from here on, 1900 serials and automation Dates agree

}  // namespace

double SerialOfDate(Date date, bool date1904) {
    const double serial = date.Serial();
    if (date1904) return serial - k1904Epoch;
    // Before March 1900 the 1900 system counts one day less, having no 1899-12-31 but a 1900-02-29.
    return serial >= 1 && serial < k1900March1st ? serial - 1 : serial;
}

Date DateOfSerial(double serial, bool date1904) {
    double automation = serial;
    if (date1904) automation = serial + k1904Epoch;
    else if (serial >= 1 && serial < k1900March1st - 1) automation = serial + 1;
    else if (serial >= k1900March1st - 1 && serial < k1900March1st) automation = k1900March1st;  // 1900-02-29
    if (!(automation >= kMinDateSerial && automation < kMaxDateSerial + 1)) RaiseError(errc::kInvalidCall);
    return Date(automation);
}

bool IsValidSheetName(std::string_view name) {
    if (name.empty() || name.front() == '\'' || name.back() == '\'' || !IsValidUtf8(name)) return false;
    size_t characters = 0;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++characters;
        if (byte < 0x20 || byte == 0x7F) return false;
        if (kForbiddenInSheetNames.find(c) != std::string_view::npos) return false;
    }
    return characters <= 31;
}

Sheet& Workbook::SheetAt(size_t index) {
    if (index >= sheets_.size()) RaiseError(errc::kSubscriptOutOfRange);
    return sheets_[index];
}

const Sheet& Workbook::SheetAt(size_t index) const {
    if (index >= sheets_.size()) RaiseError(errc::kSubscriptOutOfRange);
    return sheets_[index];
}

std::optional<size_t> Workbook::FindSheet(std::string_view name) const {
    const std::string wanted = FoldName(name);
    for (size_t index = 0; index < sheets_.size(); ++index)
        if (FoldName(sheets_[index].Name()) == wanted) return index;
    return std::nullopt;
}

Sheet& Workbook::AddSheet(std::string name) {
    if (!IsValidSheetName(name) || FindSheet(name))
        RaiseSheetError(sheet_errc::kInvalidName, TranslatedText("工作表名称无效或已被使用：{0}", name));
    return sheets_.emplace_back(std::move(name));
}

const NameTable& Workbook::Names(NameScope scope) const {
    return scope.sheet ? SheetAt(*scope.sheet).Names() : names_;
}

NameTable& Workbook::MutableNames(NameScope scope) { return scope.sheet ? SheetAt(*scope.sheet).names_ : names_; }

const DefinedName* Workbook::ResolveName(size_t sheet, std::string_view name) const {
    if (sheet < sheets_.size())
        if (const DefinedName* own = sheets_[sheet].Names().Find(name)) return own;
    return names_.Find(name);
}

void Workbook::RequireUtf8(std::string_view text) {
    if (!IsValidUtf8(text))
        RaiseSheetError(sheet_errc::kInvalidText, TranslatedText("名称的内容不是有效的 UTF-8 编码。"));
}

void Workbook::RequireNamesUnprotected() const {
    if (!disableNameProtect_)
        RaiseSheetError(sheet_errc::kNamesProtected, TranslatedText("工作簿的名称受保护，不能修改。"));
}

void Workbook::DefineName(NameScope scope, DefinedName name) {
    RequireNamesUnprotected();
    if (!IsValidDefinedName(name.name))
        RaiseSheetError(sheet_errc::kInvalidName, TranslatedText("名称无效：{0}", name.name));
    if (name.value == "=") RaiseSheetError(sheet_errc::kInvalidName, TranslatedText("名称的公式为空：{0}", name.name));
    RequireUtf8(name.value);
    RequireUtf8(name.comment);
    NameTable& names = MutableNames(scope);
    name.value = NameValueFormula(name.value);
    names.Put(std::move(name));
}

void Workbook::SetNameValue(NameScope scope, std::string_view name, std::string_view value) {
    RequireNamesUnprotected();
    DefinedName* existing = MutableNames(scope).FindMutable(name);
    if (!existing) RaiseSheetError(sheet_errc::kNoSuchName, TranslatedText("没有这个名称：{0}", name));
    if (value == "=") RaiseSheetError(sheet_errc::kInvalidName, TranslatedText("名称的公式为空：{0}", name));
    RequireUtf8(value);
    existing->value = NameValueFormula(value);
}

}  // namespace torvane::suite
