#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "controls/ValueText.h"
#include "controls/WinTextEdit.h"
#include "core/codec/Colour.h"
#include "core/codec/FontInfo.h"

class CImageResource;

// The value box of the device panels: one parameter of any kind shown as
// text (ValueText.h), changed by a vertical drag when the panel and the
// user's preference allow it, by the arrow keys and the wheel while it has
// the focus, and by typing into an edit box that opens on a double click or
// Enter. The kind always comes from the value record, never from the box.
//
// A gain box (objects 0, 1, 12 to 15 of a channel) also follows its
// channel's mute: red while muted, and it refuses drags then.
class CTextControl : public CBaseControl
{
public:
    // The fifth argument is not read. Minimum and maximum are in the unit of
    // the value they bound.
    CTextControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t minimum, int32_t maximum,
                 int unused, uint32_t flags, int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CTextControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    // The arrows step the value, finer with Shift; the repaint comes with the
    // change, so nothing is returned.
    CRectangle OnKey(int virtualKey, unsigned keyFlags) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    // A gain box also matches every value of its object, so that the mute
    // repaints it.
    bool Matches(const CParameterValue& value) override;
    // Opens the edit box over the control.
    void OnEnter() override;

    std::string FormatValue();
    // One step of the value's kind; no undo step.
    void StepValue(bool up, bool fine);
    // Reads typed text by the value's kind and writes it, with one undo step
    // even when nothing is written.
    void CommitText(const std::string& text);
    bool IsMuted();
    bool IsGainObjectOnChannel() const;
    int32_t GetValueKind();
    bool HasUnitSuffix() const { return m_flags & kTextUnitSuffix; }

    void SetFontSize(float points) { m_font.SetSize(points); }
    void SetTextColour(const CColour& colour) { m_textColour = colour; }
    void SetBackgroundColour(const CColour& colour) { m_backgroundColour = colour; }
    // Drawn over the whole box in place of fill and frame; the panel's, null
    // for none.
    void SetBackgroundImage(const CImageResource* image) { m_backgroundImage = image; }
    void SetReserved(int32_t value) { m_reserved = value; }

    const CFontInfo& GetFont() const { return m_font; }
    const CColour& GetFrameColour() const { return m_frameColour; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    bool IsPressed() const { return m_pressed; }
    CWinTextEdit& GetEditBox() { return m_editBox; }
    // Shared by every text control; null while none lives.
    static const CImageResource* GetPadlockImage();

private:
    CParameterValue ReadValue(const CParameterAddress& address) const;
    // An interactive edit: sent and propagated to the links.
    void Write(const CParameterValue& value, std::vector<CRectangle>& rects);
    void RecordUndo();
    SValueTextSettings Settings(int32_t kind);
    bool IsDragEnabled() const;
    void PrepareDrag(int32_t y);
    void Drag(int32_t y, std::vector<CRectangle>& rects);
    void StepValue(bool up, bool fine, std::vector<CRectangle>& rects);
    CColour InkColour();
    unsigned TextAlignment() const;

    CColour m_textColour{255, 255, 255, 255};
    CColour m_frameColour;
    CColour m_backgroundColour{176, 0, 0, 0};
    CFontInfo m_font;
    const CImageResource* m_backgroundImage = nullptr;
    int32_t m_maximum;
    int32_t m_minimum;
    int32_t m_dragTop = 0;    // panel y at which a drag reaches the maximum
    int32_t m_dragBottom = 0; // and the minimum
    int32_t m_reserved = 0;
    bool m_pressed = false;
    bool m_undoRecorded = false;
    CPointValue m_pressPoint;
    CWinTextEdit m_editBox;
};
