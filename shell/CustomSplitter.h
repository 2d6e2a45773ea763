#pragma once
// The main window's splitter: two panes, drawn in the program's dark colours.
// Each pane sits in a frame of two nested one-pixel borders; the bar between
// them is the window's background.
#include <QSplitter>

class CCustomSplitter : public QSplitter
{
public:
    static constexpr QRgb kOuterBorder = 0xFF646464; // RGB(100,100,100)
    static constexpr QRgb kInnerBorder = 0xFF969696; // RGB(150,150,150)
    static constexpr QRgb kBar = 0xFF282828;         // RGB(40,40,40)

    // Column 0 starts at its ideal width and never gets narrower than its
    // minimum, both already scaled for the screen.
    CCustomSplitter(QWidget* left, QWidget* right, int idealWidth, int minimumWidth, QWidget* parent = nullptr);

    QWidget* GetPane(int column) const;

protected:
    QSplitterHandle* createHandle() override;
};
