/*
 * Feeds hand-built reply frames to a device probe and checks what it queues, counts, posts and
 * stores, once for each probe row. Frame handles a reply at once, so follow-up requests and reply
 * counts can be read straight away, while changes to headers, settings and presets are read after
 * window.Pump() has run the posted work. A load is opened with an expected number of replies and
 * ends when they have all arrived or when a reply it counted on is dropped. Later tests cover
 * meters, uploads and wall panel actions.
 */
#include <fstream>
#include <functional>
#include <utility>

#include "core/codec/ProtocolCommands.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "devices/shared/MeterWords.h"
#include "tests/selva/SelvaProbe.h"

namespace {

// Over both second-generation family rows.
template <class Probe>
class SelvaMessages : public TProbeFixture<Probe>
{
};
TYPED_TEST_SUITE(SelvaMessages, ProbeRows, SProbeRowNames);

// Builds a reply of 264 bytes: the preset number, the size 256, then the header itself, whose
// offsets 225 to 227 hold the routing mode, FIR mode and FIR mask. Preset 0 is the current one;
// stored presets count from 1, so preset 5 lives in slot 4.
Bytes HeaderReply(uint32_t preset, uint8_t routingMode, uint8_t firMode, uint8_t firMask)
{
    Bytes p(264, 0);
    PutU32LE(p.data(), preset);
    PutU32LE(p.data() + 4, 256);
    // The zero fill supplies the terminator.
    std::memcpy(p.data() + 8, "Evening", 7);
    p[8 + 225] = routingMode;
    p[8 + 226] = firMode;
    p[8 + 227] = firMask;
    return p;
}

TYPED_TEST(SelvaMessages, DirectoryAsksForEachUsedHeaderAndExpectsFiveRepliesEach)
{
    // A count word, then one byte per preset: preset n is at 4 + n - 1. Eight presets make 4 + 8 =
    // 12 bytes.
    Bytes directory = Words({8});
    directory.resize(12, 0);
    directory[4 + 2] = 1; // preset 3
    directory[4 + 6] = 1; // preset 7
    directory[4 + 7] = 2; // not asked for
    this->device->Frame(118, directory);
    const auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 2u);
    for (size_t n = 0; n < 2; ++n) {
        EXPECT_EQ(queued[n].GetCommand(), 119);
        EXPECT_EQ(queued[n].GetTarget(), -1);
        EXPECT_TRUE(queued[n].IsKeepQueued());
        EXPECT_TRUE(queued[n].ExpectsReply());
    }
    // The request carries the preset number, one more than the byte's index: index 2 asks for
    // preset 3.
    EXPECT_EQ(Word(queued[0], 0), 3u);
    EXPECT_EQ(Word(queued[1], 0), 7u);
    // The five are the block replies of each preset, so 2 * 5 = 10. The header replies themselves
    // are not part of the count.
    EXPECT_EQ(this->device->GetExpectedReplies(), 10u);
    EXPECT_TRUE(this->device->IsLoading());

    this->window.Pump();
    // IsPresetUsed takes the slot, so preset 3 is asked about as 2.
    EXPECT_TRUE(this->device->IsPresetUsed(2));
    EXPECT_TRUE(this->device->IsPresetUsed(6));
    EXPECT_FALSE(this->device->IsPresetUsed(5));
}

TYPED_TEST(SelvaMessages, StoredPresetHeaderAsksForItsBlocksThenItsFirSet)
{
    this->ReportFirmware(100170);
    // The load has to be running before the header arrives: the longer timeout of 15 and the reply
    // count checked below depend on it.
    this->device->StartLoading(10);
    this->device->ClearQueue();
    // Mask 0x05 selects outputs 1 and 3, and FIR mode 2 takes two chunks for each. That makes 5
    // blocks, 4 chunks and 1 names request, the ten messages expected.
    this->device->Frame(119, HeaderReply(5, 3, 2, 0x05));
    const auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 10u);
    // While loading, blocks go to the end and every other request second:
    // the chunks and the names all go, in whatever order.
    std::vector<uint32_t> blocks, chunks;
    int names = 0;
    for (const CMessage& m : queued) {
        SCOPED_TRACE(m.GetCommand());
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_TRUE(m.ExpectsReply());
        EXPECT_EQ(m.GetTimeout(), 15u);
        if (m.GetCommand() == 120) {
            // Block requests count from 0 and FIR requests from 1, so the same preset is 4 here
            // and 5 below.
            EXPECT_EQ(Word(m, 0), 4u) << "slot index";
            blocks.push_back(Word(m, 1));
        } else if (m.GetCommand() == 149) {
            EXPECT_EQ(m.GetPayloadLength(), 8u);
            EXPECT_EQ(Word(m, 0), 5u) << "preset number";
            chunks.push_back(Word(m, 1));
        } else {
            EXPECT_EQ(m.GetCommand(), 151);
            EXPECT_EQ(Word(m, 0), 5u);
            ++names;
        }
    }
    // Block 2 is asked for last. With old firmware its arrival is the point at which locks are
    // dropped, as a later test shows, so the other blocks should be in by then.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{0, 1, 3, 4, 2}));
    // Only the set of chunks is promised, not their order, so they are sorted before the
    // comparison.
    std::sort(chunks.begin(), chunks.end());
    EXPECT_EQ(chunks, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(names, 1);
    // The blocks were already among the 10 given to StartLoading; the header adds its 4 chunks and
    // 1 names reply.
    EXPECT_EQ(this->device->GetExpectedReplies(), 15u);

    this->window.Pump();
    EXPECT_EQ(this->device->GetPresetHeader(4).GetName(), "Evening");
    EXPECT_EQ(this->device->GetPresetHeader(4).firMode, 2);

    // Without FIR firmware only the blocks are asked for.
    this->ReportFirmware(100169);
    this->device->Frame(119, HeaderReply(6, 0, 2, 0x05));
    EXPECT_EQ(this->device->Queued().size(), 5u);
}

