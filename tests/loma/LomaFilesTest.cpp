// The Loma files byte for byte from their layouts, their readers' refusals
// (nothing taken, nothing sent) and what a load takes and sends.
#include <fstream>

#include <QLineEdit>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/LockedPresetPassword.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaPresetFiles.h"
#include "shell/PasswordDlg.h"
#include "tests/loma/LomaDialogFixture.h"
#include "tests/loma/LomaSettingsEdits.h"
#include "tests/proc4x8/ObjectRecordBytes.h"
#include "tests/support/RecordingWindow.h"
#include "tests/shell/DialogTestHelpers.h"

namespace {

// 4 for the version, 44 for the name, 8 x 12 for channel names, 8 for rate and value A, 8 link
// masks, 8 for flags and value B, and 4 device bytes: 172.
constexpr std::size_t kHeaderRecord = 172;
constexpr std::size_t kSettingsRecord = 3016;

// The header record as its table lays it out: version 2, name, the 8
// channel names, rate, value A, the 8 link masks, recall flags, value B, the
// device bytes.
Bytes HeaderRecord(const CLomaPresetHeader& h)
{
    CRecordBytes b;
    // Both kinds of text take a fixed width, 44 bytes for the name and 12 for each channel, so
    // every later field has a constant offset whatever the names are.
    b.U32(2).Text(h.GetName(), 44);
    for (int s = 0; s < 8; ++s)
        b.Text(h.GetChannelName(s), 12);
    b.U32(static_cast<uint32_t>(h.sampleRate)).U32(static_cast<uint32_t>(h.deviceValueA));
    // The four input masks come before the four output masks; swapping the two loops would still
    // give the right size but the wrong file.
    for (uint8_t m : h.inputLinkMasks)
        b.U8(m);
    for (uint8_t m : h.outputLinkMasks)
        b.U8(m);
    b.U32(h.recallFlags).U32(static_cast<uint32_t>(h.deviceValueB));
    for (uint8_t d : h.deviceBytes)
        b.U8(d);
    return b.bytes;
}

// The settings record as the records' own tests pin it.
Bytes SettingsRecord(const CLomaSettings& settings)
{
    // Serialize works on a non-const object, so the caller's settings are copied first. The bytes
    // come from the program's own serializer, which means these tests check where the record
    // stands in a file rather than its inner layout.
    CLomaSettings copy = settings;
    CXPArchive ar;
    copy.Serialize(ar);
    return RecordWritten(ar);
}

// Works with real files in a temporary directory. Its tests use AddProbe, whose probe runs the
// real readers and writers, instead of the recording probe of the dialog tests.
class LomaFiles : public LomaDialogFixture
{
protected:
    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }
    Bytes Read(const std::string& name) const { return ReadFileBytes(files.Path() / name); }
    void Write(const std::string& name, const Bytes& bytes) const
    {
        // Binary mode keeps bytes that look like line ends unchanged on every platform. The stream
        // is closed when the function returns, so a reader called next sees the complete file.
        std::ofstream out(files.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        // Takes the texts recorded by the window, which are not the same list as the fixture's own
        // boxes member.
        for (const auto& box : window.boxes)
            texts.push_back(box.text);
        return texts;
    }
    static std::vector<int32_t> Commands(CLomaProbe& device)
    {
        // Command numbers in queue order, so comparing the result checks the sending order as well
        // as the count.
        std::vector<int32_t> commands;
        for (const CMessage& m : device.Queued())
            commands.push_back(m.GetCommand());
        return commands;
    }

    // Belongs to the fixture, which gtest builds anew for each test, so files from one test cannot
    // reach another.
    CTempDir files;
};

} // namespace

