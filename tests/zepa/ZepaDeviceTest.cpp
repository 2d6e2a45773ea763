// The first wall panel's frames, queue, synchronisation and system file.
#include "tests/zepa/ZepaFixture.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "devices/zepa/ZepaClipboardContents.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/RemoteRecordBytes.h"

namespace {

Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

// The entries differ in their preset slot, 0 up to presets - 1, and name the same device. An entry
// adds 10 bytes to a sent page of 80, so the count sets the size: 5 entries give 130 bytes.
std::unique_ptr<CZepaPresetRecallItemData> PresetPage(const std::string& name, int presets = 1)
{
    auto page = std::make_unique<CZepaPresetRecallItemData>(name);
    for (int p = 0; p < presets; ++p) {
        CRemotePresetEntry entry;
        entry.mac = MacOf(0xA1);
        entry.presetSlot = p;
        page->entries.push_back(entry);
    }
    return page;
}

// Picks the page requests out of the queue in order and returns the slot from their first payload
// word. It also checks that each is marked to stay queued, as requests for different slots would
// otherwise replace one another.
std::vector<uint32_t> RequestedSlots(const std::vector<CMessage>& queued)
{
    std::vector<uint32_t> slots;
    for (const CMessage& m : queued)
        if (m.GetCommand() == Command::PresetSettingsBlock) {
            slots.push_back(GetU32LE(m.GetPayload()));
            EXPECT_TRUE(m.IsKeepQueued());
        }
    return slots;
}

class ZepaDevice : public ZepaFixture
{
};

} // namespace

TEST_F(ZepaDevice, ANewMessageReplacesAnUnsentOneOfItsHeaderButPageRequestsStay)
{
    zepa->Sync(1); // 138 {10, 10} and the name
    zepa->Info().SetScreensaverTimeout(30);
    // The messages of the first Sync are still unsent. The second must replace them, leaving two
    // instead of four, with the new timeout of 30 in the first place.
    zepa->Sync(1);
    std::vector<CMessage> queued = zepa->Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].GetCommand(), Command::WallPanelSettings);
    EXPECT_EQ(Payload(queued[0]), Concat({Le32(30), Le32(10)}));
    EXPECT_EQ(queued[1].GetCommand(), Command::DeviceName);

    zepa->ClearQueue();
    // The list names ten used slots. The ten requests carry the same command, and all of them have
    // to survive in the queue.
    zepa->Frame(Command::PresetDirectory, Concat({Le32(10), Bytes(10, 1)}));
    std::vector<uint32_t> expected(10);
    for (uint32_t i = 0; i < 10; ++i)
        expected[i] = i;
    EXPECT_EQ(RequestedSlots(zepa->Queued()), expected);
}

TEST_F(ZepaDevice, ThePageListDeletesUnusedSlotsAsksForTheUsedAndMovesTheCurrentPage)
{
    for (uint32_t slot = 0; slot < 3; ++slot)
        zepa->SetPage(slot, PresetPage("P" + std::to_string(slot)));
    zepa->SetCurrentPage(2);
    // The flags 1, 1, 0 mark slots 0 and 1 as used. Their requests are queued at once, while the
    // deletion of page 2 waits until the window's messages are pumped.
    zepa->Frame(Command::PresetDirectory, Concat({Le32(3), Hex({1, 1, 0})}));
    EXPECT_EQ(RequestedSlots(zepa->Queued()), (std::vector<uint32_t>{0, 1}));
    EXPECT_NE(zepa->GetPage(2), nullptr) << "applied on the user-interface thread";
    window.Pump();
    EXPECT_EQ(zepa->GetPage(2), nullptr);
    EXPECT_NE(zepa->GetPage(1), nullptr);
    // The current page was the deleted slot 2, so it moves down to the last page left.
    EXPECT_EQ(zepa->GetCurrentPage(), 1u);

    // None used: no page at all, and the panel redrawn.
    zepa->ClearQueue();
    // The earlier posts are cleared so that the redraw found below was caused by this list.
    window.ClearPosted();
    zepa->Frame(Command::PresetDirectory, Concat({Le32(2), Hex({0, 0})}));
    window.Pump();
    EXPECT_TRUE(zepa->Queued().empty());
    EXPECT_EQ(zepa->GetPageCount(), 0u);
    EXPECT_EQ(zepa->GetCurrentPage(), CZepaDevice::kNoPage);
    const auto posted = window.Posted();
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [&](const auto& m) {
        return m.message == UWM_REDRAW_PANEL && m.wParam == reinterpret_cast<uintptr_t>(&Panel());
    }));

    // Past the 40th entry nothing is asked; a list running past its frame is dropped.
    zepa->ClearQueue();
    // There are 40 page slots, so 45 used entries lead to 40 requests.
    zepa->Frame(Command::PresetDirectory, Concat({Le32(45), Bytes(45, 1)}));
    EXPECT_EQ(RequestedSlots(zepa->Queued()).size(), 40u);
    zepa->ClearQueue();
    // The count says five entries, but two flags follow. The whole list is dropped, and even the
    // two that are there are not asked for.
    zepa->Frame(Command::PresetDirectory, Concat({Le32(5), Hex({1, 1})}));
    EXPECT_TRUE(zepa->Queued().empty());
}