TYPED_TEST(SelvaMessages, CurrentHeaderAsksForItsFirChunksAndRedrawsOnANewRoutingMode)
{
    this->ReportFirmware(100170);
    CViewPanel& panel = this->GivePanel(3);
    // Preset 0 with mask 0x81, outputs 1 and 8, in FIR mode 1, which takes one chunk for each
    // output.
    this->device->Frame(119, HeaderReply(0, 2, 1, 0x81));
    const auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 3u) << "two outputs of 256 taps, then the names";
    EXPECT_EQ(queued[0].GetCommand(), 149);
    // Chunks are numbered across the selected outputs, so the chunk of output 8 is number 1 and
    // not 7.
    EXPECT_EQ(Word(queued[1], 1), 1u);
    // No load is running, so the longer timeout of loads does not apply.
    EXPECT_EQ(queued[0].GetTimeout(), CMessage::kDefaultTimeout);
    EXPECT_EQ(queued[2].GetCommand(), 151);
    this->window.Pump();
    EXPECT_EQ(this->device->GetCurrentHeader().routingMode, 2);
    EXPECT_EQ(panel.views, std::vector<int>{3});
    EXPECT_EQ(this->Count(UWM_REDRAW_PANEL_POSTED), 1);

    this->window.ClearPosted();
    // The FIR mode and mask differ from the last header but the routing mode is still 2, and only
    // that calls for a redraw.
    this->device->Frame(119, HeaderReply(0, 2, 0, 0));
    this->window.Pump();
    EXPECT_EQ(this->Count(UWM_REDRAW_PANEL_POSTED), 0) << "same routing mode";
}

TYPED_TEST(SelvaMessages, FirChunksLandOnTheOutputsOfTheMask)
{
    this->ReportFirmware(100170);
    // FIR mode 3 has four chunks of 256 taps, and mask 0x80 gives all of them to output 8.
    this->device->Frame(119, HeaderReply(9, 0, 3, 0x80));
    // The header has to be stored before a chunk arrives, because its mask and mode decide which
    // output and taps the chunk belongs to.
    this->window.Pump();
    this->device->StartLoading(3);
    // Preset 9, chunk 2. The three words and 256 taps of four bytes make 12 + 1024 = 1036 bytes.
    Bytes chunk = Words({9, 2, 0});
    chunk.resize(1036, 0);
    // Starting at 1 keeps each tap sent different from zero, which the count of zeros below relies
    // on.
    for (uint32_t t = 0; t < 256; ++t)
        PutU32LE(chunk.data() + 12 + 4 * t, t + 1);
    this->device->Frame(149, chunk);
    PutU32LE(chunk.data() + 4, 4); // past output 8's four chunks
    this->device->Frame(149, chunk);
    // The chunk out of range is counted as a reply although it stores nothing; otherwise the load
    // would wait for it.
    EXPECT_EQ(this->device->GetReceivedReplies(), 2u);
    this->window.Pump();
    const auto& taps = this->device->GetPresetSettings(8).firCoefficients;
    // Chunk 2 begins at tap 2 * 256 = 512 and ends at 767, so the taps on either side must still
    // be 0.
    EXPECT_EQ(taps[CSelvaSettings::FirTap(7, 511)], 0);
    EXPECT_EQ(taps[CSelvaSettings::FirTap(7, 512)], 1);
    EXPECT_EQ(taps[CSelvaSettings::FirTap(7, 767)], 256);
    EXPECT_EQ(taps[CSelvaSettings::FirTap(7, 768)], 0);
    // Exactly the 256 taps of one chunk are set, which shows that chunk 4 wrote nowhere.
    EXPECT_EQ(std::count(taps.begin(), taps.end(), 0), 8 * 1024 - 256);

    // The preset number, then eight names of 64 bytes: 4 + 8 * 64 = 516.
    Bytes names(516, 0);
    PutU32LE(names.data(), 9);
    std::memcpy(names.data() + 4 + 64 * 7, "Sub cabinet", 11);
    std::memset(names.data() + 4, 'x', 64); // no terminator: all 64 taken
    this->device->Frame(151, names);
    this->window.Pump();
    EXPECT_EQ(this->device->GetPresetSettings(8).firNames[7], "Sub cabinet");
    EXPECT_EQ(this->device->GetPresetSettings(8).firNames[0], std::string(64, 'x'));
    EXPECT_EQ(this->device->GetReceivedReplies(), 3u);
}

TYPED_TEST(SelvaMessages, BlocksOfOldFirmwareLoseTheirLocksAfterBlockTwo)
{
    // The two versions on either side of the boundary: 100120 loses its locks, 100121 keeps them.
    for (uint32_t firmware : {100120u, 100121u}) {
        SCOPED_TRACE(firmware);
        this->ReportFirmware(firmware);
        CSelvaSettings locked = this->device->GetCurrentSettings();
        auto g = locked.crossPoints[0].GetSettings();
        g.lock = 0x81;
        g.gain = -450;
        locked.crossPoints[0].SetSettings(g);
        // The codec writes the block itself, so the test depends on its size table and not on byte
        // offsets.
        Bytes data(CSelvaBlockCodec::kBlockDataSize[2]);
        CSelvaBlockCodec::SaveBlock(locked, 2, data.data());
        this->device->StartLoading(1);
        // A block reply is the slot, the block number and the data size, followed by the data.
        this->device->Frame(120, Concat({Words({3, 2, static_cast<uint32_t>(data.size())}), data}));
        EXPECT_EQ(this->device->GetReceivedReplies(), 1u);
        this->window.Pump();
        const auto& cross = this->device->GetPresetSettings(3).crossPoints[0].GetSettings();
        EXPECT_EQ(cross.gain, -450);
        EXPECT_EQ(cross.lock, firmware == 100120u ? 0 : 0x81);
    }
    this->device->StartLoading(5);
    // Blocks run from 0 to 4, so 5 is the first number without a meaning.
    this->device->Frame(120, Concat({Words({3, 5, 16}), Bytes(2000, 0)}));
    EXPECT_EQ(this->device->GetReceivedReplies(), 0u) << "an unknown block counts nothing";
}