TEST_F(LomaFiles, APresetFileIsTheHeaderThenTheSettingsAndALoadTakesAndSendsThem)
{
    CLomaProbe& source = AddProbe(226);
    // Each value differs from a new device's, so a field that was not written or not taken would
    // show in the comparisons.
    source.CurrentHeader().SetName("Festival");
    source.CurrentHeader().SetChannelName(5, "Sub");
    source.CurrentHeader().outputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    SetGain(source.CurrentSettings().gains[3], -450);
    ASSERT_TRUE(source.SavePresetFile(PathOf("a.fennpre")));
    CRecordBytes expected;
    // A word of 1, then the two records without anything between them: 4 + 172 + 3016 = 3192
    // bytes.
    expected.U32(1).Append(HeaderRecord(source.CurrentHeader())).Append(SettingsRecord(source.CurrentSettings()));
    EXPECT_EQ(Read("a.fennpre"), expected.bytes);
    EXPECT_EQ(expected.bytes.size(), 3192u);

    CLomaProbe& target = AddProbe(226);
    // Starts away from 0 so that the move to preset 0 after the load can be seen.
    target.SetCurrentPreset(6);
    target.ClearQueue();
    ASSERT_TRUE(target.LoadPresetFile(PathOf("a.fennpre")));
    EXPECT_EQ(target.CurrentHeader(), source.CurrentHeader());
    EXPECT_EQ(target.CurrentSettings().gains[3].GetSettings().gain, -450);
    EXPECT_EQ(target.GetCurrentPreset(), 0);
    // One 125 and then two 126: the settings travel in two blocks, and a load sends both of them.
    EXPECT_EQ(Commands(target), (std::vector<int32_t>{125, 126, 126}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LomaFiles, ARefusedPresetChangesNothingSendsNothingAndKeepsTheCurrentPreset)
{
    CLomaProbe& source = AddProbe(226);
    ASSERT_TRUE(source.SavePresetFile(PathOf("good.fennpre")));
    const Bytes good = Read("good.fennpre");
    // A gain of -20000 in channel 0's record, right after the header.
    Bytes bad = good;
    // Skips the file's first word, the header, the word that opens the settings and the word that
    // opens the first gain record: 4 + 172 + 4 + 4 = 184.
    PutU32LE(bad.data() + 4 + kHeaderRecord + 4 + 4, static_cast<uint32_t>(-20000));
    Write("bad.fennpre", bad);
    // One byte less than a whole file, so only the very end of the last record is missing.
    Write("short.fennpre", Bytes(good.begin(), good.end() - 1));

    // A file that does not exist is refused with the same text as a damaged one.
    for (const char* name : {"bad.fennpre", "short.fennpre", "missing.fennpre"}) {
        SCOPED_TRACE(name);
        CLomaProbe& target = AddProbe(226);
        target.CurrentHeader().SetName("Mine");
        target.SetCurrentPreset(6);
        target.ClearQueue();
        window.boxes.clear();
        EXPECT_FALSE(target.LoadPresetFile(PathOf(name)));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Load Failed - Settings file corrupt"});
        EXPECT_EQ(target.CurrentHeader().GetName(), "Mine");
        // The source was never edited, so being equal to it means the target still has a new
        // device's settings, including the gains read before the bad value was met.
        EXPECT_EQ(target.CurrentSettings(), source.CurrentSettings());
        EXPECT_EQ(target.GetCurrentPreset(), 6);
        EXPECT_TRUE(target.Queued().empty());
    }
}

TEST_F(LomaFiles, ALibraryHoldsFiftyFlagsAndTwentyFivePairsAndALoadQueuesEverySlot)
{
    CLomaProbe& source = AddProbe(226);
    for (int s : {3, 7}) {
        source.SetPresetUsed(s, true);
        source.PresetHeader(s).SetName("Scene " + std::to_string(s));
        // A different gain per slot, -300 for slot 3 and -700 for slot 7, so mixed-up slots would
        // be noticed.
        SetGain(source.PresetSettings(s).gains[2], -100 * s);
    }
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("all.lomalib")));
    CRecordBytes expected;
    expected.U32(1).U32(1);
    // There are flags for 50 slots but records for 25. The records are written for unused slots
    // too, which keeps the file size constant.
    for (int s = 0; s < 50; ++s)
        expected.U8(s == 3 || s == 7 ? 1 : 0);
    for (int s = 0; s < 25; ++s)
        expected.Append(HeaderRecord(source.PresetHeader(s))).Append(SettingsRecord(source.PresetSettings(s)));
    EXPECT_EQ(Read("all.lomalib"), expected.bytes);
    EXPECT_EQ(expected.bytes.size(), 79758u);
    EXPECT_EQ(8 + 50 + 25 * (kHeaderRecord + kSettingsRecord), 79758u);

    CLomaProbe& target = AddProbe(226);
    // Used here but not in the file; the load replaces the flags instead of merging them, so slot
    // 12 ends up unused.
    target.SetPresetUsed(12, true);
    target.ClearQueue();
    ASSERT_TRUE(target.LoadLibraryFile(PathOf("all.lomalib")));
    EXPECT_TRUE(target.IsPresetUsed(3));
    EXPECT_FALSE(target.IsPresetUsed(12));
    EXPECT_EQ(target.PresetHeader(7).GetName(), "Scene 7");
    EXPECT_EQ(target.PresetSettings(7).gains[2].GetSettings().gain, -700);
    // Two used slots with two settings blocks each; the header messages are not counted.
    EXPECT_EQ(target.GetTransferTotal(), 4u);
    const std::vector<CMessage> queued = target.Queued();
    // Each used slot sends three messages and each of the other 23 of the 25 slots sends one
    // delete, 29 in all.
    ASSERT_EQ(queued.size(), 2u * 3u + 23u) << "every delete stays queued";
    std::vector<uint32_t> deleted;
    std::vector<std::pair<int32_t, uint32_t>> uploads;
    for (const CMessage& m : queued) {
        // Command 116 is the delete and its payload starts with the slot. Everything else in the
        // queue is an upload, which also starts with a slot number but counts differently.
        if (m.GetCommand() == 116) {
            deleted.push_back(GetU32LE(m.GetPayload()));
            EXPECT_EQ(m.GetTimeout(), 100u) << "over UDP";
            EXPECT_TRUE(m.IsKeepQueued());
        } else {
            uploads.emplace_back(m.GetCommand(), GetU32LE(m.GetPayload()));
        }
    }
    EXPECT_EQ(deleted.size(), 23u);
    // Deletes count slots from 0, so a used slot 3 must not appear as 3.
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), 3u), 0);
    // Uploads count from 1: slots 3 and 7 go out as 4 and 8. Each is sent complete, header first
    // and then its two blocks, before the next slot begins.
    EXPECT_EQ(uploads, (std::vector<std::pair<int32_t, uint32_t>>{
                           {125, 4}, {126, 4}, {126, 4}, {125, 8}, {126, 8}, {126, 8}}));
}

