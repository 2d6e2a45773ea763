/*
 * Checks the preset and library files byte by byte and what loading them does to the device, its
 * queue of frames and the message boxes. A source device is filled with marked values and saved,
 * or a file is laid out by hand, and a second device then loads it, mostly through the menu
 * commands. The fixture supplies the answers to the file dialogs and a hook answers the password
 * dialog. Loads are all or nothing: a refused file must leave the settings, the queue and the
 * current preset number as they were.
 */
#include <fstream>

#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "devices/quenta/QuentaPresetFiles.h"
#include "shell/PasswordDlg.h"
#include "shell/ProgressDialog.h"
#include "tests/quenta/QuentaDialogFixture.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/RecordBytes.h"

namespace {

// A preset file is the 4-byte archive version and one pair, 4 + 516 + 12484 = 13004 bytes. A
// library file adds its own version and 100 used bytes and holds 30 pairs: 4 + 4 + 100 + 30 *
// 13000 = 390108.
constexpr std::size_t kHeaderRecord = 516;
constexpr std::size_t kSettingsRecord = 12484;
constexpr std::size_t kPresetPair = kHeaderRecord + kSettingsRecord;

// A range past the end gives an empty result, so a file that is too short fails the comparison
// instead of being read beyond its end.
Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t n)
{
    return at + n <= bytes.size() ? Bytes(bytes.begin() + at, bytes.begin() + at + n) : Bytes{};
}

// The expected bytes come from the record's own Serialize. The tests therefore fix the order and
// framing of the records in a file, not the layout inside them.
template <class Record>
Bytes RecordOf(Record& record)
{
    CXPArchive ar;
    record.Serialize(ar);
    return RecordWritten(ar);
}

// Settings and a header told apart from the defaults.
void Mark(CQuentaSettings& s, CQuentaPresetHeader& h, int n)
{
    // Each n gives different values, and the gain and delay also differ by output: for n = 1 and
    // output 2 the gain is -150 and the delay 102. The values must stay within their ranges, since
    // a load refuses settings that fail the validity test.
    for (int o = 0; o < 16; ++o) {
        auto gain = s.outputGains[o].GetSettings();
        gain.gain = -50 * (o + n);
        s.outputGains[o].SetSettings(gain);
        auto band = s.bands[CQuentaSettings::Band(o, 3)].GetSettings();
        band.gain = 100 + n;
        s.bands[CQuentaSettings::Band(o, 3)].SetSettings(band);
        auto delay = s.delays[o].GetSettings();
        delay.delay = 100 * n + o;
        s.delays[o].SetSettings(delay);
    }
    h.SetName("Preset " + std::to_string(n));
    h.SetOutputName(2, "Fill " + std::to_string(n));
}

// One locked gain is enough for the whole settings to count as having locked parameters.
void Lock(CQuentaSettings& s)
{
    auto gain = s.outputGains[4].GetSettings();
    gain.lock = 1;
    s.outputGains[4].SetSettings(gain);
}

// A gain beyond its range fails the validity test.
void Spoil(CQuentaSettings& s)
{
    auto gain = s.outputGains[7].GetSettings();
    gain.gain = 100000;
    s.outputGains[7].SetSettings(gain);
}

