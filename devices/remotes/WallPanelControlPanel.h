#pragma once
// What the drawn panels of both wall panels share: their colours, the name
// box, the firmware notice beside it and the information rows.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "core/codec/Rectangle.h"

class CImageResource;
class CWallPanelDevice;

class CWallPanelControlPanel : public CBaseControlPanel
{
public:
    static constexpr uint32_t kPrimaryColour = 0xFF009CBE;
    static constexpr uint32_t kSecondaryColour = 0xFF606060;
    // The lists' highlight: the primary colour.
    static constexpr uint32_t kHighlightColour = kPrimaryColour;

    int32_t GetPrimaryColour() override { return static_cast<int32_t>(kPrimaryColour); }
    int32_t GetSecondaryColour() override { return static_cast<int32_t>(kSecondaryColour); }
    int32_t GetAccentColour() override;

    // Every caption drawn since it was set, for tests; null: none kept.
    void SetCaptionLog(std::vector<std::pair<CRectangle, std::string>>* log) { m_captionLog = log; }

protected:
    CWallPanelControlPanel(CWallPanelDevice& device, CCore* core);

    // The update rectangle in the secondary colour, and the red frame while
    // the core's global toggle is on.
    void PaintGround(const CRectangle& clip);
    // The name box's ground; with the device connected and an update
    // available, the warning picture inside its right end and the notice.
    void PaintNameBox(const CRectangle& nameBox, const CImageResource* warning, const CRectangle& clip);
    // The warning picture inside the name box's right end and the text in
    // yellow before it.
    void PaintNotice(const CRectangle& nameBox, const CImageResource* warning, const std::string& text,
                     const CRectangle& clip);
    // The device's information text, a 15 px row a line, 300 wide.
    void PaintInformation(int left, int top, const CRectangle& clip);
    // A value box's ground (radius 2).
    void PaintValueBox(const CRectangle& box, const CRectangle& clip);
    void Caption(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                 uint32_t colour = 0xFFFFFFFF);

    CWallPanelDevice& m_wallPanel;

private:
    std::vector<std::pair<CRectangle, std::string>>* m_captionLog = nullptr;
};
