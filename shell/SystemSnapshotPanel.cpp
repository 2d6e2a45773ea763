/*
 * Builds the snapshot panel from four buttons and a list, each bound to a command address, so that
 * presses go out through the controls and no click handler is needed here. The controls are made
 * with empty rectangles and get their places when the panel is sized. The background pass adds the
 * shared gradient and the title.
 */
#include "shell/SystemSnapshotPanel.h"

#include <memory>

#include "controls/ButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/FamilyRegistry.h"
#include "shell/SnapshotListControl.h"
#include "shell/SystemPanelBackground.h"

namespace {

constexpr uint32_t kButtonColour = 0xFF929191u;
constexpr int32_t kButtonTextSize = 9;

// The panel's addresses differ only in the command code; the other fields are the same for all its
// controls.
CParameterAddress Command(int32_t code)
{
    return CParameterAddress(-2, 0, 0, code, 0, 0);
}

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

CSystemSnapshotPanel::CSystemSnapshotPanel(CCore* core) : CBaseControlPanel(core)
{
    const auto button = [this](const char* text, int32_t code) {
        const CParameterAddress address = Command(code);
        // The address is a local passed by pointer, as is the list's below.
        auto* b = AddControl<CButtonControl>(kAllList | kDrawnList, 0, 0, 0, 0, &address, nullptr, nullptr,
                                            kButtonColour, CButtonControl::kNoUndo);
        b->SetText(text);
        b->SetTextSize(kButtonTextSize);
        return b;
    };
    m_buttons[kStore] = button("Store", 23);
    m_buttons[kDelete] = button("Delete", 24);
    m_buttons[kRecall] = button("Recall", 26);
    const CParameterAddress list = Command(27);
    m_list = AddControl<CSnapshotListControl>(kAllList | kDrawnList, &list, 0, 0, 0, 0);
    m_buttons[kStoreGlobalPreset] = button("Store Global Preset", 35);
}

// The controls go with the base panel.
CSystemSnapshotPanel::~CSystemSnapshotPanel() = default;

void CSystemSnapshotPanel::OnSize(const CRectangle& client)
{
    const int w = S(100);
    const int h = S(30);
    const auto place = [](CBaseControl* control, int left, int top, int width, int height) {
        control->SetRect(left, top, left + width, top + height);
    };
    place(m_buttons[kStore], S(50), S(50), w, h);
    // Each control is placed from its neighbour's rectangle, so the order of these calls matters.
    // At 96 DPI Store spans x 50 to 150, Recall 170 to 270 and Delete 290 to 390.
    const CRectangle store = m_buttons[kStore]->GetBoundingRect();
    place(m_buttons[kRecall], store.right + S(20), store.top, w, h);
    place(m_buttons[kDelete], m_buttons[kRecall]->GetBoundingRect().right + S(20), store.top, w, h);
    // S(500) is the bottom edge, not a height: at 96 DPI the list runs from y 110 to 500, and the
    // global preset button starts at 550.
    m_list->SetRect(store.left, store.bottom + S(30), m_buttons[kDelete]->GetBoundingRect().right, S(500));
    place(m_buttons[kStoreGlobalPreset], S(50), m_list->GetBoundingRect().bottom + S(50), S(200), h);
    CBaseControlPanel::OnSize(client);
}

void CSystemSnapshotPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics)
        return;
    // The gradient is measured over the whole content and only filled within the clip, so a
    // partial repaint matches its surroundings.
    FillSystemPanelBackground(*m_graphics, clip, m_contentSize.width, m_contentSize.height);
    DrawTextInRect(*m_graphics, CRectangle(S(50), S(20), S(250), S(40)), "Oxygen", 14, "System Snapshots",
                   kTextAlignLeft | kTextAlignTop, CColour(255, 255, 255, 255));
}

void RegisterSystemSnapshotPanel(CFamilyRegistry& registry)
{
    registry.RegisterSystemPanel(ESystemPanel::Snapshots,
                                 [](CCore& core) { return std::make_unique<CSystemSnapshotPanel>(&core); });
}
