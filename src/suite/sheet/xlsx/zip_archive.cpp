#include "suite/sheet/xlsx/zip_archive.h"

#include <zip.h>

#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

[[noreturn]] void NotAnArchive(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, "工作簿内容无法读取（" + std::string(detail) + "）。");
}

[[noreturn]] void WriteFailed(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, "工作簿内容无法生成（" + std::string(detail) + "）。");
}

constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint32_t kFastDeflate = 1;  // the parts are XML; the fastest level already shrinks them well

struct SourceCloser {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

}  // namespace

ZipReader::ZipReader(std::span<const uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) NotAnArchive(zip_error_strerror(&error));
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        zip_source_free(source);
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        NotAnArchive(detail);
    }
    zip_error_fini(&error);
}

ZipReader::~ZipReader() { zip_discard(archive_); }

bool ZipReader::Contains(std::string_view name) const {
    return zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> ZipReader::Read(std::string_view name) const {
    const zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        NotAnArchive(std::string(name) + ": no size");
    if (stat.size > kMaxZipPartSize) NotAnArchive(std::string(name) + ": too large");
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) NotAnArchive(std::string(name) + ": " + zip_strerror(archive_));
    std::string content(stat.size, '\0');
    const zip_int64_t read = zip_fread(file, content.data(), content.size());
    // A part that inflates to other than its stated size is damaged; libzip also checks its CRC at the end.
    char extra;
    const bool whole = read == static_cast<zip_int64_t>(content.size()) && zip_fread(file, &extra, 1) == 0;
    zip_fclose(file);
    if (!whole) NotAnArchive(std::string(name) + ": damaged");
    return content;
}

void ZipWriter::Add(std::string name, std::string content) { parts_.emplace_back(std::move(name), std::move(content)); }

Bytes ZipWriter::Finish() const {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceCloser> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) WriteFailed(zip_error_strerror(&error));
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive) WriteFailed(zip_error_strerror(&error));
    zip_source_keep(target.get());  // the archive's close would free it; we read the bytes from it after
    for (const auto& [name, content] : parts_) {
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (part) zip_source_free(part);
            const std::string detail = zip_strerror(archive);
            zip_discard(archive);
            WriteFailed(detail);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kFastDeflate);
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, kDosDate1980, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string detail = zip_strerror(archive);
        zip_discard(archive);
        WriteFailed(detail);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(target.get(), &stat) != 0 || zip_source_open(target.get()) != 0)
        WriteFailed("archive not readable");
    Bytes bytes(stat.size);
    const zip_int64_t read = zip_source_read(target.get(), bytes.data(), bytes.size());
    zip_source_close(target.get());
    if (read != static_cast<zip_int64_t>(bytes.size())) WriteFailed("archive not readable");
    return bytes;
}

}  // namespace torvane::suite
