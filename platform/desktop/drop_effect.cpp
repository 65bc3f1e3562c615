#include "platform/desktop/drop_effect.h"

namespace platform {

DropEffect ChooseDropEffect(unsigned keys, unsigned allowedEffects) {
    unsigned effect = kDropNone;
    if (keys & kKeyControl)
        effect = allowedEffects & kDropCopy;
    else if (keys & kKeyShift)
        effect = allowedEffects & kDropMove;
    // Without a key (or with one the source does not allow) only a copy is offered: a move would
    // let the source delete files the upload has not read yet.
    if (effect == kDropNone) effect = allowedEffects & kDropCopy;
    return static_cast<DropEffect>(effect);
}

unsigned DropKeysOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ControlModifier ? kKeyControl : 0u) | (modifiers & Qt::ShiftModifier ? kKeyShift : 0u);
}

unsigned DropEffectsOf(Qt::DropActions actions) {
    return (actions & Qt::CopyAction ? kDropCopy : 0u) | (actions & Qt::MoveAction ? kDropMove : 0u) |
           (actions & Qt::LinkAction ? kDropLink : 0u);
}

Qt::DropAction QtDropActionOf(DropEffect effect) {
    switch (effect) {
        case kDropCopy:
            return Qt::CopyAction;
        case kDropMove:
            return Qt::MoveAction;
        case kDropLink:
            return Qt::LinkAction;
        default:
            return Qt::IgnoreAction;
    }
}

}  // namespace platform
