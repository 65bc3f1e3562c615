#include "duilib/UIApplication.h"

#include "duilib/UIFailure.h"
#include "platform/failure_report.h"

#include <string>

namespace DuiLib {

CApplicationUI::CApplicationUI(int& argc, char** argv) : QApplication(argc, argv) {}

bool CApplicationUI::notify(QObject* receiver, QEvent* event) {
    // The receiver may be gone once its handler failed: only its class is kept.
    const char* receiverClass = receiver->metaObject()->className();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        platform::ReportCurrentException("handling " + EventTypeName(event->type()) + " for a " + receiverClass);
        return false;
    }
}

}  // namespace DuiLib
