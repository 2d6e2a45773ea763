// The screensaver, logo and display-data uploads: a file read once into
// memory on the user-interface thread, then one block per acknowledgement.
#include <atomic>
#include <filesystem>
#include <fstream>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraUploadDialogs.h"
#include "platform/FileDialog.h"

namespace {

namespace UploadCommand {
constexpr int32_t Screensaver = 137;
constexpr int32_t DisplayData = 169;
constexpr int32_t Logo = 175;
} // namespace UploadCommand

std::atomic<CIvraDevice::FlashLayoutSource> g_flashLayout{&IvraUpload::ProgramFlashLayout};

const char* PictureRefusal(IvraUpload::EPicture picture)
{
    return picture == IvraUpload::EPicture::Screensaver
               ? "Bitmap file must be a PNG file no bigger than 320x320 pixels, 8/24/32 bit colour depth, no "
                 "interlacing, no grayscale or alpha colour type"
               : "Bitmap file must be a PNG file no bigger than 180x60 pixels, 8/24/32 bit colour depth, no "
                 "interlacing, no grayscale or alpha colour type";
}

const char* AcknowledgementError(int32_t command)
{
    switch (command) {
    case UploadCommand::Screensaver:
        return "Error loading screensaver bitmap file. Aborting.";
    case UploadCommand::Logo:
        return "Error loading logo bitmap file. Aborting.";
    default:
        return "Error loading EVE flash file. Aborting.";
    }
}

CString AskOpenFile(const wchar_t* title, const wchar_t* filter, const wchar_t* pattern, const wchar_t* extension)
{
    SFileDialog dialog;
    dialog.title = title;
    dialog.filterName = filter;
    dialog.filterPattern = pattern;
    dialog.defaultSuffix = extension;
    // Both callers take an empty path to mean that no file was chosen and return without a
    // message.
    return ShowFileDialog(dialog);
}

} // namespace

CIvraDevice::FlashLayoutSource CIvraDevice::SetFlashLayoutSource(FlashLayoutSource source)
{
    // The exchange hands back the previous source, so a caller can restore it later. Null selects
    // ProgramFlashLayout, so the stored pointer can be called without a test.
    return g_flashLayout.exchange(source ? source : &IvraUpload::ProgramFlashLayout);
}

std::optional<std::vector<uint8_t>> CIvraDevice::ReadUploadFile(const CString& path)
{
    std::error_code error;
    // The size is checked before anything is allocated, and through the error_code overload, so a
    // missing file gives nullopt here instead of an exception.
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    if (error || size > IvraUpload::kMaxFileBytes)
        return std::nullopt;
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    // A read that ends short of the measured size fails, and the whole file is refused. An empty
    // file asks for zero bytes, which succeeds: it comes back as an empty vector, not as nullopt.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return std::nullopt;
    return bytes;
}

void CIvraDevice::UploadPicture(IvraUpload::EPicture picture)
{
    if (!IsConnected()) {
        CCore::ShowMessageBox("Cannot set bitmap file when offline", false);
        return;
    }
    const CString path = AskOpenFile(L"Open PNG File", L"PNG Files", L"*.png", L"png");
    if (path.empty())
        return;
    std::optional<std::vector<uint8_t>> file = ReadUploadFile(path);
    const IvraUpload::SPictureLimit limit = IvraUpload::PictureLimit(picture);
    const std::optional<SPictureSize> size = file ? DecodePictureSize(*file) : std::nullopt;
    // The order of the tests matters: size is set only when file is, so *file is not touched after
    // a failed read. A file that cannot be read, cannot be decoded or is too large ends in the
    // same refusal text.
    if (!size || size->width > static_cast<int>(limit.width) || size->height > static_cast<int>(limit.height) ||
        !IvraUpload::IsAcceptablePng(*file, picture)) {
        // The sizes in that text are plain words, while the test goes by PictureLimit; a changed
        // limit has to be changed in both.
        CCore::ShowMessageBox(PictureRefusal(picture), false);
        return;
    }
    const bool screensaver = picture == IvraUpload::EPicture::Screensaver;
    RunUpload(screensaver ? L"Set Screensaver" : L"Set Logo",
              screensaver ? UploadCommand::Screensaver : UploadCommand::Logo, m_image, std::move(*file));
}

bool CIvraDevice::CheckDisplayDataFile(std::span<const uint8_t> file, std::span<const uint8_t> layout)
{
    switch (IvraUpload::CheckFlashData(file, layout)) {
    case IvraUpload::EFlashCheck::Valid:
        return true;
    case IvraUpload::EFlashCheck::HeaderInvalid:
        CCore::ShowMessageBox("EVE flash data file header invalid. Aborting.", false);
        return false;
    case IvraUpload::EFlashCheck::ChecksumMismatch:
        CCore::ShowMessageBox("EVE flash data file checksum mismatch. Aborting.", false);
        return false;
    }
    // Reached only by a value outside the three enumerators, which counts as a refusal.
    return false;
}

