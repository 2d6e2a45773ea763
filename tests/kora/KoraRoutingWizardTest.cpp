// The routing wizard's result on a first-generation device: the frames it
// queues, the settings and header it leaves, the channel copies, the naming,
// and the sheet over this device.
#include <algorithm>
#include <string>
#include <vector>

#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"
#include "devices/proc4x8/RoutingWizardTables.h"
#include "devices/shared/XoverSettings.h"
#include "tests/kora/KoraCommandFixture.h"

namespace {

using Masks = CRoutingWizardTarget::LinkMasks;
using S = CKoraSettings;
// Entries 0 to 3 are the inputs and 4 to 11 the outputs, and the bits start again at 0x01 with the
// first output. Each channel has just its own bit here, so nothing is linked: entry 4 is 0x01 and
// entry 11 is 0x80.
constexpr Masks kOwnLinks{0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// The members of a linked group all carry the same mask. Inputs A and B share 0x03, and output n
// goes with output n + 4: outputs 1 and 5 both hold 0x11, outputs 4 and 8 both 0x88.
constexpr Masks kMode3Links{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
constexpr int kOut = 4; // output 1's channel

// Changes a copy and hands it back through SetSettings, so a test alters just the fields it names
// and the others keep their values.
template <class T, class F>
void Edit(T& object, F change)
{
    auto s = object.GetSettings();
    change(s);
    object.SetSettings(s);
}

// A crossover whose every band differs, so that copies show.
CXoverSettings DistinctCrossover()
{
    // Four bands need five points: band k runs from points[k - 1] to points[k], so neighbouring
    // bands share a point. Types go with the points, while delays, gains and limiters have one
    // entry per band.
    CXoverSettings x;
    x.points = {4000, 10000, 80000, 250000, 1600000};
    x.types = {102, 103, 105, 107, 111};
    x.delays = {1000, 2000, 3000, 4000};
    x.gains = {-100, -200, -300, -400};
    x.limiters = {1000, 1100, 1200, 1300};
    return x;
}

// The header holds its masks as a plain array of twelve bytes, so the wizard's masks are copied
// into that form before they are preset or compared.
std::array<uint8_t, 12> InHeader(const Masks& masks)
{
    std::array<uint8_t, 12> header{};
    std::copy_n(masks.begin(), header.size(), header.begin());
    return header;
}

// Puts the device into a state that differs from what an apply leaves. A test adds its own
// changes, calls Apply, and then reads the messages through Queued and the model through S() and
// the Expect helpers.
class KoraRoutingWizard : public KoraCommandFixture
{
protected:
    explicit KoraRoutingWizard(int32_t model = 201) : KoraCommandFixture(model)
    {
        GoOnline();
        // Every output unmuted, every cross-point at -10 dB and muted, the
        // outputs with filters of their own: what the apply must change shows.
        for (int o = 0; o < 8; ++o) {
            // 3300 and 900000 are neither the reset values, 1000 and 2000000, nor points of
            // DistinctCrossover, so a filter left alone can be told from one that was reset or
            // given a band.
            Edit(S().outputHighPass[o], [](auto& f) { f.frequency = 3300; f.type = 101; });
            Edit(S().outputLowPass[o], [](auto& f) { f.frequency = 900000; f.type = 201; });
            for (int i = 0; i < 4; ++i)
                Edit(S().crossPoints[S::CrossPoint(i, o)], [](auto& g) {
                    // Gains count in hundredths of a dB, so -1000 is the -10 dB named above.
                    g.gain = -1000;
                    g.flags |= CGainObj::kMute;
                });
        }
        // The header starts unlinked, so links found after an apply come from the masks passed to
        // it, unless a test has linked channels itself.
        device->GetCurrentHeader().linkMasks = InHeader(kOwnLinks);
        device->SetBusy();
    }

    void Apply(int mode, const Masks& masks, const CXoverSettings& xover, bool applyXover, bool reset)
    {
        // Messages and posts left by the set-up or an earlier apply are dropped first, so that
        // Queued and window.Posted show this apply alone.
        device->ClearQueue();
        window.ClearPosted();
        device->ApplyRoutingWizard(mode, masks, xover, applyXover, reset);
    }
    // "mute" for an output mute's message, the command for the rest, with
    // the block number after 126.
    std::vector<std::string> Queued()
    {
        std::vector<std::string> tokens;
        for (const CMessage& m : device->Queued()) {
            // All four 126 messages share a command, so the block number is needed to check their
            // order. A message outside 120 to 127 counts as a mute only if it is kept queued;
            // otherwise it becomes "replaceable", a token Sent never lists, and the comparison
            // fails.
            if (m.GetCommand() == 126)
                tokens.push_back("126/" + std::to_string(Word(m, 1)));
            else if (m.GetCommand() >= 120 && m.GetCommand() <= 127)
                tokens.push_back(std::to_string(m.GetCommand()));
            else
                tokens.push_back(m.IsKeepQueued() ? "mute" : "replaceable");
        }
        return tokens;
    }
    // Order is part of the check: the mutes, then 122 and 127, then the four blocks of 126.
    // Sent(6) is twelve tokens, and Sent(0) still has the last six.
    static std::vector<std::string> Sent(int mutes)
    {
        std::vector<std::string> expected(mutes, "mute");
        for (const char* token : {"122", "127", "126/0", "126/1", "126/2", "126/3"})
            expected.push_back(token);
        return expected;
    }
    // Both output and k count from 1. With DistinctCrossover and k = 2 the output must run from
    // 10000 to 80000, with delay 2000, gain -200 and limiter threshold 1100.
    void ExpectBand(int output, const CXoverSettings& x, int k)
    {
        SCOPED_TRACE("output " + std::to_string(output));
        const auto& hp = S().outputHighPass[output - 1].GetSettings();
        const auto& lp = S().outputLowPass[output - 1].GetSettings();
        EXPECT_EQ(hp.frequency, static_cast<uint32_t>(x.points[k - 1]));
        EXPECT_EQ(lp.frequency, static_cast<uint32_t>(x.points[k]));
        EXPECT_EQ(hp.type, x.types[k - 1]);
        // Low pass types are numbered 100 above the crossover's: for k = 2 the upper point has
        // type 105, and the filter must show 205.
        EXPECT_EQ(lp.type, x.types[k] + 100);
        // A reset leaves the output low pass bypassed, so writing a frequency and type is not
        // enough; the band must also switch the filter in.
        EXPECT_EQ(lp.bypass, 0);
        EXPECT_EQ(S().delays[kOut + output - 1].GetSettings().delay, static_cast<uint32_t>(x.delays[k - 1]));
        EXPECT_EQ(S().gains[kOut + output - 1].GetSettings().gain, x.gains[k - 1]);
        EXPECT_EQ(S().limiters[output - 1].GetSettings().threshold, x.limiters[k - 1]);
    }
    // Output o's cross-points at 0 dB, muted unless the mode feeds them.
    void ExpectMatrix(int mode, int outputs = 8)
    {
        // The wanted input comes from the wizard's own table, so this holds the device against the
        // table and does not prove the table itself. A model with six outputs passes 6, because
        // the columns of outputs 7 and 8 keep their old values.
        for (int o = 0; o < outputs; ++o)
            for (int i = 0; i < 4; ++i) {
                const auto& g = S().crossPoints[S::CrossPoint(i, o)].GetSettings();
                EXPECT_EQ(g.gain, 0) << o << i;
                // Comparing the two conditions checks both directions: the feeding input must be
                // open, and an input that does not feed this output must be muted.
                EXPECT_EQ((g.flags & CGainObj::kMute) == 0, RoutingWizard4x8::FeedingInput(mode, o) == i) << o << i;
            }
    }
    // Counts outputs from 1, as ExpectBand does. The input gains come first in the array, so
    // output 1 is gains[4].
    bool OutputMuted(int output) { return S().gains[kOut + output - 1].GetSettings().flags & CGainObj::kMute; }
};

// TEST_F builds its fixture without arguments, so a model other than the default 201 needs a class
// that passes its number on.
class KoraRoutingWizardOn206 : public KoraRoutingWizard
{
protected:
    KoraRoutingWizardOn206() : KoraRoutingWizard(206) {}
};

class KoraRoutingWizardOn216 : public KoraRoutingWizard
{
protected:
    KoraRoutingWizardOn216() : KoraRoutingWizard(216) {}
};

// The levels by model: F for dynamic EQ and compressors, L for limiters.
void ExpectResetLevels(CKoraSettings& s, int32_t f, int32_t l)
{
    // The reference level is read separately from the threshold because a reset must set both, and
    // a right threshold says nothing about the reference.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.compressors[i].GetSettings().dynamics.threshold, f) << i;
        EXPECT_EQ(s.compressors[i].GetReferenceLevel(), f) << i;
    }
    // Eight input bands are two for each of four inputs; the sixteen output bands below are two
    // for each of eight outputs.
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(s.inputDeqBands[b].GetSettings().dynamics.threshold, f) << b;
        EXPECT_EQ(s.inputDeqBands[b].GetReferenceLevel(), f) << b;
    }
    for (int b = 0; b < 16; ++b) {
        EXPECT_EQ(s.outputDeqBands[b].GetSettings().dynamics.threshold, f) << b;
        EXPECT_EQ(s.outputDeqBands[b].GetReferenceLevel(), f) << b;
    }
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(s.limiters[o].GetSettings().threshold, l) << o;
        EXPECT_EQ(s.limiters[o].GetReferenceLevel(), l) << o;
    }
}

