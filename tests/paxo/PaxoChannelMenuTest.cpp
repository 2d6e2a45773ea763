// The Paxo row's channel menu, output channel files and pastes: its own
// clipboard slot beside the first generation's, its own dialog texts.
#include <gtest/gtest.h>

#include "core/system/LinkGroup.h"
#include "tests/paxo/PaxoFilesFixture.h"
#include "tests/support/FileDialogAnswer.h"

namespace {

// Inputs are channels 0 to 3 and outputs start at 4. Arrays that exist only for outputs count from
// 0, so kOut2 = 5 is entry 1 there.
constexpr int kInA = 0;
constexpr int kInB = 1;
constexpr int kInC = 2;
constexpr int kOut1 = 4;
constexpr int kOut2 = 5;
constexpr int kOut3 = 6;
constexpr const char* kLinkWarning = "This paste operation will not paste to channels and devices in link objects";
constexpr const char* kFirNotCopied = "FIR coefficients not copied from source channel";
constexpr const char* kFirNotLoaded = "FIR coefficients not loaded from file";
using S = CSelvaSettings;

// Reduces a menu to its ids in order, so that one comparison covers which entries appear and
// where. The captions are not compared.
std::vector<uint32_t> Ids(const std::vector<CMainWindowInterface::SMenuItem>& items)
{
    std::vector<uint32_t> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace

class PaxoChannelMenuFixture : public PaxoFilesFixture
{
protected:
    // A source with marks on input A and output 1, copied by its kind.
    CRecordingPaxo& MarkedSource(int32_t id = 41)
    {
        // The default id of 41 leaves 42 and up for the devices the tests paste into.
        CRecordingPaxo& source = AddPaxo(id);
        CSelvaSettings& s = source.GetCurrentSettings();
        Edit(s.gains[kInA], [](auto& g) { g.gain = -250; });
        Edit(s.geqs[kInA], [](auto& g) { g.gains[3] = 200; });
        // The mark is on the last of the input's three bands, the one that a first-generation
        // device does not have.
        Edit(s.deqBands[S::DeqBand(0, 2)], [](auto& d) { d.maxEffect = 300; });
        Edit(s.gains[kOut1], [](auto& g) { g.gain = -350; });
        Edit(s.outputHighPass[0], [](auto& f) { f.type = 111; });
        // This tap is set so that a paste carrying the coefficients along would show: the targets
        // must keep 0 there.
        s.firCoefficients[S::FirTap(0, 9)] = 5;
        source.GetCurrentHeader().SetChannelName(kInA, "Vocal");
        source.GetCurrentHeader().SetChannelName(kOut1, "Top");
        return source;
    }
};

TEST_F(PaxoChannelMenuFixture, MenuEntriesFollowTheChannelAccessAndBothClipboards)
{
    CRecordingPaxo& device = AddPaxo();
    // A clipboard's kind is 0 when empty, 1 for a device, 2 for an output and 3 for an input, as
    // the rows below use it.
    struct SCase {
        const char* what;
        int channel;
        uint32_t accessBits;
        int paxoKind, koraKind;
        std::vector<uint32_t> ids;
    };
    // The ids are 35000 plus the number OnChannelMenuCommand takes, so 35003 copies an input and
    // 35008 pastes a device. Paste entries appear only for a kind that fits the clicked channel. A
    // restricted matrix view takes away 35005 and, with a device in the Paxo slot, 35008 is not
    // offered either.
    const SCase cases[] = {
        {"input, empty clipboards", kInA, 0, 0, 0, {35003, 35005}},
        {"input, a Paxo input", kInB, 0, 3, 0, {35003, 35006, 35009, 35010, 35012, 35005}},
        {"input, only a first-generation input", kInB, 0, 0, 3, {35003, 35006, 35009, 35010, 35005}},
        {"input, a first-generation device", kInA, 0, 0, 1, {35003, 35005, 35008}},
        {"input, matrix view restricted", kInA, AccessBit::MatrixView, 1, 0, {35003}},
        {"output, empty clipboards", kOut1, 0, 0, 0, {35001, 35002, 0, 35004, 35005}},
        {"output, a Paxo output", kOut2, 0, 2, 0, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"output, matrix view restricted", kOut2, AccessBit::MatrixView, 2, 0, {35001, 35002, 0, 35004, 35007, 35011}},
    };
    for (const SCase& c : cases) {
        // One device serves all rows, so lock, access bits, both clipboards and the recorded menus
        // are set anew each time. A restriction is given together with a lock word that carries a
        // PIN; rows without one clear the lock.
        device.GetInfo().lockWord = c.accessBits ? 0x20000 | 1234 : 0;
        device.GetInfo().accessBits = c.accessBits;
        Paxo().kind = c.paxoKind;
        Kora().kind = c.koraKind;
        window.menus.clear();
        device.ShowChannelContextMenu(c.channel);
        ASSERT_EQ(window.menus.size(), 1u) << c.what;
        EXPECT_EQ(Ids(window.menus[0]), c.ids) << c.what;
    }
}

TEST_F(PaxoChannelMenuFixture, ACopyLandsInThePaxoSlotAndEmptiesTheOthers)
{
    CRecordingPaxo& source = MarkedSource();
    // The other two slots are filled by hand first, otherwise their being empty after the copy
    // would prove nothing.
    Selva().kind = 1;
    Kora().kind = 2;
    // The fake window answers the next menu with this id, so the copy runs through the menu and
    // not by a direct call.
    window.menuAnswer = 35003;
    source.ShowChannelContextMenu(kInC);
    EXPECT_EQ(Paxo().kind, 3);
    EXPECT_EQ(Paxo().inputChannel, kInC);
    EXPECT_EQ(Selva().kind, 0);
    EXPECT_EQ(Kora().kind, 0);
    // The slot holds the source's complete settings. Which channel was meant is kept beside them
    // in inputChannel, and a paste picks that channel out.
    EXPECT_EQ(*PaxoContents().settings, source.GetCurrentSettings());
    EXPECT_TRUE(source.queued.empty()) << "a copy sends nothing";

    // A Selva reads its own slot, not the Paxo one.
    CRecordingSelva& selva = AddRecording(42);
    // Cleared so that menus[0] below is the Selva's menu and not the one the copy opened.
    window.menus.clear();
    window.menuAnswer = 0;
    selva.ShowChannelContextMenu(kInA);
    // No paste entry is offered although the Paxo slot holds an input at this point.
    EXPECT_EQ(Ids(window.menus[0]), (std::vector<uint32_t>{35003, 35005}));
}

TEST_F(PaxoChannelMenuFixture, InputPasteReachesTheLinkedInputsWithTheSourceName)
{
    CRecordingPaxo& source = MarkedSource();
    source.OnChannelMenuCommand(3, kInA);
    CRecordingPaxo& device = AddPaxo(42);
    // 0x05 has bits 0 and 2 set, which links inputs A and C and leaves B out.
    device.GetCurrentHeader().linkMasks[kInA] = 0x05;
    device.GetCurrentHeader().linkMasks[kInC] = 0x05;
    // Each of the two inputs gets a link group of its own, so a warning raised for each target
    // would show up twice.
    for (int channel : {kInA, kInC}) {
        auto group = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
        group->AddMember(CParameterAddress(device.GetId(), channel, 0, 0, 0, 0));
        core->AppendLinkGroup(std::move(group));
    }
    device.GetInfo().currentPreset = 5;
    const CSelvaSettings before = device.GetCurrentSettings();

    // The paste is made on C and reaches A through the link mask.
    device.OnChannelMenuCommand(6, kInC);

    const CSelvaSettings& s = device.GetCurrentSettings();
    for (int t : {kInA, kInC}) {
        EXPECT_EQ(s.gains[t].GetSettings().gain, -250) << t;
        EXPECT_EQ(s.geqs[t].GetSettings().gains[3], 200) << t;
        EXPECT_EQ(s.deqBands[S::DeqBand(t, 2)].GetSettings().maxEffect, 300) << t;
        EXPECT_EQ(device.GetCurrentHeader().GetChannelName(t), "Vocal") << t;
    }
    EXPECT_EQ(s.gains[kInB], before.gains[kInB]);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLinkWarning}) << "once";
    // One 125 goes out for the paste, followed by a 126 for each of the two inputs written.
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{125, 126, 126}));
    EXPECT_EQ(device.GetInfo().currentPreset, 5) << "a channel paste keeps the current preset";
}

