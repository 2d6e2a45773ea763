/*
 * Checks what a Quenta device offers to wall panels: the list of gain and mute targets, their
 * texts, and the gains record queued for the panels when a gain changes. Outputs come first and
 * cross-points after them, in the target list and in the record alike. The sending test adds two
 * panels to the core, changes values and reads the record back from the panels' queues.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "tests/quenta/QuentaCore.h"
#include "tests/support/RecordBytes.h"

namespace {

using QuentaWallPanels = QuentaCoreFixture;
constexpr const uint8_t* kMacBytes = CQuentaUnderTest::kMac;

} // namespace

TEST_F(QuentaWallPanels, WallPanelTargetsListOutputsThenCrossPointsOutputMajor)
{
    std::vector<CRemoteItemEntry> all;
    // 16 outputs and 16 * 16 cross-points make 272. A cross-point stands at 16 + 16 * channel +
    // source, so channel 15 with source 15 is entry 271.
    EXPECT_EQ(device->GetGainItems(all, 0), 272);
    ASSERT_EQ(all.size(), 272u);
    for (int o = 0; o < 16; ++o) {
        EXPECT_EQ(all[o].kind, 0);
        EXPECT_EQ(all[o].channel, o);
    }
    EXPECT_EQ(std::tuple(all[16].kind, all[16].channel, all[16].source), std::tuple(12, 0, 0));
    EXPECT_EQ(std::tuple(all[17].kind, all[17].channel, all[17].source), std::tuple(12, 0, 1));
    EXPECT_EQ(std::tuple(all[271].kind, all[271].channel, all[271].source), std::tuple(12, 15, 15));
    EXPECT_EQ(all[0].mac, CMacAddress(kMacBytes));
    EXPECT_EQ(all[0].modelCode, 502);
    EXPECT_EQ(all[0].deviceId, device->GetId());

    // The second argument of GetGainItems selects the part: 0 gives both, 1 the outputs, 2 the
    // cross-points and 3 nothing.
    std::vector<CRemoteItemEntry> outputs, crossPoints, none, mutes;
    device->GetGainItems(outputs, 1);
    device->GetGainItems(crossPoints, 2);
    device->GetGainItems(none, 3);
    device->GetMuteItems(mutes);
    EXPECT_EQ(outputs, std::vector<CRemoteItemEntry>(all.begin(), all.begin() + 16));
    EXPECT_EQ(crossPoints, std::vector<CRemoteItemEntry>(all.begin() + 16, all.end()));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(mutes, all);
}

TEST_F(QuentaWallPanels, TargetTextsNameTheOutputAndTheNetworkInputAsTheyAreNow)
{
    device->SetName("Stage");
    EXPECT_EQ(device->GetGainItemText(3, 0, 0), "Stage - Output 4");
    EXPECT_EQ(device->GetMuteItemText(3, 1, 12), "Stage - Output 4 - Network In Dante In 2");
    device->CurrentHeader().SetOutputName(3, "Fills");
    EXPECT_EQ(device->GetGainItemText(3, 1, 12), "Stage - Fills - Network In Dante In 2");
    // Each row has one bad value: output 16, output -1, source 16, and kind 4, which is neither 0
    // for an output nor 12 for a cross-point.
    for (const auto& [channel, source, kind] : {std::tuple(16, 0, 0), std::tuple(-1, 0, 12), std::tuple(2, 16, 12),
                                                std::tuple(2, 0, 4)}) {
        EXPECT_EQ(device->GetGainItemText(channel, source, kind), "Stage - Invalid Gain");
        EXPECT_EQ(device->GetMuteItemText(channel, source, kind), "Stage - Invalid Mute");
    }
}

TEST_F(QuentaWallPanels, AUserGainChangeSendsTheGainsRecordToEveryWallPanel)
{
    std::vector<CTestDevice*> panels;
    for (int32_t model : {401, 405}) {
        CDevice* added = core->AddDevice(core->CreateDevice(model, 0, ""), 0, false);
        panels.push_back(static_cast<CTestDevice*>(added));
    }
    GoOnline();
    const auto records = [&] {
        std::vector<Bytes> out;
        for (CTestDevice* p : panels)
            for (const CMessage* m : p->Queue())
                if (m->GetCommand() == 136)
                    out.emplace_back(m->GetPayload(), m->GetPayload() + m->GetPayloadLength());
        return out;
    };
    // Disconnecting drops what is queued, so the next count starts from zero; the panel is
    // connected again at once to receive later records.
    const auto clear = [&] {
        for (CTestDevice* p : panels) {
            p->Disconnect();
            p->SetConnected(true);
        }
    };
    const int32_t id = device->GetId();
    CQuentaSettings& s = device->CurrentSettings();
    for (int o = 0; o < 16; ++o)
        for (int n = 0; n < 16; ++n) {
            auto g = s.crossPoints[CQuentaSettings::CrossPoint(n, o)].GetSettings();
            // Gives each cross-point its own value from 0 to -255, so that a record with outputs
            // and inputs swapped would not match.
            g.gain = -(16 * o + n);
            s.crossPoints[CQuentaSettings::CrossPoint(n, o)].SetSettings(g);
        }
    CParameterValue gain = device->GetParameterValue({id, 7, 0, 0, 0, 0});
    gain.level = -450;
    SetThroughCore(gain);

    std::vector<Bytes> sent = records();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], sent[1]);
    CRecordBytes want;
    want.U32(502).U32(0x50441C00).U32(0x5251).U32(528);
    for (int o = 0; o < 16; ++o)
        want.U32(static_cast<uint32_t>(o == 7 ? -450 : 0));
    for (int o = 0; o < 16; ++o)
        for (int n = 0; n < 16; ++n)
            want.U32(static_cast<uint32_t>(-(16 * o + n)));
    // Four header words and 272 gains take 16 + 1088 = 1104 bytes; the rest of the 2128 is zero.
    want.bytes.resize(2128, 0);
    EXPECT_EQ(sent[0], want.bytes);

    // A cross-point gain sends it too; a mute, or a value with the send flag
    // off, sends none.
    clear();
    SetThroughCore(CParameterValue({id, 2, 12, 0, 0, 4}, 0, ValueKind::Level));
    EXPECT_EQ(records().size(), 2u);
    clear();
    SetThroughCore(CParameterValue({id, 2, 0, 1, 0, 0}, 1, ValueKind::OnOff));
    gain.level = -300;
    device->SetParameterValue(gain, false, false);
    EXPECT_TRUE(records().empty());
}
