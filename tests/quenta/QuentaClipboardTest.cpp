/*
 * Exercises copying, pasting, saving and loading of output channels and whole devices, through the
 * channel context menu and through the paste calls that linked devices use. A source device is
 * marked with values that differ from the defaults, a copy or a file carries them to a freshly
 * added device, and the comparison helpers then tell which outputs and which sections arrived. The
 * clipboard outlives the single device, so one copy can serve several pastes in a row. Besides the
 * settings, the tests watch the blocks queued for sending, the current preset number, the message
 * boxes and the calls made on the panel.
 */
#include <fstream>

#include "core/codec/ByteOrder.h"
#include "core/system/LinkGroup.h"
#include "devices/quenta/QuentaClipboardContents.h"
#include "tests/quenta/QuentaDialogFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

// Output o of the settings told apart by n in every record the copies move.
void Mark(CQuentaSettings& s, int o, int n)
{
    // Each record is read, changed in one or two fields and written back, so the other fields stay
    // as they were. With n = 7, for instance, output gain becomes -70, offset gain -140 and delay
    // 107.
    auto gain = s.outputGains[o].GetSettings();
    gain.gain = -10 * n;
    gain.flags = CGainObj::kMute;
    s.outputGains[o].SetSettings(gain);
    auto offset = s.offsetGains[o].GetSettings();
    offset.gain = -20 * n;
    s.offsetGains[o].SetSettings(offset);
    auto delay = s.delays[o].GetSettings();
    delay.delay = 100 + n;
    s.delays[o].SetSettings(delay);
    auto limiter = s.limiters[o].GetSettings();
    limiter.attack = 1000 + n;
    s.limiters[o].SetSettings(limiter);
    for (int b = 0; b < 16; ++b) {
        auto band = s.bands[CQuentaSettings::Band(o, b)].GetSettings();
        band.gain = n + b;
        s.bands[CQuentaSettings::Band(o, b)].SetSettings(band);
    }
    auto hp = s.highPass[o].GetSettings();
    hp.frequency = 3000 + n;
    s.highPass[o].SetSettings(hp);
    auto lp = s.lowPass[o].GetSettings();
    lp.frequency = 1000000 - n;
    s.lowPass[o].SetSettings(lp);
    // The matrix and the input gain are marked too, so that a paste which should leave them alone
    // can be caught taking them.
    for (int i = 0; i < 16; ++i) {
        auto cross = s.crossPoints[CQuentaSettings::CrossPoint(i, o)].GetSettings();
        cross.gain = -30 * n - i;
        s.crossPoints[CQuentaSettings::CrossPoint(i, o)].SetSettings(cross);
    }
    auto input = s.inputGains[o].GetSettings();
    input.gain = -40 * n;
    s.inputGains[o].SetSettings(input);
}

bool SameEq(const CQuentaSettings& a, int x, const CQuentaSettings& b, int y)
{
    // The EQ counts as equal only when all 16 bands and both crossover filters match, since the EQ
    // pastes move them together.
    for (int band = 0; band < 16; ++band)
        if (!(a.bands[CQuentaSettings::Band(x, band)] == b.bands[CQuentaSettings::Band(y, band)]))
            return false;
    return a.highPass[x] == b.highPass[y] && a.lowPass[x] == b.lowPass[y];
}

bool SameMatrix(const CQuentaSettings& a, int x, const CQuentaSettings& b, int y)
{
    // Compares the 16 cross points feeding the output, and the gain of the input with the same
    // number, which Mark changes alongside them.
    for (int i = 0; i < 16; ++i)
        if (!(a.crossPoints[CQuentaSettings::CrossPoint(i, x)] == b.crossPoints[CQuentaSettings::CrossPoint(i, y)]))
            return false;
    return a.inputGains[x] == b.inputGains[y];
}