// Moves values away from what a reset gives, so that a record the reset skips shows up. Thresholds
// change in every record, the other kinds in a single one. Cross-points stay untouched here, since
// a reset has to leave them alone.
void Disturb(CKoraSettings& s)
{
    for (auto& c : s.compressors)
        Edit(c, [](auto& x) { x.dynamics.threshold = -900; });
    for (auto& d : s.inputDeqBands)
        Edit(d, [](auto& x) { x.dynamics.threshold = -700; });
    for (auto& d : s.outputDeqBands)
        Edit(d, [](auto& x) { x.dynamics.threshold = -600; });
    for (auto& l : s.limiters)
        Edit(l, [](auto& x) { x.threshold = 100; });
    // gains[1] belongs to input B and delays[11] to output 8, so a reset that reached only one
    // side would be noticed.
    Edit(s.gains[1], [](auto& g) { g.gain = -500; });
    Edit(s.delays[kOut + 7], [](auto& d) { d.delay = 4000; });
    Edit(s.inputBands[S::InputBand(0, 2)], [](auto& f) { f.frequency = 77700; f.gain = 300; });
    Edit(s.outputBands[S::OutputBand(7, 7)], [](auto& f) { f.frequency = 1000; });
    Edit(s.inputHighPass[2], [](auto& f) { f.type = 103; });
    s.levelMeters[6].SetSettings({.level = -100});
}

} // namespace

