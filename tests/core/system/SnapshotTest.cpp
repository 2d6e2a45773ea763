#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"
#include "tests/core/system/SystemFixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

using Snapshots = SystemFixture;

const Bytes kIdentifier = Hex({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                               0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F});

// A snapshot "Sn" with the identifier above and two blobs: device 3 with
// AA BB, device 5 with none.
const Bytes kSnapshotRecord = Concat({
    Hex({0x01, 0x00, 0x00, 0x00}),                         // archive version
    Hex({0x01, 0x00, 0x00, 0x00}),                         // record version
    Hex({0x01, 0x00, 0x00, 0x00}), kIdentifier,            // identifier record
    Hex({0x02, 0x00, 0x00, 0x00}),                         // blob count
    Hex({0x03, 0x00, 0x00, 0x00}),                         // the blob's device id
    Hex({0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,   // blob record: version, id
         0x01,                                             // flag
         0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB}),             // length, data
    Hex({0x05, 0x00, 0x00, 0x00}),                         //
    Hex({0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}),
    Hex({0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'S', 'n'}), // name record
});

boost::uuids::uuid Identifier()
{
    boost::uuids::uuid id;
    std::copy(kIdentifier.begin(), kIdentifier.end(), id.begin());
    return id;
}

std::vector<std::vector<uint8_t>> Blobs(const CSnapshot& snapshot)
{
    std::vector<std::vector<uint8_t>> blobs;
    for (const auto& blob : snapshot.GetBlobs())
        blobs.push_back(blob->data);
    return blobs;
}

} // namespace

TEST(SnapshotRecord, BlobAndSnapshotAreWrittenByteForByte)
{
    CSnapshotBlob blob(3, {0xAA, 0xBB});
    CXPArchive blobOut;
    EXPECT_TRUE(blob.Serialize(blobOut));
    EXPECT_EQ(Written(blobOut),
              Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0x02, 0, 0, 0, 0xAA, 0xBB}));

    // The identifier is drawn when the snapshot is made; read back, it is the file's.
    CSnapshot read;
    CXPArchive in(kSnapshotRecord.data(), kSnapshotRecord.size());
    EXPECT_TRUE(read.Serialize(in));
    EXPECT_EQ(read.GetName(), "Sn");
    EXPECT_EQ(read.GetIdentifier(), Identifier());
    ASSERT_EQ(read.GetBlobs().size(), 2u);
    EXPECT_EQ(read.GetBlobs()[0]->deviceId, 3);
    EXPECT_EQ(read.GetBlobs()[0]->flag, 1);
    EXPECT_EQ(read.GetBlobs()[0]->GetLength(), 2u);
    EXPECT_EQ(Blobs(read), (std::vector<std::vector<uint8_t>>{{0xAA, 0xBB}, {}}));

    CXPArchive out;
    EXPECT_TRUE(read.Serialize(out));
    EXPECT_EQ(Written(out), kSnapshotRecord);
}

TEST(SnapshotRecord, OtherVersionsAndDamagedLengthsChangeNothing)
{
    // A snapshot record of version 2: an empty snapshot keeps its fresh identifier.
    const Bytes version2 = Hex({0x01, 0, 0, 0, 0x02, 0, 0, 0});
    CSnapshot snapshot;
    const boost::uuids::uuid fresh = snapshot.GetIdentifier();
    CXPArchive in(version2.data(), version2.size());
    EXPECT_FALSE(snapshot.Serialize(in));
    EXPECT_TRUE(snapshot.GetName().empty());
    EXPECT_EQ(snapshot.GetIdentifier(), fresh);
    EXPECT_TRUE(snapshot.GetBlobs().empty());
    EXPECT_NE(CSnapshot().GetIdentifier(), fresh);

    // A blob record of version 2 inside a snapshot leaves an empty blob of that id.
    const Bytes blobVersion2 = Concat({Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0}), kIdentifier,
                                       Hex({0x01, 0, 0, 0, 0x08, 0, 0, 0, 0x02, 0, 0, 0})});
    CSnapshot withOldBlob;
    CXPArchive in2(blobVersion2.data(), blobVersion2.size());
    withOldBlob.Serialize(in2);
    ASSERT_EQ(withOldBlob.GetBlobs().size(), 1u);
    EXPECT_EQ(withOldBlob.GetBlobs()[0]->deviceId, 8);
    EXPECT_EQ(withOldBlob.GetBlobs()[0]->flag, 1);
    EXPECT_TRUE(withOldBlob.GetBlobs()[0]->data.empty());

    // A blob that claims more bytes than the stream holds is refused whole.
    const Bytes hostile = Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x04, 0, 0, 0, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0xAA});
    CSnapshotBlob blob(1, {0x01});
    CXPArchive in3(hostile.data(), hostile.size());
    EXPECT_FALSE(blob.Serialize(in3));
    EXPECT_EQ(blob.deviceId, 1);
    EXPECT_EQ(blob.data, std::vector<uint8_t>{0x01});
}

