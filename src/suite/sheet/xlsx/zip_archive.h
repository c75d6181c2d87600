// The zip container of the current workbook form, in memory: reading the parts of an archive that arrived
// as bytes, and making a new archive from named parts. Reading refuses parts beyond a size limit, so that a
// crafted archive cannot make the reader inflate gigabytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/variant.h"

struct zip;
struct zip_source;

namespace torvane::suite {

inline constexpr size_t kMaxZipPartSize = 256u << 20;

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

private:
    zip* archive_ = nullptr;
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