TEST_F(KoraRoutingWizardOn216, ResetGivesTheModelsLevelsAndKeepsMatrixHeaderAndNames)
{
    Disturb(S());
    device->GetCurrentHeader().SetChannelName(kOut, "Sub");
    // Taken by value, because the apply works on the same settings object and a reference would
    // compare it with itself.
    const auto crossPoints = S().crossPoints;
    Apply(0, kOwnLinks, CXoverSettings(), false, true);
    ExpectResetLevels(S(), 1000, 1000);
    EXPECT_EQ(S().gains[1].GetSettings().gain, 0);
    EXPECT_EQ(S().delays[kOut + 7].GetSettings().delay, 0u);
    EXPECT_EQ(S().inputBands[S::InputBand(0, 2)].GetSettings().frequency, 25000u);
    EXPECT_EQ(S().inputBands[S::InputBand(0, 2)].GetSettings().gain, 0);
    EXPECT_EQ(S().outputBands[S::OutputBand(7, 7)].GetSettings().frequency, 800000u);
    EXPECT_EQ(S().inputHighPass[2].GetSettings().type, 108);
    // The fixture had put 3300 and 900000 here, so these values can be credited to the reset.
    EXPECT_EQ(S().outputHighPass[3].GetSettings().frequency, 1000u);
    EXPECT_EQ(S().outputLowPass[3].GetSettings().frequency, 2000000u);
    EXPECT_EQ(S().outputLowPass[3].GetSettings().bypass, 1);
    EXPECT_EQ(S().levelMeters[6].GetSettings().level, -6000);
    EXPECT_EQ(S().crossPoints, crossPoints);
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut), "Sub");
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 0);
    // Reset unmutes every output in the model first, so each sends its mute.
    EXPECT_EQ(Queued(), Sent(8));
    // The reset opens the outputs in the model, yet the apply must end with all eight muted again.
    for (int o = 1; o <= 8; ++o)
        EXPECT_TRUE(OutputMuted(o)) << o;
}

