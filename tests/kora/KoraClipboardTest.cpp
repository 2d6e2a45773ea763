// The channel menu's items, its copies and pastes into linked channels, and
// the link copies by the group's flags.
#include "tests/kora/KoraFilesFixture.h"
#include "tests/support/TestDevice.h"

namespace {

using Send = CFilesKora::SSend;

// The settings are read into a copy, so a change takes effect only through SetSettings; the other
// fields go back as they were.
void SetType(CFilterObj& filter, int32_t type)
{
    auto s = filter.GetSettings();
    s.type = type;
    filter.SetSettings(s);
}

void SetGain(CGainObj& gain, int32_t value)
{
    auto s = gain.GetSettings();
    s.gain = value;
    gain.SetSettings(s);
}

int32_t GainOf(const CKoraSettings& s, int channel)
{
    return s.gains[channel].GetSettings().gain;
}

// Adds devices with recognisable contents to the files fixture. The loaded preset gives channel c
// a gain of -100 * (c + 1), so channel 6 has -700, and each expected number in the tests points
// back to the channel it came from.
class KoraClipboardFixture : public KoraFilesFixture
{
protected:
    // A device holding the laid-out preset's marks.
    CFilesKora& Source(const std::string& name = "Source")
    {
        // Every call adds another device and writes the same file again. The sends are cleared
        // last, so a test sees only the traffic it causes itself.
        CFilesKora& device = AddKora();
        WriteBytes("s.korapre", KoraPresetFile(name));
        device.LoadPresetFile(PathOf("s.korapre"));
        device.sent.clear();
        return device;
    }
    // Returns the item ids of the last menu shown, in order and with the 0 entries kept, or an
    // empty list if no menu came up. Old menus are cleared first, so a device that shows none
    // can't return the previous one. The answer 0 leaves the menu without a chosen command.
    std::vector<uint32_t> MenuIds(CFilesKora& device, int channel)
    {
        window.menus.clear();
        window.menuAnswer = 0;
        device.ShowChannelContextMenu(channel);
        std::vector<uint32_t> ids;
        if (!window.menus.empty())
            for (const auto& item : window.menus.back())
                ids.push_back(item.id);
        return ids;
    }
};

// --- The menu ------------------------------------------------------------------------

TEST_F(KoraClipboardFixture, TheMenuOffersWhatAccessClipboardAndRateAllow)
{
    struct SCase {
        const char* what;
        int channel;
        uint32_t accessBits; // restricted access with these bits; 0: unlocked
        int32_t koraKind;
        int32_t selvaKind;
        uint32_t rate;
        std::vector<uint32_t> ids;
    };
    // An id is 35000 plus the command number that OnChannelMenuCommand takes. For the clipboards,
    // kind 1 is a device, 2 an output and 3 an input. At 96 kHz the DEQ pastes 35010 and 35012
    // drop out. The Selva paste 35013 shows only on an output, with a Selva output copied and our
    // own clipboard empty.
    const std::vector<SCase> cases = {
        {"input, empty", 0, 0, 0, 0, 48000, {35003, 35005}},
        {"input, input copied", 1, 0, 3, 0, 48000, {35003, 35006, 35009, 35010, 35005}},
        {"input at 96 kHz", 1, 0, 3, 0, 96000, {35003, 35006, 35009, 35005}},
        {"output, empty", 4, 0, 0, 0, 48000, {35001, 35002, 0, 35004, 35005}},
        {"output, output copied", 4, 0, 2, 0, 48000, {35001, 35002, 0, 35004, 35007, 35011, 35012, 35005}},
        {"output at 96 kHz", 4, 0, 2, 0, 96000, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"output DEQ view hidden", 4, 0x20000, 2, 0, 48000, {35002, 0, 35004, 35011, 35005}},
        {"a Selva output only", 4, 0, 0, 2, 48000, {35001, 35002, 0, 35004, 35013, 35005}},
        {"a Selva output behind ours", 4, 0, 2, 2, 96000, {35001, 35002, 0, 35004, 35007, 35011, 35005}},
        {"a Selva input", 4, 0, 0, 3, 48000, {35001, 35002, 0, 35004, 35005}},
        {"device copied", 0, 0, 1, 0, 48000, {35003, 35005, 35008}},
        {"matrix view hidden", 0, 0x800, 1, 0, 48000, {35003}},
        {"input gains edit refused", 1, 0x1, 3, 0, 48000, {35003, 35009, 35010, 35005}},
        {"input phase view hidden", 1, 0x400000, 3, 0, 48000, {35009, 35010}},
        {"output mutes edit refused", 4, 0x1000000, 2, 0, 48000, {35002, 0, 35004, 35011, 35012, 35005}},
    };
    for (const SCase& c : cases) {
        // A new device per case keeps the access bits and rate of one case out of the next. The
        // two clipboards are shared, so both kinds are written each time, 0 included.
        CFilesKora& device = AddKora();
        if (c.accessBits) {
            device.GetInfo().lockWord = 0x1234 | LockWord::kRestrictedAccess;
            device.GetInfo().accessBits = c.accessBits;
        }
        device.GetInfo().sampleRate = c.rate;
        Kora().kind = c.koraKind;
        Selva().kind = c.selvaKind;
        EXPECT_EQ(MenuIds(device, c.channel), c.ids) << c.what;
    }
}

TEST_F(KoraClipboardFixture, AChosenItemRunsItsCommand)
{
    CFilesKora& device = Source();
    // 35004 is command 4, the output copy. It runs on channel 6, whose gain in the loaded preset
    // is -700, so a copy of any other channel would show up here.
    window.menuAnswer = 35004;
    device.ShowChannelContextMenu(6);
    EXPECT_EQ(Kora().kind, 2);
    EXPECT_EQ(Kora().outputChannel, 6);
    EXPECT_EQ(GainOf(*KoraContents().settings, 6), -700);
    EXPECT_EQ(KoraContents().header.GetName(), "Source");
}

// --- Pastes --------------------------------------------------------------------------

TEST_F(KoraClipboardFixture, PastesReachEveryLinkedChannelAndSendTheirBlocksOnce)
{
    // One paste command with its source and expected result. The three flags say which groups of
    // settings must arrive; a group marked false must keep the target's values.
    struct SCase {
        const char* what;
        int copy;   // menu command on the source, 0: a Selva output copied
        int source; // its channel
        int paste;
        std::vector<Send> sends;
        bool gains;   // gain, delay, dynamics and name taken
        bool eq;      // PEQ bands and crossovers
        bool deq;
    };
    // The sends are listed once per paste although two inputs or three outputs are linked. The 125
    // entry appears just in the cases where the channel name is taken too, and the EQ and DEQ
    // pastes of an output leave out {126, 0, 3}.
    const std::vector<SCase> cases = {
        {"6 input", 3, 2, 6, {{125, 0, 125}, {126, 0, 0}}, true, true, true},
        {"9 input EQ", 3, 2, 9, {{126, 0, 0}}, false, true, false},
        {"10 input DEQ", 3, 2, 10, {{126, 0, 0}}, false, false, true},
        {"7 output", 4, 7, 7, {{125, 0, 125}, {126, 0, 1}, {126, 0, 2}, {126, 0, 3}}, true, true, true},
        {"11 output EQ", 4, 7, 11, {{126, 0, 1}, {126, 0, 2}}, false, true, false},
        {"12 output DEQ", 4, 7, 12, {{126, 0, 1}, {126, 0, 2}}, false, false, true},
        {"13 Selva output", 0, 7, 13, {{126, 0, 1}, {126, 0, 2}, {126, 0, 3}}, true, true, false},
    };
    for (const SCase& c : cases) {
        CFilesKora& source = Source();
        const bool input = c.source < 4;
        // Types 110 and 210 lie above what the target accepts at 96 kHz, so the paste has to lower
        // them to 108 and 208. Output 3 is channel 7, the source of the output cases.
        SetType(source.GetCurrentSettings().outputHighPass[3], 110);
        SetType(source.GetCurrentSettings().outputLowPass[3], 210);
        if (c.copy) {
            source.OnChannelMenuCommand(c.copy, c.source);
        } else {
            // No menu command of this device fills the Selva clipboard here, so it is built by
            // hand. Gain -1234 and band frequencies from 70000 up differ from the values in the
            // preset; band 2, the one checked below, gets 70200.
            CSelvaSettings& selva = *SelvaContents().settings;
            SetGain(selva.gains[7], -1234);
            for (int b = 0; b < CSelvaSettings::kOutputBands; ++b) {
                auto f = selva.outputBands[CSelvaSettings::OutputBand(3, b)].GetSettings();
                f.frequency = 70000 + 100 * b;
                selva.outputBands[CSelvaSettings::OutputBand(3, b)].SetSettings(f);
            }
            // The crossovers come from the Kora source and so carry types 110 and 210, which puts
            // the Selva paste under the same type limit.
            selva.outputHighPass[3] = source.GetCurrentSettings().outputHighPass[3];
            selva.outputLowPass[3] = source.GetCurrentSettings().outputLowPass[3];
            // The clipboard still holds the output copied in an earlier case. Its kind is reset so
            // that the Selva output is the only one on offer.
            Kora().kind = 0;
            Selva().kind = 2;
            Selva().outputChannel = 7;
        }

        CFilesKora& target = AddKora();
        target.GetCurrentHeader().sampleRate = 96000;
        target.GetInfo().currentPreset = 4;
        // Input A with B, output 1 with 2 and 3.
        const std::vector<int> linked = input ? std::vector<int>{0, 1} : std::vector<int>{4, 5, 6};
        // Link masks count within a side: inputs 0 and 1 use bits 0 and 1, giving 0x3, and
        // channels 4 to 6 use bits 0 to 2, giving 0x7. Every member needs the full mask of its
        // group.
        for (int c2 : linked)
            target.GetCurrentHeader().linkMasks[c2] = input ? 0x3 : 0x7;
        // A copy by value, taken before the paste, because the reference read afterwards shows the
        // changed settings.
        const CKoraSettings before = target.GetCurrentSettings();
        // The command names only the first linked channel; the others must be reached through the
        // masks.
        target.OnChannelMenuCommand(c.paste, linked.front());
        EXPECT_EQ(target.sent, c.sends) << c.what;
        EXPECT_EQ(target.GetInfo().currentPreset, 4) << c.what;

        const CKoraSettings& s = target.GetCurrentSettings();
        const CKoraSettings& from = source.GetCurrentSettings();
        const int32_t sourceGain = c.copy ? GainOf(from, c.source) : -1234;
        // Walks the whole side, 0 to 3 or 4 to 11, so a paste that spills into an unlinked channel
        // fails as well as one that misses a linked channel.
        for (int t = input ? 0 : 4; t < (input ? 4 : 12); ++t) {
            const bool reached = std::find(linked.begin(), linked.end(), t) != linked.end();
            const std::string at = std::string(c.what) + " channel " + std::to_string(t);
            EXPECT_EQ(GainOf(s, t), reached && c.gains ? sourceGain : GainOf(before, t)) << at;
            if (input) {
                // Input 2, band 1 of the source holds 100000 + 100 * (6 * 2 + 1) = 101300, with
                // six bands to an input.
                const auto band = s.inputBands[CKoraSettings::InputBand(t, 1)].GetSettings().frequency;
                EXPECT_EQ(band, reached && c.eq ? 100000u + 100 * (6 * 2 + 1)
                                                : before.inputBands[CKoraSettings::InputBand(t, 1)].GetSettings().frequency)
                    << at;
                EXPECT_EQ(s.inputDeqBands[CKoraSettings::DeqBand(t, 1)].GetSettings().maxEffect,
                          reached && c.deq ? 600 + 2 * 2 + 1
                                           : before.inputDeqBands[CKoraSettings::DeqBand(t, 1)].GetSettings().maxEffect)
                    << at;
                // The checks below index the output arrays with t - 4, which would be negative for
                // an input.
                continue;
            }
            const int j = t - 4;
            // Output 3, band 2 holds 200000 + 100 * (8 * 3 + 2) = 202600, with eight bands to an
            // output; the Selva clipboard has 70200 in that band.
            const uint32_t fromBand = c.copy ? 200000u + 100 * (8 * 3 + 2) : 70200u;
            EXPECT_EQ(s.outputBands[CKoraSettings::OutputBand(j, 2)].GetSettings().frequency,
                      reached && c.eq ? fromBand : before.outputBands[CKoraSettings::OutputBand(j, 2)].GetSettings().frequency)
                << at;
            // The type limit at 96 kHz on every pasted output.
            EXPECT_EQ(s.outputHighPass[j].GetSettings().type,
                      reached && c.eq ? 108 : before.outputHighPass[j].GetSettings().type)
                << at;
            EXPECT_EQ(s.outputLowPass[j].GetSettings().type,
                      reached && c.eq ? 208 : before.outputLowPass[j].GetSettings().type)
                << at;
            EXPECT_EQ(s.outputDeqBands[CKoraSettings::DeqBand(j, 0)].GetSettings().maxEffect,
                      reached && c.deq ? 900 : before.outputDeqBands[CKoraSettings::DeqBand(j, 0)].GetSettings().maxEffect)
                << at;
        }
        const auto& names = target.GetCurrentHeader().channelNames;
        const auto& sourceNames = source.GetCurrentHeader().channelNames;
        // Looks at the last linked channel, not the one the command named. The Selva paste takes
        // the gains but not the name, hence the second condition.
        EXPECT_EQ(names[linked.back()] == sourceNames[c.source], c.gains && c.copy != 0) << c.what;
    }
}

TEST_F(KoraClipboardFixture, PasteDeviceKeepsTheStoredPresetsAndTheRate)
{
    CFilesKora& source = Source("Whole");
    SetType(source.GetCurrentSettings().outputHighPass[0], 110);
    // Differs from the target's mode 1 set below, so the later check can tell a kept mode from a
    // copied one.
    source.GetCurrentHeader().routingMode = 2;
    source.OnChannelMenuCommand(5, 0);
    CFilesKora& target = AddKora();
    auto owned = std::make_unique<CInvalidationCountingKoraPanel>();
    // The device takes ownership of the panel; this pointer stays usable only while the device
    // keeps it.
    CInvalidationCountingKoraPanel* panel = owned.get();
    target.SetControlPanel(std::move(owned));
    target.GetCurrentHeader().sampleRate = 96000;
    target.GetCurrentHeader().routingMode = 1;
    target.GetCurrentHeader().reserved240.fill(0x11);
    target.GetInfo().currentPreset = 3;
    // Command 8 replaces the whole device whatever channel it is called on: channel 9 is passed,
    // yet the settings of channels 4 and 11 are checked as well.
    target.OnChannelMenuCommand(8, 9);
    EXPECT_EQ(target.sent, SlotSends(0));
    EXPECT_EQ(target.GetInfo().currentPreset, 0);
    const CKoraPresetHeader& h = target.GetCurrentHeader();
    // The name and link masks come from the source, while the rate, routing mode and reserved
    // bytes stay the target's. The stored preset in slot 0 also keeps its own name.
    EXPECT_EQ(h.GetName(), "Whole");
    EXPECT_EQ(h.sampleRate, 96000u);
    EXPECT_EQ(h.routingMode, 1);
    EXPECT_EQ(h.reserved240[0], 0x11);
    EXPECT_EQ(h.recallFlags, 0x13u);
    EXPECT_EQ(h.linkMasks, source.GetCurrentHeader().linkMasks);
    EXPECT_EQ(target.GetPresetHeader(0).GetName(), "Preset 1");
    EXPECT_EQ(GainOf(target.GetCurrentSettings(), 11), -1200);
    EXPECT_EQ(target.GetCurrentSettings().outputHighPass[0].GetSettings().type, 108);
    EXPECT_EQ(panel->views.size(), 1u);
}

TEST_F(KoraClipboardFixture, APasteWithoutItsClipboardChangesNothing)
{
    CFilesKora& device = Source();
    // Commands 6, 9 and 10 are input pastes and go to channel 0, the others to output channel 4.
    // The side therefore fits in each case, and only the empty clipboard can stop the paste.
    for (int command = 6; command <= 13; ++command)
        device.OnChannelMenuCommand(command, command == 6 || command == 9 || command == 10 ? 0 : 4);
    EXPECT_TRUE(device.sent.empty());
}

// --- Link copies ---------------------------------------------------------------------

TEST_F(KoraClipboardFixture, ALinkCopyTakesWhatTheFlagsLeaveIn)
{
    // In the flags below, true means the group is copied from the source and false that the target
    // keeps its own.
    struct SCase {
        const char* what;
        uint32_t flags;
        bool inputGains;
        bool outputGains;
        bool outputDeq;
    };
    // The exclusion bits 0x4, 0x100 and 0x1000 are tried together with 0x2; the second case shows
    // that 0x100 without it leaves everything in.
    const std::vector<SCase> cases = {
        {"everything", 0, true, true, true},
        {"0x100 alone excludes nothing", 0x100, true, true, true},
        {"0x2 | 0x100 keeps output gains", 0x2 | 0x100, true, false, true},
        {"0x2 | 0x1000 keeps output DEQ", 0x2 | 0x1000, true, true, false},
        {"0x2 | 0x4 keeps input gains", 0x2 | 0x4, false, true, true},
    };
    for (const SCase& c : cases) {
        CFilesKora& source = Source();
        // Gives channel 5 an EQ defeat that the target lacks. It must arrive with word 0x21 in
        // every case, whatever the flags exclude.
        source.SetEqDefeat(5, true, 0x21);
        CFilesKora& target = AddKora();
        const CKoraSettings before = target.GetCurrentSettings();
        target.GetInfo().currentPreset = 2;
        target.PasteDevice(&source, c.flags);
        const CKoraSettings& s = target.GetCurrentSettings();
        EXPECT_EQ(GainOf(s, 1), c.inputGains ? -200 : GainOf(before, 1)) << c.what;
        EXPECT_EQ(GainOf(s, 9), c.outputGains ? -1000 : GainOf(before, 9)) << c.what;
        EXPECT_EQ(s.delays[9].GetSettings().delay, 900u) << c.what;
        // If the target's band already equalled the source's, it would compare equal even when
        // excluded, so the expected value allows for that.
        EXPECT_EQ(s.outputDeqBands[3] == source.GetCurrentSettings().outputDeqBands[3], c.outputDeq ||
                  before.outputDeqBands[3] == source.GetCurrentSettings().outputDeqBands[3]) << c.what;
        EXPECT_TRUE(target.IsEqDefeated(5)) << c.what;
        EXPECT_EQ(target.GetEqDefeatWord(5), 0x21) << c.what;
        EXPECT_EQ(target.sent, SlotSends(0)) << c.what;
        EXPECT_EQ(target.GetInfo().currentPreset, 0) << c.what;
        EXPECT_EQ(target.GetCurrentHeader().GetName(), "Source") << c.what;
    }
}

TEST_F(KoraClipboardFixture, AChannelLinkCopySendsItsSideOnly)
{
    CFilesKora& source = Source();
    source.SetEqDefeat(6, true, 0x3);
    CFilesKora& target = AddKora();
    target.GetInfo().currentPreset = 2;
    // Copies channel 6 to channel 9 with the output gains excluded: the delay of 600 arrives, the
    // gain of -700 doesn't. Channel 6 is output 2, so band 0 of output 5 becomes 200000 + 1600 =
    // 201600.
    target.PasteChannel(&source, 6, 9, 0x2 | 0x100);
    const CKoraSettings& s = target.GetCurrentSettings();
    EXPECT_NE(GainOf(s, 9), -700);
    EXPECT_EQ(s.delays[9].GetSettings().delay, 600u);
    EXPECT_EQ(s.outputBands[CKoraSettings::OutputBand(5, 0)].GetSettings().frequency, 200000u + 100 * 8 * 2);
    EXPECT_TRUE(target.IsEqDefeated(9));
    EXPECT_EQ(target.sent, (std::vector<Send>{{126, 0, 1}, {126, 0, 2}, {126, 0, 3}}));
    // Unlike a device copy, which resets the current preset to 0, a channel copy leaves it alone.
    EXPECT_EQ(target.GetInfo().currentPreset, 2);

    target.sent.clear();
    target.PasteChannel(&source, 2, 0, 0);
    EXPECT_EQ(GainOf(s, 0), -300);
    EXPECT_EQ(target.sent, (std::vector<Send>{{126, 0, 0}}));

    // Unlike sides, or a source of another family, copy nothing.
    target.sent.clear();
    target.PasteChannel(&source, 2, 5, 0);
    CTestDevice other(core.get(), 1, 99);
    target.PasteChannel(&other, 2, 0, 0);
    target.PasteDevice(&other, 0);
    EXPECT_TRUE(target.sent.empty());
}

} // namespace
