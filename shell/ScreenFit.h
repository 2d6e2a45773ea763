#pragma once
#include <QRect>

class QWidget;

// Where a top-level window may stand: its rectangle moved, and shrunk where
// it must be, so that the window and its frame lie inside the available area
// of the screen it lands on (the screen under its centre, else the primary
// one). A screen smaller than the window, or one set to a larger scale than
// the rectangle was saved at, cannot hold it whole. The frame is as the
// window system tells it before the window shows, which may be none.
QRect FitOnScreen(QWidget& window, const QRect& wanted);