TEST_F(LomaFiles, ARefusedLibraryChangesNothing)
{
    CLomaProbe& source = AddProbe(226);
    source.SetPresetUsed(2, true);
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("one.lomalib")));
    const Bytes one = Read("one.lomalib");
    Bytes version = one;
    // The version is the second word of the file, at offset 4; only that word is changed.
    PutU32LE(version.data() + 4, 2);
    Write("version.lomalib", version);
    Bytes none = one;
    // The flags start at offset 8, so this clears slot 2, the only used one, and leaves a library
    // with nothing in it.
    none[8 + 2] = 0;
    Write("none.lomalib", none);
    // Slot 2's channel 0 gain, out of range.
    Bytes bad = one;
    // The flags end at 58 and each slot takes 172 + 3016 = 3188 bytes, so slot 2 starts at 6434.
    // Its header and two leading words put the gain at 6614.
    PutU32LE(bad.data() + 58 + 2 * (kHeaderRecord + kSettingsRecord) + kHeaderRecord + 8, static_cast<uint32_t>(-20000));
    Write("bad.lomalib", bad);

    const struct {
        const char* file;
        std::vector<std::string> boxes;
    } cases[] = {
        {"version.lomalib", {"Load Failed - Unrecognised file version"}},
        {"bad.lomalib", {"Load Failed - Settings file corrupt"}},
        {"none.lomalib", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CLomaProbe& target = AddProbe(226);
        // Flag 9 and the name of slot 2 are set to differ from the file, so a load that wrote
        // either of them before refusing would be caught.
        target.SetPresetUsed(9, true);
        target.PresetHeader(2).SetName("Mine");
        target.ClearQueue();
        window.boxes.clear();
        EXPECT_FALSE(target.LoadLibraryFile(PathOf(c.file)));
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(target.IsPresetUsed(9)) << "the used flags stay";
        EXPECT_FALSE(target.IsPresetUsed(2));
        EXPECT_EQ(target.PresetHeader(2).GetName(), "Mine");
        EXPECT_TRUE(target.Queued().empty());
    }

    // A used byte other than 1 counts as used everywhere.
    Bytes two = one;
    // The flag is taken as used when it is not zero, both for the slot's state and for what is
    // sent.
    two[8 + 2] = 2;
    Write("two.lomalib", two);
    CLomaProbe& target = AddProbe(226);
    target.ClearQueue();
    ASSERT_TRUE(target.LoadLibraryFile(PathOf("two.lomalib")));
    EXPECT_TRUE(target.IsPresetUsed(2));
    EXPECT_EQ(target.GetTransferTotal(), 2u);
    // Three messages for the one used slot and a delete for each of the other 24.
    EXPECT_EQ(target.Queued().size(), 3u + 24u);
}