// This model's limiters reset to 1400, while its compressors and dynamic EQ go to 2200. The
// records of all eight outputs are reset, but mutes go to six outputs only, hence Sent(6).
TEST_F(KoraRoutingWizardOn206, ResetOnAnAmplifierResetsAllEightOutputRecordsWithItsLimiterLevel)
{
    Disturb(S());
    Apply(0, kOwnLinks, CXoverSettings(), false, true);
    ExpectResetLevels(S(), 2200, 1400);
    // Outputs 7 and 8 reset, though never addressed.
    EXPECT_EQ(S().outputHighPass[7].GetSettings().frequency, 1000u);
    EXPECT_EQ(S().delays[kOut + 7].GetSettings().delay, 0u);
    EXPECT_EQ(Queued(), Sent(6));
}

TEST_F(KoraRoutingWizard, ResetOnAProcessorGivesTheFullScaleEverywhere)
{
    Disturb(S());
    Apply(0, kOwnLinks, CXoverSettings(), false, true);
    // Both levels are 2200 on the 201, against 1000 for both on the 216 and a split of 2200 and
    // 1400 on the 206.
    ExpectResetLevels(S(), 2200, 2200);
}

TEST_F(KoraRoutingWizard, OutputMutesGoSentOnlyWhereNeededAndPassTheAccessTests)
{
    // Outputs 1 and 3 start muted, which leaves six of the eight to be sent.
    Edit(S().gains[kOut], [](auto& g) { g.flags |= CGainObj::kMute; });
    Edit(S().gains[kOut + 2], [](auto& g) { g.flags |= CGainObj::kMute; });
    Apply(0, kOwnLinks, CXoverSettings(), false, false);
    EXPECT_EQ(Queued(), Sent(6)) << "an output already muted sends nothing";

    // Locked with the output mutes' edit bit: the mutes are refused.
    for (int o = 0; o < 8; ++o)
        Edit(S().gains[kOut + o], [](auto& g) { g.flags &= ~CGainObj::kMute; });
    // The first apply had muted every output. They are opened again before the lock is set, so
    // that missing mutes cannot be put down to outputs that were muted already.
    device->GetInfo().lockWord = 1234 | 0x20000;
    device->GetInfo().accessBits = 1u << 24;
    Apply(0, kOwnLinks, CXoverSettings(), false, false);
    // The refusal concerns the mutes alone: 122, 127 and the four blocks still go out. The refused
    // mute must not reach the model either, or it would disagree with the device.
    EXPECT_EQ(Queued(), Sent(0));
    EXPECT_FALSE(OutputMuted(1));
}

TEST_F(KoraRoutingWizard, TwoTimesFourWayGivesTheBandsAndTheLinksCopyThemToTheRightSide)
{
    const CXoverSettings x = DistinctCrossover();
    Apply(3, kMode3Links, x, true, false);
    // Each band is looked for twice. Output 1 must run from 4000 to 10000, and output 5, which
    // shares mask 0x11 with it, must show the same values.
    for (int k = 1; k <= 4; ++k) {
        ExpectBand(k, x, k);
        ExpectBand(k + 4, x, k);
    }
    ExpectMatrix(3);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    EXPECT_EQ(device->GetCurrentHeader().linkMasks, InHeader(kMode3Links));
    EXPECT_EQ(Queued(), Sent(8));
}