TYPED_TEST(SelvaMessages, PresetConfirmationsChangeTheSlots)
{
    // A change to the current settings, so that the store below can be seen to copy them into the
    // slot.
    auto& current = this->device->GetCurrentSettings();
    auto g = current.gains[2].GetSettings();
    g.gain = -1200;
    current.gains[2].SetSettings(g);
    // The device counts the terminator in the name's length.
    this->device->Frame(114, Concat({Words({9, 0x4, 6}), Hex({'N', 'i', 'g', 'h', 't', 0})}));
    this->window.Pump();
    EXPECT_TRUE(this->device->IsPresetUsed(9));
    EXPECT_EQ(this->device->GetPresetHeader(9).GetName(), "Night");
    EXPECT_EQ(this->device->GetPresetHeader(9).recallFlags, 0x4u);
    EXPECT_EQ(this->device->GetPresetSettings(9).gains[2].GetSettings().gain, -1200);
    // The current preset counts from 1, with 0 for none: slot 9 is preset 10.
    EXPECT_EQ(this->device->GetInfo().currentPreset, 10);

    // Three bytes without a terminator replace only the first three letters of "Night". The next
    // frame counts the terminator, so the name ends after "Day".
    this->device->Frame(117, Concat({Words({9, 3}), Hex({'D', 'a', 'y'})}));
    this->window.Pump();
    EXPECT_EQ(this->device->GetPresetHeader(9).GetName(), "Dayht") << "copied over the start of the name";
    this->device->Frame(117, Concat({Words({9, 4}), Hex({'D', 'a', 'y', 0})}));
    this->window.Pump();
    EXPECT_EQ(this->device->GetPresetHeader(9).GetName(), "Day");

    this->window.sent.clear();
    // Slot 9 holds the current preset, so deleting it also sets the current preset back to 0.
    this->device->Frame(116, Words({9}));
    this->window.Pump();
    EXPECT_FALSE(this->device->IsPresetUsed(9));
    EXPECT_EQ(this->device->GetPresetHeader(9).GetName(), "Preset 10");
    EXPECT_EQ(this->device->GetPresetHeader(9).recallFlags, 0u);
    EXPECT_EQ(this->device->GetInfo().currentPreset, 0);
    ASSERT_EQ(this->window.sent.size(), 1u) << "no panel: only the remote refresh";
    EXPECT_EQ(this->window.sent[0].message, UWM_DEVICE_LOAD_COMPLETE);

    this->device->GetInfo().currentPreset = 3;
    // Slot 5 is preset 6, not the current preset 3.
    this->device->Frame(116, Words({5}));
    this->window.Pump();
    EXPECT_EQ(this->device->GetInfo().currentPreset, 3) << "another slot was deleted";
}

