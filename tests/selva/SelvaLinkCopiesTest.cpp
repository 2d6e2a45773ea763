/*
 * Checks how channel and device settings are copied: within one device by CopyChannelSettings, and
 * between devices by PasteChannel and PasteDevice, where link flags choose the sections. A source
 * gets a distinct value in each section, the copy is made, and the target is read back for what
 * arrived and what stayed its own. Recording devices also show the frames that a paste queues, in
 * order. The last case adds a linked partner and a probe on the device's mutex, to show that a
 * type limited after a paste travels through the link while the mutex is free.
 */
#include <gtest/gtest.h>

#include "core/system/LinkGroup.h"
#include "tests/selva/RecordingSelva.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

// Channels 0 to 3 are the inputs and 4 to 11 the outputs. Gains, delays, meters and names are
// indexed by channel, but output filters, limiters, cross-points and FIR data by output number
// from 0, so channel 8 is index 4 there.
constexpr int kOut1 = 4;
constexpr int kOut5 = 8;

} // namespace

TEST_F(SelvaFixture, CopyChannelSettingsOutputKeepsTargetNameMatrixAndFir)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.gains[kOut1], [](auto& g) { g.gain = -600; g.lock = 0x81; });
    Edit(s.delays[kOut1], [](auto& d) { d.delay = 1234; });
    Edit(s.outputBands[CSelvaSettings::OutputBand(0, 15)], [](auto& f) { f.gain = 300; });
    Edit(s.outputHighPass[0], [](auto& f) { f.type = 110; });
    Edit(s.outputLowPass[0], [](auto& f) { f.type = 205; });
    Edit(s.limiters[0], [](auto& l) { l.knee = 100; });
    // This cross-point, the coefficient and the FIR name are marked on the source because they
    // must not be copied; with equal values on both channels a wrong copy would go unnoticed.
    Edit(s.crossPoints[CSelvaSettings::CrossPoint(2, 0)], [](auto& g) { g.gain = -900; });
    s.firCoefficients[CSelvaSettings::FirTap(0, 3)] = 77;
    s.firNames[0] = "horn.txt";
    s.levelMeters[kOut1].SetSettings({.level = -1200});
    device.GetCurrentHeader().SetChannelName(kOut5, "Sub");
    // Taken after the edits and before the copy, so a difference found later comes from the copy
    // alone.
    const CSelvaSettings before = s;

    device.CopyChannelSettings(kOut1, kOut5);

    EXPECT_EQ(s.gains[kOut5], s.gains[kOut1]);
    EXPECT_EQ(s.delays[kOut5], s.delays[kOut1]);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(4, 15)].GetSettings().gain, 300);
    EXPECT_EQ(s.outputHighPass[4].GetSettings().type, 110);
    EXPECT_EQ(s.outputLowPass[4].GetSettings().type, 205);
    EXPECT_EQ(s.limiters[4].GetSettings().knee, 100);
    EXPECT_EQ(s.levelMeters[kOut5].GetSettings().level, -1200);
    EXPECT_EQ(device.GetCurrentHeader().GetChannelName(kOut5), "Sub");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(i, 4)], before.crossPoints[CSelvaSettings::CrossPoint(i, 4)]);
    // The target's tap stays at 0 and does not become 77, and its FIR name stays empty, so
    // coefficients and name are left out together.
    EXPECT_EQ(s.firCoefficients[CSelvaSettings::FirTap(4, 3)], 0);
    EXPECT_EQ(s.firNames[4], "");
    EXPECT_EQ(s.inputBands, before.inputBands) << "inputs untouched";
}

