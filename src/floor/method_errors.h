// The two error conventions of the component's methods and data services. Most have one handler for their
// whole body, which shows the error and gives the failure value; a few stay silent and leave the message to
// their callers. Nothing is retried and nothing done before the error is undone.
#pragma once

#include <utility>

#include "platform/automation/com_error.h"
#include "platform/services/message_service.h"

namespace torvane {

template <class Result, class Body>
Result WithErrorReport(Result failure, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const ComError& err) {
        MessageService().ReportError(err);
        return failure;
    }
}

template <class Result, class Body>
Result WithoutErrorReport(Result failure, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const ComError&) {
        return failure;
    }
}

}  // namespace torvane