// Each dropped frame is logged once per command by its command and length,
// and ends a load that counted on it: the blocks, and the headers and FIR
// replies of stored presets (the current preset's count for nothing).
TYPED_TEST(SelvaMessages, ShortOrOutOfRangeFramesAreDroppedLoggedAndEndTheLoadThatAwaitedThem)
{
    struct SCase {
        const char* what;
        int32_t command;
        Bytes payload;
        bool failsLoad;
    };
    auto sized = [](size_t n) { return Bytes(n, 0); };
    // Overwrites the front of a copy without growing it, so the buffer needs four bytes for each
    // word given.
    auto withWords = [](Bytes b, std::initializer_list<uint32_t> words) {
        size_t at = 0;
        for (uint32_t w : words) {
            PutU32LE(b.data() + at, w);
            at += 4;
        }
        return b;
    };
    // A payload of zeros names preset 0, the current one, so the same short frame fails a load
    // only once a stored preset is written into it. A payload too short to name a preset counts as
    // a stored one.
    const SCase cases[] = {
        {"info one byte short", 104, sized(91), false},
        {"meters one word short", 111, sized(143), false},
        {"current header one byte short", 119, sized(263), false},
        {"stored header one byte short", 119, withWords(sized(263), {3}), true},
        {"header too short to name its preset", 119, sized(3), true},
        {"header of preset 101", 119, withWords(sized(264), {101}), true},
        {"status one byte short", 128, sized(59), false},
        {"current FIR chunk one byte short", 149, sized(1035), false},
        {"stored FIR chunk one byte short", 149, withWords(sized(1035), {3}), true},
        {"FIR chunk of preset 101", 149, withWords(sized(1036), {101}), true},
        {"current FIR names one byte short", 151, sized(515), false},
        {"stored FIR names one byte short", 151, withWords(sized(515), {3}), true},
        {"FIR names of preset 101", 151, withWords(sized(516), {101}), true},
        {"stored name of 65 bytes", 114, withWords(sized(12 + 65), {1, 0, 65}), false},
        {"stored name past the payload", 114, withWords(sized(12 + 4), {1, 0, 5}), false},
        {"stored slot 100", 114, withWords(sized(12), {100, 0, 0}), false},
        {"renamed with 65 bytes", 117, withWords(sized(8 + 65), {1, 65}), false},
        {"renamed past the payload", 117, withWords(sized(8 + 2), {1, 3}), false},
        {"recalled slot 100", 115, withWords(sized(4), {100}), false},
        {"deleted slot -1", 116, withWords(sized(4), {0xFFFFFFFF}), false},
        {"directory of 101", 118, withWords(sized(4 + 101), {101}), false},
        {"directory past the payload", 118, withWords(sized(4 + 3), {4}), false},
        {"block of slot 100", 120, withWords(sized(12 + 1264), {100, 3, 1264}), true},
        {"block of number 5", 120, withWords(sized(12 + 1264), {0, 5, 1264}), true},
        {"block shorter than its table", 120, withWords(sized(12 + 687), {0, 0, 688}), true},
        {"block too short for its words", 120, sized(11), true},
        {"lock word one byte short", 131, sized(3), false},
        {"relay without its type", 135, sized(7), false},
    };
    // The second round sends the same frames again, so that the log check below would find a
    // repeated line.
    for (int round = 0; round < 2; ++round) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Opens a fresh load for each case, as the one before may have ended it. With 100
            // replies expected, a single frame can end the load only by failing it.
            this->device->StartLoading(100);
            const uint32_t failedBefore = this->device->GetFailedLoads();
            this->device->Frame(c.command, c.payload);
            EXPECT_TRUE(this->device->Queued().empty());
            EXPECT_EQ(this->device->GetReceivedReplies(), 0u);
            EXPECT_EQ(this->device->IsLoading(), !c.failsLoad);
            EXPECT_EQ(this->device->GetFailedLoads(), failedBefore + (c.failsLoad ? 1u : 0u));
            // Zero means that a dropped frame left no work for the window.
            EXPECT_EQ(this->window.Pump(), 0u);
            EXPECT_TRUE(this->window.PostedNumbers().empty()) << "a failed load is not posted as complete";
        }
    }
    const std::string log = this->core->GetLog().GetText();
    const std::string prefix = "Dropped a frame from device " + std::to_string(this->device->GetId()) + ": command ";
    // Command 104 has one case here, so the length in its line is known.
    EXPECT_NE(log.find(prefix + "104, 91 payload bytes\r\n"), std::string::npos) << log;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops before the length, since several cases share a command and only the first of them
        // is logged.
        const std::string line = prefix + std::to_string(c.command) + ",";
        const std::size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "once per command";
    }
}

// A load counts what it asked for: the blocks of the listed presets and the
// FIR replies of those that run FIR, not the current preset's FIR replies;
// after a load failed, late replies count for nothing.
TYPED_TEST(SelvaMessages, TheLoadCountsExactlyTheRepliesItAskedFor)
{
    // This version has FIR support, without which the header would ask for blocks alone.
    this->ReportFirmware(100170);
    Bytes directory = Words({4});
    directory.resize(8, 0);
    directory[4 + 2] = 1; // preset 3
    this->device->Frame(118, directory);
    ASSERT_EQ(this->device->GetExpectedReplies(), 5u);
    this->device->Frame(119, HeaderReply(3, 0, 1, 0x01)); // one chunk and the names
    // The 5 blocks known from the directory, plus 1 chunk and 1 names reply.
    EXPECT_EQ(this->device->GetExpectedReplies(), 7u);

    auto firChunk = [](uint32_t preset) { return Words({preset, 0, 1024}); };
    auto sized = [](Bytes b, size_t n) {
        b.resize(n, 0);
        return b;
    };
    // These two are well formed but belong to preset 0, which the load did not ask for.
    this->device->Frame(149, sized(firChunk(0), 1036));
    this->device->Frame(151, sized(Words({0}), 516));
    EXPECT_EQ(this->device->GetReceivedReplies(), 0u) << "the current preset's FIR is not counted";
    // Blocks name the slot, so 2 is preset 3. With these five and the chunk, six of the seven
    // replies are in.
    for (uint32_t block : {0u, 1u, 3u, 4u, 2u})
        this->device->Frame(120, sized(Words({2, block, CSelvaBlockCodec::kBlockDataSize[block]}),
                                 12 + CSelvaBlockCodec::kBlockDataSize[block]));
    this->device->Frame(149, sized(firChunk(3), 1036));
    EXPECT_TRUE(this->device->IsLoading()) << "the stored preset's names are still awaited";
    EXPECT_EQ(this->Count(UWM_DEVICE_LOAD_COMPLETE), 0);
    this->device->Frame(151, sized(Words({3}), 516));
    EXPECT_FALSE(this->device->IsLoading());
    EXPECT_EQ(this->Count(UWM_DEVICE_LOAD_COMPLETE), 1);
    EXPECT_EQ(this->device->GetFailedLoads(), 0u);

    this->window.ClearPosted();
    this->device->StartLoading(2);
    // Declares 688 bytes and brings 100, so the frame is dropped and the load fails.
    this->device->Frame(120, sized(Words({2, 0, 688}), 12 + 100));
    EXPECT_EQ(this->device->GetFailedLoads(), 1u);
    // Two valid blocks would have met the expected count of 2, had the load still been open.
    for (uint32_t block : {0u, 1u})
        this->device->Frame(120, sized(Words({2, block, CSelvaBlockCodec::kBlockDataSize[block]}),
                                 12 + CSelvaBlockCodec::kBlockDataSize[block]));
    EXPECT_FALSE(this->device->IsLoading());
    EXPECT_EQ(this->device->GetReceivedReplies(), 0u);
    EXPECT_EQ(this->Count(UWM_DEVICE_LOAD_COMPLETE), 0);
}