TEST_F(ZepaDevice, APageReplyFillsItsSlotAndRebuildsTheViewOfTheCurrentPage)
{
    // The slot is made current while it is still empty, so the page that arrives for it has to
    // rebuild the view.
    zepa->SetCurrentPage(4);
    // The first word is the record's length and counts itself: 4 + 4 + 4 + 60 + 4 + 6 + 4 = 86.
    // The third word, 1, is the page type, and the 1 after the name is the number of entries.
    const Bytes record = Concat({Le32(86), Le32(0), Le32(1), CRecordBytes().Text("Scenes", 60).bytes, Le32(1),
                                 Bytes(kZepaMac, kZepaMac + 6), Le32(12)});
    zepa->Frame(Command::PresetSettingsBlock, Concat({Le32(4), record}));
    window.Pump();
    auto* page = dynamic_cast<CZepaPresetRecallItemData*>(zepa->GetPage(4));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), "Scenes");
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_EQ(page->entries[0].presetSlot, 12);
    EXPECT_EQ(Panel().updateViewCalls, 1);

    // Another slot does not rebuild it; a record of another type keeps the slot's page.
    zepa->Frame(Command::PresetSettingsBlock, Concat({Le32(5), record}));
    // The same layout without entries is 4 + 4 + 4 + 60 = 72 bytes. Type 7 is not a page type, so
    // slot 4 must keep the very same page object.
    const Bytes odd = Concat({Le32(72), Le32(0), Le32(7), Bytes(60, 0)});
    zepa->Frame(Command::PresetSettingsBlock, Concat({Le32(4), odd}));
    window.Pump();
    EXPECT_EQ(Panel().updateViewCalls, 1);
    EXPECT_EQ(zepa->GetPage(4), page);
    EXPECT_NE(zepa->GetPage(5), nullptr);
}

TEST_F(ZepaDevice, TheInformationReplyRenamesTheDeviceAndTheStatusWordsAreKept)
{
    // The information image is 108 bytes long with the name at its start, the MAC at 52 and the
    // version at 60. The reply puts the model code and one more word in front of it.
    Bytes image(108, 0);
    std::copy_n("Foyer", 5, image.begin());
    std::copy(kZepaMac, kZepaMac + 6, image.begin() + 52);
    PutU32LE(image.data() + 60, 10203004);
    const Bytes reply = Concat({Le32(401), Le32(0), image});
    // One missing byte is enough for the whole reply to be ignored, so the old name stays.
    zepa->Frame(Command::DeviceInfo, Bytes(reply.begin(), reply.end() - 1));
    window.Pump();
    EXPECT_EQ(zepa->GetName(), "Panel") << "a short reply is dropped";

    window.ClearPosted();
    zepa->Frame(Command::DeviceInfo, reply);
    window.Pump();
    EXPECT_EQ(zepa->GetName(), "Foyer");
    EXPECT_EQ(zepa->GetFirmwareVersion(), 10203004u);
    const auto numbers = window.PostedNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), UWM_REFRESH_SIDEBAR), numbers.end());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), UWM_REFRESH_MAIN_PANEL), numbers.end());

    zepa->Frame(Command::DeviceStatusRecord, Concat({Le32(7), Le32(8), Le32(9)}));
    EXPECT_EQ(zepa->GetStatusWords(), (std::array<uint32_t, 3>{7, 8, 9}));
}

