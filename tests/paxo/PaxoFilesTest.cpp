// The Paxo row's preset, locked preset, library and first-generation files,
// read from and written to bytes laid out from the file tables.
#include <gtest/gtest.h>

#include "tests/paxo/PaxoFilesFixture.h"

namespace {

// Loads files of known bytes into recording devices, then checks the settings held, the commands
// queued, the message boxes shown and, for the current formats, the bytes saved back. The
// fixture's builders give each field a value computed from its position, so a misplaced field
// shows up as a wrong number. Refusal tests first plant names, flags or a preset number on the
// device and expect them to survive with nothing queued. Forget and the clearing of the window's
// lists separate one load from the next, since both accumulate.
constexpr const char* kCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
constexpr const char* kUnrecognised = "Load Failed - Unrecognised file version";
constexpr const char* kWrongPassword = "Load Failed - Password incorrect";
constexpr const char* kLockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
// The leading version takes 4 bytes, the header record 260 (4 for its version, 240 shared, 16 for
// the peak taps), and the settings record the rest. The final 8 * 8 is the version and length of
// eight empty FIR names, so a name adds just its own characters.
constexpr std::size_t kPresetFile = 4 + 260 + 39060 + 8 * 8;
// A library slot is a header and a settings record without the preset file's leading version;
// 39124 is 39060 plus the 64 bytes of empty name records.
constexpr std::size_t kPair = 260 + 39124;

using S = CSelvaSettings;

// The marks of PaxoSettingsRecord, as the device holds them.
void ExpectMarks(const CSelvaSettings& s, uint8_t lock = 0)
{
    // The expected values follow from the marks: channel 11 has gain -100 x 12 = -1200, and
    // channel 7 is an output, so it carries the lock.
    EXPECT_EQ(s.gains[0].GetSettings().gain, -100);
    EXPECT_EQ(s.gains[11].GetSettings().gain, -1200);
    EXPECT_EQ(s.gains[7].GetSettings().lock, lock);
    EXPECT_EQ(s.delays[9].GetSettings().delay, 90u);
    // Frequencies are in hundredths of a hertz. Input 3 band 7 is band 8 x 3 + 7 = 31 overall,
    // giving 1031 Hz or 103100.
    EXPECT_EQ(s.inputBands[S::InputBand(3, 7)].GetSettings().frequency, 100000u + 100 * 31);
    EXPECT_EQ(s.deqBands[S::DeqBand(2, 2)].GetSettings().maxEffect, 608);
    EXPECT_EQ(s.compressors[1].GetSettings().knee, 201);
    EXPECT_EQ(s.geqs[2].GetSettings().gains[2], -300);
    EXPECT_EQ(s.outputBands[S::OutputBand(7, 15)].GetSettings().frequency, 200000u + 100 * 127);
    EXPECT_EQ(s.outputLowPass[4].GetSettings().type, 205);
    EXPECT_EQ(s.limiters[6].GetSettings().knee, 306);
    // The file stores cross-points output by output, while the mark is numbered input by input: 8
    // x 2 + 5 = 21, hence -210. Reading them in plain sequence would put another value here.
    EXPECT_EQ(s.crossPoints[S::CrossPoint(2, 5)].GetSettings().gain, -210);
    EXPECT_EQ(s.firCoefficients[S::FirTap(5, 0)], 6);
}

} // namespace

