// CRC-32C (the Castagnoli polynomial, as iSCSI and ext4 use it) of a byte range: the checksum of the stored
// workbook form, verified on every load. Processors that have an instruction for it (x86-64 with SSE 4.2)
// use that; others take eight bytes a step through tables.
#pragma once

#include <cstdint>
#include <span>

namespace torvane::suite {

[[nodiscard]] uint32_t Crc32c(std::span<const uint8_t> bytes);

}  // namespace torvane::suite
