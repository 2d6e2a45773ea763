/*
 * Checks what a Selva device puts into words, lists and frames: the information text, the name,
 * channel-name and link-mask messages, the item lists with their captions, and the gains report
 * sent to the wall panels. Settings go in through the device's own accessors, then a Build, Get or
 * Send call is made and its result is compared with literal text or with bytes put together field
 * by field. Built messages are inspected directly, while the gains report is read from the queues
 * of two receiving devices.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/RecordBytes.h"

namespace {

// Copies the payload out through its pointer and length, so that a comparison covers the size as
// well as the content.
Bytes PayloadOf(const CMessage& message)
{
    return Bytes(message.GetPayload(), message.GetPayload() + message.GetPayloadLength());
}

} // namespace

TEST_F(SelvaFixture, InformationText)
{
    CSelvaDevice& device = Add();
    device.SetIpAddress("192.168.1.20");
    device.GetInfo().mac = {0x00, 0x1B, 0x2C, 0xAB, 0x0A, 0xFF};
    device.GetInfo().sampleRate = 48000;
    device.GetInfo().firmwareVersion = 100170;
    device.SetMessageErrorCount(3);
    device.SetSerialNumber(123456);
    EXPECT_EQ(device.GetInformationText(), "IP : 192.168.1.20\n"
                                           "MAC : 0:27:44:171:10:255 / 00:1B:2C:AB:0A:FF\n"
                                           "Sample Rate : 48000\n"
                                           "Firmware Version : 0.1.0.170\n"
                                           "Serial Number : 123456\n"
                                           "Message Error Count : 3\n");
    device.GetInfo().firmwareVersion = 0;
    // A serial number of 0 or -1 drops its whole line from the text, whereas a firmware version of
    // 0 still prints as 0.0.0.0.
    for (int32_t serial : {0, -1}) {
        device.SetSerialNumber(serial);
        const std::string text = device.GetInformationText();
        EXPECT_NE(text.find("Firmware Version : 0.0.0.0\n"), std::string::npos);
        EXPECT_EQ(text.find("Serial Number"), std::string::npos) << serial;
    }
    device.GetInfo().firmwareVersion = 123456789;
    EXPECT_NE(device.GetInformationText().find("Firmware Version : 12.34.56.789\n"), std::string::npos);
}

// The name travels in a field of 50 bytes whose last byte is kept for the terminator, so 49 bytes
// of text are the limit and longer names are cut.
TEST_F(SelvaFixture, DeviceNameFrameCutsForTheTerminator)
{
    CSelvaDevice& device = Add();
    struct Case {
        std::string name;
        std::string sent;
    };
    const std::string fifty(50, 'n');
    // The euro sign takes three bytes in UTF-8, at offsets 48 to 50. Just one of them would fit
    // below the limit of 49, so the whole character goes and 48 bytes are sent, not a broken
    // sequence.
    const std::string euroAtTheCut = std::string(48, 'e') + "\xE2\x82\xAC";
    for (const Case& c : {Case{"Stage", "Stage"}, Case{fifty, std::string(49, 'n')}, Case{std::string(60, 'x'), std::string(49, 'x')},
                          Case{euroAtTheCut, std::string(48, 'e')}}) {
        device.SetName(c.name);
        const auto message = device.BuildDeviceNameMessage();
        EXPECT_EQ(message->GetTarget(), -1);
        EXPECT_EQ(message->GetIndex(), 0);
        EXPECT_EQ(message->GetCommand(), 113);
        EXPECT_TRUE(message->ExpectsReply());
        EXPECT_EQ(message->GetTimeout(), 50u);
        CRecordBytes expected;
        expected.U32(50).Text(c.sent, 50);
        EXPECT_EQ(PayloadOf(*message), expected.bytes);
    }
    // With a USB handle set, the same message waits 100 for its reply instead of 50.
    device.SetUsbHandle(5);
    EXPECT_EQ(device.BuildDeviceNameMessage()->GetTimeout(), 100u);
}

TEST_F(SelvaFixture, ChannelNameAndLinkFrames)
{
    CSelvaDevice& device = Add();
    CSelvaPresetHeader& h = device.GetCurrentHeader();
    h.channelNames[11].fill('z'); // a full field goes as it stands
    h.routingMode = 5;
    // Bits 0 and 1 link inputs A and B, and both members carry the same mask. The other channels
    // keep just their own bit, counted from 0 again on the output side, which is why 4, 8 is
    // followed by 1, 2, 4 up to 128.
    h.linkMasks[0] = 0x3;
    h.linkMasks[1] = 0x3;
    const auto names = device.BuildChannelNamesMessage();
    EXPECT_EQ(names->GetCommand(), 122);
    CRecordBytes expected;
    // The length word counts 12 names of 12 bytes and one routing mode byte: 12 * 12 + 1 = 145.
    expected.U32(145);
    for (const char* n : {"Input A", "Input B", "Input C", "Input D"})
        expected.Text(n, 12);
    for (int o = 1; o <= 7; ++o)
        expected.Text("Output " + std::to_string(o), 12);
    expected.Text(std::string(12, 'z'), 12).U8(5);
    EXPECT_EQ(PayloadOf(*names), expected.bytes);
    EXPECT_EQ(names->GetTimeout(), 50u);

    const auto links = device.BuildLinkMasksMessage();
    EXPECT_EQ(links->GetCommand(), 127);
    EXPECT_EQ(PayloadOf(*links), Hex({3, 3, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(links->GetTarget(), -1);
}

TEST_F(SelvaFixture, ItemListsAndTexts)
{
    CSelvaDevice& device = Add(301, "Amp Rack");
    device.SetMac(CMacAddress(Hex({1, 2, 3, 4, 5, 6}).data()));
    // Slot 3 is marked before slot 0, so the list below shows that entries come in slot order and
    // not in the order of marking.
    device.SetPresetUsed(3, true);
    device.SetPresetUsed(0, true);
    device.GetPresetHeader(3).SetName("Speech");
    device.GetCurrentHeader().SetChannelName(5, "Fill");

    std::vector<CRemotePresetEntry> presets;
    device.GetPresetItems(presets);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].presetSlot, 0);
    EXPECT_EQ(presets[1].presetSlot, 3);
    EXPECT_EQ(presets[1].deviceId, device.GetId());
    EXPECT_EQ(presets[1].mac, device.GetMac());

    EXPECT_EQ(device.GetPresetItemText(3), "Amp Rack - Speech");
    // An unused slot, a negative one and one past the end at 100 share the same fallback caption,
    // so a stale item still gets a text.
    for (int slot : {1, -1, 100})
        EXPECT_EQ(device.GetPresetItemText(slot), "Amp Rack - Invalid Preset") << slot;

    struct Case {
        int filter;
        std::size_t count;
        int32_t firstChannel, firstKind;
    };
    // Filter 0 lists 12 channel gains and 4 * 8 = 32 cross-points, 44 in total; filter 1 keeps the
    // 8 outputs from channel 4 on, and filter 2 the cross-points. Kind 0 is a channel's gain and
    // kind 1 a cross-point's. The return value is 8 for each filter, so the number of entries has
    // to be read from the vector.
    for (const Case& c : {Case{0, 44, 0, 0}, Case{1, 8, 4, 0}, Case{2, 32, 4, 1}}) {
        std::vector<CRemoteItemEntry> gains;
        EXPECT_EQ(device.GetGainItems(gains, c.filter), 8);
        ASSERT_EQ(gains.size(), c.count) << c.filter;
        EXPECT_EQ(gains[0].channel, c.firstChannel);
        EXPECT_EQ(gains[0].kind, c.firstKind);
        EXPECT_EQ(gains.back().channel, 11);
        EXPECT_EQ(gains.back().modelCode, 301);
    }
    std::vector<CRemoteItemEntry> mutes;
    device.GetMuteItems(mutes);
    ASSERT_EQ(mutes.size(), 44u);
    // Cross-points output by output, inputs A-D.
    EXPECT_EQ(mutes[12].channel, 4);
    EXPECT_EQ(mutes[12].source, 0);
    EXPECT_EQ(mutes[15].source, 3);
    EXPECT_EQ(mutes[16].channel, 5);
    EXPECT_EQ(mutes[16].kind, 1);

    EXPECT_EQ(device.GetGainItemText(5, 0, 0), "Amp Rack - Fill");
    EXPECT_EQ(device.GetGainItemText(5, 2, 1), "Amp Rack - Fill - Matrix Gain from Input C");
    EXPECT_EQ(device.GetMuteItemText(4, 1, 1), "Amp Rack - Output 1 - Matrix Mute from Input B");
    // The arguments are channel, source and kind. Kind 2, channel 12, source 4 and channel -1 each
    // lie just outside their range and give the invalid caption.
    EXPECT_EQ(device.GetGainItemText(5, 0, 2), "Amp Rack - Invalid Gain");
    EXPECT_EQ(device.GetGainItemText(12, 0, 0), "Amp Rack - Invalid Gain");
    EXPECT_EQ(device.GetGainItemText(4, 4, 1), "Amp Rack - Invalid Gain");
    EXPECT_EQ(device.GetMuteItemText(-1, 0, 0), "Amp Rack - Invalid Mute");
}

TEST_F(SelvaFixture, GainsReportReachesTheWallPanels)
{
    CSelvaDevice& device = Add(301, "Rack");
    device.SetMac(CMacAddress(Hex({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}).data()));
    CSelvaSettings& s = device.GetCurrentSettings();
    for (int c = 0; c < 12; ++c) {
        auto g = s.gains[c].GetSettings();
        g.gain = -10 * (c + 1);
        s.gains[c].SetSettings(g);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) {
            auto g = s.crossPoints[CSelvaSettings::CrossPoint(i, j)].GetSettings();
            // The value names its own cross-point: input 2 to output index 3 gets -302, so swapped
            // indices in the report would show up.
            g.gain = -(100 * j + i);
            s.crossPoints[CSelvaSettings::CrossPoint(i, j)].SetSettings(g);
        }
    auto zepa = core->CreateDevice(ModelCode::Zepa, 0, "");
    auto ivra = core->CreateDevice(ModelCode::Ivra, 0, "");
    // The core takes ownership through the move, so the panels are reached afterwards by the
    // pointer that AddDevice returns.
    auto* zepaDevice = static_cast<CTestDevice*>(core->AddDevice(std::move(zepa), 0, false));
    auto* ivraDevice = static_cast<CTestDevice*>(core->AddDevice(std::move(ivra), 0, false));

    device.SendGainsToRemotePanels();

    CRecordBytes expected;
    // Six MAC bytes are filled up with two zeros to eight, then comes the count of 44 gains. With
    // the first word that makes 4 + 8 + 4 + 44 * 4 = 192 bytes.
    expected.U32(301).U8(0x11).U8(0x22).U8(0x33).U8(0x44).U8(0x55).U8(0x66).U8(0).U8(0).U32(44);
    for (int c = 0; c < 12; ++c)
        expected.U32(static_cast<uint32_t>(-10 * (c + 1)));
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 4; ++i)
            expected.U32(static_cast<uint32_t>(-(100 * j + i)));
    ASSERT_EQ(expected.bytes.size(), 192u);
    for (CTestDevice* panel : {zepaDevice, ivraDevice}) {
        const auto queue = panel->Queue();
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->GetCommand(), 136);
        EXPECT_EQ(PayloadOf(*queue[0]), expected.bytes);
    }
}
