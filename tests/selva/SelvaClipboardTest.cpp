/*
 * Copies channels and whole devices through the menu commands, pastes them into other devices, and
 * checks settings, messages, boxes and the modified flag. The core holds two clipboards, one for
 * Selva copies and one for first-generation (Kora) copies, and a copy from a Selva device empties
 * the other one. A clipboard's kind is 0 when empty, 1 for a device, 2 for an output and 3 for an
 * input. Menu item ids are the command number plus 35000, so item 35003 runs command 3.
 * First-generation copies are filled in by hand, without a device of that family.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/system/LinkGroup.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "devices/selva/SelvaControlPanel.h"
#include "platform/InputCodes.h"
#include "tests/selva/RecordingSelva.h"

namespace {

// Inputs are channels 0 to 3 and outputs start at 4, so output 1 has index 0 in the arrays that
// hold outputs alone.
constexpr int kInA = 0;
constexpr int kInB = 1;
constexpr int kInC = 2;
constexpr int kOut1 = 4;
constexpr int kOut2 = 5;
constexpr int kOut3 = 6;
constexpr const char* kLinkWarning = "This paste operation will not paste to channels and devices in link objects";
constexpr const char* kFirNotCopied = "FIR coefficients not copied from source channel";

std::vector<uint32_t> Ids(const std::vector<CMainWindowInterface::SMenuItem>& items)
{
    std::vector<uint32_t> ids;
    for (const auto& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace

// Adds access to the core's two clipboards on top of the file fixture. The accessors return
// references to the live clipboards, so a test can set a kind or fill in contents directly instead
// of making a copy first.
class SelvaClipboardFixture : public SelvaFilesFixture
{
protected:
    CFamilyClipboard& Selva() { return *core->GetClipboard(kSelvaClipboardSlot); }
    CFamilyClipboard& Kora() { return *core->GetClipboard(kKoraClipboardSlot); }
    // The cast is unchecked: it relies on this slot holding Selva contents, and the contents
    // pointer must be set.
    CSelvaClipboardContents& SelvaContents() { return static_cast<CSelvaClipboardContents&>(*Selva().contents); }
    CKoraClipboardContents& KoraContents() { return static_cast<CKoraClipboardContents&>(*Kora().contents); }

    // A source device with marks on input A and output 1, copied.
    CRecordingSelva& MarkedSource(int32_t id = 41)
    {
        CRecordingSelva& source = AddRecording(id);
        CSelvaSettings& s = source.GetCurrentSettings();
        // The marks all have different values, so a paste test can tell by the number which
        // section came across.
        Edit(s.gains[kInA], [](auto& g) { g.gain = -250; });
        Edit(s.compressors[kInA], [](auto& c) { c.knee = 100; });
        Edit(s.geqs[kInA], [](auto& g) { g.gains[3] = 200; });
        Edit(s.inputBands[CSelvaSettings::InputBand(0, 7)], [](auto& f) { f.gain = 500; });
        Edit(s.deqBands[CSelvaSettings::DeqBand(0, 2)], [](auto& d) { d.maxEffect = 300; });
        Edit(s.gains[kOut1], [](auto& g) { g.gain = -350; });
        Edit(s.limiters[0], [](auto& l) { l.knee = 800; });
        Edit(s.outputBands[CSelvaSettings::OutputBand(0, 15)], [](auto& f) { f.gain = -600; });
        // Types 110 and 210 lie above what a full output paste lets through at 96 kHz, which the
        // test of the type limit depends on.
        Edit(s.outputHighPass[0], [](auto& f) { f.type = 110; });
        Edit(s.outputLowPass[0], [](auto& f) { f.type = 210; });
        // Marked so that tests can show that a channel paste leaves FIR data behind while a device
        // paste takes it along.
        s.firCoefficients[CSelvaSettings::FirTap(0, 9)] = 5;
        source.GetCurrentHeader().SetChannelName(kInA, "Vocal");
        source.GetCurrentHeader().SetChannelName(kOut1, "Top");
        return source;
    }
};

TEST_F(SelvaClipboardFixture, ChannelMenuItemsFollowAccessAndClipboards)
{
    CRecordingSelva& device = AddRecording();
    struct SCase {
        const char* what;
        int channel;
        uint32_t accessBits;
        int selvaKind, koraKind;
        std::vector<uint32_t> ids;
    };
    // A restriction removes items even when the clipboard could serve them: with matrix edit
    // restricted, a copied device no longer offers 35008. A first-generation input lacks 35012,
    // the graphic EQ paste, because such a copy has no graphic EQ.
    const SCase cases[] = {
        {"input, empty clipboards", kInA, 0, 0, 0, {35003, 35005}},
        {"input, a Selva input", kInB, 0, 3, 0, {35003, 35006, 35009, 35010, 35012, 35005}},
        {"input, a first-generation input", kInB, 0, 0, 3, {35003, 35006, 35009, 35010, 35005}},
        {"input, a device", kInA, 0, 1, 0, {35003, 35005, 35008}},
        {"input, GEQ view restricted", kInA, AccessBit::InputGeqView, 3, 0, {35009, 35010}},
        {"input, matrix edit restricted", kInA, AccessBit::MatrixEdit, 1, 0, {35003, 35005}},
        {"output, empty clipboards", kOut1, 0, 0, 0, {35001, 35002, 0, 35004, 35005}},
        {"output, a Selva output", kOut2, 0, 2, 0, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"output, a first-generation output", kOut2, 0, 0, 2, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"output, EQ edit restricted", kOut1, AccessBit::OutputEqEdit, 2, 0, {35002, 0, 35004, 35005}},
        {"output, limiter view restricted", kOut1, AccessBit::OutputLimiterView, 2, 0, {35011}},
    };
    for (const SCase& c : cases) {
        // Both words are written again for each row, so no restriction carries over from the row
        // before.
        device.GetInfo().lockWord = c.accessBits ? 0x20000 | 1234 : 0;
        device.GetInfo().accessBits = c.accessBits;
        // Only the kinds are set and no contents are copied, as the menu is built but no paste is
        // run.
        Selva().kind = c.selvaKind;
        Kora().kind = c.koraKind;
        window.menus.clear();
        device.ShowChannelContextMenu(c.channel);
        ASSERT_EQ(window.menus.size(), 1u) << c.what;
        EXPECT_EQ(Ids(window.menus[0]), c.ids) << c.what;
    }
}

TEST_F(SelvaClipboardFixture, TheChosenItemRunsAndACopyEmptiesBothClipboards)
{
    CRecordingSelva& source = MarkedSource();
    // Gives the other clipboard something to lose, so that the check for kind 0 below means
    // something.
    Kora().kind = 2;
    // The menu answers with this id as if the user had picked it, which runs command 3, the input
    // copy.
    window.menuAnswer = 35003;
    source.ShowChannelContextMenu(kInC);
    EXPECT_EQ(Selva().kind, 3);
    EXPECT_EQ(Selva().inputChannel, kInC);
    EXPECT_EQ(Kora().kind, 0) << "the first-generation output is gone";
    // A channel copy takes the settings and header of the whole device and notes the channel
    // beside them. That is why the name of input A is there although input C was copied; the paste
    // later picks out the channel it needs.
    EXPECT_EQ(*SelvaContents().settings, source.GetCurrentSettings());
    EXPECT_EQ(SelvaContents().header.GetChannelName(kInA), "Vocal");
    EXPECT_TRUE(source.queued.empty()) << "a copy sends nothing";
}

TEST_F(SelvaClipboardFixture, PasteInputReachesLinkedInputsAndWarnsOnce)
{
    CRecordingSelva& source = MarkedSource();
    source.OnChannelMenuCommand(3, kInA);
    CRecordingSelva& device = AddRecording(42);
    // Bits 0 and 1 link inputs A and B inside the device, so pasting into B must also reach A.
    device.GetCurrentHeader().linkMasks[kInA] = 0x03;
    device.GetCurrentHeader().linkMasks[kInB] = 0x03;
    // Each input gets a link group of its own, so both receivers are in link objects. One warning
    // must still be enough, and it does not stop the paste within this device.
    for (int channel : {kInA, kInB}) {
        auto group = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
        group->AddMember(CParameterAddress(device.GetId(), channel, 0, 0, 0, 0));
        core->AppendLinkGroup(std::move(group));
    }
    const CSelvaSettings before = device.GetCurrentSettings();

    device.OnChannelMenuCommand(6, kInB);

    const CSelvaSettings& s = device.GetCurrentSettings();
    const CSelvaSettings& from = source.GetCurrentSettings();
    for (int t : {kInA, kInB}) {
        EXPECT_EQ(s.gains[t], from.gains[kInA]) << t;
        EXPECT_EQ(s.compressors[t], from.compressors[kInA]) << t;
        EXPECT_EQ(s.geqs[t], from.geqs[kInA]) << t;
        EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(t, 7)].GetSettings().gain, 500) << t;
        EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(t, 2)].GetSettings().maxEffect, 300) << t;
        EXPECT_EQ(device.GetCurrentHeader().GetChannelName(t), "Vocal") << t;
    }
    // Input C is outside the mask and must keep its gain.
    EXPECT_EQ(s.gains[kInC], before.gains[kInC]);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLinkWarning});
    // The header block goes first because the channel name was pasted too; two settings blocks
    // follow for the input sections.
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{125, 126, 126}));
}

TEST_F(SelvaClipboardFixture, PartialPastesTakeTheirSectionsAndBlocks)
{
    CRecordingSelva& source = MarkedSource();
    struct SCase {
        int command, channel;
        std::vector<int32_t> sends;
    };
    // Command 9 pastes the input EQ, 10 the DEQ, 12 the graphic EQ and 11 the output EQ with its
    // crossover. None of them sends header block 125, which a full channel paste does.
    for (const SCase& c : {SCase{9, kInC, {126, 126}}, SCase{10, kInC, {126, 126}}, SCase{12, kInC, {126}},
                           SCase{11, kOut3, {126, 126}}}) {
        const bool input = c.channel < 4;
        // The copy must match the side being pasted to: an input copy for the input commands, an
        // output copy for command 11.
        source.OnChannelMenuCommand(input ? 3 : 4, input ? kInA : kOut1);
        // A new device for each case, with ids 69, 70, 72 and 71, so a section pasted by an
        // earlier case cannot be mistaken for one from this case.
        CRecordingSelva& device = AddRecording(60 + c.command);
        const CSelvaSettings before = device.GetCurrentSettings();
        device.OnChannelMenuCommand(c.command, c.channel);
        const CSelvaSettings& s = device.GetCurrentSettings();
        // Index 2 is input C. All three flags are worked out for each case, so a paste that brings
        // a section too many fails as surely as one that brings none.
        const bool eq = s.inputBands[CSelvaSettings::InputBand(2, 7)].GetSettings().gain == 500;
        const bool deq = s.deqBands[CSelvaSettings::DeqBand(2, 2)].GetSettings().maxEffect == 300;
        const bool geq = s.geqs[kInC].GetSettings().gains[3] == 200;
        EXPECT_EQ(eq, c.command == 9) << c.command;
        EXPECT_EQ(deq, c.command == 10) << c.command;
        EXPECT_EQ(geq, c.command == 12) << c.command;
        if (c.command == 11) {
            EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(2, 15)].GetSettings().gain, -600);
            // New devices run at 96 kHz, where a full output paste would lower this 110 to 108.
            EXPECT_EQ(s.outputHighPass[2].GetSettings().type, 110) << "no type limit for EQ only";
            EXPECT_EQ(s.gains[kOut3], before.gains[kOut3]);
            EXPECT_EQ(Boxes(), std::vector<std::string>{kFirNotCopied});
        }
        // Gain belongs to the full channel paste, so no partial paste may touch it.
        EXPECT_EQ(s.gains[c.channel], before.gains[c.channel]) << c.command;
        EXPECT_EQ(device.Commands(), c.sends) << c.command;
        // The window is shared by all cases, and command 11 checks the exact list of boxes.
        window.boxes.clear();
    }
}

TEST_F(SelvaClipboardFixture, PasteOutputLimitsTypesAt96kHzAndTellsOfFirOnce)
{
    CRecordingSelva& source = MarkedSource();
    source.OnChannelMenuCommand(4, kOut1);
    for (uint32_t rate : {96000u, 48000u}) {
        CRecordingSelva& device = AddRecording(rate == 96000 ? 42 : 43);
        device.GetCurrentHeader().sampleRate = rate;
        // Bits 1 and 2 link outputs 2 and 3, so both receive the paste, at indexes 1 and 2.
        device.GetCurrentHeader().linkMasks[kOut2] = 0x06;
        // The partner is linked to the whole device with kLinkAll, so a value that changes through
        // the link path shows up there as well.
        auto partner = std::make_unique<CTestDevice>(core.get(), ModelCode::Zepa, rate == 96000 ? 77 : 78, "Partner");
        CTestDevice& other = *static_cast<CTestDevice*>(core->AddDevice(std::move(partner), 0, false));
        auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
        group->SetFlags(CLinkGroup::kLinkAll);
        group->AddMember(CParameterAddress(device.GetId(), -1, 0, 0, 0, 0));
        group->AddMember(CParameterAddress(other.GetId(), -1, 0, 0, 0, 0));
        core->AppendLinkGroup(std::move(group));
        window.boxes.clear();

        device.OnChannelMenuCommand(7, kOut2);

        const CSelvaSettings& s = device.GetCurrentSettings();
        for (int j : {1, 2}) {
            // At 96 kHz the pasted 110 is lowered to 108 and 210 to 208; at 48 kHz both stay as
            // copied.
            EXPECT_EQ(s.outputHighPass[j].GetSettings().type, rate == 96000 ? 108 : 110) << rate;
            EXPECT_EQ(s.outputLowPass[j].GetSettings().type, rate == 96000 ? 208 : 210) << rate;
            EXPECT_EQ(s.limiters[j].GetSettings().knee, 800);
            EXPECT_EQ(s.firCoefficients[CSelvaSettings::FirTap(j, 9)], 0) << "FIR never pasted";
            EXPECT_EQ(device.GetCurrentHeader().GetChannelName(4 + j), "Top");
        }
        // The paste itself is not passed on to linked devices; only the lowering of a type is. At
        // 96 kHz the partner thus gets 108, and at 48 kHz, where nothing is lowered, it stays at
        // 0.
        EXPECT_EQ(other.GetParameterValue(CParameterAddress(other.GetId(), kOut2, 3, 4, 16, 0)).value,
                  rate == 96000 ? 108 : 0)
            << "the link partner follows";
        // Each message comes once although two outputs were filled, with the link warning first.
        EXPECT_EQ(Boxes(), (std::vector<std::string>{kLinkWarning, kFirNotCopied}));
        EXPECT_EQ(device.Commands(), (std::vector<int32_t>{125, 126, 126, 126}));
        // The second pass links a new device, so the group of this one is removed; it is the only
        // group and therefore has index 0.
        core->DeleteLinkGroup(0);
    }
}

TEST_F(SelvaClipboardFixture, FirstGenerationChannelPastesResetTheBandsItLacks)
{
    CRecordingSelva& device = AddRecording();
    CSelvaSettings& s = device.GetCurrentSettings();
    // These marks sit where the first-generation copy has nothing to offer. The filter and DEQ
    // bands must go back to their defaults, while the graphic EQ and the channel name must stay.
    Edit(s.inputBands[CSelvaSettings::InputBand(1, 7)], [](auto& f) { f.gain = 900; });
    Edit(s.deqBands[CSelvaSettings::DeqBand(1, 2)], [](auto& d) { d.maxEffect = 100; });
    Edit(s.geqs[kInB], [](auto& g) { g.gains[0] = 700; });
    Edit(s.outputBands[CSelvaSettings::OutputBand(2, 12)], [](auto& f) { f.gain = 900; });
    device.GetCurrentHeader().SetChannelName(kInB, "Mine");
    // Source and target use different numbers on purpose: input index 3 is pasted into input B,
    // and later output channel 11 into output 3.
    CKoraSettings& kora = *KoraContents().settings;
    Edit(kora.inputBands[CKoraSettings::InputBand(3, 5)], [](auto& f) { f.frequency = 4000; });
    Edit(kora.inputDeqBands[CKoraSettings::DeqBand(3, 1)], [](auto& d) { d.maxEffect = 444; });
    Edit(kora.gains[3], [](auto& g) { g.gain = -800; });
    // Output index 7 is channel 11, the one set as outputChannel for the second paste.
    Edit(kora.outputBands[CKoraSettings::OutputBand(7, 7)], [](auto& f) { f.frequency = 6000; });
    Kora().kind = 3;
    Kora().inputChannel = 3;
    device.OnChannelMenuCommand(6, kInB);
    EXPECT_EQ(s.gains[kInB].GetSettings().gain, -800);
    EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(1, 5)].GetSettings().frequency, 4000u);
    EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(1, 7)], CFilterObj());
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(1, 1)].GetSettings().maxEffect, 444);
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(1, 2)].GetSettings(), CDEQObj().GetSettings());
    EXPECT_EQ(s.geqs[kInB].GetSettings().gains[0], 700) << "no graphic EQ in a first-generation copy";
    // A Selva copy would have brought its channel name; a first-generation channel paste leaves
    // the name alone.
    EXPECT_EQ(device.GetCurrentHeader().GetChannelName(kInB), "Mine");

    // The same contents now act as an output copy: the kind decides whether inputChannel or
    // outputChannel is used.
    Kora().kind = 2;
    Kora().outputChannel = 11;
    device.OnChannelMenuCommand(7, kOut3);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(2, 7)].GetSettings().frequency, 6000u);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(2, 12)], CFilterObj());
    EXPECT_TRUE(window.boxes.empty()) << "no FIR message";
}

TEST_F(SelvaClipboardFixture, DevicePastesFromEitherClipboard)
{
    CRecordingSelva& source = MarkedSource();
    // Four header fields are changed to see which of them a device paste carries over: the FIR
    // mode arrives, while sample rate and routing mode stay those of the target.
    source.GetCurrentHeader().firMode = 1;
    source.GetCurrentHeader().firMask = 0x01;
    source.GetCurrentHeader().sampleRate = 48000;
    source.GetCurrentHeader().routingMode = 4;
    source.OnChannelMenuCommand(5, kInA);

    CRecordingSelva& device = AddRecording(42);
    CFakeSelvaPanel& panel = GivePanel(device);
    // A non-zero preset number, so that the reset to 0 by the paste can be seen.
    device.GetInfo().currentPreset = 9;
    device.OnChannelMenuCommand(8, kOut1);
    // The whole settings are equal, FIR coefficients included, which a channel paste would have
    // left out.
    EXPECT_EQ(device.GetCurrentSettings(), source.GetCurrentSettings());
    EXPECT_EQ(device.GetCurrentHeader().GetChannelName(kOut1), "Top");
    EXPECT_EQ(device.GetCurrentHeader().firMode, 1);
    EXPECT_EQ(device.GetCurrentHeader().sampleRate, 96000u) << "this device's rate stays";
    EXPECT_EQ(device.GetCurrentHeader().routingMode, 0);
    EXPECT_EQ(device.Count(147), 1) << "the FIR set goes up";
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(panel.views.size(), 1u) << "the view set again";

    // From the first generation: graphic EQ and FIR data stay, FIR turns off.
    CRecordingSelva& other = AddRecording(43);
    Edit(other.GetCurrentSettings().geqs[0], [](auto& g) { g.gains[1] = 300; });
    other.GetCurrentSettings().firCoefficients[7] = 3;
    other.GetCurrentHeader().firMode = 2;
    // The Selva clipboard still holds the device copied above. It is emptied so that only the
    // first-generation clipboard can supply the next paste.
    core->ClearClipboards();
    Kora().kind = 1;
    KoraContents().header.SetName("Old box");
    other.OnChannelMenuCommand(8, kInA);
    EXPECT_EQ(other.GetCurrentSettings().geqs[0].GetSettings().gains[1], 300);
    EXPECT_EQ(other.GetCurrentSettings().firCoefficients[7], 3);
    EXPECT_EQ(other.GetCurrentHeader().firMode, 0);
    EXPECT_EQ(other.GetCurrentHeader().GetName(), "Old box");
    // The list ends with message 146, FIR off, in line with the mode going from 2 to 0.
    EXPECT_EQ(other.Commands(), kWholePresetSends);

    // A device in a device link takes nothing.
    CRecordingSelva& linked = AddRecording(44);
    auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    // The group has this device as its only member, and that is already enough to refuse the
    // paste.
    group->AddMember(CParameterAddress(linked.GetId(), -1, 0, 0, 0, 0));
    core->AppendLinkGroup(std::move(group));
    const CSelvaSettings before = linked.GetCurrentSettings();
    window.boxes.clear();
    // The first-generation clipboard still holds a device, so the refusal comes from the link and
    // not from a lack of data. A channel paste in a linked device goes ahead after the warning; a
    // device paste stops there.
    linked.OnChannelMenuCommand(8, kInA);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kLinkWarning});
    EXPECT_EQ(linked.GetCurrentSettings(), before);
    EXPECT_TRUE(linked.queued.empty());
}

TEST_F(SelvaClipboardFixture, APasteOfAKindTheClipboardsLackStillSendsItsBlocks)
{
    CRecordingSelva& device = AddRecording();
    CFakeSelvaPanel& panel = GivePanel(device);
    Selva().kind = 1; // a device, not a channel
    const CSelvaSettings before = device.GetCurrentSettings();
    device.OnChannelMenuCommand(7, kOut1);
    device.OnChannelMenuCommand(6, kInA);
    EXPECT_EQ(device.GetCurrentSettings(), before);
    // Four messages for the output paste, then three for the input paste: the same blocks as when
    // data is really pasted.
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{125, 126, 126, 126, 125, 126, 126}));
    EXPECT_EQ(panel.graphInvalidations, 2);

    core->ClearClipboards();
    // Empties the queue so that the next check speaks for the device paste alone.
    device.Forget();
    device.GetInfo().currentPreset = 6;
    device.OnChannelMenuCommand(8, kInA);
    EXPECT_TRUE(device.queued.empty()) << "no device to paste";
    // The preset number is reset even though there was no device to paste and nothing was sent.
    EXPECT_EQ(device.GetInfo().currentPreset, 0);
    EXPECT_EQ(device.GetCurrentSettings(), before);
}

TEST_F(SelvaClipboardFixture, ARightClickOnTheFamilysPanelOpensTheChannelMenu)
{
    // This test uses a device with the family's real panel, not the fake one, so the click goes
    // through the panel's own mouse handling.
    CSelvaDevice& device = Add();
    auto* panel = dynamic_cast<CSelvaControlPanel*>(device.GetControlPanel());
    ASSERT_NE(panel, nullptr);
    // Lays the panel out at a fixed size; the click position below is right for this layout only.
    panel->RebuildSurface(1000, 700);
    std::vector<CRectangle> rects;
    panel->OnMouseEvent(MouseRightDown, {341, 300}, 0, rects, 0); // output 1's strip
    ASSERT_EQ(window.menus.size(), 1u);
    // The same items as in the table row for an output with empty clipboards.
    EXPECT_EQ(Ids(window.menus[0]), (std::vector<uint32_t>{35001, 35002, 0, 35004, 35005}));
}

TEST_F(SelvaClipboardFixture, EveryPasteAndChannelLoadMarksTheSystemModifiedThoughNoneRecordsAnUndoStep)
{
    CRecordingSelva& source = MarkedSource();
    // Written before the table runs, because one of its rows loads this file.
    ASSERT_TRUE(source.SaveOutputChannelFile(kOut1, PathOf("out.selvaopc")));
    // The helpers return closures that run later, inside the loop. Command and channel are
    // captured by value since the helper's parameters are gone by then; source lives until the
    // test ends.
    const auto copy = [&](int command, int channel) {
        return [&source, command, channel] { source.OnChannelMenuCommand(command, channel); };
    };
    // Clears both clipboards first, so kind 0 leaves nothing to paste at all. Both channel numbers
    // are set each time, and the kind decides which one counts.
    const auto firstGeneration = [&](int kind) {
        return [this, kind] {
            core->ClearClipboards();
            Kora().kind = kind;
            Kora().inputChannel = 3;
            Kora().outputChannel = 11;
        };
    };
    const auto paste = [](int command, int channel) {
        return [command, channel](CRecordingSelva& device) { device.OnChannelMenuCommand(command, channel); };
    };
    struct SCase {
        const char* what;
        std::function<void()> fill; // the clipboards
        std::function<void(CRecordingSelva&)> edit;
        bool modifies;
    };
    // The last two rows expect no change: in one the clipboards have nothing that fits, in the
    // other the file is missing. The two link copies take their source device directly, so their
    // clipboards need no filling.
    const std::vector<SCase> cases = {
        {"Paste Input Channel", copy(3, kInA), paste(6, kInB), true},
        {"Paste Input Channel EQ Only", copy(3, kInA), paste(9, kInB), true},
        {"Paste Input Channel DEQ Only", copy(3, kInA), paste(10, kInB), true},
        {"Paste Input Channel GEQ Only", copy(3, kInA), paste(12, kInB), true},
        {"Paste Output Channel", copy(4, kOut1), paste(7, kOut2), true},
        {"Paste Output Channel EQ + Xover Only", copy(4, kOut1), paste(11, kOut2), true},
        {"Paste Device", copy(5, kInA), paste(8, kInA), true},
        {"Paste Input Channel of a first-generation copy", firstGeneration(3), paste(6, kInB), true},
        {"Paste Output Channel of a first-generation copy", firstGeneration(2), paste(7, kOut2), true},
        {"Paste Device of a first-generation copy", firstGeneration(1), paste(8, kInA), true},
        {"Load Output Channel Settings", [] {},
         [this](CRecordingSelva& d) { d.LoadOutputChannelFile(kOut2, PathOf("out.selvaopc")); }, true},
        {"a link's copy of a device", [] {}, [&](CRecordingSelva& d) { d.PasteDevice(&source, 0); }, true},
        {"a link's copy of a channel", [] {}, [&](CRecordingSelva& d) { d.PasteChannel(&source, kInA, kInB, 0); }, true},
        {"a paste of a kind the clipboards lack", firstGeneration(0), paste(7, kOut1), false},
        {"an output channel file that is not there", [] {},
         [this](CRecordingSelva& d) { d.LoadOutputChannelFile(kOut2, PathOf("none.selvaopc")); }, false},
    };
    int32_t id = 70;
    for (const SCase& c : cases) {
        // Each row gets a new device, with ids from 70 upwards, so no row starts from the settings
        // an earlier one left behind.
        CRecordingSelva& device = AddRecording(id++);
        // At 48 kHz no crossover type is held back through the value path,
        // which would mark the system on its own.
        device.GetCurrentHeader().sampleRate = 48000;
        c.fill();
        // The flag is cleared after the device is added, its header changed and the clipboards
        // filled, so that only the edit itself can set it.
        core->SetModified(false);
        c.edit(device);
        EXPECT_EQ(core->IsModified(), c.modifies) << c.what;
        // Checked on every row: an edit that marks the system modified must still leave nothing to
        // undo.
        EXPECT_FALSE(core->CanUndo()) << c.what;
    }
}
