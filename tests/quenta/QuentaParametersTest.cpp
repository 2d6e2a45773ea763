/*
 * Fixes how parameter addresses map to the device's records: which values come back, which
 * addresses are disabled, hidden or locked, and when a preset counts as modified. A test writes
 * into the settings, the header or the device info and then reads through an address built by one
 * of two helpers. Reading an address that the device does not serve gives a default-constructed
 * value instead of an error. Some device-level values also depend on the attached panel, so a fake
 * panel with a fixed view and selection stands in for it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/quenta/QuentaObjectMap.h"
#include "tests/quenta/QuentaFixture.h"

namespace {

// Used both as the id of the device under test and, in cross-point addresses, as the band
// argument.
constexpr int32_t kId = 9;

// The parameter comes first here, while the address constructor takes the object before the
// parameter. Device(7, 2) therefore means parameter 7 of object 2, whereas Channel keeps the
// constructor's order.
CParameterAddress Device(int32_t parameter, int32_t object = 0, int32_t band = 0, int32_t extra = 0)
{
    return CParameterAddress(kId, kDeviceLevelChannel, object, parameter, band, extra);
}

CParameterAddress Channel(int32_t channel, int32_t object, int32_t parameter, int32_t band = 0, int32_t extra = 0)
{
    return CParameterAddress(kId, channel, object, parameter, band, extra);
}

// The fixed view 3 and output 2 give the panel-dependent parameters known answers. Without any
// panel the same addresses return the empty record.
class CPanelWithSelection : public CFakeQuentaPanel
{
public:
    int GetView() const override { return view; }
    int GetSelectedOutput() const override { return selected; }
    int view = 3;
    int selected = 2;
};

} // namespace

TEST_F(QuentaFixture, ChannelAddressesReadTheirRecords)
{
    CQueuedQuenta d(core.get(), kId);
    CQuentaSettings& s = d.CurrentSettings();
    // CrossPoint takes the input first and the output second. The address turns this round: the
    // output is the channel and the input is the last argument, so CrossPoint(5, 2) is read
    // through Channel(2, 12, 0, kId, 5).
    s.crossPoints[CQuentaSettings::CrossPoint(5, 2)].SetSettings(
        {.gain = -700, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    s.inputGains[4].SetSettings({.gain = -50, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    s.offsetGains[1].SetSettings({.gain = 300, .secondLevel = 0, .thirdLevel = 0, .flags = 0, .lock = 0});
    // The settings are fetched into a local copy, so the changed threshold reaches the device only
    // through SetSettings.
    auto l = s.limiters[7].GetSettings();
    l.threshold = 1500;
    s.limiters[7].SetSettings(l);
    d.SetEqBypass(6, true, 0x3);

    EXPECT_EQ(d.GetParameterValue(Channel(2, 12, 0, kId, 5)).level, -700);
    EXPECT_EQ(d.GetParameterValue(Channel(4, 14, 0)).level, -50);
    EXPECT_EQ(d.GetParameterValue(Channel(1, 13, 0)).level, 300);
    // Bands 16 and 17 of object 3 address the high-pass and low-pass filters, after the equaliser
    // bands 0 to 15. Frequencies are in hundredths of a hertz, so 10 Hz reads as 1000.
    EXPECT_EQ(d.GetParameterValue(Channel(3, 3, 2, 16)).value, 1000) << "the high-pass at 10 Hz";
    EXPECT_EQ(d.GetParameterValue(Channel(3, 3, 5, 17)).value, 1) << "the low-pass bypassed";
    EXPECT_EQ(d.GetParameterValue(Channel(7, 7, 1)).level, -700) << "the limiter marker, offline too";
    EXPECT_EQ(d.GetParameterValue(Channel(7, 7, 0)).level, -20000) << "an offline output meter";
    EXPECT_EQ(d.GetParameterValue(Channel(7, 8, 0)).level, 0) << "an offline second meter";
    EXPECT_EQ(d.GetParameterValue(Channel(6, -1, 32)).value, 1);
    EXPECT_EQ(d.GetParameterValue(Channel(6, -1, 33)), CParameterValue(Channel(6, -1, 33), 0, ValueKind::OnOff));
    const CParameterValue empty;
    // The list mixes unserved objects with indices one past the end: band 18, channel 16 and
    // cross-point input 16.
    for (const CParameterAddress& a : {Channel(0, 1, 0), Channel(0, 5, 0), Channel(0, 6, 0), Channel(0, 11, 0),
                                       Channel(0, 15, 0), Channel(0, 3, 0, 18), Channel(16, 0, 0),
                                       Channel(2, 12, 0, kId, 16), Channel(0, -1, 31)})
        EXPECT_EQ(d.GetParameterValue(a), empty) << a.channel << "/" << a.object << "/" << a.index;
    // The returned pointers lead into the device's current settings, so a change made through one
    // changes the live record. Past the low-pass at 17 the result is null.
    EXPECT_EQ(d.GetFilterObject(2, 16), &s.highPass[2]);
    EXPECT_EQ(d.GetFilterObject(2, 17), &s.lowPass[2]);
    EXPECT_EQ(d.GetFilterObject(2, 5), &s.bands[CQuentaSettings::Band(2, 5)]);
    EXPECT_EQ(d.GetFilterObject(2, 18), nullptr);
}

TEST_F(QuentaFixture, DeviceLevelValuesFollowTheTable)
{
    CQueuedQuenta d(core.get(), kId);
    EXPECT_EQ(d.GetParameterValue(Device(3)), CParameterValue()) << "no panel: the empty record";
    EXPECT_EQ(d.GetParameterValue(Device(7, 2)), CParameterValue());
    auto panel = std::make_unique<CPanelWithSelection>();
    d.SetControlPanel(std::move(panel));
    CQuentaPresetHeader& h = d.CurrentHeader();
    h.SetOutputName(1, "L");
    h.SetOutputName(2, "R");
    h.SetOutputName(4, "Sub");
    // 0x16 has bits 1, 2 and 4 set, so parameter 28 joins the names L, R and Sub for output 1. The
    // mask of 0 for output 5 gives an empty text.
    h.linkMasks[1] = 0x16;
    h.linkMasks[5] = 0;
    d.SetPresetUsed(2, true);
    d.PresetHeader(2).SetName("Talk");
    // 0x14 sets bits 2 and 4. Parameter 17 reads subs 0 and 3 as on and sub 2 as off, so there a
    // set bit means off, but sub 4 is on with its bit set. An unused preset reads off.
    d.PresetHeader(2).recallFlags = 0x14;
    // Slot 4 gets a name but is not marked used, so its name must read as two dashes.
    d.PresetHeader(4).SetName("Unused");
    d.SetSelectedPreset(2);
    d.Info().modeBits = 0x4;
    // The function sits in the low three bits and the preset above them: 7 * 8 + 5 = 61, which
    // parameter 34 reads back as 5 and parameter 38 as 7.
    d.Info().gpio[1] = (7 << 3) | 5;
    // Bit 0x80 marks the preset as modified and the rest is its number counted from 1. 0x83 is
    // therefore preset 3, slot 2, and its name reads with a leading asterisk.
    d.Info().currentPreset = 0x83;

    struct Case {
        CParameterAddress address;
        CParameterValue want;
    };
    auto onOff = [](const CParameterAddress& a, int v) { return CParameterValue(a, v, ValueKind::OnOff); };
    auto enumeration = [](const CParameterAddress& a, int v) { return CParameterValue(a, v, ValueKind::Enumeration); };
    const Case cases[] = {
        {Device(3), onOff(Device(3), 1)},
        {Device(4), onOff(Device(4), 0)},
        {Device(7, 1), onOff(Device(7, 1), 1)},
        {Device(7, 5), onOff(Device(7, 5), 0)},
        {Device(8), CParameterValue(Device(8), std::string("Hall"))},
        {Device(16, 0, 2), CParameterValue(Device(16, 0, 2), std::string("Talk"))},
        {Device(16, 0, 4), CParameterValue(Device(16, 0, 4), std::string("--"))},
        {Device(16, 0, 30), enumeration(Device(16, 0, 30), 2)},
        {Device(16, 0, 2, 1), onOff(Device(16, 0, 2, 1), 1)},
        {Device(16, 0, 31), onOff(Device(16, 0, 31), 0)},
        {Device(17, 0, 2, 0), onOff(Device(17, 0, 2, 0), 1)},
        {Device(17, 0, 2, 2), onOff(Device(17, 0, 2, 2), 0)},
        {Device(17, 0, 2, 3), onOff(Device(17, 0, 2, 3), 1)},
        {Device(17, 0, 2, 4), onOff(Device(17, 0, 2, 4), 1)},
        {Device(17, 0, 4, 0), onOff(Device(17, 0, 4, 0), 0)},
        {Device(19, 4), CParameterValue(Device(19, 4), std::string("Sub"))},
        {Device(21), CParameterValue(Device(21), std::string())},
        {Device(25, 0, 2), enumeration(Device(25, 0, 2), 1)},
        {Device(28, 1), CParameterValue(Device(28, 1), std::string("L \\ R \\ Sub"))},
        {Device(28, 5), CParameterValue(Device(28, 5), std::string())},
        {Device(28, 6), CParameterValue(Device(28, 6), std::string("Output 7"))},
        {Device(29), CParameterValue(Device(29), std::string("*Talk"))},
        {Device(34, 0, 1), enumeration(Device(34, 0, 1), 5)},
        {Device(37, 0, 2), onOff(Device(37, 0, 2), 0)},
        {Device(38, 0, 1), enumeration(Device(38, 0, 1), 7)},
        {Device(9), onOff(Device(9), 0)},
        {Device(10), CParameterValue()},
        {Device(39), CParameterValue()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.GetParameterValue(c.address), c.want) << c.address.parameter << "/" << c.address.object << "/"
                                                          << c.address.index << "/" << c.address.sub;
    // Number 0 means that no preset is current, which leaves the name empty.
    d.Info().currentPreset = 0;
    EXPECT_EQ(d.GetParameterValue(Device(29)).text, "");
}

TEST_F(QuentaFixture, EachAccessBitDisablesItsObjectsOnlyUnderAPinWithRestrictedAccess)
{
    struct Case {
        uint32_t bit;
        CParameterAddress address;
    };
    // Several addresses share a bit: 0x4 covers filters, the offset gain, the EQ bypass and device
    // parameter 33, and 0x10 covers cross-points and input gains.
    const Case cases[] = {
        {0x1, Channel(0, 0, 0)},           {0x800, Channel(0, 0, 1)},      {0x400, Channel(0, 0, 2)},
        {0x40, Channel(1, 2, 0)},          {0x4, Channel(1, 3, 1, 4)},     {0x4, Channel(1, 3, 2, 17)},
        {0x100, Channel(1, 4, 0)},         {0x10, Channel(1, 12, 0, kId, 3)}, {0x4, Channel(1, 13, 0)},
        {0x10, Channel(1, 14, 0)},         {0x4, Channel(1, -1, 32)},      {0x4, Device(33)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bit << " " << c.address.object << "/" << c.address.parameter);
        CQueuedQuenta d(core.get(), kId);
        d.Info().accessBits = c.bit;
        EXPECT_TRUE(d.IsParameterEnabled(c.address)) << "no PIN";
        d.Info().lockWord = 0x1234;
        EXPECT_TRUE(d.IsParameterEnabled(c.address)) << "a PIN without restricted access";
        // The PIN stays 0x1234 and 0x20000 adds the restricted-access flag. The access bit takes
        // effect only when both are present.
        d.Info().lockWord = 0x21234;
        EXPECT_FALSE(d.IsParameterEnabled(c.address));
        // The mask sets bits 0 to 16 except the one of the case, which shows that no other bit
        // disables the address.
        d.Info().accessBits = 0x1FFFF & ~c.bit;
        EXPECT_TRUE(d.IsParameterEnabled(c.address)) << "every other bit";
    }
    CQueuedQuenta d(core.get(), kId);
    // These addresses are disabled although the device has no PIN, because it serves nothing
    // there.
    for (const CParameterAddress& a : {Channel(0, 1, 0), Channel(0, 5, 0), Channel(0, 3, 0, 18), Channel(0, -1, 31)})
        EXPECT_FALSE(d.IsParameterEnabled(a));
    EXPECT_TRUE(d.IsParameterEnabled(Device(8)));
    EXPECT_TRUE(d.IsParameterEnabled(Channel(0, 7, 0)));
}

TEST_F(QuentaFixture, HiddenAndLockedAskTheRecord)
{
    CQueuedQuenta d(core.get(), kId);
    auto delay = d.CurrentSettings().delays[3].GetSettings();
    // The value joins two marks, 0x80 for hidden and 0x01 for locked, so one record answers both
    // questions.
    delay.lock = 0x81;
    d.CurrentSettings().delays[3].SetSettings(delay);
    EXPECT_TRUE(d.IsParameterHidden(Channel(3, 2, 0)));
    EXPECT_TRUE(d.IsParameterLocked(Channel(3, 2, 0)));
    EXPECT_FALSE(d.IsParameterLocked(Channel(2, 2, 0)));
    EXPECT_FALSE(d.IsParameterHidden(Device(8)));
    EXPECT_FALSE(d.IsParameterLocked(Channel(3, 1, 0)));
    d.Info().lockWord = 0x21234;
    d.Info().accessBits = 0x40;
    // Bit 0x40 disables a delay under this lock word, as the access table above shows, but locked
    // is answered from the delay's own record, which has no mark for output 2.
    EXPECT_FALSE(d.IsParameterLocked(Channel(2, 2, 0))) << "no access bit applies";
}

TEST_F(QuentaFixture, TheModifiedMarkIsSetOnceAndAnnouncesTheName)
{
    CQuentaDevice& d = Add();
    auto panel = std::make_unique<CFakeQuentaPanel>();
    // The device takes ownership of the panel, so the plain pointer is kept beforehand to read the
    // recorded changes.
    CFakeQuentaPanel* fake = panel.get();
    d.SetControlPanel(std::move(panel));
    core->ShowPanel(fake);
    d.Info().currentPreset = 3;
    const CParameterAddress name(d.GetId(), kDeviceLevelChannel, 0, 29, 0, 0);
    // Only changes of parameter 29, the current preset's name, are counted, so other announcements
    // cannot disturb the result.
    auto announced = [&] { return std::count(fake->changed.begin(), fake->changed.end(), name); };
    d.SetPresetModified(true);
    EXPECT_EQ(d.Info().currentPreset, 0x83);
    EXPECT_EQ(announced(), 1);
    d.SetPresetModified(true);
    EXPECT_EQ(d.Info().currentPreset, 0x83);
    EXPECT_EQ(announced(), 1) << "a second call announces nothing";
    d.SetPresetModified(false);
    EXPECT_EQ(d.Info().currentPreset, 3);
    // With no current preset there is nothing to mark, so the byte must stay 0 and not become
    // 0x80. The count of 1 below also shows that clearing the mark announced nothing for this
    // address.
    d.Info().currentPreset = 0;
    d.SetPresetModified(true);
    EXPECT_EQ(d.Info().currentPreset, 0);
    EXPECT_EQ(announced(), 1);
}
