// The routing wizard's apply, channel copies and naming on a matrix device:
// the frames it queues and the settings and header it leaves.
#include <string>
#include <vector>

#include "devices/mirta/MirtaRoutingWizard.h"
#include "devices/shared/XoverSettings.h"
#include "tests/mirta/MirtaProbe.h"

namespace {

using Masks = CRoutingWizardTarget::LinkMasks;
// Entries 0-7 are the inputs and 8-15 the outputs. A bit counts within its own side, which is why
// the outputs start again at 0x01. Here each channel is linked with itself alone.
constexpr Masks kOwnLinks{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                          0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// Inputs 1 and 2 are linked (0x03), and each of outputs 1-4 is linked with the output four places
// on: 0x11 is outputs 1 and 5.
constexpr Masks kMode3Links{0x03, 0x03, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                            0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
// The inputs stay single; 0x55 links outputs 1, 3, 5 and 7, and 0xAA links 2, 4, 6 and 8.
constexpr Masks kMode4Links{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                            0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr int kOut = 8; // output 1's channel

// A crossover whose every band differs, so that copies show.
CXoverSettings DistinctCrossover()
{
    // Five points bound four bands, so points and types have one entry more than delays, gains and
    // limiters.
    CXoverSettings x;
    x.points = {4000, 10000, 80000, 250000, 1600000};
    x.types = {102, 103, 105, 107, 111};
    x.delays = {1000, 2000, 3000, 4000};
    x.gains = {-100, -200, -300, -400};
    x.limiters = {1000, 1100, 1200, 1300};
    return x;
}

// Works on a copy and hands it back through SetSettings, so a change has no effect on the object
// until the last line.
template <class T, class F>
void Edit(T& object, F change)
{
    auto s = object.GetSettings();
    change(s);
    object.SetSettings(s);
}

// The graphs it was asked to compute again.
class CGraphPanel : public CMirtaViewPanel
{
public:
    void InvalidateEqGraphs() override { steps.push_back("eq"); }
    void InvalidateDeqGraph() override { steps.push_back("deq"); }
    void InvalidateCompressorGraphs() override { steps.push_back("compressor"); }
    void SetView(int shown) override
    {
        // The base class sets the view first; the step is then logged in the same list as the
        // graph calls, so a test can compare their order.
        CMirtaViewPanel::SetView(shown);
        steps.push_back("view " + std::to_string(shown));
    }
    std::vector<std::string> steps;
};

class MirtaRoutingWizardApply : public MirtaProbeFixture
{
protected:
    MirtaRoutingWizardApply()
    {
        device->modelReads = true;
        Prepare(*device);
    }

    // Every output unmuted, every cross-point at -10 dB and muted, the
    // outputs with filters of their own: what the apply must change shows.
    void Prepare(CMirtaDevice& d)
    {
        CMirtaSettings& s = d.CurrentSettings();
        for (int o = 0; o < 8; ++o) {
            Edit(s.outputHighPass[o], [](auto& f) { f.frequency = 3300; f.type = 101; });
            Edit(s.outputLowPass[o], [](auto& f) { f.frequency = 900000; f.type = 201; });
            for (int i = 0; i < 8; ++i)
                Edit(s.localMatrix[CMirtaSettings::CrossPoint(i, o)], [](auto& g) {
                    g.gain = -1000;
                    g.flags |= CGainObj::kMute;
                });
        }
        // Starting from single links means that a value found on a second channel came through the
        // masks given to the apply.
        d.CurrentHeader().linkMasks = kOwnLinks;
        d.SetBusy();
    }
    CMirtaSettings& S() { return device->CurrentSettings(); }
    CMirtaPresetHeader& H() { return device->CurrentHeader(); }

    void Apply(int mode, const Masks& masks, const CXoverSettings& xover, bool applyXover, bool reset)
    {
        // Preparation and going online may leave messages behind. Clearing both the queue and the
        // posted window messages makes the later counts belong to this apply alone.
        device->ClearQueue();
        window.ClearPosted();
        device->ApplyRoutingWizard(mode, masks, xover, applyXover, reset);
    }

    // What the apply queued: "value" for a parameter change, the command for
    // the rest, with the block number after 126.
    std::vector<std::string> Queued()
    {
        std::vector<std::string> tokens;
        for (const CMessage& m : device->Queued()) {
            // Tested before the range below, which also contains 126 and would lose the block
            // number. That number is read as a little-endian word at byte 4 of the payload.
            if (m.GetCommand() == 126)
                tokens.push_back("126/" + std::to_string(GetU32LE(m.GetPayload() + 4)));
            else if (m.GetCommand() >= 120 && m.GetCommand() <= 127)
                tokens.push_back(std::to_string(m.GetCommand()));
            else
                tokens.push_back(m.IsKeepQueued() ? "value" : "value (replaceable)");
        }
        return tokens;
    }
    // The expected order is the mutes first, then 122, 127 and the seven blocks 0-6 of 126. Plain
    // "value" also demands that a mute is marked as kept in the queue, because a replaceable one
    // gets a different token.
    static std::vector<std::string> Sent(int mutes)
    {
        std::vector<std::string> expected(mutes, "value");
        for (const char* token : {"122", "127", "126/0", "126/1", "126/2", "126/3", "126/4", "126/5", "126/6"})
            expected.push_back(token);
        return expected;
    }
    void ExpectOutputsMuted()
    {
        for (int o = 0; o < 8; ++o)
            EXPECT_TRUE(S().gains[kOut + o].GetSettings().flags & CGainObj::kMute) << o;
    }
    // Band k counts from 1 and lies between points k-1 and k. With DistinctCrossover, band 2 has
    // its high-pass at 10000 with type 103 and its low-pass at 80000 with type 205: low-pass types
    // are numbered 100 above the crossover's own.
    void ExpectBand(int output, const CXoverSettings& x, int k)
    {
        SCOPED_TRACE("output " + std::to_string(output));
        const auto& hp = S().outputHighPass[output - 1].GetSettings();
        const auto& lp = S().outputLowPass[output - 1].GetSettings();
        EXPECT_EQ(hp.frequency, static_cast<uint32_t>(x.points[k - 1]));
        EXPECT_EQ(lp.frequency, static_cast<uint32_t>(x.points[k]));
        EXPECT_EQ(hp.type, x.types[k - 1]);
        EXPECT_EQ(lp.type, x.types[k] + 100);
        EXPECT_EQ(lp.bypass, 0);
        EXPECT_EQ(S().delays[kOut + output - 1].GetSettings().delay, static_cast<uint32_t>(x.delays[k - 1]));
        EXPECT_EQ(S().gains[kOut + output - 1].GetSettings().gain, x.gains[k - 1]);
        EXPECT_EQ(S().limiters[output - 1].GetSettings().threshold, x.limiters[k - 1]);
    }
    // Output o's cross-points at 0 dB, muted unless the mode feeds them.
    void ExpectMatrix(int mode, int inputs = 8)
    {
        for (int o = 0; o < 8; ++o)
            for (int i = 0; i < inputs; ++i) {
                // The expected mutes come from Feeds, the same function the wizard's tables are
                // tested through. The literal table in the next test is what holds Feeds itself to
                // fixed values.
                const auto& g = S().localMatrix[CMirtaSettings::CrossPoint(i, o)].GetSettings();
                EXPECT_EQ(g.gain, 0) << o << i;
                EXPECT_EQ((g.flags & CGainObj::kMute) == 0, MirtaRoutingWizard::Feeds(mode, o, i)) << o << i;
            }
    }
};

} // namespace

TEST(MirtaRoutingWizardTables, FeedsEachOutputFromTheModesInputs)
{
    // Per mode 2-7 and output 1-8, the inputs (1-based bits) that feed it.
    const uint8_t expected[6][8] = {
        {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, {0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02},
        {0x01, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x08}, {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x54, 0xA8},
        {0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x02}, {0x01, 0x01, 0x02, 0x02, 0x54, 0xA8, 0x54, 0xA8},
    };
    // The inputs that feed an output are gathered into one byte. Mode 5, output 7 gives 0x54, bits
    // 2, 4 and 6, which are inputs 3, 5 and 7; output 8 gives 0xA8, inputs 4, 6 and 8.
    for (int mode = 2; mode <= 7; ++mode)
        for (int o = 0; o < 8; ++o) {
            uint8_t fed = 0;
            for (int i = 0; i < 8; ++i)
                fed |= MirtaRoutingWizard::Feeds(mode, o, i) ? 1u << i : 0u;
            EXPECT_EQ(fed, expected[mode - 2][o]) << "mode " << mode << " output " << o + 1;
        }
    // Modes 0 and 1 and a number past the last mode have no feeding table, and the answer is a
    // plain false.
    for (int mode : {0, 1, 8})
        EXPECT_FALSE(MirtaRoutingWizard::Feeds(mode, 0, 0)) << mode;
}

TEST_F(MirtaRoutingWizardApply, ResetOnlyRestoresTheChannelsButNotTheMatrixNorTheNames)
{
    // One object of each kind is moved off its default, on scattered channels and bands, so that a
    // loop in the reset that stops short or skips a kind leaves a visible value.
    Edit(S().gains[1], [](auto& g) { g.gain = -500; });
    Edit(S().delays[kOut + 3], [](auto& d) { d.delay = 4000; });
    Edit(S().inputBands[CMirtaSettings::InputBand(6, 2)], [](auto& f) { f.frequency = 77700; f.gain = 300; });
    Edit(S().outputBands[CMirtaSettings::OutputBand(7, 15)], [](auto& f) { f.frequency = 1000; });
    Edit(S().inputHighPass[7], [](auto& f) { f.type = 103; });
    Edit(S().compressors[3], [](auto& c) { c.dynamics.threshold = -900; });
    Edit(S().limiters[5], [](auto& l) { l.threshold = 100; });
    Edit(S().offsetGains[2], [](auto& g) { g.gain = -300; });
    S().levelMeters[6].SetSettings({.level = -100});
    H().SetChannelName(kOut, "Sub");
    // Copied before the apply, because Prepare left the local matrix at -10 dB and muted. A reset
    // that reached the cross-points would differ from the copy.
    const auto localMatrix = S().localMatrix;
    const auto networkMatrix = S().networkMatrix;
    GoOnline();

    Apply(0, kOwnLinks, CXoverSettings(), false, true);

    EXPECT_EQ(S().gains[1].GetSettings().gain, 0);
    EXPECT_EQ(S().delays[kOut + 3].GetSettings().delay, 0u);
    EXPECT_EQ(S().inputBands[CMirtaSettings::InputBand(6, 2)].GetSettings().frequency, 12500u);
    EXPECT_EQ(S().inputBands[CMirtaSettings::InputBand(6, 2)].GetSettings().gain, 0);
    EXPECT_EQ(S().outputBands[CMirtaSettings::OutputBand(7, 15)].GetSettings().frequency, 560000u);
    EXPECT_EQ(S().inputHighPass[7].GetSettings().type, 108);
    EXPECT_EQ(S().outputHighPass[3].GetSettings().frequency, 1000u);
    // A reset low-pass is bypassed as well as moved to 2000000, which is 20 kHz in hundredths of a
    // hertz. Prepare had put it at 900000.
    EXPECT_EQ(S().outputLowPass[3].GetSettings().frequency, 2000000u);
    EXPECT_EQ(S().outputLowPass[3].GetSettings().bypass, 1);
    EXPECT_EQ(S().compressors[3].GetSettings().dynamics.threshold, 2200);
    EXPECT_EQ(S().limiters[5].GetSettings().threshold, 2200);
    // The limiter's reference level is kept beside its settings, so the threshold check above says
    // nothing about it.
    EXPECT_EQ(S().limiters[5].GetReferenceLevel(), 2200);
    EXPECT_EQ(S().offsetGains[2].GetSettings().gain, 0);
    EXPECT_EQ(S().levelMeters[6].GetSettings().level, -6000);
    EXPECT_EQ(S().localMatrix, localMatrix);
    EXPECT_EQ(S().networkMatrix, networkMatrix);
    EXPECT_EQ(H().GetChannelName(kOut), "Sub");
    EXPECT_EQ(H().RoutingMode(), 0);
    // The reset unmuted every output, so each gets its mute.
    EXPECT_EQ(Queued(), Sent(8));
    ExpectOutputsMuted();
}

TEST_F(MirtaRoutingWizardApply, ResetOnAnAmplifierHoldsItsPowerOutputsLimitersLower)
{
    auto owned = std::make_unique<CMirtaProbe>(core.get(), 511, core->TakeNextId(), CMacAddress());
    // The reference is taken before the pointer is handed over. Moving a unique_ptr leaves the
    // object where it is, so the reference holds for as long as the core keeps the device.
    CMirtaProbe& amplifier = *owned;
    amplifier.modelReads = true;
    core->AppendDevice(std::move(owned));
    Prepare(amplifier);
    amplifier.ApplyRoutingWizard(0, kOwnLinks, CXoverSettings(), false, true);
    for (int o = 0; o < 8; ++o) {
        const CLimiterObj& limiter = amplifier.CurrentSettings().limiters[o];
        // On model 511 the first four outputs are held to 1400, the other four to 2200 like those
        // of the fixture's device. Threshold and reference level have to agree.
        const int32_t expected = o < 4 ? 1400 : 2200;
        EXPECT_EQ(limiter.GetSettings().threshold, expected) << o;
        EXPECT_EQ(limiter.GetReferenceLevel(), expected) << o;
    }
}

TEST_F(MirtaRoutingWizardApply, MatrixModeWithoutOptionsStoresTheLinksAndCopiesTheLeaders)
{
    CGraphPanel* panel = nullptr;
    {
        auto owned = std::make_unique<CGraphPanel>();
        // The device takes ownership of the panel, so a plain pointer is kept to read its steps
        // after the apply.
        panel = owned.get();
        panel->view = 2;
        device->SetControlPanel(std::move(owned));
    }
    Edit(S().gains[kOut + 1], [](auto& g) { g.gain = -700; });
    Edit(S().gains[2], [](auto& g) { g.gain = -300; });
    // Output 3 muted already: it gets no mute message.
    Edit(S().gains[kOut + 2], [](auto& g) { g.flags |= CGainObj::kMute; });
    const auto matrix = S().localMatrix;
    Masks masks = kOwnLinks;
    // 0x24 has bits 2 and 5 set, so both members of the pair carry the same mask. 0x0A does the
    // same with bits 1 and 3 on the output side.
    masks[2] = masks[5] = 0x24;       // inputs 3 and 6
    masks[kOut + 1] = masks[kOut + 3] = 0x0A; // outputs 2 and 4
    GoOnline();

    Apply(0, masks, CXoverSettings(), false, false);

    EXPECT_EQ(Queued(), Sent(7));
    ExpectOutputsMuted();
    EXPECT_EQ(S().localMatrix, matrix);
    EXPECT_EQ(H().linkMasks, masks);
    // The lowest channel of a group leads. Input 3's -300 arrives at input 6 and output 2's -700
    // at output 4, although no reset and no crossover was asked for.
    EXPECT_EQ(S().gains[5].GetSettings().gain, -300);
    EXPECT_EQ(S().gains[kOut + 3].GetSettings().gain, -700);
    // The current view is set again before the graphs are computed, and the order is part of the
    // check.
    EXPECT_EQ(panel->steps, (std::vector<std::string>{"view 2", "eq", "deq", "compressor"}));
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);
}

TEST_F(MirtaRoutingWizardApply, RoutingGridSetsEveryCrossPointToZeroAndKeepsItsMutes)
{
    // Mode 1 differs from mode 0 in touching the gains: Prepare's -1000 becomes 0 on all
    // cross-points. The mutes are not derived from a feeding table here and stay set.
    Apply(1, kOwnLinks, CXoverSettings(), false, false);
    for (const CGainObj& cross : S().localMatrix) {
        EXPECT_EQ(cross.GetSettings().gain, 0);
        EXPECT_TRUE(cross.GetSettings().flags & CGainObj::kMute);
    }
    EXPECT_EQ(H().RoutingMode(), 1);
}

TEST_F(MirtaRoutingWizardApply, TwoTimesFourWayGivesTheBandsAndTheLinksCopyThemToTheRightSide)
{
    GoOnline();
    const CXoverSettings x = DistinctCrossover();
    Apply(3, kMode3Links, x, true, false);
    for (int k = 1; k <= 4; ++k) {
        ExpectBand(k, x, k);
        // Outputs 5-8 receive their values through the link masks: output 1's mask 0x11 carries
        // band 1 to output 5, 0x22 carries band 2 to output 6, and so on.
        ExpectBand(k + 4, x, k);
    }
    ExpectMatrix(3);
    EXPECT_EQ(H().RoutingMode(), 3);
    EXPECT_EQ(H().linkMasks, kMode3Links);
    EXPECT_EQ(Queued(), Sent(8));
}

// Mended: the bands are applied over the new links. Over the old ones of
// mode 4 (odd and even outputs linked), band 3 written to output 3 reached
// output 1 too.
TEST_F(MirtaRoutingWizardApply, ACrossoverAfterAnotherModeFollowsTheNewLinks)
{
    H().linkMasks = kMode4Links;
    H().SetRoutingMode(4);
    const CXoverSettings x = DistinctCrossover();
    Apply(3, kMode3Links, x, true, false);
    for (int k = 1; k <= 4; ++k)
        ExpectBand(k, x, k);
}

TEST_F(MirtaRoutingWizardApply, TheAuxModesFeedTheLaterOutputsByParityWithinTheInputCount)
{
    // The second pass starts from what the first left. Mode 7 therefore has to mute cross-points
    // that mode 5 opened, such as input 1 to output 3, besides opening its own.
    for (int mode : {5, 7}) {
        SCOPED_TRACE(mode);
        Apply(mode, kOwnLinks, CXoverSettings(), false, false);
        ExpectMatrix(mode);
    }
    // Four inputs: the cross-points of inputs 5-8 stay as they were.
    auto owned = std::make_unique<CMirtaProbe>(core.get(), 511, core->TakeNextId(), CMacAddress());
    CMirtaProbe& amplifier = *owned;
    amplifier.modelReads = true;
    core->AppendDevice(std::move(owned));
    Prepare(amplifier);
    amplifier.ApplyRoutingWizard(5, kOwnLinks, CXoverSettings(), false, false);
    const CMirtaSettings& s = amplifier.CurrentSettings();
    for (int o = 0; o < 8; ++o)
        for (int i = 0; i < 8; ++i) {
            const auto& g = s.localMatrix[CMirtaSettings::CrossPoint(i, o)].GetSettings();
            // On this model the loop over inputs ends at 4. Mode 5 feeds output 7 from inputs 3, 5
            // and 7, so here input 3 alone is opened, and the rest keep Prepare's -10 dB and mute.
            EXPECT_EQ(g.gain, i < 4 ? 0 : -1000) << o << i;
            EXPECT_EQ((g.flags & CGainObj::kMute) == 0, i < 4 && MirtaRoutingWizard::Feeds(5, o, i)) << o << i;
        }
}

TEST_F(MirtaRoutingWizardApply, TheBusyFlagKeepsTheModeWhileTheMatrixChanges)
{
    H().SetRoutingMode(3);
    GoOnline();
    Apply(4, kMode4Links, CXoverSettings(), false, false);
    EXPECT_EQ(H().RoutingMode(), 4);
    // No cross-point turned the header to the routing grid and sent it.
    EXPECT_EQ(Queued(), Sent(8));
    // Without this flag the loop would pass when no matrix change was recorded at all. Each
    // recorded one has to have been made while the device was busy.
    bool matrixSeen = false;
    for (const auto& applied : device->applied)
        if (applied.value.address.object == ObjectNumber::Matrix) {
            matrixSeen = true;
            EXPECT_TRUE(applied.busy);
        }
    EXPECT_TRUE(matrixSeen);
}

TEST_F(MirtaRoutingWizardApply, CopiesOneChannelOntoAnotherOfItsSide)
{
    CMirtaSettings& s = S();
    // Input 2 onto input 5: the compressor with its reference, the DEQ
    // bands without theirs.
    Edit(s.gains[1], [](auto& g) { g.gain = -250; g.flags |= CGainObj::kMute; });
    Edit(s.inputBands[CMirtaSettings::InputBand(1, 3)], [](auto& f) { f.frequency = 123400; });
    Edit(s.inputHighPass[1], [](auto& f) { f.type = 104; });
    Edit(s.deqBands[CMirtaSettings::DeqBand(1, 1)], [](auto& d) { d.dynamics.threshold = -1200; });
    // Set away from 2200, so that a reference level carried over by the copy can be told from one
    // left alone.
    s.deqBands[CMirtaSettings::DeqBand(1, 1)].SetReferenceLevel(1000);
    Edit(s.compressors[1], [](auto& c) { c.dynamics.threshold = -800; });
    s.compressors[1].SetReferenceLevel(1000);
    device->CopyChannelSettings(1, 4);
    EXPECT_EQ(s.gains[4], s.gains[1]);
    EXPECT_EQ(s.inputBands[CMirtaSettings::InputBand(4, 3)], s.inputBands[CMirtaSettings::InputBand(1, 3)]);
    EXPECT_EQ(s.inputHighPass[4], s.inputHighPass[1]);
    EXPECT_EQ(s.deqBands[CMirtaSettings::DeqBand(4, 1)], s.deqBands[CMirtaSettings::DeqBand(1, 1)]);
    // The bands compare equal one line up although their reference levels are 2200 and 1000.
    // Equality leaves the reference out, which is why it is checked apart here, for the compressor
    // and for the limiter.
    EXPECT_EQ(s.deqBands[CMirtaSettings::DeqBand(4, 1)].GetReferenceLevel(), 2200);
    EXPECT_EQ(s.compressors[4], s.compressors[1]);
    EXPECT_EQ(s.compressors[4].GetReferenceLevel(), 1000);

    // Output 1 onto output 6: the limiter without its reference.
    Edit(s.delays[kOut], [](auto& d) { d.delay = 900; });
    Edit(s.outputBands[CMirtaSettings::OutputBand(0, 15)], [](auto& f) { f.gain = 600; });
    Edit(s.limiters[0], [](auto& l) { l.threshold = 300; });
    s.limiters[0].SetReferenceLevel(1400);
    Edit(s.offsetGains[0], [](auto& g) { g.gain = -100; });
    // The call counts channels 0-15, as the gains and delays do. Filters, limiters and offset
    // gains are indexed per side, so output 6 is kOut + 5 for the former and 5 for the latter.
    device->CopyChannelSettings(kOut, kOut + 5);
    EXPECT_EQ(s.delays[kOut + 5], s.delays[kOut]);
    EXPECT_EQ(s.outputBands[CMirtaSettings::OutputBand(5, 15)], s.outputBands[CMirtaSettings::OutputBand(0, 15)]);
    EXPECT_EQ(s.outputHighPass[5], s.outputHighPass[0]);
    EXPECT_EQ(s.outputLowPass[5], s.outputLowPass[0]);
    EXPECT_EQ(s.limiters[5], s.limiters[0]);
    EXPECT_EQ(s.limiters[5].GetReferenceLevel(), 2200);
    EXPECT_EQ(s.offsetGains[5], s.offsetGains[0]);

    // Onto itself, across the sides or outside the channels: nothing.
    const CMirtaSettings before = s;
    // The pairs are a channel onto itself, an input onto an output, an output onto an input, a
    // source below the first channel and a target one past the last.
    for (auto [from, to] : {std::pair{3, 3}, std::pair{1, kOut + 1}, std::pair{kOut, 2}, std::pair{-1, 0},
                            std::pair{kOut, 16}})
        device->CopyChannelSettings(from, to);
    EXPECT_EQ(s, before);
}

TEST_F(MirtaRoutingWizardApply, NamesTheChannelsAfterTheHeadersMode)
{
    const std::vector<std::string> numbered{"Input 1",  "Input 2",  "Input 3",  "Input 4",  "Input 5",  "Input 6",
                                            "Input 7",  "Input 8",  "Output 1", "Output 2", "Output 3", "Output 4",
                                            "Output 5", "Output 6", "Output 7", "Output 8"};
    // Indexed by routing mode, 0-7. "Unused" is a name that gets written, while an empty string
    // means the channel ends up without one.
    const std::vector<std::string> cases[] = {
        numbered,
        numbered,
        {"Input 1", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Output 1", "Output 2",
         "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"},
        {"In Left", "In Right", "Unused", "Unused", "", "", "", "", "Left LF", "Left LMF", "Left HMF", "Left HF",
         "Right LF", "Right LMF", "Right HMF", "Right HF"},
        {"Input 1", "Input 2", "Input 3", "Input 4", "Input 5", "Input 6", "Input 7", "Input 8", "A LF", "A HF",
         "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "", "", "", "", "Left LF", "Left MF", "Left HF", "Right LF",
         "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"},
        {"In Left", "In Right", "Unused", "Unused", "", "", "", "", "Left LF", "Left MF", "Left HF", "Right LF",
         "Right MF", "Right HF", "Unused", "Unused"},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "", "", "", "", "Left LF", "Left HF", "Right LF", "Right HF",
         "Aux Out 1", "Aux Out 2", "Unused", "Unused"},
    };
    GivePanel(0);
    GoOnline();
    // The names are not cleared between modes. Mode 5 follows mode 4, so the empty entries check
    // that "Input 5" to "Input 8" are really wiped and not just skipped.
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        H().SetRoutingMode(static_cast<uint8_t>(mode));
        device->ClearQueue();
        window.ClearPosted();
        device->NameChannelsForRoutingMode();
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(H().GetChannelName(c), cases[mode][c]) << c;
        // Sixteen names cost one header message and one redraw, not one for each name.
        EXPECT_EQ(Queued(), (std::vector<std::string>{"125"}));
        EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);
    }
    // A mode the tables do not know keeps the names, yet sends the header.
    H().SetRoutingMode(8);
    device->ClearQueue();
    window.ClearPosted();
    device->NameChannelsForRoutingMode();
    // "Left LF" is what mode 7, the last pass of the loop, wrote to output 1.
    EXPECT_EQ(H().GetChannelName(8), "Left LF");
    EXPECT_EQ(Queued(), (std::vector<std::string>{"125"}));
    EXPECT_EQ(Count(UWM_REDRAW_PANEL_POSTED), 1);

    // Lettered on a four-input amplifier; inputs 5-8 nameless in mode 5.
    auto owned = std::make_unique<CMirtaProbe>(core.get(), 511, core->TakeNextId(), CMacAddress());
    CMirtaProbe& amplifier = *owned;
    core->AppendDevice(std::move(owned));
    amplifier.CurrentHeader().SetRoutingMode(5);
    amplifier.NameChannelsForRoutingMode();
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(amplifier.CurrentHeader().GetChannelName(c), cases[5][c]) << c;
    amplifier.CurrentHeader().SetRoutingMode(0);
    amplifier.NameChannelsForRoutingMode();
    // The letter counts within the side, as the masks do: index 3 is the fourth input, D, and
    // index 15 the eighth output, H.
    EXPECT_EQ(amplifier.CurrentHeader().GetChannelName(3), "Input D");
    EXPECT_EQ(amplifier.CurrentHeader().GetChannelName(15), "Output H");
}
