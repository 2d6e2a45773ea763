/*
 * Adds a column of visibility boxes per user to the page list. The number of users is read afresh
 * for each layout, drawing and press, so text width, boxes and hit areas follow the model. Nothing
 * is stored here: a box shows the model's value, and a press toggles that value.
 */
#include "devices/remotes/IvraPageListControl.h"

#include "core/codec/DpiScale.h"
#include "devices/remotes/RemoteNameEdits.h"

namespace {

// Users a page's mask can name.
constexpr int kMostUsers = 16;
constexpr SPageListParameters kIvraPanes{10, 11, 49, 8, 100, 56, 62};

int BoxWidth()
{
    return ScaleForDpi(14);
}

} // namespace

CIvraPageListControl::CIvraPageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t,
                                           int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CZepaPageListControl(owner, address, kIvraPanes, std::make_unique<CWinIvraPageNameEdit>(), left, top, right,
                           bottom)
{
}

CIvraPageListControl::~CIvraPageListControl() = default;

int CIvraPageListControl::GetUserCount()
{
    return ReadCount(m_parameters.userCount, kMostUsers);
}

CRectangle CIvraPageListControl::GetItemRect(int row)
{
    CRectangle r = GetRowRect(row);
    // Leaves the text just the space before the first box: with 3 users at a scale of 1 it ends 1
    // + 3 * 14 = 43 short of the row.
    r.right -= ScaleForDpi(1) + GetUserCount() * BoxWidth();
    return r;
}

CRectangle CIvraPageListControl::GetUserColumnRect(int row, int user)
{
    CRectangle r = GetRowRect(row);
    // Counts back from the right end. With 3 users at a scale of 1, user 0 starts 43 before the
    // end and user 2 starts 15 before it, leaving 1 free at the edge.
    r.left = r.right - ScaleForDpi(1) - (GetUserCount() - user) * BoxWidth();
    r.right = r.left + BoxWidth();
    return r;
}

void CIvraPageListControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    DrawRow(graphics, row, m_textColour);
    const int users = GetUserCount();
    for (int user = 0; user < users; ++user)
        DrawBox(graphics, GetUserColumnRect(row, user), m_textColour,
                Read(m_parameters.visibility, row, user).value == 1);
}

void CIvraPageListControl::OnRowPressed(int row, const CPointValue& point, std::vector<CRectangle>& rects)
{
    const int users = GetUserCount();
    // Tests the same rectangles that DrawItem paints; a press outside them all changes nothing
    // here.
    for (int user = 0; user < users; ++user)
        if (GetUserColumnRect(row, user).PtInRect(point))
            Toggle(At(m_parameters.visibility, row, user), rects);
}
