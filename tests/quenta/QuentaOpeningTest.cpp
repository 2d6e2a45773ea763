// The firmware start and the opening of the control panel.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QApplication>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/QueueOnlyConnection.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/FakePinEntry.h"
#include "shell/KoraLoadFirmwareDlg.h"

namespace {

// Holds just the last suspension request in a flag that starts false, so a device that never asked
// and one that suspended and then resumed both read false.
class CProbeConnection : public CQueueOnlyConnection
{
public:
    void SuspendKeepAlives(bool suspended) override { keepAlivesSuspended = suspended; }
    bool keepAlivesSuspended = false;
};

class CProbeQuenta : public CQuentaDevice
{
public:
    CProbeQuenta(CCore* core, int32_t model, int32_t id) : CQuentaDevice(core, model, id, "Hall", CMacAddress())
    {
        auto connection = std::make_unique<CProbeConnection>();
        // The raw pointer has to be taken before the move, because the local unique_ptr gives the
        // object up there. It is usable only while the device holds this connection.
        probe = connection.get();
        SetConnection(std::move(connection));
    }
    std::vector<CMessage> Queued()
    {
        // The lock is held while the queue's pointers are followed. The messages are copied by
        // value, so a test can examine them after the lock is gone.
        CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    CProbeConnection* probe = nullptr;
};

// Bit 0 trades places with bit 7, bit 1 with bit 6 and so on: 0xDE (1101 1110) becomes 0x7B (0111
// 1011). Applying it twice gives the byte back.
uint8_t Reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (byte >> bit & 1)
            out |= static_cast<uint8_t>(0x80 >> bit);
    return out;
}

// A firmware image: the 30-byte header {magic DE 51 FF 00, version at 20}
// with every byte's bits reversed, then the body.
void WriteFirmware(const std::filesystem::path& path, std::size_t bodySize, bool goodMagic = true)
{
    Bytes header(30, 0);
    // A bad magic differs in its fourth byte alone, so the rest of the header gives no other
    // reason to refuse the file.
    const Bytes magic = Hex({0xDE, 0x51, 0xFF, static_cast<uint8_t>(goodMagic ? 0x00 : 0x01)});
    std::copy(magic.begin(), magic.end(), header.begin());
    // Fields are written plain and reversed afterwards: 200100 is 0x030DA4, stored as A4 0D 03 00,
    // which ends up in the file as 25 B0 C0 00.
    PutU32LE(header.data() + 20, 200100);
    for (uint8_t& b : header)
        b = Reversed(b);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    const std::string body(bodySize, '\x5A');
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
}

class QuentaFirmware : public QuentaFixture
{
protected:
    QuentaFirmware()
    {
        // The fixture's core is destroyed first; otherwise the second one would be built on the
        // same registry while the first still lived. The new core has to be given the window
        // again.
        core.reset();
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    // As a member it is constructed before the constructor body runs, which reads its path.
    CTempDir firmware;
};

class QuentaOpening : public QuentaFixture
{
protected:
    // The fixture registers the address of its own member, so the destructor must clear it before
    // the member dies.
    QuentaOpening() { SetPinEntry(&entry); }
    ~QuentaOpening() override { SetPinEntry(nullptr); }

    CQuentaDevice& Locked(int32_t model, uint32_t lockWord)
    {
        CQuentaDevice& device = Add(model);
        auto panel = std::make_unique<CFakeQuentaPanel>();
        // Points to the panel given to the latest device; another call replaces it.
        fake = panel.get();
        device.SetControlPanel(std::move(panel));
        device.Info().lockWord = lockWord;
        return device;
    }
    int Opened(CQuentaDevice& device) const
    {
        int n = 0;
        // Each comparison adds 0 or 1. Matching the panel pointer keeps the openings of other
        // devices in the same test out of the count.
        for (const auto& m : window.sent)
            n += m.message == UWM_OPEN_CONTROL_DIALOG &&
                 m.wParam == reinterpret_cast<uintptr_t>(device.GetControlPanel());
        return n;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }

