// Prints "primary" when it became the running instance (then "show" for every later start that
// asked it to show itself), or "secondary" when another instance runs, and exits with 0 then.
#include "platform/desktop/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::SingleInstance instance;
    if (!instance.Claim()) {
        std::puts("secondary");
        return 0;
    }
    QObject::connect(&instance, &platform::SingleInstance::ShowRequested, [] {
        std::puts("show");
        std::fflush(stdout);
    });
    std::puts("primary");
    std::fflush(stdout);
    return application.exec();
}