// Adds a scripted password dialog and a temporary folder to the dialog fixture. The typed password
// and the count of requests are members that a test sets and resets between its cases.
class QuentaPresetFiles : public QuentaDialogFixture
{
protected:
    QuentaPresetFiles()
    {
        // The hook captures this fixture, so the previous one is kept and put back in the
        // destructor. Otherwise a later dialog would call into a destroyed object.
        m_previousPassword = CModalDialogHook<CPasswordDlg>::Set([this](CPasswordDlg& dialog) {
            ++passwordAsked;
            if (!typedPassword)
                return IDCANCEL;
            // The text goes into the real edit field and OnOK runs as it would for a user, so the
            // dialog's own handling is part of what is tested.
            dialog.GetDialog()->findChild<QLineEdit*>()->setText(QString::fromStdString(*typedPassword));
            dialog.OnOK();
            return DialogResult(*dialog.GetDialog());
        });
    }
    ~QuentaPresetFiles() override { CModalDialogHook<CPasswordDlg>::Set(std::move(m_previousPassword)); }

    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }
    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(files.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile(const std::string& name) const { return ReadFileBytes(files.Path() / name); }

    // The commands of the sent frames: settings blocks as 1000 + preset * 10 + block.
    static std::vector<int> Sent(CQueuedQuenta& device)
    {
        // Command 126 carries the preset in its first four bytes and the block in the next four,
        // both little-endian, so preset 5, block 3 becomes 1053. Other frames keep their command
        // number, and the ones expected here, 116 and 125, lie below 1000.
        std::vector<int> out;
        for (const CMessage& m : device.Queued()) {
            if (m.GetCommand() == 126)
                out.push_back(1000 + static_cast<int>(GetU32LE(m.GetPayload())) * 10 +
                              static_cast<int>(GetU32LE(m.GetPayload() + 4)));
            else
                out.push_back(m.GetCommand());
        }
        return out;
    }
    static std::vector<int> PresetBlocks(int preset)
    {
        // A preset goes out as one frame 125 followed by blocks 0 to 9 in order. Preset 0 stands
        // for the current settings, and slot p is sent as preset p + 1.
        std::vector<int> out{125};
        for (int b = 0; b < 10; ++b)
            out.push_back(1000 + preset * 10 + b);
        return out;
    }
    // A locked preset file laid out from its table.
    Bytes LockedFile(uint32_t version, const std::string& base64, CQuentaPresetHeader& h, CQuentaSettings& s)
    {
        // The password text is preceded by its length, so the header record starts at a place that
        // depends on it. The records are the same as in a plain preset file.
        CRecordBytes b;
        b.U32(version).U32(1).U32(static_cast<uint32_t>(base64.size()));
        b.bytes.insert(b.bytes.end(), base64.begin(), base64.end());
        b.Append(RecordOf(h)).Append(RecordOf(s));
        return b.AsArchive();
    }

    CTempDir files;
    std::optional<std::string> typedPassword; // none: Cancel
    int passwordAsked = 0;

private:
    CModalDialogHook<CPasswordDlg>::Hook m_previousPassword;
};

} // namespace

TEST_F(QuentaPresetFiles, APresetFileIsTheArchiveVersionTheHeaderAndTheSettings)
{
    CQueuedQuenta& source = AddQueued();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 1);
    ASSERT_TRUE(source.SavePresetFile(PathOf("a.quentapre")));
    const Bytes file = ReadFile("a.quentapre");
    ASSERT_EQ(file.size(), 13004u);
    CRecordBytes expected;
    expected.Append(RecordOf(source.CurrentHeader())).Append(RecordOf(source.CurrentSettings()));
    // The archive version is added by AsArchive, which is why the expected records start at offset
    // 4 and the settings record at 520.
    EXPECT_EQ(file, expected.AsArchive());
    EXPECT_EQ(GetU32LE(file.data() + 4), 1u) << "the header record's version";
    EXPECT_EQ(GetU32LE(file.data() + 4 + kHeaderRecord), 1u) << "the settings record's version";

    CQueuedQuenta& device = AddQueued();
    // A current preset and a bypassed EQ are set beforehand, so that the load can be seen to clear
    // both.
    device.Info().currentPreset = 3;
    device.SetEqBypass(2, true, 0x5);
    fileAnswers = {PathOf("a.quentapre")};
    Command(device, 22);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].title, L"Open Quenta Preset File");
    EXPECT_EQ(fileDialogs[0].filterName, L"Quenta Preset Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentapre;*.quentalpre;");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"quentapre");
    EXPECT_FALSE(fileDialogs[0].save);
    EXPECT_TRUE(device.CurrentSettings() == source.CurrentSettings());
    EXPECT_EQ(device.CurrentHeader().GetName(), "Preset 1");
    EXPECT_EQ(device.Info().currentPreset, 0);
    EXPECT_FALSE(device.IsEqBypassed(2));
    // The loaded file becomes the current settings and is sent as preset 0. No slot on the device
    // is written.
    EXPECT_EQ(Sent(device), PresetBlocks(0));
    EXPECT_EQ(PanelOf(device).eqInvalidations, 1);
}

