// The skinned bars in a real host window and the splitter, offscreen.
#include "shell/CustomSplitter.h"
#include "shell/SkinScrollBar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "GuiTest.h"
#include "platform/BitmapHandle.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "platform/QtDrawing.h"
#include "platform/QtHostWindow.h"
#include "tests/platform/RecordingClient.h"

namespace {

// Puts a skinned vertical bar into a host window and lets the client answer its scroll codes, so
// that a test sees the whole way from a mouse event to the stored position.
class SkinScrollBarTest : public GuiTest
{
protected:
    void SetUp() override
    {
        AttachSkinScrollBars(m_window);
        // The bar is 139 long: two arrows of 13 leave a track of 113, and a page of 10 out of 100
        // makes the thumb 11 pixels. That leaves 102 free pixels for the 90 positions.
        m_window.SetWindowSize(200, 139);
        m_window.ShowScrollBar(ScrollBarKind::Vertical, true);
        m_window.SetScrollInfo(ScrollBarKind::Vertical, {0, 99, 10, 0});
        m_window.Show();
        // Paging and thumb tracking are not handled, so for those codes the same info is written
        // back unchanged. A drag therefore has to survive having the old position set in the
        // middle of it.
        m_client.onScroll = [this](ScrollBarKind bar, int code, int thumb) {
            // The client moves the bar as a view does.
            CScrollInfo info = m_window.GetScrollInfo(bar);
            if (code == SB_LINEUP)
                info.position -= 1;
            else if (code == SB_LINEDOWN)
                info.position += 1;
            else if (code == SB_THUMBPOSITION)
                info.position = thumb;
            m_window.SetScrollInfo(bar, info);
        };
    }

    QScrollBar* Bar() { return platform::ScrollBarWidget(m_window, ScrollBarKind::Vertical); }
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const ScrollCall& call : m_client.scrolls)
            codes.push_back(call.code);
        return codes;
    }

    // Declared before the window, which holds a pointer to it, so that the client is destroyed
    // after the window.
    RecordingClient m_client;
    CHostWindow m_window{&m_client};
};

} // namespace

// Compares single pixels of the painted bar with the skin's own cells. Row 80 lies 80 - 24 = 56
// pixels into the track's tiles, which is row 4 of the fifth tile.
TEST_F(SkinScrollBarTest, BarIsOneCellThickAndPaintsTheSkinsCells)
{
    ASSERT_NE(dynamic_cast<CSkinScrollBar*>(Bar()), nullptr);
    EXPECT_EQ(m_window.GetClientWidth(), 200 - 13);
    EXPECT_EQ(Bar()->width(), 13);

    const QImage skin = CBitmapHandle::FromBitmapResource(4055).GetImpl().image;
    // Both images are brought to the same format so that pixel values can be compared directly.
    const QImage shown = Bar()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage skinPlain = skin.convertToFormat(QImage::Format_ARGB32);
    // First arrow: cell (0, 0); second arrow: (1, 0) at the far end; track: (3, 0).
    EXPECT_EQ(shown.pixel(6, 6), skinPlain.pixel(6, 6));
    // The second arrow starts at 139 - 13 = 126, so row 132 is row 6 of its cell, the middle.
    EXPECT_EQ(shown.pixel(6, 139 - 7), skinPlain.pixel(13 + 6, 6));
    // The thumb is 11 pixels from 13; the track's tiles start at 24.
    EXPECT_EQ(shown.pixel(6, 80), skinPlain.pixel(3 * 13 + 6, (80 - 24) % 13));
}

TEST_F(SkinScrollBarTest, CornerBetweenTheBarsShowsTheCornerCell)
{
    m_window.ShowScrollBar(ScrollBarKind::Horizontal, true);
    // The corner belongs to neither bar, so the whole frame is grabbed here.
    QWidget* frame = platform::FrameWidget(m_window);
    const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage skin = CBitmapHandle::FromBitmapResource(4055).GetImpl().image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(m_window.GetClientHeight(), 139 - 13);
    // The corner covers 187 to 199 across and 126 to 138 down; this pixel is its middle, compared
    // with the middle of the cell in column 8.
    EXPECT_EQ(shown.pixel(200 - 7, 139 - 7), skin.pixel(8 * 13 + 6, 6));
}

