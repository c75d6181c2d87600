#!/usr/bin/env python3
"""The Calc extension in a real Calc: calc_extension_test.py TORVANE OXT

A throwaway store, session, workspace and office profile in a temporary folder; the extension installed there
with unopkg; soffice headless driven through UNO. The add-in functions give the stored values, a loaded xlsx
keeps its CS_REF_F formulas, and the menu's commands, their dialogs driven by scripts, open, save, audit, hand
in, log in and out; the captions follow the session's language. As root, everything runs as the unprivileged user nobody, since unopkg refuses a root's own profile.
Exits 77 (skipped) where the office is missing.
"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SKIP = 77
PIPE = "torvane-calc-test-%d" % os.getpid()


def skip(why):
    print("skipped: " + why)
    sys.exit(SKIP)


def as_person(folder):
    """The environment of the person whose store and session the test makes."""
    env = dict(os.environ)
    env.update(HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_DATA_HOME=os.path.join(folder, "data"),
               TORVANE_SUITE=os.path.join(folder, "store.db"), TORVANE_WORKSPACE=os.path.join(folder, "ws"),
               TORVANE_CALC_HIDDEN="1", TORVANE_CALC_OUTPUT=os.path.join(folder, "calc.out"),
               TORVANE_CALC_UI="script:" + os.path.join(folder, "actions"), LC_ALL="C.UTF-8")
    env.pop("TORVANE_LANG", None)
    return env


def run(env, *args, stdin=""):
    done = subprocess.run(args, env=env, input=stdin, capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("%s failed: %s%s" % (" ".join(args), done.stdout, done.stderr))
    return done.stdout


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok: " + what)


def value_line(output, place):
    for line in output.splitlines():
        if line.startswith("value: " + place + " = "):
            return line.split(" = ", 1)[1]
    raise AssertionError("no value of %s in %r" % (place, output))


def connect(env):
    import uno  # python3-uno, which the office brings
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(300):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % PIPE)
        except Exception:
            time.sleep(0.1)
    raise AssertionError("the office did not answer")


def saved_june(env, torvane, *cells):
    """A demo store with the accountant logged in and the balance sheet of June 2024 saved with those cells
    (place, value), in the folder of the command's work; the workbook stays open in the workspace. Returns the
    accountant's password."""
    run(env, torvane, "suite", "init", "--demo")
    password = [l.split()[1] for l in open("store-passwords.txt") if l.split()[0] == "accountant"][0]
    run(env, torvane, "login", "--user", "accountant", stdin=password + "\n")
    run(env, torvane, "fill", stdin="tick M01\nset txtYear 2024\nset txtMonth 6\nclick cmdOK\n")
    for place, value in cells:
        run(env, torvane, "set-cell", "资产负债表 2024-06 RMB.xlsx", place, value)
    run(env, torvane, "save", "资产负债表 2024-06 RMB.xlsx")
    return password


