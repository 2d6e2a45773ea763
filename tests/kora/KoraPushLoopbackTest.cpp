// A push over the real transport to the simulated Kora on loopback, read
// back through the simulated device's own decoding of the wire tables.
#include <chrono>

#include "tests/kora/KoraFixture.h"
#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/SimulatedKora.h"

using namespace std::chrono_literals;

namespace {

// Unlike the probe, this device keeps its real connection. It is derived from only to ask whether
// the queue is idle, which takes the device's lock because the transport works on the queue at the
// same time.
class CLoopbackKora : public CKoraDevice
{
public:
    using CKoraDevice::CKoraDevice;
    bool IsIdle()
    {
        CScopedLock lock(*this);
        return IsQueueIdle();
    }
};

// Values that differ by object and by preset, so that a record landing one
// place off shows.
void FillDistinct(CKoraSettings& s, int seed)
{
    // The seed sets the preset and c the channel. Channel 5 gets gain -105 and delay 1005 with
    // seed 1, but -1305 and 13005 with seed 13, so neither a wrong channel nor a wrong preset can
    // match by chance.
    for (int c = 0; c < 12; ++c) {
        s.gains[c].SetSettings({.gain = -100 * seed - c, .flags = static_cast<uint8_t>(c & 1)});
        s.delays[c].SetSettings({.delay = static_cast<uint32_t>(1000 * seed + c)});
    }
    for (int i = 0; i < 4; ++i) {
        s.inputHighPass[i].SetSettings({.frequency = static_cast<uint32_t>(2000 + 10 * seed + i), .q = 100,
                                        .type = 102, .bypass = 0, .lock = 0});
        s.inputBands[CKoraSettings::InputBand(i, 5)].SetSettings(
            {.gain = seed * 10 + i, .frequency = static_cast<uint32_t>(150000 + i), .q = 141, .type = 1});
    }
    for (int o = 0; o < 8; ++o) {
        auto limiter = s.limiters[o].GetSettings();
        limiter.threshold -= 100 + o; // below the reference
        s.limiters[o].SetSettings(limiter);
        s.outputLowPass[o].SetSettings({.frequency = static_cast<uint32_t>(1800000 - seed * 100 - o), .q = 100,
                                        .type = 204, .bypass = 0, .lock = 0});
        // Within one preset 4 * o + i runs from 0 to 31 without repeats, so exchanging inputs and
        // outputs shows. With seed 1, input 3 into output 2 gets -10 - 8 - 3 = -21.
        for (int i = 0; i < 4; ++i)
            s.crossPoints[CKoraSettings::CrossPoint(i, o)].SetSettings({.gain = -10 * seed - 4 * o - i});
    }
}

// Compares the peer's decoded preset with the device's own objects field by field. Gains and
// delays share one array of 12 on the device side, inputs first, so output o is found at 4 + o.
void ExpectHeld(const KoraPeer::SPreset& held, const CKoraPresetHeader& header, const CKoraSettings& s)
{
    EXPECT_TRUE(held.IsWhole());
    EXPECT_EQ(held.header.Name(), header.GetName());
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(held.header.ChannelName(c), header.GetChannelName(c)) << c;
        EXPECT_EQ(held.header.linkMasks[c], header.linkMasks[c]) << c;
    }
    EXPECT_EQ(held.header.sampleRate, header.sampleRate);
    EXPECT_EQ(held.header.recallFlags, header.recallFlags);
    EXPECT_EQ(held.header.RoutingMode(), header.routingMode);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const KoraPeer::SInput& in = held.settings.inputs[i];
        EXPECT_EQ(in.gain.gain, s.gains[i].GetSettings().gain);
        EXPECT_EQ(in.delay.delay, s.delays[i].GetSettings().delay);
        EXPECT_EQ(in.highPass.frequency, s.inputHighPass[i].GetSettings().frequency);
        EXPECT_EQ(in.bands[5].frequency, s.inputBands[CKoraSettings::InputBand(i, 5)].GetSettings().frequency);
        EXPECT_EQ(in.bands[5].gain, s.inputBands[CKoraSettings::InputBand(i, 5)].GetSettings().gain);
    }
    for (int o = 0; o < 8; ++o) {
        SCOPED_TRACE(o);
        const KoraPeer::SOutput& out = held.settings.outputs[o];
        EXPECT_EQ(out.gain.gain, s.gains[4 + o].GetSettings().gain);
        EXPECT_EQ(out.gain.flags, s.gains[4 + o].GetSettings().flags);
        EXPECT_EQ(out.delay.delay, s.delays[4 + o].GetSettings().delay);
        EXPECT_EQ(out.lowPass.frequency, s.outputLowPass[o].GetSettings().frequency);
        EXPECT_EQ(out.lowPass.type, 204);
        // The threshold travels as its distance from the limiter's reference level, while the
        // device holds the absolute value. The reference is taken off before comparing.
        EXPECT_EQ(out.limiter.threshold, s.limiters[o].GetSettings().threshold - s.limiters[o].GetReferenceLevel());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.crossPoints[i].gain, s.crossPoints[CKoraSettings::CrossPoint(i, o)].GetSettings().gain);
    }
}

} // namespace

