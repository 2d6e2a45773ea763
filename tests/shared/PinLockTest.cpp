/*
 * Locks and unlocks a test device by PIN and checks the questions asked, the message boxes shown
 * and the frames queued. A fake target stands between PinLock and the user: it supplies prepared
 * answers and holds the lock word and access bits that PinLock reads and stores. The fixture
 * starts with the device in a link group, because linked devices are refused under the default
 * options. Frames stay in the device's queue, so a later check in a test also covers what earlier
 * steps queued.
 */
#include "devices/shared/PinLock.h"

#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "core/system/FamilyRegistry.h"
#include "core/system/LinkGroup.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/TestDevice.h"

namespace {

// Holds its lock state in plain fields, so a test can start from a locked word and read back what
// was stored. The device is borrowed from the fixture's core and must outlive the target.
class CFakeLockTarget : public CPinLockTarget
{
public:
    explicit CFakeLockTarget(CTestDevice& device) : m_device(device) {}

    CDevice& GetLockDevice() override { return m_device; }
    uint32_t GetLockWord() override { return lockWord; }
    uint32_t GetAccessBits() override { return accessBits; }
    void StoreLock(uint32_t word, uint32_t bits) override
    {
        lockWord = word;
        accessBits = bits;
    }
    void ShowLockChange() override { ++lockChanges; }
    // Records the question before looking for an answer, so even a cancelled one is counted. An
    // empty queue gives nullopt, the cancelled dialog; otherwise answers are used up in order, one
    // per question.
    std::optional<SPinAnswer> AskPin(const SPinQuestion& question) override
    {
        questions.push_back(question);
        if (answers.empty())
            return std::nullopt;
        const SPinAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    CString GetFirmwareLine() override { return L"Line"; }
    void SetFirmwareVersion(uint32_t) override {}
    void ShowFirmwareChange() override {}

    uint32_t lockWord = 0;
    uint32_t accessBits = 0;
    int lockChanges = 0;
    std::vector<SPinQuestion> questions;
    std::deque<SPinAnswer> answers; // then cancelled

private:
    CTestDevice& m_device;
};

// The lock frames queued: {command, value}.
std::vector<std::pair<int32_t, uint32_t>> LockFrames(CTestDevice& device)
{
    std::vector<std::pair<int32_t, uint32_t>> frames;
    // Only payloads of exactly four bytes are decoded, since GetU32LE reads a whole 32-bit word;
    // other queued messages are passed over.
    for (const CMessage* m : device.Queue())
        if (m->GetPayloadLength() == 4)
            frames.emplace_back(m->GetCommand(), GetU32LE(m->GetPayload()));
    return frames;
}

class PinLockTest : public ::testing::Test
{
protected:
    PinLockTest()
    {
        // A data folder of its own: the wrong-PIN table is written there.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        auto owned = std::make_unique<CTestDevice>(core.get(), 301, 1);
        // The core takes ownership; the plain pointer kept here is valid as long as the core is.
        device = static_cast<CTestDevice*>(core->AddDevice(std::move(owned), 0, false));
        auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
        group->AddMember(CParameterAddress(1, 0, 0, 0, 0, 0));
        core->AppendLinkGroup(std::move(group));
    }
    // The core goes first, while the window, registry and data folder it was given still exist.
    ~PinLockTest() override { core.reset(); }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CTestDevice* device = nullptr;
};

} // namespace

TEST_F(PinLockTest, WithoutTheLinkGroupRefusalNorAccessBitsALinkedDeviceLocksWithTheLockWordAlone)
{
    // The test proves nothing unless the device is linked, so stop here if the group did not take.
    ASSERT_TRUE(CCore::IsDeviceLinked(device));
    CFakeLockTarget target(*device);
    // Locking asks twice, so two answers are needed: the PIN and its confirmation.
    target.answers = {{1234, false, true, 0x55}, {1234}};
    const SPinLockOptions options{0, true, false, false};
    PinLock::LockWithPin(target, options);

    EXPECT_TRUE(window.boxes.empty());
    ASSERT_EQ(target.questions.size(), 2u);
    EXPECT_EQ(target.questions[0].prompt, "Enter PIN to lock device");
    EXPECT_FALSE(target.questions[0].showFrontPanelOption) << "no front-panel model";
    EXPECT_EQ(target.questions[1].prompt, "Confirm PIN to lock device");
    // The lock word is 0x20000 with the PIN in its low bits. No 133 frame follows, although the
    // answer carried 0x55, because access bits are off in these options.
    EXPECT_EQ(LockFrames(*device), (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x20000u | 1234}}));
    EXPECT_EQ(target.lockWord, 0x20000u | 1234);
    EXPECT_EQ(target.lockChanges, 1);
}

TEST_F(PinLockTest, TheDefaultOptionsRefuseALinkedDeviceBeforeAskingAndSendTheAccessBits)
{
    CFakeLockTarget linked(*device);
    // Nothing but the first field is given, so the link group check keeps its default and stops
    // the call before AskPin.
    PinLock::LockWithPin(linked, SPinLockOptions{301});
    EXPECT_TRUE(linked.questions.empty());
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Cannot lock devices in link groups");

    // Without its group the same device may be locked.
    core->DeleteLinkGroup(0);
    CFakeLockTarget alone(*device);
    alone.answers = {{4321, true, true, 0x55}, {4321}};
    PinLock::LockWithPin(alone, SPinLockOptions{301});
    ASSERT_FALSE(alone.questions.empty());
    EXPECT_TRUE(alone.questions[0].showFrontPanelOption);
    // The word has 0x10000 more than in the test above, and the access bits follow in a frame of
    // their own, after the lock word. The exact match also shows that the refused attempt queued
    // nothing.
    EXPECT_EQ(LockFrames(*device),
              (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x30000u | 4321}, {133, 0x55}}));
}

TEST_F(PinLockTest, UnlockingClearsOnlyThePinBitsAndAWrongPinCounts)
{
    CFakeLockTarget target(*device);
    // 0x30000 are flags above the PIN 77; they must outlast the unlocking.
    target.lockWord = 0x30000 | 77;
    target.accessBits = 0x55;
    // Each unlock call asks once: the first gets the wrong 78, the second the right 77.
    target.answers = {{78}, {77}};
    PinLock::UnlockWithPin(target);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Wrong PIN number");
    EXPECT_TRUE(LockFrames(*device).empty());

    PinLock::UnlockWithPin(target);
    EXPECT_EQ(target.lockWord, 0x30000u);
    EXPECT_EQ(target.accessBits, 0x55u);
    EXPECT_EQ(LockFrames(*device), (std::vector<std::pair<int32_t, uint32_t>>{{131, 0x30000u}}));
    EXPECT_EQ(target.lockChanges, 1);
}