def main(torvane, oxt, folder):
    import uno
    from com.sun.star.beans import PropertyValue

    def prop(name, value):
        p = PropertyValue()
        p.Name, p.Value = name, value
        return p

    env = as_person(folder)
    ws = env["TORVANE_WORKSPACE"]
    os.chdir(folder)
    password = saved_june(env, torvane, ("B3", "150000"), ("B4", "2500"))
    run(env, torvane, "fill", stdin="tick Q01\nset txtYear 2024\nset txtMonth 6\nclick cmdOK\n")
    quarter = os.path.join(ws, "利润表 2024-Q2 RMB.xlsx")
    expected = value_line(run(env, torvane, "ref-f", quarter), "利润表!B7")

    profile = "file://" + os.path.join(folder, "profile")
    run(env, "unopkg", "add", "-s", "-env:UserInstallation=" + profile, oxt)
    office = subprocess.Popen(["soffice", "--headless", "--norestore", "--nologo", "-env:UserInstallation=" + profile,
                               "--accept=pipe,name=%s;urp;" % PIPE], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        ctx = connect(env)
        smgr = ctx.ServiceManager
        desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        hidden = (prop("Hidden", True),)

        # The menu is in the office's configuration, in the three languages.
        config = smgr.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", ctx)
        menus = config.createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                                   (prop("nodepath", "/org.openoffice.Office.Addons/AddonUI/OfficeMenuBar"),))
        check(menus.hasByName("org.torvane.calc.menu"), "the menu is installed")
        entries = menus.getByName("org.torvane.calc.menu").getByName("Submenu")
        urls = [entries.getByName(n).URL for n in entries.getElementNames()]
        check("org.torvane.calc:fill" in urls and "org.torvane.calc:hand-in" in urls and len(urls) == 13,
              "one entry for each method and login/logout")

        # The add-in: the quarter's CS_REF_F reads the stored month, as the command's batch does.
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(quarter), "_blank", 0, hidden)
        cell = doc.Sheets.getByIndex(0).getCellRangeByName("B7")
        check(cell.getString().replace(",", "") in (expected, expected + ".00"),
              "CS_REF_F computes in Calc as the command does (%s, %s)" % (cell.getString(), expected))
        check(not doc.isModified(), "binding the functions on load changes nothing")
        month_doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.join(ws, "资产负债表 2024-06 RMB.xlsx")),
                                                 "_blank", 0, hidden)
        expected_item = value_line(run(env, torvane, "item", os.path.join(ws, "资产负债表 2024-06 RMB.xlsx")), "资产负债表!B8")
        item = month_doc.Sheets.getByIndex(0).getCellRangeByName("B8").getString().replace(",", "")
        check(item in (expected_item, expected_item + ".00"), "ITEM computes in Calc as the command does (%s, %s)" %
              (item, expected_item))
        month_doc.close(True)
        copy = os.path.join(folder, "copy.xlsx")
        doc.storeToURL(uno.systemPathToFileUrl(copy), (prop("FilterName", "Calc Office Open XML"),))
        formulas = written_formulas(copy)
        check('CS_REF_F("资产负债表,M01","","B6","资产负债表",0,0,0,"")' in formulas,
              "the xlsx is written back with the same CS_REF_F formula: %s" % formulas)
        # Conditional formats and validations that call the functions are bound too, and written back as
        # they came.
        conditions = os.path.join(folder, "conditions.xlsx")
        condition_formulas = with_conditions(quarter, conditions)
        conditioned = desktop.loadComponentFromURL(uno.systemPathToFileUrl(conditions), "_blank", 0, hidden)
        first = conditioned.Sheets.getByIndex(0)
        bound = [first.getCellRangeByName("E20").ConditionalFormat.getByIndex(i).getFormula1() for i in range(2)] + \
            [first.getCellRangeByName("F20").Validation.getFormula1()]
        check(all(f.startswith("CS_REF_F(") for f in bound) and not conditioned.isModified(),
              "conditions and validations are bound on load: %s" % bound)
        conditioned.storeToURL(uno.systemPathToFileUrl(copy), (prop("FilterName", "Calc Office Open XML"),))
        check(written_conditions(copy) == condition_formulas, "conditions and validations are written back as they "
              "came: %s" % written_conditions(copy))
        conditioned.close(True)
        cell.setFormula('=CS_REF_F("资产负债表,M01";"";"B4";"资产负债表";0;0;0;"")')
        check(cell.getValue() == 2500, "a changed argument recalculates from the store")
        # The add-in keeps its answers for one recalculation only: what the command stores in between is what
        # the next recalculation reads.
        run(env, torvane, "fill", stdin="tick M01\nset txtYear 2024\nset txtMonth 6\nclick cmdOK\n")
        run(env, torvane, "set-cell", "资产负债表 2024-06 RMB.xlsx", "B4", "2600")
        run(env, torvane, "save", "资产负债表 2024-06 RMB.xlsx")
        doc.calculateAll()
        check(cell.getValue() == 2600, "a recalculation after the command saved reads the new figure (%s)" % cell.getValue())
        doc.close(True)

        helper = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)

        def menu(frame, command, actions=""):
            with open(env["TORVANE_CALC_UI"][len("script:"):], "w") as f:
                f.write(actions)
            start = os.path.getsize(env["TORVANE_CALC_OUTPUT"]) if os.path.exists(env["TORVANE_CALC_OUTPUT"]) else 0
            helper.executeDispatch(frame, command if command.startswith(".uno:") else "org.torvane.calc:" + command,
                                   "", 0, ())
            with open(env["TORVANE_CALC_OUTPUT"]) as f:
                f.seek(start)
                return f.read()

        # The menu: fill opens the report as a Calc document; save stores what Calc holds.
        blank = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, hidden)
        said = menu(blank.CurrentController.Frame, "fill", "tick M01\nset txtYear 2024\nset txtMonth 7\nclick cmdOK\n")
        check("result: workbook" in said, "fill from the menu opens a report: " + said.strip().replace("\n", " | "))
        month = os.path.join(ws, "资产负债表 2024-07 RMB.xlsx")
        report = [c for c in iter_components(desktop) if c.getURL() == uno.systemPathToFileUrl(month)]
        check(len(report) == 1, "the report is a Calc document")
        report = report[0]
        sheet = report.Sheets.getByIndex(0)
        sheet.getCellRangeByName("B3").setValue(1000)
        sheet.getCellRangeByName("B5").setFormula("=B3*2")
        said = menu(report.CurrentController.Frame, "save")
        check("result: True" in said, "save from the menu stores the report: " + said.strip().replace("\n", " | "))
        shown = run(env, torvane, "show", month)
        check("B6" in shown and "3000" in shown, "the stored report holds what Calc computed")
        said = menu(report.CurrentController.Frame, "audit",
                    "tick M01\nset txtYear 2024\nset txtMonth 7\nclick cmdInAudit\n")
        check("result: True" in said, "the in-table audit from the menu: " + said.strip().replace("\n", " | "))
        said = menu(report.CurrentController.Frame, "hand-in")
        check("package:" in said and "result: True" in said, "hand in from the menu writes a package")
        # A template opened from the menu is saved as a template (SaveRptSample), with what Calc holds.
        said = menu(report.CurrentController.Frame, "modify-template", "tick M01\nclick cmdOK\n")
        template_file = os.path.join(ws, "资产负债表 template.xlsx")
        template = [c for c in iter_components(desktop) if c.getURL() == uno.systemPathToFileUrl(template_file)]
        check("result: workbook" in said and len(template) == 1, "modify-template opens the template in Calc")
        template[0].Sheets.getByIndex(0).getCellRangeByName("A20").setString("备注")
        said = menu(template[0].CurrentController.Frame, "save")
        check("result: True" in said and "warning" not in said,
              "save from the menu stores the template, its functions as they were: " + said.strip().replace("\n", " | "))
        template[0].close(True)
        said = run(env, torvane, "fill", stdin="tick M01\nset txtYear 2024\nset txtMonth 8\nclick cmdOK\n")
        check("备注" in run(env, torvane, "show", os.path.join(ws, "资产负债表 2024-08 RMB.xlsx")),
              "a new period's report comes from the template as Calc saved it")

        said = menu(report.CurrentController.Frame, "no-such")
        check(said == "", "an unknown command reaches no handler")

        # Without a script the office's own dialogs come: the report list is built from its form, and the
        # headless office closes it at once, which opens nothing.
        os.remove(env["TORVANE_CALC_UI"][len("script:"):])
        start = os.path.getsize(env["TORVANE_CALC_OUTPUT"])
        helper.executeDispatch(report.CurrentController.Frame, "org.torvane.calc:fill", "", 0, ())
        with open(env["TORVANE_CALC_OUTPUT"]) as f:
            f.seek(start)
            said = f.read()
        check("dialog: 填写上报数据" in said and "result: Null" in said and "error" not in said,
              "the report list as the office's dialog: " +
              said.strip().replace("\n", " | "))
        start = os.path.getsize(env["TORVANE_CALC_OUTPUT"])
        helper.executeDispatch(report.CurrentController.Frame, "org.torvane.calc:delete-data", "", 0, ())
        with open(env["TORVANE_CALC_OUTPUT"]) as f:
            f.seek(start)
            said = f.read()
        check("dialog: " in said and "error" not in said, "the period deletion as the office's dialog: " +
              said.strip().replace("\n", " | "))
        # Closing a report with changes asks the component's question: keep it open, save and close, or give
        # the changes up; a report opened for viewing can only give them up.
        sheet.getCellRangeByName("B3").setValue(1200)
        said = menu(report.CurrentController.Frame, ".uno:CloseFrame", "click cmdCancel\n")  # the close box
        check("dialog: 上报报表" in said and is_open(desktop, month),
              "closing with changes asks, and keeping it open keeps it: " + said.strip().replace("\n", " | "))
        said = menu(report.CurrentController.Frame, ".uno:CloseDoc", "click cmdSave\n")
        check("result: True" in said and closes(desktop, month) and not os.path.exists(month),
              "yes saves through the component and closes; the report leaves the workspace: " +
              said.strip().replace("\n", " | "))
        said = menu(blank.CurrentController.Frame, "view", "tick M01\nset txtYear 2024\nset txtMonth 7\nclick cmdOK\n")
        viewed = [c for c in iter_components(desktop) if c.getURL().endswith("view.xlsx")]
        check(len(viewed) == 1 and viewed[0].Sheets.getByIndex(0).getCellRangeByName("B3").getValue() == 1200,
              "the figure saved on closing is stored: " + said.strip().replace("\n", " | "))
        viewed_file = uno.fileUrlToSystemPath(viewed[0].getURL())
        viewed[0].Sheets.getByIndex(0).getCellRangeByName("B3").setValue(1)
        said = menu(viewed[0].CurrentController.Frame, ".uno:CloseDoc", "click cmdSave\nclick cmdDiscard\n")
        check("error: 1:" in said and closes(desktop, viewed_file) and not os.path.exists(viewed_file),
              "a viewed report with changes offers no save, and gives them up: " + said.strip().replace("\n", " | "))
        said = menu(blank.CurrentController.Frame, "fill", "tick M01\nset txtYear 2024\nset txtMonth 7\nclick cmdOK\n")
        refilled = [c for c in iter_components(desktop) if c.getURL() == uno.systemPathToFileUrl(month)]
        check(len(refilled) == 1 and refilled[0].Sheets.getByIndex(0).getCellRangeByName("B3").getValue() == 1200,
              "the report opens again for filling with what was saved")
        refilled[0].Sheets.getByIndex(0).getCellRangeByName("B3").setValue(7)
        said = menu(refilled[0].CurrentController.Frame, ".uno:CloseWin", "click cmdDiscard\n")  # Ctrl+W
        check("dialog: 上报报表" in said and "result:" not in said and closes(desktop, month) and
              not os.path.exists(month), "giving the changes up closes: " + said.strip().replace("\n", " | "))

        # The captions follow the session's language, not the office's (English here): the office builds its
        # windows' menus and toolbars from these settings.
        frame = blank.CurrentController.Frame
        check(captions(smgr, ctx) == ("上报报表", "填报(~F)", "填报"), "the captions in the person's language: %s" %
              (captions(smgr, ctx),))

        # One session: a logout from the menu is the command's logout too.
        helper.executeDispatch(frame, "org.torvane.calc:logout", "", 0, ())
        done = subprocess.run([torvane, "periods"], env=env, capture_output=True, text=True, timeout=60)
        check(done.returncode != 0 and "login" in done.stderr, "after logout from the menu the command has no session")
        check(captions(smgr, ctx) == ("Submission reports", "~Fill", "Fill"), "after logout the captions follow the "
              "locale: %s" % (captions(smgr, ctx),))

        # A login from the menu, its form filled in by the script: a wrong password is refused and logs in nobody;
        # the right one is the command's session too, and the captions follow the person again.
        said = menu(frame, "login", "set txtUser accountant\nset txtPassword not-the-password\nclick cmdOK\n")
        check("error: " in said and "not-the-password" not in said, "a wrong password from the menu is refused: " +
              said.strip().replace("\n", " | "))
        done = subprocess.run([torvane, "periods"], env=env, capture_output=True, text=True, timeout=60)
        check(done.returncode != 0, "a refused login leaves the command without a session")
        said = menu(frame, "login", "set txtUser accountant\nset txtPassword %s\nclick cmdOK\n" % password)
        check("message: " in said and "failure" not in said and password not in said,
              "login from the menu: " + said.strip().replace("\n", " | "))
        run(env, torvane, "periods")
        check(True, "after login from the menu the command has the session")
        check(captions(smgr, ctx)[1] == "填报(~F)", "after login the captions are the person's again: %s" %
              (captions(smgr, ctx),))

        # Quitting the office asks for each report with changes before any window closes.
        menu(frame, "fill", "tick M01\nset txtYear 2024\nset txtMonth 9\nclick cmdOK\n")
        september = os.path.join(ws, "资产负债表 2024-09 RMB.xlsx")
        [c for c in iter_components(desktop) if c.getURL() == uno.systemPathToFileUrl(september)][0] \
            .Sheets.getByIndex(0).getCellRangeByName("B3").setValue(9)
        with open(env["TORVANE_CALC_UI"][len("script:"):], "w") as f:
            f.write("click cmdCancel\n")
        check(not desktop.terminate() and is_open(desktop, september), "keeping a report open keeps the office running")
        with open(env["TORVANE_CALC_UI"][len("script:"):], "w") as f:
            f.write("click cmdDiscard\n")
        blank.close(True)
        check(desktop.terminate(), "giving the changes up lets the office quit")
        check(office.wait(timeout=20) == 0 and not os.path.exists(september), "the given-up report left the workspace")
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            office.wait(timeout=20)
        except subprocess.TimeoutExpired:
            office.kill()


