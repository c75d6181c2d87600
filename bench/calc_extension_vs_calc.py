#!/usr/bin/env python3
"""The Calc extension against Calc itself, side by side in one run: calc_extension_vs_calc.py TORVANE OXT

  open:  a report opened from the menu (fill, its dialog driven by a script) against Calc's own opening of the
         same file, both hidden;
  ref-f: 1,000 CS_REF_F cells recalculated by Calc (calculateAll) against `torvane ref-f` of the same workbook.
Each is the median of five runs; the ratios are what the targets speak of (1.5 at most). Uses the set-up of
tests/calc/calc_extension_test.py (a throwaway store, session and office profile; as root it runs as nobody).
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "calc"))
import calc_extension_test as setup  # noqa: E402

RUNS = 5
CELLS = 1000


def median_time(action):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
        # The office forgets the add-in's answers once it is idle: each recalculation starts cold, as one after
        # a change of the store does.
        time.sleep(0.2)
    return statistics.median(times)


def with_function_cells(source, target):
    import openpyxl
    book = openpyxl.load_workbook(source)
    sheet = book.worksheets[0]
    for i in range(CELLS):
        # Calls that differ, so that neither side answers one from another.
        sheet.cell(row=10 + i, column=4).value = '=CS_REF_F("资产负债表,M01","","B%d","资产负债表",0,0,0,"")+%d' % (3 + i % 6, i)
    book.save(target)


def main(torvane, oxt, folder):
    import uno
    env = setup.as_person(folder)
    ws = env["TORVANE_WORKSPACE"]
    os.chdir(folder)
    setup.saved_june(env, torvane, ("B3", "150000"))
    setup.run(env, torvane, "fill", stdin="tick Q01\nset txtYear 2024\nset txtMonth 6\nclick cmdOK\n")
    cells = os.path.join(ws, "cells.xlsx")
    with_function_cells(os.path.join(ws, "利润表 2024-Q2 RMB.xlsx"), cells)

    profile = "file://" + os.path.join(folder, "profile")
    setup.run(env, "unopkg", "add", "-s", "-env:UserInstallation=" + profile, oxt)
    office = subprocess.Popen(["soffice", "--headless", "--norestore", "--nologo", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=%s;urp;" % setup.PIPE], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        ctx = setup.connect(env)
        smgr = ctx.ServiceManager
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        from com.sun.star.beans import PropertyValue
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True

        # ref-f: the command's batch against Calc's recalculation of the same workbook.
        batch = median_time(lambda: setup.run(env, torvane, "ref-f", cells))
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(cells), "_blank", 0, (hidden,))
        recalc = median_time(doc.calculateAll)
        # The cells must hold the stored values, not a failure's text, for the time to mean anything.
        first, last = (doc.Sheets.getByIndex(0).getCellByPosition(3, row).getValue() for row in (9, 9 + CELLS - 1))
        # D10 reads B3 (150000); the last reads B6, the total (150000), plus 999.
        if first != 150000 or last != 150000 + CELLS - 1:
            raise AssertionError("the CS_REF_F cells do not hold the stored values: %r %r" % (first, last))
        doc.close(True)

        # open: the menu's fill against Calc opening the file that it made.
        actions = env["TORVANE_CALC_UI"][len("script:"):]
        helper = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        blank = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
        opened = []

        def menu_open():
            helper.executeDispatch(blank.CurrentController.Frame, "org.torvane.calc:fill", "", 0, ())

        peer_file = os.path.join(folder, "opened by Calc.xlsx")

        def close_opened():
            # Calc's own opening takes the same file: a copy, since a closed report leaves the workspace.
            opened.extend(c for c in setup.iter_components(desktop) if c.getURL().endswith(".xlsx"))
            for c in opened:
                shutil.copyfile(uno.fileUrlToSystemPath(c.getURL()), peer_file)
                c.close(True)
            opened.clear()

        menu_times = []
        for _ in range(RUNS):
            with open(actions, "w") as f:
                f.write("tick M01\nset txtYear 2024\nset txtMonth 7\nclick cmdOK\n")
            # The dispatch returns once the report is open in Calc: the time of opening, as Calc's own load.
            start = time.perf_counter()
            menu_open()
            menu_times.append(time.perf_counter() - start)
            close_opened()
        by_menu = statistics.median(menu_times)
        url = uno.systemPathToFileUrl(peer_file)
        calc_times = []
        for _ in range(RUNS):
            start = time.perf_counter()
            loaded = desktop.loadComponentFromURL(url, "_blank", 0, (hidden,))
            calc_times.append(time.perf_counter() - start)
            loaded.close(True)
        by_calc = statistics.median(calc_times)
        blank.close(True)
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        office.wait(timeout=30)

    print("%-42s %9s %9s %7s" % ("", "torvane", "peer", "ratio"))
    print("%-42s %8.3fs %8.3fs %7.2f" % ("open a report: menu vs Calc's own open", by_menu, by_calc, by_menu / by_calc))
    print("%-42s %8.3fs %8.3fs %7.2f" % ("%d CS_REF_F: Calc recalc vs ref-f batch" % CELLS, recalc, batch, recalc / batch))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    torvane, oxt = map(os.path.abspath, sys.argv[1:])
    if os.getuid() == 0 and os.environ.get("TORVANE_CALC_TEST_CHILD") != "1":
        import pwd
        import tempfile
        folder = tempfile.mkdtemp(prefix="torvane-calc-bench-")
        nobody = pwd.getpwnam("nobody")
        os.chmod(folder, 0o755)
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        try:
            code = subprocess.call(["runuser", "-u", "nobody", "--", "env", "TORVANE_CALC_TEST_CHILD=1",
                                    "TORVANE_CALC_TEST_DIR=" + folder, sys.executable, os.path.abspath(__file__),
                                    torvane, oxt])
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        sys.exit(code)
    folder = os.environ.get("TORVANE_CALC_TEST_DIR")
    main(torvane, oxt, folder)
