/*
 * Loads first-generation preset and library files into a recording device and checks how their
 * values land in the Selva settings and which commands follow. Parts that the older format lacks
 * must end at Selva defaults or cleared, whatever the device held before. A refused file must
 * leave settings, slot flags and names untouched and queue no command. The test files are built in
 * memory by helpers whose options add a lock mark or a bad band type.
 */
#include <functional>

#include <gtest/gtest.h>

#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"

namespace {

constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";

} // namespace

TEST_F(SelvaFilesFixture, FirstGenerationPresetMapsOntoSelvaDefaults)
{
    CRecordingSelva& device = AddRecording();
    // Copied before the edits below, so it holds the untouched defaults that the rows compare
    // with.
    const CSelvaSettings defaults = device.GetCurrentSettings();
    // These three edits dirty fields the old format does not carry. Without them, the rows on
    // graphic EQ, coefficients and FIR delays would pass even if the load left those fields alone.
    device.GetCurrentSettings().geqs[1].SetSettings({.gains = {300}, .bypass = 1});
    device.GetCurrentSettings().firCoefficients[5] = 9;
    device.GetCurrentHeader().firDelays[2] = 40;
    WriteBytes("k.korapre", KoraPresetFile("Kora", {.outputLock = 0x81}));

    device.LoadKoraPresetFile(PathOf("k.korapre"));
    const CSelvaSettings& s = device.GetCurrentSettings();
    const CSelvaPresetHeader& h = device.GetCurrentHeader();

    using S = CSelvaSettings;
    struct SRow {
        const char* what;
        // Each check is a callable, so it runs in the loop after the load, and a failure reports
        // its own label instead of stopping at the first.
        std::function<bool()> holds;
    };
    // Channel arrays hold four inputs and then eight outputs, so gains[11] is output 8 and channel
    // name 4 is the first output. Cross-points are stored by input, eight outputs each: C is input
    // index 2 and output 5 is index 4, giving 2 * 8 + 4 = 20.
    const SRow rows[] = {
        {"channel gains", [&] { return s.gains[0].GetSettings().gain == -100 && s.gains[11].GetSettings().gain == -1200; }},
        {"delays", [&] { return s.delays[7].GetSettings().delay == 700u; }},
        {"input bands 1-6", [&] { return s.inputBands[S::InputBand(2, 0)].GetSettings().frequency == 101200u; }},
        {"input bands 7-8 Selva defaults",
         [&] { return s.inputBands[S::InputBand(1, 6)] == defaults.inputBands[S::InputBand(1, 6)] &&
                      s.inputBands[S::InputBand(3, 7)] == defaults.inputBands[S::InputBand(3, 7)]; }},
        {"input high-pass", [&] { return s.inputHighPass[3].GetSettings().type == 104; }},
        {"DEQ bands 1-2", [&] { return s.deqBands[S::DeqBand(1, 1)].GetSettings().maxEffect == 603; }},
        {"DEQ band 3 Selva default", [&] { return s.deqBands[S::DeqBand(1, 2)] == defaults.deqBands[S::DeqBand(1, 2)]; }},
        {"compressor with its reference",
         [&] { return s.compressors[3].GetSettings().knee == 203 && s.compressors[3].GetReferenceLevel() == 2200; }},
        {"output bands 1-8", [&] { return s.outputBands[S::OutputBand(0, 7)].GetSettings().frequency == 200700u; }},
        {"output bands 9-16 Selva defaults",
         [&] {
             // All eight upper bands are compared, since the old format fills only the first eight
             // of the sixteen per output.
             for (int b = 8; b < 16; ++b)
                 if (!(s.outputBands[S::OutputBand(5, b)] == defaults.outputBands[S::OutputBand(5, b)]))
                     return false;
             return true;
         }},
        {"output crossovers", [&] { return s.outputHighPass[2].GetSettings().type == 105 &&
                                           s.outputLowPass[2].GetSettings().type == 205; }},
        {"limiters", [&] { return s.limiters[7].GetSettings().knee == 307; }},
        {"cross-point C to 5 on index 20", [&] { return s.crossPoints[20].GetSettings().gain == -200; }},
        {"lock marks travel", [&] { return s.gains[5].GetSettings().lock == 0x81; }},
        {"graphic EQ Selva default", [&] { return s.geqs[1] == defaults.geqs[1]; }},
        {"FIR coefficients cleared", [&] { return s.firCoefficients[5] == 0; }},
        {"header names and words",
         [&] { return h.GetName() == "Kora" && h.GetChannelName(4) == "Out1" && h.sampleRate == 48000 &&
                      h.reserved212 == 0xCAFE && h.recallFlags == 0x13 && h.reserved224 == 0x5A &&
                      h.routingMode == 3 && h.linkMasks[8] == 0x30; }},
        {"FIR off", [&] { return h.firOptions == 0 && h.firMode == 0 && h.firMask == 0 && h.firDelays[2] == 0; }},
    };
    for (const SRow& row : rows)
        EXPECT_TRUE(row.holds()) << row.what;
    EXPECT_EQ(device.Commands(), kWholePresetSends);
    EXPECT_TRUE(window.boxes.empty()) << "output DEQ dropped without a message";

    WriteBytes("v1.korapre", KoraPresetFile("Kora", {.outputLock = 0x81}, 1));
    device.LoadKoraPresetFile(PathOf("v1.korapre"));
    // The previous load left 0x81 in this gain, so a version 1 file must write 0 over the mark and
    // not merely skip it.
    EXPECT_EQ(device.GetCurrentSettings().gains[5].GetSettings().lock, 0) << "version 1 has no lock marks";
}