def captions(smgr, ctx):
    """The menu's title, its fill entry and the toolbar's fill button, as the office reads them for its menus."""
    from com.sun.star.beans import PropertyValue
    path = PropertyValue()
    path.Name, path.Value = "nodepath", "/org.openoffice.Office.Addons/AddonUI"
    config = smgr.createInstanceWithContext("com.sun.star.configuration.ConfigurationProvider", ctx)
    addons = config.createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", (path,))
    menu = addons.getByName("OfficeMenuBar").getByName("org.torvane.calc.menu")
    toolbar = addons.getByName("OfficeToolBar").getByName("org.torvane.calc.toolbar")
    return menu.Title, menu.getByName("Submenu").getByName("m00").Title, toolbar.getByName("m00").Title


def with_conditions(source, target):
    """A copy of the workbook with a conditional format and a validation that call CS_REF_F; their formulas."""
    import openpyxl
    from openpyxl.formatting.rule import CellIsRule, FormulaRule
    from openpyxl.worksheet.datavalidation import DataValidation
    call = 'CS_REF_F("资产负债表,M01","","%s","资产负债表",0,0,0,"")'
    formulas = [call % "B3" + ">A1", call % "B3", call % "B6", call % "B4" + ">0"]
    book = openpyxl.load_workbook(source)
    sheet = book.worksheets[0]
    sheet.conditional_formatting.add("E20:E22", FormulaRule(formula=formulas[:1]))
    sheet.conditional_formatting.add("E20:E22", CellIsRule(operator="between", formula=formulas[1:3]))
    validation = DataValidation(type="custom", formula1=formulas[3])
    validation.add("F20:F22")
    sheet.add_data_validation(validation)
    book.save(target)
    return formulas


