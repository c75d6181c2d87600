// Packages made to exhaust the reader: a zip bomb (a megabyte that unpacks to gigabytes), parts that
// together unpack beyond the limit, a part that inflates to more than its stated size, and a manifest
// beyond its size. Each is refused whole with a clear error before the reader inflates what it announces;
// the memory that refusing takes is measured in bench/workbook_formats.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "platform/automation/com_error.h"
#include "suite/sheet/formula/content_limits.h"
#include "suite/sheet/model/sheet_error.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "support/content_refusal.h"

namespace torvane::suite {
namespace {

struct Deflated {
    std::string data;
    uint32_t crc = 0;
    uint64_t size = 0;
};

// That many bytes of one character, deflated without ever being held whole.
Deflated DeflatedRun(uint64_t size, char c) {
    Deflated result;
    result.size = size;
    const std::string chunk(1 << 20, c);
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(1 << 16, '\0');
    result.crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    for (uint64_t left = size; ; ) {
        const auto take = static_cast<uInt>(std::min<uint64_t>(left, chunk.size()));
        result.crc = static_cast<uint32_t>(crc32(result.crc, reinterpret_cast<const Bytef*>(chunk.data()), take));
        left -= take;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream.avail_in = take;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int status;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            result.data.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        if (flush == Z_FINISH && status == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return result;
}

struct ZipEntry {
    std::string name;
    const Deflated* content;
    uint64_t statedSize;  // what the archive says the part unpacks to
};

void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// A zip archive written by hand, so that it can state what it likes.
Bytes Archive(const std::vector<ZipEntry>& entries) {
    std::string out, directory;
    for (const ZipEntry& entry : entries) {
        const uint64_t offset = out.size();
        auto header = [&](std::string& to, bool central) {
            Put(to, central ? 0x02014b50 : 0x04034b50, 4);
            if (central) Put(to, 20, 2);
            Put(to, 20, 2);  // version needed
            Put(to, 0, 2);   // flags
            Put(to, 8, 2);   // deflated
            Put(to, 0, 4);   // time and date
            Put(to, entry.content->crc, 4);
            Put(to, entry.content->data.size(), 4);
            Put(to, entry.statedSize, 4);
            Put(to, entry.name.size(), 2);
            Put(to, 0, 2);
            if (central) {
                Put(to, 0, 2);
                Put(to, 0, 2);
                Put(to, 0, 2);
                Put(to, 0, 4);
                Put(to, offset, 4);
            }
            to += entry.name;
        };
        header(out, false);
        out += entry.content->data;
        header(directory, true);
    }
    const uint64_t directoryOffset = out.size();
    out += directory;
    Put(out, 0x06054b50, 4);
    Put(out, 0, 4);
    Put(out, entries.size(), 2);
    Put(out, entries.size(), 2);
    Put(out, directory.size(), 4);
    Put(out, directoryOffset, 4);
    Put(out, 0, 2);
    return Bytes(out.begin(), out.end());
}

std::string RefusalOf(const Bytes& content) { return RefusalOf(ReadXlsx, content); }

TEST(HostilePackageTest, IsRefusedBeforeItIsUnpacked) {
    constexpr uint64_t kMegabyte = 1 << 20;
    const Deflated bomb = DeflatedRun(250 * kMegabyte, ' ');
    const Deflated large = DeflatedRun(100 * kMegabyte, ' ');
    const Deflated part = DeflatedRun(30 * kMegabyte, ' ');
    const Deflated manifest = DeflatedRun(9 * kMegabyte, ' ');
    ASSERT_LT(bomb.data.size(), 300'000u) << "a bomb is small";
    std::vector<ZipEntry> bombEntries;
    for (int i = 1; i <= 5; ++i) bombEntries.push_back({"xl/worksheets/sheet" + std::to_string(i) + ".xml", &bomb, bomb.size});

    const struct {
        const char* what;
        Bytes package;
        const char* refusal;
    } cases[] = {
        {"five parts of 250 MB in a megabyte", Archive(bombEntries),
         "工作簿内容无法读取（xl/worksheets/sheet1.xml: larger than 32 MB）。"},
        {"parts that together unpack beyond the limit",
         Archive({{"xl/a.xml", &part, part.size}, {"xl/b.xml", &part, part.size}, {"xl/c.xml", &part, part.size},
                  {"xl/d.xml", &part, part.size}}),
         "工作簿内容无法读取（the parts unpack to more than 96 MB）。"},
        {"a manifest beyond its size", Archive({{"[Content_Types].xml", &manifest, manifest.size}}),
         "工作簿内容无法读取（[Content_Types].xml: larger than 8 MB）。"},
        {"a part that inflates beyond its stated size", Archive({{"xl/workbook.xml", &large, 1000}}),
         "工作簿内容无法读取（xl/workbook.xml: damaged）。"},
    };
    for (const auto& c : cases) EXPECT_EQ(RefusalOf(c.package), c.refusal) << c.what;
}

// A sheet of a few megabytes that holds more cells than a workbook may: refused as it unpacks, before it is
// parsed, whatever prefix its elements carry.
TEST(HostilePackageTest, MoreCellsThanAWorkbookMayHoldAreRefusedAsTheyUnpack) {
    const std::string sheetStart =
        R"(<?xml version="1.0"?><x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)";
    std::string row = "<x:row>";
    for (int i = 0; i < 1000; ++i) row += "<x:c><x:v>1</x:v></x:c>";
    row += "</x:row>";
    std::string sheet = sheetStart;
    for (uint64_t cells = 0; cells <= MaxWorkbookCells(); cells += 1000) sheet += row;
    sheet += "</x:sheetData></x:worksheet>";
    ZipWriter zip;
    zip.Add("[Content_Types].xml",
            R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)");
    zip.Add("xl/workbook.xml",
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            R"(<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
            R"(Target="worksheets/sheet1.xml"/></Relationships>)");
    zip.Add("xl/worksheets/sheet1.xml", sheet);
    EXPECT_EQ(RefusalOf(zip.Finish()), "工作簿的单元格超过了 " + std::to_string(MaxWorkbookCells()) + " 个的限制，没有读取。");
}

}  // namespace
}  // namespace torvane::suite
