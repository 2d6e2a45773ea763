/*
 * Checks saving a device's 100 preset slots to a library file and loading them into another
 * device. A recording source writes the file, its bytes are changed where a case needs it, and a
 * second device loads it; what that device queued, its slots and the message boxes are then
 * compared. The layout is two version words, 100 used flags and one header and settings pair per
 * slot, and the byte offsets in the cases rest on it. A load that is refused must leave the slots
 * and the queue as they were, and the progress steps announced must match the frames that get
 * acknowledged.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"

namespace {

constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
constexpr const char* kLockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
// A header of 260 bytes is followed by 39124 bytes of settings, so one slot takes 39384 bytes
// whether it is used or not.
constexpr std::size_t kPair = 260 + 39124;

// Slots 1, 2, 3, 10, 40, 77 and 100 used; slot 3 runs FIR mode 2 on 4 outputs.
void FillLibrary(CSelvaDevice& device)
{
    // The indices are 0-based and the names 1-based: index 76 is named "Lib 77". Slots 1 and 100
    // cover both ends of the table.
    for (int slot : {0, 1, 2, 9, 39, 76, 99}) {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName("Lib " + std::to_string(slot + 1));
    }
    device.GetPresetHeader(2).firMode = 2;
    device.GetPresetHeader(2).firMask = 0x0F;
}

// A library file's pair of slot p (1-100), from its table.
std::size_t PairAt(int p)
{
    // Two words of 4 bytes and 100 flag bytes come before the first pair, hence 108. Slot 2 starts
    // at 108 + 39384 = 39492.
    return 108 + static_cast<std::size_t>(p - 1) * kPair;
}

// A progress window that keeps what is posted to it.
struct CProgress : CMessageWindowInterface {
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        posts.emplace_back(message, wParam);
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<std::pair<uint32_t, uintptr_t>> posts;
};

} // namespace

TEST_F(SelvaFilesFixture, LibraryLoadSendsUsedSlotsAndDeletesFreeOnes)
{
    CRecordingSelva& source = AddRecording(41);
    FillLibrary(source);
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("a.selvalib")));
    ASSERT_EQ(ReadBytes("a.selvalib").size(), 108 + 100 * kPair);

    CRecordingSelva& device = AddRecording(42);
    CFakeSelvaPanel& panel = GivePanel(device);
    device.GetInfo().currentPreset = 3;
    // Adding the device and its panel may have sent window messages already, so the record is
    // emptied to count just those of the load.
    window.sent.clear();
    EXPECT_TRUE(device.LoadLibraryFile(PathOf("a.selvalib")));

    // Each of the 7 used slots counts 5 steps. Slot 3 adds its coefficients, 4 outputs * 512 taps
    // * 4 bytes in chunks of 1024, which is 8, and one further step: 35 + 8 + 1 = 44. The seven
    // frames of command 125 are not part of the total.
    EXPECT_EQ(device.TransferTotal(), 7u * 5 + 4 * 512 * 4 / 1024 + 1);
    EXPECT_EQ(device.Count(125), 7);
    EXPECT_EQ(device.Count(126), 35);
    EXPECT_EQ(device.Count(147), 8) << "slot 3's coefficient chunks";
    // The 100 slots less the 7 used ones leave 93 to delete.
    EXPECT_EQ(device.Count(116), 93);
    std::vector<int32_t> deleted;
    for (const auto& q : device.queued)
        if (q.command == 116) {
            // The deletes share one command number and differ in their slot, so they must be
            // marked to stay in the queue beside one another; otherwise a later one could take the
            // place of an earlier one and a slot would survive on the device.
            EXPECT_TRUE(q.keepQueued);
            deleted.push_back(q.first);
        }
    EXPECT_EQ(deleted.front(), 3) << "slot 4, 0-based";
    EXPECT_EQ(deleted.back(), 98);
    EXPECT_EQ(device.QueuedNow(), device.queued.size()) << "no delete replaced another";
    EXPECT_TRUE(device.IsPresetUsed(76));
    EXPECT_FALSE(device.IsPresetUsed(3));
    EXPECT_EQ(device.GetPresetHeader(99).GetName(), "Lib 100");
    EXPECT_EQ(device.GetInfo().currentPreset, 3) << "the library leaves the current preset";
    EXPECT_EQ(panel.graphInvalidations, 0);
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);
}

// The library is written to its file as it goes: what stood there stays
// until the whole file is in place, and nothing is left beside it.
TEST_F(SelvaFilesFixture, ALibrarySaveReplacesTheFileWholeOrNotAtAll)
{
    CRecordingSelva& source = AddRecording(41);
    FillLibrary(source);
    // Ten bytes of other content stand in the file first, so the size check proves that the save
    // replaced them and did not write after or into them.
    WriteBytes("a.selvalib", Bytes(10, 0xEE));
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("a.selvalib")));
    const Bytes saved = ReadBytes("a.selvalib");
    ASSERT_EQ(saved.size(), 108 + 100 * kPair);
    EXPECT_EQ(GetU32LE(saved.data()), 1u) << "the archive version";
    EXPECT_EQ(GetU32LE(saved.data() + 4), 2u) << "the library version";
    EXPECT_EQ(saved[8 + 76], 1) << "slot 77 used";
    EXPECT_EQ(saved[8 + 77], 0);

    // The folder does not exist, so this save must fail. The listing that follows then has to show
    // the first library alone, with no partial file beside it.
    EXPECT_FALSE(source.SaveLibraryFile(PathOf("missing/a.selvalib")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder.Path()))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.selvalib"});

    CRecordingSelva& device = AddRecording(42);
    EXPECT_TRUE(device.LoadLibraryFile(PathOf("a.selvalib")));
    EXPECT_EQ(device.GetPresetHeader(99).GetName(), "Lib 100");
}

TEST_F(SelvaFilesFixture, ARefusedLibraryChangesNothing)
{
    CRecordingSelva& source = AddRecording(41);
    FillLibrary(source);
    // A lock in slot 77 is what the two firmware cases below turn on: version 100120 refuses it,
    // 100170 takes it, and version 0, not yet known, does not hold up the load.
    Edit(source.GetPresetSettings(76).gains[5], [](auto& g) { g.lock = 0x81; });
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("a.selvalib")));
    const Bytes good = ReadBytes("a.selvalib");

    // Slot 2's input A band 1 type: its pair, the header, the settings
    // version, 12 channels and four words.
    Bytes corrupt = good;
    // Worked through, that is 39492 + 260 + 4 + 12 * 31 + 16 = 40144. A filter type of 50 is not
    // accepted in a used slot.
    PutU32LE(corrupt.data() + PairAt(2) + 260 + 4 + 12 * 31 + 16, 50);
    Bytes corruptFree = good;
    // Slot 5 is free, so the same bad type there does not stop the load.
    PutU32LE(corruptFree.data() + PairAt(5) + 260 + 4 + 12 * 31 + 16, 50);
    Bytes version3 = good;
    PutU32LE(version3.data() + 4, 3);
    Bytes laterRecord = good;
    // Unlike a bad value, an unknown settings version is refused even in a free slot.
    PutU32LE(laterRecord.data() + PairAt(5) + 260, 5); // a free slot's settings
    Bytes none = good;
    // Clears the 100 flags and keeps the pairs. With no slot in use the load returns false but
    // shows no box.
    std::fill(none.begin() + 8, none.begin() + 108, 0);
    // Slot 100 is in use and its pair ends the file, so the missing 100 bytes come out of its
    // settings.
    Bytes cut(good.begin(), good.end() - 100);

    struct SCase {
        const char* what;
        Bytes bytes;
        uint32_t firmware;
        std::vector<std::string> boxes;
        bool loads;
    };
    const std::vector<SCase> cases = {
        {"a used slot corrupt", corrupt, 100170, {kLibraryCorrupt}, false},
        {"a free slot corrupt", corruptFree, 100170, {}, true},
        {"locks on old firmware", good, 100120, {kLockedFirmware}, false},
        {"locks before a version is known", good, 0, {}, true},
        {"unknown version", version3, 100170, {"Load Failed - Unrecognised file version"}, false},
        {"a record of unknown version", laterRecord, 100170, {"Load Failed - Unrecognised file version"}, false},
        {"no slot used", none, 100170, {}, false},
        {"cut short", cut, 100170, {kLibraryCorrupt}, false},
    };
    int id = 50;
    for (const SCase& c : cases) {
        CRecordingSelva& device = AddRecording(id++);
        device.GetInfo().firmwareVersion = c.firmware;
        // Slot 51 is free in the library, so it tells the outcomes apart: a load that goes through
        // frees it and drops the name "Mine", and a refused one must leave both alone.
        device.SetPresetUsed(50, true);
        device.GetPresetHeader(50).SetName("Mine");
        WriteBytes("b.selvalib", c.bytes);
        window.boxes.clear();
        EXPECT_EQ(device.LoadLibraryFile(PathOf("b.selvalib")), c.loads) << c.what;
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_EQ(!device.queued.empty(), c.loads) << c.what;
        EXPECT_EQ(device.IsPresetUsed(50), !c.loads) << c.what;
        EXPECT_EQ(device.GetPresetHeader(50).GetName() == "Mine", !c.loads) << c.what;
    }
}

TEST_F(SelvaFilesFixture, Version1LibraryFillsThirtySlotsAndTheirFlagsOnly)
{
    CRecordingSelva& source = AddRecording(41);
    CRecordBytes b;
    b.U32(1).U32(1);
    // A version 1 file still has 100 flags but pairs for just 30 slots. The flags from slot 31 on
    // are set here to show that they have no effect on slots 41 and 46 below.
    Bytes flags(100, 1); // flags beyond slot 30 are not this file's
    flags[1] = 0;
    flags[2] = 7; // any byte but 0 marks a used slot
    b.Append(flags);
    for (int p = 1; p <= 30; ++p) {
        CXPArchive ar;
        // Works on a copy of the header, so renaming it leaves the source alone. Header and
        // settings go into one archive in that order, as the loader reads them.
        CSelvaPresetHeader header = source.GetPresetHeader(p - 1);
        header.SetName("Old " + std::to_string(p));
        header.Serialize(ar);
        source.GetPresetSettings(p - 1).Serialize(ar);
        b.Append(RecordWritten(ar));
    }
    WriteBytes("v1.selvalib", b.bytes);

    CRecordingSelva& device = AddRecording(42);
    device.SetPresetUsed(40, false);
    device.SetPresetUsed(45, true);
    device.GetPresetHeader(45).SetName("Mine");
    EXPECT_TRUE(device.LoadLibraryFile(PathOf("v1.selvalib")));
    // Of the 30 slots slot 2 is free, which leaves 29 with 5 steps each, 145 in total, and a
    // single delete.
    EXPECT_EQ(device.TransferTotal(), 29u * 5);
    EXPECT_EQ(device.Count(116), 1);
    EXPECT_EQ(device.GetPresetHeader(29).GetName(), "Old 30");
    EXPECT_FALSE(device.IsPresetUsed(1));
    EXPECT_TRUE(device.IsPresetUsed(2));
    EXPECT_FALSE(device.IsPresetUsed(40));
    EXPECT_TRUE(device.IsPresetUsed(45));
    EXPECT_EQ(device.GetPresetHeader(45).GetName(), "Mine");
}

TEST_F(SelvaFilesFixture, ALibraryBelowFirFirmwareCountsOnlyTheStepsItSends)
{
    CRecordingSelva& source = AddRecording(41);
    source.SetPresetUsed(0, true);
    source.GetPresetHeader(0).firMode = 2;
    source.GetPresetHeader(0).firMask = 0x0F;
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("fir.selvalib")));

    CRecordingSelva& device = AddRecording(42);
    // This firmware gets no FIR frames. Were the 9 FIR steps of mode 2 on 4 outputs still counted,
    // the total would be 14 and the five acknowledgements below could not bring the window to 100.
    device.GetInfo().firmwareVersion = 100150;
    CProgress progress;
    device.AttachProgressWindow(&progress);
    EXPECT_TRUE(device.LoadLibraryFile(PathOf("fir.selvalib")));
    EXPECT_EQ(device.Count(126), 5);
    EXPECT_EQ(device.Count(146) + device.Count(147) + device.Count(150), 0) << "no FIR frames for this firmware";
    for (int n = 0; n < 5; ++n) {
        // The acknowledgement is handed over with the device's lock held, taken anew for each one.
        CDevice::CScopedLock lock(device);
        device.OnAcknowledged(126);
    }
    ASSERT_EQ(progress.posts.size(), 5u);
    EXPECT_EQ(progress.posts.back(), std::make_pair(UWM_PROGRESS, uintptr_t{100})) << "the window closes";
    // The window is a local that ends with this function while the core still owns the device, so
    // the device must let go of its pointer first.
    device.AttachProgressWindow(nullptr);
}

TEST_F(SelvaFilesFixture, DisconnectingClosesALibrarysProgressWindow)
{
    CProgress progress;
    CRecordingSelva& device = AddRecording();
    device.AttachProgressWindow(&progress);
    device.Disconnect();
    ASSERT_EQ(progress.posts.size(), 1u);
    EXPECT_EQ(progress.posts[0].first, UWM_PROGRESS);
    // A position of 100 or more is what ends the window; without it the window would wait for
    // acknowledgements that no longer come.
    EXPECT_GE(progress.posts[0].second, 100u);
    device.AttachProgressWindow(nullptr);
}
