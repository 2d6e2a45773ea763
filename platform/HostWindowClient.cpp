/*
 * Empty bodies for the client callbacks, so that a derived client overrides just those it needs;
 * the default tooltip text is empty and the default message answer is 0.
 */
#include "platform/HostWindowClient.h"

void CHostWindowClient::OnPaint(CPaintTarget&, const CWindowRect&) {}
void CHostWindowClient::OnSize(int, int) {}
void CHostWindowClient::OnMouseEvent(int, CWindowPoint, unsigned, int) {}
void CHostWindowClient::OnMouseLeave() {}
void CHostWindowClient::OnKeyDown(int, unsigned) {}
void CHostWindowClient::OnSetFocus() {}
void CHostWindowClient::OnKillFocus() {}
void CHostWindowClient::OnScroll(ScrollBarKind, int, int) {}
CString CHostWindowClient::GetToolTipText(CWindowPoint)
{
    return {};
}
intptr_t CHostWindowClient::OnWindowMessage(uint32_t, uintptr_t, intptr_t)
{
    return 0;
}