TEST_F(QuentaPresetFiles, ARefusedPresetFileChangesNothing)
{
    CQueuedQuenta& source = AddQueued();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 2);
    ASSERT_TRUE(source.SavePresetFile(PathOf("good.quentapre")));
    Bytes shortFile = ReadFile("good.quentapre");
    // A single missing byte at the end must be enough for the file to be refused.
    shortFile.resize(shortFile.size() - 1);
    WriteFile("short.quentapre", shortFile);
    Spoil(source.CurrentSettings());
    // Saving does not test the values, so the spoiled settings are written without complaint and
    // it is the load that refuses them.
    ASSERT_TRUE(source.SavePresetFile(PathOf("bad.quentapre")));

    // A truncated file, invalid settings and a name with no file behind it all end in the same
    // message, and each gets a new device to compare with.
    for (const char* name : {"short.quentapre", "bad.quentapre", "missing.quentapre"}) {
        SCOPED_TRACE(name);
        CQueuedQuenta& device = AddQueued();
        device.Info().currentPreset = 4;
        const CQuentaSettings before = device.CurrentSettings();
        device.LoadPresetFile(PathOf(name));
        EXPECT_EQ(Boxes().back(), "Load Failed - Settings file corrupt");
        EXPECT_TRUE(device.CurrentSettings() == before);
        EXPECT_EQ(device.CurrentHeader().GetName(), "Current Settings");
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_EQ(device.Info().currentPreset, 4);
    }
}

TEST_F(QuentaPresetFiles, OpeningDispatchesByTheExactExtension)
{
    CQueuedQuenta& source = AddQueued();
    Mark(source.CurrentSettings(), source.CurrentHeader(), 3);
    // The save takes whatever path it is given. The extension is judged when the file is opened by
    // the command, where the uppercase form is ignored without a message.
    ASSERT_TRUE(source.SavePresetFile(PathOf("a.QUENTAPRE")));
    CQueuedQuenta& device = AddQueued();
    fileAnswers = {PathOf("a.QUENTAPRE")};
    Command(device, 22);
    EXPECT_TRUE(device.Queued().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(device.CurrentHeader().GetName(), "Current Settings");
}

TEST_F(QuentaPresetFiles, SavingAsksForAFileAndShiftWritesNothing)
{
    CQueuedQuenta& device = AddQueued();
    fileAnswers = {PathOf("s.quentapre")};
    Command(device, 23);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Save Quenta Preset File");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentapre");
    EXPECT_EQ(ReadFile("s.quentapre").size(), 13004u);

    // SHIFT turns the command into a locked save. Without locked parameters it ends silently, and
    // with one it is refused by a message. In neither case does a second file dialog appear.
    shift = true;
    Command(device, 23);
    EXPECT_EQ(fileDialogs.size(), 1u) << "no dialog";
    EXPECT_TRUE(Boxes().empty());
    Lock(device.CurrentSettings());
    Command(device, 23);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Cannot re-lock a preset with locked parameters"});
    EXPECT_EQ(fileDialogs.size(), 1u);
}

