#pragma once
// The core's only road to the main window. The shell's main window
// implements it; tests install a fake and see exactly what was posted.
#include <string>
#include <vector>

#include "core/MessageWindowInterface.h"
#include "core/Rectangle.h"

class CMainWindowInterface : public CMessageWindowInterface
{
public:
    // What the new-snapshot question was answered with.
    enum class ENewSnapshotAnswer { Cancel, CreateNew, Overwrite };

    // A modal warning box with OK, or OK and Cancel; true when OK was pressed.
    virtual bool ShowMessageBox(const std::string& utf8Text, bool okCancel) = 0;

    // The right pane redraws these rectangles of the current system panel at
    // once, in its client coordinates.
    virtual void RedrawRects(const std::vector<CRectangle>& rects) = 0;

    // The modal "New Snapshot" dialog with the question; a window without
    // it answers Cancel.
    virtual ENewSnapshotAnswer AskNewSnapshot(const std::string&) { return ENewSnapshotAnswer::Cancel; }
};