// Gain A, delay, limiter, EQ, crossover, gain B.
bool SameOutput(const CQuentaSettings& a, int x, const CQuentaSettings& b, int y)
{
    return a.outputGains[x] == b.outputGains[y] && a.delays[x] == b.delays[y] && a.limiters[x] == b.limiters[y] &&
           SameEq(a, x, b, y) && a.offsetGains[x] == b.offsetGains[y];
}

// Adds to the dialog fixture a directory for channel files and shortcuts for opening the channel
// menu, answering it and linking outputs.
class QuentaClipboard : public QuentaDialogFixture
{
protected:
    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }
    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream out(files.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The header block as 125, settings blocks by number.
    static std::vector<int> Sent(CQueuedQuenta& device)
    {
        std::vector<int> out;
        // Command 126 carries its block number in the second word of the payload. Block numbers
        // end at 9, so the 125 of a header cannot be mistaken for one.
        for (const CMessage& m : device.Queued())
            out.push_back(m.GetCommand() == 126 ? static_cast<int>(GetU32LE(m.GetPayload() + 4)) : m.GetCommand());
        return out;
    }
    std::vector<uint32_t> MenuIds(CQueuedQuenta& device, int output = 0)
    {
        // Old menus are dropped first, so an empty result means that no menu was shown this time.
        // The answer 0 stands for choosing nothing, and a separator also appears in the list as 0.
        window.menus.clear();
        window.menuAnswer = 0;
        device.ShowChannelContextMenu(output);
        std::vector<uint32_t> ids;
        if (!window.menus.empty())
            for (const auto& item : window.menus.back())
                ids.push_back(item.id);
        return ids;
    }
    void Choose(CQueuedQuenta& device, uint32_t id, int output)
    {
        // The answer has to be in place before the menu opens, because the choice is carried out
        // inside the call. It is put back to 0 afterwards so that later menus choose nothing.
        window.menuAnswer = id;
        device.ShowChannelContextMenu(output);
        window.menuAnswer = 0;
    }
    static void Group(CQuentaDevice& device, std::initializer_list<int> outputs)
    {
        // Every member holds the mask of the whole group, itself included: outputs 1, 4 and 8 each
        // get 2 + 16 + 256 = 0x112.
        uint32_t mask = 0;
        for (int o : outputs)
            mask |= 1u << o;
        for (int o : outputs)
            device.CurrentHeader().linkMasks[o] = mask;
    }

    // Channel files are written and read below this directory, by way of PathOf and WriteFile.
    CTempDir files;
};

// The output channel file of output o, laid out from its table.
Bytes ChannelFile(const CQuentaSettings& s, int o, uint32_t version)
{
    CRecordBytes b;
    // A gain record takes 18 bytes: a leading 1, three levels and two single bytes.
    auto gain = [&b](const CGainObj& obj) {
        const auto& g = obj.GetSettings();
        b.U32(1).U32(static_cast<uint32_t>(g.gain)).U32(static_cast<uint32_t>(g.secondLevel));
        b.U32(static_cast<uint32_t>(g.thirdLevel)).U8(g.flags).U8(g.lock);
    };
    // A filter record takes 22 bytes. Unlike in a settings block, the gain comes before the
    // frequency, and crossover filters store all the fields too.
    auto filter = [&b](const CFilterObj& obj) {
        const auto& f = obj.GetSettings();
        b.U32(1).U32(static_cast<uint32_t>(f.gain)).U32(f.frequency).U32(f.q).U32(static_cast<uint32_t>(f.type));
        b.U8(f.bypass).U8(f.lock);
    };
    b.U32(version);
    gain(s.outputGains[o]);
    const auto& d = s.delays[o].GetSettings();
    b.U32(1).U32(d.delay).U32(d.secondDelay).U8(d.lock);
    // The threshold goes in as it is held, not relative to the reference as in a settings block.
    const auto& l = s.limiters[o].GetSettings();
    b.U32(1).U32(static_cast<uint32_t>(l.threshold)).U32(l.attack).U32(static_cast<uint32_t>(l.multiplierA));
    b.U32(static_cast<uint32_t>(l.knee)).U32(static_cast<uint32_t>(l.multiplierB)).U32(static_cast<uint32_t>(l.mode));
    b.U8(static_cast<uint8_t>(l.lock));
    for (int band = 0; band < 16; ++band)
        filter(s.bands[CQuentaSettings::Band(o, band)]);
    filter(s.highPass[o]);
    filter(s.lowPass[o]);
    // Only version 2 ends with gain B. Up to here the fields make 4 + 18 + 13 + 29 + 18 * 22 = 460
    // bytes, and gain B brings them to 478; the archive form adds 4 to either, for files of 464
    // and 482 bytes.
    if (version == 2)
        gain(s.offsetGains[o]);
    return b.AsArchive();
}

} // namespace

