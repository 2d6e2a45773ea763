/*
 * Runs the numbered device-level commands of a Quenta device the way a control would, as parameter
 * values passed through the core. Each test sets the device's state, issues commands and then
 * looks at three results: the changed state, the frames left in the queue and the questions put to
 * the user. The device is online from the start and the queue is emptied between checks, so that
 * every frame can be traced to the commands just given. Refusals count as much as effects:
 * cancelled questions, numbers out of range, a missing panel and access bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/quenta/QuentaCore.h"
#include "tests/support/RecordBytes.h"

namespace {

class QuentaCommands : public QuentaCoreFixture
{
protected:
    QuentaCommands() { GoOnline(); }

    // A control's write of command n: from the user, through the core.
    void Command(int32_t n, int32_t value, int32_t object = 0, int32_t index = 0, int32_t sub = 0,
                 const std::string& text = {})
    {
        // A text that is not empty makes this a text value, and otherwise it is an enumeration.
        // The command number and its index and sub-index are all part of the address.
        CParameterValue v(CParameterAddress(device->GetId(), kDeviceLevelChannel, object, n, index, sub), value,
                          text.empty() ? ValueKind::Enumeration : ValueKind::Text);
        v.text = text;
        SetThroughCore(v);
    }
    void TextCommand(int32_t n, const std::string& text, int32_t object = 0, int32_t index = 0)
    {
        Command(n, 0, object, index, 0, text);
    }
    std::vector<CMessage> TakeQueued()
    {
        // The queue is copied and then cleared, so the next call returns only what was queued in
        // between.
        std::vector<CMessage> queued = device->Queued();
        device->ClearQueue();
        return queued;
    }
    static Bytes PayloadOf(const CMessage& m) { return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength()); }
    void UsePreset(int slot, const std::string& name = "Stored")
    {
        // Sets the slot up directly on the device rather than through a command under test.
        device->SetPresetUsed(slot, true);
        device->PresetHeader(slot).SetName(name);
    }
};

} // namespace

TEST_F(QuentaCommands, TheLinkColumnIsWhatGetLinkBehaviourReads)
{
    // Runs on to 40 to cover numbers outside the listed ones, which have to come out as Local.
    for (int32_t n = 0; n <= 40; ++n) {
        int want = LinkBehaviour::Local;
        if (n == 32 || n == 33)
            want = LinkBehaviour::Linked;
        else if ((n >= 11 && n <= 13) || (n >= 18 && n <= 27) || n == 29 || n == 30 || n == 34 || n == 38)
            want = LinkBehaviour::LocalWithWarning;
        const CParameterValue v(CParameterAddress(device->GetId(), -1, 0, n, 0, 0), 1, ValueKind::OnOff);
        EXPECT_EQ(device->GetLinkBehaviour(v), want) << n;
    }
    // The same call with channel 3 instead of -1 is an ordinary channel parameter, and those are
    // linked.
    EXPECT_EQ(device->GetLinkBehaviour(CParameterValue({device->GetId(), 3, 0, 0, 0, 0}, 0)), LinkBehaviour::Linked);
}

TEST_F(QuentaCommands, RenamingTheDeviceKeepsFortyNineBytesAndSendsTheName)
{
    const std::string sixty(60, 'a');
    // Covers lengths above, at and just past the limit: 60 and 50 bytes are cut to 49, and 49 stay
    // whole. The letters differ so that each round really changes the name.
    for (const auto& [text, kept] : {std::pair{sixty, std::string(49, 'a')}, std::pair{std::string(49, 'b'), std::string(49, 'b')},
                                     std::pair{std::string(50, 'c'), std::string(49, 'c')}}) {
        window.ClearPosted();
        TextCommand(8, text);
        EXPECT_EQ(device->GetName(), kept);
        const std::vector<CMessage> queued = TakeQueued();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), 113);
        for (uint32_t m : {UWM_PANEL_NAME_CHANGED, UWM_REFRESH_SIDEBAR, UWM_REFRESH_MAIN_PANEL, UWM_DEVICE_LOAD_COMPLETE})
            EXPECT_EQ(Count(m), 1) << m;
    }
}

TEST_F(QuentaCommands, IdentifyModeBitsAndGpioSendTheirFrames)
{
    Command(10, 1);
    std::vector<CMessage> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 112);
    EXPECT_EQ(queued[0].GetTarget(), -1);
    EXPECT_EQ(PayloadOf(queued[0]), Words({0}));
    EXPECT_TRUE(queued[0].ExpectsReply());

    device->Info().modeBits = 0x21;
    // Index 3 sets bit 3, so 0x21 becomes 0x29; the payload is the whole word, not the single bit.
    Command(25, 1, 0, 3);
    queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 130);
    EXPECT_EQ(PayloadOf(queued[0]), Words({0x29}));
    Command(25, 1, 0, 9); // no such bit: the byte goes unchanged
    queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(PayloadOf(queued[0]), Words({0x29}));

    // GPIO 2 holds preset 5 (bits 3-7) with function 3.
    device->Info().gpio = {0, 0, static_cast<uint8_t>(5 << 3 | 3), 0};
    // The byte holds the function in bits 0-2 and the preset above them. Function 4 turns 5 << 3 |
    // 3 = 43 into 44, while function 1 drops the preset and leaves 1.
    Command(34, 4, 0, 2);
    EXPECT_EQ(device->Info().gpio[2], 5 << 3 | 4) << "a preset function keeps the preset";
    Command(34, 1, 0, 2);
    EXPECT_EQ(device->Info().gpio[2], 1) << "another function clears it";
    Command(38, 7, 0, 2);
    EXPECT_EQ(device->Info().gpio[2], 7 << 3 | 1);
    Command(34, 2, 0, 4); // no such GPIO
    queued = TakeQueued();
    // The frame carries all four GPIO bytes, so the newest one makes those before it obsolete.
    ASSERT_EQ(queued.size(), 1u) << "each replaces the one before";
    EXPECT_EQ(queued[0].GetCommand(), 142);
    EXPECT_EQ(PayloadOf(queued[0]), (Bytes{0, 0, 7 << 3 | 1, 0}));
}

TEST_F(QuentaCommands, PresetCommandsAskWhereThePartSaysAndSendTheirFrames)
{
    // 11 asks only for a used slot; Cancel stores nothing.
    device->SetSelectedPreset(2);
    Command(11, 1);
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(device->IsPresetUsed(2));
    device->SetSelectedPreset(3);
    UsePreset(3);
    // One Cancel is lined up for the next question. Once it is used up, a box counts as confirmed,
    // which is how command 13 below goes through.
    window.answers = {false};
    // Drops what storing slot 2 may have queued, or the check for an empty queue after Cancel
    // would see it.
    TakeQueued();
    Command(11, 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "This will overwrite the currently stored preset. Continue?");
    EXPECT_TRUE(TakeQueued().empty());

    // 13 asks, and on OK deletes.
    window.boxes.clear();
    Command(13, 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "This will permanently delete the currently selected preset. Continue?");
    EXPECT_FALSE(device->IsPresetUsed(3));
    TakeQueued();

    // 15 names slot n, cut to 63 bytes, and sends that slot, not the selected one.
    UsePreset(6);
    TextCommand(15, std::string(70, 'x'), 0, 6);
    EXPECT_EQ(device->GetPresetName(6), std::string(63, 'x'));
    std::vector<CMessage> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 117);
    CRecordBytes want;
    // Slot, field size and a 64-byte field make 72 bytes. A name is cut to 63, which leaves the
    // last byte zero.
    want.U32(6).U32(64).Text(std::string(63, 'x'), 64);
    EXPECT_EQ(PayloadOf(queued[0]), want.bytes);
    ASSERT_EQ(want.bytes.size(), 72u);

    // 16 selects only from the list's row 30.
    Command(16, 9, 0, 12);
    EXPECT_EQ(device->GetSelectedPreset(), 3);
    Command(16, 9, 0, 30);
    EXPECT_EQ(device->GetSelectedPreset(), 9);

    // 17: items 0-3 are on while clear, item 4 while set; 134 for any slot below 30.
    device->PresetHeader(6).recallFlags = 0;
    // Item 1 switched off sets bit 1 (0x2) and item 4 switched on sets bit 4 (0x10), together
    // 0x12. Switching item 1 on again clears its bit and leaves 0x10.
    Command(17, 0, 0, 6, 1);
    Command(17, 1, 0, 6, 4);
    EXPECT_EQ(device->PresetHeader(6).recallFlags, 0x12u);
    Command(17, 1, 0, 6, 1);
    EXPECT_EQ(device->PresetHeader(6).recallFlags, 0x10u);
    queued = TakeQueued();
    // Three changes to the same slot leave a single frame with the latest word.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].GetCommand(), 134);
    EXPECT_EQ(PayloadOf(queued[0]), Words({6, 0x10}));
    Command(17, 1, 0, 20, 0); // an empty slot: its word unchanged, still sent
    queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(PayloadOf(queued[0]), Words({20, 0}));

    // 37 recalls slot n when used; 24 asks before the reset.
    UsePreset(8);
    Command(37, 1, 0, 8);
    queued = TakeQueued();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0].GetCommand(), 115);
    // The current preset is counted from one, so slot 8 is reported as 9.
    EXPECT_EQ(device->Info().currentPreset, 9);
    window.boxes.clear();
    window.answers = {false};
    Command(24, 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "This will reset the current settings and mute the device. Continue?");
    EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(QuentaCommands, OutputNamesLinkingLockAndFilesReachTheirFlows)
{
    TextCommand(19, "Fifteen chars!!", 4);
    // Output names are cut to 11 characters. The next command names output 16, which does not
    // exist, and leaves no second entry in the calls.
    EXPECT_EQ(device->CurrentHeader().GetOutputName(4), "Fifteen cha");
    TextCommand(19, "Nowhere", 16);
    Command(20, 1);
    // The device has to be busy while the dialog is open and free again once it has closed.
    EXPECT_TRUE(device->busyInDialog);
    EXPECT_FALSE(device->IsBusy());
    Command(30, 1);
    Command(36, 1);
    for (int32_t n : {22, 23, 26, 27})
        Command(n, 1);
    EXPECT_EQ(device->calls, (std::vector<std::string>{"output names", "linking", "lock", "lock", "file 22", "file 23",
                                                        "file 26", "file 27"}));
}

TEST_F(QuentaCommands, PanelCommandsNeedAPanel)
{
    // With no panel set these commands must do nothing, not even record that the global EQ is
    // shown.
    for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 14, 31})
        Command(n, 1);
    EXPECT_FALSE(device->IsGlobalEqShown());
    EXPECT_EQ(Count(UWM_REDRAW_PANEL), 0);

    struct CGlobalEqPanel : CQuentaViewPanel {
        void SetShowGlobalEq(bool shown) override { globalEq.push_back(shown); }
        void SelectOutput(int output) override { selected.push_back(output); }
        std::vector<bool> globalEq;
        std::vector<int> selected;
    };
    auto owned = std::make_unique<CGlobalEqPanel>();
    // The reference is taken before ownership passes to the device. It stays valid because only
    // the pointer moves, not the panel.
    CGlobalEqPanel& panel = *owned;
    device->SetControlPanel(std::move(owned));
    Command(31, 1);
    Command(31, 0);
    EXPECT_EQ(panel.globalEq, (std::vector<bool>{true, false}));
    Command(3, 1);
    // Command 7 takes the output from the object and shows view 0. Command 2 takes it from the
    // sub-index instead: 5 is selected in view 2.
    Command(7, 1, 9);
    Command(2, 1, 0, 1, 5);
    EXPECT_EQ(panel.views, (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(panel.selected, (std::vector<int>{9, 5}));
}

TEST_F(QuentaCommands, TheAccessBitsRefuseTheUsersPresetLinkingAndFileCommands)
{
    UsePreset(0);
    device->SetSelectedPreset(0);
    device->Info().lockWord = 0x77 | LockWord::kRestrictedAccess;
    // Each row sets only the one bit that should refuse its command, so no other bit can be the
    // cause.
    const struct {
        int32_t command;
        uint32_t bit;
    } rows[] = {{11, 0x2000}, {13, 0x2000}, {15, 0x2000}, {12, 0x4000}, {37, 0x4000},
                {20, 0x8000}, {22, 0x10000}, {24, 0x10000}, {26, 0x10000}, {33, 0x4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        device->Info().accessBits = row.bit;
        window.boxes.clear();
        Command(row.command, 1, 0, 0, 0, row.command == 15 ? "Renamed" : "");
        // The refusal comes before any question, so the user is not asked to confirm something
        // that is then denied.
        EXPECT_TRUE(window.boxes.empty());
        EXPECT_TRUE(TakeQueued().empty());
    }
    // Checked after all the rows: no dialog or file flow was started, and preset 0 is still there
    // under its old name.
    EXPECT_TRUE(device->calls.empty());
    EXPECT_TRUE(device->IsPresetUsed(0));
    EXPECT_EQ(device->GetPresetName(0), "Stored");
}
