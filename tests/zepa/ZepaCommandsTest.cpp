// The first wall panel's device-level commands, written as its controls write
// them: the model afterwards, the frames byte for byte, the main window's
// messages and boxes.
#include "tests/zepa/ZepaCommandsFixture.h"

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "devices/zepa/ZepaClipboardContents.h"

namespace {

// A device-level value frame: {-1, 0, command, 4} and the value.
Bytes ValueFrame(int32_t command, uint32_t value)
{
    // 16 header bytes and a 4-byte payload; bytes 4 to 7 stay 0 from the fill. ValueFrame(116, 4)
    // is FF FF FF FF, four zeros, 74 00 00 00, 04 00 00 00 (the length) and 04 00 00 00 (the
    // value).
    Bytes frame(20, 0);
    PutU32LE(frame.data(), 0xFFFFFFFF);
    PutU32LE(frame.data() + 8, static_cast<uint32_t>(command));
    PutU32LE(frame.data() + 12, 4);
    PutU32LE(frame.data() + 16, value);
    return frame;
}

Bytes FrameBytes(const CMessage& m)
{
    // The payload length leaves out the 16-byte header, so it is added to reach the end of the
    // frame.
    return Bytes(m.GetFrame(), m.GetFrame() + 16 + m.GetPayloadLength());
}

// The page slot each queued 114 carries, in order.
std::vector<uint32_t> SentPages(const std::vector<CMessage>& frames)
{
    // The slot is read from payload bytes 4 to 7, so each frame passed in must carry at least 8
    // payload bytes.
    std::vector<uint32_t> slots;
    for (const CMessage& m : frames)
        slots.push_back(GetU32LE(m.GetPayload() + 4));
    return slots;
}

class ZepaCommands : public ZepaCommandsFixture
{
protected:
    // The slot must hold a page, since the pointer is used without a check.
    std::string NameOf(uint32_t slot) { return zepa->GetPage(slot)->GetName(); }
    // This cast and the next are unchecked: slot 0 must already hold a page of that kind, which
    // the tests ensure by adding it to an empty table first.
    CZepaGainChangeItemData& GainPage() { return *static_cast<CZepaGainChangeItemData*>(zepa->GetPage(0)); }
    CZepaSourceSelectItemData& SourcePage() { return *static_cast<CZepaSourceSelectItemData*>(zepa->GetPage(0)); }
};

} // namespace

TEST_F(ZepaCommands, DeletingAPageMovesTheRestDownAndDropsTheLastSlot)
{
    // With five pages and P3 current, P4 moves down to slot 3, so slot 3 is sent again and slot 4
    // is dropped. Deleting P4 moves nothing, but slot 3 becomes current and is still sent.
    // Deleting the only page leaves nothing to send, and the current slot stays 0.
    const struct {
        uint32_t pages;
        uint32_t current;
        uint32_t dropped;
        uint32_t currentAfter;
        std::vector<uint32_t> resent;
    } cases[] = {
        {5, 3, 4, 3, {3}},
        {5, 4, 4, 3, {3}},
        {1, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // Every slot is emptied so that pages left by the previous case can't count towards this
        // one.
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot)
            zepa->SetPage(slot, nullptr);
        for (uint32_t n = 0; n < c.pages; ++n)
            zepa->SetPage(n, std::make_unique<CZepaRoutingChangeItemData>("P" + std::to_string(n)));
        zepa->SetCurrentPage(c.current);
        // Setting up may queue frames of its own; clearing here leaves just those of the delete
        // command.
        zepa->ClearQueue();
        Press(6);
        const auto drops = Frames(Command::DeletePreset);
        ASSERT_EQ(drops.size(), 1u) << c.pages << "/" << c.current;
        EXPECT_EQ(FrameBytes(drops[0]), ValueFrame(116, c.dropped));
        EXPECT_TRUE(drops[0].IsKeepQueued());
        EXPECT_EQ(drops[0].GetTimeout(), 200u);
        EXPECT_EQ(SentPages(Frames(Command::StorePreset)), c.resent);
        EXPECT_EQ(zepa->GetCurrentPage(), c.currentAfter);
        EXPECT_EQ(zepa->GetPageCount(), c.pages - 1);
    }
    // The last case ends with an empty table, so the panel has no page whose controls it could
    // show.
    EXPECT_EQ(ZPanel().GetVisibleGroup(), CZepaControlPanel::kNoGroup);
}

