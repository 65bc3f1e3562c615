#pragma once
// Names from the service and from other users, as the screen shows them. A name must not be able
// to disguise itself: bidirectional controls reorder what follows them (“txt.exe” can read as
// “exe.txt”), control characters are invisible, and a long run of spaces pushes a real extension
// past the ellipsis of a narrow column.

#include <string>
#include <string_view>

// Control characters (C0, DEL, C1) and bidirectional controls: what no name from outside may
// bring to the screen or a terminal unseen.
bool IsHidingCharacter(char32_t c);

// The name with every control character (C0, DEL, C1) and bidirectional control shown as U+FFFD,
// and every run of three or more spaces shown as one space. For display only: requests, files
// and edits keep the real name.
std::wstring DisplayName(std::wstring_view name);
