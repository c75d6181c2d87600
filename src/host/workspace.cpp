#include "host/workspace.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>
#include <sodium.h>

#include "host/host_error.h"
#include "host/host_text.h"
#include "host/safe_name.h"
#include "platform/suite/report_property_names.h"
#include "suite/calls/traced_call.h"
#include "suite/files/private_files.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/zip_archive.h"

namespace torvane::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".xlsx";

bool IsWorkbookName(const fs::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 5 && name.ends_with(kExtension) && name.front() != '.';
}

// The mark of a workbook: a hidden file beside it, which the listing of the workbooks passes over.
fs::path MarkOf(const fs::path& path) { return path.parent_path() / ("." + path.filename().string() + ".saved"); }

std::string Digest(const Bytes& content) {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, content.data(), content.size(), nullptr, 0);
    std::string hex(2 * sizeof hash + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash, sizeof hash);
    hex.pop_back();
    return hex;
}

// The mark's lines: the digest of the saved content, then the identity and the shown location of the store
// the workbook came from. An earlier version wrote the digest alone, and reads the first line only.
struct Mark {
    std::string digest;
    std::optional<StoreOrigin> origin;
};

Mark ReadMarkFile(const fs::path& path) {
    std::ifstream in(MarkOf(path));
    Mark mark;
    std::getline(in, mark.digest);
    StoreOrigin origin;
    if (std::getline(in, origin.identity) && std::getline(in, origin.shown)) mark.origin = std::move(origin);
    return mark;
}

std::string ReadMark(const fs::path& path) { return ReadMarkFile(path).digest; }

void WriteMark(const Workspace& workspace, const fs::path& path, const Mark& mark) {
    std::string text = mark.digest + "\n";
    if (mark.origin) text += mark.origin->identity + "\n" + mark.origin->shown + "\n";
    workspace.Replace(MarkOf(path), Bytes(text.begin(), text.end()));
}

}  // namespace

Workspace::Workspace(fs::path folder) : folder_(std::move(folder)) {}

std::vector<OpenWorkbook> Workspace::Workbooks() const {
    std::vector<OpenWorkbook> books;
    std::error_code error;
    if (!fs::is_directory(folder_, error)) return books;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (!IsWorkbookName(entry.path()) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        OpenWorkbook book{entry.path(), {}, {}, true};
        try {
            const Bytes content = ReadFileBytes(entry.path());
            book.unsaved = ReadMark(entry.path()) != Digest(content);
            book.properties = ReportProperties::Read(suite::ReadXlsx(content));
        } catch (const ComError& failure) {
            book.problem = suite::TranslatedError(failure).Description();
        } catch (const HostError& failure) {
            book.problem = failure.what();
        }
        books.push_back(std::move(book));
    }
    std::sort(books.begin(), books.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return books;
}

Variant Workspace::OpenReportList() const {
    std::vector<const OpenWorkbook*> listed;
    const auto books = Workbooks();
    for (const auto& book : books)
        if (book.properties.Kind()) listed.push_back(&book);
    if (listed.empty()) return Variant();

    VariantArray list = VariantArray::Matrix(0, static_cast<int32_t>(listed.size()) - 1, 0, 1);
    for (size_t i = 0; i < listed.size(); ++i) {
        const ReportProperties& properties = listed[i]->properties;
        const auto row = static_cast<int32_t>(i);
        list(row, 0) = Variant(listed[i]->path.filename().string());
        // Every entry up to 5 is there, also for a template: the component reads entries 0 to 5 of each row.
        list(row, 1) = Variant(VariantArray::Vector({
            properties.Get(report_property::kRptType),
            properties.Get(report_property::kReportName),
            properties.Get(report_property::kCsRptGroupID),
            properties.Get(report_property::kRptYear),
            properties.Get(report_property::kCsPeriod),
            properties.Get(report_property::kRptBeginDate),
        }));
    }
    return Variant(std::move(list));
}

fs::path Workspace::Add(const Bytes& content, const ReportProperties& properties, const StoreOrigin& origin) {
    // The workbooks hold the company's figures: the folder and its files are the user's alone. A new file is
    // made exclusively and never through a link, so nothing that stands in the folder is overwritten.
    suite::MakePrivateFolder(folder_);
    const std::string stem = SafeFileStem(WorkbookTitle(properties));
    for (int n = 1; n < 1000; ++n) {
        const fs::path path = folder_ / (n == 1 ? stem + kExtension : fmt::format("{} ({}){}", stem, n, kExtension));
        if (suite::WriteNewPrivateFile(path, content)) {
            WriteMark(*this, path, {Digest(content), origin});
            return path;
        }
    }
    throw HostError(
        HostText("工作区 {0} 中名为 {1} 的工作簿太多：请先用 torvane close 关闭其中一些。", folder_.string(), stem));
}

fs::path Workspace::Resolve(const std::string& file) const {
    const fs::path given(file);
    const fs::path candidate = given.has_parent_path() ? given : folder_ / given;
    std::error_code error;
    const auto status = fs::symlink_status(candidate, error);
    const fs::path inFolder = fs::weakly_canonical(candidate.parent_path().empty() ? "." : candidate.parent_path(), error);
    const fs::path folder = fs::weakly_canonical(folder_, error);
    if (!fs::is_regular_file(status) || !IsWorkbookName(candidate) || inFolder != folder)
        throw HostError(HostText("{0} 不是 {1} 中打开的工作簿：torvane list 列出打开的工作簿。", file, folder_.string()),
                        failure::kWorkbook);
    return folder_ / candidate.filename();
}

void Workspace::Replace(const fs::path& path, const Bytes& content) const { suite::WritePrivateFile(path, content); }

void Workspace::Remove(const fs::path& path) const {
    std::error_code error;
    if (!fs::remove(path, error) || error)
        throw HostError(HostText("无法删除 {0}：{1}", path.string(), error ? error.message() : HostText("它不存在")));
    fs::remove(MarkOf(path), error);
}

void Workspace::MarkSaved(const fs::path& path, const Bytes& content) const {
    WriteMark(*this, path, {Digest(content), ReadMarkFile(path).origin});
}

std::optional<StoreOrigin> Workspace::OriginOf(const fs::path& path) const { return ReadMarkFile(path).origin; }

bool Workspace::HasUnsavedChanges(const fs::path& path) const { return ReadMark(path) != Digest(ReadFileBytes(path)); }

Bytes ReadFileBytes(const fs::path& path) {
    // Every file of the workspace is a workbook, which cannot be larger than what a workbook unpacks to: a
    // larger one is refused before it is read.
    std::error_code unknown;
    if (const auto size = fs::file_size(path, unknown); !unknown && size > suite::MaxZipTotalSize())
        throw HostError(HostText("{0} 有 {1} 字节，超过了上限 {2} 字节。", path.string(), size, suite::MaxZipTotalSize()),
                        failure::kWorkbook);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw HostError(HostText("无法读取 {0}", path.string()));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw HostError(HostText("无法读取 {0}", path.string()));
    return bytes;
}

suite::Workbook ReadWorkbookFile(const fs::path& path) { return WorkbookOf(path, ReadFileBytes(path)); }

suite::Workbook WorkbookOf(const fs::path& path, const Bytes& content) {
    try {
        return suite::ReadXlsx(content);
    } catch (const ComError& error) {
        throw HostError(HostText("{0} 不是可以读取的工作簿：{1}", path.string(), suite::TranslatedError(error).Description()),
                        failure::kWorkbook);
    }
}

}  // namespace torvane::host
