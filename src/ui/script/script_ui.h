// The script UI backend: a person played by a script of actions, one a line, read from a file or from the
// terminal, while everything the dialogs say is written to a transcript, one event a line. The host's
// --ui script:FILE and the scenario tests use it.
//
// Actions ("#" starts a comment, a word with blanks goes in double quotes):
//   tick CODE, untick CODE      move to the grid's data row whose column 1 text is CODE and set or clear its box
//   tick-row N, untick-row N    the same by grid row number
//   move-to N                   move the grid's current cell to row N
//   header N                    click the header cell of grid column N
//   set CONTROL TEXT            a text box gets TEXT (one Change, no more than its limit), a combo box selects
//                               the entry that starts with TEXT, a date picker gets the date TEXT (yyyy-mm-dd)
//   type CONTROL TEXT           type TEXT into a text box, each character through KeyPress first
//   select CONTROL N            select combo box entry N (from 0)
//   scroll CONTROL up|down [N]  N clicks (default 1) on a scroll bar's arrow
//   click CONTROL               click a button
//   key F1 | key N              a key down on the form (F1 to F12, or a key code)
//   answer yes|no|N             queue the answer to the next question (yes -1, no 0)
//   show [CONTROL]              write the control's state, or without a name the form's caption, size and
//                               visible controls, as "state: ..." lines: a grid writes its row count and current
//                               row and one line per row ("ZQGrid 2: [x] 001 | name | ..."), a text box, label
//                               or button its text, a combo box its selection and entries with their item
//                               data, a date picker its value and range, a scroll bar its value and range,
//                               each after "NAME visible" or "NAME hidden"
// When the actions run out while a form is shown, the form is closed as its close button would close it.
//
// Transcript lines: "dialog: CAPTION" when a form is shown, "message: TEXT", "question: TEXT -> yes|no|N",
// "error: NUMBER: DESCRIPTION" for a reported error (its description alone where numbers are hidden), "beep", "help", "state: ...", "closed: CAPTION" when the
// form closed itself after an action, "closed: end of script", and "error: LINE: WHAT" for an action line that
// could not be applied (it is skipped). Line breaks inside a text are written as \n.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/forms/ui_backend.h"

namespace torvane::ui {

class ScriptUi final : public UiBackend {
public:
    // Where the transcript goes, one call a line. With line breaks kept, a text of several lines is one call
    // with its line breaks in it, for a caller that keeps each event whole (a JSON array of lines).
    using TranscriptSink = std::function<void(const std::string& line)>;
    enum class LineBreaks { Escaped, Kept };
    // A reported error's number is shown before its description for a program that reads the transcript,
    // and left out for a person, who cannot use it.
    enum class ErrorNumbers { Shown, Hidden };

    // Reads actions from actions and writes the transcript to transcript; both must outlive the backend.
    ScriptUi(std::istream& actions, std::ostream& transcript);
    ScriptUi(std::istream& actions, TranscriptSink transcript, LineBreaks lineBreaks,
             ErrorNumbers errorNumbers = ErrorNumbers::Shown);

    void RunModal(Form& form) override;
    void ShowMessage(const std::string& text) override;
    int16_t AskQuestion(const std::string& text, bool flag) override;
    void ReportError(const ComError& error) override;
    void SetScreenPointer(int16_t pointer) override;
    void Beep() override;
    void ShowHelp(const std::string& topic) override;

private:
    void Write(const std::string& line);
    // A text as the transcript shows it: on one line, or as it stands when line breaks are kept.
    [[nodiscard]] std::string Shown(const std::string& text) const;
    void RunLine(Form& form, const std::string& line);
    [[nodiscard]] std::string Numbered(const ComError& error) const;

    std::istream& actions_;
    TranscriptSink transcript_;
    LineBreaks lineBreaks_;
    ErrorNumbers errorNumbers_;
    int32_t lineNumber_ = 0;
    std::deque<int16_t> answers_;
};

}  // namespace torvane::ui
