// The zip container of the current workbook form, in memory: reading the parts of an archive that arrived
// as bytes, and making a new archive from named parts. An archive whose parts would inflate beyond the
// limits below is refused when it is opened, from the sizes that its directory states, before anything is
// inflated; a part that inflates to more than its stated size is refused as damaged as soon as it does.
// So a crafted archive (a few megabytes that unpack to gigabytes) cannot make the reader allocate more
// than the limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

struct zip;
struct zip_file;
struct zip_source;

namespace torvane::suite {

// The sizes inflated follow the most cells that a workbook may hold (content_limits.h): a part may take 112
// bytes a cell (a sheet of the default 300,000 cells takes some 15 MB of its 32 MB), all parts together three
// times that. A process that raises the cell limit for large workbooks (TORVANE_MAX_CELLS) takes their sheets
// too.
[[nodiscard]] size_t MaxZipPartSize();   // one part inflated
[[nodiscard]] size_t MaxZipTotalSize();  // all parts inflated together
inline constexpr size_t kMaxZipManifestSize = 8u << 20;   // the content types and each relationship part
inline constexpr size_t kMaxZipEntries = 10000;

class ZipReader {
public:
    // Fails with sheet_errc::kContentRefused when the bytes are no zip archive. The bytes must outlive
    // the reader, which reads them where they are.
    explicit ZipReader(std::span<const uint8_t> bytes);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Whether the archive has the part, its name matched without regard to case as part names are.
    [[nodiscard]] bool Contains(std::string_view name) const;
    // The part's bytes, its name matched without regard to case; empty when there is no
    // such part. Fails for a damaged part or one beyond the size limit.
    [[nodiscard]] std::optional<std::string> Read(std::string_view name) const;
    // The same into a buffer that allocate gives (of the part's size), for a caller that hands the bytes
    // on without a copy; null when there is no such part. inspect, when given, sees each piece as it is
    // inflated and may refuse the part (by throwing) before the rest of it is unpacked.
    [[nodiscard]] char* ReadInto(std::string_view name, void* (*allocate)(size_t), void (*deallocate)(void*),
                                 size_t& size, const std::function<void(std::string_view)>& inspect = {}) const;
    // A part inflated piece by piece, for a reader that goes through a large part once and need not hold
    // it whole.
    class PartStream {
    public:
        PartStream(zip_file* file, std::string name, size_t size) : file_(file), name_(std::move(name)), left_(size) {}
        ~PartStream();
        PartStream(const PartStream&) = delete;
        PartStream& operator=(const PartStream&) = delete;
        // Up to room bytes of the part into into; 0 at its end. Fails for a damaged part.
        size_t Read(char* into, size_t room);

    private:
        zip_file* file_;
        std::string name_;
        size_t left_;  // of its stated size
    };
    // The part as a stream, its name matched without regard to case; null when there is no such part.
    [[nodiscard]] std::unique_ptr<PartStream> Open(std::string_view name) const;
    // The names of the parts, in the archive's order; folders are left out.
    [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }

private:
    void CheckStatedSizes();
    std::optional<size_t> StatedSize(std::string_view name, int64_t& index) const;
    void Inflate(std::string_view name, int64_t index, char* into, size_t size,
                 const std::function<void(std::string_view)>& inspect = {}) const;

    zip* archive_ = nullptr;
    std::vector<std::string> names_;
};

class ZipWriter {
public:
    void Add(std::string name, std::string content);
    // The archive, every part deflated and dated 1980-01-01 so that the same parts give the same bytes.
    [[nodiscard]] Bytes Finish() const;

private:
    std::vector<std::pair<std::string, std::string>> parts_;
};

}  // namespace torvane::suite