TEST_F(ZepaDevice, SendingGivesTimeoutsNameAndEveryPageFetchingAsksInfoAndList)
{
    zepa->SetName("Stage left");
    zepa->SetPage(0, PresetPage("A", 5));
    zepa->SetPage(1, PresetPage("B", 2));
    // The queue is emptied after the setup, so the messages counted below come from Sync alone.
    // Sync(1) sends this side's state, and Sync(0) further down asks for the panel's.
    zepa->ClearQueue();
    zepa->Sync(1);
    const std::vector<CMessage> sent = zepa->Queued();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].GetCommand(), Command::WallPanelSettings);
    EXPECT_EQ(Payload(sent[0]), Concat({Le32(10), Le32(10)}));
    EXPECT_TRUE(sent[0].ExpectsReply());
    EXPECT_EQ(sent[1].GetCommand(), Command::DeviceName);
    EXPECT_EQ(sent[1].GetPayloadLength(), 54u);
    // The name is sent as a length word of 50 and a field of that fixed size, which gives the 54
    // bytes.
    EXPECT_EQ(Payload(sent[1]), Concat({Le32(50), CRecordBytes().Text("Stage left", 50).bytes}));
    for (int i : {2, 3}) {
        EXPECT_EQ(sent[i].GetCommand(), Command::StorePreset);
        EXPECT_EQ(sent[i].GetTimeout(), 200u);
        EXPECT_TRUE(sent[i].IsKeepQueued());
        EXPECT_EQ(GetU32LE(sent[i].GetPayload() + 4), static_cast<uint32_t>(i - 2)) << "the page index";
    }
    // The pages take 80 bytes plus 10 per entry: 80 + 50 = 130 and 80 + 20 = 100.
    EXPECT_EQ(sent[2].GetPayloadLength(), 130u);
    EXPECT_EQ(sent[3].GetPayloadLength(), 100u);

    zepa->ClearQueue();
    zepa->Sync(0);
    const std::vector<CMessage> asked = zepa->Queued();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].GetView().command, Command::DeviceInfo);
    EXPECT_EQ(asked[1].GetView().command, Command::PresetDirectory);
    EXPECT_TRUE(zepa->IsLoading());
    zepa->Frame(Command::PresetDirectory, Concat({Le32(1), Hex({1})}));
    // Information and list make two expected replies, and the one used page in the list adds a
    // third. The list having arrived doesn't lower the number.
    EXPECT_EQ(zepa->GetExpectedReplies(), 3u) << "the list adds its page";
}

TEST_F(ZepaDevice, APageTooLargeForAFrameIsLoggedAndNotSent)
{
    // The limit is 1500 bytes of payload and includes that value: 142 entries give 80 + 1420 =
    // 1500 and are sent, while 150 give 1580 and leave just a log entry.
    zepa->SetPage(0, PresetPage("Huge", 150)); // 80 + 1500 bytes
    zepa->SetPage(1, PresetPage("Fits", 142)); // exactly 1500
    zepa->ClearQueue();
    zepa->SendPage(0);
    zepa->SendPage(1);
    const std::vector<CMessage> sent = zepa->Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetPayloadLength(), 1500u);
    EXPECT_NE(core->GetLog().GetText().find("not sent"), std::string::npos);
}

namespace {

// The device part: version 1, the name as a string, the model code.
Bytes DevicePart(const std::string& name)
{
    return Concat({Le32(1), Str(name), Le32(401)});
}

} // namespace

TEST_F(ZepaDevice, TheSystemFilePartIsItsTableAndTakesTheMacFromTheInformation)
{
    zepa->SetName("Bar");
    zepa->Info().SetName("Bar");
    // Slot 1 stays empty, so the test can tell the number of pages from the highest slot in use.
    zepa->SetPage(0, PresetPage("A"));
    zepa->SetPage(2, std::make_unique<CZepaRoutingChangeItemData>("R"));
    // The information and the pages are written on their own first, so the comparison is about the
    // order and the words between them and not about their inner layout.
    CXPArchive infoStore;
    zepa->Info().Serialize(infoStore);
    CXPArchive pageA;
    zepa->GetPage(0)->Serialize(pageA);
    CXPArchive pageR;
    zepa->GetPage(2)->Serialize(pageR);
    // After the device part come a version word of 1 and the information, then the page count 2.
    // Each page has its type in front, 1 for presets and 3 for routing; the empty slot leaves no
    // trace.
    const Bytes expected = Concat({DevicePart("Bar"), Le32(1), RecordWritten(infoStore), Le32(2), Le32(1),
                                   RecordWritten(pageA), Le32(3), RecordWritten(pageR)});
    CXPArchive store;
    ASSERT_TRUE(zepa->Serialize(store));
    ASSERT_EQ(RecordWritten(store), expected);

    // Read into a new device: the pages close up, the MAC is the information's.
    Bytes info(108, 0);
    std::copy(kZepaMac, kZepaMac + 6, info.begin() + 52);
    CZepaDeviceInfo withMac;
    withMac.ReadImage(info.data(), info.size());
    CXPArchive macStore;
    withMac.Serialize(macStore);
    // The count is 3, but the second entry has type 9 and no record after it. Reading has to skip
    // that word alone to find the routing page, which then lands in slot 1.
    const Bytes file = Concat({Le32(1), DevicePart("Bar"), Le32(1), RecordWritten(macStore), Le32(3), Le32(1),
                               RecordWritten(pageA), Le32(9), Le32(3), RecordWritten(pageR)});
    // The device starts without a name and with an empty MAC, so the address checked below can
    // only have come from the information in the file.
    CZepaDevice read(core.get(), 401, 7, "", CMacAddress());
    CXPArchive load(file.data(), file.size());
    ASSERT_TRUE(read.Serialize(load));
    EXPECT_EQ(read.GetMac(), CMacAddress(kZepaMac));
    EXPECT_EQ(read.GetPageCount(), 2u) << "a type outside 1 to 4 gives no page";
    EXPECT_EQ(read.GetPage(0)->GetType(), 1);
    EXPECT_EQ(read.GetPage(1)->GetType(), 3);
}

