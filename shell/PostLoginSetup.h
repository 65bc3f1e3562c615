#pragma once
// After every successful login: the user's task database (which brings the task manager up) and
// the transfer limits of the user's settings file.

void RunPostLoginSetup();
