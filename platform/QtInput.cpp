/*
 * Maps keys between Qt and virtual-key codes in both directions, and packs buttons and modifiers
 * into MK_ flags. Runs of digits, letters and function keys are computed by offset; the rest is
 * looked up in the two tables, where the order of entries decides the way back.
 */
#include "platform/QtInput.h"

#include <QGuiApplication>

#include "platform/QtDrawing.h"

namespace platform {

namespace {

struct KeyEntry {
    Qt::Key key;
    int virtualKey;
};

// Keys outside the runs of digits, letters and function keys. The first
// entry for a code is the one a code maps back to.
constexpr KeyEntry kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    // Shifted digits on a US keyboard.
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// Operators that have keys of their own on the keypad.
constexpr KeyEntry kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Slash, VK_DIVIDE},
};

} // namespace

// Shift is not consulted, because Qt already reports the shifted symbol as the key: '_' arrives as
// Key_Underscore and finds VK_OEM_MINUS in the table.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Key_5 gives '5' from the main keys and VK_NUMPAD0 + 5 from the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? VK_NUMPAD0 : '0') + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    // Must come before the general table, which would turn a keypad '+' into VK_OEM_PLUS. Keypad
    // keys not listed here, such as Enter, fall through to it.
    if (keypad)
        for (const KeyEntry& e : kKeypadKeys)
            if (e.key == qtKey)
                return e.virtualKey;
    for (const KeyEntry& e : kKeys)
        if (e.key == qtKey)
            return e.virtualKey;
    return 0;
}

// Not an exact inverse: several Qt keys share a code and the first entry wins, so VK_RETURN gives
// Key_Return, never Key_Enter, and VK_DECIMAL gives Key_Period.
QtKeyStroke QtKeyFromVirtualKey(int virtualKey)
{
    // Taken before the tables, so '1' comes back as Key_1 and not as the Key_Exclam listed under
    // the same code.
    if (virtualKey >= '0' && virtualKey <= '9')
        return {Qt::Key(Qt::Key_0 + (virtualKey - '0')), false};
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9)
        return {Qt::Key(Qt::Key_0 + (virtualKey - VK_NUMPAD0)), true};
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return {Qt::Key(Qt::Key_A + (virtualKey - 'A')), false};
    if (virtualKey >= VK_F1 && virtualKey <= VK_F1 + 11)
        return {Qt::Key(Qt::Key_F1 + (virtualKey - VK_F1)), false};
    for (const KeyEntry& e : kKeypadKeys)
        if (e.virtualKey == virtualKey)
            return {e.key, true};
    for (const KeyEntry& e : kKeys)
        if (e.virtualKey == virtualKey)
            return {e.key, false};
    return {};
}

// Flags add up: the left button with Shift gives MK_LBUTTON | MK_SHIFT. Alt and the extra mouse
// buttons leave no trace.
unsigned KeyFlagsFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

} // namespace platform

unsigned CurrentKeyFlags()
{
    if (!platform::HasGuiApplication())
        return 0;
    // The modifiers are asked of the window system at this moment, while the buttons are as of the
    // last events Qt handled.
    return platform::KeyFlagsFromQt(QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers());
}
