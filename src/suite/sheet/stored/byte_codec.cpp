#include "suite/sheet/stored/byte_codec.h"

#include "platform/automation/translated_text.h"
#include "platform/automation/utf8.h"
#include "suite/sheet/model/sheet_error.h"

namespace torvane::suite::stored {

void Damaged(std::string_view detail) {
    RaiseSheetError(sheet_errc::kContentRefused, TranslatedText("工作簿内容已损坏，无法读取（{0}）。", detail));
}

std::string ByteReader::Blob() {
    const size_t length = Count();
    std::string bytes(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return bytes;
}

std::string ByteReader::Text() { return std::string(TextView()); }

std::string_view ByteReader::TextView() {
    const size_t length = Count();
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    if (!IsValidUtf8(text)) Damaged("text that is no UTF-8");
    return text;
}

}  // namespace torvane::suite::stored
