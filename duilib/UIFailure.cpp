#include "duilib/UIFailure.h"

#include "platform/failure_report.h"

#include <QMetaEnum>

namespace DuiLib {

std::string EventTypeName(QEvent::Type type) {
    // Types from registerEventType count down from MaxUser; their enum names would mislead.
    const char* name = type < QEvent::User ? QMetaEnum::fromType<QEvent::Type>().valueToKey(type) : nullptr;
    return name != nullptr ? name : "event " + std::to_string(static_cast<int>(type));
}

void ReportWindowFailure(const std::string& what, const QString& windowName) noexcept {
    platform::ReportCurrentException(what + " in window " + windowName.toStdString());
}

}  // namespace DuiLib
