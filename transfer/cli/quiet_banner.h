#pragma once

// The HTTP client announces its start and end on standard output; a scripted front end keeps
// its standard output for results. Standard output goes nowhere until ShowResults (called at
// the start of main) and again after StopResults (called before main returns).
void ShowResults();
void StopResults();