// The directory's header requests share the current header request's frame
// header; they never take its place.
TYPED_TEST(SelvaMessages, TheCurrentHeaderRequestOutlastsTheDirectorysHeaderRequests)
{
    {
        // SyncToDevice is called with the device lock held; the inner scope gives it up before
        // Frame is called.
        CDevice::CScopedLock lock(*this->device);
        this->device->SyncToDevice(0);
    }
    Bytes directory = Words({4});
    directory.resize(8, 0);
    directory[4 + 3] = 1; // preset 4
    this->device->Frame(118, directory);
    std::vector<std::pair<int32_t, uint32_t>> headers;
    for (const CMessage& m : this->device->Queued())
        if (m.GetCommand() == 119)
            headers.emplace_back(m.GetTarget(), Word(m, 0));
    // Both requests have target -1 and differ only in their payload. The current header, preset 0,
    // keeps its place ahead of preset 4.
    EXPECT_EQ(headers, (std::vector<std::pair<int32_t, uint32_t>>{{-1, 0}, {-1, 4}}));
}

TYPED_TEST(SelvaMessages, InformationNamesTheDeviceAndFollowsTheGlobalToggle)
{
    CViewPanel& panel = this->GivePanel(1);
    // Set before the reply arrives: the information reply is what makes the device send the global
    // state on as command 123.
    this->core->SetGlobalMute(1);
    // The name starts at 8, the firmware version is at 68 and the sample rate at 72.
    Bytes info(92, 0);
    std::memcpy(info.data() + 8, "Stage left", 10);
    PutU32LE(info.data() + 8 + 60, 100200);
    PutU32LE(info.data() + 8 + 64, 48000);
    this->device->Frame(104, info);
    this->window.Pump();
    EXPECT_EQ(this->device->GetName(), "Stage left");
    EXPECT_EQ(this->device->GetFirmwareVersion(), 100200u);
    EXPECT_EQ(panel.rates, std::vector<uint32_t>{48000});
    const auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 123);
    EXPECT_EQ(Word(queued[0], 0), 1u);
    EXPECT_EQ(this->Count(UWM_REFRESH_SIDEBAR), 1);
    EXPECT_EQ(this->Count(UWM_REFRESH_MAIN_PANEL), 1);
}

TYPED_TEST(SelvaMessages, AChangeOnTheDeviceFetchesTheCurrentHeaderAndEveryChannel)
{
    this->device->Frame(132, {});
    const auto queued = this->device->Queued();
    // One request for the current header and one for each of the 12 channels, four inputs and
    // eight outputs.
    ASSERT_EQ(queued.size(), 13u);
    EXPECT_EQ(queued[0].GetCommand(), 119);
    EXPECT_EQ(Word(queued[0], 0), 0u);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(queued[c + 1].GetTarget(), c);
        EXPECT_EQ(queued[c + 1].GetIndex(), -1);
        EXPECT_EQ(queued[c + 1].GetCommand(), 104);
        EXPECT_TRUE(queued[c + 1].ExpectsReply());
    }
}

TYPED_TEST(SelvaMessages, SystemViewShowsTheLockWordAndAesBits)
{
    CViewPanel& panel = this->GivePanel(5);
    this->device->Frame(131, Words({0x20004}));
    this->device->Frame(130, Hex({3}));
    this->window.Pump();
    EXPECT_EQ(this->device->GetInfo().lockWord, 0x20004u);
    EXPECT_EQ(this->device->GetInfo().aesPairs, 3);
    // The panel is on view 5, so each of the two frames updates it once.
    EXPECT_EQ(panel.views, (std::vector<int>{5, 5}));
    // On another view the new lock word must not touch the panel, so the count stays at 2.
    panel.view = 0;
    this->device->Frame(131, Words({0}));
    this->window.Pump();
    EXPECT_EQ(panel.views.size(), 2u);
}

TYPED_TEST(SelvaMessages, MetersPostOnlyWhatCanBeSeen)
{
    // 37 words, the last of which is the error count. A frame may also stop after 36 words, at 144
    // bytes, and then leaves the count as it was.
    Bytes meters(148, 0);
    PutU32LE(meters.data() + 4 * 36, 7);
    this->device->Frame(111, Bytes(meters.begin(), meters.begin() + 144));
    EXPECT_TRUE(this->window.PostedNumbers().empty()) << "no panel and no monitor";
    EXPECT_EQ(this->device->GetMessageErrorCount(), 0);

    this->device->Frame(111, meters);
    // The count is taken over in Frame itself, even when nobody is watching and nothing is posted.
    EXPECT_EQ(this->device->GetMessageErrorCount(), 7);
    EXPECT_TRUE(this->window.PostedNumbers().empty());

    this->GivePanel(5);
    // View 5 shows the error count but no levels, so the frame posts a redraw and no values.
    this->device->NotePanelState(5, -1, true);
    PutU32LE(meters.data() + 4 * 36, 8);
    this->device->Frame(111, meters);
    EXPECT_EQ(this->device->GetMessageErrorCount(), 8);
    EXPECT_EQ(this->window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});

    this->window.ClearPosted();
    // View 0 shows levels, so now the values are posted and the redraw is not.
    this->device->NotePanelState(0, -1, true);
    PutU32LE(meters.data(), 1u << 23);
    this->device->Frame(111, meters);
    EXPECT_EQ(this->window.PostedNumbers(), std::vector<uint32_t>{UWM_APPLY_DEVICE_VALUES});
    this->device->SetConnected(true);
    this->window.Pump();
    EXPECT_EQ(this->device->GetParameterValue({this->device->GetId(), 0, 7, 0, 0, 0}).level, 76);

    this->window.ClearPosted();
    this->device->NotePanelState(0, -1, false);
    // The system monitor is a reader of its own: values are posted although the device's panel is
    // noted as closed, together with a tile change.
    this->core->SetCurrentPanel(this->core->GetSystemPanel(ESystemPanel::SystemMonitor));
    this->device->Frame(111, meters);
    EXPECT_EQ(this->window.PostedNumbers(), (std::vector<uint32_t>{UWM_APPLY_DEVICE_VALUES, UWM_DEVICE_TILE_CHANGED}));
}