TEST_F(SelvaFixture, CopyChannelSettingsInputTakesEverySectionWithTheCompressorReference)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.inputBands[CSelvaSettings::InputBand(0, 7)], [](auto& f) { f.frequency = 5000; });
    Edit(s.inputHighPass[0], [](auto& f) { f.type = 103; });
    Edit(s.deqBands[CSelvaSettings::DeqBand(0, 2)], [](auto& d) { d.maxEffect = 600; });
    Edit(s.geqs[0], [](auto& g) { g.gains[27] = -500; g.bypass = 1; });
    Edit(s.compressors[0], [](auto& c) { c.knee = 200; });
    // Both reference levels are moved to 1000 because the copy treats them differently: the
    // compressor's goes along with its settings, while the dynamic EQ band on the target keeps
    // 2200.
    s.compressors[0].SetReferenceLevel(1000);
    s.deqBands[CSelvaSettings::DeqBand(0, 2)].SetReferenceLevel(1000);

    device.CopyChannelSettings(0, 2);

    EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(2, 7)].GetSettings().frequency, 5000u);
    EXPECT_EQ(s.inputHighPass[2].GetSettings().type, 103);
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(2, 2)].GetSettings().maxEffect, 600);
    EXPECT_EQ(s.deqBands[CSelvaSettings::DeqBand(2, 2)].GetReferenceLevel(), 2200) << "its own reference stays";
    EXPECT_EQ(s.geqs[2], s.geqs[0]);
    EXPECT_EQ(s.compressors[2].GetSettings().knee, 200);
    EXPECT_EQ(s.compressors[2].GetReferenceLevel(), 1000);
}

TEST_F(SelvaFixture, CopyChannelSettingsAcrossSidesOrOutOfRangeCopiesNothing)
{
    CSelvaDevice& device = Add();
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.gains[0], [](auto& g) { g.gain = -300; });
    Edit(s.gains[kOut1], [](auto& g) { g.gain = -700; });
    const CSelvaSettings before = s;
    // The pairs go from input to output, from output to input, from or to a channel outside 0 to
    // 11, and from a channel to itself. Inputs and outputs have different sections, so a copy
    // across them must do nothing rather than copy the part they share.
    for (auto [from, to] : {std::pair{0, kOut1}, {kOut1, 1}, {-1, 0}, {0, 12}, {12, kOut5}, {3, 3}})
        device.CopyChannelSettings(from, to);
    EXPECT_EQ(s, before);
}

namespace {

// A source whose every section differs from the defaults, on input A and
// output 3.
void MarkAll(CProcessor4x8Device& device)
{
    CSelvaSettings& s = device.GetCurrentSettings();
    Edit(s.gains[0], [](auto& g) { g.gain = -101; });
    Edit(s.delays[0], [](auto& d) { d.delay = 102; });
    Edit(s.compressors[0], [](auto& c) { c.knee = 103; });
    Edit(s.geqs[0], [](auto& g) { g.gains[0] = 104; });
    Edit(s.inputBands[CSelvaSettings::InputBand(0, 0)], [](auto& f) { f.gain = 105; });
    Edit(s.deqBands[CSelvaSettings::DeqBand(0, 0)], [](auto& d) { d.maxEffect = 106; });
    Edit(s.crossPoints[CSelvaSettings::CrossPoint(1, 2)], [](auto& g) { g.gain = -107; });
    Edit(s.gains[6], [](auto& g) { g.gain = -108; });
    Edit(s.delays[6], [](auto& d) { d.delay = 109; });
    Edit(s.limiters[2], [](auto& l) { l.knee = 110; });
    Edit(s.outputBands[CSelvaSettings::OutputBand(2, 0)], [](auto& f) { f.gain = 111; });
    Edit(s.outputHighPass[2], [](auto& f) { f.type = 110; });
    s.firCoefficients[CSelvaSettings::FirTap(2, 0)] = 112;
    CSelvaPresetHeader& h = device.GetCurrentHeader();
    h.SetName("Leader");
    h.firMode = 1;
    h.firMask = 0x04;
    h.firDelays[2] = 12;
    h.sampleRate = 48000;
    device.SetEqDefeat(6, true, 0x7);
}

// One flag per section a paste can leave out. The order of the members matters: Copied fills them
// by position, and Describe turns them into digits in the same order.
struct SSections {
    bool inputGain, inputDelay, compressor, geq, inputEq, inputDeq, matrix, outputGain, outputDelay, limiter,
        outputEq;
};

// Tells which of MarkAll's values arrived, given the input and output channel to look at on the
// target. Gains and delays use the channel itself and the other output sections out - 4; the
// matrix is judged by input B's cross-point alone, the one that was marked.
SSections Copied(const CSelvaSettings& s, int in, int out)
{
    const int j = out - 4;
    return {s.gains[in].GetSettings().gain == -101,
            s.delays[in].GetSettings().delay == 102,
            s.compressors[in].GetSettings().knee == 103,
            s.geqs[in].GetSettings().gains[0] == 104,
            s.inputBands[CSelvaSettings::InputBand(in, 0)].GetSettings().gain == 105,
            s.deqBands[CSelvaSettings::DeqBand(in, 0)].GetSettings().maxEffect == 106,
            s.crossPoints[CSelvaSettings::CrossPoint(1, j)].GetSettings().gain == -107,
            s.gains[out].GetSettings().gain == -108,
            s.delays[out].GetSettings().delay == 109,
            s.limiters[j].GetSettings().knee == 110,
            s.outputBands[CSelvaSettings::OutputBand(j, 0)].GetSettings().gain == 111};
}

std::string Describe(const SSections& c)
{
    std::string out;
    for (bool b : {c.inputGain, c.inputDelay, c.compressor, c.geq, c.inputEq, c.inputDeq, c.matrix, c.outputGain,
                   c.outputDelay, c.limiter, c.outputEq})
        out += b ? '1' : '0';
    return out;
}

} // namespace

