#pragma once

// Ctrl-C (SIGINT) and SIGTERM end marlet-cli in order: the first one only raises a flag that the
// command's loop notices; a second Ctrl-C ends the process at once.
void CatchInterrupts();
bool Interrupted();
