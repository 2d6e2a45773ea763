#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"
#include "platform/HostWindow.h"
#include "platform/InPlaceEdit.h"

// Drives a host window on the offscreen platform the way a user would: input
// goes through the window system to whatever widget is under the mouse or
// has the focus, and what the window shows is read back from its backing
// store. Needs the application of a GuiTest suite. Modifiers are MK_SHIFT
// and MK_CONTROL.
namespace hostdriver {

// Sizes, places and shows the window and waits until it is exposed and
// active; false when it did not come up.
bool ShowWindow(CHostWindow& host, int width, int height, int screenX = 0, int screenY = 0);
// Runs queued events, then again after a pause until nothing waits to be
// painted (at most about a second).
void ProcessEvents(CHostWindow* host = nullptr);

enum class Button { Left, Right };
void Press(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers = 0);
void Release(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers = 0);
void Click(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers = 0);
void DoubleClick(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers = 0);
// Buttons that are down stay down.
void Move(CHostWindow& host, CWindowPoint client);
// One wheel message of the given delta (120 a notch), the point given in
// client coordinates and sent with its screen position.
void Wheel(CHostWindow& host, CWindowPoint client, int delta, unsigned modifiers = 0);
// The mouse leaves the window.
void Leave(CHostWindow& host);
// The mouse rests at the point long enough for a tooltip.
void RestForToolTip(CHostWindow& host, CWindowPoint client);
// The tooltip on show, empty when none is.
CString ShownToolTip();

// A key pressed and released, to the widget with the focus; a VK_NUMPAD
// code or keypad operator is typed on the keypad.
void Key(CHostWindow& host, int virtualKey, unsigned modifiers = 0);
// ASCII characters typed one by one.
void Type(CHostWindow& host, const std::string& text);

// What the window shows, as opaque ARGB, in client coordinates.
struct ShownImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
ShownImage CaptureClient(CHostWindow& host);

// Scroll bars, by clicks and drags on their parts.
void ClickScrollArrow(CHostWindow& host, ScrollBarKind bar, bool forward);
void ClickScrollPage(CHostWindow& host, ScrollBarKind bar, bool forward);
// Drags the thumb by the given pixels in steps, then lets go.
void DragScrollThumb(CHostWindow& host, ScrollBarKind bar, int pixels, int steps = 4);
// Width of a vertical bar, height of a horizontal one.
int ScrollBarExtent(CHostWindow& host);

// The in-place edit box with this control id on the host, as it stands.
struct EditBox {
    bool found = false;
    CWindowRect rect; // host client coordinates
    CString text;
    CString selected;
    bool focused = false;
    EditAlignment alignment = EditAlignment::Left;
    std::string fontFamily;
    double pointSize = 0.0;
};
EditBox FindEdit(CHostWindow& host, int controlId);

// Another window that takes the activation, and so the keyboard focus, for
// as long as it lives.
class OtherActiveWindow
{
public:
    OtherActiveWindow();
    ~OtherActiveWindow();
    OtherActiveWindow(const OtherActiveWindow&) = delete;
    OtherActiveWindow& operator=(const OtherActiveWindow&) = delete;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace hostdriver
