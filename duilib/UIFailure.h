#pragma once
// Failures of handlers on the UI thread are caught in the toolkit's own frames, before they could
// unwind through Qt's (which are not built to be unwound): reported with the event and the window
// they happened in, and the loop goes on.

#include <QEvent>
#include <QString>

#include <string>

namespace DuiLib {

// "MouseButtonRelease", or "event 1234" for a type of the program's own.
std::string EventTypeName(QEvent::Type type);

// Inside a catch block: reports the exception being handled as a failure of `what` (such as
// "handling message 2027") in the window of that name.
void ReportWindowFailure(const std::string& what, const QString& windowName) noexcept;

}  // namespace DuiLib
