#include "suite/sheet/xlsx/zip_archive.h"

#include <algorithm>

#include <zip.h>

#include "platform/automation/translated_text.h"
#include "suite/sheet/formula/content_limits.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite {
namespace {

[[noreturn]] void NotAnArchive(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, TranslatedText("工作簿内容无法读取（{0}）。", detail));
}

[[noreturn]] void WriteFailed(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, TranslatedText("工作簿内容无法生成（{0}）。", detail));
}

constexpr zip_uint16_t kDosDate1980 = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint32_t kFastDeflate = 1;  // the parts are XML; the fastest level already shrinks them well

struct SourceCloser {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

bool IsManifest(std::string_view name) {
    return name == "[Content_Types].xml" || (name.size() > 5 && name.substr(name.size() - 5) == ".rels");
}

std::string Megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// What the archive layer's error means for the content, in our own words: its own texts ("Not a zip
// archive", "File already exists") are no message for a person.
std::string ReadingFailure(int code) {
    switch (code) {
        case ZIP_ER_NOZIP: return "not a zip archive";
        case ZIP_ER_MEMORY: return "out of memory";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD: return "encrypted";
        case ZIP_ER_COMPNOTSUPP: return "compressed in a way not supported";
        default: return "damaged zip archive";
    }
}

std::string WritingFailure(int code, std::string_view part) {
    if (code == ZIP_ER_EXISTS) return "two parts named " + std::string(part);
    if (code == ZIP_ER_MEMORY) return "out of memory";
    return "zip archive not written";
}

}  // namespace

size_t MaxZipPartSize() {
    constexpr uint64_t kBytesPerCell = 112;
    return static_cast<size_t>(std::max<uint64_t>(32u << 20, MaxWorkbookCells() * kBytesPerCell));
}

size_t MaxZipTotalSize() { return 3 * MaxZipPartSize(); }

ZipReader::ZipReader(std::span<const uint8_t> bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) NotAnArchive(ReadingFailure(zip_error_code_zip(&error)));
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive_) {
        zip_source_free(source);
        const std::string detail = ReadingFailure(zip_error_code_zip(&error));
        zip_error_fini(&error);
        NotAnArchive(detail);
    }
    zip_error_fini(&error);
    try {
        CheckStatedSizes();
    } catch (...) {
        zip_discard(archive_);
        throw;
    }
}

void ZipReader::CheckStatedSizes() {
    const zip_int64_t entries = zip_get_num_entries(archive_, 0);
    if (entries < 0 || static_cast<uint64_t>(entries) > kMaxZipEntries)
        NotAnArchive("more than " + std::to_string(kMaxZipEntries) + " parts");
    uint64_t total = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            NotAnArchive("a part without name or size");
        const std::string_view name = stat.name;
        if (name.empty() || name.back() == '/') continue;
        if (stat.size > MaxZipPartSize()) NotAnArchive(std::string(name) + ": larger than " + Megabytes(MaxZipPartSize()));
        if (IsManifest(name) && stat.size > kMaxZipManifestSize)
            NotAnArchive(std::string(name) + ": larger than " + Megabytes(kMaxZipManifestSize));
        total += stat.size;
        if (total > MaxZipTotalSize()) NotAnArchive("the parts unpack to more than " + Megabytes(MaxZipTotalSize()));
        names_.emplace_back(name);
    }
}

ZipReader::~ZipReader() { zip_discard(archive_); }

