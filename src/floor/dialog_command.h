// The frame of a dialog command: one handler for its whole body, which shows the error, and a wait cursor that
// the body begins when its long part starts. The wait cursor ends before the error is shown, so that the
// message box does not stand under the hourglass.
#pragma once

#include <optional>
#include <utility>

#include "floor/wait_cursor.h"
#include "platform/automation/com_error.h"
#include "platform/services/message_service.h"

namespace torvane {

class CommandWait {
public:
    void Begin() { wait_.emplace(); }
    void End() { wait_.reset(); }

private:
    std::optional<WaitCursor> wait_;
};

// Body is called with the command's CommandWait; the wait cursor, if begun and not ended, lasts until the
// command returns.
template <class Result, class Body>
Result RunDialogCommand(Result failure, Body&& body) {
    CommandWait wait;
    try {
        return std::forward<Body>(body)(wait);
    } catch (const ComError& err) {
        wait.End();
        MessageService().ReportError(err);
        return failure;
    }
}

template <class Body>
void RunDialogCommand(Body&& body) {
    CommandWait wait;
    try {
        std::forward<Body>(body)(wait);
    } catch (const ComError& err) {
        wait.End();
        MessageService().ReportError(err);
    }
}

}  // namespace torvane