namespace {

class LomaLockedFiles : public LomaFiles
{
protected:
    // A locked preset written from a source whose output 1 delay is locked.
    void WriteLocked(const std::string& name, const std::string& password)
    {
        CLomaProbe& source = AddProbe(226);
        // Copies kept in the fixture: the locks are set on them and not on the source device, and
        // the tests compare loaded presets with them later.
        settings = source.CurrentSettings();
        header = source.CurrentHeader();
        header.SetName("Locked");
        // Index 3 is output 1, after the two inputs. Limiters exist for outputs only, so index 0
        // in the next line is output 0.
        SetLockByte(settings.delays[3], 0x80);
        SetLockByte(settings.limiters[0], 0x81);
        // A failed ASSERT leaves only this helper; the calling test would go on with a file that
        // is not there.
        ASSERT_TRUE(source.SaveLockedPresetFile(PathOf(name), header, settings, password));
    }
    // The earlier form, version 1: the password's Base64 text instead of the key.
    void WriteVersion1(const std::string& name, const std::string& password)
    {
        CXPArchive ar;
        ar.WriteInt(1u);
        std::string text = Base64Encode(password);
        SerializeString(text, ar);
        // Writes the fixture's header and settings, so WriteLocked has to run first for this file
        // to hold the locked preset.
        header.Serialize(ar);
        settings.Serialize(ar);
        Write(name, Written(ar));
    }
    // Opens the file; the password dialog answers `typed` (none: cancel).
    bool Load(CLomaProbe& device, const std::string& name, bool unlock, std::optional<std::string> typed)
    {
        // The handler refers to this function's arguments, so the previous one must be back in
        // place before the function returns.
        auto previous = CModalDialogHook<CPasswordDlg>::Set([&](CPasswordDlg& dialog) {
            // Counted before the answer is chosen, so a cancelled password dialog is counted too.
            ++asked;
            if (!typed)
                return IDCANCEL;
            dialog.GetDialog()->findChild<QLineEdit*>()->setText(QString::fromStdString(*typed));
            // Runs the dialog's own OK handling, so the typed text passes through the same path as
            // a user's.
            dialog.OnOK();
            return DialogResult(*dialog.GetDialog());
        });
        // The result is held so that the hook can be restored before returning.
        const bool loaded = device.LoadLockedPresetFile(PathOf(name), unlock);
        CModalDialogHook<CPasswordDlg>::Set(std::move(previous));
        return loaded;
    }

    CLomaSettings settings;
    CLomaPresetHeader header;
    // Adds up over several calls of Load; a test that checks it resets it first.
    int asked = 0;
};

} // namespace

