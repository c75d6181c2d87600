// The stored workbook form: our own compact binary layout, which the store keeps and the spreadsheet
// control loads. It is versioned and checksummed; content that is not ours, made by a newer version,
// truncated or damaged in any way is refused as a whole with a clear error, never loaded in part.
//
// Layout, little-endian throughout:
//   "TVWB"  u16 version (1)  u16 flags (0)  u32 payload length   payload   u32 CRC-32C of all bytes before it
//   payload: count of sheets, names of the workbook, then for each sheet its name, its names and its rows
//   names:   count, then for each name its text, value formula, comment, and one byte of flags (1 = hidden)
//   rows:    count, then for each row: row number as the step from the previous row, count of cells, then
//            for each cell its column as the step from the previous cell, a tag byte (low four bits the kind
//            of value, 0x10 when a formula follows), the value, and the formula
//   kinds:   0 none (a formula not yet calculated), 1 number (8-byte IEEE double), 2 whole number (zigzag
//            varint), 3 text, 4 false, 5 true, 6 error value (its code)
// Counts, steps and lengths are unsigned LEB128 varints; a text is its length and its UTF-8 bytes. The
// writer gives the same bytes for the same workbook, so stored -> .xlsx -> stored gives back the bytes.
#pragma once

#include <span>

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

inline constexpr uint16_t kStoredFormVersion = 1;

[[nodiscard]] Bytes WriteStoredForm(const Workbook& book);
// Fails with sheet_errc::kContentRefused for anything but a whole, undamaged stored workbook.
[[nodiscard]] Workbook ReadStoredForm(std::span<const uint8_t> content);
// True when the content begins like the stored form; says nothing about whether it is whole.
[[nodiscard]] bool LooksLikeStoredForm(std::span<const uint8_t> content);

}  // namespace torvane::suite