TEST_F(QuentaPresetFiles, ALockedFileKeepsItsLocksOrOpensWithItsPassword)
{
    CQuentaSettings settings;
    CQuentaPresetHeader header;
    // The records start from a device's defaults so that they are valid before marking. Mark then
    // replaces the name given here with "Preset 4", which is what a successful load shows.
    AddQueued().InitDefaultSettings(settings, header, "Locked");
    Mark(settings, header, 4);
    Lock(settings);
    // "secret" and the empty password, as standard Base64.
    WriteFile("l.quentalpre", LockedFile(1, "c2VjcmV0", header, settings));
    WriteFile("empty.quentalpre", LockedFile(1, "", header, settings));
    WriteFile("v2.quentalpre", LockedFile(2, "c2VjcmV0", header, settings));
    // The password text of 257 characters is longer than the load accepts, so the file counts as
    // corrupt before any password is asked for.
    WriteFile("long.quentalpre", LockedFile(1, std::string(257, 'A'), header, settings));

    struct Case {
        const char* name;
        const char* file;
        bool shift;
        std::optional<std::string> typed;
        int asked;
        std::vector<std::string> boxes;
        bool loaded;
        bool locked;
    };
    // SHIFT decides whether the password is asked for. Without it the file loads with its locks
    // kept, and with the right password it loads with the locks removed. A wrong password gives a
    // message and Cancel gives none, and neither loads anything. Comparison is case sensitive, and
    // a file of version 2 is refused before the question.
    const Case cases[] = {
        {"no SHIFT", "l.quentalpre", false, "never asked", 0, {}, true, true},
        {"right password", "l.quentalpre", true, "secret", 1, {}, true, false},
        {"wrong password", "l.quentalpre", true, "secreT", 1, {"Load Failed - Password incorrect"}, false, false},
        {"cancel", "l.quentalpre", true, std::nullopt, 1, {}, false, false},
        {"empty stored, empty typed", "empty.quentalpre", true, "", 1, {}, true, false},
        {"empty stored, typed", "empty.quentalpre", true, "x", 1, {"Load Failed - Password incorrect"}, false, false},
        {"version 2", "v2.quentalpre", true, "secret", 0, {"Load Failed - Unrecognised file version"}, false, false},
        {"password record too long", "long.quentalpre", false, "", 0, {"Load Failed - Settings file corrupt"}, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case keeps an earlier load from hiding a failed one. The message
        // boxes and the password count belong to the fixture and have to be reset by hand.
        CQueuedQuenta& device = AddQueued();
        window.boxes.clear();
        passwordAsked = 0;
        typedPassword = c.typed;
        shift = c.shift;
        fileAnswers = {PathOf(c.file)};
        Command(device, 22);
        EXPECT_EQ(passwordAsked, c.asked);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(device.CurrentHeader().GetName(), c.loaded ? "Preset 4" : "Current Settings");
        // A refused load must also bring no locks with it, so the untouched defaults are expected
        // to have none.
        EXPECT_EQ(device.CurrentSettings().HasLockedParameters(), c.locked);
        EXPECT_EQ(Sent(device), c.loaded ? PresetBlocks(0) : std::vector<int>{});
    }
}

TEST_F(QuentaPresetFiles, ALibraryIsItsVersionTheUsedBytesAndThirtyPairs)
{
    CQueuedQuenta& source = AddQueued();
    source.SetPresetUsed(0, true);
    source.SetPresetUsed(4, true);
    // There are 100 used bytes but only 30 pairs, so this flag has no preset record that goes with
    // it in the file.
    source.SetPresetUsed(40, true); // beyond the device's slots: written as held
    Mark(source.PresetSettings(4), source.PresetHeader(4), 5);
    ASSERT_TRUE(source.SaveLibraryFile(PathOf("a.quentalib")));
    const Bytes file = ReadFile("a.quentalib");
    ASSERT_EQ(file.size(), 390108u);
    CRecordBytes expected;
    expected.U32(1);
    for (int s = 0; s < 100; ++s)
        expected.U8(s == 0 || s == 4 || s == 40 ? 1 : 0);
    // Pairs are written for unused slots as well, so the file size does not depend on how many
    // presets are used.
    for (int p = 0; p < 30; ++p)
        expected.Append(RecordOf(source.PresetHeader(p))).Append(RecordOf(source.PresetSettings(p)));
    EXPECT_EQ(file, expected.AsArchive());
    // Slot 4's header starts after 8 bytes of versions, the 100 used bytes and four pairs: 8 + 100
    // + 4 * 13000 = 52108.
    EXPECT_EQ(Slice(file, 8 + 100 + 4 * kPresetPair, kHeaderRecord), RecordOf(source.PresetHeader(4)));
}

namespace {

// A library laid out from its table: used bytes as given, the pairs of the
// source device's slots.
Bytes LibraryFile(CQuentaDevice& source, const std::array<uint8_t, 100>& used, uint32_t version = 1)
{
    // The used bytes and the version are arguments and not taken from the source device, so files
    // can be built that a normal save would not write.
    CRecordBytes b;
    b.U32(version);
    for (uint8_t u : used)
        b.U8(u);
    for (int p = 0; p < 30; ++p)
        b.Append(RecordOf(source.PresetHeader(p))).Append(RecordOf(source.PresetSettings(p)));
    return b.AsArchive();
}

} // namespace

TEST_F(QuentaPresetFiles, ALibraryLoadSendsUsedSlotsAndDeletesTheOthers)
{
    CQueuedQuenta& source = AddQueued();
    // Slots that the file calls unused are marked too, because their records must still reach the
    // device.
    for (int p = 0; p < 30; ++p)
        Mark(source.PresetSettings(p), source.PresetHeader(p), p + 10);
    std::array<uint8_t, 100> used{};
    used[0] = 1;
    used[4] = 2; // any byte but 0 counts
    used[60] = 1; // beyond the slots: ignored
    WriteFile("a.quentalib", LibraryFile(source, used));

    CQueuedQuenta& device = AddQueued();
    // Slot 7 is used on the device and unused in the file, so the load has to delete it. The
    // current preset number 8 refers to that slot and must end as 0.
    device.SetPresetUsed(7, true);
    device.Info().currentPreset = 8;
    fileAnswers = {PathOf("a.quentalib")};
    Command(device, 27);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].title, L"Open Quenta Library File");
    EXPECT_EQ(fileDialogs[0].filterName, L"Quenta Library Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentalib;");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"quentalib");
    EXPECT_TRUE(Boxes().empty());

    // The expected frames follow slot order in a single pass: a used slot gives frame 125 and ten
    // blocks, an unused one a single delete, 116. Deletes go out even for slots that were already
    // empty.
    std::vector<int> want;
    int deletes = 0;
    for (int p = 0; p < 30; ++p) {
        EXPECT_EQ(device.IsPresetUsed(p), p == 0 || p == 4) << p;
        EXPECT_EQ(device.GetPresetName(p), "Preset " + std::to_string(p + 10)) << "every slot taken";
        if (p == 0 || p == 4) {
            const std::vector<int> blocks = PresetBlocks(p + 1);
            want.insert(want.end(), blocks.begin(), blocks.end());
        } else {
            want.push_back(116);
        }
    }
    EXPECT_EQ(Sent(device), want);
    for (const CMessage& m : device.Queued()) {
        if (m.GetCommand() != 116)
            continue;
        // Deletes are queued with settings of their own: they are kept in the queue, use a timeout
        // of 100 and have the target -1.
        EXPECT_TRUE(m.IsKeepQueued());
        EXPECT_EQ(m.GetTimeout(), 100u);
        EXPECT_EQ(m.GetTarget(), -1);
        ++deletes;
    }
    // 30 slots less the two used ones.
    EXPECT_EQ(deletes, 28);
    // Two used slots of ten blocks make 20. Neither the 125 frames nor the deletes count towards
    // the total.
    EXPECT_EQ(device.GetTransferTotal(), 20u) << "ten acknowledged blocks a used slot";
    EXPECT_EQ(device.Info().currentPreset, 0);
    // A newly added device supplies the default settings for the comparison.
    EXPECT_TRUE(device.CurrentSettings() == AddQueued().CurrentSettings()) << "the current settings stay";
}

