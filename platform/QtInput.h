#pragma once
// Qt's keys, buttons and modifiers in the codes the hosted panels expect.
// Platform sources only (and platform tests).
#include <Qt>

#include "platform/InputCodes.h"

namespace platform {

// 0 for a key without a virtual-key code. Digits and operators typed on the
// keypad (KeypadModifier) give the VK_NUMPAD codes; shifted symbols give the
// code of their key on a US keyboard (VK_OEM_MINUS for '_').
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// A Qt key for a virtual-key code, and whether it is typed on the keypad;
// Qt::Key_unknown for a code without one.
struct QtKeyStroke {
    Qt::Key key = Qt::Key_unknown;
    bool keypad = false;
};
QtKeyStroke QtKeyFromVirtualKey(int virtualKey);

unsigned KeyFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

} // namespace platform