TEST_F(PaxoFilesFixture, PresetFileReadsTheTableBytesSendsThemWholeAndWritesThemBack)
{
    CRecordingPaxo& device = AddPaxo();
    CFakeSelvaPanel& panel = GivePanelTo(device);
    const Bytes table = PaxoPresetFile("Stage", {.firName = "sub.txt"});
    ASSERT_EQ(table.size(), kPresetFile + 7);
    WriteBytes("a.Paxopre", table);
    // The EQ defeat and the preset number are set beforehand so that the load has something to
    // reset; both are expected to be zero afterwards.
    device.SetEqDefeat(2, true, 0x3F);
    device.GetInfo().currentPreset = 0x85;
    // Setting up the device and panel may have posted messages, and exactly one redraw is expected
    // from the load.
    window.sent.clear();

    device.LoadPresetFile(PathOf("a.Paxopre"));

    ExpectMarks(device.GetCurrentSettings());
    const CSelvaPresetHeader& h = device.GetCurrentHeader();
    EXPECT_EQ(h.GetName(), "Stage");
    // The first four channels are inputs, so channel 5 is the second output.
    EXPECT_EQ(h.GetChannelName(5), "Out2");
    EXPECT_EQ(h.sampleRate, 48000u);
    EXPECT_EQ(h.linkMasks[8], 0x30);
    EXPECT_EQ(h.firDelays[7], 8);
    EXPECT_EQ(device.GetCurrentSettings().firNames[0], "sub.txt");
    EXPECT_FALSE(device.IsEqDefeated(2));
    EXPECT_EQ(device.GetEqDefeatWord(2), 0);
    EXPECT_EQ(device.Commands(), kWholePresetSends) << "header, blocks 0, 1, 3, 4, 2, FIR off";
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(panel.graphInvalidations, 1);
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);
    EXPECT_TRUE(window.boxes.empty());

    // Comparing whole files also covers fields not checked above, such as the 0xCAFE word in the
    // header, which must survive the round trip unchanged.
    ASSERT_TRUE(device.SavePresetFile(PathOf("b.Paxopre")));
    EXPECT_EQ(ReadBytes("b.Paxopre"), table) << "written as the table lays it out";

    // A preset running FIR sends its set in place of FIR off.
    WriteBytes("fir.Paxopre", PaxoPresetFile("Fir", {}, 2));
    // Drops the first load's commands, so the list below describes the second load alone.
    device.Forget();
    device.LoadPresetFile(PathOf("fir.Paxopre"));
    // Starts like a normal preset: 125 for the header and 126 for each of the five blocks. Mode 2
    // comes with mask 0x0F, which selects outputs 1-4.
    std::vector<int32_t> firSet = {125, 126, 126, 126, 126, 126};
    firSet.insert(firSet.end(), 8, 147); // 4 outputs of 512 taps in 1024-byte chunks
    firSet.push_back(150);
    firSet.push_back(146);
    EXPECT_EQ(device.Commands(), firSet) << "chunks, names, then the FIR configuration";
}

