// The touch panel's uploads through the device: the file dialog, the checks
// and their messages, the blocks one per acknowledgement, and the progress.
#include <QCoreApplication>
#include <QImage>

#include "platform/FileDialog.h"
#include "shell/ProgressDialog.h"
#include "tests/ivra/IvraCommandFixture.h"
#include "tests/ivra/IvraUploadBytes.h"

namespace {

// Drives the panel device's file uploads with the file and progress dialogs replaced by hooks. A
// test sets `path` and calls `Set`, the file hook hands that path to the device, and a file that
// passes its check opens the progress hook. There `onProgress` plays the panel: it takes queued
// blocks and acknowledges them while `Set` is still running. Progress is read once that returns,
// so each dialog leaves one figure. Messages posted to the user-interface thread appear only after
// the window is pumped.
std::span<const uint8_t> Fixture()
{
    // The returned span only views these bytes, so they must outlive the call. A plain local would
    // leave the device reading freed memory.
    static const Bytes layout = FixtureLayout();
    return layout;
}

// Swaps three process-wide hooks for the length of one test and records what passes through them.
// The lambdas capture `this`, so they must not stay installed once the fixture is gone.
class IvraUploads : public IvraCommandFixture
{
protected:
    IvraUploads()
    {
        // Every request is kept for later checks and answered with the current `path`. An empty
        // `path` therefore plays the user cancelling.
        m_previousDialog = SetFileDialogHook([this](const SFileDialog& dialog) {
            asked.push_back(dialog);
            return path;
        });
        // Runs in place of the modal dialog. Pending Qt events are processed after `onProgress`
        // and before the reading, so queued progress updates have arrived when the value is
        // stored.
        m_previousProgress = CModalDialogHook<CProgressDialog>::Set([this](CProgressDialog& dialog) {
            titles.push_back(dialog.GetDialog()->windowTitle().toStdString());
            onProgress();
            QCoreApplication::processEvents();
            progress.push_back(dialog.GetProgress());
            return IDOK;
        });
        m_previousLayout = CIvraDevice::SetFlashLayoutSource(&Fixture);
    }
    // This body runs before the members are destroyed and before the base destructor pumps the
    // window and drops the core, so neither step can reach a hook that points into this object.
    ~IvraUploads() override
    {
        CIvraDevice::SetFlashLayoutSource(m_previousLayout);
        CModalDialogHook<CProgressDialog>::Set(std::move(m_previousProgress));
        SetFileDialogHook(std::move(m_previousDialog));
    }

    CString Write(const std::string& name, const Bytes& bytes)
    {
        const std::filesystem::path file = folder.Path() / name;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return file.wstring();
    }
    // Each call overwrites the same picture.png, so a path from an earlier call then names the
    // newer picture.
    CString WritePng(int width, int height, QImage::Format format = QImage::Format_ARGB32)
    {
        QImage image(width, height, format);
        // A new QImage has uninitialised pixels; filling it makes the saved file the same on each
        // run.
        image.fill(Qt::red);
        const std::filesystem::path file = folder.Path() / "picture.png";
        EXPECT_TRUE(image.save(QString::fromStdWString(file.wstring()), "PNG"));
        return file.wstring();
    }
    // The panel acknowledges the block in flight with `word`.
    void Acknowledge(int32_t command, uint32_t word)
    {
        Bytes reply(4);
        PutU32LE(reply.data(), word);
        ivra->Frame(command, reply);
    }
    // Holds copies, so a block taken from here stays usable after the queue is cleared.
    std::vector<CMessage> Blocks(int32_t command)
    {
        std::vector<CMessage> out;
        for (const CMessage& m : ivra->Queued())
            if (m.GetCommand() == command)
                out.push_back(m);
        return out;
    }

    CTempDir folder;
    CString path;
    std::vector<SFileDialog> asked;
    std::vector<std::string> titles;
    std::vector<int> progress;
    // Does nothing by default, because calling an empty std::function would throw. With this
    // default no block is acknowledged.
    std::function<void()> onProgress = [] {};

private:
    FileDialogHook m_previousDialog;
    CModalDialogHook<CProgressDialog>::Hook m_previousProgress;
    CIvraDevice::FlashLayoutSource m_previousLayout = nullptr;
};

const char* const kScreensaverRefusal =
    "Bitmap file must be a PNG file no bigger than 320x320 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type";
const char* const kLogoRefusal =
    "Bitmap file must be a PNG file no bigger than 180x60 pixels, 8/24/32 bit colour depth, no interlacing, no "
    "grayscale or alpha colour type";

} // namespace

