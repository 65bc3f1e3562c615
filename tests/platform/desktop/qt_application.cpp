/*
 * Creates the application once; its arguments are static because Qt keeps referring to them.
 */
#include "qt_application.h"

#include <QApplication>

void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "platform_desktop_tests";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    (void)application;
}
