/*
 * Runs a picture upload under a progress dialog; start is called even without a connection, and
 * only the modal wait is skipped then.
 */
#include "devices/zepa/ZepaDialogs.h"

#include "core/system/Device.h"
#include "shell/ProgressDialog.h"

void RunPictureProgress(CDevice& device, const std::function<void()>& start)
{
    CProgressDialog dialog(L"Set Bitmap File", &device);
    start();
    if (device.IsConnected())
        dialog.DoModal();
}