TEST_F(PaxoChannelMenuFixture, OutputPasteHoldsTheCrossoverAt96kHzAndTellsOfFirOnceAfterAllTargets)
{
    CRecordingPaxo& source = MarkedSource();
    source.OnChannelMenuCommand(4, kOut1);
    for (uint32_t rate : {96000u, 48000u}) {
        CRecordingPaxo& device = AddPaxo(rate == 96000 ? 42 : 43);
        device.GetCurrentHeader().sampleRate = rate;
        // Only the clicked output's own mask is set. 0x07 names outputs 1 to 3, and the paste
        // follows it without asking the masks of the others.
        device.GetCurrentHeader().linkMasks[kOut2] = 0x07;
        window.boxes.clear();
        device.OnChannelMenuCommand(7, kOut2);
        const CSelvaSettings& s = device.GetCurrentSettings();
        for (int j : {0, 1, 2}) {
            // The source holds type 111. A target running at 96 kHz gets 108 in its place, while
            // at 48 kHz 111 is taken over as it is.
            EXPECT_EQ(s.outputHighPass[j].GetSettings().type, rate == 96000 ? 108 : 111) << rate << j;
            EXPECT_EQ(s.gains[4 + j].GetSettings().gain, -350);
            EXPECT_EQ(s.firCoefficients[S::FirTap(j, 9)], 0) << "FIR never pasted";
            EXPECT_EQ(device.GetCurrentHeader().GetChannelName(4 + j), "Top");
        }
        // One box for three targets, since the list is compared as a whole.
        EXPECT_EQ(Boxes(), std::vector<std::string>{kFirNotCopied});
        EXPECT_EQ(device.Commands(), (std::vector<int32_t>{125, 126, 126, 126}));
    }
}

