// Arbitrary bytes as stored workbook content: the reader refuses them or gives a workbook that the writer
// writes and the reader reads back unchanged; it never crashes. The checksum is put right first, or the
// fuzzer would hardly ever get past it to the layout behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/automation/com_error.h"
#include "suite/sheet/stored/checksum.h"
#include "suite/sheet/stored/stored_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace torvane;
    std::vector<uint8_t> content(data, data + size);
    if (content.size() >= 16) {
        const uint32_t crc = suite::Crc32c(std::span(content).first(content.size() - 4));
        for (int i = 0; i < 4; ++i) content[content.size() - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    try {
        const suite::Workbook book = suite::ReadStoredForm(content);
        const Bytes written = suite::WriteStoredForm(book);
        if (!(suite::ReadStoredForm(written) == book)) std::abort();
    } catch (const ComError&) {
    }
    return 0;
}