TEST_F(ZepaCommands, ThePageMenuAddsEachKindWithItsNameUpToForty)
{
    // The last two digits of a menu item match the kind AddPage takes: 35005 and AddPage(5) both
    // make a routing page, 35035 and AddPage(35) a source page. The type a page reports is a
    // separate number, 1 to 4.
    const struct {
        uint32_t item;
        int32_t type;
        const char* name;
    } cases[] = {{35003, 1, "Preset Recall"}, {35004, 2, "Gain Change"}, {35005, 3, "Routing Change"},
                 {35035, 4, "Source Select"}};
    // The table starts empty, so each new page lands in the next slot, becomes current and is the
    // one page sent.
    uint32_t slot = 0;
    for (const auto& c : cases) {
        window.menuAnswer = c.item;
        zepa->ClearQueue();
        Press(51);
        ASSERT_NE(zepa->GetPage(slot), nullptr) << c.name;
        EXPECT_EQ(zepa->GetPage(slot)->GetType(), c.type);
        EXPECT_EQ(NameOf(slot), c.name);
        EXPECT_EQ(zepa->GetCurrentPage(), slot);
        EXPECT_EQ(SentPages(Frames(Command::StorePreset)), std::vector<uint32_t>{slot});
        ++slot;
    }
    ASSERT_FALSE(window.menus.empty());
    EXPECT_EQ(window.menus.back().size(), 4u);
    // Slot 1 holds the gain page because the gain row is second in the table above; reordering the
    // rows would break this cast.
    const auto& gain = static_cast<const CZepaGainChangeItemData&>(*zepa->GetPage(1));
    EXPECT_EQ(std::vector<int32_t>({gain.maximum, gain.minimum, gain.step, gain.displayOffset, gain.flags}),
              std::vector<int32_t>({1000, -1000, 50, 0, 0}));

    // Four pages from the menu and 36 here fill the 40 slots, so the next AddPage must show a box
    // and leave the count alone.
    AddPages(3, 36);
    EXPECT_EQ(zepa->GetPageCount(), 40u);
    zepa->AddPage(4);
    EXPECT_EQ(Boxes().back(), "Maximum number of Nilo pages is 40");
    EXPECT_EQ(zepa->GetPageCount(), 40u);
}

TEST_F(ZepaCommands, ANewPageTakesTheFirstFreeSlotOfATableWithGaps)
{
    // Slots 0 and 2 are taken and slot 1 is free. The new page must go into slot 1 and become
    // current there, neither being appended at slot 3 nor overwriting "C".
    zepa->SetPage(0, std::make_unique<CZepaPresetRecallItemData>("A"));
    zepa->SetPage(2, std::make_unique<CZepaPresetRecallItemData>("C"));
    zepa->AddPage(5);
    EXPECT_EQ(NameOf(0), "A");
    EXPECT_EQ(NameOf(1), "Routing Change");
    EXPECT_EQ(NameOf(2), "C");
    EXPECT_EQ(zepa->GetCurrentPage(), 1u);
}