TEST_F(PaxoChannelMenuFixture, AFirstGenerationDeqPasteTakesTwoBandsAndResetsTheThird)
{
    CRecordingPaxo& device = AddPaxo();
    CSelvaSettings& s = device.GetCurrentSettings();
    // Marks the band the source cannot supply, so that its reset to the default can be told from a
    // band left alone.
    Edit(s.deqBands[S::DeqBand(1, 2)], [](auto& d) { d.maxEffect = 100; });
    CKoraSettings& kora = *KoraContents().settings;
    Edit(kora.inputDeqBands[CKoraSettings::DeqBand(3, 0)], [](auto& d) { d.maxEffect = 333; });
    Edit(kora.inputDeqBands[CKoraSettings::DeqBand(3, 1)], [](auto& d) { d.maxEffect = 444; });
    // The slot is filled by hand, and its source channel 3 differs from the target channel 1, so a
    // mix-up of the two indices would be noticed.
    Kora().kind = 3;
    Kora().inputChannel = 3;
    device.OnChannelMenuCommand(10, kInB);
    EXPECT_EQ(s.deqBands[S::DeqBand(1, 0)].GetSettings().maxEffect, 333);
    EXPECT_EQ(s.deqBands[S::DeqBand(1, 1)].GetSettings().maxEffect, 444);
    EXPECT_EQ(s.deqBands[S::DeqBand(1, 2)].GetSettings(), CDEQObj().GetSettings());
    // Two 126 and no 125: pasting a single processing block doesn't send what a whole channel
    // paste does.
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{126, 126}));
}