// A frame that repeats the last one handed over would set every value to
// what it holds already: it posts nothing until its bytes, its readers or
// the values it set may have changed.
TYPED_TEST(SelvaMessages, ARepeatedMeterFramePostsNothingUntilItsValuesMayHaveChanged)
{
    CDevice& device = *this->device;
    this->device->SetConnected(true);
    this->core->SetCurrentPanel(this->core->GetSystemPanel(ESystemPanel::SystemMonitor));
    const std::vector<uint32_t> handedOver{UWM_APPLY_DEVICE_VALUES, UWM_DEVICE_TILE_CHANGED};
    Bytes meters(144, 0);
    PutU32LE(meters.data(), 1u << 23);
    std::size_t batchSize = 0;
    // Sends the present bytes and returns the numbers of the messages posted, in order. When
    // nothing is posted, batchSize keeps its last value.
    auto send = [&] {
        this->window.ClearPosted();
        this->device->Frame(111, meters);
        const auto posted = this->window.Posted();
        std::vector<uint32_t> numbers;
        for (const auto& m : posted)
            numbers.push_back(m.message);
        // wParam carries a pointer to the batch, so its size is read before Pump handles the
        // message.
        if (!posted.empty() && posted[0].message == UWM_APPLY_DEVICE_VALUES)
            batchSize = reinterpret_cast<const CParameterValueBatch*>(posted[0].wParam)->size();
        this->window.Pump();
        return numbers;
    };
    EXPECT_EQ(send(), handedOver);
    const std::size_t everyLevel = batchSize;
    EXPECT_GT(everyLevel, 1u);
    EXPECT_TRUE(send().empty()) << "the same bytes again";

    PutU32LE(meters.data() + 4 * 5, 1u << 22); // input B's level
    EXPECT_EQ(send(), handedOver);
    // A changed frame hands over the whole batch again, so the size equals that of the first
    // frame.
    EXPECT_EQ(batchSize, everyLevel) << "every reading, not only the one that moved";
    const int32_t id = device.GetId();
    EXPECT_EQ(device.GetParameterValue({id, 0, 7, 0, 0, 0}).level, 76);
    EXPECT_TRUE(send().empty());

    // A frame the window could not take is not held: the next one goes.
    this->window.acceptPosts = false;
    // One flipped bit makes the frame new, so it would be posted if the window accepted it.
    meters[8] ^= 1;
    send();
    this->window.acceptPosts = true;
    // The bytes are those of the refused frame. They go out because a frame counts as held only
    // once it was handed over.
    EXPECT_EQ(send(), handedOver) << "after a refused post";

    // Each entry is an event after which the values set by the last frame may no longer stand, or
    // after which more of them are wanted. The bytes stay the same throughout.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a value set through the core",
         [&] {
             std::vector<CRectangle> rects;
             this->core->SetParameterValue(CParameterValue(CParameterAddress(id, 1, 0, 0, 0, 0), -600), rects, nullptr,
                                           false, false, false);
         }},
        {"a hand-over",
         [&] {
             device.PostHandOver([](CDevice&) {});
             this->window.Pump();
         }},
        {"a request queued",
         [&] {
             CDevice::CScopedLock lock(device);
             device.QueueMessage(std::make_unique<CMessage>(-1, 0, Command::DeviceInfo, 0u, true));
         }},
        {"a panel that shows more readings", [&] { this->device->NotePanelState(0, -1, true); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Makes sure the present bytes are the held ones, so that a post after the change is due
        // to the change alone.
        send();
        change();
        const std::vector<uint32_t> posted = send();
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.front(), UWM_APPLY_DEVICE_VALUES);
        EXPECT_TRUE(send().empty()) << "held again";
    }

    // A meter poll queued says nothing new.
    {
        CDevice::CScopedLock lock(device);
        // Unlike the device information request above, this message leaves the held frame valid;
        // otherwise each poll would defeat the comparison.
        device.QueueMessage(std::make_unique<CMessage>(-1, 0, Command::Meters, 0u, true));
    }
    EXPECT_TRUE(send().empty()) << "after a meter poll";
}

// The row's column: Paxo reads its input compressor and dynamic EQ words
// signed, so a negative word is the floor; Selva reads them unsigned.
TYPED_TEST(SelvaMessages, TheInputReductionWordsAreReadByTheRowsColumn)
{
    const bool paxo = std::is_same_v<TypeParam, CPaxoProbe>;
    this->GivePanel(0);
    this->device->NotePanelState(0, -1, true);
    this->device->SetConnected(true);
    Bytes meters(144, 0);
    // Each input has five words, its compressor being the second, so input C's is word 5 * 2 + 1 =
    // 11.
    PutU32LE(meters.data() + 4 * (5 * 2 + 1), static_cast<uint32_t>(-600)); // input C's compressor
    PutU32LE(meters.data() + 4 * (5 * 3 + 1), 1u << 23);
    this->device->Frame(111, meters);
    this->window.Pump();
    const int32_t id = this->device->GetId();
    // Read unsigned, -600 is 4294966696, about 512 times 1 << 23. That ratio is 54.18 dB, or 5418
    // in hundredths. Read signed it is negative and gives the floor.
    EXPECT_EQ(this->device->GetParameterValue({id, 2, ObjectNumber::ThirdMeter, 0, 0, 0}).level,
              paxo ? MeterWords::kZeroLevel : 5418);
    // 1 << 23 is the reference and positive either way, so both rows read 0.
    EXPECT_EQ(this->device->GetParameterValue({id, 3, ObjectNumber::ThirdMeter, 0, 0, 0}).level, 0);
}

