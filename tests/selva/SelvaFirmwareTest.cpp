/*
 * Writes small firmware images into a temporary folder and checks which of them a device accepts,
 * what the first upload command holds and when the recorded version changes. An upload must pass
 * checks on the file name, the header and the size before anything is queued. Keep-alives stay
 * suspended only once an upload has started. The last test goes through command 11 and the load
 * dialog, where the dialog's completion report decides the version.
 */
#include <filesystem>
#include <fstream>

#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

// Moves bit n to bit 7 - n, so 0xDE (11011110) becomes 0x7B (01111011). Applying it twice gives
// the original byte, so the same mapping encodes and decodes.
uint8_t Reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1)
            out |= static_cast<uint8_t>(0x80 >> bit);
    return out;
}

// A firmware image: the 30-byte header {magic DE 51 FF 00, version at 20}
// stored with every byte's bits reversed, then the body.
void WriteFirmware(const std::filesystem::path& path, uint32_t version, std::size_t bodySize,
                   bool goodMagic = true)
{
    Bytes header(30, 0);
    // The wrong magic differs in its last byte only, so a check of the first three bytes would let
    // it pass.
    const Bytes magic = goodMagic ? Hex({0xDE, 0x51, 0xFF, 0x00}) : Hex({0xDE, 0x51, 0xFF, 0x01});
    std::copy(magic.begin(), magic.end(), header.begin());
    PutU32LE(header.data() + 20, version);
    for (uint8_t& b : header)
        b = Reversed(b);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}

class SelvaFirmware : public SelvaCommandFixture
{
protected:
    // The base fixture has already built a core, which is replaced by one that uses this folder.
    // Members are constructed before this body runs, so the folder exists by then.
    SelvaFirmware() { RebuildCoreWithFirmwareFolder(firmware); }

    CTempDir firmware;
};

} // namespace

TEST_F(SelvaFirmware, TheUploadStartsOnlyForAFileOfTheLineWithAFirmwareHeader)
{
    const auto dir = firmware.Path();
    WriteFirmware(dir / "Selva_2_0.bin", 100200, 1000);
    WriteFirmware(dir / "Selva" / "update.bin", 100200, 1000);
    WriteFirmware(dir / "Selva_magic.bin", 100200, 1000, false);
    WriteFirmware(dir / "Mirta_2_0.bin", 100200, 1000);
    // Only the file name counts for the line: "update.bin" inside a Selva folder is refused, and
    // so is the Mirta file despite its valid header. A missing file gives the same message. A
    // nonzero USB handle raises the reply timeout from 1000 to 8000.
    const struct {
        std::filesystem::path path;
        CDevice::UsbHandle usb;
        bool starts;
        uint32_t timeout;
    } cases[] = {
        {dir / "Selva_2_0.bin", 0, true, 1000},
        {dir / "Selva_2_0.bin", 7, true, 8000},
        {dir / "Selva" / "update.bin", 0, false, 0},
        {dir / "Selva_magic.bin", 0, false, 0},
        {dir / "Mirta_2_0.bin", 0, false, 0},
        {dir / "Selva_none.bin", 0, false, 0},
    };
    for (const auto& c : cases) {
        CProbeSelva& device = AddProbe(301, c.usb);
        window.boxes.clear();
        EXPECT_EQ(device.UpgradeFirmware(c.path.wstring()), c.starts) << c.path;
        EXPECT_EQ(device.probe->keepAlivesSuspended, c.starts) << c.path;
        const std::vector<CMessage> queued = device.Queued();
        if (!c.starts) {
            EXPECT_TRUE(queued.empty()) << c.path;
            EXPECT_EQ(Boxes(), std::vector<std::string>{"Error : Incompatible firmware file, aborting"}) << c.path;
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        // 1030 is the 30-byte header plus the 1000-byte body. The 7 is sent with and without USB,
        // so it is not the handle from the table.
        EXPECT_EQ(FrameBytes(queued[0]), Frame(-1, 0, 100, Concat({U32(1030), U32(7)})));
        EXPECT_TRUE(queued[0].ExpectsReply());
        EXPECT_EQ(queued[0].GetTimeout(), c.timeout) << c.path;
        EXPECT_EQ(device.FirmwareFileLength(), 1030u);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(SelvaFirmware, AFileThatCannotBeReadWholeFailsAndTurnsKeepAlivesBackOn)
{
    const auto path = firmware.Path() / "Selva_huge.bin";
    WriteFirmware(path, 100200, 10);
    // One byte over the limit, with name and header still valid, so size is the only reason left
    // to refuse the file.
    std::filesystem::resize_file(path, CFirmwareFile::kMaxFileSize + 1); // sparse
    CProbeSelva& device = AddProbe();
    device.probe->keepAlivesSuspended = false;
    EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
    EXPECT_FALSE(device.probe->keepAlivesSuspended);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(SelvaFirmware, TheRecordedVersionChangesOnlyWhenTheDeviceConfirmedTheUpload)
{
    const auto newest = firmware.Path() / "Selva_2_0.bin";
    WriteFirmware(newest, 100200, 100);
    WriteFirmware(firmware.Path() / "Selva_1_9.bin", 100190, 100);
    // The files were written after the core was built, so the folder has to be scanned again
    // before the dialog can offer the newest, 100200 over 100190.
    core->ScanFirmwareFolder();
    for (bool confirmed : {false, true}) {
        CProbeSelva& device = AddProbe();
        device.GetInfo().firmwareVersion = 100150;
        panel->view = 5;
        CString shownPath;
        auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
            shownPath = Find<QLineEdit>(*dialog.GetDialog(), 1005)->text().toStdWString();
            EXPECT_FALSE(device.probe->IsHeld()) << "a modal dialog never runs under the device mutex";
            // Without this report the dialog closes with the upload unconfirmed, and the device
            // keeps 100150 instead of taking 100200.
            if (confirmed)
                dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
            return DialogResult(*dialog.GetDialog());
        });
        Write(Command(device, 11), 1);
        CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
        EXPECT_EQ(shownPath, newest.wstring());
        EXPECT_EQ(device.GetFirmwareVersion(), confirmed ? 100200u : 100150u) << confirmed;
        EXPECT_EQ(panel->views, std::vector<int>{5}) << "the System view follows the version";
        EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
    }
}