TEST_F(PaxoChannelMenuFixture, ADevicePasteClearsTheCurrentPresetAndIsRefusedInsideADeviceLink)
{
    CRecordingPaxo& source = MarkedSource();
    source.OnChannelMenuCommand(5, kInA);
    CRecordingPaxo& device = AddPaxo(42);
    CFakeSelvaPanel& panel = GivePanelTo(device);
    device.GetInfo().currentPreset = 9;
    // The copy was made on an input and the paste on an output; for a whole device the clicked
    // channel makes no difference.
    device.OnChannelMenuCommand(8, kOut1);
    EXPECT_EQ(device.GetCurrentSettings(), source.GetCurrentSettings());
    // The settings no longer belong to preset 9, so the device is left with no current preset. A
    // channel paste keeps it.
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(panel.views.size(), 1u) << "the view set again";
    EXPECT_EQ(device.Commands(), kWholePresetSends);

    CRecordingPaxo& linked = AddPaxo(44);
    auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    // Channel -1 puts the device as a whole into the group, not one of its channels.
    group->AddMember(CParameterAddress(linked.GetId(), -1, 0, 0, 0, 0));
    core->AppendLinkGroup(std::move(group));
    linked.GetInfo().currentPreset = 4;
    const CSelvaSettings before = linked.GetCurrentSettings();
    window.boxes.clear();
    linked.OnChannelMenuCommand(8, kInA);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLinkWarning});
    // The refusal comes before anything is written: settings, queue and current preset are all as
    // they were.
    EXPECT_EQ(linked.GetCurrentSettings(), before);
    EXPECT_TRUE(linked.queued.empty());
    EXPECT_EQ(linked.GetInfo().currentPreset, 4);
}

TEST_F(PaxoChannelMenuFixture, AnOutputChannelFileReadsIntoTheFirstLinkedOutputAndCopiesToTheOthers)
{
    WriteBytes("o.Paxoopc", PaxoOutputChannelFile("horn.txt"));
    CRecordingPaxo& device = AddPaxo();
    CFakeSelvaPanel& panel = GivePanelTo(device);
    // Outputs 1 and 3 are linked by 0x05. The load is asked for on output 3, yet both must end up
    // alike and output 2 untouched.
    device.GetCurrentHeader().linkMasks[kOut1] = 0x05;
    device.GetCurrentHeader().linkMasks[kOut3] = 0x05;
    const CSelvaSettings before = device.GetCurrentSettings();

    device.LoadOutputChannelFile(kOut3, PathOf("o.Paxoopc"));

    const CSelvaSettings& s = device.GetCurrentSettings();
    for (int out : {kOut1, kOut3}) {
        const int j = out - 4;
        EXPECT_EQ(s.gains[out].GetSettings().gain, -300) << out;
        EXPECT_EQ(s.delays[out].GetSettings().delay, 100u) << out;
        EXPECT_EQ(s.limiters[j].GetSettings().knee, 450) << out;
        EXPECT_EQ(s.outputBands[S::OutputBand(j, 15)].GetSettings().frequency, 61500u) << out;
        EXPECT_EQ(s.outputHighPass[j].GetSettings().type, 106) << out;
        EXPECT_EQ(s.outputLowPass[j].GetSettings().type, 206) << out;
        EXPECT_EQ(s.firCoefficients[S::FirTap(j, 3)], 0) << "no coefficients from a file";
    }
    EXPECT_EQ(s.gains[kOut2], before.gains[kOut2]);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kFirNotLoaded});
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{126, 126, 126})) << "blocks 3, 4, 2";
    // One invalidation covers both outputs, so the curves are not redrawn once for each target.
    EXPECT_EQ(panel.eqInvalidations, 1);

    // Written as the table lays it out.
    device.GetCurrentSettings().firCoefficients[S::FirTap(0, 3)] = 7;
    ASSERT_TRUE(device.SaveOutputChannelFile(kOut1, PathOf("w.Paxoopc")));
    EXPECT_EQ(ReadBytes("w.Paxoopc"), PaxoOutputChannelFile(""));

    // A first-generation file resets the bands it lacks.
    WriteBytes("o.koraopc", KoraOutputChannelFile(1500));
    device.LoadKoraOutputChannelFile(kOut2, PathOf("o.koraopc"));
    // Still read through the reference taken above, which shows the device's live settings after
    // the second load too.
    EXPECT_EQ(s.outputBands[S::OutputBand(1, 7)].GetSettings().frequency, 60700u);
    EXPECT_EQ(s.outputBands[S::OutputBand(1, 12)], CFilterObj());
}

