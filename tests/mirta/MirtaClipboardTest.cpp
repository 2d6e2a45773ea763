// The channel menu's items, copies and pastes; the link groups' pastes; and
// the Selva preset import's mapping.
#include <gtest/gtest.h>

#include "core/system/LinkGroup.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "platform/InputCodes.h"
#include "devices/mirta/SelvaImport.h"
#include "tests/support/TestDevice.h"
#include "tests/mirta/MirtaFilesFixture.h"

namespace {

constexpr uint32_t kLocked = 0x1234 | 0x20000; // a PIN and restricted access

// Reads the whole settings record, changes one field and writes the record back, so the other
// fields, the mute flag among them, keep their values.
void SetGain(CGainObj& gain, int32_t value)
{
    auto g = gain.GetSettings();
    g.gain = value;
    gain.SetSettings(g);
}

void SetBandGain(CFilterObj& band, int32_t value)
{
    auto b = band.GetSettings();
    b.gain = value;
    band.SetSettings(b);
}

// Adds nothing to the files fixture; it gives these tests a suite name of their own.
class MirtaClipboard : public MirtaFilesFixture
{
};

} // namespace

// Each case fills the clipboard from a second device, then asks a device with the given model,
// lock and access bits for the menu ids of one channel. The ids are 35000 plus the command that
// OnChannelMenuCommand takes, so 35006 is command 6, the paste of a whole input.
TEST_F(MirtaClipboard, TheMenuOffersWhatAccessAndTheClipboardAllow)
{
    struct Case {
        const char* name;
        int32_t model;
        uint32_t lockWord;
        uint32_t access;
        int copyCommand; // 0 none, else the copy made first from channel copyFrom
        int copyFrom;
        // The channel the menu is opened on: 0 to 7 are inputs, 8 to 15 outputs.
        int channel;
        std::vector<int> ids;
    };
    // Pastes show up only on the side the copy came from. A restriction bit without a PIN
    // (0x20000) restricts nothing; with the PIN, access 0x4 leaves 35010 of the three input
    // pastes, and 0x8000 leaves an output no items at all. A 508 gets neither 35005 nor 35008,
    // even with a device on the clipboard.
    const Case cases[] = {
        {"input, empty clipboard", 501, 0, 0, 0, 0, 2, {35003, 35005}},
        {"input, input copied", 501, 0, 0, 3, 1, 2, {35003, 35006, 35009, 35010, 35005}},
        {"input, output copied", 501, 0, 0, 4, 9, 2, {35003, 35005}},
        {"input, device copied", 501, 0, 0, 5, 0, 2, {35003, 35005, 35008}},
        {"output, output copied", 501, 0, 0, 4, 9, 12, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"output, input copied", 501, 0, 0, 3, 1, 12, {35001, 35002, 0, 35004, 35005}},
        {"restricted input EQ edit", 501, kLocked, 0x4, 3, 1, 2, {35003, 35010, 35005}},
        {"restricted but unlocked", 501, 0x20000, 0x4, 3, 1, 2, {35003, 35006, 35009, 35010, 35005}},
        {"restricted output view", 501, kLocked, 0x8000, 4, 9, 12, {}},
        {"508, device copied", 508, 0, 0, 5, 0, 2, {35003}},
        {"508 locked, device copied", 508, kLocked, 0x1, 5, 0, 12, {35001, 35002, 0, 35004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy comes from a 501 in every case, so the clipboard's content does not depend on
        // the model under test.
        CProbeMirta& source = Probe(501);
        if (c.copyCommand)
            source.OnChannelMenuCommand(c.copyCommand, c.copyFrom);
        CProbeMirta& device = Probe(c.model);
        device.Info().lockWord = c.lockWord;
        device.Info().accessBits = c.access;
        EXPECT_EQ(device.ChannelMenuIds(c.channel), c.ids);
        // The clipboards belong to the core, which the devices of all cases share. A copy left
        // over from one case could add paste items to the next one's menu.
        core->ClearClipboards();
    }
}

// The fake window keeps the items of each menu shown and answers with menuAnswer. The first menu's
// answer runs the copy, and the second menu proves that it ran: its paste items are there only
// because input 5 is now on the clipboard.
TEST_F(MirtaClipboard, TheMenuShowsItsTextsAndRunsTheChoice)
{
    CProbeMirta& device = Probe();
    window.menuAnswer = 35003;
    device.ShowChannelContextMenu(5);
    ASSERT_EQ(window.menus.size(), 1u);
    ASSERT_EQ(window.menus[0].size(), 2u);
    EXPECT_EQ(window.menus[0][0].text, "Copy Input Channel");
    EXPECT_EQ(window.menus[0][1].text, "Copy Device");
    // 0 stands for a menu closed without a choice, so the clipboard stays as the first menu left
    // it.
    window.menuAnswer = 0;
    device.ShowChannelContextMenu(6);
    ASSERT_EQ(window.menus.size(), 2u);
    EXPECT_EQ(window.menus[1][1].text, "Paste Input Channel");
    EXPECT_EQ(window.menus[1][2].text, "Paste Input Channel EQ Only");
    EXPECT_EQ(window.menus[1][3].text, "Paste Input Channel DEQ Only");
    // 16 is one past the last output. The count of menus stays at 2, so nothing was opened, not
    // even an empty menu.
    device.ShowChannelContextMenu(16);
    EXPECT_EQ(window.menus.size(), 2u) << "no channel, no menu";
}

// The source gets one distinct value in each part of input 1: gain, EQ band 2, DEQ band 1 and
// name. Where these values turn up afterwards shows which parts a command carried, and to which
// inputs.
TEST_F(MirtaClipboard, PastingAnInputWritesEveryLinkedInputNamesIncluded)
{
    CProbeMirta& source = Probe();
    SetGain(source.CurrentSettings().gains[1], -700);
    SetBandGain(source.CurrentSettings().inputBands[CMirtaSettings::InputBand(1, 2)], 300);
    auto deq = source.CurrentSettings().deqBands[CMirtaSettings::DeqBand(1, 1)].GetSettings();
    deq.maxEffect = 250;
    source.CurrentSettings().deqBands[CMirtaSettings::DeqBand(1, 1)].SetSettings(deq);
    source.CurrentHeader().SetChannelName(1, "Vocal");
    source.OnChannelMenuCommand(3, 1);

    struct Case {
        int command;
        bool gain, eq, deq, name;
        std::vector<int> sent;
    };
    // Command 6 takes everything, 9 the EQ alone and 10 the DEQ alone. The 125 is sent only in the
    // case that changes names; the partial pastes leave the names and do without it.
    const Case cases[] = {
        {6, true, true, true, true, {125, 1000, 1001}},
        {9, false, true, false, false, {1000, 1001}},
        {10, false, false, true, false, {1000, 1001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new device for each command, so that no values from the previous paste are left to be
        // mistaken for this one's.
        CProbeMirta& device = Probe();
        // Inputs 0, 4 and 7 linked.
        for (int i : {0, 4, 7})
            device.CurrentHeader().linkMasks[i] = 0x91;
        device.Info().currentPreset = 5;
        // The redraw count below is meant for this paste alone, so what the window received
        // earlier is dropped.
        window.sent.clear();
        device.OnChannelMenuCommand(c.command, 4);
        const CMirtaSettings& s = device.CurrentSettings();
        for (int i = 0; i < 8; ++i) {
            const bool linked = i == 0 || i == 4 || i == 7;
            // The untouched values are the defaults: gain 0 and, for the DEQ, maxEffect 1200.
            // Under command 9, input 4 therefore reads gain 0, EQ 300 and DEQ 1200, while input 5
            // keeps its defaults under every command.
            EXPECT_EQ(s.gains[i].GetSettings().gain, linked && c.gain ? -700 : 0) << i;
            EXPECT_EQ(s.inputBands[CMirtaSettings::InputBand(i, 2)].GetSettings().gain, linked && c.eq ? 300 : 0);
            EXPECT_EQ(s.deqBands[CMirtaSettings::DeqBand(i, 1)].GetSettings().maxEffect, linked && c.deq ? 250 : 1200);
            EXPECT_EQ(device.CurrentHeader().GetChannelName(i) == "Vocal", linked && c.name) << i;
        }
        EXPECT_EQ(Sent(device), c.sent);
        // A channel paste leaves the current preset number alone, whereas a device paste sets it
        // to 0.
        EXPECT_EQ(device.Info().currentPreset, 5);
        EXPECT_EQ(Redraws(), 1);
        // An output's command on an input does nothing.
        device.OnChannelMenuCommand(7, 4);
        device.OnChannelMenuCommand(11, 4);
        // The list still holds the first paste's blocks, since reading it does not empty it.
        // Equality therefore means that commands 7 and 11 added nothing.
        EXPECT_EQ(Sent(device), c.sent);
    }
}

// An output has two indexes: its channel number in gains and names, and its place among the
// outputs in offsetGains and outputBands. Channel 9 is output 1, and the target channel 14 is
// output 6.
TEST_F(MirtaClipboard, PastingAnOutputAndTheDeviceFromTheMenu)
{
    CProbeMirta& source = Probe();
    SetGain(source.CurrentSettings().gains[9], -500);
    SetGain(source.CurrentSettings().offsetGains[1], -30);
    SetBandGain(source.CurrentSettings().outputBands[CMirtaSettings::OutputBand(1, 14)], 200);
    source.CurrentHeader().SetChannelName(9, "Sub");
    // The sample rate, the routing mode and the tail are set to values a device paste must not
    // bring along; the name is one it must.
    source.CurrentHeader().sampleRate = 48000;
    source.CurrentHeader().SetRoutingMode(3);
    source.CurrentHeader().tail[5] = 9;
    source.CurrentHeader().SetName("Source");
    source.OnChannelMenuCommand(4, 9);

    CProbeMirta& device = Probe();
    device.OnChannelMenuCommand(7, 14);
    EXPECT_EQ(device.CurrentSettings().gains[14].GetSettings().gain, -500);
    EXPECT_EQ(device.CurrentSettings().offsetGains[6].GetSettings().gain, -30);
    EXPECT_EQ(device.CurrentHeader().GetChannelName(14), "Sub");
    // Both output blocks go out although one output changed. The link-group paste onto the same
    // channel sends 1006 alone.
    EXPECT_EQ(Sent(device), (std::vector<int>{125, 1005, 1006}));

    CProbeMirta& eqOnly = Probe();
    // The EQ-only paste reads the same clipboard as the full one: band 14 arrives with 200, while
    // the source's gain of -500 stays behind.
    eqOnly.OnChannelMenuCommand(11, 8);
    EXPECT_EQ(eqOnly.CurrentSettings().outputBands[CMirtaSettings::OutputBand(0, 14)].GetSettings().gain, 200);
    EXPECT_EQ(eqOnly.CurrentSettings().gains[8].GetSettings().gain, 0);
    EXPECT_EQ(Sent(eqOnly), (std::vector<int>{1005, 1006}));

    source.OnChannelMenuCommand(5, 0);
    CProbeMirta& whole = Probe();
    // Mode 1 differs from the source's 3, so copying the mode over would be noticed.
    whole.CurrentHeader().SetRoutingMode(1);
    whole.Info().currentPreset = 7;
    // The channel passed with command 8 does not narrow the paste: after it the complete settings
    // equal the source's.
    whole.OnChannelMenuCommand(8, 3);
    EXPECT_TRUE(whole.CurrentSettings() == source.CurrentSettings());
    EXPECT_EQ(whole.CurrentHeader().GetName(), "Source");
    EXPECT_EQ(whole.CurrentHeader().sampleRate, CMirtaPresetHeader::kSampleRate) << "its own rate";
    EXPECT_EQ(whole.CurrentHeader().RoutingMode(), 1) << "its own mode";
    EXPECT_EQ(whole.CurrentHeader().tail[5], 0) << "its own tail";
    EXPECT_EQ(Sent(whole), PresetBlocks(0));
    EXPECT_EQ(whole.Info().currentPreset, 0);
    EXPECT_EQ(PanelOf(whole).views.size(), 1u) << "the current view shown again";
}

// Link groups paste directly from a source device, without the clipboard, and their flags choose
// the sections. Both ways in are run for each set of flags: PasteDevice for the whole device and
// PasteChannel from output channel 10 to 14.
TEST_F(MirtaClipboard, LinkGroupPastesTakeTheSectionsTheFlagsLeave)
{
    CProbeMirta& source = Probe();
    CMirtaSettings& s = source.CurrentSettings();
    SetGain(s.gains[2], -100);
    SetBandGain(s.inputBands[CMirtaSettings::InputBand(2, 0)], 100);
    SetGain(s.gains[10], -200);
    SetBandGain(s.outputBands[CMirtaSettings::OutputBand(2, 0)], 200);
    SetGain(s.localMatrix[CMirtaSettings::CrossPoint(5, 2)], -300);
    // The bypass is no section of its own: it is expected on the target in every case, even where
    // the output EQ is left out.
    source.SetEqBypassAll(10, true, 0x3);
    source.CurrentHeader().sampleRate = 48000;
    source.CurrentHeader().SetName("Source");

    const uint32_t except = CLinkGroup::kLinkAllExcept;
    struct Case {
        const char* name;
        uint32_t flags;
        bool inputGain, inputEq, outputGain, outputEq, matrix;
    };
    // Section bits are subtracted only together with kLinkAllExcept. With both EQ bits the gains
    // and the matrix are still pasted; the same kind of bits without it leave a full paste, as the
    // last case shows.
    const Case cases[] = {
        {"all", CLinkGroup::kLinkAll, true, true, true, true, true},
        {"all except input gain", except | LinkSection::InputGains, false, true, true, true, true},
        {"all except filters", except | LinkSection::InputEq | LinkSection::OutputEq, true, false, true, false, true},
        {"all except matrices and output gain", except | LinkSection::Matrix | LinkSection::OutputGains, true, true,
         false, true, false},
        {"bits without all-except", LinkSection::InputGains | LinkSection::Matrix, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeMirta& device = Probe();
        device.CurrentHeader().SetRoutingMode(2);
        device.Info().currentPreset = 3;
        device.PasteDevice(&source, c.flags);
        const CMirtaSettings& d = device.CurrentSettings();
        EXPECT_EQ(d.gains[2].GetSettings().gain, c.inputGain ? -100 : 0);
        EXPECT_EQ(d.inputBands[CMirtaSettings::InputBand(2, 0)].GetSettings().gain, c.inputEq ? 100 : 0);
        EXPECT_EQ(d.gains[10].GetSettings().gain, c.outputGain ? -200 : 0);
        EXPECT_EQ(d.outputBands[CMirtaSettings::OutputBand(2, 0)].GetSettings().gain, c.outputEq ? 200 : 0);
        EXPECT_EQ(d.localMatrix[CMirtaSettings::CrossPoint(5, 2)].GetSettings().gain, c.matrix ? -300 : 0);
        EXPECT_TRUE(device.IsEqBypassed(10));
        EXPECT_EQ(device.CurrentHeader().GetName(), "Source");
        EXPECT_EQ(device.CurrentHeader().sampleRate, CMirtaPresetHeader::kSampleRate);
        EXPECT_EQ(device.CurrentHeader().RoutingMode(), 2);
        // The flags limit what changes, not what is sent: the full set of preset blocks goes out
        // in every case.
        EXPECT_EQ(Sent(device), PresetBlocks(0));
        EXPECT_EQ(device.Info().currentPreset, 0);

        CProbeMirta& channel = Probe();
        channel.Info().currentPreset = 3;
        channel.PasteChannel(&source, 10, 14, c.flags);
        EXPECT_EQ(channel.CurrentSettings().gains[14].GetSettings().gain, c.outputGain ? -200 : 0);
        EXPECT_EQ(channel.CurrentSettings().outputBands[CMirtaSettings::OutputBand(6, 0)].GetSettings().gain,
                  c.outputEq ? 200 : 0);
        EXPECT_TRUE(channel.IsEqBypassed(14));
        EXPECT_EQ(Sent(channel), std::vector<int>{1006}) << "the block holding channel 14";
        EXPECT_EQ(channel.Info().currentPreset, 3);
        EXPECT_EQ(channel.CurrentHeader().GetName(), Probe().CurrentHeader().GetName()) << "header untouched";
    }

    // Across sides, out of range, or from another family: nothing.
    CProbeMirta& device = Probe();
    // A copy taken by value, so the comparison at the end covers all six refused calls together.
    const CMirtaSettings before = device.CurrentSettings();
    device.PasteChannel(&source, 2, 10, CLinkGroup::kLinkAll);
    device.PasteChannel(&source, 10, 2, CLinkGroup::kLinkAll);
    device.PasteChannel(&source, 16, 10, CLinkGroup::kLinkAll);
    // A device of another family, which has no Mirta settings to take from.
    CTestDevice other(core.get(), 0x201, 99);
    device.PasteDevice(&other, CLinkGroup::kLinkAll);
    device.PasteChannel(&other, 2, 2, CLinkGroup::kLinkAll);
    EXPECT_TRUE(device.CurrentSettings() == before);
    EXPECT_TRUE(device.Queued().empty());
}

// --- The Selva import ---------------------------------------------------------

TEST_F(MirtaClipboard, ASelvaPresetMapsOntoTheMirtaDefaults)
{
    CSelvaPresetHeader header;
    auto selva = std::make_unique<CSelvaSettings>();
    SelvaImport::InitTemporaries(header, *selva, false);
    EXPECT_EQ(header.sampleRate, 96000u);
    EXPECT_EQ(selva->limiters[0].GetReferenceLevel(), 2200);
    EXPECT_EQ(selva->outputLowPass[3].GetSettings().bypass, 1);
    SetGain(selva->gains[3], -110);
    SetGain(selva->gains[4 + 7], -120);
    SetBandGain(selva->inputBands[CSelvaSettings::InputBand(3, 7)], 130);
    SetBandGain(selva->outputBands[CSelvaSettings::OutputBand(7, 15)], 140);
    // The bands get 150, 151 and 152, so a band that landed in the wrong place would show by its
    // number.
    for (int b = 0; b < 3; ++b) {
        auto deq = selva->deqBands[CSelvaSettings::DeqBand(2, b)].GetSettings();
        deq.maxEffect = 150 + b;
        selva->deqBands[CSelvaSettings::DeqBand(2, b)].SetSettings(deq);
    }
    SetGain(selva->crossPoints[CSelvaSettings::CrossPoint(1, 6)], -160);
    selva->firNames[0] = "fir";
    header.SetName("From Selva");
    header.SetChannelName(2, "Left");
    header.SetChannelName(4 + 5, "Top");
    // 0x21 is bits 0 and 5, counted within the outputs. That is why the mask reaches channel 13
    // unshifted, although the channel itself moves from 9 to 13.
    header.linkMasks[4 + 5] = 0x21;
    header.routingMode = 3;

    CProbeMirta& device = Probe(501);
    CMirtaSettings defaults;
    CMirtaPresetHeader defaultHeader;
    device.InitDefaultSettings(defaults, defaultHeader, "Name");
    CMirtaSettings mapped = defaults;
    CMirtaPresetHeader mappedHeader = defaultHeader;
    SelvaImport::MapPreset(mappedHeader, mapped, header, *selva);

    struct Case {
        const char* what;
        int32_t got;
        int32_t want;
    };
    const Case cases[] = {
        {"input 3 gain", mapped.gains[3].GetSettings().gain, -110},
        {"output 7 gain", mapped.gains[15].GetSettings().gain, -120},
        {"input 3 band 7", mapped.inputBands[CMirtaSettings::InputBand(3, 7)].GetSettings().gain, 130},
        {"output 7 band 15", mapped.outputBands[CMirtaSettings::OutputBand(7, 15)].GetSettings().gain, 140},
        {"DEQ band 0", mapped.deqBands[CMirtaSettings::DeqBand(2, 0)].GetSettings().maxEffect, 150},
        {"DEQ band 1", mapped.deqBands[CMirtaSettings::DeqBand(2, 1)].GetSettings().maxEffect, 151},
        {"DEQ keeps Mirta reference", mapped.deqBands[CMirtaSettings::DeqBand(2, 1)].GetReferenceLevel(), 2200},
        {"local cross-point 1 to 6", mapped.localMatrix[CMirtaSettings::CrossPoint(1, 6)].GetSettings().gain, -160},
        {"output 5 link mask", mappedHeader.linkMasks[13], 0x21},
        {"routing mode dropped", mappedHeader.RoutingMode(), 0},
        {"sample rate kept", static_cast<int32_t>(mappedHeader.sampleRate),
         static_cast<int32_t>(defaultHeader.sampleRate)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(mappedHeader.GetName(), "From Selva");
    EXPECT_EQ(mappedHeader.GetChannelName(2), "Left");
    EXPECT_EQ(mappedHeader.GetChannelName(13), "Top");
    EXPECT_EQ(mappedHeader.GetChannelName(5), defaultHeader.GetChannelName(5));
    // Inputs 4 to 7 keep their default gain, and their 32 local cross-points must be muted, so an
    // input without a Selva counterpart feeds no output.
    for (int i = 4; i < 8; ++i) {
        EXPECT_TRUE(mapped.gains[i] == defaults.gains[i]) << "input " << i << " at its default";
        for (int o = 0; o < 8; ++o)
            EXPECT_TRUE(mapped.localMatrix[CMirtaSettings::CrossPoint(i, o)].GetSettings().flags & CGainObj::kMute)
                << i << " to " << o;
    }
    EXPECT_TRUE(mapped.networkMatrix == defaults.networkMatrix);
    EXPECT_TRUE(mapped.offsetGains == defaults.offsetGains);
}

// The file is the header record followed by the settings record. A refused file must leave the
// device as it was, which is why the bad one is opened first.
TEST_F(MirtaClipboard, ASelvaFileIsImportedThroughTheOpenDialogOrRefused)
{
    CSelvaPresetHeader header;
    auto selva = std::make_unique<CSelvaSettings>();
    SelvaImport::InitTemporaries(header, *selva, false);
    SetGain(selva->gains[0], -90);
    header.SetName("Imported");
    CRecordBytes good;
    good.Append(RecordOf(header)).Append(RecordOf(*selva));
    // Written before the band below is changed, because both files are made from the same settings
    // object.
    WriteFile("a.selvapre", good.AsArchive());
    auto band = selva->outputBands[CSelvaSettings::OutputBand(1, 1)].GetSettings();
    // The records keep their layout and a single gain is far out of range, so it is the check of
    // the values that refuses this file.
    band.gain = 100000;
    selva->outputBands[CSelvaSettings::OutputBand(1, 1)].SetSettings(band);
    CRecordBytes bad;
    bad.Append(RecordOf(header)).Append(RecordOf(*selva));
    WriteFile("bad.selvapre", bad.AsArchive());

    CProbeMirta& device = Probe();
    device.Info().currentPreset = 2;
    // The dialog's answers are used up in order: the first OpenPresetFile gets the bad file, the
    // second the good one.
    fileAnswers = {PathOf("bad.selvapre"), PathOf("a.selvapre")};
    device.OpenPresetFile();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Load Failed - Settings file corrupt"});
    EXPECT_TRUE(device.Queued().empty());
    EXPECT_EQ(device.Info().currentPreset, 2);
    device.OpenPresetFile();
    EXPECT_EQ(device.CurrentHeader().GetName(), "Imported");
    EXPECT_EQ(device.CurrentSettings().gains[0].GetSettings().gain, -90);
    EXPECT_EQ(Sent(device), PresetBlocks(0));
    EXPECT_EQ(device.Info().currentPreset, 0);
}

TEST_F(MirtaClipboard, ThePanelTheFamilyBuildsOpensTheChannelMenuOnARightClick)
{
    CMirtaDevice& device = Add(521);
    const SFamilyDescriptor* family = registry.FindFamilyOfModel(521);
    ASSERT_NE(family, nullptr);
    // The panel is made through the registered family descriptor, so this also checks that model
    // 521 is wired to CMirtaControlPanel. The test owns the panel; the device is not given it.
    std::unique_ptr<CControlPanelInterface> built = family->createPanel(*core, device);
    auto* panel = dynamic_cast<CMirtaControlPanel*>(built.get());
    ASSERT_NE(panel, nullptr);
    // The size comes before the click, since the position is hit-tested against the layout made
    // for 1000 by 700.
    panel->OnSize(CRectangle(0, 0, 1000, 700));
    panel->SetView(37);
    std::vector<CRectangle> rects;
    // The mixer's input 0 column (the panel's own test places it).
    panel->OnMouseEvent(MouseRightDown, {9, 300}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 1u);
    ASSERT_FALSE(window.menus[0].empty());
    // The first item tells the sides apart: on an output the menu would start with other items.
    EXPECT_EQ(window.menus[0][0].text, "Copy Input Channel");
}
