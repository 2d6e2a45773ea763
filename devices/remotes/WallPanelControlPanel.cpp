/*
 * Paints what the wall panels have in common: the ground, the name box with its notice, the
 * information rows and the value boxes. Boxes, pictures and text rows that miss the update
 * rectangle are skipped. Text goes through Caption, which also feeds the optional log. Fixed
 * lengths pass through S for the display's scale, while the warning picture is drawn at the size
 * it reports.
 */
#include "devices/remotes/WallPanelControlPanel.h"

#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/remotes/WallPanelDevice.h"
#include "devices/shared/BrandLook.h"
#include "devices/shared/StripPanelPaint.h"

namespace {

constexpr uint32_t kBoxGround = 0x7F191919;
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr const char* kCaptionFace = "Oxygen";

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

CWallPanelControlPanel::CWallPanelControlPanel(CWallPanelDevice& device, CCore* core)
    : CBaseControlPanel(core), m_wallPanel(device)
{
}

int32_t CWallPanelControlPanel::GetAccentColour()
{
    return static_cast<int32_t>(BrandAccentColour(m_wallPanel.GetModelCode()));
}

void CWallPanelControlPanel::Caption(const CRectangle& box, unsigned size, const std::string& text,
                                     unsigned alignment, uint32_t colour)
{
    // The log is borrowed, so it has to outlive the painting or be reset to null first. Rows
    // skipped for the clip never reach it.
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*GetGraphics(), box, kCaptionFace, size, text, alignment, CColour(colour));
}

void CWallPanelControlPanel::PaintGround(const CRectangle& clip)
{
    CGraphics& g = *GetGraphics();
    // Smoothing is off for the fill so that the edges of the update rectangle do not blend with
    // their surroundings; the earlier mode is then restored for later drawing.
    const SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingMode::None);
    g.FillRectangle(CBrush(kSecondaryColour), ToRectF(clip));
    g.SetSmoothingMode(mode);
    if (GetCore() && GetCore()->GetGlobalMute()) {
        const CSizeValue& size = GetVisibleSize();
        // Unscaled, a panel 400 wide gets a frame starting at 2 and 396 wide, which ends at 398
        // and so leaves the same inset on both sides.
        g.DrawRectangle(CPen(0xFFFF0000u, static_cast<float>(S(6))),
                        CRectF(static_cast<float>(S(2)), static_cast<float>(S(2)),
                               static_cast<float>(size.width - S(4)), static_cast<float>(size.height - S(4))));
    }
}

void CWallPanelControlPanel::PaintNameBox(const CRectangle& nameBox, const CImageResource* warning,
                                          const CRectangle& clip)
{
    CRectangle ground = nameBox;
    // The ground stops 2 px short of the box's bottom, but the notice below gets the full box and
    // centres on its whole height.
    ground.bottom -= S(2);
    if (ground.Intersects(clip))
        FillRoundRect(*GetGraphics(), ground, S(5), CColour(kBoxGround));
    if (m_wallPanel.IsConnected() && m_wallPanel.IsFirmwareUpdateAvailable())
        PaintNotice(nameBox, warning, "Firmware Update Available", clip);
}

void CWallPanelControlPanel::PaintNotice(const CRectangle& nameBox, const CImageResource* warning,
                                         const std::string& text, const CRectangle& clip)
{
    // Without a picture the text is left out too, since its place is worked out from the picture's
    // size.
    if (!warning || !warning->GetBitmap())
        return;
    const int width = warning->GetWidth();
    const int height = warning->GetHeight();
    // With the box's right edge at 300 and a picture 16 wide, unscaled, left is 300 - 2 - 16 =
    // 282. The text band then runs from -18 to 282, right-aligned so that the text ends at the
    // picture.
    const int left = nameBox.right - S(2) - width;
    const int top = nameBox.top + (nameBox.Height() - height) / 2;
    const CRectangle triangle(left, top, left + width, top + height);
    if (triangle.Intersects(clip))
        GetGraphics()->DrawImage(*warning->GetBitmap(), ToRectF(triangle));
    const CRectangle band(left - S(300), top, left, top + height);
    if (band.Intersects(clip))
        Caption(band, 10, text, kTextAlignRight, kNoticeYellow);
}

void CWallPanelControlPanel::PaintInformation(int left, int top, const CRectangle& clip)
{
    int y = top;
    for (const std::string& line : InformationTextLines(m_wallPanel.GetInfoText())) {
        const CRectangle row(left, y, left + S(300), y + S(15));
        if (row.Intersects(clip))
            Caption(row, 10, line, kTextAlignLeft);
        // Advances for skipped rows as well, so each line keeps its place whatever the clip:
        // unscaled, the fourth starts at top + 45.
        y += S(15);
    }
}

void CWallPanelControlPanel::PaintValueBox(const CRectangle& box, const CRectangle& clip)
{
    if (box.Intersects(clip))
        FillRoundRect(*GetGraphics(), box, S(2), CColour(kBoxGround));
}