TEST_F(PaxoChannelMenuFixture, ACutOrOutOfRangeOutputChannelFileChangesNothing)
{
    const Bytes good = PaxoOutputChannelFile("");
    Bytes badType = good;
    // The offset skips the 8 leading bytes and the gain, delay and limiter records, and lands 16
    // bytes into what follows them. Only that number differs from the good file.
    PutU32LE(badType.data() + 8 + kGainRecord + kDelayRecord + kLimiterRecord + 16, 50);
    Bytes loudGain = good;
    PutU32LE(loudGain.data() + 8 + 4, 5000);
    CRecordingPaxo& device = AddPaxo();
    const CSelvaSettings before = device.GetCurrentSettings();
    // The cut file ends after 300 bytes, the other two are whole but hold one value out of range.
    // The same device takes all three, so a partly applied load would fail its own round and the
    // later ones.
    for (const Bytes& bytes : {badType, Bytes(good.begin(), good.begin() + 300), loudGain}) {
        WriteBytes("bad.Paxoopc", bytes);
        window.boxes.clear();
        device.LoadOutputChannelFile(kOut1, PathOf("bad.Paxoopc"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Load Failed - Settings file corrupt"});
        EXPECT_EQ(device.GetCurrentSettings(), before);
        EXPECT_TRUE(device.queued.empty());
    }
}

TEST_F(PaxoChannelMenuFixture, TheFileCommandsAskWithThePaxoTextsAndPickTheReaderByExtension)
{
    CRecordingPaxo& device = AddPaxo();
    {
        CFileDialogAnswer answer(PathOf("saved.Paxoopc"));
        // Command 2 saves and command 1 loads. The answer object stands in for the file dialog and
        // records how it was asked.
        device.OnChannelMenuCommand(2, kOut1);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_TRUE(answer.asked[0].save);
        EXPECT_EQ(answer.asked[0].title, L"Save Paxo Output Channel Settings");
        EXPECT_EQ(answer.asked[0].filterName, L"Paxo Output Channel Settings");
        EXPECT_EQ(answer.asked[0].filterPattern, L"*.Paxoopc");
        EXPECT_EQ(answer.asked[0].defaultSuffix, L"Paxoopc");
        EXPECT_EQ(ReadBytes("saved.Paxoopc").size(), 4568u);
    }
    {
        CFileDialogAnswer answer(PathOf("saved.Paxoopc"));
        device.OnChannelMenuCommand(1, kOut1);
        ASSERT_EQ(answer.asked.size(), 1u);
        EXPECT_FALSE(answer.asked[0].save);
        EXPECT_EQ(answer.asked[0].title, L"Load Paxo Output Channel Settings");
        // Loading offers both generations' files, while the save above offers its own format
        // alone.
        EXPECT_EQ(answer.asked[0].filterName, L"Paxo & Kora Output Channel Settings");
        EXPECT_EQ(answer.asked[0].filterPattern, L"*.Paxoopc;*.koraopc");
        EXPECT_EQ(answer.asked[0].defaultSuffix, L"Paxoopc");
        EXPECT_EQ(device.Commands(), (std::vector<int32_t>{126, 126, 126}));
    }
    WriteBytes("k.koraopc", KoraOutputChannelFile(1500));
    {
        CFileDialogAnswer answer(PathOf("k.koraopc"));
        // Drops the messages recorded so far, so that later checks see only what follows.
        device.Forget();
        device.OnChannelMenuCommand(1, kOut2);
        EXPECT_EQ(device.GetCurrentSettings().gains[kOut2].GetSettings().gain, -300);
    }
    device.Forget();
    // The same bytes loaded well under their first name. A lower-case p and the Selva's extension
    // are both turned down, so the extension alone, compared with its case, picks the reader.
    WriteBytes("saved.paxoopc", ReadBytes("saved.Paxoopc"));
    WriteBytes("saved.selvaopc", ReadBytes("saved.Paxoopc"));
    for (const char* name : {"saved.paxoopc", "saved.selvaopc", ""}) {
        CFileDialogAnswer answer(name[0] ? PathOf(name) : CString());
        device.OnChannelMenuCommand(1, kOut1);
        EXPECT_TRUE(device.queued.empty()) << name;
    }
}
