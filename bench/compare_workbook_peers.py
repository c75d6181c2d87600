#!/usr/bin/python3
"""Measures Torvane's workbook form against its peers side by side, in one run, and prints the ratios
against their targets:

    bench/compare_workbook_peers.py [--bench build-release/bench/bench_workbook_formats]
                                    [--baseline OLD/bench_workbook_engine] [--rounds 5]

The benchmark program writes and reads the styled report workbook (bench/report_workbooks.h: 20 sheets of
1,000 cells, each cell in one of 20 formats, 50 merged ranges a sheet, column widths) and writes the same
cells with libxlsxwriter; this script then reads the very file that Torvane wrote with openpyxl in its
read-only mode, taking every value, as a program that reads workbooks with it does. The same goes for one
styled sheet of 1,000,000 cells with 50,000 merged ranges, whose reading is also held against that of
100,000 cells, and whose peak heap against what openpyxl allocates at its peak (tracemalloc). --baseline names the
bench_workbook_engine of an earlier build (a checkout of an earlier commit, built in release mode), whose
conversions of the bare workbook are the figures the styled ones are held against; without it, the styled
figures are held against the bare ones of this build. The machine is shared and noisy: only ratios of
figures taken in the same run mean anything."""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_benchmark(program, folder, extra=()):
    out = os.path.join(folder, os.path.basename(program) + ".json")
    subprocess.run([program, "--benchmark_format=console", f"--benchmark_out={out}", "--benchmark_out_format=json",
                    *extra], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env={**os.environ, "TORVANE_BENCH_DIR": folder})
    with open(out, encoding="utf-8") as handle:
        results = json.load(handle)["benchmarks"]
    found = {}
    for result in results:
        if result.get("aggregate_name", "mean") == "mean":
            found[re.sub(r"/repeats:\d+$", "", result["run_name"])] = result
    return found


def milliseconds(result):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * scale


