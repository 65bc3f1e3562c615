#pragma once
// The task manager's two view callbacks: they run on any thread and only post the task's id to
// the registered host. Posting the id, not the task, keeps a queued message harmless when the
// task or the page is gone by the time it is handled: the page looks the id up again.

#include "transfer/ui/TransStatusHost.h"

namespace transfer_ui {

// Makes `host` the process-wide target and registers both callbacks with the task manager.
void ConnectTaskView(ITransStatusHost* host);
// Forgets the target: once this returns, no callback posts to it any more.
void DisconnectTaskView();

}  // namespace transfer_ui