TEST_F(ZepaCommands, EachPageKindRefusesItsEntryPastTheFrameLimit)
{
    // `room` is the highest count at which an add still succeeds: a preset page with 132 entries
    // grows to 133, and one that already holds 133 refuses. Gain and routing pages turn from
    // accepting to refusing between 50 and 51.
    const struct {
        uint32_t kind;
        int parameter;
        std::size_t room; // entries that still take one more
        const char* refusal;
    } cases[] = {
        {3, 14, 132, "Page contains too many presets, cannot add preset"},
        {4, 18, 50, "Page contains too many gains, cannot add gain"},
        {5, 24, 50, "Page contains too many routing points, cannot add mute"},
    };
    for (const auto& c : cases) {
        // Slot 0 must be free first, because AddPage takes the first free slot and the page is
        // read back from slot 0.
        zepa->SetPage(0, nullptr);
        zepa->AddPage(c.kind);
        for (std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
            CZepaItemData* page = zepa->GetPage(0);
            const std::size_t n = c.room + extra;
            if (auto* p = dynamic_cast<CZepaPresetRecallItemData*>(page))
                p->entries.assign(n, CRemotePresetEntry{});
            else if (auto* g = dynamic_cast<CZepaGainChangeItemData*>(page))
                g->entries.assign(n, CRemoteItemEntry{});
            else
                static_cast<CZepaRoutingChangeItemData*>(page)->entries.assign(n, CRemoteItemEntry{});
            // The entries were put straight into the page, so the panel has to be refreshed before
            // a control acts on them.
            ZPanel().UpdateView();
            window.boxes.clear();
            zepa->ClearQueue();
            Press(c.parameter);
            // The entry lists belong to the separate page classes, so the type number picks the
            // cast: 1 preset, 2 gain, otherwise routing.
            const std::size_t after = page->GetType() == 1 ? static_cast<CZepaPresetRecallItemData*>(page)->entries.size()
                                      : page->GetType() == 2 ? static_cast<CZepaGainChangeItemData*>(page)->entries.size()
                                                             : static_cast<CZepaRoutingChangeItemData*>(page)->entries.size();
            EXPECT_EQ(after, extra ? n : n + 1) << c.refusal << " at " << n;
            EXPECT_EQ(Boxes(), extra ? std::vector<std::string>{c.refusal} : std::vector<std::string>{});
            EXPECT_EQ(SentPages(Frames(Command::StorePreset)), std::vector<uint32_t>{0}) << "resent either way";
        }
    }
}

TEST_F(ZepaCommands, GainLimitsClampAndAMatrixPointCapsTheMaximumAtZero)
{
    // The steps build on each other. 2000 is clamped to 1500 and -5000 to -3000; then a minimum of
    // 1500 would equal the maximum, so -3000 stays. Once an entry of kind 1 is on the page, a
    // maximum of 1200 is stored as 0.
    zepa->AddPage(4);
    SetLevel(20, 2000);
    EXPECT_EQ(GainPage().maximum, 1500);
    SetLevel(21, -5000);
    EXPECT_EQ(GainPage().minimum, -3000);
    SetLevel(21, 1500);
    EXPECT_EQ(GainPage().minimum, -3000) << "a minimum equal to the maximum is ignored";
    CRemoteItemEntry crossPoint;
    crossPoint.kind = 1;
    GainPage().entries.push_back(crossPoint);
    SetLevel(20, 1200);
    EXPECT_EQ(GainPage().maximum, 0);
    EXPECT_EQ(Get(20).level, 0);
    EXPECT_EQ(Get(21).level, -3000);

    SetLevel(31, -250);
    EXPECT_EQ(Get(31).level, -250);
    Set(32, 0);
    EXPECT_EQ(Get(32).value, 10) << "a step of 0 reads 10";
    // Parameter 33 controls bit 1 of the flags and 34 bit 2. Setting both gives 3, and clearing 33
    // must leave 2, so one switch can't wipe the other.
    Set(33, 1);
    Set(34, 1);
    Set(33, 0);
    EXPECT_EQ(GainPage().flags, 2);
    EXPECT_EQ(Get(34).value, 1);
    EXPECT_EQ(Get(33).value, 0);
}