TYPED_TEST(SelvaMessages, MeterValuesTellTheFrameHandlerOfAPanelOpenedSince)
{
    CViewPanel& panel = this->GivePanel(2);
    panel.channel = 1;
    this->device->SetConnected(true);
    // With the monitor open the first frame is posted at all, since the device has not been told
    // of its panel through NotePanelState.
    this->core->SetCurrentPanel(this->core->GetSystemPanel(ESystemPanel::SystemMonitor));
    Bytes meters(144, 0);
    PutU32LE(meters.data() + 4 * (5 * 1 + 2), 1u << 23); // input B, band 0
    const CParameterAddress band(this->device->GetId(), 1, 9, 0, 0, 0);
    this->device->Frame(111, meters);
    this->window.Pump();
    // The first frame was handed over without the bands. Applying its values is what finds the
    // open panel and tells the frame handler about it.
    EXPECT_EQ(this->device->GetParameterValue(band).level, 0) << "not seen yet";
    // The same bytes again. They are not held back, because the panel now wants more readings than
    // the last frame delivered.
    this->device->Frame(111, meters);
    this->window.Pump();
    EXPECT_EQ(this->device->GetParameterValue(band).level, -602);
}

TYPED_TEST(SelvaMessages, AcknowledgedUploadStepsReportProgress)
{
    CRecordingWindow progress;
    this->device->AttachProgressWindow(&progress);
    // Four steps, so each acknowledgement is worth 25 percent. The fifth one below exceeds the
    // transfer and posts nothing.
    this->device->StartTransfer(4);
    for (int32_t command : {126, 147, 125, 150, 126})
        this->device->Acknowledge(command);
    ASSERT_EQ(progress.posts.size(), 4u);
    EXPECT_EQ(progress.posts[0], std::make_pair(UWM_PROGRESS, uintptr_t{25}));
    EXPECT_EQ(progress.posts[3], std::make_pair(UWM_PROGRESS, uintptr_t{100}));
    // The window is a local, so the device has to let go of it before it is destroyed.
    this->device->AttachProgressWindow(nullptr);
}

TYPED_TEST(SelvaMessages, FirmwareRepliesWalkTheFileToTheEnd)
{
    const auto path = this->dataFolder.Path() / "image.bin";
    {
        // The inner scope closes the stream, so the whole file is on disk before Load reads it.
        std::ofstream out(path, std::ios::binary);
        out << std::string(250, 'f');
    }
    auto& file = this->device->GetFirmwareFile();
    // Chunks of 100 bytes split the 250 into 100, 100 and 50.
    ASSERT_TRUE(file.Load(Utf8ToCString(path.string()), 100));
    CRecordingWindow firmware;
    this->device->AttachFirmwareWindow(&firmware);
    this->device->SuspendKeepAlivesForTest();

    // The reply to 100 sends chunk 0, and each reply to 101 sends the next one. The third finds no
    // chunk left and sends 102 instead.
    this->device->Frame(100, Words({0}));
    for (int n = 0; n < 3; ++n)
        this->device->Frame(101, Words({0}));
    auto queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 4u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(queued[n].GetCommand(), 101);
        EXPECT_EQ(queued[n].GetIndex(), n);
    }
    EXPECT_EQ(queued[0].GetPayloadLength(), 100u);
    EXPECT_EQ(queued[2].GetPayloadLength(), 50u);
    EXPECT_EQ(queued[3].GetCommand(), 102);
    ASSERT_EQ(firmware.posts.size(), 3u);
    // Progress is in hundredths of a percent: 100 of 250 bytes is 40 percent, or 4000.
    EXPECT_EQ(firmware.posts[0].second, 4000u);
    // Three full chunks of 100 would make 120 percent. The value is held at 9999, because 10000 is
    // kept for the reply to 102.
    EXPECT_EQ(firmware.posts[2], std::make_pair(UWM_FIRMWARE_PROGRESS, uintptr_t{9999})) << "120 % is not done";
    EXPECT_TRUE(this->device->KeepAlivesSuspended());

    this->device->ClearQueue();
    this->device->Frame(102, {});
    queued = this->device->Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 108);
    EXPECT_FALSE(queued[0].ExpectsReply());
    EXPECT_EQ(firmware.posts.back().second, 10000u);
    // Keep-alives stay suspended until the reply to 102 has ended the upload.
    EXPECT_FALSE(this->device->KeepAlivesSuspended());
    this->device->AttachFirmwareWindow(nullptr);
}

TYPED_TEST(SelvaMessages, ARefusedFirmwareStartOrChunkEndsTheUploadAsAFailure)
{
    const auto path = this->dataFolder.Path() / "image.bin";
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(250, 'f');
    }
    // A status other than 0 is a refusal. The two values differ so that the status posted can be
    // told apart.
    for (const auto& [command, status] : {std::pair{100, 1u}, std::pair{101, 3u}}) {
        SCOPED_TRACE(command);
        auto& file = this->device->GetFirmwareFile();
        ASSERT_TRUE(file.Load(Utf8ToCString(path.string()), 100));
        CRecordingWindow firmware;
        this->device->AttachFirmwareWindow(&firmware);
        this->device->SuspendKeepAlivesForTest();
        this->device->ClearQueue();
        // A chunk can be refused only after a start was accepted, so that case begins the upload
        // first.
        if (command == 101)
            this->device->Frame(100, Words({0}));
        // Drops the chunk which the accepted start has queued, so the queue shows only what the
        // refusal causes.
        this->device->ClearQueue();
        this->device->Frame(command, Words({status}));
        EXPECT_TRUE(this->device->Queued().empty()) << "nothing more is sent";
        EXPECT_FALSE(this->device->KeepAlivesSuspended());
        ASSERT_FALSE(firmware.posts.empty());
        // The window receives the device's own status with the failure.
        EXPECT_EQ(firmware.posts.back(), std::make_pair(UWM_FIRMWARE_FAILED, uintptr_t{status}));
        this->device->AttachFirmwareWindow(nullptr);
    }
}