TEST_F(LomaLockedFiles, Version2HoldsSaltCountAndKeyBeforeThePreset)
{
    WriteLocked("l.fennlpre", "open sesame");
    const Bytes bytes = Read("l.fennlpre");
    // 76 bytes of password data and 172 + 3016 for the preset make 3264.
    ASSERT_EQ(bytes.size(), 3264u);
    // The second word is the version, 2, and the fourth is the length of the salt, 16, which
    // follows directly.
    EXPECT_EQ(Slice(bytes, 0, 16), Hex({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 16, 0, 0, 0}));
    CLockedPresetPassword key;
    // The salt takes bytes 16 to 31, the iteration count 32 to 35, then come two words ending in
    // the key length of 32, and the key itself takes 44 to 75.
    std::copy_n(bytes.begin() + 16, 16, key.salt.begin());
    key.iterations = GetU32LE(bytes.data() + 32);
    EXPECT_GE(key.iterations, CLockedPresetPassword::kMinIterations);
    EXPECT_LE(key.iterations, CLockedPresetPassword::kMaxIterations);
    EXPECT_EQ(Slice(bytes, 36, 8), Hex({1, 0, 0, 0, 32, 0, 0, 0}));
    std::copy_n(bytes.begin() + 44, 32, key.key.begin());
    // Rebuilding the object from the file's bytes alone shows that the file holds all that is
    // needed to check a password. The second attempt differs only in the case of the last letter.
    EXPECT_TRUE(key.Verify("open sesame"));
    EXPECT_FALSE(key.Verify("open sesamE"));
    CRecordBytes preset;
    preset.Append(HeaderRecord(header)).Append(SettingsRecord(settings));
    // From offset 76 on come the same two records as in a plain preset, with the lock bytes inside
    // the settings.
    EXPECT_EQ(Slice(bytes, 76, preset.bytes.size()), preset.bytes);
}

