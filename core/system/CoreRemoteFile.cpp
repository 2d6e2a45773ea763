// The remote control file's pages take their buttons here.
#include "core/system/Core.h"

#include <boost/format.hpp>

#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/RemoteFileConfigPanelInterface.h"

namespace {

constexpr int kMaxPageItems = 20;
constexpr int kPresetRecallControl = 56;

} // namespace

// Does nothing if the selected page is missing or not a CRemoteFileBasicPage, for which the cast
// gives null, or if the kind is not the preset recall control.
void CCore::AddPageControl(int kind)
{
    auto* page = dynamic_cast<CRemoteFileBasicPage*>(GetRemoteFile().GetPage(GetSelectedRemotePage()));
    if (!page || kind != kPresetRecallControl)
        return;
    // Checked before the item is made: a page with 19 controls takes one more, and one with 20
    // shows the message and stays as it is.
    if (page->GetItemCount() >= kMaxPageItems) {
        ShowMessageBox(boost::str(boost::format("Maximum number of controls on a page is %d") % kMaxPageItems), false);
        return;
    }
    auto item = std::make_unique<CRemotePresetRecallItemData>();
    item->SetName("Preset Recall");
    item->SetColour(CColour(255, 0, 156, 190));
    page->AppendItem(std::move(item));
    // The item is in the page by now, so the refreshed panel finds it.
    if (CRemoteFileConfigPanelInterface* panel = GetRemoteFileConfigPanel())
        panel->Refresh();
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
}