TEST_F(QuentaClipboard, TheMenuFollowsTheAccessBitsAndTheClipboard)
{
    CQueuedQuenta& device = AddQueued();
    const std::vector<uint32_t> plain = {35001, 35002, 0, 35003, 35004};
    EXPECT_EQ(MenuIds(device), plain);
    // Copying an output offers its two pastes, 35005 and 35007. Copying a device next replaces
    // them with 35006, so the clipboard holds one kind of copy at a time.
    Choose(device, 35003, 2);
    EXPECT_EQ(MenuIds(device), (std::vector<uint32_t>{35001, 35002, 0, 35003, 35005, 35007, 35004}));
    Choose(device, 35004, 2);
    EXPECT_EQ(MenuIds(device), (std::vector<uint32_t>{35001, 35002, 0, 35003, 35004, 35006}));
    // An output is copied again so that the cases below start with the paste items on offer and
    // can show which of them an access bit removes.
    Choose(device, 35003, 2);

    struct Case {
        uint32_t lockWord;
        uint32_t access;
        std::vector<uint32_t> ids;
    };
    // An access bit that is set takes items away, but only when the lock word has both 0x20000 and
    // a nonzero PIN. With either one missing, even 0xFFFF hides nothing. The separator remains
    // when the file items above it are gone, as the 0x10000 row shows.
    const Case cases[] = {
        {0, 0xFFFF, {35001, 35002, 0, 35003, 35005, 35007, 35004}},         // unlocked: all
        {1234, 0xFFFF, {35001, 35002, 0, 35003, 35005, 35007, 35004}},      // locked, not restricted
        {0x20000 | 1234, 0x80, {35007}},                                     // delay view only
        {0x20000 | 1234, 0x4, {35002, 0, 35003, 35004}},                     // EQ edit: A and C fail
        {0x20000 | 1234, 0x10, {35001, 35002, 0, 35003, 35005, 35007, 35004}}, // matrix edit: only E
        {0x20000 | 1234, 0x20, {35001, 35002, 0, 35003, 35005, 35007}},      // matrix view: D and E
        {0x20000 | 1234, 0x10000, {0, 35003, 35005, 35007, 35004}},         // files
        {0x20000, 0xFFFF, {35001, 35002, 0, 35003, 35005, 35007, 35004}},   // no PIN: not locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        device.Info().lockWord = c.lockWord;
        device.Info().accessBits = c.access;
        EXPECT_EQ(MenuIds(device), c.ids);
    }
    // The last case restricts nothing, so the load item is again the first one.
    EXPECT_EQ(window.menus.back()[0].text, "Load Output Channel Settings");

    // The file bit refuses the file items too.
    device.Info().lockWord = 0x20000 | 1234;
    device.Info().accessBits = 0x10000;
    // These calls go past the menu, which would already have left the items out, so the command
    // itself has to refuse. No file dialog may open.
    device.OnChannelMenuCommand(1, 0);
    device.OnChannelMenuCommand(2, 0);
    EXPECT_TRUE(fileDialogs.empty());
}