TEST_F(Snapshots, ANewSnapshotHoldsABlobOfEveryDeviceThatMakesOne)
{
    CTestDevice& loma = Add(TestModel::Loma); // makes none
    CTestDevice& selva = Add();
    selva.snapshotBytes = std::vector<uint8_t>{1, 2, 3};
    (void)loma;
    window.ClearPosted();

    core->NewSnapshot();
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL, UWM_REFRESH_TOOLBAR}));
    window.ClearPosted();
    core->NewSnapshot();
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL});

    ASSERT_EQ(core->GetSnapshots().size(), 2u);
    const CSnapshot& first = *core->GetSnapshots()[0];
    EXPECT_EQ(first.GetName(), "Snapshot 1");
    EXPECT_EQ(core->GetSnapshots()[1]->GetName(), "Snapshot 2");
    EXPECT_NE(first.GetIdentifier(), core->GetSnapshots()[1]->GetIdentifier());
    ASSERT_EQ(first.GetBlobs().size(), 1u);
    EXPECT_EQ(first.GetBlobs()[0]->deviceId, selva.GetId());
    EXPECT_EQ(first.GetBlobs()[0]->data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(core->GetSelectedSnapshot(), 0);
    EXPECT_EQ(CCore::GetSnapshotName(1), "Snapshot 2");
    EXPECT_EQ(CCore::GetSnapshotName(2), "");
    EXPECT_EQ(CCore::GetSnapshotName(-1), "");
}

TEST_F(Snapshots, OverwritingKeepsNameAndIdentifierAndCopiesTheBlobs)
{
    CTestDevice& device = Add();
    device.snapshotBytes = std::vector<uint8_t>{1};
    core->NewSnapshot();
    core->GetSnapshots()[0]->SetName("Show");
    const boost::uuids::uuid identifier = core->GetSnapshots()[0]->GetIdentifier();

    device.snapshotBytes = std::vector<uint8_t>{7, 8};
    window.ClearPosted();
    core->UpdateSnapshot();
    const CSnapshot& snapshot = *core->GetSnapshots()[0];
    EXPECT_EQ(snapshot.GetName(), "Show");
    EXPECT_EQ(snapshot.GetIdentifier(), identifier);
    EXPECT_EQ(Blobs(snapshot), (std::vector<std::vector<uint8_t>>{{7, 8}}));
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL, UWM_REFRESH_TOOLBAR}));

    core->SetSelectedSnapshot(4); // nothing selected: nothing to overwrite
    core->UpdateSnapshot();
    EXPECT_EQ(Blobs(*core->GetSnapshots()[0]), (std::vector<std::vector<uint8_t>>{{7, 8}}));
}

