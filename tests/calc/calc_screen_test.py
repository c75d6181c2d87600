#!/usr/bin/env python3
"""The extension's dialogs on a screen: calc_screen_test.py TORVANE OXT

A Calc with the extension in a throwaway profile, on an Xvfb of the test's own; the menu's commands are
dispatched as the menu does, and the dialogs that come up are worked with the keyboard as a person would
(xdotool): the access keys, Tab, Space on the grid, Enter and Esc; what they did is read from the command's
lines and the documents Calc holds. With TORVANE_SCREENSHOTS=FOLDER a picture of each dialog goes there.
As root everything runs as nobody (unopkg refuses a root's own profile). Exits 77 (skipped) without the office
or without a screen.
"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calc_extension_test as calc  # noqa: E402
from screen import NoScreen, Screen  # noqa: E402

SKIP = 77


class Menu:
    """A menu command dispatched on the office's main thread, as the menu itself does: the office calls the test
    back there (AsyncCallback), and the dispatch from that call runs on that thread. A dispatch straight from
    the test would run on the bridge's thread, beside the toolkit's own, which a person's menu never does."""

    def __init__(self, ctx, frame, output):
        import unohelper
        from com.sun.star.awt import XCallback

        class Later(unohelper.Base, XCallback):
            def __init__(self, act):
                self.act = act

            def notify(self, data):
                self.act()

        self.later = Later
        self.ctx, self.frame, self.output = ctx, frame, output
        self.helper = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        self.callback = ctx.ServiceManager.createInstanceWithContext("com.sun.star.awt.AsyncCallback", ctx)

    def start(self, command):
        self.start_at = os.path.getsize(self.output) if os.path.exists(self.output) else 0
        self.done = threading.Event()

        def dispatch():
            try:
                self.helper.executeDispatch(self.frame, "org.torvane.calc:" + command, "", 0, ())
            finally:
                self.done.set()
        self.callback.addCallback(self.later(dispatch), None)

    def said(self, timeout=20):
        """What the command wrote, once it has ended."""
        if not self.done.wait(timeout):
            raise AssertionError("the command did not end within %d s" % timeout)
        with open(self.output) as f:
            f.seek(self.start_at)
            return f.read().strip().replace("\n", " | ")