TEST_F(QuentaClipboard, MenuTextsAndAnotherFamilysCopyEmptiesTheClipboard)
{
    CQueuedQuenta& device = AddQueued();
    Choose(device, 35003, 1);
    Choose(device, 35004, 1);
    window.menus.clear();
    device.ShowChannelContextMenu(0);
    std::vector<std::string> texts;
    for (const auto& item : window.menus.back())
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Load Output Channel Settings", "Save Output Channel Settings", "",
                                               "Copy Output Channel", "Copy Device", "Paste Device"}));
    // Emptying the clipboards through the core has the same effect as a copy made by another
    // family: the paste item disappears and the copy items stay.
    core->ClearClipboards();
    EXPECT_EQ(MenuIds(device), (std::vector<uint32_t>{35001, 35002, 0, 35003, 35004}));
    EXPECT_TRUE(MenuIds(device, 16).empty()) << "no menu outside the outputs";
}

TEST_F(QuentaClipboard, PastesReachTheOutputsGroupAndQueueTheirBlocks)
{
    CQueuedQuenta& source = AddQueued();
    // Output 6 is a number outside the target group, so a paste that went by the source's number
    // instead of the clicked output would show.
    Mark(source.CurrentSettings(), 6, 7);
    source.CurrentHeader().SetOutputName(6, "Delay Ring");
    Choose(source, 35003, 6);

    struct Case {
        const char* name;
        uint32_t id;
        std::vector<int> blocks;
        bool whole;
    };
    // The full paste also sends the header for the output name and block 0 for the delay. Both
    // cases send all four output blocks, including 9, although outputs 12-15 are not in the group.
    const Case cases[] = {
        {"paste output", 35005, {125, 0, 6, 7, 8, 9}, true},
        {"EQ and crossover only", 35007, {6, 7, 8, 9}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new device, while the copied output is still on the clipboard from
        // before the loop.
        CQueuedQuenta& device = AddQueued();
        Group(device, {1, 4, 8});
        const CQuentaSettings before = device.CurrentSettings();
        device.Info().currentPreset = 3;
        // Output 4 is the one clicked; 1 and 8 are reached only through the link mask.
        Choose(device, c.id, 4);
        const CQuentaSettings& now = device.CurrentSettings();
        const CQuentaSettings& from = source.CurrentSettings();
        for (int o = 0; o < 16; ++o) {
            const bool inGroup = o == 1 || o == 4 || o == 8;
            EXPECT_EQ(SameEq(now, o, from, 6), inGroup) << o;
            // For the EQ paste this has to be false even inside the group, because gains, delay
            // and limiter must stay behind.
            EXPECT_EQ(SameOutput(now, o, from, 6), inGroup && c.whole) << o;
            EXPECT_EQ(device.CurrentHeader().GetOutputName(o) == "Delay Ring", inGroup && c.whole) << o;
            EXPECT_TRUE(SameMatrix(now, o, before, o)) << "no matrix in an output paste";
        }
        EXPECT_EQ(Sent(device), c.blocks);
        // Pasting into outputs keeps the current preset number, whereas pasting a device sets it
        // to 0.
        EXPECT_EQ(device.Info().currentPreset, 3);
        // The panel is told once for the whole paste, not once for each of the three outputs.
        EXPECT_EQ(PanelOf(device).eqInvalidations, 1);
    }
}

TEST_F(QuentaClipboard, PastingADeviceKeepsTheRateTheModeByteAndTheReservedBytes)
{
    CQueuedQuenta& source = AddQueued();
    for (int o = 0; o < 16; ++o)
        Mark(source.CurrentSettings(), o, o + 1);
    CQuentaPresetHeader& from = source.CurrentHeader();
    from.SetName("Copied");
    // The rate, the mode byte and reserved468 get values unlike the target's, to show that the
    // target keeps its own. The header fields set after them must be carried over.
    from.sampleRate = 48000;
    from.modeByte = 9;
    from.reserved468.fill(0xEE);
    from.recallFlags = 0x11;
    from.reserved272 = 3;
    from.reserved274 = {4, 5};
    from.thirdMasks[3] = 0xF0;
    Group(source, {0, 1});
    Choose(source, 35004, 0);

    CQueuedQuenta& device = AddQueued();
    device.CurrentHeader().modeByte = 2;
    device.Info().currentPreset = 5;
    PanelOf(device).view = 4;
    // The output clicked does not matter here: a device paste replaces the settings of all 16
    // outputs.
    Choose(device, 35006, 3);
    EXPECT_TRUE(device.CurrentSettings() == source.CurrentSettings());
    const CQuentaPresetHeader& h = device.CurrentHeader();
    EXPECT_EQ(h.GetName(), "Copied");
    // 96000 is the target's own rate, not the 48000 copied with the source.
    EXPECT_EQ(h.sampleRate, 96000);
    EXPECT_EQ(h.modeByte, 2);
    EXPECT_EQ(h.reserved468, (std::array<uint8_t, 44>{}));
    EXPECT_EQ(h.recallFlags, 0x11u);
    EXPECT_EQ(h.reserved272, 3);
    EXPECT_EQ(h.reserved274, (std::array<uint8_t, 2>{4, 5}));
    EXPECT_EQ(h.linkMasks, from.linkMasks);
    EXPECT_EQ(h.thirdMasks[3], 0xF0u);
    EXPECT_EQ(device.Info().currentPreset, 0);
    // Everything may have changed, so the header goes out first and then all ten blocks.
    EXPECT_EQ(Sent(device), (std::vector<int>{125, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The panel is asked for the view it already had, 4, so it shows the new values without
    // jumping elsewhere.
    EXPECT_EQ(PanelOf(device).views, std::vector<int>{4});
}

TEST_F(QuentaClipboard, TheOutputChannelFileFollowsItsTableAndLoadsIntoTheGroup)
{
    CQueuedQuenta& source = AddQueued();
    Mark(source.CurrentSettings(), 2, 3);
    // The file dialog takes its answer from this list, so the path must be set before the menu
    // command runs.
    fileAnswers = {PathOf("out3.quentaopc")};
    Choose(source, 35002, 2);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].title, L"Save Quenta Output Channel Settings");
    EXPECT_EQ(fileDialogs[0].filterName, L"Quenta Output Channel Settings");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentaopc");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"quentaopc");
    const Bytes file = ReadFileBytes(files.Path() / "out3.quentaopc");
    ASSERT_EQ(file.size(), 482u);
    EXPECT_EQ(file, ChannelFile(source.CurrentSettings(), 2, 2));
    // Gain B starts at 464, and its first word is the leading 1, so the level sits 4 bytes further
    // on. Mark with n = 3 made it -20 * 3 = -60.
    EXPECT_EQ(GetU32LE(file.data() + 464 + 4), static_cast<uint32_t>(-60)) << "gain B at 464";
    const Bytes v1 = ChannelFile(source.CurrentSettings(), 2, 1);
    ASSERT_EQ(v1.size(), 464u);
    WriteFile("v1.quentaopc", v1);
    Bytes shortFile = file;
    // The cut at 470 falls inside gain B. All the records before it are complete, yet none of them
    // may be applied.
    shortFile.resize(470);
    WriteFile("short.quentaopc", shortFile);
    // The range is spoiled in a copy, because the source is still needed for comparison in every
    // case below.
    CQuentaSettings spoiled = source.CurrentSettings();
    auto gain = spoiled.outputGains[2].GetSettings();
    gain.gain = 100000;
    spoiled.outputGains[2].SetSettings(gain);
    WriteFile("range.quentaopc", ChannelFile(spoiled, 2, 2));
    WriteFile("v3.quentaopc", ChannelFile(source.CurrentSettings(), 2, 3));
    WriteFile("upper.QUENTAOPC", file);

    struct Case {
        const char* name;
        const char* file;
        std::vector<int> group;
        int target;
        bool loaded;
        bool gainB;
        std::vector<std::string> boxes;
    };
    // A damaged file brings up a message box. An unknown version or an upper-case extension is
    // refused silently. Version 1 loads, but has no gain B to give.
    const Case cases[] = {
        {"onto output 12", "out3.quentaopc", {11}, 11, true, true, {}},
        {"onto 8-15", "out3.quentaopc", {7, 8, 9, 10, 11, 12, 13, 14}, 9, true, true, {}},
        {"version 1", "v1.quentaopc", {11}, 11, true, false, {}},
        {"cut short", "short.quentaopc", {11}, 11, false, false, {"Load Failed - Settings file corrupt"}},
        {"out of range", "range.quentaopc", {11}, 11, false, false, {"Load Failed - Settings file corrupt"}},
        {"version 3", "v3.quentaopc", {11}, 11, false, false, {}},
        {"upper-case extension", "upper.QUENTAOPC", {11}, 11, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQueuedQuenta& device = AddQueued();
        for (int o : c.group)
            device.CurrentHeader().linkMasks[o] = 0;
        // The names of the cases count outputs from one, the indexes from zero: the group called
        // 8-15 is indexes 7 to 14, a mask of 0x7F80.
        uint32_t mask = 0;
        for (int o : c.group)
            mask |= 1u << o;
        for (int o : c.group)
            device.CurrentHeader().linkMasks[o] = mask;
        const CQuentaSettings before = device.CurrentSettings();
        window.boxes.clear();
        fileDialogs.clear();
        fileAnswers = {PathOf(c.file)};
        Choose(device, 35001, c.target);
        ASSERT_EQ(fileDialogs.size(), 1u);
        EXPECT_EQ(fileDialogs[0].title, L"Load Quenta Output Channel Settings");
        EXPECT_EQ(fileDialogs[0].filterPattern, L"*.quentaopc;");
        EXPECT_FALSE(fileDialogs[0].save);
        const CQuentaSettings& now = device.CurrentSettings();
        const CQuentaSettings& from = source.CurrentSettings();
        for (int o = 0; o < 16; ++o) {
            // A file that is refused reaches no output, so the same comparisons serve the loads
            // that work and those that fail.
            const bool reached = c.loaded && std::find(c.group.begin(), c.group.end(), o) != c.group.end();
            EXPECT_EQ(SameEq(now, o, from, 2), reached) << o;
            EXPECT_EQ(now.outputGains[o] == from.outputGains[2], reached) << o;
            EXPECT_EQ(now.delays[o] == from.delays[2], reached) << o;
            EXPECT_EQ(now.limiters[o] == from.limiters[2], reached) << o;
            // After a version 1 file the offset gain must still differ from the source, even
            // within the group.
            EXPECT_EQ(now.offsetGains[o] == from.offsetGains[2], reached && c.gainB) << o;
            // Outputs not reached are compared in full with their earlier state, which also shows
            // that a refused file leaves nothing half loaded.
            if (!reached) {
                EXPECT_TRUE(SameOutput(now, o, before, o)) << o;
            }
        }
        EXPECT_EQ(Boxes(), c.boxes);
        // Block 0 goes along for the delay. No header is sent, as the file holds no output name.
        EXPECT_EQ(Sent(device), (c.loaded ? std::vector<int>{0, 6, 7, 8, 9} : std::vector<int>{}));
    }
}

TEST_F(QuentaClipboard, LinkPastesTakeTheSectionsTheirFlagsAllow)
{
    CQueuedQuenta& source = AddQueued();
    for (int o = 0; o < 16; ++o)
        Mark(source.CurrentSettings(), o, o + 1);
    // The bypass state is set on the source because it has to travel with a paste even when the
    // flags leave the EQ itself out.
    source.SetEqBypass(0, true, 0x3);
    source.CurrentHeader().SetName("Source");
    source.CurrentHeader().modeByte = 7;

    struct Case {
        const char* name;
        uint32_t flags;
        bool eq;
        bool matrix;
        bool gains;
    };
    // 0x1 takes everything. 0x2 takes everything except the sections named by further bits: 0x400
    // leaves out the EQ, 0x80 and 0x100 together the matrix and gains. A bit that belongs to
    // another family, such as 0x4, has no effect.
    const Case cases[] = {
        {"all", 0x1, true, true, true},
        {"all but the EQ", 0x2 | 0x400, false, true, true},
        {"all but matrix and gains", 0x2 | 0x80 | 0x100, true, false, false},
        {"another family's bit", 0x2 | 0x4, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQueuedQuenta& device = AddQueued();
        const CQuentaSettings before = device.CurrentSettings();
        device.Info().currentPreset = 2;
        // The source is handed over directly, so neither the menu nor the clipboard takes part.
        device.PasteDevice(&source, c.flags);
        const CQuentaSettings& now = device.CurrentSettings();
        const CQuentaSettings& from = source.CurrentSettings();
        for (int o = 0; o < 16; ++o) {
            EXPECT_TRUE(SameEq(now, o, c.eq ? from : before, o)) << o;
            EXPECT_TRUE(SameMatrix(now, o, c.matrix ? from : before, o)) << o;
            EXPECT_TRUE(now.outputGains[o] == (c.gains ? from : before).outputGains[o]) << o;
            EXPECT_TRUE(now.offsetGains[o] == (c.gains ? from : before).offsetGains[o]) << o;
            // No flag used here holds back delays and limiters, so they arrive in every case.
            EXPECT_TRUE(now.delays[o] == from.delays[o] && now.limiters[o] == from.limiters[o]) << o;
        }
        EXPECT_TRUE(device.IsEqBypassed(0)) << "the Bypass All EQ state always";
        EXPECT_EQ(device.CurrentHeader().GetName(), "Source");
        EXPECT_EQ(device.CurrentHeader().modeByte, 0);
        EXPECT_EQ(device.Info().currentPreset, 0);
        // All blocks are sent even when a section was left out.
        EXPECT_EQ(Sent(device), (std::vector<int>{125, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    CQueuedQuenta& target = AddQueued();
    const CQuentaSettings before = target.CurrentSettings();
    target.PasteChannel(&source, 0, 13, 0x2 | 0x400);
    const CQuentaSettings& now = target.CurrentSettings();
    EXPECT_TRUE(now.outputGains[13] == source.CurrentSettings().outputGains[0]);
    EXPECT_TRUE(now.delays[13] == source.CurrentSettings().delays[0]);
    EXPECT_TRUE(SameEq(now, 13, before, 13)) << "EQ left out";
    EXPECT_TRUE(SameMatrix(now, 13, before, 13)) << "no matrix in a channel paste";
    EXPECT_TRUE(target.IsEqBypassed(13));
    EXPECT_EQ(target.CurrentHeader().GetOutputName(13), "Output 14");
    // Unlike a paste from the menu, this sends only what output 13 needs: block 0 for the delay
    // and block 6 + 13 / 4 = 9. No header goes out, which fits the name staying as it was.
    EXPECT_EQ(Sent(target), (std::vector<int>{0, 9}));

    // Another family, no source, a channel out of range: nothing.
    CTestDevice other(core.get(), 7, 99);
    CQueuedQuenta& untouched = AddQueued();
    const CQuentaSettings kept = untouched.CurrentSettings();
    untouched.PasteDevice(&other, 0x1);
    untouched.PasteDevice(nullptr, 0x1);
    untouched.PasteChannel(&other, 0, 1, 0x1);
    // Indexes end at 15, so 16 is refused both as source and as target.
    untouched.PasteChannel(&source, 16, 1, 0x1);
    untouched.PasteChannel(&source, 0, 16, 0x1);
    EXPECT_TRUE(untouched.CurrentSettings() == kept);
    EXPECT_TRUE(untouched.Queued().empty());
}