// Fault mended: with the old links still in force, output 1's band also
// reached output 2, and output 2's band then overwrote output 1 through them.
TEST_F(KoraRoutingWizard, TheNewLinksAreInForceBeforeTheCrossover)
{
    Link(kOut, kOut + 1);
    const CXoverSettings x = DistinctCrossover();
    Apply(3, kMode3Links, x, true, false);
    // Output 1 has to keep 4000 to 10000. Finding 10000 to 80000 there would mean that output 2's
    // band had come back through the old link.
    for (int k = 1; k <= 4; ++k)
        ExpectBand(k, x, k);
}

TEST_F(KoraRoutingWizard, EachModesMatrixAndTheGridAndMatrixModes)
{
    // The modes run one after another on the same device, so each starts from the previous matrix
    // and has to mute old cross-points as well as open new ones.
    for (int mode = 2; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Apply(mode, kOwnLinks, CXoverSettings(), false, false);
        ExpectMatrix(mode);
        EXPECT_EQ(device->GetCurrentHeader().routingMode, mode);
    }
    // Mode 1: every gain 0 dB, the mutes as they were.
    Edit(S().crossPoints[S::CrossPoint(2, 5)], [](auto& g) { g.flags &= ~CGainObj::kMute; });
    // Input C to output 6 was opened by hand just above, so the recorded mutes include a cell set
    // by the test and not only what mode 7 left.
    std::vector<bool> mutes;
    for (const CGainObj& cell : S().crossPoints)
        mutes.push_back(cell.GetSettings().flags & CGainObj::kMute);
    for (auto& cell : S().crossPoints)
        Edit(cell, [](auto& g) { g.gain = -300; });
    // All gains stand at -300 beforehand, so the 0 found afterwards is the work of this apply.
    Apply(1, kOwnLinks, CXoverSettings(), false, false);
    for (size_t n = 0; n < S().crossPoints.size(); ++n) {
        EXPECT_EQ(S().crossPoints[n].GetSettings().gain, 0) << n;
        EXPECT_EQ((S().crossPoints[n].GetSettings().flags & CGainObj::kMute) != 0, mutes[n]) << n;
    }
    // Mode 0 leaves the matrix.
    for (auto& cell : S().crossPoints)
        Edit(cell, [](auto& g) { g.gain = -300; });
    // Copied while the gains are at -300, so that a mode 0 which set them to 0 dB would fail the
    // comparison.
    const auto before = S().crossPoints;
    Apply(0, kOwnLinks, CXoverSettings(), false, false);
    EXPECT_EQ(S().crossPoints, before);
}

TEST_F(KoraRoutingWizardOn206, ThreeWayOnSixOutputsFeedsAandBAndNeverAddressesSevenAndEight)
{
    // Copies of output 7's records from before the apply; this model has six outputs, and nothing
    // may be written to the seventh.
    const auto seven = S().crossPoints[S::CrossPoint(0, 6)];
    const auto sevenHighPass = S().outputHighPass[6];
    // Output 1's high pass now has 4400 while output 7 still has 3300, so a copy through the link
    // would be visible.
    Edit(S().outputHighPass[0], [](auto& f) { f.frequency = 4400; });
    // Output 1's group reaches the absent output 7 in the masks.
    Masks masks = kOwnLinks;
    // 0x41 is bits 0 and 6, which are outputs 1 and 7. The apply has to cope with a mask that
    // names an output the model lacks.
    masks[kOut] = masks[kOut + 6] = 0x41;
    Apply(6, masks, CXoverSettings(), false, false);
    ExpectMatrix(6, 6);
    for (int o = 0; o < 3; ++o)
        EXPECT_EQ(RoutingWizard4x8::FeedingInput(6, o), 0);
    for (int o = 3; o < 6; ++o)
        EXPECT_EQ(RoutingWizard4x8::FeedingInput(6, o), 1);
    EXPECT_EQ(S().crossPoints[S::CrossPoint(0, 6)], seven);
    // -1000 is the fixture's gain, so input D to output 8 was not brought to 0 dB with the others.
    EXPECT_EQ(S().crossPoints[S::CrossPoint(3, 7)].GetSettings().gain, -1000);
    EXPECT_EQ(S().outputHighPass[6], sevenHighPass) << "not copied onto";
    EXPECT_FALSE(OutputMuted(7));
    EXPECT_FALSE(OutputMuted(8));
    EXPECT_EQ(Queued(), Sent(6));
}