def main(torvane, oxt, folder, shots):
    import uno
    from com.sun.star.beans import PropertyValue

    env = calc.as_person(folder)
    for name in ("TORVANE_CALC_HIDDEN", "TORVANE_CALC_UI"):
        env.pop(name)
    ws = env["TORVANE_WORKSPACE"]
    os.chdir(folder)
    password = calc.saved_june(env, torvane, ("B3", "150000"))
    calc.run(env, torvane, "close", "资产负债表 2024-06 RMB.xlsx")
    profile = "file://" + os.path.join(folder, "profile")
    calc.run(env, "unopkg", "add", "-s", "-env:UserInstallation=" + profile, oxt)

    try:
        screen = Screen()
    except NoScreen as why:
        calc.skip(str(why))
    office = None
    try:
        env = screen.env(env)
        env["SAL_USE_VCLPLUGIN"] = "gen"
        office = subprocess.Popen(["soffice", "--norestore", "--nologo", "--nodefault",
                                   "-env:UserInstallation=" + profile, "--accept=pipe,name=%s;urp;" % calc.PIPE],
                                  env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "office.log"), "w"))
        ctx = calc.connect(env)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        blank = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, ())
        frame = blank.CurrentController.Frame
        frame.ContainerWindow.setPosSize(0, 0, 1280, 900, 15)
        menu = Menu(ctx, frame, env["TORVANE_CALC_OUTPUT"])

        def picture(name, window=None):
            if shots:
                screen.picture(os.path.join(shots, name + ".png"), window, margin=0 if window is None else 8)

        # Login from the menu: the user name first, Tab to the password, Enter is OK; the message box that
        # says so closes with Enter.
        menu.start("login")
        dialog = screen.wait_window("登录")
        picture("login", dialog)
        picture("calc-with-login")
        screen.focus(dialog)
        screen.type("accountant")
        screen.keys("Tab")
        screen.type(password)
        screen.keys("Return")
        box = screen.wait_window("上报报表")
        picture("message", box)
        screen.focus(box)
        screen.keys("Return")
        said = menu.said()
        calc.check("message: 已登录：accountant" in said and "error" not in said, "login from the menu: " + said)

        # The report list: the grid has the focus first; the arrows choose a row, Space ticks it; Tab goes
        # through the controls in the form's order to the year and the month; Alt+O opens.
        menu.start("fill")
        dialog = screen.wait_window("填写上报数据")
        picture("report-list", dialog)
        screen.focus(dialog)
        screen.keys("Home", "Down", "Down", "space")
        picture("report-list-ticked", dialog)
        # Grid, open, close (the other buttons are hidden when filling), currency, year.
        screen.keys("Tab", "Tab", "Tab", "Tab")
        screen.type("2024")
        screen.keys("Tab")
        screen.type("7")
        picture("report-list-typed", dialog)
        screen.keys("alt+o")
        said = menu.said()
        month = os.path.join(ws, "资产负债表 2024-07 RMB.xlsx")
        calc.check("result: workbook" in said and "opened: " + month in said,
                   "Space ticks, Tab reaches the year and the month, Alt+O opens the month's report: " + said)

        # The period deletion: the stored month shows once its year and month are typed; Alt+A ticks every
        # row; Enter is the default button (delete), which asks first, and Enter there answers no; Esc in the dialog
        # is its cancel button, which closes it.
        menu.start("delete-data")
        dialog = screen.wait_window("删除上报报表")
        screen.focus(dialog)
        # Grid, delete, close, select all (shown here), currency, year.
        screen.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        screen.type("2024")
        screen.keys("Tab")
        screen.type("6")
        screen.keys("alt+a")
        picture("period-deletion", dialog)
        screen.keys("Return")
        question = screen.wait_window("上报报表")
        picture("question", question)
        # Enter gives the question's default answer, which for a deletion is No.
        screen.focus(question)
        screen.keys("Return")
        screen.wait_gone(question)
        screen.focus(dialog)
        calc.check(dialog in screen.xdotool("search", "--onlyvisible", "--name", ".").split(),
                   "the dialog stays after the question")
        screen.keys("Escape")
        said = menu.said()
        calc.check("question: 您真的要删除所选上报报表的当期数据吗？" in said and "-> no" in said and "closed: 删除上报报表" in said
                   and "error" not in said, "Enter asks before deleting, Enter in the question is no, Esc closes: " + said)

        # Over a filled report, the report list once more; Alt+C is its close button.
        report = [c for c in calc.iter_components(desktop) if c.getURL() == uno.systemPathToFileUrl(month)]
        calc.check(len(report) == 1, "the opened report is a Calc document on the screen")
        sheet = report[0].Sheets.getByIndex(0)
        sheet.getCellRangeByName("B3").setValue(150000)
        sheet.getCellRangeByName("B4").setValue(2500)
        sheet.getCellRangeByName("B5").setValue(48000)
        menu = Menu(ctx, report[0].CurrentController.Frame, env["TORVANE_CALC_OUTPUT"])
        menu.start("fill")
        dialog = screen.wait_window("填写上报数据")
        picture("calc")
        screen.focus(dialog)
        # A click on the code column's title (the title row is the grid's top 12 dialog units, some 20 pixels,
        # below the label) sorts the rows the other way: the yearly report comes first.
        screen.click(dialog, 25, 30)
        picture("report-list-sorted", dialog)
        screen.keys("Home", "space", "Tab", "Tab", "Tab", "Tab")
        screen.type("2024")
        screen.keys("alt+o")
        said = menu.said()
        calc.check("opened: " + os.path.join(ws, "年度汇总表 2024") in said,
                   "a click on a title sorts, and the first row is then the yearly report: " + said)
        menu.start("fill")
        dialog = screen.wait_window("填写上报数据")
        screen.focus(dialog)
        screen.keys("alt+c")
        said = menu.said()
        calc.check("closed: 填写上报数据" in said and "opened:" not in said, "Alt+C closes the report list: " + said)
    except BaseException:
        if shots:
            screen.picture(os.path.join(shots, "failure.png"))
        if os.path.exists(os.path.join(folder, "office.log")):
            print("the office said:\n" + open(os.path.join(folder, "office.log")).read()[-3000:])
        raise
    finally:
        if office is not None:
            # The reports the test filled were never saved, and the extension would ask about them on
            # quitting, a question nobody answers here: the throwaway office is simply stopped.
            office.kill()
            office.wait()
        screen.close()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    torvane, oxt = map(os.path.abspath, sys.argv[1:])
    shots = os.environ.get("TORVANE_SCREENSHOTS")
    shots = os.path.abspath(shots) if shots else None
    for tool, package in (("soffice", "libreoffice-calc"), ("unopkg", "libreoffice-calc"), ("Xvfb", "xvfb"),
                          ("xdotool", "xdotool")):
        if not shutil.which(tool):
            calc.skip("%s is not installed (Debian package %s)" % (tool, package))
    if not os.path.exists(oxt):
        calc.skip(oxt + " was not built (the LibreOffice SDK, libreoffice-dev, is missing)")
    if not os.path.exists("/usr/lib/libreoffice/program/libvclplug_genlo.so"):
        calc.skip("the office has no X11 window backend (libreoffice-core, not libreoffice-core-nogui)")
    windows = "/usr/lib/libreoffice/share/config/soffice.cfg/modules/scalc/ui"
    if not os.path.isdir(windows) or not any(name.endswith(".ui") for name in os.listdir(windows)):
        calc.skip("Calc has no windows here (libreoffice-calc-nogui is installed, not libreoffice-calc)")
    if os.getuid() == 0 and os.environ.get("TORVANE_CALC_TEST_CHILD") != "1":
        folder = tempfile.mkdtemp(prefix="torvane-screen-")
        os.chmod(folder, 0o755)
        nobody = pwd.getpwnam("nobody")
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        if shots:
            os.makedirs(shots, exist_ok=True)
            os.chown(shots, nobody.pw_uid, nobody.pw_gid)
        try:
            code = subprocess.call(["runuser", "-u", "nobody", "--", "env", "TORVANE_CALC_TEST_CHILD=1",
                                    "TORVANE_CALC_TEST_DIR=" + folder, sys.executable, os.path.abspath(__file__),
                                    torvane, oxt])
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        sys.exit(code)
    folder = os.environ.get("TORVANE_CALC_TEST_DIR") or tempfile.mkdtemp(prefix="torvane-screen-")
    try:
        main(torvane, oxt, folder, shots)
    finally:
        if not os.environ.get("TORVANE_CALC_TEST_DIR"):
            shutil.rmtree(folder, ignore_errors=True)
