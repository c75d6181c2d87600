// The stored workbook form: our own compact binary layout, which the store keeps and the spreadsheet
// control loads. It is versioned and checksummed; content that is not ours, made by a newer version,
// truncated or damaged in any way is refused as a whole with a clear error, never loaded in part. Version 2
// carries the whole document; content of version 1 (values, formulas and names only) still reads.
//
// Layout, little-endian throughout:
//   "TVWB"  u16 version (2)  u16 flags (0)  u32 payload length   payload   u32 CRC-32C of all bytes before it
//   payload: count of sheets, names of the workbook, [2: the workbook's design], then for each sheet its
//            name, its names, its rows [2: and its design]
//   names:   count, then for each name its text, value formula, comment, and one byte of flags (1 = hidden)
//   rows:    count, then for each row: row number as the step from the previous row, count of cells, then
//            for each cell its column as the step from the previous cell, a tag byte (low four bits the kind
//            of value, 0x10 when a formula follows, [2: 0x20 when the index of the cell's format follows]),
//            [2: the format], the value, and the formula; [2: kind 0 without a formula is a formatted blank]
//   kinds:   0 none (a formula not yet calculated), 1 number (8-byte IEEE double), 2 whole number (zigzag
//            varint), 3 text, 4 false, 5 true, 6 error value (its code)
//   workbook's design [2]: a flag byte (1 = the 1904 date system); the cell formats, the named styles'
//            formats, the named styles and the differential formats; the document properties, the
//            workbook's settings, its windows, its kept sheets, and the kept content (parts,
//            relationships, kept XML of the workbook and styles parts); [4: whether circles iterate (a
//            byte), the iteration count and change, and the other workbooks (count, each its sheet names and
//            cached cells: count, each its sheet index, cell, kind byte and value)]
//   sheet's design [2]: its state byte; properties, defaults of columns and rows, columns, row formats
//            (count, each the step from the previous row and the record), merged ranges (count, each its
//            corners as row and column), views, protection, comments (count, each its cell and record),
//            hyperlinks, validations, conditional formats, print options, margins, page set-up, headers and
//            footers, rich texts (count, each its cell and runs), array formulas (count, each its range
//            [4: and a byte, 1 when the array spills]), kept XML, kept relationships, [3: and the cells
//            to calculate always (count, each its cell)]
// Records are encoded by their field lists (record_fields.h, stored_fields.h): texts, optionals behind a
// byte that says whether they are there, whole numbers as zigzag varints, other numbers as doubles, lists
// as their count and items. Counts, steps and lengths are unsigned LEB128 varints; a text is its length and
// its UTF-8 bytes. The writer gives the same bytes for the same workbook, so stored -> .xlsx -> stored
// gives back the bytes.
#pragma once

#include <span>

#include "platform/automation/variant.h"
#include "suite/sheet/model/workbook.h"

namespace torvane::suite {

inline constexpr uint16_t kStoredFormVersion = 4;

[[nodiscard]] Bytes WriteStoredForm(const Workbook& book);
// Fails with sheet_errc::kContentRefused for anything but a whole, undamaged stored workbook.
[[nodiscard]] Workbook ReadStoredForm(std::span<const uint8_t> content);
// The same workbook with the cells of the sheet at that index (from 0) alone: every other sheet has its name,
// names and design but no cells, unless its design rests on its cells (rich text, array formulas). The
// content is checked whole, as ReadStoredForm checks it; an index beyond the sheets gives no cells at all.
[[nodiscard]] Workbook ReadStoredSheet(std::span<const uint8_t> content, size_t sheet);
// Checks what can be checked without reading the workbook: that the content is ours, of a version this
// program reads, whole and with its checksum right.
void CheckStoredForm(std::span<const uint8_t> content);
// True when the content begins like the stored form; says nothing about whether it is whole.
[[nodiscard]] bool LooksLikeStoredForm(std::span<const uint8_t> content);

}  // namespace torvane::suite