TEST_F(ZepaCommands, TimeoutsAreClampedAndSentTogether)
{
    // 0 is raised to 1 and 500 lowered to 120.
    Set(28, 0);
    Set(29, 500);
    const auto frames = Frames(Command::WallPanelSettings);
    ASSERT_FALSE(frames.empty());
    // One frame carries both timeouts in an 8-byte payload, parameter 28 first. The last frame is
    // compared because it is the one queued after both writes.
    Bytes expected(24, 0);
    PutU32LE(expected.data(), 0xFFFFFFFF);
    PutU32LE(expected.data() + 8, 138);
    PutU32LE(expected.data() + 12, 8);
    PutU32LE(expected.data() + 16, 1);
    PutU32LE(expected.data() + 20, 120);
    EXPECT_EQ(FrameBytes(frames.back()), expected);
    EXPECT_EQ(Get(28).value, 1);
    EXPECT_EQ(Get(29).value, 120);
    EXPECT_EQ(Get(29).kind, ValueKind::Ratio);
}

TEST_F(ZepaCommands, StatesStopAtFourAndAnOutputTakesItsSourcesAlong)
{
    zepa->AddPage(35);
    // The fifth press finds four states and adds none. The size is asserted before the loop below
    // indexes states 0 to 3.
    for (int n = 0; n < 5; ++n)
        Press(45);
    ASSERT_EQ(SourcePage().states.size(), 4u);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(SourcePage().states[n].name, "State " + std::to_string(n + 1));

    EXPECT_TRUE(C().availableSources->GetEntries().empty()) << "no outputs: no sources";
    Press(38); // output channel 0 of the target
    ASSERT_EQ(SourcePage().outputs.size(), 1u);
    ASSERT_EQ(C().availableSources->GetEntries().size(), 1u);
    // Parameter 44 selects the state that parameter 42 adds the source to, so each of the first
    // two states gets one entry.
    for (int state = 0; state < 2; ++state) {
        Set(44, state);
        Press(42);
    }
    EXPECT_EQ(SourcePage().states[0].entries.size(), 1u);
    EXPECT_EQ(SourcePage().states[1].entries.size(), 1u);
    // Removing the only output must also clear the sources in every state, not just in the
    // selected one.
    Press(39);
    EXPECT_TRUE(SourcePage().outputs.empty());
    for (const auto& state : SourcePage().states)
        EXPECT_TRUE(state.entries.empty());
}

TEST_F(ZepaCommands, AMoveNeedsAPageAtTheTargetAndAGainMoveItsList)
{
    AddPages(5, 2);
    zepa->SetCurrentPage(0);
    zepa->ClearQueue();
    // The current page moves from slot 0 to slot 1 and stays current there. Both slots changed, so
    // both are sent.
    Set(49, 1);
    EXPECT_EQ(NameOf(1), "Routing Change");
    EXPECT_EQ(zepa->GetCurrentPage(), 1u);
    EXPECT_EQ(SentPages(Frames(Command::StorePreset)), std::vector<uint32_t>({0, 1}));
    zepa->ClearQueue();
    Set(49, 7);
    EXPECT_EQ(zepa->GetCurrentPage(), 1u) << "no page at 7";
    EXPECT_TRUE(Frames(Command::StorePreset).empty());

    // Both routing pages are removed so that the gain page goes into slot 0, where GainPage looks
    // for it.
    zepa->SetPage(0, nullptr);
    zepa->SetPage(1, nullptr);
    zepa->SetCurrentPage(0);
    zepa->AddPage(4);
    // The channel numbers only mark the entries, so that their order can be read after a move.
    for (int channel = 0; channel < 3; ++channel) {
        CRemoteItemEntry entry;
        entry.channel = channel;
        GainPage().entries.push_back(entry);
    }
    ZPanel().UpdateView();
    // The value is the target position and the index names the list; 16 is the gain page's list.
    // With three entries, position 3 is out of range. Moving the first entry to position 2 turns
    // 0, 1, 2 into 1, 2, 0.
    Set(50, 2, 17); // not the page's list
    EXPECT_EQ(GainPage().entries[0].channel, 0);
    Set(50, 3, 16); // past the entries
    EXPECT_EQ(GainPage().entries[0].channel, 0);
    Set(50, 2, 16);
    EXPECT_EQ(GainPage().entries[2].channel, 0);
    EXPECT_EQ(GainPage().entries[0].channel, 1);
}