TEST_F(SkinScrollBarTest, ArrowClickScrollsOnce)
{
    // Row 135 is inside the second arrow. Press and release follow each other at once, before a
    // repeat can fall due.
    QTest::mouseClick(Bar(), Qt::LeftButton, {}, QPoint(6, 139 - 4));
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN}));
    EXPECT_EQ(m_window.GetScrollInfo(ScrollBarKind::Vertical).position, 1);
}

TEST_F(SkinScrollBarTest, DoubleClickDoesNothingBeyondItsFirstClick)
{
    // Starting at 5 leaves room to move up more than once, so a second scroll would change the
    // position as well as the codes.
    m_window.SetScrollInfo(ScrollBarKind::Vertical, {0, 99, 10, 5});
    // What a double click delivers: press, release, double click, release.
    const QPoint at(6, 4);
    QTest::mousePress(Bar(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Bar(), Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, Bar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Bar(), &twice);
    QTest::mouseRelease(Bar(), Qt::LeftButton, {}, at);
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEUP}));
    EXPECT_EQ(m_window.GetScrollInfo(ScrollBarKind::Vertical).position, 4);
}

TEST_F(SkinScrollBarTest, ThumbDragSendsThumbTrackThenThumbPositionOnce)
{
    // The thumb covers 13 to 23 at position 0, so row 16 is on it.
    const QPoint thumb(6, 13 + 3);
    QTest::mousePress(Bar(), Qt::LeftButton, {}, thumb);
    QTest::mouseMove(Bar(), thumb + QPoint(0, 20));
    QTest::mouseMove(Bar(), thumb + QPoint(0, 40));
    QTest::mouseRelease(Bar(), Qt::LeftButton, {}, thumb + QPoint(0, 40));

    const std::vector<int> codes = Codes();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), SB_THUMBPOSITION), 1);
    EXPECT_EQ(codes.back(), SB_THUMBPOSITION);
    // The number of tracking codes is left open; what counts is that the final position comes last
    // and only once.
    for (std::size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], SB_THUMBTRACK);
    // 113 pixels of track less a 11-pixel thumb: 40 pixels are 40 x 90 / 102 steps.
    EXPECT_EQ(m_client.scrolls.back().thumb, 40 * 90 / 102);
    // 40 x 90 / 102 is 35 in whole numbers. The client takes the position from the last code
    // alone, so this shows that the code carried the dragged value.
    EXPECT_EQ(m_window.GetScrollInfo(ScrollBarKind::Vertical).position, 40 * 90 / 102);
}

// Adds nothing to GuiTest and only gives the splitter a suite name of its own.
class CustomSplitterTest : public GuiTest
{
};

TEST_F(CustomSplitterTest, DrawsItsColoursAndKeepsColumnZerosWidths)
{
    {
        auto* left = new QWidget;
        auto* right = new QWidget;
        // 250 is the left pane's starting width and 150 the least it can shrink to, as the size
        // checks below show.
        CCustomSplitter splitter(left, right, 250, 150);
        splitter.resize(600, 200);
        splitter.show();
        EXPECT_EQ(splitter.sizes().at(0), 250);
        EXPECT_EQ(splitter.GetPane(0), left);
        EXPECT_EQ(splitter.GetPane(1), right);

        const QImage image = splitter.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 100), CCustomSplitter::kOuterBorder);
        EXPECT_EQ(image.pixel(1, 100), CCustomSplitter::kInnerBorder);
        // The left pane covers columns 0 to 249, so its right border mirrors the left one: outer
        // colour at 249, inner at 248.
        EXPECT_EQ(image.pixel(249, 100), CCustomSplitter::kOuterBorder);
        EXPECT_EQ(image.pixel(248, 100), CCustomSplitter::kInnerBorder);
        // In a Qt splitter handle 0 is always hidden; handle 1 is the bar between the two panes.
        const int handle = splitter.handle(1)->geometry().center().x();
        EXPECT_EQ(image.pixel(handle, 100), CCustomSplitter::kBar);

        // Asking for 20 must neither go below the minimum nor collapse the pane, so it stops at
        // 150.
        splitter.setSizes({20, 580});
        EXPECT_EQ(splitter.sizes().at(0), 150);
    }
}