TEST_F(SelvaFilesFixture, PasteDeviceCopiesTheSectionsTheLinkFlagsAllow)
{
    // Over each family row.
    const auto run = [&]<class Recording>(int firstId) {
        SCOPED_TRACE(firstId);
        Recording& source = AddRecording<Recording>(firstId);
        MarkAll(source);
        struct SCase {
            const char* what;
            uint32_t flags;
            const char* sections; // as Describe writes them
        };
        // Bit 0x1 links everything; 0x2 makes the higher bits count as exclusions, and without it
        // they have no effect. In the last row 0x4, 0x80 and 0x200 leave out input gain, matrix
        // and limiter, which are digits 1, 7 and 10 of the string.
        const SCase cases[] = {
            {"no flags copies all", 0, "11111111111"},
            {"Link All copies all", 0x1, "11111111111"},
            {"Link All Except with Output EQ", 0x2 | 0x400, "11111111110"},
            {"boxes without Link All Except count for nothing", 0x400 | 0x4, "11111111111"},
            {"Link All Except with input gains, matrix and limiters", 0x2 | 0x4 | 0x80 | 0x200, "01111101101"},
        };
        // Starts ten above the source's id and takes a fresh device per row, so nothing pasted in
        // one row carries over to the next.
        int id = firstId + 10;
        for (const SCase& c : cases) {
            Recording& device = AddRecording<Recording>(id++);
            // Gives the target its own coefficient, FIR mode, mask and high-pass type, all
            // different from the source's, so that an excluded output EQ shows as these values
            // staying and not just as defaults.
            device.GetCurrentSettings().firCoefficients[CSelvaSettings::FirTap(2, 0)] = 99;
            device.GetCurrentHeader().firMode = 3;
            device.GetCurrentHeader().firMask = 0x0C;
            Edit(device.GetCurrentSettings().outputHighPass[2], [](auto& f) { f.type = 104; });
            device.GetInfo().currentPreset = 4;
            core->PasteDevice(device, source, c.flags);
            const CSelvaSettings& s = device.GetCurrentSettings();
            const CSelvaPresetHeader& h = device.GetCurrentHeader();
            EXPECT_EQ(Describe(Copied(s, 0, 6)), c.sections) << c.what;
            // False only when both 0x2 and 0x400 are set. The row with 0x400 and 0x4 gives 0x400
            // here, not 0x402, so the output EQ is still copied.
            const bool outputEq = (c.flags & 0x402) != 0x402;
            EXPECT_EQ(s.firCoefficients[CSelvaSettings::FirTap(2, 0)], outputEq ? 112 : 99) << c.what;
            EXPECT_EQ(h.firMode, outputEq ? 1 : 3) << c.what << ": the FIR set stays with its coefficients";
            EXPECT_EQ(h.firMask, outputEq ? 0x04 : 0x0C) << c.what;
            EXPECT_EQ(h.GetName(), "Leader") << c.what;
            // The source's header says 48000, but the target keeps its own rate; the preset name
            // in the same header is taken over.
            EXPECT_EQ(h.sampleRate, 96000u) << c.what;
            EXPECT_TRUE(device.IsEqDefeated(6)) << c.what;
            // The settings no longer match stored preset 4, so the current preset goes back to 0.
            EXPECT_EQ(device.GetInfo().currentPreset, 0) << c.what;
            const std::vector<int32_t> sent = device.Commands();
            ASSERT_GE(sent.size(), 6u) << c.what;
            // The header goes up first, followed by the five parts of the settings; other frames
            // may come after them, so just the first six are compared.
            EXPECT_EQ(std::vector<int32_t>(sent.begin(), sent.begin() + 6), (std::vector<int32_t>{125, 126, 126, 126, 126, 126}))
                << c.what;
            // Holds for the row without output EQ too: the target then sends its own coefficients,
            // with mode 3 and mask 0x0C.
            EXPECT_GT(device.Count(147), 0) << c.what << ": the FIR set goes up";
            // This device runs at 96 kHz: a copied high-pass type is held to 108.
            EXPECT_EQ(s.outputHighPass[2].GetSettings().type, outputEq ? 108 : 104) << c.what;
        }
    };
    run.operator()<CRecordingSelva>(41);
    run.operator()<CRecordingPaxo>(141);
}