def openpyxl_read_only(path, rounds):
    import openpyxl
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            book = openpyxl.load_workbook(path, read_only=True)
            for sheet in book.worksheets:
                for row in sheet.iter_rows(values_only=True):
                    for value in row:
                        pass
            book.close()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def openpyxl_read_only_peak(path):
    """What openpyxl's read-only mode takes at its peak while it reads every value, each in a process of its
    own: the peak of what it allocates as tracemalloc counts it, and, without tracemalloc (which holds much
    of its own), the process's peak resident size, the interpreter included."""
    reading = (
        "import resource, sys, warnings, openpyxl\n"
        "warnings.simplefilter('ignore')\n"
        "{start}"
        "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "for sheet in book.worksheets:\n"
        "    for row in sheet.iter_rows(values_only=True):\n"
        "        for value in row:\n"
        "            pass\n"
        "book.close()\n"
        "print({figure})\n")
    figures = []
    for start, figure in (("import tracemalloc\ntracemalloc.start()\n", "tracemalloc.get_traced_memory()[1]"),
                          ("", "resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024")):
        script = reading.format(start=start, figure=figure)
        out = subprocess.run([sys.executable, "-c", script, path], check=True, capture_output=True, text=True).stdout
        figures.append(int(out.strip().splitlines()[-1]))
    return tuple(figures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", default=os.path.join(ROOT, "build-release", "bench", "bench_workbook_formats"))
    parser.add_argument("--baseline", help="bench_workbook_engine of an earlier build")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    try:
        import openpyxl  # noqa: F401
    except ImportError:
        sys.exit("openpyxl is missing: Debian's python3-openpyxl, run with /usr/bin/python3")

    with tempfile.TemporaryDirectory(prefix="torvane-bench-") as folder:
        ours = run_benchmark(args.bench, folder)
        openpyxl_ms = openpyxl_read_only(os.path.join(folder, "torvane-bench-torvane_styled.xlsx"), args.rounds)
        large = os.path.join(folder, "torvane-bench-torvane_large_1000000.xlsx")
        openpyxl_large_ms = openpyxl_read_only(large, max(1, args.rounds // 2))
        openpyxl_large_peak = openpyxl_read_only_peak(large)
        baseline = {}
        if args.baseline:
            baseline = run_benchmark(args.baseline, folder, ["--benchmark_filter=Convert"])

    def ms(name):
        return milliseconds(ours[name])

    read_styled, read_bare = ms("BM_ReadXlsx/styled:1"), ms("BM_ReadXlsx/styled:0")
    large_small = ours["BM_ReadLargeSheet/cells:100000/iterations:3"]
    large_big = ours["BM_ReadLargeSheet/cells:1000000/iterations:3"]
    write_styled, write_bare = ms("BM_WriteXlsx/styled:1"), ms("BM_WriteXlsx/styled:0")
    rows = [
        ("read the styled .xlsx, against openpyxl read-only", read_styled, openpyxl_ms, 0.2),
        ("write the styled .xlsx, against libxlsxwriter", write_styled, ms("BM_LibxlsxwriterWrite"), 0.6),
        ("build and write the styled .xlsx, against libxlsxwriter", ms("BM_BuildAndWriteXlsx"),
         ms("BM_LibxlsxwriterWrite"), 0.4),
        ("read 1,000,000 styled cells, against openpyxl read-only", milliseconds(large_big),
         openpyxl_large_ms, 0.2),
        ("read 1,000,000 cells against 100,000 (10x the cells)", milliseconds(large_big), milliseconds(large_small), 11),
    ]
    if baseline:
        rows += [
            ("stored -> .xlsx styled, against the earlier build's bare",
             ms("BM_ConvertStoredToCurrent/styled:1"), milliseconds(baseline["BM_ConvertStoredToCurrent"]), 1.3),
            (".xlsx -> stored styled, against the earlier build's bare",
             ms("BM_ConvertCurrentToStored/styled:1"), milliseconds(baseline["BM_ConvertCurrentToStored"]), 1.3),
        ]
    # Without the earlier build, the bare workbook of this build stands in for it; with it, these rows only
    # tell what styles cost.
    stand_in = None if baseline else 1.3
    rows += [
        ("read the styled .xlsx, against the bare one", read_styled, read_bare, stand_in),
        ("write the styled .xlsx, against the bare one", write_styled, write_bare, stand_in),
        ("stored -> .xlsx styled, against bare", ms("BM_ConvertStoredToCurrent/styled:1"),
         ms("BM_ConvertStoredToCurrent/styled:0"), stand_in),
        (".xlsx -> stored styled, against bare", ms("BM_ConvertCurrentToStored/styled:1"),
         ms("BM_ConvertCurrentToStored/styled:0"), stand_in),
    ]
    print(f"{'':58} {'ours':>9} {'peer':>9} {'ratio':>7} {'target':>8}")
    for label, mine, peer, target in rows:
        verdict = "" if target is None else "ok" if mine / peer <= target else "MISSED"
        shown = "" if target is None else "<= " + str(target)
        print(f"{label:58} {mine:7.2f}ms {peer:7.2f}ms {mine / peer:7.2f} {shown:>8} {verdict}")
    for label, name in (("peak heap reading the styled .xlsx / its unpacked size", "BM_ReadXlsx/styled:1"),
                        ("peak heap writing the styled .xlsx / its unpacked size", "BM_WriteXlsx/styled:1")):
        ratio = ours[name]["peak_heap_per_unpacked"]
        print(f"{label:58} {'':>9} {'':>9} {ratio:7.2f} {'<= 3':>8} {'ok' if ratio <= 3 else 'MISSED'}")
    # Ours is the peak heap of reading, the model that reading makes included; openpyxl's read-only mode makes
    # no model (it hands each row over and forgets it). Its process's peak resident size, the interpreter
    # included, is the figure the target was set against; what it allocates itself is shown beside it.
    openpyxl_heap, openpyxl_resident = openpyxl_large_peak
    for label, peer, target in (("peak heap reading 1,000,000 cells, against openpyxl's RSS", openpyxl_resident, 1.5),
                                ("  the same against openpyxl's own heap (tracemalloc)", openpyxl_heap, None)):
        ratio = large_big["peak_heap_bytes"] / peer
        verdict = "" if target is None else "ok" if ratio <= target else "MISSED"
        shown = "" if target is None else "<= " + str(target)
        print(f"{label:58} {large_big['peak_heap_bytes'] / 2**20:7.1f}MB {peer / 2**20:7.1f}MB {ratio:7.2f} "
              f"{shown:>8} {verdict}")
    bomb = ours["BM_RefuseZipBomb/iterations:3"]
    print(f"{'zip bomb of 5 x 250 MB refused; peak heap, in MB':58} {'':>9} {'':>9} "
          f"{bomb['peak_heap_bytes'] / 2**20:7.2f} {'':>8} file of {bomb['bomb_bytes'] / 2**20:.2f} MB")
    cells = ours["BM_RefuseCellBomb/iterations:3"]
    heap = cells["peak_heap_bytes"] / 2**20
    took = milliseconds(cells)
    verdict = "ok" if heap <= 100 and took <= 1000 else "MISSED"
    print(f"{'2 million cells in a small file refused; peak heap, in MB':58} {took:7.2f}ms {'':>9} "
          f"{heap:7.2f} {'<= 100':>8} {verdict} (<= 1 s); file of {cells['bomb_bytes'] / 2**10:.0f} KB")
    print(f"the styled workbook: {ours['BM_WriteXlsx/styled:1']['file_bytes'] / 1024:.0f} KB, "
          f"{ours['BM_WriteXlsx/styled:1']['unpacked_bytes'] / 1024:.0f} KB unpacked")


if __name__ == "__main__":
    main()
