#include "suite/admin/template_import.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "suite/admin/suite_admin.h"
#include "suite/calls/suite_text.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/store/store_error.h"

namespace torvane::suite::admin {
namespace {

// Far beyond any report template; a larger file is no template and would only fill memory.
constexpr std::uintmax_t kLargestWorkbook = 256u << 20;

// The workbook engine's refusal in the person's language: it says what it could not do with the content
// and, in brackets, what it found, which names parts and stays as it is.
std::string TranslatedRefusal(const std::string& description) {
    for (const std::string_view frame : {"工作簿内容无法读取（", "工作簿内容无法生成（"}) {
        if (!description.starts_with(frame) || !description.ends_with("）。")) continue;
        const std::string detail = description.substr(frame.size(), description.size() - frame.size() - std::string_view("）。").size());
        const std::string pattern = frame == std::string_view("工作簿内容无法读取（") ? SuiteText("工作簿内容无法读取（{0}）。")
                                                                               : SuiteText("工作簿内容无法生成（{0}）。");
        return fmt::format(fmt::runtime(pattern), detail);
    }
    return SuiteText(description);
}

}  // namespace

ImportedTemplate ImportTemplateXlsx(const std::string& storePath, const TemplateInfo& info,
                                    const std::filesystem::path& xlsxPath, const std::vector<std::string>& companies) {
    std::error_code error;
    const auto size = std::filesystem::file_size(xlsxPath, error);
    if (error)
        RaiseSuiteError(suite_errc::kNotFound, fmt::format(fmt::runtime(SuiteText("无法读取工作簿 {0}。")), xlsxPath.string()));
    if (size > kLargestWorkbook)
        RaiseSuiteError(suite_errc::kBadInput,
                        fmt::format(fmt::runtime(SuiteText("{0} 太大，不能作为报表模板。")), xlsxPath.string()));
    std::ifstream in(xlsxPath, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const Workbook book = ReadXlsx(bytes);
        Bytes stored = WriteStoredForm(book);
        // A template that fill could not open is none to offer: open it once as fill does.
        (void)WriteXlsx(ReadStoredForm(stored));
        return ImportedTemplate{AddTemplate(storePath, info, stored, companies), UnknownFunctionUses(book)};
    } catch (const ComError& refused) {
        RaiseSuiteError(suite_errc::kBadInput, fmt::format("{}: {}", xlsxPath.filename().string(), TranslatedRefusal(refused.Description())));
    }
}

}  // namespace torvane::suite::admin
