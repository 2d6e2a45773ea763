/*
 * Shows a fixed warning text when a permission box is ticked and stays silent when it is unticked;
 * nothing is returned, so the caller's change goes ahead regardless.
 */
#include "devices/shared/OutputMuteWarnings.h"

#include "platform/MessageBox.h"

namespace {

void Warn(const wchar_t* text)
{
    SMessageBox box;
    box.text = text;
    ShowMessageBox(box);
}

} // namespace

void WarnOnDisableEditOutputMutes(bool ticked)
{
    if (ticked)
        Warn(L"Disabling output mutes may cause problems if recalling presets which mute on recall");
}

void WarnOnDisableViewOutputMutes(bool ticked)
{
    if (ticked)
        Warn(L"Hiding output mutes may cause problems if recalling presets which mute on recall");
}
