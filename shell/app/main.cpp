// marlet: the desktop client. One instance per user; a later start brings the running one's
// window back and exits.
#include "client/local_path.h"
#include "client/local_paths.h"
#include "duilib/UIApplication.h"
#include "platform/app_folder.h"
#include "platform/desktop/single_instance.h"
#include "shell/FailureNotice.h"
#include "shell/LoginDlg.h"
#include "shell/MainWnd.h"
#include "shell/RegDlg.h"
#include "shell/RememberedAccounts.h"
#include "shell/app/quit_signals.h"
#include "shell/app/skin_folder.h"
#include "transfer/task_manager_registration.h"

#include <memory>

namespace {

MainWndDialogs LoginAndRegistration() {
    MainWndDialogs dialogs;
    dialogs.runLogin = [](ILoginHost& host, int mode) { return RunLoginDialog(host, mode); };
    dialogs.activeLogin = []() -> DuiLib::CWindowWnd* { return ActiveLoginDialog(); };
    dialogs.runRegistration = [] { RunRegDialog(nullptr); };
    dialogs.isRegistrationOpen = [] { return IsRegDialogOpen(); };
    dialogs.loadRememberedAccounts = [] { LoadRememberedAccounts(); };
    return dialogs;
}

}  // namespace

int main(int argc, char** argv) {
    DuiLib::CApplicationUI app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("marlet"));
    // The program lives in the tray while its windows are hidden; only an exit ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    // A failure of a handler or a worker thread is told to the user and the program goes on.
    CFailureNotice failureNotice;

    // Before the instance can be seen by a later start (or a test): from then on a SIGTERM ends
    // the program by its orderly path, never by the default action.
    QuitSignals quitSignals;
    platform::SingleInstance instance;
    if (!instance.Claim()) return 0;

    DuiLib::CPaintManagerUI::SetResourcePath(FromLocalPath(FindSkinFolder(platform::ExecutableFolder())));
    LocalPaths::InitAtStart();
    RegisterTaskManager();

    auto window = std::make_unique<CMainWnd>(LoginAndRegistration());
    // Connected before the window runs its first modal dialog, so no quit request goes unheard.
    QObject::connect(&quitSignals, &QuitSignals::QuitRequested, [&window] { window->QuitNow(); });
    QObject::connect(&instance, &platform::SingleInstance::ShowRequested, [&window] { window->BringBack(); });
    if (!window->Create(nullptr, L"marlet", DuiLib::WS_OVERLAPPEDWINDOW, 0)) return 1;
    window->CenterWindow();

    // A quit requested while the first dialogs ran inside Create ended their loops already.
    if (!window->IsQuitting()) QApplication::exec();
    window.reset();
    return 0;
}
