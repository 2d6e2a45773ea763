/*
 * Decodes a PNG to learn its size and runs an upload under a modal progress dialog.
 */
#include "devices/ivra/IvraUploadDialogs.h"

#include <QByteArray>
#include <QImage>

#include "core/system/Device.h"
#include "shell/ProgressDialog.h"

std::optional<SPictureSize> DecodePictureSize(std::span<const uint8_t> file)
{
    QImage image;
    // The byte array only borrows the span, so the file's bytes must stay alive through the
    // decode. Naming the format keeps Qt from accepting other picture types.
    if (file.empty() ||
        !image.loadFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
                                                    static_cast<qsizetype>(file.size())),
                            "PNG"))
        return std::nullopt;
    return SPictureSize{image.width(), image.height()};
}

void RunUploadProgress(CDevice& device, const CString& title, const std::function<void()>& start)
{
    CProgressDialog dialog(title, &device);
    start();
    // Starting may already have lost the connection, and then no modal loop is entered.
    if (device.IsConnected())
        dialog.DoModal();
}
