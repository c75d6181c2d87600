#!/usr/bin/python3
"""Recalculation, Torvane against LibreOffice headless on one thread, side by side in one run.

The same workbooks (written by bench_recalculation --write) are loaded by each; a full recalculation is
timed five times and the best kept (LibreOffice stops repeating after a minute, as on the largest finance
mix, where one recalculation takes it minutes), and each reports its peak memory for loading and recalculating:
Torvane in a process of its own (bench_recalculation --measure), LibreOffice in a fresh soffice for each
workbook, driven through its UNO bridge (Debian package python3-uno), with threaded calculation turned off
in a private profile.

    bench/recalculation_vs_libreoffice.py [--bench build-release/bench/bench_recalculation]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>1</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Calculation"><prop oor:name="UseThreadedCalculationForFormulaGroups" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseOpenCL" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
"""

WORKBOOKS = [
    ("report-20000.xlsx", "20,000 cells"),
    ("report-100000.xlsx", "100,000 cells"),
    ("report-1000000.xlsx", "1,000,000 cells"),
    ("whole-column-20000.xlsx", "20,000 x =SUM(A:A)"),
    ("finance-100000.xlsx", "finance 100,000"),
    ("finance-1000000.xlsx", "finance 1,000,000"),
]


def measure_torvane(bench, path):
    out = subprocess.run([bench, "--measure", path], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def office_pid(profile):
    """The soffice.bin that runs with this profile (the soffice launcher starts it further down)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                arguments = cmdline.read().split(b"\0")
        except OSError:
            continue
        if arguments and arguments[0].endswith(b"soffice.bin") and any(profile.encode() in a for a in arguments):
            return int(entry)
    raise RuntimeError("soffice.bin not found")


def measure_libreoffice(path, scratch):
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException

    profile = os.path.join(scratch, "profile")
    os.makedirs(os.path.join(profile, "user"), exist_ok=True)
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w") as settings:
        settings.write(SETTINGS)
    pipe = f"torvanebench{os.getpid()}"
    launcher = subprocess.Popen(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--invisible",
                                 "--norestore", "--nologo", f"--accept=pipe,name={pipe};urp;"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        context = None
        for _ in range(600):
            try:
                context = resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
                break
            except NoConnectException:
                time.sleep(0.1)
        if context is None:
            raise RuntimeError("LibreOffice did not answer")
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        start = time.perf_counter()
        document = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0, (hidden,))
        load = time.perf_counter() - start
        best = None
        spent = 0.0
        for _ in range(5):
            start = time.perf_counter()
            document.calculateAll()
            elapsed = time.perf_counter() - start
            best = elapsed if best is None else min(best, elapsed)
            spent += elapsed
            if spent > 60:
                break
        peak = peak_kib(office_pid(profile))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass
        return {"load": load, "recalculate": best, "peak_kib": peak}
    finally:
        try:
            launcher.wait(timeout=30)
        except subprocess.TimeoutExpired:
            launcher.kill()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--bench", default=os.path.join(here, "..", "build-release", "bench", "bench_recalculation"))
    args = parser.parse_args()
    if shutil.which("soffice") is None:
        print("LibreOffice is not installed (Debian package libreoffice-calc); nothing to compare with")
        return 0
    scratch = tempfile.mkdtemp(prefix="torvane-bench-")
    try:
        subprocess.run([args.bench, "--write", scratch], check=True)
        results = {}
        for name, label in WORKBOOKS:
            path = os.path.join(scratch, name)
            results[name] = (measure_torvane(args.bench, path), measure_libreoffice(path, scratch))
        print(f"{'workbook':<20} {'Torvane s':>10} {'LibreOffice s':>14} {'ratio':>7} {'Torvane MiB':>12} "
              f"{'LibreOffice MiB':>16} {'ratio':>7}   (Torvane load, build s)")
        for name, label in WORKBOOKS:
            ours, theirs = results[name]
            print(f"{label:<20} {ours['recalculate']:>10.4f} {theirs['recalculate']:>14.4f} "
                  f"{ours['recalculate'] / theirs['recalculate']:>7.2f} {ours['peak_kib'] / 1024:>12.1f} "
                  f"{theirs['peak_kib'] / 1024:>16.1f} {ours['peak_kib'] / theirs['peak_kib']:>7.2f}"
                  f"   ({ours['load']:.3f}, {ours['build']:.3f}; LibreOffice load {theirs['load']:.3f})")
        small, large = results["report-100000.xlsx"][0], results["report-1000000.xlsx"][0]
        print(f"Torvane 1,000,000 cells against 100,000: {large['recalculate'] / small['recalculate']:.1f}x the time "
              f"(linear: 10x)")
        small, large = results["finance-100000.xlsx"][0], results["finance-1000000.xlsx"][0]
        print(f"Torvane finance mix 1,000,000 formulas against 100,000: "
              f"{large['recalculate'] / small['recalculate']:.1f}x the time (linear: 10x)")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