TEST_F(KoraRoutingWizard, BusyKeepsTheModeAndThePanelIsRefreshedLast)
{
    CKoraCommandPanel& panel = GiveCommandPanel();
    panel.view = 2;
    // Mode 4 stands in the header before mode 3 is applied, so the apply is a real change from one
    // mode to another.
    device->GetCurrentHeader().routingMode = 4;
    Apply(3, kMode3Links, CXoverSettings(), false, false);
    const auto tokens = Queued();
    // The apply sends one 122 of its own, so a second would mean that something besides the
    // apply's usual sequence had sent another.
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "122"), 1) << "the matrix did not switch to the grid";
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    // The panel is shown once more with the view it already had, and its graph is redrawn once.
    EXPECT_EQ(panel.views, std::vector<int>{2});
    EXPECT_EQ(panel.graphInvalidations, 1);
    const auto posted = window.Posted();
    // Stops the test here if nothing was posted, because back() on an empty vector is undefined.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.back().message, UWM_REDRAW_PANEL_POSTED);
    // The panel is cast to the interface before it becomes a number, since a base class pointer
    // can have another address than the object.
    EXPECT_EQ(posted.back().wParam, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(&panel)));
}

TEST_F(KoraRoutingWizard, CopyChannelSettingsTakesEachSidesSetsAndKeepsTheRightReferences)
{
    CKoraSettings& s = S();
    // Input B, channel 1, gets a change in each kind of record an input owns. The copy goes to
    // input D, which still has its old values.
    Edit(s.gains[1], [](auto& g) { g.gain = -400; });
    Edit(s.delays[1], [](auto& d) { d.delay = 300; });
    s.levelMeters[1].SetSettings({.level = -200});
    Edit(s.inputBands[S::InputBand(1, 5)], [](auto& f) { f.gain = 600; });
    Edit(s.inputHighPass[1], [](auto& f) { f.frequency = 4000; });
    Edit(s.inputDeqBands[S::DeqBand(1, 1)], [](auto& d) { d.dynamics.threshold = -100; });
    // The source's reference is moved to 1000 while the target's stays at 2200, so the checks can
    // tell whether the reference travels with the settings.
    s.inputDeqBands[S::DeqBand(1, 1)].SetReferenceLevel(1000);
    Edit(s.compressors[1], [](auto& c) { c.dynamics.threshold = -300; });
    s.compressors[1].SetReferenceLevel(1000);

    // Output 2 is prepared the same way for a copy to output 7, with the output's own kinds of
    // record: low pass and limiter in place of input high pass and compressor.
    Edit(s.gains[kOut + 1], [](auto& g) { g.gain = -800; });
    Edit(s.outputBands[S::OutputBand(1, 7)], [](auto& f) { f.gain = -600; });
    Edit(s.outputLowPass[1], [](auto& f) { f.frequency = 40000; });
    Edit(s.outputDeqBands[S::DeqBand(1, 0)], [](auto& d) { d.dynamics.threshold = -50; });
    s.outputDeqBands[S::DeqBand(1, 0)].SetReferenceLevel(1000);
    Edit(s.limiters[1], [](auto& l) { l.threshold = 700; });
    s.limiters[1].SetReferenceLevel(1000);
    const auto matrix = s.crossPoints;

    device->CopyChannelSettings(1, 3);
    device->CopyChannelSettings(kOut + 1, kOut + 6);
    EXPECT_EQ(s.gains[3], s.gains[1]);
    EXPECT_EQ(s.delays[3], s.delays[1]);
    EXPECT_EQ(s.levelMeters[3], s.levelMeters[1]);
    EXPECT_EQ(s.inputBands[S::InputBand(3, 5)], s.inputBands[S::InputBand(1, 5)]);
    EXPECT_EQ(s.inputHighPass[3], s.inputHighPass[1]);
    // These compare equal although their references differ, 1000 and 2200, so equality does not
    // cover the reference and it needs a check of its own.
    EXPECT_EQ(s.inputDeqBands[S::DeqBand(3, 1)], s.inputDeqBands[S::DeqBand(1, 1)]);
    EXPECT_EQ(s.inputDeqBands[S::DeqBand(3, 1)].GetReferenceLevel(), 2200) << "the DEQ keeps its reference";
    EXPECT_EQ(s.compressors[3], s.compressors[1]);
    EXPECT_EQ(s.compressors[3].GetReferenceLevel(), 1000) << "the compressor takes the reference";
    EXPECT_EQ(s.gains[kOut + 6], s.gains[kOut + 1]);
    EXPECT_EQ(s.outputBands[S::OutputBand(6, 7)], s.outputBands[S::OutputBand(1, 7)]);
    EXPECT_EQ(s.outputLowPass[6], s.outputLowPass[1]);
    EXPECT_EQ(s.outputDeqBands[S::DeqBand(6, 0)], s.outputDeqBands[S::DeqBand(1, 0)]);
    EXPECT_EQ(s.outputDeqBands[S::DeqBand(6, 0)].GetReferenceLevel(), 2200);
    EXPECT_EQ(s.limiters[6], s.limiters[1]);
    EXPECT_EQ(s.limiters[6].GetReferenceLevel(), 2200);
    EXPECT_EQ(s.crossPoints, matrix);

    // Across the sides, out of range or onto itself: nothing.
    const CKoraSettings before = s;
    // Channels 0 to 3 are inputs and 4 to 11 outputs. The first two pairs cross the sides, -1 and
    // 12 lie just outside the range, and the last two copy a channel onto itself.
    for (auto [from, to] : {std::pair{1, kOut}, {kOut, 1}, {-1, 2}, {kOut, 12}, {2, 2}, {kOut + 1, kOut + 1}})
        device->CopyChannelSettings(from, to);
    EXPECT_EQ(s, before);
    // The queue was not cleared in this test, so this also shows that the two real copies sent
    // nothing by themselves.
    EXPECT_TRUE(device->Queued().empty());
}