TEST_F(Snapshots, RecallAppliesEachBlobToItsDeviceIfItIsStillThere)
{
    CTestDevice& a = Add();
    CTestDevice& b = Add();
    a.snapshotBytes = std::vector<uint8_t>{0xA};
    b.snapshotBytes = std::vector<uint8_t>{0xB};
    core->NewSnapshot();
    core->RecallSnapshot();
    EXPECT_EQ(a.appliedBlobs, std::vector<std::vector<uint8_t>>{{0xA}});
    EXPECT_EQ(b.appliedBlobs, std::vector<std::vector<uint8_t>>{{0xB}});

    // A snapshot whose devices left recalls nothing and asks nothing, online or not.
    core->RemoveDevice(a.GetId(), true);
    core->RemoveDevice(b.GetId(), true);
    core->SetOnline(true);
    EXPECT_FALSE(core->ConfirmSnapshotRecall());
    core->RecallSnapshot();
    EXPECT_EQ(a.appliedBlobs.size(), 1u);
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(Snapshots, OnlineARecallAsksOnlyWhenADeviceOfTheSnapshotIsOffline)
{
    EXPECT_TRUE(core->ConfirmSnapshotRecall()); // offline: the caller recalls
    CTestDevice& a = Add();
    CTestDevice& b = Add();
    a.snapshotBytes = std::vector<uint8_t>{0xA};
    b.snapshotBytes = std::vector<uint8_t>{0xB};
    core->NewSnapshot();
    core->SetOnline(true);

    // Every device connected: recalled at once, no question.
    a.SetConnected(true);
    b.SetConnected(true);
    EXPECT_FALSE(core->ConfirmSnapshotRecall());
    EXPECT_EQ(a.appliedBlobs.size(), 1u);
    EXPECT_TRUE(window.boxes.empty());

    // One offline: asked; Cancel recalls nothing, OK leaves it to the caller.
    b.SetConnected(false);
    window.answers = {false, true};
    EXPECT_FALSE(core->ConfirmSnapshotRecall());
    EXPECT_TRUE(core->ConfirmSnapshotRecall());
    EXPECT_EQ(a.appliedBlobs.size(), 1u);
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].text, "Not all devices in this snapshot are online. Continue snapshot recall?");
    EXPECT_TRUE(window.boxes[0].okCancel);

    // The manager's recall: cancelled at the second question, the system is
    // as it was and not modified; recalled, it is.
    const CParameterValue recall(CParameterAddress(kCoreDeviceId, 0, 0, 26, 0, 0), 0, ValueKind::Enumeration);
    core->SetModified(false);
    window.answers = {true, false};
    Set(recall);
    EXPECT_EQ(a.appliedBlobs.size(), 1u);
    EXPECT_FALSE(core->IsModified());
    window.answers = {true, true};
    Set(recall);
    EXPECT_EQ(a.appliedBlobs.size(), 2u);
    EXPECT_TRUE(core->IsModified());

    // A snapshot without blobs is recalled at once.
    a.snapshotBytes.reset();
    b.snapshotBytes.reset();
    core->NewSnapshot();
    core->SetSelectedSnapshot(1);
    const std::size_t asked = window.boxes.size();
    EXPECT_FALSE(core->ConfirmSnapshotRecall());
    EXPECT_EQ(window.boxes.size(), asked);
}

TEST_F(Snapshots, TheManagersActionsAskFirst)
{
    CTestDevice& device = Add();
    device.snapshotBytes = std::vector<uint8_t>{1};

    // New: the first at once, then the question decides.
    EXPECT_TRUE(core->OfferNewSnapshot());
    EXPECT_TRUE(window.newSnapshotQuestions.empty());
    window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::Cancel;
    EXPECT_FALSE(core->OfferNewSnapshot());
    EXPECT_EQ(window.newSnapshotQuestions,
              std::vector<std::string>{"Do you want to overwrite 'Snapshot 1' or create a new snapshot?"});
    window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::CreateNew;
    EXPECT_TRUE(core->OfferNewSnapshot());
    device.snapshotBytes = std::vector<uint8_t>{2};
    window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::Overwrite;
    EXPECT_TRUE(core->OfferNewSnapshot());
    ASSERT_EQ(core->GetSnapshots().size(), 2u);
    EXPECT_EQ(Blobs(*core->GetSnapshots()[0]), (std::vector<std::vector<uint8_t>>{{2}}));
    EXPECT_EQ(Blobs(*core->GetSnapshots()[1]), (std::vector<std::vector<uint8_t>>{{1}}));

    // Recall: Cancel does nothing, OK recalls.
    window.answers = {false, true};
    EXPECT_FALSE(core->RecallSelectedSnapshot());
    EXPECT_TRUE(device.appliedBlobs.empty());
    EXPECT_TRUE(core->RecallSelectedSnapshot());
    EXPECT_EQ(device.appliedBlobs, std::vector<std::vector<uint8_t>>{{2}});
    EXPECT_EQ(window.boxes[1].text, "This will overwrite current settings in all devices. Continue snapshot recall?");
}