TEST_F(PaxoFilesFixture, ACorruptPresetFileChangesAndSendsNothing)
{
    CRecordingPaxo& device = AddPaxo();
    device.GetCurrentHeader().SetName("Mine");
    device.GetInfo().currentPreset = 7;
    // A full copy taken before the loads, since a partly applied file could alter a setting that
    // no single check would look at.
    const CSelvaSettings before = device.GetCurrentSettings();
    const Bytes good = PaxoPresetFile("Stage");
    // One file fails early, on the type of input A's first band. The other lacks its last 9 bytes,
    // so it fails only after nearly all settings have been read; leaving the device untouched then
    // requires that nothing is applied until the whole file has been accepted.
    for (const Bytes& bytes : {PaxoPresetFile("Stage", {.badInputBandType = 50}), Bytes(good.begin(), good.end() - 9)}) {
        WriteBytes("bad.Paxopre", bytes);
        window.boxes.clear();
        device.LoadPresetFile(PathOf("bad.Paxopre"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{kCorrupt});
        EXPECT_EQ(device.GetCurrentSettings(), before);
        EXPECT_EQ(device.GetCurrentHeader().GetName(), "Mine");
        EXPECT_TRUE(device.queued.empty());
        EXPECT_EQ(device.GetInfo().currentPreset, 7);
    }
}

TEST_F(PaxoFilesFixture, LockedVersion1KeepsItsMarksOrUnlocksWithItsBase64Password)
{
    CRecordingPaxo& device = AddPaxo();
    WriteBytes("l.Paxolpre", PaxoLockedFile(1, "U2VzYW1l", {.lock = 0x81})); // "Sesame"

    // An answer is ready in case the reader asks, but loading with the locks kept must not prompt.
    AnswerPassword("never asked");
    device.LoadLockedPresetFile(PathOf("l.Paxolpre"));
    EXPECT_EQ(passwordAsked, 0);
    ExpectMarks(device.GetCurrentSettings(), 0x81);
    EXPECT_TRUE(device.GetCurrentSettings().HasLockedParameters());
    EXPECT_EQ(device.Commands(), kWholePresetSends);

    struct SCase {
        std::optional<std::string> typed;
        std::vector<std::string> boxes;
        bool loads;
    };
    // "Sesam" guards against comparing only as many characters as were typed. Cancelling loads
    // nothing and shows no box. The right password comes last, because the check after the loop
    // needs the state it leaves; until then the locks from the first load are still present.
    for (const SCase& c : {SCase{"Sesamf", {kWrongPassword}, false}, SCase{"Sesam", {kWrongPassword}, false},
                           SCase{std::nullopt, {}, false}, SCase{"Sesame", {}, true}}) {
        // The name tells whether this round loaded: a successful load replaces it with "Locked".
        device.GetCurrentHeader().SetName("Before");
        device.Forget();
        window.boxes.clear();
        passwordAsked = 0;
        AnswerPassword(c.typed);
        device.LoadLockedPresetFileUnlocked(PathOf("l.Paxolpre"));
        EXPECT_EQ(passwordAsked, 1);
        EXPECT_EQ(Boxes(), c.boxes) << c.typed.value_or("cancel");
        EXPECT_EQ(device.GetCurrentHeader().GetName(), c.loads ? "Locked" : "Before");
        EXPECT_EQ(device.queued.empty(), !c.loads);
    }
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters()) << "every lock cleared";
}

TEST_F(PaxoFilesFixture, ALockedFileOfAnyVersionBut1IsRefusedByBothReaders)
{
    CRecordingPaxo& device = AddPaxo();
    // The digest form a Selva writes is not this family's.
    CRecordingSelva& selva = AddRecording(41);
    // The save is given copies of the header and settings, so the Selva device's own stay out of
    // it.
    CSelvaPresetHeader header = selva.GetCurrentHeader();
    auto settings = std::make_unique<CSelvaSettings>(selva.GetCurrentSettings());
    ASSERT_TRUE(selva.SaveLockedPresetFile(PathOf("v2.Paxolpre"), header, *settings, "x"));
    // "eA==" is the Base64 form of "x", the same password that is answered below, so a refusal can
    // only be due to the version.
    WriteBytes("v0.Paxolpre", PaxoLockedFile(0, "eA==", {}));
    WriteBytes("v3.Paxolpre", PaxoLockedFile(3, "eA==", {}));
    device.GetCurrentHeader().SetName("Mine");
    AnswerPassword("x");
    for (const char* name : {"v2.Paxolpre", "v0.Paxolpre", "v3.Paxolpre"}) {
        for (bool unlock : {false, true}) {
            window.boxes.clear();
            if (unlock)
                device.LoadLockedPresetFileUnlocked(PathOf(name));
            else
                device.LoadLockedPresetFile(PathOf(name));
            EXPECT_EQ(Boxes(), std::vector<std::string>{kUnrecognised}) << name << unlock;
            EXPECT_TRUE(device.queued.empty()) << name << unlock;
            EXPECT_EQ(device.GetCurrentHeader().GetName(), "Mine");
        }
    }
    // The version is rejected before the password prompt, even by the unlocking reader.
    EXPECT_EQ(passwordAsked, 0);

    // The Selva row still reads the later form.
    selva.LoadLockedPresetFileUnlocked(PathOf("v2.Paxolpre"));
    EXPECT_EQ(passwordAsked, 1);
    EXPECT_EQ(selva.Commands(), kWholePresetSends);
}