TEST_F(SelvaFilesFixture, ACorruptFirstGenerationPresetChangesNothing)
{
    CRecordingSelva& device = AddRecording();
    const CSelvaSettings before = device.GetCurrentSettings();
    // One invalid band type rejects the whole preset. Comparing the complete settings shows that
    // no value read before the bad one was applied.
    WriteBytes("k.korapre", KoraPresetFile("Kora", {.badInputBandType = 50}));
    device.LoadKoraPresetFile(PathOf("k.korapre"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Load Failed - Settings file corrupt"});
    EXPECT_EQ(device.GetCurrentSettings(), before);
    EXPECT_TRUE(device.queued.empty());
}

TEST_F(SelvaFilesFixture, FirstGenerationLibraryFillsThirtySlots)
{
    std::vector<int> used;
    // Slot numbers in the list are 1-based: 2, 4 and so on up to 24. The last one is therefore
    // found at index 23 below, under the name "Slot 24".
    for (int p = 1; p <= 12; ++p)
        used.push_back(2 * p);
    WriteBytes("k.koralib", KoraLibraryFile(used));
    CRecordingSelva& device = AddRecording();
    // This slot lies beyond the thirty that the file covers; its flag and name are set first to
    // show that the load does not touch them.
    device.SetPresetUsed(60, true);
    device.GetPresetHeader(60).SetName("Mine");
    EXPECT_TRUE(device.LoadKoraLibraryFile(PathOf("k.koralib")));
    EXPECT_EQ(device.TransferTotal(), 60u);
    // Twelve of the thirty slots are used, which leaves 18 unused ones for command 116. Commands
    // 125 and 146 come once for each used slot.
    EXPECT_EQ(device.Count(116), 18);
    EXPECT_EQ(device.Count(125), 12);
    EXPECT_EQ(device.Count(146), 12) << "FIR off for every used slot";
    EXPECT_EQ(device.GetPresetHeader(23).GetName(), "Slot 24");
    EXPECT_EQ(device.GetPresetSettings(23).crossPoints[20].GetSettings().gain, -200);
    EXPECT_TRUE(device.IsPresetUsed(60)) << "slots beyond 30 keep their flags";
    EXPECT_EQ(device.GetPresetHeader(60).GetName(), "Mine");
}

TEST_F(SelvaFilesFixture, ARefusedFirstGenerationLibraryChangesNothing)
{
    // All three used slots get the bad band type, so the same message is expected three times:
    // reading goes on after a corrupt slot to report the others.
    Bytes twoCorrupt = KoraLibraryFile({1, 2, 3}, {.badInputBandType = 50});
    struct SCase {
        const char* what;
        Bytes bytes;
        uint32_t firmware;
        std::vector<std::string> boxes;
    };
    Bytes version2 = KoraLibraryFile({1});
    // The file's version word is at offset 4. The patch below at offset 108 leaves that word valid
    // and changes only a record inside, yet both give the same message.
    PutU32LE(version2.data() + 4, 2);
    Bytes laterRecord = KoraLibraryFile({1});
    PutU32LE(laterRecord.data() + 108, 4); // the first pair's header
    // The lock case alone uses firmware 100120; the others use 100170, so their refusal comes from
    // the file. A library without used slots also returns false, but shows no message.
    const std::vector<SCase> cases = {
        {"each corrupt used pair told once", twoCorrupt, 100170, {kLibraryCorrupt, kLibraryCorrupt, kLibraryCorrupt}},
        {"locks on old firmware", KoraLibraryFile({4}, {.outputLock = 0x81}), 100120,
         {"Cannot load locked settings into this firmware version - update firmware to latest version"}},
        {"unknown version", version2, 100170, {"Load Failed - Unrecognised file version"}},
        {"a record of unknown version", laterRecord, 100170, {"Load Failed - Unrecognised file version"}},
        {"no slot used", KoraLibraryFile({}), 100170, {}},
    };
    int id = 50;
    for (const SCase& c : cases) {
        CRecordingSelva& device = AddRecording(id++);
        device.GetInfo().firmwareVersion = c.firmware;
        // Marks slot 0 as used with its default name. The file of the lock case leaves that slot
        // unused, so applying it would show up as a lost flag.
        device.SetPresetUsed(0, true);
        WriteBytes("b.koralib", c.bytes);
        // All cases share one window, so earlier messages are dropped to compare only those of
        // this load.
        window.boxes.clear();
        EXPECT_FALSE(device.LoadKoraLibraryFile(PathOf("b.koralib"))) << c.what;
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_TRUE(device.queued.empty()) << c.what;
        EXPECT_TRUE(device.IsPresetUsed(0)) << c.what;
        EXPECT_EQ(device.GetPresetHeader(0).GetName(), "Preset 1") << c.what;
    }
}
