#pragma once
// Text from the service (names, error texts) as marlet-cli shows it: a name must not move the
// cursor, rewrite the screen or the window title, nor reverse what follows it on the line.

#include <string>
#include <string_view>

// The UTF-8 text with every character that hides itself (IsHidingCharacter) escaped: C0 controls
// and DEL as "\x1b", C1 controls and the bidirectional controls as "\u202e"; bytes that are not
// UTF-8 as "\xff". Everything else is kept.
std::string TerminalSafe(std::string_view text);