TEST_F(ZepaDevice, ADamagedSystemFilePartChangesNothing)
{
    CXPArchive pageA;
    PresetPage("A")->Serialize(pageA);
    const Bytes record = RecordWritten(pageA);
    const Bytes cut(record.begin(), record.end() - 2);
    // A valid start up to the page count: the device part, a version word of 1 and an information
    // record with 106 zero bytes. The damaged cases differ in what follows.
    const Bytes whole = Concat({DevicePart("Bar"), Le32(1), CRecordBytes().U32(1).Repeat(0, 106).bytes});
    const struct {
        const char* what;
        Bytes part;
        bool whole;
    } cases[] = {
        {"more pages than slots", Concat({whole, Le32(41)}), false},
        {"a page cut short", Concat({whole, Le32(1), Le32(1), cut}), false},
        {"another version reads no further", Concat({DevicePart("Bar"), Le32(2), Le32(5)}), true},
    };
    for (const auto& c : cases) {
        CZepaDevice read(core.get(), 401, 7, "", CMacAddress());
        // A new device with one page is used for each case. Even after a failed load that page
        // must still be there, so pages that were read may not replace the old ones until the
        // whole part has been read.
        read.SetPage(0, PresetPage("Kept"));
        const Bytes file = Concat({Le32(1), c.part});
        CXPArchive load(file.data(), file.size());
        EXPECT_EQ(read.Serialize(load), c.whole) << c.what;
        ASSERT_NE(read.GetPage(0), nullptr) << c.what;
        EXPECT_EQ(read.GetPage(0)->GetName(), "Kept") << c.what;
        EXPECT_EQ(read.GetPageCount(), 1u) << c.what;
    }
}

TEST_F(ZepaDevice, ThePageQueriesAskEveryPage)
{
    zepa->SetPage(0, PresetPage("A"));
    // This entry knows its device by the number 6 and has no MAC yet. It makes the whole device
    // invalid, although the page before it is complete.
    auto unmatched = PresetPage("B");
    unmatched->entries[0].mac = CMacAddress();
    unmatched->entries[0].deviceId = 6;
    zepa->SetPage(1, std::move(unmatched));
    EXPECT_FALSE(zepa->AreRemoteItemsValid());
    // Assigning the MAC to number 6 has to reach the second page as well, and the query is then
    // satisfied.
    zepa->AssignDeviceMac(6, MacOf(0xB2));
    EXPECT_TRUE(zepa->AreRemoteItemsValid());
    EXPECT_EQ(static_cast<CZepaPresetRecallItemData*>(zepa->GetPage(1))->entries[0].mac, MacOf(0xB2));
}

TEST_F(ZepaDevice, TheFamilyRegistersAWallPanelThatTakesGainsReportsAndCopiesIntoSlot5)
{
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Zepa);
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->isWallPanel);
    EXPECT_TRUE(family->receivesGainBroadcasts);
    EXPECT_FALSE(family->receivesRemoteFile);
    EXPECT_EQ(family->wallPanelRefresh, EWallPanelRefresh::UpdateView);
    EXPECT_EQ(family->clipboardSlot, 5);
    ASSERT_EQ(family->firmwareLines.size(), 1u);
    EXPECT_EQ(family->firmwareLines[0].prefix, L"Zepa1");
    // The device is made through the core by its model code, which shows that the registered
    // family supplies the right class.
    std::unique_ptr<CDevice> made = core->CreateDevice(ModelCode::Zepa, 0, "");
    ASSERT_NE(dynamic_cast<CZepaDevice*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDeviceType(), DeviceType::Zepa);

    std::unique_ptr<CClipboardContents> contents = registry.CreateClipboardContents(5);
    auto* copy = dynamic_cast<CZepaClipboardContents*>(contents.get());
    ASSERT_NE(copy, nullptr);
    // One page among the slots is filled by hand. Releasing must both clear the flag and delete
    // the page, so that nothing copied can be pasted afterwards.
    copy->valid = true;
    copy->pages[3] = PresetPage("Copied");
    copy->ReleaseCopiedObjects();
    EXPECT_FALSE(copy->valid);
    EXPECT_EQ(copy->pages[3], nullptr);
}
