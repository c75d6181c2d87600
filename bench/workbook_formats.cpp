// The current workbook form (.xlsx) on the report workbook (report_workbooks.h), bare and styled: writing
// it to a file and reading it from one, the same styled cells written by libxlsxwriter beside it, the
// stored form's conversions of the styled report, and the peak heap of reading, writing, and refusing a zip
// bomb, and one large sheet of 100,000 and of 1,000,000 cells read. bench/compare_workbook_peers.py runs this program with openpyxl's read-only mode on the same file
// and prints the ratios against their targets.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <xlsxwriter.h>
#include <zlib.h>

#include "heap_tracking.h"
#include "report_workbooks.h"
#include "suite/sheet/stored/stored_form.h"
#include "suite/sheet/xlsx/xlsx_reader.h"
#include "suite/sheet/xlsx/xlsx_writer.h"
#include "suite/sheet/xlsx/zip_archive.h"
#include "suite/sheet_components/version_converter.h"

namespace torvane::suite::bench {
namespace {

namespace fs = std::filesystem;
using torvane::bench::PeakHeapOf;

// The files go where the comparison script reads them: TORVANE_BENCH_DIR, else the temporary folder.
fs::path OutputFile(const std::string& name) {
    // An empty variable counts as unset. The prefix is added in either folder, so
    // "torvane_bare.xlsx" becomes "torvane-bench-torvane_bare.xlsx"; the comparison script depends
    // on these names.
    const char* dir = std::getenv("TORVANE_BENCH_DIR");
    return (dir && *dir ? fs::path(dir) : fs::temp_directory_path()) / ("torvane-bench-" + name);
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are flushed
    // before a caller reads the file back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the raw bytes; formatted extraction would skip whitespace and
    // damage binary content.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// What the parts of the package take once unpacked.
double UnpackedSize(const Bytes& xlsx) {
    // The sum of the unpacked parts is the denominator of the memory ratios below. It depends on
    // the content and not on how well it compresses.
    const ZipReader zip(xlsx);
    double size = 0;
    for (const std::string& name : zip.Names()) size += static_cast<double>(zip.Read(name)->size());
    return size;
}

const char* Name(bool styled) { return styled ? "styled" : "bare"; }

void BM_WriteXlsx(benchmark::State& state) {
    const bool styled = state.range(0) != 0;
    const Workbook book = ReportWorkbook(styled);
    const fs::path path = OutputFile(std::string("torvane_") + Name(styled) + ".xlsx");
    // The timed work is building the package and writing it to disk. The file is left in place for
    // the comparison script.
    for (auto _ : state) WriteFile(path, WriteXlsx(book));
    const Bytes xlsx = ReadFile(path);
    const double unpacked = UnpackedSize(xlsx);
    state.counters["file_bytes"] = static_cast<double>(xlsx.size());
    state.counters["unpacked_bytes"] = unpacked;
    // Heap is measured on a separate call after timing and without the file. A result of 3 means a
    // peak of three times the unpacked size.
    state.counters["peak_heap_per_unpacked"] = static_cast<double>(PeakHeapOf([&] { benchmark::DoNotOptimize(WriteXlsx(book)); })) / unpacked;
}
BENCHMARK(BM_WriteXlsx)->ArgName("styled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadXlsx(benchmark::State& state) {
    const bool styled = state.range(0) != 0;
    const fs::path path = OutputFile(std::string("torvane_") + Name(styled) + ".xlsx");
    // The file is written here again, so this benchmark also works when a filter leaves out the
    // writing one.
    WriteFile(path, WriteXlsx(ReportWorkbook(styled)));
    for (auto _ : state) benchmark::DoNotOptimize(ReadXlsx(ReadFile(path)));
    const Bytes xlsx = ReadFile(path);
    // The model that reading makes is part of what reading holds at its peak.
    const long long peak = PeakHeapOf([&] { benchmark::DoNotOptimize(ReadXlsx(xlsx)); });
    state.counters["peak_heap_per_unpacked"] = static_cast<double>(peak) / UnpackedSize(xlsx);
    long long held = 0;
    {
        // The difference is taken while the workbook is still alive, so it counts what the
        // finished model keeps and not the working memory that the reader freed before returning.
        // The block then releases the model.
        const long long before = torvane::bench::gHeapInUse.load();
        const Workbook book = ReadXlsx(xlsx);
        held = torvane::bench::gHeapInUse.load() - before;
    }
    state.counters["model_per_unpacked"] = static_cast<double>(held) / UnpackedSize(xlsx);
}
BENCHMARK(BM_ReadXlsx)->ArgName("styled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Building the styled report and writing it, as a program that makes a workbook from its data does: the
// figure that libxlsxwriter's, which builds nothing, is held against.
void BM_BuildAndWriteXlsx(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WriteXlsx(ReportWorkbook(true)));
}
BENCHMARK(BM_BuildAndWriteXlsx)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Reading one styled sheet of 100,000 and of 1,000,000 cells with a merged range in every row, from the
// file that openpyxl reads beside it: how reading grows with the cells, and what it holds at its peak.
void BM_ReadLargeSheet(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const fs::path path = OutputFile("torvane_large_" + std::to_string(cells) + ".xlsx");
    WriteFile(path, WriteXlsx(LargeSheetWorkbook(cells)));
    for (auto _ : state) {
        std::optional<Workbook> book = ReadXlsx(ReadFile(path));
        benchmark::DoNotOptimize(book);
        // Letting the model go is no part of reading it.
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    const Bytes xlsx = ReadFile(path);
    state.counters["peak_heap_bytes"] = static_cast<double>(PeakHeapOf([&] { benchmark::DoNotOptimize(ReadXlsx(xlsx)); }));
    state.counters["file_bytes"] = static_cast<double>(xlsx.size());
    state.counters["unpacked_bytes"] = UnpackedSize(xlsx);
    const long long before = torvane::bench::gHeapInUse.load();
    const Workbook book = ReadXlsx(xlsx);
    state.counters["model_bytes"] = static_cast<double>(torvane::bench::gHeapInUse.load() - before);
}
BENCHMARK(BM_ReadLargeSheet)->ArgName("cells")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells in the same 20 formats, merges and widths, written by libxlsxwriter from its own calls,
// as a program that writes workbooks with it does.
void BM_LibxlsxwriterWrite(benchmark::State& state) {
    const std::string path = OutputFile("libxlsxwriter_styled.xlsx").string();
    const Workbook model = ReportWorkbook(false);
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(path.c_str());
        lxw_format* formats[kFormats];
        // Formats belong to their workbook and are freed with it, so each iteration creates them
        // again. The array keeps them by index for FormatOf.
        for (int index = 0; index < kFormats; ++index) {
            const FormatDescription description = DescribeFormat(index);
            lxw_format* format = formats[index] = workbook_add_format(workbook);
            format_set_num_format(format, description.numberFormat);
            if (description.bold) format_set_bold(format);
            if (description.italic) format_set_italic(format);
            // The colour is hexadecimal text: "FF0000" is parsed in base 16 to 0xFF0000.
            format_set_font_color(format, static_cast<lxw_color_t>(std::stoul(description.color, nullptr, 16)));
            if (description.fill) format_set_bg_color(format, 0xDDEBF7);
            if (description.border) {
                format_set_border(format, LXW_BORDER_THIN);
                format_set_border_color(format, 0x7F7F7F);
            }
        }
        for (int s = 1; s <= kSheets; ++s) {
            lxw_worksheet* sheet = workbook_add_worksheet(workbook, SheetName(s).c_str());
            // The report model counts rows and columns from 1 and libxlsxwriter from 0, so column
            // 3 is passed as 2. The same shift applies to cells and merges below.
            for (int column = 1; column <= kColumns; ++column)
                worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), WidthOf(column), nullptr);
            for (int row = 1; row <= kRows; ++row)
                for (int column = 1; column <= kColumns; ++column) {
                    const BenchCell cell = CellAt(row, column);
                    lxw_format* format = formats[FormatOf(row, column)];
                    const auto r = static_cast<lxw_row_t>(row - 1);
                    const auto c = static_cast<lxw_col_t>(column - 1);
                    // The pointer moves past the leading equals sign, so "=A1+1" is passed as
                    // "A1+1". The library does not calculate, so the known result is given with
                    // the formula; otherwise it would store 0.
                    if (cell.kind == BenchCell::Kind::Formula) worksheet_write_formula_num(sheet, r, c, cell.text.c_str() + 1, format, cell.number);
                    else if (cell.kind == BenchCell::Kind::Text) worksheet_write_string(sheet, r, c, cell.text.c_str(), format);
                    else worksheet_write_number(sheet, r, c, cell.number, format);
                }
            // Merging comes after the cells because the library writes the given text, here empty,
            // into the first cell and formatted blanks into the others, replacing whatever was
            // written in that range.
            for (int row = 1; row <= kRows; ++row) {
                const CellRange merge = MergeOf(row);
                worksheet_merge_range(sheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(merge.first.column - 1),
                                      static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(merge.last.column - 1), "",
                                      formats[FormatOf(row, merge.first.column)]);
            }
        }
        // Closing assembles and writes the file and frees the workbook, so it has to be inside the
        // timed loop for a fair comparison with WriteXlsx plus WriteFile.
        if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(BM_LibxlsxwriterWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The conversions that every opening and saving of a styled report makes, beside the bare ones of
// bench_workbook_engine.
void BM_ConvertStoredToCurrent(benchmark::State& state) {
    const Variant stored = WriteStoredForm(ReportWorkbook(state.range(0) != 0));
    VersionConverter converter;
    for (auto _ : state) benchmark::DoNotOptimize(converter.ConvertToNewVertion(stored, true));
    state.counters["stored_bytes"] = static_cast<double>(stored.BytesValue().size());
}
BENCHMARK(BM_ConvertStoredToCurrent)->ArgName("styled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConvertCurrentToStored(benchmark::State& state) {
    const Variant current = WriteXlsx(ReportWorkbook(state.range(0) != 0));
    VersionConverter converter;
    for (auto _ : state) benchmark::DoNotOptimize(converter.BackToOldVertion(current, true));
}
BENCHMARK(BM_ConvertCurrentToStored)->ArgName("styled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Five parts of 250 MB of blanks, deflated into about a megabyte and put in an archive by hand.
Bytes ZipBomb() {
    z_stream stream{};
    // Negative window bits give raw deflate data without the zlib header and trailer, which is the
    // form a zip entry holds.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const std::string chunk(1 << 20, ' ');
    std::string deflated, out(1 << 16, '\0');
    uLong crc = crc32(0, nullptr, 0);
    // This is 262,144,000 bytes, exactly 250 chunks of 1 MiB. A size that is not a multiple of the
    // chunk would disagree with the data and checksum produced by the loop.
    constexpr uint32_t kSize = 250u << 20;
    for (uint32_t done = 0; done < kSize; done += static_cast<uint32_t>(chunk.size())) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        stream.avail_in = static_cast<uInt>(chunk.size());
        // Only the last chunk finishes the stream: at done = 249 MiB one more chunk reaches kSize.
        const int flush = done + chunk.size() >= kSize ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer means that deflate may hold more, so it is called again until space
        // is left over. Only the bytes produced, the buffer size less avail_out, are appended.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            deflated.append(out.data(), out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    std::string zip, directory;
    auto put = [](std::string& to, uint64_t value, int bytes) {
        // Zip fields are little-endian: 0x04034b50 in 4 bytes comes out as 50 4B 03 04.
        for (int i = 0; i < bytes; ++i) to += static_cast<char>(value >> (8 * i));
    };
    for (int part = 1; part <= 5; ++part) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(part) + ".xml";
        // Taken before the local header is appended, because the central entry must point to that
        // header. For the first part it is 0.
        const uint64_t offset = zip.size();
        // The local header and the central directory entry share most of their fields in the same
        // order, so one body writes both and adds the extra central fields where they belong.
        for (bool central : {false, true}) {
            std::string& to = central ? directory : zip;
            put(to, central ? 0x02014b50 : 0x04034b50, 4);
            if (central) put(to, 20, 2);
            // Version needed 2.0, no flags, method 8 for deflate, then a zero time and date.
            for (uint64_t value : {20, 0, 8, 0, 0}) put(to, value, 2);
            put(to, crc, 4);
            put(to, deflated.size(), 4);
            put(to, kSize, 4);
            put(to, name.size(), 2);
            put(to, 0, 2);
            if (central) {
                // Comment length, disk number and internal attributes, followed by the 4-byte
                // external attributes and the offset of the local header.
                for (int i = 0; i < 3; ++i) put(to, 0, 2);
                put(to, 0, 4);
                put(to, offset, 4);
            }
            to += name;
            if (!central) to += deflated;
        }
    }
    // Must be read before the directory is appended, since the end record gives the position where
    // the directory starts.
    const uint64_t directoryOffset = zip.size();
    zip += directory;
    put(zip, 0x06054b50, 4);
    // Two 2-byte disk numbers written as one zero. The two fives that follow are the entries on
    // this disk and in total, and must match the number of parts in the loop above.
    put(zip, 0, 4);
    put(zip, 5, 2);
    put(zip, 5, 2);
    put(zip, directory.size(), 4);
    put(zip, directoryOffset, 4);
    put(zip, 0, 2);
    return Bytes(zip.begin(), zip.end());
}

void BM_RefuseZipBomb(benchmark::State& state) {
    const Bytes bomb = ZipBomb();
    // A refusal arrives as a ComError and is swallowed here, so the same callable serves both
    // timing and heap measurement. Other exception types are not caught.
    auto refuse = [&] {
        try {
            (void)ReadXlsx(bomb);
        } catch (const ComError&) {
        }
    };
    for (auto _ : state) refuse();
    state.counters["bomb_bytes"] = static_cast<double>(bomb.size());
    state.counters["peak_heap_bytes"] = static_cast<double>(PeakHeapOf(refuse));
}
// The iteration count is fixed at three and not calibrated by the library.
BENCHMARK(BM_RefuseZipBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sheet of two million cells in under 200 KB: within the size limits of its parts, beyond the cells that a
// workbook may hold, which are counted as the sheet unpacks.
Bytes CellBomb() {
    std::string row = "<row>";
    for (int i = 0; i < 1000; ++i) row += "<c><v>1</v></c>";
    row += "</row>";
    std::string sheet = R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (int i = 0; i < 2000; ++i) sheet += row;
    sheet += "</sheetData></worksheet>";
    ZipWriter zip;
    zip.Add("[Content_Types].xml", R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)");
    zip.Add("xl/workbook.xml",
            R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            R"(<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    zip.Add("xl/_rels/workbook.xml.rels",
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" )"
            R"(Target="worksheets/sheet1.xml"/></Relationships>)");
    zip.Add("xl/worksheets/sheet1.xml", std::move(sheet));
    return zip.Finish();
}

void BM_RefuseCellBomb(benchmark::State& state) {
    const Bytes bomb = CellBomb();
    auto refuse = [&] {
        try {
            (void)ReadXlsx(bomb);
        } catch (const ComError&) {
        }
    };
    for (auto _ : state) refuse();
    state.counters["bomb_bytes"] = static_cast<double>(bomb.size());
    state.counters["peak_heap_bytes"] = static_cast<double>(PeakHeapOf(refuse));
}
BENCHMARK(BM_RefuseCellBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace torvane::suite::bench

int main(int argc, char** argv) {
    // The million-cell sheets are beyond what a workbook read from outside may hold; reading them is measured
    // all the same.
    ::setenv("TORVANE_MAX_CELLS", "2000000", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
