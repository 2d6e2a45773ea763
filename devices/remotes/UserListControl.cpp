/*
 * Draws each user as a name half and a masked PIN half, and opens an editor over the half that is
 * double-clicked. The users come from the owner panel, looked up as a CUserListSource at each use,
 * so no user data is kept here. Drawing, hit testing and editor placement share the same two half
 * rectangles and so stay in step.
 */
#include "devices/remotes/UserListControl.h"

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/RemoteUser.h"
#include "devices/remotes/RemoteNameEdits.h"
#include "devices/remotes/UserListSource.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kMostUsers = 10;
constexpr int kPinDigits = 6;

} // namespace

CUserListControl::CUserListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t,
                                   int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CRemoteModelListControl(owner, address, std::make_unique<CWinUserNameEdit>(), left, top, right, bottom)
{
}

CUserListControl::~CUserListControl() = default;

CUserListSource* CUserListControl::Source() const
{
    // Null for a null owner or one that is no user source; callers have to test it.
    return dynamic_cast<CUserListSource*>(m_owner);
}

int CUserListControl::GetItemCount()
{
    CUserListSource* source = Source();
    // Held at both ends: 12 users answer 10, and a negative count answers 0.
    return source ? std::clamp(source->GetListUserCount(), 0, kMostUsers) : 0;
}

std::string CUserListControl::GetUserName(int row)
{
    CUserListSource* source = Source();
    // The row is tested against the capped count, so a source with 12 users is never asked for row
    // 10 here.
    const CRemoteUser* user = source && row >= 0 && row < GetItemCount() ? source->GetListUser(row) : nullptr;
    return user ? user->GetName() : std::string();
}

std::string CUserListControl::GetUserPinText(int row)
{
    CUserListSource* source = Source();
    const CRemoteUser* user = source && row >= 0 && row < GetItemCount() ? source->GetListUser(row) : nullptr;
    // Leading zeros are kept, so code 42 gives "000042".
    return user ? boost::str(boost::format("%06d") % user->GetUserCode()) : std::string();
}

std::string CUserListControl::GetItemText(int row)
{
    if (row < 0 || row >= GetItemCount())
        return {};
    return boost::str(boost::format("%d. ") % (row + 1)) + GetUserName(row);
}

CRectangle CUserListControl::GetNameHalfRect(int row)
{
    const CRectangle r = GetRowRect(row);
    // Reaches one pixel beyond the row on its outer sides and meets the PIN half in the middle: a
    // row from 0 to 200 gives -1 to 100 here and 100 to 201 there.
    return CRectangle(r.left - 1, r.top - 1, (r.left + r.right) / 2, r.bottom + 1);
}

CRectangle CUserListControl::GetPinHalfRect(int row)
{
    const CRectangle r = GetRowRect(row);
    return CRectangle((r.left + r.right) / 2, r.top - 1, r.right + 1, r.bottom + 1);
}

void CUserListControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    if (row == m_current)
        graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(GetRowRect(row)));
    const auto text = [&](const CRectangle& area, const std::string& s) {
        // The clip is narrowed to one half so that a long name cannot run into the PIN, then put
        // back for whatever is drawn next.
        const CClipRegion saved = graphics.GetClip();
        graphics.IntersectClip(ToRectF(area));
        DrawTextInRect(graphics, area, m_font.GetFaceName(), static_cast<unsigned>(m_font.GetSize()), s,
                       kTextAlignLeft | 0x20, m_textColour);
        graphics.SetClip(saved);
    };
    text(GetNameHalfRect(row), GetItemText(row));
    // The PIN text is used for its length alone: one mask character per digit, and nothing for a
    // missing user.
    text(GetPinHalfRect(row), std::string(GetUserPinText(row).size(), kPinMask));
}

void CUserListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                               std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    if (code == MouseLeftDown || code == MouseLeftUp) {
        HandlePress(code, point, rects);
        return;
    }
    if (code != MouseLeftDoubleClick || m_rename.IsOpen())
        return;
    // The halves tested belong to the model's current row, so a double click on another row opens
    // nothing.
    const int current = GetModelSelection();
    if (current < 0)
        return;
    if (GetNameHalfRect(current).PtInRect(point))
        BeginRename(false);
    else if (GetPinHalfRect(current).PtInRect(point))
        BeginRename(true);
}

void CUserListControl::BeginRename(bool pin)
{
    CUserListSource* source = Source();
    const int row = GetModelSelection();
    if (!source || row < 0 || m_rename.IsOpen())
        return;
    if (!pin) {
        m_rename.Begin(*this, m_font, GetNameHalfRect(row), At(source->GetUserNameParameter(), row),
                       GetUserName(row));
        return;
    }
    SNameEditMode mode;
    mode.digitsOnly = true;
    mode.maxLength = kPinDigits;
    mode.masked = true;
    std::string pinText = GetUserPinText(row);
    m_rename.Begin(*this, m_font, GetPinHalfRect(row), At(source->GetUserPinParameter(), row), pinText, mode);
    // Overwrites the local PIN text once Begin has been given it; done any earlier, the editor
    // would start with NULs.
    pinText.assign(pinText.size(), '\0');
}