    CFakePinEntry entry;
    CFakeQuentaPanel* fake = nullptr;
};

} // namespace

TEST_F(QuentaFirmware, TheUploadStartsOnlyForAFileOfTheLineWithAFirmwareHeader)
{
    const auto dir = firmware.Path();
    WriteFirmware(dir / "Quenta_2_1.bin", 1000);
    WriteFirmware(dir / "Quenta" / "update.bin", 1000);
    WriteFirmware(dir / "Quenta_magic.bin", 1000, false);
    WriteFirmware(dir / "Mirta_2_1.bin", 1000);
    // Each refused case breaks one condition: a good header under a wrong file name, even inside a
    // Quenta folder; a bad magic; another line's prefix; a file that does not exist.
    const struct {
        std::filesystem::path path;
        bool starts;
    } cases[] = {
        {dir / "Quenta_2_1.bin", true},
        {dir / "Quenta" / "update.bin", false},
        {dir / "Quenta_magic.bin", false},
        {dir / "Mirta_2_1.bin", false},
        {dir / "Quenta_none.bin", false},
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // A new device with its own id per case, so no queued message or suspension flag carries
        // over. The window is shared, hence the clearing of its boxes.
        CProbeQuenta device(core.get(), 502, id++);
        window.boxes.clear();
        EXPECT_EQ(device.UpgradeFirmware(c.path.wstring()), c.starts);
        EXPECT_EQ(device.probe->keepAlivesSuspended, c.starts);
        const std::vector<CMessage> queued = device.Queued();
        if (!c.starts) {
            EXPECT_TRUE(queued.empty());
            EXPECT_EQ(window.boxes.size(), 1u);
            continue;
        }
        // An assertion rather than an expectation, because indexing an empty vector below would be
        // undefined.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 100);
        EXPECT_EQ(queued[0].GetTarget(), -1);
        ASSERT_EQ(queued[0].GetPayloadLength(), 8u);
        // The first payload word is the whole file size, header included: 30 + 1000 = 1030.
        EXPECT_EQ(GetU32LE(queued[0].GetPayload()), 1030u);
        EXPECT_EQ(GetU32LE(queued[0].GetPayload() + 4), 7u);
        EXPECT_TRUE(queued[0].ExpectsReply());
        EXPECT_EQ(queued[0].GetTimeout(), 1000u);
        EXPECT_TRUE(window.boxes.empty());
    }
}

TEST_F(QuentaFirmware, TheFirmwareCommandsRecordTheVersionOnlyWhenTheUploadCompleted)
{
    // QApplication keeps references to argc and argv, so they must outlive it. A process may hold
    // only one application object, so one is created here only when none exists yet.
    static int argc = 1;
    static char name[] = "quenta_tests";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (!QApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    WriteFirmware(firmware.Path() / "Quenta_2_1.bin", 100);
    // The scan has to come after the file is written, or the core would not find it.
    core->ScanFirmwareFolder();
    window.SetCore(core.get());
    CQuentaDevice& device = Add();
    // The completion notice is answered here.
    MessageBoxHook previousBox = SetMessageBoxHook([](const SMessageBox&) { return IDOK; });
    for (int32_t command : {9, 28})
        for (bool completed : {false, true}) {
            SCOPED_TRACE(std::to_string(command) + (completed ? " completed" : " closed"));
            // Set back each round, since a completed round leaves 200100 behind.
            device.Info().firmwareVersion = 200050;
            // Stands in for running the dialog. Both outcomes return IDCANCEL, so only the
            // reported progress can make the version change. The lambda captures the loop variable
            // by reference and is therefore removed within the same round.
            auto previous = CModalDialogHook<CKoraLoadFirmwareDlg>::Set([&](CKoraLoadFirmwareDlg& dialog) {
                if (completed)
                    dialog.OnFirmwareProgress(CKoraLoadFirmwareDlg::kComplete);
                return IDCANCEL;
            });
            std::vector<CRectangle> rects;
            core->SetParameterValue(CParameterValue({device.GetId(), -1, 0, command, 0, 0}, 1, ValueKind::OnOff),
                                    rects, nullptr, true, false, true);
            // The hook is still installed here, so a dialog opened from a posted message meets it
            // too.
            window.Pump();
            CModalDialogHook<CKoraLoadFirmwareDlg>::Set(std::move(previous));
            EXPECT_EQ(device.GetFirmwareVersion(), completed ? 200100u : 200050u);
        }
    SetMessageBoxHook(std::move(previousBox));
    window.SetCore(nullptr);
}

TEST_F(QuentaFirmware, AFileThatCannotBeReadFailsAndTurnsKeepAlivesBackOn)
{
    const auto path = firmware.Path() / "Quenta_huge.bin";
    WriteFirmware(path, 10);
    // Name and header are valid, so the size, one byte over the limit, is what makes the upload
    // fail. Growing the file this way avoids writing all that data.
    std::filesystem::resize_file(path, CFirmwareFile::kMaxFileSize + 1); // sparse
    CProbeQuenta device(core.get(), 502, 3);
    EXPECT_FALSE(device.UpgradeFirmware(path.wstring()));
    EXPECT_FALSE(device.probe->keepAlivesSuspended);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(QuentaOpening, UnlockedOrRestrictedDevicesOpenAtOnce)
{
    // 0x21234 is the locked word 0x1234 with bit 0x20000 added, and that bit alone removes the
    // prompt.
    for (const uint32_t lockWord : {0x0u, 0x21234u}) {
        CQuentaDevice& device = Locked(502, lockWord);
        device.ShowControlPanel();
        EXPECT_EQ(Opened(device), 1) << lockWord;
    }
    EXPECT_TRUE(entry.prompts.empty());
}

TEST_F(QuentaOpening, ALocked502AsksForThePin)
{
    CQuentaDevice& device = Locked(502, 0x1234);
    // One answer is used per prompt, in order; nullopt stands for a cancelled prompt.
    entry.answers = {std::nullopt, 0x1111, 0x1234};
    device.ShowControlPanel(); // cancelled
    EXPECT_EQ(Opened(device), 0);
    device.ShowControlPanel(); // wrong
    EXPECT_EQ(Opened(device), 0);
    // The boxes were not cleared in between, so a single text also shows that cancelling raised
    // none.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Wrong PIN number"});
    device.ShowControlPanel();
    EXPECT_EQ(Opened(device), 1);
    EXPECT_EQ(entry.prompts, std::vector<std::string>(3, "Enter PIN number to open control panel"));
}

TEST_F(QuentaOpening, ThreeWrongPinsBlockThePrompt)
{
    CQuentaDevice& device = Locked(505, 0x1234);
    device.SetMac(CMacAddress(std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}.data())); // the count is kept by MAC
    // The fourth answer is the right PIN, yet it must stay unused: the block comes before the
    // prompt, so even a correct entry cannot open the panel.
    entry.answers = {1, 2, 3, 0x1234};
    for (int i = 0; i < 3; ++i)
        device.ShowControlPanel();
    // Drops the boxes of the three wrong tries, leaving just the text of the blocked one to
    // compare.
    window.boxes.clear();
    device.ShowControlPanel();
    EXPECT_EQ(entry.prompts.size(), 3u);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes."});
    EXPECT_EQ(Opened(device), 0);
}

TEST_F(QuentaOpening, ALocked507OpensItsReducedViewWithoutAPin)
{
    CQuentaDevice& device = Locked(507, 0x1234);
    device.ShowControlPanel();
    EXPECT_TRUE(entry.prompts.empty());
    EXPECT_EQ(fake->views, std::vector<int>{35});
    EXPECT_EQ(Opened(device), 1);
}