def written_conditions(xlsx):
    """The formulas of the first sheet's conditional formats and validations, as the file writes them."""
    import html
    import re
    sheet = zipfile.ZipFile(xlsx).read("xl/worksheets/sheet1.xml").decode()
    parts = re.findall(r"<conditionalFormatting.*?</conditionalFormatting>|<dataValidation .*?</dataValidation>", sheet)
    return [html.unescape(f) for part in parts for f in re.findall(r"<formula1?>([^<]*)</formula1?>", part)]


def written_formulas(xlsx):
    """The formulas of the first sheet's cells, as the file writes them."""
    import html
    import re
    sheet = zipfile.ZipFile(xlsx).read("xl/worksheets/sheet1.xml").decode()
    return [html.unescape(f) for f in re.findall(r"<(?:f|formula)(?: [^>]*)?>([^<]*)</(?:f|formula)>", sheet)]


def is_open(desktop, path):
    import uno
    return any(c.getURL() == uno.systemPathToFileUrl(path) for c in iter_components(desktop))


def closes(desktop, path):
    """True once the document of the file has closed: Calc closes a window after the command returns."""
    for _ in range(100):
        if not is_open(desktop, path):
            return True
        time.sleep(0.05)
    return False


def iter_components(desktop):
    components = desktop.Components.createEnumeration()
    while components.hasMoreElements():
        component = components.nextElement()
        if hasattr(component, "getURL"):
            yield component


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    torvane, oxt = map(os.path.abspath, sys.argv[1:])
    if not shutil.which("soffice") or not shutil.which("unopkg"):
        skip("LibreOffice (soffice, unopkg) is not installed")
    if not os.path.exists(oxt):
        skip(oxt + " was not built (the LibreOffice SDK, libreoffice-dev, is missing)")
    try:
        import uno  # noqa: F401
    except ImportError:
        skip("Python UNO (python3-uno) is not installed")
    if os.getuid() == 0 and os.environ.get("TORVANE_CALC_TEST_CHILD") != "1":
        # unopkg keeps a root's own profile closed: the test runs as nobody, in a folder of its own.
        folder = tempfile.mkdtemp(prefix="torvane-calc-")
        os.chmod(folder, 0o755)
        nobody = pwd.getpwnam("nobody")
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        try:
            code = subprocess.call(["runuser", "-u", "nobody", "--", "env", "TORVANE_CALC_TEST_CHILD=1", "TORVANE_CALC_TEST_DIR=" + folder,
                                    sys.executable, os.path.abspath(__file__), torvane, oxt])
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        sys.exit(code)
    folder = os.environ.get("TORVANE_CALC_TEST_DIR") or tempfile.mkdtemp(prefix="torvane-calc-")
    try:
        main(torvane, oxt, folder)
    finally:
        if not os.environ.get("TORVANE_CALC_TEST_DIR"):
            shutil.rmtree(folder, ignore_errors=True)