TEST_F(ZepaCommands, IndexesOutsideThePagesOrEntriesDoNothing)
{
    AddPages(5, 2);
    // Adding made slot 1 current. There is no page at 5, so the selection must not change.
    Set(9, 5);
    EXPECT_EQ(zepa->GetCurrentPage(), 1u);
    EXPECT_EQ(Get(11, 5).kind, ValueKind::None);
    EXPECT_EQ(Get(11, -1).kind, ValueKind::None);
    EXPECT_EQ(Get(11, 0).text, "Routing Change");
    EXPECT_EQ(Get(10).value, 2);
    CRemoteItemEntry entry;
    static_cast<CZepaRoutingChangeItemData*>(zepa->GetPage(1))->entries.push_back(entry);
    // The current page has one entry, so a write to entry 3 is ignored and reads back as no value,
    // while entry 0 accepts the same write.
    Set(26, 1, 3, 1);
    EXPECT_EQ(Get(26, 3).kind, ValueKind::None);
    Set(26, 1, 0, 1);
    EXPECT_EQ(Get(26, 0).value, 1);
    EXPECT_EQ(Get(20).kind, ValueKind::None) << "a gain setting of a routing page";
}

TEST_F(ZepaCommands, RenamingTheDeviceKeepsFortyNineCharacters)
{
    Write(CParameterValue(At(0), std::string(60, 'x')));
    EXPECT_EQ(zepa->GetName(), std::string(49, 'x'));
}

TEST_F(ZepaCommands, PastingThreePagesOntoFiveDropsTheTwoLeft)
{
    AddPages(3, 3);
    // The timeout is 33 when the pages are copied and 44 when they are pasted, so pasting the
    // information too would show up as 33.
    zepa->Info().SetScreensaverTimeout(33);
    zepa->OnChannelMenuCommand(1, 0);
    CZepaClipboardContents* clipboard = FindZepaClipboard(*core);
    ASSERT_TRUE(clipboard && clipboard->valid);
    zepa->Info().SetScreensaverTimeout(44);
    // Two gain pages bring the table to five, with slot 4 current. The paste fills slots 0 to 2,
    // drops 3 and 4 in that order, and leaves slot 2 current.
    AddPages(4, 2);
    zepa->ClearQueue();
    zepa->OnChannelMenuCommand(2, 0);
    EXPECT_EQ(zepa->GetPageCount(), 3u);
    EXPECT_EQ(zepa->GetCurrentPage(), 2u);
    EXPECT_EQ(SentPages(Frames(Command::StorePreset)), std::vector<uint32_t>({0, 1, 2, 2})) << "the current one once more";
    const auto drops = Frames(Command::DeletePreset);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(FrameBytes(drops[0]), ValueFrame(116, 3));
    EXPECT_EQ(FrameBytes(drops[1]), ValueFrame(116, 4));
    EXPECT_EQ(zepa->Info().GetScreensaverTimeout(), 44u) << "the information is not pasted";
    // Page and clipboard must not share an object, or editing the pasted page would change what a
    // later paste gives.
    EXPECT_NE(zepa->GetPage(0), clipboard->pages[0].get()) << "a deep copy";
}