// Both picture parameters are refused before the file dialog is reached, which is why there are
// two messages and no recorded request.
TEST_F(IvraUploads, OfflineNoFileIsAsked)
{
    ivra->SetConnected(false);
    Set(27);
    Set(102);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Cannot set bitmap file when offline",
                                                 "Cannot set bitmap file when offline"}));
    EXPECT_TRUE(asked.empty());
}

TEST_F(IvraUploads, PicturesAreCheckedAsDecoded)
{
    struct Case {
        const char* what;
        int32_t parameter;
        int width, height;
        QImage::Format format;
        const char* refusal; // null: accepted
    };
    // The limits are met exactly (320 x 320, 180 x 60) and then passed by one pixel of width. The
    // 16-bit picture is small, so only its depth can refuse it. The grey logo is expected to pass
    // although the refusal text mentions grayscale.
    const Case cases[] = {
        {"320 x 320 RGBA screensaver", 27, 320, 320, QImage::Format_ARGB32, nullptr},
        {"321 x 1 screensaver", 27, 321, 1, QImage::Format_ARGB32, kScreensaverRefusal},
        {"180 x 60 RGB logo", 102, 180, 60, QImage::Format_RGB32, nullptr},
        {"181 x 60 logo", 102, 181, 60, QImage::Format_RGB32, kLogoRefusal},
        {"16-bit screensaver", 27, 10, 10, QImage::Format_RGBA64, kScreensaverRefusal},
        {"grey logo", 102, 10, 10, QImage::Format_Grayscale8, nullptr},
    };
    for (const Case& c : cases) {
        window.boxes.clear();
        // An accepted picture leaves its unacknowledged first block in the queue, which would
        // otherwise be counted in the next case.
        ivra->ClearQueue();
        path = WritePng(c.width, c.height, c.format);
        Set(c.parameter);
        const int32_t command = c.parameter == 27 ? 137 : 175;
        if (c.refusal) {
            EXPECT_EQ(Boxes(), std::vector<std::string>{c.refusal}) << c.what;
            EXPECT_TRUE(ivra->Queued().empty()) << c.what;
        } else {
            EXPECT_TRUE(Boxes().empty()) << c.what;
            EXPECT_EQ(Blocks(command).size(), 1u) << c.what;
        }
    }
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].title, L"Open PNG File");
    EXPECT_EQ(asked[0].filterName, L"PNG Files");
    EXPECT_EQ(asked[0].defaultSuffix, L"png");
    // One title for each accepted case, in table order: a refused picture never opens the progress
    // dialog.
    EXPECT_EQ(titles, (std::vector<std::string>{"Set Screensaver", "Set Logo", "Set Logo"}));

    // A file that is no picture, one with bytes after its end, a missing one.
    Bytes appended = ReadFileBytes(WritePng(10, 10));
    // A single extra byte after a valid PNG is enough for refusal, so the check covers the whole
    // file and not just its picture.
    appended.push_back(0);
    for (const CString& bad : {Write("text.png", Hex({'h', 'i'})), Write("long.png", appended),
                               (folder.Path() / "missing.png").wstring()}) {
        window.boxes.clear();
        ivra->ClearQueue();
        path = bad;
        Set(27);
        EXPECT_EQ(Boxes(), std::vector<std::string>{kScreensaverRefusal});
        EXPECT_TRUE(ivra->Queued().empty());
    }
    // Cancelled: nothing.
    window.boxes.clear();
    path.clear();
    Set(27);
    EXPECT_TRUE(Boxes().empty());
}

