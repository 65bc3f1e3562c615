#pragma once
// The application object of every program on the toolkit: an exception escaping a handler the
// event loop calls, nested modal loops included, is reported as a failure instead of ending the
// program, and the loop goes on with the next event. The toolkit catches its windows' failures
// itself (UIFailure.h); this is the last stop for handlers outside it (connected lambdas, timers).
#include <QApplication>

namespace DuiLib {

class CApplicationUI : public QApplication {
public:
    CApplicationUI(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace DuiLib