// A wall panel's event payload: the record length and the page index
// nobody reads, the type at 8, the item name, then the type's fields from 72.
Bytes Relay(uint32_t type, const Bytes& fields)
{
    // The part shared by all types is 72 bytes long; the item name in it is left as zeros.
    Bytes b(72, 0);
    PutU32LE(b.data(), 0x1F4);
    PutU32LE(b.data() + 4, 2); // a page index that is no type
    PutU32LE(b.data() + 8, type);
    return Concat({b, fields});
}

Bytes MacBytes(const uint8_t* mac)
{
    return Bytes(mac, mac + 6);
}

TYPED_TEST(SelvaMessages, WallPanelActionsReachTheDeviceTheyName)
{
    // Entries with this address stand beside our own in the lists below, to show that the device
    // picks out its own.
    const uint8_t other[6] = {0x00, 0x1C, 0x44, 0x99, 0x99, 0x99};
    const Bytes ours = MacBytes(TestFixture::kMac);
    auto& s = this->device->GetCurrentSettings();

    // Gains: the item's settings, the count at 84, the level in the last four bytes.
    const Bytes gains = Relay(2, Concat({Words({0, 1000, 50}), Words({4}),                //
                                         ours, Words({301, 0, 5, 0, 0}),                  // channel 6
                                         MacBytes(other), Words({301, 0, 7, 0, 0}),       // another device
                                         ours, Words({301, 1, 6, 2, 0}),                  // input C to output 3
                                         ours, Words({301, 12, 6, 1, 0}),                 // no network matrix here
                                         Words({static_cast<uint32_t>(-800)})}));
    this->GoOnline();
    // A second device of the wall panel model, there so that its queue can show whether a report
    // was sent back.
    auto* wallPanel =
        static_cast<CTestDevice*>(this->core->AddDevice(this->core->CreateDevice(ModelCode::Zepa, 0, ""), 0, false));
    ASSERT_NE(wallPanel, nullptr);
    // Three words after the common 72 bytes put the count at 84. Each entry is a MAC and five
    // words, 26 bytes, and the one level after the last entry applies to them all.
    this->device->Relay(gains);
    EXPECT_TRUE(this->device->Queued().empty()) << "applied on the user-interface thread";
    this->window.Pump();
    EXPECT_EQ(s.gains[5].GetSettings().gain, -800);
    EXPECT_EQ(s.gains[7].GetSettings().gain, 0);
    // The entry names output channel 6, which is 4 + 2: the four inputs come first, so this is
    // output index 2.
    EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(2, 2)].GetSettings().gain, -800);
    EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(1, 2)].GetSettings().gain, 0);

    this->device->Relay(Relay(3, Concat({Words({2}), ours, Words({301, 0, 9, 0, 1}), MacBytes(other),
                                   Words({301, 0, 8, 0, 1})})));
    this->window.Pump();
    EXPECT_TRUE(s.gains[9].GetSettings().flags & CGainObj::kMute);
    EXPECT_FALSE(s.gains[8].GetSettings().flags & CGainObj::kMute);

    // Output 2 listens to input D alone.
    this->device->Relay(Relay(4, Concat({Words({1}), ours, Words({301, 1, 5, 0}), Words({1}), ours,
                                   Words({301, 1, 5, 3})})));
    this->window.Pump();
    // Channel 5 is output index 1 and the chosen input is 3, so inputs 0 to 2 end up muted on that
    // output.
    for (int input = 0; input < 4; ++input) {
        const bool muted = s.crossPoints[CSelvaSettings::CrossPoint(input, 1)].GetSettings().flags & CGainObj::kMute;
        EXPECT_EQ(muted, input != 3) << input;
    }
    EXPECT_TRUE(this->device->Queued().empty()) << "the device made these changes itself";
    const auto reports = wallPanel->Queue();
    EXPECT_TRUE(std::none_of(reports.begin(), reports.end(), [](const CMessage* m) { return m->GetCommand() == 136; }))
        << "no gains report goes back to the panels";

    this->device->SetPresetUsed(4, true);
    // Pairs of a MAC and a slot. Ours is the second, and its slot 4 becomes current preset 5.
    this->device->Relay(Relay(1, Concat({Words({2}), MacBytes(other), Words({7}), ours, Words({4})})));
    this->window.Pump();
    EXPECT_EQ(this->device->GetInfo().currentPreset, 5);

    // A zero MAC names nobody, even a device that has none yet.
    auto unmatched = std::make_unique<CSelvaProbe>(this->core.get(), this->core->TakeNextId(), CMacAddress());
    // The pointer is taken before ownership passes to the core, which keeps the device alive for
    // the lines below.
    CSelvaProbe* blank = unmatched.get();
    this->core->AppendDevice(std::move(unmatched));
    // The entry's MAC equals the device's own, both being all zeros, so a plain comparison would
    // mute channel 4.
    blank->Relay(Relay(3, Concat({Words({1}), Bytes(6, 0), Words({301, 0, 4, 0, 1})})));
    this->window.Pump();
    EXPECT_FALSE(blank->GetCurrentSettings().gains[4].GetSettings().flags & CGainObj::kMute);
}

} // namespace
