// MEMFILE.MemFileCtrl.1, the encoder of workbook property values. The component stores a property as the
// text constant ="ENCODE_<encoding>", which escapes nothing, so the encoding holds no double quote (nor any
// blank or other character that needs care) and keeps the value's kind for Decode:
//
//   Integer  I and the number          I8, I-100
//   Long     L and the number          L2008, L-100
//   Double   F and the shortest text   F0.5, F-1e+300 (read back to the same double)
//   Boolean  B and TRUE or FALSE       BTRUE
//   Date     D and yyyy-mm-dd          D2008-05-31; a date with a time of day: D and its serial, D39599.5
//   String   S and the UTF-8 bytes, percent-encoded: letters, digits and - . _ ~ stand for themselves,
//            every other byte is %HH              S%20 for one blank, SN for "N", S%E6%8A%A5 for 报
//
// Decode takes such a text, with or without the ENCODE_ prefix, and gives back the value.
#pragma once

#include <string>

#include "platform/suite/mem_file_ctrl.h"

namespace torvane::suite {

class MemFileEncoder final : public MemFileCtrl {
public:
    // Fails with error 13 for any other kind of value (Empty, Null, an object, an array, bytes, an error).
    void Encode(Variant& value) override;
    // Fails with error 5 for text that is no encoding.
    void Decode(Variant& value) override;
};

[[nodiscard]] std::string EncodePropertyValue(const Variant& value);
[[nodiscard]] Variant DecodePropertyValue(std::string_view text);

}  // namespace torvane::suite
