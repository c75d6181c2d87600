// Arbitrary bytes as current workbook content (.xlsx): the reader refuses them or gives a workbook that the
// writer can write and read back unchanged; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/automation/com_error.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace torvane;
    try {
        const suite::Workbook book = suite::ReadXlsx(std::span(data, size));
        if (!(suite::ReadXlsx(suite::WriteXlsx(book)) == book)) std::abort();
    } catch (const ComError&) {
    }
    return 0;
}