void CIvraDevice::UploadDisplayData()
{
    const CString path = AskOpenFile(L"Open EVE FLash File", L"BIN Files", L"*.bin", L"bin");
    if (path.empty())
        return;
    std::optional<std::vector<uint8_t>> file = ReadUploadFile(path);
    if (!file) {
        CCore::ShowMessageBox("Error opening EVE flash data file. Aborting.", false);
        CCore::ShowMessageBox("EVE Flash not valid. Aborting", false);
        return;
    }
    if (!CheckDisplayDataFile(*file, g_flashLayout.load()())) {
        // CheckDisplayDataFile has already shown the particular reason; this general message
        // follows it.
        CCore::ShowMessageBox("EVE Flash not valid. Aborting", false);
        return;
    }
    RunUpload(L"Set EVE Flash Data", UploadCommand::DisplayData, m_flash, std::move(*file));
}

void CIvraDevice::RunUpload(const wchar_t* title, int32_t command, SUpload& upload, std::vector<uint8_t> file)
{
    // The callback holds references to upload and to the file parameter, so it has to run before
    // this function returns. It sends block 0 only; OnUploadAcknowledged sends the others, one per
    // reply.
    RunUploadProgress(*this, title, [this, command, &upload, &file] {
        CScopedLock lock(*this);
        // Screensaver and logo share m_image, so the command in progress is noted. A late reply to
        // 137 during a logo upload (175) is then dropped instead of moving the logo on.
        if (command != UploadCommand::DisplayData)
            m_imageCommand = command;
        // The count is taken before the move empties file, and count, index and file are all set
        // before block 0 goes out, because the handling of its acknowledgement relies on them.
        upload.count = IvraUpload::BlockCount(file.size());
        upload.index = 0;
        upload.file = std::move(file);
        SendUploadBlock(command, 0);
    });
    // The dialog ended (at 100, on a stall or a disconnect): a reply that
    // still comes finds no upload to go on with.
    CScopedLock lock(*this);
    upload.index = upload.count;
    upload.file = {};
}

void CIvraDevice::SendScreensaverBlock(uint32_t index)
{
    SendBlock(UploadCommand::Screensaver, m_image, index);
}

void CIvraDevice::SendLogoBlock(uint32_t index)
{
    SendBlock(UploadCommand::Logo, m_image, index);
}

void CIvraDevice::SendDisplayDataBlock(uint32_t index)
{
    SendBlock(UploadCommand::DisplayData, m_flash, index);
}

void CIvraDevice::SendUploadBlock(int32_t command, uint32_t index)
{
    if (command == UploadCommand::Screensaver)
        SendScreensaverBlock(index);
    else if (command == UploadCommand::Logo)
        SendLogoBlock(index);
    else
        SendDisplayDataBlock(index);
}

void CIvraDevice::SendBlock(int32_t command, SUpload& upload, uint32_t index)
{
    // The block is cut before the file can be released below. An empty result queues nothing, and
    // the upload does not move on from here.
    const std::vector<uint8_t> payload = IvraUpload::BuildBlock(upload.file, index);
    if (payload.empty())
        return;
    auto message =
        std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    // With 3 blocks, index 2 is the last one: it gets a timeout of its own, and no further block
    // can be cut after it.
    if (index + 1 == upload.count) {
        message->SetTimeout(IvraUpload::kLastBlockTimeout);
        // The last block is out: the file is no longer needed.
        upload.file = {};
    }
    QueueMessage(std::move(message));
}

void CIvraDevice::OnUploadAcknowledged(int32_t command, uint32_t length, const uint8_t* payload)
{
    const bool image = command != UploadCommand::DisplayData;
    SUpload& upload = image ? m_image : m_flash;
    // Nothing of ours is running for this command: a late or stray reply.
    if (length < 4 || (image && command != m_imageCommand) || upload.index >= upload.count) {
        NoteDroppedFrame(command, length);
        return;
    }
    // The length test above guarantees the 4 bytes read here.
    if (GetU32LE(payload) == IvraUpload::kFailedAcknowledgement) {
        // Setting index to count closes the upload: further replies fail the test above, and the
        // progress posted below comes out as 100, so the dialog ends after a failure too.
        upload.index = upload.count;
        upload.file = {};
        PostHandOver([text = std::string(AcknowledgementError(command))](CDevice&) {
            CCore::ShowMessageBox(text, false);
        });
    } else if (++upload.index < upload.count) {
        // index already names the next block here. After the last acknowledgement it equals count,
        // and nothing more is sent.
        SendUploadBlock(command, upload.index);
    }
    // count is above zero, since index was below it on entry. The index is widened to 64 bits
    // before it is multiplied; with 8 blocks the third acknowledgement gives 300 / 8 = 37 and the
    // last gives 100.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, uint64_t{upload.index} * 100 / upload.count,
                              reinterpret_cast<intptr_t>(this));
}
