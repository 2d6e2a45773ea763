/*
 * Takes a colour from the installed hook or, without one, from Qt's modal dialog, and sets the
 * alpha byte of either answer to 255; a cancelled choice stays empty.
 */
#include "platform/ColourDialog.h"

#include <QColor>
#include <QColorDialog>

namespace {

ColourDialogHook g_hook;

constexpr uint32_t kOpaque = 0xFF000000u;

} // namespace

ColourDialogHook SetColourDialogHook(ColourDialogHook hook)
{
    ColourDialogHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

std::optional<uint32_t> ChooseColour(uint32_t initialArgb)
{
    std::optional<uint32_t> chosen;
    if (g_hook) {
        chosen = g_hook(initialArgb);
    } else {
        // getColor reports a cancel as an invalid colour.
        const QColor colour = QColorDialog::getColor(QColor::fromRgba(initialArgb | kOpaque));
        if (colour.isValid())
            chosen = colour.rgba();
    }
    // The panels' colours carry no transparency.
    if (chosen)
        *chosen |= kOpaque;
    return chosen;
}