TEST(KoraPushLoopback, TheSimulatedKoraHoldsWhatThePushSent)
{
    std::string error;
    // The peer has to be listening before the device connects, since its endpoint supplies the
    // address used below.
    auto peer = CSimulatedKora::StartOnLoopback("KoraPushLoopback", CSimulatedKora::kDefaultFirmware, &error);
    ASSERT_NE(peer, nullptr) << error;
    CFamilyRegistry registry;
    CCore core{registry, LoopbackTransportEnvironment()};
    CLoopbackKora device(&core, 201, 1, "Front of house", CMacAddress());

    FillDistinct(device.GetCurrentSettings(), 1);
    // The first slot, the last of the 30 and one between, so that an offset error at either end
    // shows. Their seeds are 10, 13 and 39, all different from the current settings' seed of 1.
    const int slots[] = {0, 3, 29};
    for (int slot : slots) {
        device.SetPresetUsed(slot, true);
        FillDistinct(device.GetPresetSettings(slot), 10 + slot);
        CKoraPresetHeader& header = device.GetPresetHeader(slot);
        header.SetName("Show " + std::to_string(slot));
        header.SetChannelName(3, "Slot" + std::to_string(slot));
        header.recallFlags = static_cast<uint32_t>(slot);
        header.routingMode = 2;
        header.linkMasks[8] = 0x33;
    }

    device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
    device.Connect(1);
    // No single condition is enough: an idle queue may be one that has not been filled yet. Each
    // set of settings goes out as four blocks under command 126, so the current one and three
    // slots make 16 frames. The inner wait is 0 ms because the outer one polls for up to 10
    // seconds.
    const bool done = WaitFor(
        [&] { return device.IsConnected() && device.IsIdle() && peer->WaitForFrames(126, 16, 0ms); },
        10s);
    // Disconnects before the assertion, so the link is closed on failure too and nothing more is
    // sent while the two sides are compared.
    device.Disconnect();
    ASSERT_TRUE(done) << "the push did not finish";

    const KoraPeer::CModel model = peer->Model();
    EXPECT_EQ(peer->RefusedCount(), 0u);
    EXPECT_EQ(model.deviceName, "Front of house");
    {
        SCOPED_TRACE("current");
        ExpectHeld(model.presets[0], device.GetCurrentHeader(), device.GetCurrentSettings());
    }
    for (int slot : slots) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(model.IsUsed(slot));
        // The peer keeps the current settings at index 0, so slot n is at n + 1 and slot 29 at 30.
        ExpectHeld(model.presets[slot + 1], device.GetPresetHeader(slot), device.GetPresetSettings(slot));
    }
    for (int slot = 0; slot < 30; ++slot) {
        // Only slots marked as used are pushed. For the other 27 not even a header may have
        // arrived.
        if (slot != 0 && slot != 3 && slot != 29) {
            EXPECT_FALSE(model.presets[slot + 1].headerSeen) << "an unused slot stays away: " << slot;
        }
    }
}