TEST_F(PaxoFilesFixture, Version2LibraryFillsEverySlotSendsTheUsedOnesAndWritesBack)
{
    const Bytes table = PaxoLibraryFile(2, {1, 2, 3, 10, 100}, 3);
    // 108 is two 4-byte versions and 100 flag bytes; the pairs follow for used and free slots
    // alike.
    ASSERT_EQ(table.size(), 108 + 100 * kPair);
    WriteBytes("a.Paxolib", table);
    CRecordingPaxo& device = AddPaxo();
    CFakeSelvaPanel& panel = GivePanelTo(device);
    device.GetInfo().currentPreset = 3;
    window.sent.clear();

    EXPECT_TRUE(device.LoadLibraryFile(PathOf("a.Paxolib")));

    EXPECT_EQ(device.TransferTotal(), 5u * 5 + 9) << "FIR mode 2 on mask 0x0F adds 1 + 4 x 512 x 4 / 1024";
    // Five used slots give five headers and 5 x 5 = 25 blocks, and the 95 free ones a delete each.
    // The 8 chunks come from slot 3 alone, the only one running FIR.
    EXPECT_EQ(device.Count(125), 5);
    EXPECT_EQ(device.Count(126), 25);
    EXPECT_EQ(device.Count(147), 8);
    EXPECT_EQ(device.Count(116), 95);
    // If a later delete took the place of an earlier one, the queue would hold fewer entries than
    // were put into it.
    EXPECT_EQ(device.QueuedNow(), device.queued.size()) << "no delete replaced another";
    // Slots count from 1 in the file but from 0 here, so index 99 is slot 100 and index 3 is the
    // unflagged slot 4.
    EXPECT_TRUE(device.IsPresetUsed(99));
    EXPECT_FALSE(device.IsPresetUsed(3));
    EXPECT_EQ(device.GetPresetHeader(9).GetName(), "Slot 10");
    // Slot 51 is not flagged as used, yet its settings are filled from the file too.
    ExpectMarks(device.GetPresetSettings(50));
    EXPECT_EQ(device.GetInfo().currentPreset, 3);
    // A library replaces stored presets and not the current settings, so unlike a preset load it
    // leaves the graph alone.
    EXPECT_EQ(panel.graphInvalidations, 0);
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);

    ASSERT_TRUE(device.SaveLibraryFile(PathOf("b.Paxolib")));
    EXPECT_EQ(ReadBytes("b.Paxolib"), table);
}

TEST_F(PaxoFilesFixture, Version1LibraryFillsThirtySlotsAndDeletesTheFreeOnesAmongThem)
{
    Bytes table = PaxoLibraryFile(1, {1, 3, 4, 30});
    // The flags start at byte 8, so this is slot 3.
    table[8 + 2] = 7;  // any byte but 0 marks a used slot
    table[8 + 60] = 1; // a flag past slot 30 is not this file's
    WriteBytes("v1.Paxolib", table);
    CRecordingPaxo& device = AddPaxo();
    // Index 45 lies beyond the file's 30 slots and must keep its flag and name. Index 1 lies
    // within them but is free in the file, so its flag must be cleared.
    device.SetPresetUsed(45, true);
    device.GetPresetHeader(45).SetName("Mine");
    device.SetPresetUsed(1, true);

    EXPECT_TRUE(device.LoadLibraryFile(PathOf("v1.Paxolib")));

    EXPECT_EQ(device.TransferTotal(), 4u * 5);
    std::vector<int32_t> deleted;
    for (const auto& q : device.queued)
        if (q.command == 116) {
            // Each delete must ask to stay queued, or a later one could replace it.
            EXPECT_TRUE(q.keepQueued);
            deleted.push_back(q.first);
        }
    // The 26 free slots among the first 30, in ascending order; the file's slots 1, 3, 4 and 30
    // are indexes 0, 2, 3 and 29.
    std::vector<int32_t> expected;
    for (int32_t s = 0; s < 30; ++s)
        if (s != 0 && s != 2 && s != 3 && s != 29)
            expected.push_back(s);
    EXPECT_EQ(deleted, expected);
    EXPECT_FALSE(device.IsPresetUsed(1));
    EXPECT_TRUE(device.IsPresetUsed(2));
    EXPECT_FALSE(device.IsPresetUsed(60));
    EXPECT_TRUE(device.IsPresetUsed(45));
    EXPECT_EQ(device.GetPresetHeader(29).GetName(), "Slot 30");
    EXPECT_EQ(device.GetPresetHeader(45).GetName(), "Mine");
}

