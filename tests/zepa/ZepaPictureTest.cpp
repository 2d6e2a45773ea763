// The panel picture's chunks, against the layout of command 137, and its
// upload acknowledgement by acknowledgement.
#include "tests/zepa/ZepaCommandsFixture.h"

#include <set>

#include <QCoreApplication>
#include <QImage>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "devices/zepa/ZepaPicture.h"
#include "platform/BitmapHandle.h"
#include "platform/FileDialog.h"
#include "core/codec/TextHelpers.h"
#include "platform/MessageBox.h"
#include "shell/ModalDialogHook.h"
#include "shell/ProgressDialog.h"

namespace {

// Pixel (x, y) of the test picture: its coordinates in the colour.
uint32_t Colour(int x, int y)
{
    // x goes into the green byte and y into the blue one, so a misplaced pixel tells where it came
    // from: (5, 9) is 0xFF000509. Both coordinates must stay below 256 to keep the bytes apart.
    return 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
}

// Goes through a BMP file on disk, so the handle comes from the loader. The upload test calls it
// only for the file it leaves behind.
CBitmapHandle Picture(int width, int height, const std::filesystem::path& path)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, Colour(x, y));
    image.save(QString::fromStdString(path.string()), "BMP");
    return CBitmapHandle::FromFile(path.string());
}

class ZepaPicture : public ZepaCommandsFixture
{
protected:
    ~ZepaPicture() override
    {
        // Both hooks hold references to locals of the test that set them, so they must not outlive
        // it.
        SetFileDialogHook({});
        CModalDialogHook<CProgressDialog>::Set({});
    }
    std::filesystem::path File(const char* name) { return dataFolder.Path() / name; }
};

} // namespace

TEST_F(ZepaPicture, ChunksRunFromTheBottomLineUpEachLineOnce)
{
    const std::vector<uint32_t> words = DecodePanelPicture(Picture(128, 128, File("a.bmp")));
    // A multiset keeps duplicates. Having 128 entries and also 128 different ones proves that no
    // line is sent twice or left out.
    std::multiset<int> lines;
    for (uint32_t k = 0; k < kZepaPictureChunks; ++k) {
        const std::vector<uint8_t> chunk = BuildPictureChunk(words, k);
        // A 4-byte chunk index and 64 pixels of 4 bytes make 260. The 128 x 128 = 16384 pixels
        // fill 256 such chunks, two to a line.
        ASSERT_EQ(chunk.size(), 260u);
        EXPECT_EQ(GetU32LE(chunk.data()), k);
        for (uint32_t j = 0; j < 64; ++j) {
            // The pixel's place in sending order, counted from the left end of the bottom line.
            // For chunk 3, pixel 10: p = 202, so x = 202 % 128 = 74 and y = 127 - 1 = 126.
            const uint32_t p = 64 * k + j;
            const int x = static_cast<int>(p % 128), y = 127 - static_cast<int>(p / 128);
            ASSERT_EQ(GetU32LE(chunk.data() + 4 + 4 * j), Colour(x, y)) << k << "/" << j;
            if (j == 0 && x == 0)
                lines.insert(y);
        }
    }
    EXPECT_EQ(lines.size(), 128u);
    EXPECT_EQ(std::set<int>(lines.begin(), lines.end()).size(), 128u);
    EXPECT_EQ(GetU32LE(BuildPictureChunk(words, 1).data() + 4 + 4 * 63), Colour(127, 127)) << "chunk 1 ends line 127";
    // 255 is the last chunk index; asking for one past it gives an empty chunk, not a read beyond
    // the words.
    EXPECT_TRUE(BuildPictureChunk(words, 256).empty());
    std::vector<uint8_t> blank(260, 0);
    blank[0] = 5;
    EXPECT_EQ(BuildPictureChunk({}, 5), blank) << "no picture: every pixel 0";

    // A pixel the picture lacks is sent opaque black.
    const std::vector<uint32_t> short_ = DecodePanelPicture(Picture(128, 100, File("b.bmp")));
    EXPECT_EQ(short_[0], kZepaUnreadablePixel);
    EXPECT_EQ(short_[128 * 28], Colour(0, 99));
}

