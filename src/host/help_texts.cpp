#include "host/help_texts.h"

#include <utility>

namespace torvane::host {
namespace {

constexpr std::pair<std::string_view, std::string_view> kExamples[] = {
    {"login", "torvane login --user accountant              # asks for the password without echo"},
    {"logout", "torvane logout"},
    {"fill", "printf 'tick M01\\nclick cmdOK\\n' | torvane fill\n"
             "printf 'tick Q01\\nset txtYear 2024\\nset txtMonth 5\\nclick cmdOK\\n' | torvane fill"},
    {"view", "printf 'tick M01\\nset txtMonth 4\\nclick cmdOK\\n' | torvane view"},
    {"modify-template", "printf 'tick Y01\\nclick cmdOK\\n' | torvane modify-template"},
    {"delete-templates", "printf 'tick H01\\nanswer yes\\nanswer no\\nclick cmdDel\\n' | torvane delete-templates"},
    {"delete-data", "printf 'set txtMonth 5\\ntick Q01\\nanswer yes\\nclick CmdDelete\\nclick cmdCancel\\n' | torvane delete-data"},
    {"audit", "printf 'tick M01\\nclick cmdInAudit\\n' | torvane --exit-code audit"},
    {"check", "printf 'click cmdCheck\\n' | torvane check"},
    {"outside-audit", "torvane outside-audit < /dev/null"},
    {"hand-in", "torvane hand-in < /dev/null           # what was saved since its last hand-in, audited\n"
                "torvane hand-in --all --force < /dev/null"},
    {"status", "torvane status --period 2024-05\ntorvane status --period 2024-05 --html status.html"},
    {"review", "torvane review --company 01 --template M01 --period 2024-05"},
    {"accept", "torvane accept --company 01 --template M01 --period 2024-05"},
    {"return", "torvane return --company 01 --template M01 --period 2024-05 --reason \"B6 与明细不符\""},
    {"reopen", "torvane reopen --company 01 --template M01 --period 2024-05"},
    {"diff", "torvane diff --company 01 --template M01 --period 2024-05\ntorvane diff \"资产负债表 2024-05 RMB.xlsx\""},
    {"receive", "torvane receive < /dev/null"},
    {"save", "torvane save \"资产负债表 2024-05 RMB.xlsx\""},
    {"ref-f", "torvane ref-f \"利润表 2024-Q2 RMB.xlsx\""},
    {"item", "torvane item \"资产负债表 2024-05 RMB.xlsx\""},
    {"list", "torvane list"},
    {"close", "torvane close \"资产负债表 2024-05 RMB.xlsx\"             # refused while it has unsaved changes\n"
              "torvane close --discard \"资产负债表 2024-05 RMB.xlsx\"   # closes all the same"},
    {"set-cell", "torvane set-cell \"资产负债表 2024-05 RMB.xlsx\" B3 150000\n"
                 "torvane set-cell \"资产负债表 2024-05 RMB.xlsx\" 资产负债表!B5 =B4/2"},
    {"periods", "torvane periods"},
    {"show", "torvane show \"资产负债表 2024-05 RMB.xlsx\" 资产负债表!A1:B6"},
    {"export", "torvane export \"资产负债表 2024-05 RMB.xlsx\" --csv exported"},
    {"recalc", "torvane recalc \"资产负债表 2024-05 RMB.xlsx\"\ntorvane --json recalc \"资产负债表 2024-05 RMB.xlsx\""},
    {"help", "torvane help actions"},
    {"demo", "torvane demo --lang EN"},
    {"suite", "torvane suite init --demo"},
    {"suite init", "torvane suite init --demo"},
    {"suite add-company", "torvane suite add-company 00 集团总部\ntorvane suite add-company 01 华东分公司 --parent 00"},
    {"suite add-user", "printf 'a-good-password\\n' | torvane suite add-user clerk --company 01 --lang EN"},
    {"suite set-password", "printf 'a-new-password\\n' | torvane suite set-password clerk"},
    {"suite grant", "torvane suite grant clerk fill-data view 16384"},
    {"suite add-currency", "torvane suite add-currency 2 USD 美元"},
    {"suite add-template", "torvane suite add-template M01 资产负债表 --cycle 1 --content m01.xlsx"},
    {"suite set-profile", "torvane suite set-profile ModelCanBeUpdate FALSE --company 01"},
    {"suite add-item", "torvane suite add-item 01 1001 RMB --year 2024 --period 5 --amount 12000 --accu 60000"},
    {"suite add-relation", "torvane suite add-relation 资产合计一致 Q01 利润表!B7 = M01 资产负债表!B6 --number R01"},
    {"suite publish-templates", "torvane suite publish-templates --to 01 --template M01"},
    {"suite import-data", "torvane suite import-data outbox/data-01-to-00-20240517-101500.zip"},
    {"suite set-setting", "torvane suite set-setting SessionLifetimeMinutes 60"},
    {"suite list", "torvane suite list companies\ntorvane suite list templates"},
};

constexpr std::string_view kActionLanguage = R"(The action language: how a script (--ui script:FILE, or standard input) or the person at the
terminal (--ui tty) plays a dialog. One action a line; blanks separate words, a word with blanks goes
in double quotes (a doubled quote inside stands for one), and # starts a comment.

  tick CODE, untick CODE      moves to the grid row whose code (column 1) is CODE and sets or clears its
                              box (the code in any letter case)
  tick-row N, untick-row N    the same by grid row number (row 1 is the header)
  move-to N                   moves the grid's current row to N
  header N                    clicks the header of grid column N (columns 1 to 3 sort)
  set CONTROL TEXT            a text box gets TEXT, a combo box the entry that starts with TEXT, a date
                              picker the date TEXT (yyyy-mm-dd)
  type CONTROL TEXT           types TEXT into a text box key by key, through its key filter
  select CONTROL N            selects combo box entry N (from 0)
  scroll CONTROL up|down [N]  N clicks on a scroll bar's arrow
  click CONTROL               presses a button
  key F1, key N               a key on the form (F1 opens the help)
  answer yes|no|N             the answer to the next question (yes is -1, no 0)
  show [CONTROL]              writes the state of the control, or of the whole form

The controls: ZQGrid, cmbCurrency, txtYear, VSYear, txtMonth, VSMonth, DTP, dtpCheck; the buttons
cmdOK, cmdDel, cmdInAudit, cmdCheck, cmdCancel, cmdSelectAll, cmdSelectNO of the report list, and
CmdDelete, cmdCancel, cmdSelectAll of the period deletion dialog. Only a visible, enabled control takes
an action. When the actions run out while a dialog is shown, it is closed as its close button would
close it. At the terminal, help lists the actions and close closes the dialog.

What the dialogs say, one event a line:
  dialog: CAPTION             a dialog is shown
  message: TEXT               a message
  question: TEXT -> ANSWER    a question and the answer it got
  error: NUMBER: DESCRIPTION  an error that the component reported
  error: LINE: WHAT           an action line that could not be applied; it is skipped
  state: ...                  what show found
  beep, help                  the beep; the help was asked for
  closed: CAPTION             the dialog closed itself after an action
  closed: end of script       the actions ran out and the dialog was closed

Example: printf 'tick M01\nset txtYear 2024\nset txtMonth 5\nclick cmdOK\n' | torvane fill
)";

}  // namespace

std::string_view CommandExample(std::string_view command) {
    for (const auto& [name, example] : kExamples)
        if (name == command) return example;
    return {};
}

std::string_view ActionLanguageHelp() { return kActionLanguage; }

}  // namespace torvane::host