TEST_F(SelvaFilesFixture, PasteChannelCopiesOneChannelOfTheSameSide)
{
    CRecordingSelva& source = AddRecording(41);
    MarkAll(source);
    CRecordingSelva& device = AddRecording(42);
    // 0x2 turns exclusions on and 0x2000 leaves out the input GEQ. Copying input A to input C must
    // not touch the matrix or outputs either, and it takes two settings frames instead of the
    // whole set.
    core->PasteChannel(device, source, 0, 2, 0x2 | 0x2000);
    SSections c = Copied(device.GetCurrentSettings(), 2, 6);
    EXPECT_TRUE(c.inputGain && c.inputDelay && c.compressor && c.inputEq && c.inputDeq);
    EXPECT_FALSE(c.geq) << "Input GEQ left out";
    EXPECT_FALSE(c.matrix || c.outputGain);
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{126, 126}));

    // Empties the record so that the next check sees the frames of the second paste alone.
    device.Forget();
    // Output 3 goes to output 6, channel 9 and index 5. The FIR coefficients and the cross-points
    // stay behind as in a copy within one device, but the EQ defeat state and its word come along.
    core->PasteChannel(device, source, 6, 9, 0);
    const CSelvaSettings& s = device.GetCurrentSettings();
    EXPECT_EQ(s.gains[9].GetSettings().gain, -108);
    EXPECT_EQ(s.limiters[5].GetSettings().knee, 110);
    EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(5, 0)].GetSettings().gain, 111);
    EXPECT_EQ(s.outputHighPass[5].GetSettings().type, 110) << "no type limit in a channel copy";
    EXPECT_EQ(s.firCoefficients[CSelvaSettings::FirTap(5, 0)], 0);
    EXPECT_NE(s.crossPoints[CSelvaSettings::CrossPoint(1, 5)].GetSettings().gain, -107);
    EXPECT_TRUE(device.IsEqDefeated(9));
    EXPECT_EQ(device.GetEqDefeatWord(9), 0x7);
    EXPECT_EQ(device.Commands(), (std::vector<int32_t>{126, 126, 126}));

    // Across sides, or from another family: nothing.
    device.Forget();
    const CSelvaSettings before = device.GetCurrentSettings();
    core->PasteChannel(device, source, 0, 6, 0);
    // A device of another model is added under the core, which owns it from then on; both kinds of
    // paste from it must be turned away without changing a setting or queuing a frame.
    auto other = std::make_unique<CTestDevice>(core.get(), ModelCode::Zepa, 77, "Other");
    CTestDevice& foreign = *static_cast<CTestDevice*>(core->AddDevice(std::move(other), 0, false));
    core->PasteChannel(device, foreign, 0, 0, 0);
    core->PasteDevice(device, foreign, 0);
    EXPECT_EQ(device.GetCurrentSettings(), before);
    EXPECT_TRUE(device.queued.empty());
}