TEST_F(Snapshots, DeletingTheLastSnapshotsNeverLeavesTheSelectionBeforeTheList)
{
    for (int i = 0; i < 3; ++i)
        core->NewSnapshot();
    core->SetSelectedSnapshot(2);
    window.answers = {false};
    EXPECT_FALSE(core->DeleteSelectedSnapshot()); // Cancel
    EXPECT_EQ(core->GetSnapshots().size(), 3u);
    EXPECT_EQ(window.boxes[0].text, "This will delete the currently selected snapshot permanently. Continue?");

    window.ClearPosted();
    EXPECT_TRUE(core->DeleteSelectedSnapshot());
    EXPECT_EQ(core->GetSnapshots().size(), 2u);
    EXPECT_EQ(core->GetSelectedSnapshot(), 1); // followed the last one back
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL});

    core->SetSelectedSnapshot(0);
    EXPECT_TRUE(core->DeleteSelectedSnapshot());
    EXPECT_EQ(core->GetSelectedSnapshot(), 0);
    EXPECT_EQ(CCore::GetSnapshotName(0), "Snapshot 2");

    // The only one: nothing is left selected, and nothing breaks afterwards.
    window.ClearPosted();
    EXPECT_TRUE(core->DeleteSelectedSnapshot());
    EXPECT_TRUE(core->GetSnapshots().empty());
    EXPECT_EQ(core->GetSelectedSnapshot(), 0);
    EXPECT_EQ(core->GetSnapshot(core->GetSelectedSnapshot()), nullptr);
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_REFRESH_TOOLBAR, UWM_REFRESH_MAIN_PANEL}));
    EXPECT_FALSE(core->DeleteSelectedSnapshot());
    EXPECT_FALSE(core->RecallSelectedSnapshot());
    core->UpdateSnapshot();
    core->RecallSnapshot();
    EXPECT_TRUE(core->OfferNewSnapshot()); // a new first snapshot, at once
    EXPECT_EQ(CCore::GetSnapshotName(0), "Snapshot 1");
}

TEST(SnapshotTempFile, IsAFreshPrivateFileUnderTheTemporaryFolder)
{
    CTempDir temp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", temp.Path().c_str(), 1);

    const std::filesystem::path a = StringFromCString(CCore::GetTempFilePath());
    const std::filesystem::path b = StringFromCString(CCore::GetTempFilePath());
    EXPECT_EQ(a.parent_path(), temp.Path());
    EXPECT_NE(a, b);
    EXPECT_EQ(a.filename().string().rfind("TempFile", 0), 0u);
    EXPECT_GT(a.filename().string().size(), std::string("TempFile").size());
    ASSERT_TRUE(std::filesystem::is_regular_file(a));
    EXPECT_EQ(std::filesystem::file_size(a), 0u);
    struct stat info {};
    ASSERT_EQ(stat(a.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A temporary folder that is not one gives no path.
    const std::filesystem::path file = temp.Path() / "plain";
    std::ofstream(file) << "x";
    setenv("TMPDIR", file.c_str(), 1);
    EXPECT_TRUE(CCore::GetTempFilePath().empty());

    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
