#pragma once

// Where the transfer subsystem meets the service client. CTaskManager::GetInstance (defined
// beside this) makes the process-wide manager with a ClientLink over MarletClient.

// Makes CTaskManager the client's task manager: the configuration's database path, login,
// logout and the monitor forwarding of MarletClient reach it from then on. Called once at
// program start, before the first login.
void RegisterTaskManager();