TEST_F(PaxoFilesFixture, ARefusedLibraryChangesNothing)
{
    const Bytes good = PaxoLibraryFile(2, {1, 2});
    Bytes version3 = good;
    // The library version is the second word, after the leading 4 bytes.
    PutU32LE(version3.data() + 4, 3);
    struct SCase {
        const char* what;
        Bytes bytes;
        uint32_t firmware;
        std::vector<std::string> boxes;
    };
    // A library without used slots is refused silently. The cut one loses 100 bytes from slot 100,
    // which is free, and is still refused although slots 1 and 2 are complete.
    const std::vector<SCase> cases = {
        {"a used slot corrupt", PaxoLibraryFile(2, {1}, 0, {.badInputBandType = 50}), 100170, {kLibraryCorrupt}},
        {"locks on firmware 1-100120", PaxoLibraryFile(2, {2}, 0, {.lock = 0x81}), 100120, {kLockedFirmware}},
        {"unknown version", version3, 100170, {kUnrecognised}},
        {"no slot used", PaxoLibraryFile(2, {}), 100170, {}},
        {"cut short", Bytes(good.begin(), good.end() - 100), 100170, {kLibraryCorrupt}},
    };
    int id = 50;
    for (const SCase& c : cases) {
        // A new device for each case, so one case's outcome cannot hide another's.
        CRecordingPaxo& device = AddPaxo(id++);
        device.GetInfo().firmwareVersion = c.firmware;
        // No file here flags index 50, and each would name it "Slot 51", so an accepted load would
        // change both values.
        device.SetPresetUsed(50, true);
        device.GetPresetHeader(50).SetName("Mine");
        WriteBytes("b.Paxolib", c.bytes);
        window.boxes.clear();
        EXPECT_FALSE(device.LoadLibraryFile(PathOf("b.Paxolib"))) << c.what;
        EXPECT_EQ(Boxes(), c.boxes) << c.what;
        EXPECT_TRUE(device.queued.empty()) << c.what;
        EXPECT_TRUE(device.IsPresetUsed(50)) << c.what;
        EXPECT_EQ(device.GetPresetHeader(50).GetName(), "Mine") << c.what;
    }
}