TEST_F(ZepaPicture, TheUploadAsksAFileOf128SquareAndRunsToTheLastAcknowledgement)
{
    zepa->SetConnected(false);
    Press(27);
    ASSERT_EQ(Boxes(), std::vector<std::string>{"Warning - Cannot edit Nilo bitmap offline"});

    zepa->SetConnected(true);
    Picture(64, 128, File("wrong.bmp"));
    Picture(128, 128, File("right.bmp"));
    std::filesystem::path answer = File("wrong.bmp");
    // The answer is captured by reference, so changing it further down changes what the next press
    // picks without setting the hook again.
    SetFileDialogHook([&answer](const SFileDialog& dialog) {
        EXPECT_EQ(dialog.title, L"Open Bitmap File");
        return CString(answer.wstring());
    });
    window.boxes.clear();
    Press(27);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Bitmap file must be a 128x128px BMP file"});
    EXPECT_TRUE(Frames(Command::WallPanelImage).empty());

    answer = File("right.bmp");
    std::vector<int> progress;
    std::vector<uint32_t> chunks;
    // Plays the panel's side while the progress dialog is open. The first chunk is already queued
    // by then; after that, one acknowledgement brings out one chunk.
    CModalDialogHook<CProgressDialog>::Set([&](CProgressDialog& dialog) {
        for (int ack = 0; ack < 256; ++ack) {
            const auto sent = Frames(Command::WallPanelImage);
            if (sent.empty())
                break;
            chunks.push_back(GetU32LE(sent.back().GetPayload()));
            // Emptied before the acknowledgement, so the next round sees only the chunk that this
            // acknowledgement released, and an upload that stops ends the loop.
            zepa->ClearQueue();
            {
                // The acknowledgement is delivered with the device mutex held, as the transport
                // does it. The scope closes before events are processed, so the dialog's update
                // does not run under the lock.
                CDevice::CScopedLock lock(*zepa);
                zepa->OnAcknowledged(Command::WallPanelImage);
            }
            QCoreApplication::processEvents();
            progress.push_back(dialog.GetProgress());
        }
        return IDOK;
    });
    Press(27);
    ASSERT_EQ(chunks.size(), 256u);
    for (uint32_t k = 0; k < 256; ++k)
        EXPECT_EQ(chunks[k], k);
    ASSERT_EQ(progress.size(), 256u);
    // Index 127 is the 128th acknowledgement, and 128 of 256 is 50 percent.
    EXPECT_EQ(progress[127], 50);
    EXPECT_EQ(progress.back(), 100);
    // The counter ends at the number of chunks, one past the last index, which is what marks the
    // upload as finished.
    EXPECT_EQ(zepa->GetPictureChunk(), 256u);
}

TEST_F(ZepaPicture, AStalledOrLostPanelEndsTheWaitWithAMessage)
{
    Picture(128, 128, File("right.bmp"));
    SetFileDialogHook([this](const SFileDialog&) { return CString(File("right.bmp").wstring()); });
    std::vector<std::string> shown;
    SetMessageBoxHook([&shown](const SMessageBox& box) {
        shown.push_back(StringFromCString(box.text));
        return IDOK;
    });
    for (const bool disconnect : {false, true}) {
        SCOPED_TRACE(disconnect);
        shown.clear();
        zepa->SetConnected(true);
        bool ended = false;
        CModalDialogHook<CProgressDialog>::Set([&](CProgressDialog& dialog) {
            // The time is passed in, so the stall is tested without waiting: a second beyond the
            // limit for the silent panel. The disconnected case uses the real time, so there it is
            // the lost connection alone that ends the wait.
            auto now = std::chrono::steady_clock::now();
            if (disconnect)
                zepa->SetConnected(false);
            else
                now += CDeviceProgressWindow::kStallLimit + std::chrono::seconds(1);
            ended = dialog.GetWindow().CheckReporting(now);
            return DialogResult(*dialog.GetDialog());
        });
        Press(27);
        EXPECT_TRUE(ended);
        EXPECT_EQ(shown, std::vector<std::string>{"The device stopped reporting progress. Aborting."});
        // A late acknowledgement sends nothing more.
        zepa->ClearQueue();
        {
            // The aborted upload must be forgotten by the device, not just by the dialog;
            // otherwise this acknowledgement would queue the next chunk.
            CDevice::CScopedLock lock(*zepa);
            zepa->OnAcknowledged(Command::WallPanelImage);
        }
        EXPECT_TRUE(Frames(Command::WallPanelImage).empty());
    }
    // The hook refers to a local vector, and this class's destructor clears only the file and
    // progress hooks.
    SetMessageBoxHook({});
}