namespace {

// Its mutex holds visible to the test.
template <class Recording>
class CProbedRecording : public Recording
{
public:
    CProbedRecording(CCore* core, int32_t id) : Recording(core, id)
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; it
        // stays usable as long as the device holds this connection. SetConnection needs the this->
        // because the base class depends on the template parameter.
        auto connection = std::make_unique<CProbeConnection>();
        probe = connection.get();
        this->SetConnection(std::move(connection));
    }
    CProbeConnection* probe = nullptr;
};

// A link partner that notes, for each change reaching it, whether the
// pasted device's mutex was held.
class CHoldWatchingPartner : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override
    {
        // The state is noted before the base class applies the value, at the moment the change
        // arrives. Until a probe is set nothing is recorded, so changes during setup do not count.
        if (watched)
            heldDuring.push_back(watched->IsHeld());
        CTestDevice::SetParameterValue(value, send, messageFlag);
    }
    const CProbeConnection* watched = nullptr;
    std::vector<bool> heldDuring;
};

} // namespace

TEST_F(SelvaFilesFixture, PasteDeviceLimitsTypesThroughTheLinksWithoutHoldingItsMutex)
{
    // Over each family row.
    const auto run = [&]<class Recording>(int firstId) {
        SCOPED_TRACE(firstId);
        Recording& source = AddRecording<Recording>(firstId);
        MarkAll(source); // output 3's high-pass at type 110
        auto probed = std::make_unique<CProbedRecording<Recording>>(core.get(), firstId + 1);
        auto& device = *static_cast<CProbedRecording<Recording>*>(core->AddDevice(std::move(probed), 0, false));
        const CProbeConnection* watched = device.probe;
        auto owned = std::make_unique<CHoldWatchingPartner>(core.get(), ModelCode::Zepa, firstId + 2, "Partner");
        auto& partner = *static_cast<CHoldWatchingPartner*>(core->AddDevice(std::move(owned), 0, false));
        partner.watched = watched;
        // Joins the two devices in a group that links everything, so a parameter changed on the
        // pasted device is passed on to the partner.
        auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
        group->SetFlags(CLinkGroup::kLinkAll);
        group->AddMember(CParameterAddress(device.GetId(), -1, 0, 0, 0, 0));
        group->AddMember(CParameterAddress(partner.GetId(), -1, 0, 0, 0, 0));
        core->AppendLinkGroup(std::move(group));

        // As the linking manager pastes: straight to the device.
        device.PasteDevice(&source, 0);

        // The source's type 110 is held to 108 after the paste. This limit goes through the link
        // as an ordinary parameter change, so the partner reads 108 as well and never has to cope
        // with the unlimited type.
        EXPECT_EQ(device.GetCurrentSettings().outputHighPass[2].GetSettings().type, 108);
        EXPECT_EQ(partner.GetParameterValue(CParameterAddress(partner.GetId(), 6, 3, 4, 16, 0)).value, 108)
            << "the link partner follows";
        // Exactly one change reaches the partner: the limited type. The pasted sections themselves
        // are not sent through the link, and the size is asserted first because the next line
        // reads element 0.
        ASSERT_EQ(partner.heldDuring.size(), 1u);
        // Passing a change on runs another device's code, which may take locks of its own. Holding
        // the pasted device's mutex meanwhile could deadlock if the partner waited for it, so the
        // paste must let go of it before the limit is applied.
        EXPECT_FALSE(partner.heldDuring[0]) << "the pasted device's mutex was held while the change reached its partner";
        EXPECT_FALSE(watched->IsHeld());
        const std::vector<int32_t> sent = device.Commands();
        ASSERT_GE(sent.size(), 6u);
        // The frames come in the same order as in a paste through the core, the header before the
        // five settings parts, although the type was limited on the way.
        EXPECT_EQ(std::vector<int32_t>(sent.begin(), sent.begin() + 6), (std::vector<int32_t>{125, 126, 126, 126, 126, 126}));
    };
    run.operator()<CRecordingSelva>(41);
    run.operator()<CRecordingPaxo>(141);
}
