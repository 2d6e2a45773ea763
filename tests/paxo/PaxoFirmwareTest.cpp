/*
 * Exercises firmware file selection and the start of an upload with no hardware attached. The
 * fixture points a core at a temporary firmware folder and registers two device families, so files
 * of both lines can lie side by side. A probe device with a queue-only connection is added to the
 * core, and the outcome is judged by the queued start message, the keep-alive request and the
 * message boxes in the fake window. The version check needs a folder scan first, whereas an upload
 * is handed its path directly.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"

namespace {

class CKeepAliveConnection final : public CQueueOnlyConnection
{
public:
    // Records the request, so a test can tell whether starting an upload asked for the pause.
    void SuspendKeepAlives(bool suspended) override { keepAlivesSuspended = suspended; }
    bool keepAlivesSuspended = false;
};

class CProbePaxo : public CPaxoDevice
{
public:
    CProbePaxo(CCore* core, UsbHandle usb) : CPaxoDevice(core, kModelCode, 5, "Rack", CMacAddress(), usb)
    {
        auto connection = std::make_unique<CKeepAliveConnection>();
        // The raw pointer is taken before the move empties the unique_ptr; it is usable while the
        // device keeps this connection.
        probe = connection.get();
        SetConnection(std::move(connection));
    }
    // Copies the messages under the device's lock, so the caller can examine them after the lock
    // is released.
    std::vector<CMessage> Queued()
    {
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    CKeepAliveConnection* probe = nullptr;
};

// Bit 0 goes to bit 7 and so on: 0x7B, 0111 1011, becomes 1101 1110, 0xDE, and a second call
// restores it.
uint8_t Reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1)
            out |= static_cast<uint8_t>(0x80 >> bit);
    return out;
}

// A 30-byte header {magic, version at 20} then the body; this family's
// files keep the magic 7B 8A FF 00 and the version as stored, the
// others' have every header byte's bits reversed.
void WriteFirmware(const std::filesystem::path& path, uint32_t version, std::size_t bodySize, bool stored,
                   const Bytes& magic = Hex({0x7B, 0x8A, 0xFF, 0x00}))
{
    Bytes header(30, 0);
    std::copy(magic.begin(), magic.end(), header.begin());
    // Low byte first: 100200 is 0x00018768, stored as 68 87 01 00 at offsets 20 to 23.
    for (int i = 0; i < 4; ++i)
        header[20 + i] = static_cast<uint8_t>(version >> (8 * i));
    if (!stored)
        for (uint8_t& b : header)
            b = Reversed(b);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}

class PaxoFirmware : public ::testing::Test
{
protected:
    PaxoFirmware()
    {
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    // The core goes first, while the window, registry and folders it was set up with still exist.
    ~PaxoFirmware() override { core.reset(); }

    CProbePaxo& Add(CDevice::UsbHandle usb = 0)
    {
        return *static_cast<CProbePaxo*>(core->AddDevice(std::make_unique<CProbePaxo>(core.get(), usb), 0, false));
    }

    CTempDir dataFolder;
    CTempDir firmware;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

} // namespace

TEST_F(PaxoFirmware, OnlyAFileOfTheLineWithItsStoredHeaderStartsTheUpload)
{
    const auto dir = firmware.Path();
    WriteFirmware(dir / "Paxo_2_0.bin", 100200, 1000, true);
    WriteFirmware(dir / "Paxo_magic.bin", 100200, 1000, true, Hex({0xDE, 0x51, 0xFF, 0x00}));
    // The header is valid and the folder carries the line's name, but the file name does not, and
    // the upload is expected to be refused.
    WriteFirmware(dir / "Paxo" / "update.bin", 100200, 1000, true);
    // Reversal turns DE 51 FF 00 into 7B 8A FF 00 on disk, the same magic as a Paxo file, so this
    // refusal cannot rest on the magic bytes.
    WriteFirmware(dir / "Selva_2_0.bin", 100200, 1000, false, Hex({0xDE, 0x51, 0xFF, 0x00}));
    const struct {
        std::filesystem::path path;
        CDevice::UsbHandle usb;
        bool starts;
        uint32_t timeout;
    } cases[] = {
        {dir / "Paxo_2_0.bin", 0, true, 1000},
        {dir / "Paxo_2_0.bin", 7, true, 8000},
        {dir / "Paxo_magic.bin", 0, false, 0},
        {dir / "Paxo" / "update.bin", 0, false, 0},
        {dir / "Selva_2_0.bin", 0, false, 0},
        {dir / "Paxo_none.bin", 0, false, 0},
    };
    for (const auto& c : cases) {
        CProbePaxo& device = Add(c.usb);
        // The window is shared by the passes, so boxes left from the previous row would spoil the
        // count.
        window.boxes.clear();
        EXPECT_EQ(device.UpgradeFirmware(c.path.wstring()), c.starts) << c.path;
        EXPECT_EQ(device.probe->keepAlivesSuspended, c.starts) << c.path;
        const std::vector<CMessage> queued = device.Queued();
        if (!c.starts) {
            EXPECT_TRUE(queued.empty()) << c.path;
            ASSERT_EQ(window.boxes.size(), 1u) << c.path;
            EXPECT_EQ(window.boxes[0].text, "Error : Incompatible firmware file, aborting");
            continue;
        }
        ASSERT_EQ(queued.size(), 1u);
        // The 30 header bytes and the 1000 byte body make 1030, 0x0406, which the frame carries
        // low byte first as 06 04 00 00.
        const Bytes frame(queued[0].GetFrame(), queued[0].GetFrame() + queued[0].GetTotalLength());
        // {target -1, index 0, command 100, length 8} {file length 1030, 7}
        EXPECT_EQ(frame, Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 100, 0, 0, 0, 8, 0, 0, 0, 0x06, 0x04, 0, 0, 7, 0, 0, 0}));
        EXPECT_EQ(queued[0].GetTimeout(), c.timeout) << c.path;
        EXPECT_TRUE(window.boxes.empty());
    }
}

TEST_F(PaxoFirmware, AnUpdateIsAvailableOnlyBelowTheNewestFileOfTheLine)
{
    CProbePaxo& device = Add();
    device.GetInfo().firmwareVersion = 100100;
    EXPECT_FALSE(device.IsFirmwareUpdateAvailable()) << "no file";
    WriteFirmware(firmware.Path() / "Paxo_2_0.bin", 100200, 100, true);
    // Newer than the Paxo file but of the other line, so it must not raise the newest Paxo
    // version.
    WriteFirmware(firmware.Path() / "Selva_3_0.bin", 100300, 100, false, Hex({0xDE, 0x51, 0xFF, 0x00}));
    core->ScanFirmwareFolder();
    EXPECT_EQ(core->GetNewestFirmwareVersion(L"Paxo"), 100200u) << "the version read as stored";
    const struct {
        uint32_t version;
        bool available;
    } cases[] = {{0, false}, {100100, true}, {100200, false}, {100250, false}};
    // Version 0 is offered no update although it is below 100200; an equal or higher version is
    // offered none either.
    for (const auto& c : cases) {
        device.GetInfo().firmwareVersion = c.version;
        EXPECT_EQ(device.IsFirmwareUpdateAvailable(), c.available) << c.version;
    }
}
