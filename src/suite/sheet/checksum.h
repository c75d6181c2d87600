// CRC-32 (the polynomial of zip and PNG) of a byte range: the checksum of the stored workbook form, which
// must be cheap enough to verify on every load.
#pragma once

#include <cstdint>
#include <span>

namespace torvane::suite {

[[nodiscard]] uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace torvane::suite