TEST_F(LomaLockedFiles, LocksStayWithoutShiftAndGoWithTheRightPasswordOfEitherVersion)
{
    WriteLocked("v2.fennlpre", "pw");
    WriteVersion1("v1.fennlpre", "pw");
    for (const char* name : {"v2.fennlpre", "v1.fennlpre"}) {
        SCOPED_TRACE(name);
        CLomaProbe& kept = AddProbe(226);
        asked = 0;
        kept.ClearQueue();
        // Without unlock no password is asked for; had the dialog been shown, it would have been
        // cancelled and the load would have failed.
        ASSERT_TRUE(Load(kept, name, false, std::nullopt));
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(kept.CurrentSettings().HasLockedParameters(2));
        EXPECT_EQ(kept.CurrentHeader().GetName(), "Locked");
        EXPECT_EQ(Commands(kept), (std::vector<int32_t>{125, 126, 126}));

        CLomaProbe& unlocked = AddProbe(226);
        unlocked.SetCurrentPreset(3);
        ASSERT_TRUE(Load(unlocked, name, true, "pw"));
        // Still counted from the reset above, so this also confirms that the first load asked
        // nothing.
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(unlocked.CurrentSettings().HasLockedParameters(2));
        // Comparing with the saved settings after ClearLocks shows that the password removes the
        // locks and changes nothing else.
        CLomaSettings cleared = settings;
        cleared.ClearLocks();
        EXPECT_EQ(unlocked.CurrentSettings(), cleared);
        EXPECT_EQ(unlocked.GetCurrentPreset(), 0);
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(LomaLockedFiles, AWrongPasswordAnOtherVersionOrABadRecordTakeNothing)
{
    WriteLocked("v2.fennlpre", "pw");
    const Bytes good = Read("v2.fennlpre");
    Bytes version3 = good;
    PutU32LE(version3.data() + 4, 3);
    Write("v3.fennlpre", version3);
    Bytes shortSalt = good;
    // Claims a salt of 15 bytes where the reader accepts only 16.
    PutU32LE(shortSalt.data() + 12, 15);
    Write("salt.fennlpre", shortSalt);
    Bytes count = good;
    // Offset 32 is the iteration count; 5 is refused before the password can be judged.
    PutU32LE(count.data() + 32, 5);
    Write("count.fennlpre", count);
    // Base64 turns every 3 bytes into 4 characters: 200 bytes need 67 groups, so 268 characters,
    // which the version 1 reader refuses as too long.
    WriteVersion1("long.fennlpre", std::string(200, 'x')); // 268 bytes of Base64

    const struct {
        const char* file;
        bool unlock;
        std::optional<std::string> typed;
        std::vector<std::string> boxes;
    } cases[] = {
        {"v2.fennlpre", true, "pX", {"Load Failed - Password incorrect"}},
        {"v2.fennlpre", true, std::nullopt, {}},
        {"v3.fennlpre", false, "pw", {"Load Failed - Unrecognised file version"}},
        {"v3.fennlpre", true, "pw", {"Load Failed - Unrecognised file version"}},
        {"salt.fennlpre", true, "pw", {"Load Failed - Unrecognised file version"}},
        {"count.fennlpre", true, "pw", {"Load Failed - Unrecognised file version"}},
        {"long.fennlpre", true, "pw", {"Load Failed - Unrecognised file version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CLomaProbe& device = AddProbe(226);
        device.SetCurrentPreset(3);
        device.ClearQueue();
        // Emptied per case, since a cancelled password dialog must leave no message at all.
        window.boxes.clear();
        EXPECT_FALSE(Load(device, c.file, c.unlock, c.typed));
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_NE(device.CurrentHeader().GetName(), "Locked");
        EXPECT_FALSE(device.CurrentSettings().HasLockedParameters(2));
        EXPECT_EQ(device.GetCurrentPreset(), 3);
        EXPECT_TRUE(device.Queued().empty());
    }
}

TEST_F(LomaFiles, AnOutputChannelFileHoldsOneOutputsRecordsAndLoadsIntoItsGroup)
{
    CLomaProbe& source = AddProbe(226);
    // A reference to the live settings, so each edit below changes what the device will save.
    CLomaSettings& s = source.CurrentSettings();
    SetGain(s.gains[3], -250);
    auto delay = s.delays[3].GetSettings();
    delay.delay = 480;
    s.delays[3].SetSettings(delay);
    auto limiter = s.limiters[1].GetSettings();
    limiter.threshold = -500;
    limiter.mode = 0;
    s.limiters[1].SetSettings(limiter);
    // The band objects of all outputs share one array; OutputBand gives the place of band 7 of
    // output 1.
    auto band = s.outputBands[CLomaSettings::OutputBand(1, 7)].GetSettings();
    band.gain = -300;
    s.outputBands[CLomaSettings::OutputBand(1, 7)].SetSettings(band);
    // A neighbour with a striking value, so a file that took the wrong output would not match.
    SetGain(s.gains[2], -999); // output 0: not in the file
    // Three ways of counting meet here. File calls number outputs from 4, so 5 is output 1; gains
    // and delays number them from 2, after the inputs; limiters and filters number them from 0.
    ASSERT_TRUE(source.SaveOutputChannelFile(5, PathOf("o.wykeopc")));

    CRecordBytes expected;
    expected.U32(1).U32(1);
    GainRecord(expected, -250, 0, 0);
    DelayRecord(expected, 480, 0);
    const auto l = s.limiters[1].GetSettings();
    expected.U32(1).U32(static_cast<uint32_t>(-500)).U32(l.attack).U32(static_cast<uint32_t>(l.multiplierA)).U32(static_cast<uint32_t>(l.knee))
        .U32(static_cast<uint32_t>(l.multiplierB)).U32(0).U8(0);
    // Ten filters in a fixed order: the eight bands, then the high pass at 8 and the low pass at
    // 9.
    for (int b = 0; b < 10; ++b) {
        const CFilterObj& f = b < 8 ? s.outputBands[CLomaSettings::OutputBand(1, b)]
                                    : (b == 8 ? s.outputHighPass[1] : s.outputLowPass[1]);
        const auto fs = f.GetSettings();
        FilterRecord(expected, fs.gain, fs.frequency, fs.q, fs.type, fs.bypass, fs.lock);
    }
    EXPECT_EQ(Read("o.wykeopc"), expected.bytes);
    EXPECT_EQ(expected.bytes.size(), 288u);

    CLomaProbe& target = AddProbe(226);
    // Outputs 0 and 1 are linked, so loading into output 0, given as 4, has to change both. The
    // file came from output 1, which shows that the source output does not bind the target.
    target.CurrentHeader().outputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    const CLomaSettings before = target.CurrentSettings();
    target.ClearQueue();
    ASSERT_TRUE(target.LoadOutputChannelFile(4, PathOf("o.wykeopc")));
    for (int o : {0, 1}) {
        SCOPED_TRACE(o);
        const CLomaSettings& t = target.CurrentSettings();
        EXPECT_EQ(t.gains[2 + o].GetSettings().gain, -250);
        EXPECT_EQ(t.delays[2 + o].GetSettings().delay, 480u);
        EXPECT_EQ(t.limiters[o].GetSettings().threshold, -500);
        EXPECT_EQ(t.outputBands[CLomaSettings::OutputBand(o, 7)].GetSettings().gain, -300);
    }
    EXPECT_EQ(target.CurrentSettings().gains[4], before.gains[4]) << "output 2 is not linked";
    const std::vector<CMessage> queued = target.Queued();
    // One message with the outputs block covers both linked outputs; neither the header nor the
    // inputs block is sent.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 126);
    EXPECT_EQ(GetU32LE(queued[0].GetPayload() + 4), 1u) << "the outputs block";

    // Another version, a file cut short or a value out of range: nothing.
    const Bytes good = Read("o.wykeopc");
    Bytes version = good;
    PutU32LE(version.data() + 4, 2);
    Write("version.wykeopc", version);
    Write("short.wykeopc", Bytes(good.begin(), good.end() - 1));
    Bytes range = good;
    // Two words open the file and one opens the gain record, so the gain is at offset 12.
    PutU32LE(range.data() + 12, static_cast<uint32_t>(-20000));
    Write("range.wykeopc", range);
    const struct {
        const char* file;
        const char* box;
    } refused[] = {{"version.wykeopc", "Load Failed - Unrecognised file version"},
                   {"short.wykeopc", "Load Failed - Settings file corrupt"},
                   {"range.wykeopc", "Load Failed - Settings file corrupt"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        CLomaProbe& device = AddProbe(226);
        // Each refused file is compared with a copy taken just before the load, so even one record
        // taken early would show.
        const CLomaSettings kept = device.CurrentSettings();
        device.ClearQueue();
        window.boxes.clear();
        EXPECT_FALSE(device.LoadOutputChannelFile(4, PathOf(r.file)));
        EXPECT_EQ(Boxes(), std::vector<std::string>{r.box});
        EXPECT_EQ(device.CurrentSettings(), kept);
        EXPECT_TRUE(device.Queued().empty());
    }
}

TEST_F(LomaFiles, TheLibrarysProgressCountsAcknowledgedBlocksAndADisconnectClosesIt)
{
    CLomaProbe& source = AddProbe(226);
    for (int s : {3, 7})
        source.SetPresetUsed(s, true);
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("two.lomalib")));
    CLomaProbe& target = AddProbe(226);
    target.SetConnected(true);
    CRecordingWindow progress;
    target.AttachProgressWindow(&progress);
    ASSERT_TRUE(target.LoadLibraryFile(PathOf("two.lomalib")));
    // Two used slots with two settings blocks each make four blocks; the fourth acknowledgement
    // completes the load.
    for (int n = 0; n < 4; ++n)
        target.Acknowledge(126);
    ASSERT_FALSE(progress.posts.empty());
    // The posted value is a percentage, and the last of the four posts reaches 100.
    EXPECT_EQ(progress.posts.back(), std::make_pair(UWM_PROGRESS, uintptr_t{100}));
    EXPECT_EQ(progress.posts.size(), 4u);

    // Emptied so that the single post checked next can only come from the disconnect, which
    // reports 100 to end the window.
    progress.posts.clear();
    target.Disconnect();
    EXPECT_EQ(progress.posts, (std::vector<std::pair<uint32_t, uintptr_t>>{{UWM_PROGRESS, 100}}));
    // The recording window is local to this test while the device belongs to the core and outlives
    // it, so the device must let go of it here.
    target.AttachProgressWindow(nullptr);
}