TEST_F(QuentaPresetFiles, ARefusedLibraryChangesNothing)
{
    CQueuedQuenta& source = AddQueued();
    Spoil(source.PresetSettings(9));
    std::array<uint8_t, 100> used{};
    // Slot 9 holds the spoiled settings and is marked used here, which makes the load test it and
    // refuse the file.
    used[2] = used[9] = 1;
    WriteFile("corrupt.quentalib", LibraryFile(source, used));
    // The spoiled slot unused: taken.
    std::array<uint8_t, 100> unusedSpoiled{};
    unusedSpoiled[2] = 1;
    WriteFile("fine.quentalib", LibraryFile(source, unusedSpoiled));
    // The empty braces give 100 zero bytes, so the file is well formed but has no used preset.
    WriteFile("empty.quentalib", LibraryFile(source, {}));
    WriteFile("v2.quentalib", LibraryFile(source, used, 2));
    Bytes shortFile = LibraryFile(source, unusedSpoiled);
    shortFile.resize(shortFile.size() - 10);
    WriteFile("short.quentalib", shortFile);

    struct Case {
        const char* file;
        bool loaded;
        std::vector<std::string> boxes;
    };
    // A used slot with invalid settings and a truncated file give a message. A library with no
    // used preset or with version 2 is left alone silently.
    const Case cases[] = {
        {"corrupt.quentalib", false, {"Load Failed - Library file corrupt"}},
        {"short.quentalib", false, {"Load Failed - Library file corrupt"}},
        {"empty.quentalib", false, {}},
        {"v2.quentalib", false, {}},
        {"fine.quentalib", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CQueuedQuenta& device = AddQueued();
        // The device starts with its own slot 0 in use, while the loadable file has only slot 2.
        // Slot 0 therefore tells a load, which frees and renames it, from a refusal, which leaves
        // "Own" in place.
        device.SetPresetUsed(0, true);
        device.PresetHeader(0).SetName("Own");
        device.Info().currentPreset = 1;
        window.boxes.clear();
        fileAnswers = {PathOf(c.file)};
        Command(device, 27);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(device.IsPresetUsed(0), !c.loaded);
        EXPECT_EQ(device.GetPresetName(0), c.loaded ? "Preset 1" : "Own");
        EXPECT_EQ(device.Queued().empty(), !c.loaded);
        EXPECT_EQ(device.Info().currentPreset, c.loaded ? 0 : 1) << "cleared only by a loaded library";
        // The one used slot accounts for ten blocks.
        EXPECT_EQ(device.GetTransferTotal(), c.loaded ? 10u : 0u);
    }

    // Cancelled, or another extension: the current preset stays.
    CQueuedQuenta& device = AddQueued();
    device.Info().currentPreset = 2;
    // No file answer is waiting for this command, which stands for a cancelled dialog. The second
    // command does get a name, but its uppercase extension is not accepted.
    Command(device, 27);
    fileAnswers = {PathOf("fine.QUENTALIB")};
    Command(device, 27);
    EXPECT_EQ(device.Info().currentPreset, 2);
    EXPECT_TRUE(device.Queued().empty());
}

TEST_F(QuentaPresetFiles, SavingALibraryAsksForAFile)
{
    CQueuedQuenta& device = AddQueued();
    fileAnswers = {PathOf("s.quentalib")};
    Command(device, 26);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Save Quenta Library File");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentalib");
    // The full size is expected from a device on which no preset was marked used, since the 30
    // pairs are always written.
    EXPECT_EQ(ReadFile("s.quentalib").size(), 390108u);
}