// 2049 bytes are two full blocks of 1024 and a third with one byte, the smallest file that has a
// nearly empty last block after two full ones.
TEST_F(IvraUploads, OneBlockPerAcknowledgementTheLastWithTheLongTimeout)
{
    Bytes tail(2049 - 80);
    for (std::size_t i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<uint8_t>(i * 13);
    const Bytes file = FlashBytes(FixtureLayout(), tail);
    ASSERT_EQ(file.size(), 2049u);
    path = Write("flash.bin", file);
    std::vector<CMessage> sent;
    // Called while `Set(87)` is still running, so the captured locals are alive. A failed ASSERT
    // leaves only this lambda, hence the second check on the size of `sent` before it is indexed.
    onProgress = [&] {
        for (uint32_t block = 0; block < 3; ++block) {
            ASSERT_EQ(Blocks(169).size(), 1u) << "one block at a time";
            sent.push_back(Blocks(169)[0]);
            // Cleared before the acknowledgement, so the block found on the next round is the one
            // that acknowledgement released.
            ivra->ClearQueue();
            Acknowledge(169, block);
        }
    };
    Set(87);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(asked.at(0).title, L"Open EVE FLash File");
    EXPECT_EQ(asked.at(0).filterName, L"BIN Files");
    EXPECT_EQ(titles, std::vector<std::string>{"Set EVE Flash Data"});
    ASSERT_EQ(sent.size(), 3u);
    for (uint32_t block = 0; block < 3; ++block) {
        const Bytes payload = PayloadOf(sent[block]);
        // The 12-byte header plus a full 1024, also for the last block. The header holds the
        // block's index, the block count and the number of data bytes, here 1 in block 2.
        ASSERT_EQ(payload.size(), 1036u);
        Bytes header(12, 0);
        PutU32LE(header.data(), block);
        PutU32LE(header.data() + 4, 3);
        PutU32LE(header.data() + 8, block < 2 ? 1024 : 1);
        EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 12), header);
        EXPECT_EQ(payload[12], file[block * 1024]);
        EXPECT_EQ(sent[block].GetTimeout(), block < 2 ? 30u : 150u);
        EXPECT_TRUE(sent[block].ExpectsReply());
    }
    const Bytes last = PayloadOf(sent[2]);
    // Byte 12 is the last block's only data byte; the remaining 1023 are zero padding.
    EXPECT_EQ(Bytes(last.begin() + 13, last.end()), Bytes(1023, 0));
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_TRUE(ivra->Queued().empty());
    // A late acknowledgement finds no upload.
    Acknowledge(169, 3);
    EXPECT_TRUE(ivra->Queued().empty());
}

// The file has ten blocks and the error comes after three are acknowledged. The reading of 100
// therefore comes from the upload being ended, not from blocks delivered.
TEST_F(IvraUploads, AnErrorAcknowledgementStopsAtOneHundred)
{
    path = Write("flash.bin", FlashBytes(FixtureLayout(), Bytes(10 * 1024 - 80, 7)));
    onProgress = [&] {
        for (uint32_t block = 0; block < 3; ++block) {
            ivra->ClearQueue();
            Acknowledge(169, block);
        }
        // Removes the block released by the third acknowledgement, so anything queued afterwards
        // would have been sent in answer to the error.
        ivra->ClearQueue();
        Acknowledge(169, IvraUpload::kFailedAcknowledgement);
    };
    Set(87);
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_TRUE(ivra->Queued().empty()) << "no block after the error";
    EXPECT_TRUE(Boxes().empty()) << "shown on the user-interface thread";
    window.Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error loading EVE flash file. Aborting."});

    // The same for a screensaver.
    window.boxes.clear();
    path = WritePng(20, 20);
    onProgress = [&] { Acknowledge(137, IvraUpload::kFailedAcknowledgement); };
    Set(27);
    window.Pump();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error loading screensaver bitmap file. Aborting."});
}

TEST_F(IvraUploads, FlashFilesThatFailTheirCheckAreNotSent)
{
    Bytes badVersion = FlashBytes(FixtureLayout());
    badVersion[3] = 6;
    Bytes badSum = FlashBytes(FixtureLayout(), Hex({1, 2}));
    // Only the last byte changes, so the header still passes and the checksum is what fails.
    badSum.back() = 9;
    struct Case {
        const char* what;
        CString file;
        std::vector<std::string> boxes;
    };
    // Each failure shows two messages in order: the specific cause from the file check, then the
    // general refusal.
    const Case cases[] = {
        {"header", Write("a.bin", badVersion),
         {"EVE flash data file header invalid. Aborting.", "EVE Flash not valid. Aborting"}},
        {"checksum", Write("b.bin", badSum),
         {"EVE flash data file checksum mismatch. Aborting.", "EVE Flash not valid. Aborting"}},
        {"missing", (folder.Path() / "none.bin").wstring(),
         {"Error opening EVE flash data file. Aborting.", "EVE Flash not valid. Aborting"}},
    };
    for (const Case& c : cases) {
        window.boxes.clear();
        path = c.file;
        Set(87);
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_TRUE(ivra->Queued().empty()) << c.what;
    }

    // The program's own layout block is empty: every file is refused.
    CIvraDevice::SetFlashLayoutSource(nullptr);
    window.boxes.clear();
    path = Write("good.bin", FlashBytes(FixtureLayout()));
    Set(87);
    // The file matches the fixture's layout, but without that layout it fails at the header, with
    // the same two messages as the first case.
    EXPECT_EQ(Boxes(), cases[0].boxes);
    EXPECT_TRUE(ivra->Queued().empty());
    // Covers all four attempts: none of them got as far as the progress dialog.
    EXPECT_TRUE(titles.empty());
}
