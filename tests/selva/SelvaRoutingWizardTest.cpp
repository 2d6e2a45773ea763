/*
 * Applies the 4x8 routing wizard to a Selva device and checks the settings, header and queued
 * messages it leaves behind. The fixture puts one online device, marked busy, into a state that
 * differs from what the wizard writes. Apply notes the queue length and runs the wizard; the
 * Expect helpers then read the live settings and the messages added since. The tests cover reset,
 * crossover bands and their copies through link masks, the matrix per mode, channel naming and
 * panel refresh. The last one goes through the wizard sheet itself, driven by a modal hook.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <gtest/gtest.h>

#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"
#include "devices/proc4x8/RoutingWizardTables.h"
#include "devices/shared/WizardSheetView.h"
#include "shell/ModalDialogHook.h"
#include "tests/selva/SelvaFixture.h"
#include "core/codec/ByteOrder.h"
#include "tests/support/ByteHelpers.h"

namespace {

using Masks = CRoutingWizardTarget::LinkMasks;
// One mask per channel, inputs first. Bit numbers start again at the outputs, so output 1 has 0x01
// just like the first input. A mask with just the channel's own bit links it to no other. The list
// fills twelve of the sixteen places and the rest are zero.
constexpr Masks kOwnLinks{0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// The first two inputs share 0x03, and each left output is paired with the one four further on:
// 0x11 is bits 0 and 4, outputs 1 and 5.
constexpr Masks kMode3Links{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
// 0x55 has bits 0, 2, 4 and 6, which links outputs 1, 3, 5 and 7; 0xAA links 2, 4, 6 and 8. The
// inputs stay single.
constexpr Masks kMode4Links{0x01, 0x02, 0x04, 0x08, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr int kOut = 4; // output 1's channel

// The header holds the twelve masks of the wizard's sixteen.
std::array<uint8_t, 12> InHeader(const Masks& masks)
{
    std::array<uint8_t, 12> header{};
    std::copy_n(masks.begin(), header.size(), header.begin());
    return header;
}

// The crossover a page left at its defaults reads back as.
CXoverSettings DefaultPageCrossover()
{
    // The numbers go out through the formatters and come back through ReadFields, so rounding in
    // the text is part of the expected result. The types are copied without a text form.
    const CXoverSettings defaults;
    CXoverSettings::STexts texts;
    for (int b = 0; b < CXoverSettings::kBands; ++b) {
        texts.delays[b] = CXoverSettings::FormatDelay(defaults.delays[b]);
        texts.gains[b] = CXoverSettings::FormatGain(defaults.gains[b]);
        texts.limiters[b] = CXoverSettings::FormatGain(defaults.limiters[b]);
    }
    for (int p = 0; p < CXoverSettings::kPoints; ++p) {
        texts.points[p] = CXoverSettings::FormatFrequency(defaults.points[p]);
        texts.types[p] = defaults.types[p];
    }
    CXoverSettings read;
    read.ReadFields(texts, false);
    return read;
}

// A crossover whose every band differs, so that copies show.
CXoverSettings DistinctCrossover()
{
    CXoverSettings x;
    // Five points bound four bands: band k runs from points[k - 1] to points[k], so the first
    // spans 4000 to 10000 and the last 250000 to 1600000, in hundredths of a hertz.
    x.points = {4000, 10000, 80000, 250000, 1600000};
    x.types = {102, 103, 105, 107, 111};
    x.delays = {1000, 2000, 3000, 4000};
    x.gains = {-100, -200, -300, -400};
    x.limiters = {1000, 1100, 1200, 1300};
    return x;
}

// A Selva device whose send queue a test reads.
struct CQueueView : CSelvaDevice {
    using CSelvaDevice::CSelvaDevice;
    using CDevice::GetQueuedMessages;
};

class SelvaRoutingWizard : public SelvaFixture
{
protected:
    SelvaRoutingWizard()
    {
        EXPECT_TRUE(core->SetOnline(true));
        device = static_cast<CQueueView*>(
            core->AddDevice(std::make_unique<CQueueView>(core.get(), 301, 5, "Rack 1", CMacAddress()), 0, false));
        // Ownership of the panel moves to the device; the raw pointer is kept for the checks and
        // is valid while the device holds the panel.
        auto owned = std::make_unique<CFakeSelvaPanel>();
        panel = owned.get();
        device->SetControlPanel(std::move(owned));
        // This points into the live settings, so checks after an apply see the new values. A test
        // that needs the earlier state must copy *s first.
        s = &device->GetCurrentSettings();
        // Every output unmuted, every cell at -10 dB, outputs 5-8 with
        // filters of their own: what the apply must change shows.
        for (int o = 0; o < 8; ++o) {
            Edit(s->outputHighPass[o], [](auto& f) { f.frequency = 3300; f.type = 101; });
            Edit(s->outputLowPass[o], [](auto& f) { f.frequency = 900000; f.type = 201; });
            for (int i = 0; i < 4; ++i)
                Edit(s->crossPoints[CSelvaSettings::CrossPoint(i, o)], [](auto& g) { g.gain = -1000; });
        }
        device->SetBusy();
    }
    ~SelvaRoutingWizard() override
    {
        core->SetOnline(false);
    }

    void Apply(int mode, const Masks& masks, const CXoverSettings& xover, bool applyXover, bool reset)
    {
        // The queue is not emptied before an apply, so its length is noted and Queued reads from
        // there on. Messages of the setup and of earlier applies stay out of the result.
        queuedBefore = device->GetQueuedMessages().size();
        window.ClearPosted();
        device->ApplyRoutingWizard(mode, masks, xover, applyXover, reset);
    }

    // What the apply queued: "value" for a parameter change, the command
    // for the rest, with the block number after 126.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> tokens;
        const auto queued = device->GetQueuedMessages();
        for (size_t n = queuedBefore; n < queued.size(); ++n) {
            const CMessage& m = *queued[n];
            // The second payload word of a 126 is its block number. Commands outside 120 to 127
            // count as parameter changes, and their token also tells whether the message is marked
            // to stay queued.
            if (m.GetCommand() == 126)
                tokens.push_back("126/" + std::to_string(GetU32LE(m.GetPayload() + 4)));
            else if (m.GetCommand() >= 120 && m.GetCommand() <= 127)
                tokens.push_back(std::to_string(m.GetCommand()));
            else
                tokens.push_back(m.IsKeepQueued() ? "value" : "value (replaceable)");
        }
        return tokens;
    }

    void ExpectMutedAndSent() const
    {
        // The eight values match the eight output mutes. The order is checked strictly: the mutes
        // must precede the other sends, and block 2 comes last of the 126 messages.
        std::vector<std::string> expected(8, "value");
        for (const char* token : {"122", "127", "126/0", "126/1", "126/3", "126/4", "126/2"})
            expected.push_back(token);
        EXPECT_EQ(Queued(), expected);
        for (int o = 0; o < 8; ++o)
            EXPECT_TRUE(s->gains[kOut + o].GetSettings().flags & CGainObj::kMute) << o;
    }

    // Outputs count from 1 here and the arrays from 0. Low pass types lie 100 above the
    // crossover's numbers, while high pass types are the same: type 103 at the point between
    // outputs 1 and 2 is 203 in output 1 and 103 in output 2.
    void ExpectBand(int output, int32_t low, int32_t high, int32_t lowType, int32_t highType) const
    {
        SCOPED_TRACE("output " + std::to_string(output));
        const auto& hp = s->outputHighPass[output - 1].GetSettings();
        const auto& lp = s->outputLowPass[output - 1].GetSettings();
        EXPECT_EQ(hp.frequency, static_cast<uint32_t>(low));
        EXPECT_EQ(lp.frequency, static_cast<uint32_t>(high));
        EXPECT_EQ(hp.type, lowType);
        EXPECT_EQ(lp.type, highType + 100);
        EXPECT_EQ(lp.bypass, 0);
    }

    // The setup gives the outputs equal filters, so equality alone proves no copy; pair it with
    // ExpectBand on one of the two. Of gains and limiters just the gain and the threshold are
    // compared, not the flags.
    void ExpectSameOutput(int a, int b) const
    {
        SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
        EXPECT_EQ(s->outputHighPass[a - 1], s->outputHighPass[b - 1]);
        EXPECT_EQ(s->outputLowPass[a - 1], s->outputLowPass[b - 1]);
        EXPECT_EQ(s->delays[kOut + a - 1], s->delays[kOut + b - 1]);
        EXPECT_EQ(s->gains[kOut + a - 1].GetSettings().gain, s->gains[kOut + b - 1].GetSettings().gain);
        EXPECT_EQ(s->limiters[a - 1].GetSettings().threshold, s->limiters[b - 1].GetSettings().threshold);
    }

    // Each output's feeding input unmuted, the others muted, all at 0 dB.
    void ExpectMatrix(int mode) const
    {
        for (int o = 0; o < 8; ++o)
            for (int i = 0; i < 4; ++i) {
                const auto& g = s->crossPoints[CSelvaSettings::CrossPoint(i, o)].GetSettings();
                EXPECT_EQ(g.gain, 0) << o << i;
                EXPECT_EQ((g.flags & CGainObj::kMute) != 0, RoutingWizard4x8::FeedingInput(mode, o) != i) << o << i;
            }
    }

    CFakeSelvaPanel* panel = nullptr;
    CQueueView* device = nullptr;
    CSelvaSettings* s = nullptr;
    size_t queuedBefore = 0;
};

} // namespace

TEST_F(SelvaRoutingWizard, ResetOnlyInMatrixModeRestoresTheChannelsButNotTheMatrix)
{
    // Values of many kinds are moved off their defaults, on inputs as well as outputs, so that a
    // kind the reset leaves out would be caught.
    Edit(s->gains[1], [](auto& g) { g.gain = -500; });
    Edit(s->gains[kOut + 2], [](auto& g) { g.gain = -700; });
    Edit(s->delays[kOut + 3], [](auto& d) { d.delay = 4000; });
    Edit(s->inputBands[CSelvaSettings::InputBand(0, 2)], [](auto& f) { f.frequency = 77700; f.gain = 300; });
    Edit(s->outputBands[CSelvaSettings::OutputBand(7, 15)], [](auto& f) { f.frequency = 1000; });
    Edit(s->inputHighPass[2], [](auto& f) { f.type = 103; });
    Edit(s->compressors[3], [](auto& c) { c.dynamics.threshold = -900; });
    Edit(s->limiters[5], [](auto& l) { l.threshold = 100; });
    Edit(s->geqs[1], [](auto& g) { g.gains[4] = 300; });
    s->levelMeters[6].SetSettings({.level = -100});
    // The FIR tap, the channel name and the matrix copied below are not part of the reset and must
    // survive it.
    s->firCoefficients[CSelvaSettings::FirTap(2, 0)] = 55;
    device->GetCurrentHeader().SetChannelName(kOut, "Sub");
    const auto crossPoints = s->crossPoints;

    Apply(0, kOwnLinks, CXoverSettings(), false, true);

    EXPECT_EQ(s->gains[1].GetSettings().gain, 0);
    EXPECT_EQ(s->gains[kOut + 2].GetSettings().gain, 0);
    EXPECT_EQ(s->delays[kOut + 3].GetSettings().delay, 0u);
    EXPECT_EQ(s->inputBands[CSelvaSettings::InputBand(0, 2)].GetSettings().frequency, 12500u);
    EXPECT_EQ(s->inputBands[CSelvaSettings::InputBand(0, 2)].GetSettings().gain, 0);
    EXPECT_EQ(s->outputBands[CSelvaSettings::OutputBand(7, 15)].GetSettings().frequency, 560000u);
    EXPECT_EQ(s->inputHighPass[2].GetSettings().type, 108);
    // The setup had put 3300 and 900000 here; the reset opens the output filters to 10 Hz and 20
    // kHz and bypasses the low pass.
    EXPECT_EQ(s->outputHighPass[3].GetSettings().frequency, 1000u);
    EXPECT_EQ(s->outputLowPass[3].GetSettings().frequency, 2000000u);
    EXPECT_EQ(s->outputLowPass[3].GetSettings().bypass, 1);
    EXPECT_EQ(s->compressors[3].GetSettings().dynamics.threshold, 2200);
    EXPECT_EQ(s->limiters[5].GetSettings().threshold, 2200);
    EXPECT_EQ(s->geqs[1].GetSettings().gains[4], 0);
    EXPECT_EQ(s->levelMeters[6].GetSettings().level, -6000);
    EXPECT_EQ(s->crossPoints, crossPoints);
    EXPECT_EQ(s->firCoefficients[CSelvaSettings::FirTap(2, 0)], 55);
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut), "Sub");
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 0);
    ExpectMutedAndSent();
}

TEST_F(SelvaRoutingWizard, TwoTimesFourWayGivesTheBandsAndTheLinksCopyThemToTheRightSide)
{
    const CXoverSettings x = DistinctCrossover();
    Apply(3, kMode3Links, x, true, false);
    for (int k = 1; k <= 4; ++k) {
        // For k = 2 this expects 10000 to 80000 with types 103 and 105, the latter stored as 205.
        // Output 6 must then match output 2, as mask 0x22 links them.
        ExpectBand(k, x.points[k - 1], x.points[k], x.types[k - 1], x.types[k]);
        EXPECT_EQ(s->delays[kOut + k - 1].GetSettings().delay, static_cast<uint32_t>(x.delays[k - 1]));
        EXPECT_EQ(s->gains[kOut + k - 1].GetSettings().gain, x.gains[k - 1]);
        EXPECT_EQ(s->limiters[k - 1].GetSettings().threshold, x.limiters[k - 1]);
        ExpectSameOutput(k, k + 4);
    }
    ExpectMatrix(3);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    EXPECT_EQ(device->GetCurrentHeader().linkMasks, InHeader(kMode3Links));
    ExpectMutedAndSent();
}

TEST_F(SelvaRoutingWizard, TwoTimesFourWayWithoutOutputLinksChangesOnlyTheLeftSide)
{
    // Linked as the mode's defaults before; the user took the output links away.
    device->GetCurrentHeader().linkMasks = InHeader(kMode3Links);
    device->GetCurrentHeader().routingMode = 3;
    const CSelvaSettings before = *s;
    // The header still holds the old links. If the apply went by those instead of the masks passed
    // in, outputs 5 to 8 would receive the copies.
    Masks masks = kOwnLinks;
    masks[0] = masks[1] = 0x03;
    const CXoverSettings x = DistinctCrossover();
    Apply(3, masks, x, true, false);
    for (int k = 1; k <= 4; ++k)
        ExpectBand(k, x.points[k - 1], x.points[k], x.types[k - 1], x.types[k]);
    // Gains are left out of this comparison because the apply sets the mute flag on all eight
    // outputs.
    for (int o = 5; o <= 8; ++o) {
        EXPECT_EQ(s->outputHighPass[o - 1], before.outputHighPass[o - 1]) << o;
        EXPECT_EQ(s->outputLowPass[o - 1], before.outputLowPass[o - 1]) << o;
        EXPECT_EQ(s->delays[kOut + o - 1], before.delays[kOut + o - 1]) << o;
        EXPECT_EQ(s->limiters[o - 1], before.limiters[o - 1]) << o;
    }
    EXPECT_EQ(device->GetCurrentHeader().linkMasks, InHeader(masks));
    ExpectMutedAndSent();
}

TEST_F(SelvaRoutingWizard, RoutingGridSetsEveryCellToZeroDecibelsAndKeepsTheMutes)
{
    Edit(s->crossPoints[CSelvaSettings::CrossPoint(2, 5)], [](auto& g) { g.flags |= CGainObj::kMute; });
    std::vector<bool> mutes;
    for (const CGainObj& cell : s->crossPoints)
        mutes.push_back(cell.GetSettings().flags & CGainObj::kMute);
    Apply(1, kOwnLinks, CXoverSettings(), false, false);
    for (size_t n = 0; n < s->crossPoints.size(); ++n) {
        EXPECT_EQ(s->crossPoints[n].GetSettings().gain, 0) << n;
        EXPECT_EQ((s->crossPoints[n].GetSettings().flags & CGainObj::kMute) != 0, mutes[n]) << n;
    }
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 1);
    ExpectMutedAndSent();
}

TEST_F(SelvaRoutingWizard, FourTimesTwoWayCopiesTheLowAndHighBandsToTheirLinkedOutputs)
{
    const CXoverSettings x = DistinctCrossover();
    Apply(4, kMode4Links, x, true, false);
    // A two-way mode takes just the first three points: 4000 to 10000 for output 1 and 10000 to
    // 80000 for output 2.
    ExpectBand(1, x.points[0], x.points[1], x.types[0], x.types[1]);
    ExpectBand(2, x.points[1], x.points[2], x.types[1], x.types[2]);
    for (int o : {3, 5, 7})
        ExpectSameOutput(1, o);
    for (int o : {4, 6, 8})
        ExpectSameOutput(2, o);
    ExpectMatrix(4);
    ExpectMutedAndSent();
}

TEST_F(SelvaRoutingWizard, EveryModesMatrixFeedsItsOutputsFromTheTable)
{
    // Each apply works on the matrix left by the one before, so cells must be unmuted as well as
    // muted. Modes 0 and 1 are left out, since they keep the mutes as they are.
    for (int mode = 2; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Apply(mode, kOwnLinks, CXoverSettings(), false, false);
        ExpectMatrix(mode);
        EXPECT_EQ(device->GetCurrentHeader().routingMode, mode);
    }
}

TEST_F(SelvaRoutingWizard, ADefaultPageInATwoWayModeStartsAtTwentyHertz)
{
    Apply(7, {0x03, 0x03, 0x04, 0x08, 0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, 0x40, 0x80}, DefaultPageCrossover(), true,
          false);
    // Frequencies are in hundredths of a hertz: 2000 is 20 Hz, so the bands are 20 to 50 Hz and 50
    // to 200 Hz.
    ExpectBand(1, 2000, 5000, 108, 108);
    ExpectBand(2, 5000, 20000, 108, 108);
    ExpectSameOutput(1, 3);
    ExpectSameOutput(2, 4);
    // The aux outputs keep their own filters.
    EXPECT_EQ(s->outputHighPass[4].GetSettings().frequency, 3300u);
}

TEST_F(SelvaRoutingWizard, WithoutTheApplyFlagTheCrossoverIsNotUsed)
{
    const CSelvaSettings before = *s;
    Apply(3, kMode3Links, DistinctCrossover(), false, false);
    EXPECT_EQ(s->outputHighPass, before.outputHighPass);
    EXPECT_EQ(s->outputLowPass, before.outputLowPass);
    ExpectMatrix(3);
}

TEST_F(SelvaRoutingWizard, BusyKeepsTheModeWhileTheMatrixChanges)
{
    device->GetCurrentHeader().routingMode = 4;
    Apply(3, kMode3Links, CXoverSettings(), false, false);
    // One names message: the matrix changes did not switch to the routing grid.
    const auto tokens = Queued();
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "122"), 1);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
}

TEST_F(SelvaRoutingWizard, RefreshesThePanelAfterTheSends)
{
    panel->views.clear();
    const int invalidations = panel->graphInvalidations;
    Apply(2, kOwnLinks, CXoverSettings(), false, false);
    EXPECT_EQ(panel->views, std::vector<int>{0});
    EXPECT_EQ(panel->graphInvalidations, invalidations + 1);
    const auto posted = window.Posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().message, UWM_REDRAW_PANEL_POSTED);
    // The message carries the interface pointer, whose address may differ from that of the derived
    // panel, so the cast comes before the conversion to an integer.
    EXPECT_EQ(posted.back().wParam, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(panel)));
}

TEST_F(SelvaRoutingWizard, NamingGivesEveryModesNamesInTheHeaderAfterTheApplysNames)
{
    Apply(4, kMode4Links, CXoverSettings(), false, false);
    device->NameChannelsForRoutingMode();
    const auto queued = device->GetQueuedMessages();
    const CMessage* names = nullptr;
    const CMessage* header = nullptr;
    // Later messages overwrite earlier ones, so these end up as the last 122 and the last 125 in
    // the queue. The 122 dates from the apply and still has the plain names; the naming sends its
    // names in the header.
    for (const CMessage* m : queued) {
        if (m->GetCommand() == 122)
            names = m;
        if (m->GetCommand() == 125)
            header = m;
    }
    ASSERT_NE(names, nullptr);
    ASSERT_NE(header, nullptr);
    // 122: the length word, then twelve names of 12 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(names->GetPayload() + 4 + 12 * kOut)), "Output 1");
    // 125: the preset and size words, then the header image whose names
    // start at byte 64.
    const char* expected[8] = {"A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"};
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(header->GetPayload() + 8 + 64 + 12 * (kOut + o))),
                  expected[o]);
    EXPECT_EQ(Queued().back(), "125");

    // A row is a mode, 0 to 7, and its columns are the channels, four inputs and then eight
    // outputs.
    const char* table[8][12] = {
        {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
         "Output 6", "Output 7", "Output 8"},
        {"Input A", "Input B", "Input C", "Input D", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
         "Output 6", "Output 7", "Output 8"},
        {"Input A", "Unused", "Unused", "Unused", "Output 1", "Output 2", "Output 3", "Output 4", "Output 5",
         "Output 6", "Output 7", "Output 8"},
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF",
         "Right LMF", "Right HMF", "Right HF"},
        {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
         "Right HF", "Aux Out 1", "Aux Out 2"},
        {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
         "Right HF", "Unused", "Unused"},
        {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
         "Aux Out 2", "Unused", "Unused"},
    };
    // Counting down ends at mode 0, whose first name is Input A; the last check relies on that
    // when mode 9 must leave the names alone.
    for (int mode = 7; mode >= 0; --mode) {
        SCOPED_TRACE(mode);
        device->GetCurrentHeader().routingMode = static_cast<uint8_t>(mode);
        window.ClearPosted();
        device->NameChannelsForRoutingMode();
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(device->GetCurrentHeader().GetChannelName(c), table[mode][c]) << c;
        EXPECT_EQ(window.Posted().size(), 1u);
    }
    // An amplifier model letters its outputs; a mode past the table names nothing.
    EXPECT_EQ(RoutingWizard4x8::ChannelNames(1, true)[kOut + 7], "Output H");
    device->GetCurrentHeader().routingMode = 9;
    device->NameChannelsForRoutingMode();
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(0), "Input A");
}

namespace {

// The sheet's view needs a widget application, though nothing is shown.
class SelvaRoutingWizardSheet : public WithWidgetApplication<SelvaRoutingWizard>
{
};

} // namespace

TEST_F(SelvaRoutingWizardSheet, ReadsTheDeviceAndHandsItTheResult)
{
    // The sheet must open on the device's mode: 1030 is the choice for mode 4, and clicking 1029
    // picks mode 3, the result checked below.
    device->GetCurrentHeader().routingMode = 4;
    device->GetCurrentHeader().linkMasks = InHeader(kMode4Links);
    int runs = 0;
    auto previous = CModalDialogHook<CWizardSheetView>::Set([&](CWizardSheetView& view) {
        ++runs;
        CWizardSheet& sheet = view.GetSheet();
        CWizardPage& routing = *sheet.GetPage(0);
        EXPECT_EQ(sheet.GetPageCount(), 3);
        EXPECT_TRUE(routing.IsChecked(1030));
        routing.Click(1029);
        routing.Click(CKoraRoutingPropPage::kAutoNaming);
        sheet.SetActivePage(2);
        EXPECT_EQ(sheet.GetPage(2)->Find(CKoraXoverPropPage::kTypeCombo)->items.size(), 12u);
        sheet.GetPage(2)->Click(CKoraXoverPropPage::kApplyXover);
        return sheet.OnOK() ? IDOK : IDCANCEL;
    });
    RunRoutingWizard(*device, core.get());
    // Put back before the checks, since the hook refers to this test's locals.
    CModalDialogHook<CWizardSheetView>::Set(previous);
    // Without this count, a hook that never ran would skip its own checks unnoticed.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(device->GetCurrentHeader().routingMode, 3);
    // No link was edited in the sheet, so choosing mode 3 must have replaced the mode 4 masks by
    // that mode's defaults.
    EXPECT_EQ(device->GetCurrentHeader().linkMasks, InHeader(kMode3Links));
    EXPECT_EQ(device->GetCurrentHeader().GetChannelName(kOut + 3), "Left HF");
    ExpectBand(1, 2000, 5000, 108, 108);
    ExpectSameOutput(4, 8);
    EXPECT_EQ(Queued().back(), "125");
    int redraws = 0;
    for (const auto& posted : window.Posted())
        redraws += posted.message == UWM_REDRAW_PANEL_POSTED ? 1 : 0;
    // The apply's, the naming's and the sheet's own.
    EXPECT_EQ(redraws, 3);
}