TEST_F(PaxoFilesFixture, FirstGenerationPresetMapsOntoThePaxoDefaults)
{
    CRecordingPaxo& device = AddPaxo();
    // Copied before the edits below, which put in values the older file does not supply; the
    // import must return them to the defaults or to zero.
    const CSelvaSettings defaults = device.GetCurrentSettings();
    Edit(device.GetCurrentSettings().geqs[1], [](auto& g) { g.gains[0] = 300; });
    device.GetCurrentHeader().firDelays[2] = 40;
    device.GetCurrentHeader().firMode = 3;
    WriteBytes("k.korapre", KoraPresetFile("Kora"));

    device.LoadKoraPresetFile(PathOf("k.korapre"));

    const CSelvaSettings& s = device.GetCurrentSettings();
    const CSelvaPresetHeader& h = device.GetCurrentHeader();
    // 1012 Hz is band 6 x 2 + 0 = 12: the older layout has six bands per input, so bands 6 and 7
    // have no source and take their defaults.
    EXPECT_EQ(s.inputBands[S::InputBand(2, 0)].GetSettings().frequency, 101200u);
    for (int b : {6, 7})
        EXPECT_EQ(s.inputBands[S::InputBand(1, b)], defaults.inputBands[S::InputBand(1, b)]) << b;
    // Outputs bring eight bands, leaving 8-15 at their defaults.
    EXPECT_EQ(s.outputBands[S::OutputBand(0, 7)].GetSettings().frequency, 200700u);
    for (int b = 8; b < 16; ++b)
        EXPECT_EQ(s.outputBands[S::OutputBand(5, b)], defaults.outputBands[S::OutputBand(5, b)]) << b;
    // With two dynamic bands per input, input 1 band 1 is 600 + 2 x 1 + 1 = 603, and the third
    // band stays at its default.
    EXPECT_EQ(s.deqBands[S::DeqBand(1, 1)].GetSettings().maxEffect, 603);
    EXPECT_EQ(s.deqBands[S::DeqBand(1, 2)], defaults.deqBands[S::DeqBand(1, 2)]);
    EXPECT_EQ(s.geqs[1], defaults.geqs[1]);
    EXPECT_EQ(s.compressors[3].GetSettings().knee, 203);
    // The knee comes from the file while the reference level stays at the Paxo default.
    EXPECT_EQ(s.compressors[3].GetReferenceLevel(), 2200);
    EXPECT_EQ(s.limiters[7].GetSettings().knee, 307);
    EXPECT_EQ(h.GetName(), "Kora");
    EXPECT_EQ(h.routingMode, 3);
    EXPECT_EQ(h.linkMasks[8], 0x30);
    EXPECT_EQ(h.firOptions, 0u);
    EXPECT_EQ(h.firMode, 0);
    EXPECT_EQ(h.firMask, 0);
    EXPECT_EQ(h.firDelays[2], 0);
    EXPECT_EQ(device.Commands(), kWholePresetSends) << "imports send FIR off";

    WriteBytes("bad.korapre", KoraPresetFile("Bad", {.badInputBandType = 50}));
    device.Forget();
    device.LoadKoraPresetFile(PathOf("bad.korapre"));
    // The boxes were not cleared in between, so this also shows that the good import raised none.
    EXPECT_EQ(Boxes(), std::vector<std::string>{kCorrupt});
    EXPECT_TRUE(device.queued.empty());
}

TEST_F(PaxoFilesFixture, FirstGenerationLibraryFillsThirtySlotsAtFiveRepliesEach)
{
    WriteBytes("k.koralib", KoraLibraryFile({1, 5, 30}));
    CRecordingPaxo& device = AddPaxo();
    device.SetPresetUsed(40, true);
    EXPECT_TRUE(device.LoadKoraLibraryFile(PathOf("k.koralib")));
    EXPECT_EQ(device.TransferTotal(), 3u * 5);
    EXPECT_EQ(device.Count(146), 3) << "FIR off for each used slot";
    // The file covers 30 slots and three are used, so 27 are deleted; slots past 30 get no delete.
    EXPECT_EQ(device.Count(116), 27);
    EXPECT_EQ(device.GetPresetHeader(4).GetName(), "Slot 5");
    EXPECT_EQ(device.GetPresetHeader(4).firMode, 0);
    EXPECT_TRUE(device.IsPresetUsed(40)) << "slots beyond 30 keep their flags";

    WriteBytes("bad.koralib", KoraLibraryFile({2}, {.badInputBandType = 50}));
    // A second device starts with an empty queue, so the refusal can be checked without the first
    // import's sends.
    CRecordingPaxo& other = AddPaxo(41);
    EXPECT_FALSE(other.LoadKoraLibraryFile(PathOf("bad.koralib")));
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLibraryCorrupt});
    EXPECT_TRUE(other.queued.empty());
}
