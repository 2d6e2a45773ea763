// The reader builds a system of its own and leaves the core's alone.
#include "core/system/SystemFileReader.h"
#include "core/system/SystemImage.h"
#include "tests/core/system/SystemFixture.h"
#include "tests/support/ByteHelpers.h"

namespace {

// The archive version 1, then the file version.
Bytes Header(uint8_t version)
{
    return Hex({0x01, 0, 0, 0, version, 0, 0, 0});
}

// Version 1, flags 0 and 1, C 0, D FF FF FF FF, E 0, next device id 9.
const Bytes kProperties = Hex({0x01, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x09, 0, 0, 0});

// A device record: its model code and id, then version 1, the name as a
// plain string and the model code again.
Bytes DeviceRecord(int32_t id, const std::string& name, uint8_t modelLow = 0x2D)
{
    const auto idByte = [id](int shift) { return static_cast<int>((static_cast<uint32_t>(id) >> shift) & 0xFF); };
    Bytes record = Hex({modelLow, 0x01, 0, 0, idByte(0), idByte(8), idByte(16), idByte(24),
                        0x01, 0, 0, 0, static_cast<int>(name.size()), 0, 0, 0});
    record.insert(record.end(), name.begin(), name.end());
    return Concat({record, Hex({modelLow, 0x01, 0, 0})});
}

// Two devices: 301 "Left" id 1 and 302 "Right" without an id.
const Bytes kDevices = Concat({Hex({0x02, 0, 0, 0}), DeviceRecord(1, "Left"), DeviceRecord(0, "Right", 0x2E)});

class SystemFileReader : public SystemFixture
{
protected:
    CSystemFileReader::EResult Read(const Bytes& file)
    {
        image = SSystemImage();
        CXPArchive ar(file.data(), file.size());
        return CSystemFileReader(*core, m_registry).Read(ar, image, version);
    }

    SSystemImage image;
    uint32_t version = 0;
};

} // namespace

TEST_F(SystemFileReader, AFileBeforeRacksKeepsItsDevicesInAFirstRackAndCountsItsOwnIds)
{
    Add(); // the core's system, which reading must not touch
    const int32_t coreNextId = core->GetFileProperties().GetNextId();

    ASSERT_EQ(Read(Concat({Header(1), kProperties, kDevices})), CSystemFileReader::EResult::Read);
    EXPECT_EQ(version, 1u);
    ASSERT_EQ(image.devices.size(), 2u);
    EXPECT_EQ(image.devices[0]->GetName(), "Left");
    EXPECT_EQ(image.devices[1]->GetId(), 9); // from the file's counter
    EXPECT_EQ(image.properties.GetNextId(), 10);
    EXPECT_EQ(image.devices[1]->GetCore(), core.get());
    ASSERT_EQ(image.racks.size(), 1u);
    EXPECT_EQ(image.racks[0]->GetName(), "Main Rack");
    EXPECT_EQ(image.racks[0]->GetDevices(),
              (std::vector<CDevice*>{image.devices[0].get(), image.devices[1].get()}));
    EXPECT_TRUE(image.linkGroups.empty());
    EXPECT_TRUE(image.snapshots.empty());

    EXPECT_EQ(core->GetDevices().size(), 1u);
    EXPECT_EQ(core->GetFileProperties().GetNextId(), coreNextId);
    EXPECT_TRUE(window.boxes.empty()); // telling the user is the core's
}

TEST_F(SystemFileReader, ALaterVersionOrADamagedFileIsReportedAsSuch)
{
    EXPECT_EQ(Read(Header(5)), CSystemFileReader::EResult::TooNew);
    EXPECT_EQ(version, 5u);

    const struct {
        const char* what;
        Bytes file;
    } damaged[] = {
        {"no version", Hex({0x01, 0, 0, 0})},
        {"a second device with the same id",
         Concat({Header(1), kProperties, Hex({0x02, 0, 0, 0}), DeviceRecord(1, "A"), DeviceRecord(1, "B")})},
        {"the core's own id", Concat({Header(1), kProperties, Hex({0x01, 0, 0, 0}), DeviceRecord(kCoreDeviceId, "A")})},
        {"more devices than any installation", Concat({Header(1), kProperties, Hex({0x11, 0x27, 0, 0})})},
        {"cut before the link groups", Concat({Header(2), kProperties, kDevices})},
    };
    for (const auto& c : damaged)
        EXPECT_EQ(Read(c.file), CSystemFileReader::EResult::Damaged) << c.what;
    EXPECT_TRUE(window.boxes.empty());
}

// Records read over themselves only inside the reader's own image: the
// caller's archive reads as it did before, whatever the read came to.
TEST_F(SystemFileReader, TheCallersArchiveKeepsItsOwnWayOfReading)
{
    for (bool before : {false, true}) {
        for (const Bytes& file : {Concat({Header(1), kProperties, kDevices}), Hex({0x01, 0, 0, 0})}) {
            image = SSystemImage();
            CXPArchive ar(file.data(), file.size());
            ar.SetFailedReadsDiscarded(before);
            CSystemFileReader(*core, m_registry).Read(ar, image, version);
            EXPECT_EQ(ar.FailedReadsDiscarded(), before);
        }
    }
}