TEST_F(KoraRoutingWizard, NamingFollowsTheModeAndGoesOutInTheHeaderAfterTheApplysNames)
{
    Apply(4, kOwnLinks, CXoverSettings(), false, false);
    device->NameChannelsForRoutingMode();
    // A copy of the queue, which keeps the iterator found below valid.
    std::vector<CMessage> queued = device->Queued();
    const auto names = std::find_if(queued.begin(), queued.end(), [](const CMessage& m) { return m.GetCommand() == 122; });
    ASSERT_NE(names, queued.end());
    ASSERT_EQ(queued.back().GetCommand(), 125);
    // 122 carried the old names; 125's header image has them from byte 64.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names->GetPayload() + 4 + 12 * kOut)), "Output 1");
    const char* expected[12] = {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF",
                                "B LF",    "B HF",    "C LF",    "C HF",    "D LF", "D HF"};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(c), expected[c]) << c;
        // The header image starts 8 bytes into the payload, and each name takes 12 bytes from byte
        // 64 of the image. For output 1, c = 4, that is 8 + 64 + 48 = 120.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(queued.back().GetPayload() + 8 + 64 + 12 * c)),
                  expected[c]);
    }
    // Every mode's names are the shared table's.
    for (int mode = 0; mode < 8; ++mode) {
        // Naming reads the mode from the header, so setting it there is enough and no apply is
        // needed. The loop ends on mode 7, whose names remain for the check of mode 9.
        device->GetCurrentHeader().routingMode = static_cast<uint8_t>(mode);
        device->NameChannelsForRoutingMode();
        const auto table = RoutingWizard4x8::ChannelNames(mode, false);
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(device->GetCurrentHeader().GetChannelName(c), table[c]) << mode << c;
    }
    // A mode past the tables keeps the names, yet sends the header and
    // posts the redraw, here without a panel.
    device->GetCurrentHeader().routingMode = 9;
    device->ClearQueue();
    window.ClearPosted();
    device->NameChannelsForRoutingMode();
    // This is the name mode 7 left behind, which shows that mode 9 wrote none.
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut), "Left LF");
    EXPECT_EQ(Commands(), std::vector<int32_t>{125});
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});
    EXPECT_EQ(window.Posted().back().wParam, 0u);
}