bool ZipReader::Contains(std::string_view name) const {
    return zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<size_t> ZipReader::StatedSize(std::string_view name, int64_t& index) const {
    index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        NotAnArchive(std::string(name) + ": no size");
    if (stat.size > MaxZipPartSize()) NotAnArchive(std::string(name) + ": too large");
    return static_cast<size_t>(stat.size);
}

void ZipReader::Inflate(std::string_view name, int64_t index, char* into, size_t size,
                        const std::function<void(std::string_view)>& inspect) const {
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) NotAnArchive(std::string(name) + ": " + ReadingFailure(zip_error_code_zip(zip_get_error(archive_))));
    // In pieces when someone looks on, so that a refusal comes before the rest is unpacked; the pages of the
    // buffer beyond what was inflated are never touched.
    constexpr size_t kPiece = 1u << 20;
    size_t done = 0;
    try {
        while (done < size) {
            const size_t want = inspect ? std::min(kPiece, size - done) : size - done;
            const zip_int64_t read = zip_fread(file, into + done, want);
            if (read <= 0) break;
            if (inspect) inspect(std::string_view(into + done, static_cast<size_t>(read)));
            done += static_cast<size_t>(read);
        }
    } catch (...) {
        zip_fclose(file);
        throw;
    }
    // A part that inflates to other than its stated size is damaged; libzip also checks its CRC at the end.
    char extra;
    const bool whole = done == size && zip_fread(file, &extra, 1) == 0;
    zip_fclose(file);
    if (!whole) NotAnArchive(std::string(name) + ": damaged");
}

std::unique_ptr<ZipReader::PartStream> ZipReader::Open(std::string_view name) const {
    int64_t index = 0;
    const auto size = StatedSize(name, index);
    if (!size) return nullptr;
    zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (!file) NotAnArchive(std::string(name) + ": " + ReadingFailure(zip_error_code_zip(zip_get_error(archive_))));
    return std::make_unique<PartStream>(file, std::string(name), *size);
}

ZipReader::PartStream::~PartStream() { zip_fclose(file_); }

size_t ZipReader::PartStream::Read(char* into, size_t room) {
    if (left_ == 0) {
        // At its stated end the part must end too; libzip checks its CRC as it reaches the end.
        char extra;
        if (zip_fread(file_, &extra, 1) != 0) NotAnArchive(name_ + ": damaged");
        return 0;
    }
    const zip_int64_t read = room == 0 ? 0 : zip_fread(file_, into, std::min(room, left_));
    if (read <= 0) NotAnArchive(name_ + ": damaged");
    left_ -= static_cast<size_t>(read);
    return static_cast<size_t>(read);
}

std::optional<std::string> ZipReader::Read(std::string_view name) const {
    int64_t index = 0;
    const auto size = StatedSize(name, index);
    if (!size) return std::nullopt;
    std::string content(*size, '\0');
    Inflate(name, index, content.data(), content.size());
    return content;
}

char* ZipReader::ReadInto(std::string_view name, void* (*allocate)(size_t), void (*deallocate)(void*),
                          size_t& size, const std::function<void(std::string_view)>& inspect) const {
    int64_t index = 0;
    const auto stated = StatedSize(name, index);
    if (!stated) return nullptr;
    size = *stated;
    auto* buffer = static_cast<char*>(allocate(size == 0 ? 1 : size));
    if (!buffer) NotAnArchive(std::string(name) + ": out of memory");
    try {
        Inflate(name, index, buffer, size, inspect);
    } catch (...) {
        deallocate(buffer);
        throw;
    }
    return buffer;
}

void ZipWriter::Add(std::string name, std::string content) { parts_.emplace_back(std::move(name), std::move(content)); }

Bytes ZipWriter::Finish() const {
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceCloser> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) WriteFailed(WritingFailure(zip_error_code_zip(&error), {}));
    zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, &error);
    if (!archive) WriteFailed(WritingFailure(zip_error_code_zip(&error), {}));
    zip_source_keep(target.get());  // the archive's close would free it; we read the bytes from it after
    for (const auto& [name, content] : parts_) {
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = part ? zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (part) zip_source_free(part);
            const std::string detail = WritingFailure(zip_error_code_zip(zip_get_error(archive)), name);
            zip_discard(archive);
            WriteFailed(detail);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kFastDeflate);
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), 0, kDosDate1980, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string detail = WritingFailure(zip_error_code_zip(zip_get_error(archive)), {});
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
