#pragma once

// The one QApplication of the test process, created on first use.
void EnsureQtApplication();

// A base for fixtures whose members need the application already.
struct WithQtApplication {
    WithQtApplication() { EnsureQtApplication(); }
};