TEST_F(KoraRoutingWizardOn206, AnAmplifiersOutputsAreLettered)
{
    device->GetCurrentHeader().routingMode = 1;
    device->NameChannelsForRoutingMode();
    // All eight names are written, up to "Output H", though this model has six outputs.
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut + o), std::string("Output ") + char('A' + o));
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(0), "Input A");
}

// The sheet over this device, driven as its OK would be.
TEST_F(KoraRoutingWizardOn206, TheSheetOffersTheAmplifierModesAndAppliesTheDefaultTwoWayCrossover)
{
    CKoraRoutingWizardPropSheet sheet(*device, core.get());
    CKoraRoutingPropPage& routing = sheet.GetRoutingPage();
    // Modes 0, 1, 6 and 7 are offered, and 2 to 5 are hidden.
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(routing.IsShown(CKoraRoutingPropPage::kFirstModeRadio + m), m <= 1 || m >= 6) << m;
    routing.Click(CKoraRoutingPropPage::kFirstModeRadio + 7);
    sheet.SetActivePage(2);
    EXPECT_EQ(sheet.GetPage(2)->Find(CKoraXoverPropPage::kTypeCombo)->items.size(), 12u) << "48 kHz";
    sheet.GetPage(2)->Click(CKoraXoverPropPage::kApplyXover);
    ASSERT_TRUE(sheet.OnOK());
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 7);
    // The default points 2000, 5000 and 20000 make two bands. 5000 is shared, as the low pass of
    // output 1 and the high pass of output 2.
    EXPECT_EQ(S().outputHighPass[0].GetSettings().frequency, 2000u);
    EXPECT_EQ(S().outputLowPass[0].GetSettings().frequency, 5000u);
    EXPECT_EQ(S().outputHighPass[1].GetSettings().frequency, 5000u);
    EXPECT_EQ(S().outputLowPass[1].GetSettings().frequency, 20000u);
    EXPECT_EQ(S().outputHighPass[2], S().outputHighPass[0]) << "linked by the mode's defaults";
}

TEST_F(KoraRoutingWizard, TheSheetAt96kHzHasNineTypesAndWithoutAChangeOnlyNames)
{
    device->GetCurrentHeader().routingMode = 3;
    // The masks are those of mode 3, so header and links agree when the sheet reads them.
    device->GetCurrentHeader().linkMasks = InHeader(kMode3Links);
    const CKoraSettings before = S();
    {
        CKoraRoutingWizardPropSheet sheet(*device, core.get());
        sheet.SetActivePage(2);
        EXPECT_EQ(sheet.GetPage(2)->Find(CKoraXoverPropPage::kTypeCombo)->items.size(), 9u);
        sheet.SetActivePage(0);
        sheet.GetRoutingPage().Click(CKoraRoutingPropPage::kAutoNaming);
        // Cleared just before OK, so that the commands checked below come from closing the sheet
        // and not from opening or paging through it.
        device->ClearQueue();
        ASSERT_TRUE(sheet.OnOK());
    }
    EXPECT_EQ(S(), before);
    EXPECT_EQ(Commands(), std::vector<int32_t>{125});
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut), "Left LF");
}