TEST_F(ZepaCommands, TheSimpleRowsChangeTheModelAndTellTheWindow)
{
    // The rows below act on a source page, and one state must exist before it can be renamed.
    zepa->AddPage(35);
    Press(45);
    const auto pane = reinterpret_cast<uintptr_t>(&ZPanel());
    // The redraw message identifies the panel by its address in wParam, so redraws meant for
    // another panel are not counted.
    const auto sentRedraw = [this, pane] {
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == UWM_REDRAW_PANEL && m.wParam == pane;
        return n;
    };
    // The refresh rows: the window redraws the panel and the page goes again.
    for (int parameter : {36, 37, 40, 41, 47}) {
        window.sent.clear();
        zepa->ClearQueue();
        Press(parameter);
        EXPECT_EQ(sentRedraw(), 1) << parameter;
        EXPECT_EQ(SentPages(Frames(Command::StorePreset)), std::vector<uint32_t>{0}) << parameter;
    }
    Write(CParameterValue(At(48), std::string("Evening")));
    EXPECT_EQ(SourcePage().states[0].name, "Evening");
    Write(CParameterValue(At(8), std::string("Lobby page")));
    EXPECT_EQ(NameOf(0), "Lobby page");
    EXPECT_EQ(Get(44).value, 0);

    zepa->ClearQueue();
    Press(2);
    ASSERT_EQ(Frames(Command::DeviceRequest).size(), 1u);
    EXPECT_EQ(FrameBytes(Frames(Command::DeviceRequest)[0]), ValueFrame(112, 0));

    // Posted messages are cleared as well, because the whole list is compared in order below.
    window.ClearPosted();
    zepa->ClearQueue();
    Write(CParameterValue(At(0), std::string("Hall")));
    EXPECT_EQ(zepa->GetName(), "Hall");
    EXPECT_EQ(Frames(Command::DeviceName).size(), 1u);
    EXPECT_EQ(window.PostedNumbers(),
              std::vector<uint32_t>({UWM_PANEL_NAME_CHANGED, UWM_REFRESH_SIDEBAR, UWM_REFRESH_MAIN_PANEL}));
    EXPECT_EQ(window.Posted()[0].wParam, pane) << "the window title of this panel";
    EXPECT_EQ(Get(0).text, "Hall");
    EXPECT_EQ(Get(1).kind, ValueKind::OnOff);

    // Another channel, or a number without a row, does nothing.
    zepa->ClearQueue();
    // This is parameter 2, which queued a request above, but addressed to channel 0 instead of -1,
    // so nothing may be queued.
    Write(CParameterValue(CParameterAddress(zepa->GetId(), 0, 0, 2, 0, 0), 1, ValueKind::Enumeration));
    Set(99, 1);
    EXPECT_TRUE(zepa->Queued().empty());
    EXPECT_EQ(Get(99).kind, ValueKind::None);
}

TEST_F(ZepaCommands, ASourcePageTakesMoreUpTo1400Bytes)
{
    zepa->AddPage(35);
    const auto fill = [this] {
        // 84 + 22 x 54 + 2 x 64: 1400 bytes.
        SourcePage().outputs.assign(54, CRemoteItemEntry{});
        // Each output counts 22 bytes and each state without sources 64, on top of a fixed 84.
        SourcePage().states.assign(2, CSourceSelectGroup{});
        // A failed ASSERT returns from this lambda only; the test itself would go on.
        ASSERT_EQ(GetSourceSelectPageSize(SourcePage()), 1400u);
        ZPanel().UpdateView();
        window.boxes.clear();
    };
    fill();
    // The size is checked before the add, so a page of exactly 1400 bytes still takes an output
    // and grows to 1422. From there both another output and a source are refused, each with its
    // own box.
    Press(38);
    EXPECT_EQ(SourcePage().outputs.size(), 55u);
    EXPECT_TRUE(Boxes().empty());
    Press(38);
    EXPECT_EQ(SourcePage().outputs.size(), 55u);
    Press(42);
    EXPECT_EQ(Boxes(), std::vector<std::string>({"Page contains too many active sources, cannot add output",
                                                 "Page contains too many active sources, cannot add source"}));
    // Filling again brings the page back to 1400 bytes and clears the boxes. The first new state
    // takes it to 1464, so the second is refused although the limit of four states is not reached.
    fill();
    Press(45);
    EXPECT_EQ(SourcePage().states.size(), 3u) << "1400 bytes still take a state";
    Press(45);
    EXPECT_EQ(SourcePage().states.size(), 3u);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Page contains too many active sources, cannot add pages state"});
}
