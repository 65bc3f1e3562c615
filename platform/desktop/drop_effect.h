#pragma once

// The effect of dropping files, chosen from the keys held and the effects the drag source allows.
// Values follow the drag-and-drop conventions the rest of the program uses: effects none 0,
// copy 1, move 2, link 4; key flags Shift 4, Ctrl 8.

#include <Qt>

namespace platform {

enum DropEffect : unsigned { kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4 };
enum DropKey : unsigned { kKeyShift = 4, kKeyControl = 8 };

// Ctrl asks for copy and Shift for move, each when allowed; otherwise copy when allowed, else
// none (never a move the user did not ask for).
DropEffect ChooseDropEffect(unsigned keys, unsigned allowedEffects);

// Conversions from and to Qt's drag-and-drop values.
unsigned DropKeysOf(Qt::KeyboardModifiers modifiers);
unsigned DropEffectsOf(Qt::DropActions actions);
Qt::DropAction QtDropActionOf(DropEffect effect);

}  // namespace platform
