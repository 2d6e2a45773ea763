/*
 * Checks how a CRack keeps its name, flags and ordered device list, and how Serialize carries them
 * both ways: into an empty archive, or out of one built over existing bytes. A record holds device
 * ids, not devices, so reading looks each id up in the core the rack was made with. The devices
 * therefore have to be added to the system first, and they get ids from 1 upwards in that order.
 */
#include "tests/support/ByteHelpers.h"
#include "tests/core/system/SystemFixture.h"

namespace {

using Racks = SystemFixture;

} // namespace

TEST_F(Racks, ARackRecordIsWrittenByteForByte)
{
    CTestDevice& a = Add();
    Add();
    CTestDevice& c = Add();
    CRack rack(core.get());
    EXPECT_EQ(rack.GetName(), "Rack");
    rack.SetName("Stage");
    rack.SetCollapsed(true);
    // Device 3 goes in before device 1, so the record shows the rack's own order and not that of
    // the ids. The second device stays out.
    rack.AddDevice(&c);
    rack.AddDevice(&a);

    CXPArchive out;
    EXPECT_TRUE(rack.Serialize(out));
    EXPECT_EQ(Written(out), Hex({
                                0x01, 0x00, 0x00, 0x00,                         // archive version
                                0x01, 0x00, 0x00, 0x00,                         // record version
                                0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, // name record
                                'S', 't', 'a', 'g', 'e',                        //
                                0x01,                                           // collapsed
                                0x00,                                           // second flag
                                0x02, 0x00, 0x00, 0x00,                         // device count
                                0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // ids 3, 1
                            }));
}

TEST_F(Racks, ReadingResolvesStoredIdsAgainstTheSystemAndSkipsTheMissing)
{
    Add();
    Add();
    Add();
    Add(); // ids 1 to 4
    const Bytes record = Hex({
        0x01, 0x00, 0x00, 0x00,                                     // archive version
        0x01, 0x00, 0x00, 0x00,                                     // record version
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'F', 'X',   // name
        0x01, 0x01,                                                 // collapsed, second flag
        0x03, 0x00, 0x00, 0x00,                                     // three ids
        0x03, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
    });
    CRack rack(core.get());
    CXPArchive in(record.data(), record.size());
    EXPECT_TRUE(rack.Serialize(in));
    EXPECT_EQ(rack.GetName(), "FX");
    EXPECT_TRUE(rack.IsCollapsed());
    EXPECT_TRUE(rack.GetSecondFlag());
    // No device has id 9, so it is left out without a gap, and the read still succeeds.
    EXPECT_EQ(rack.GetDevices(), (std::vector<CDevice*>{Device(3), Device(4)}));

    // Another version leaves the rack as it was; a short one keeps what it read.
    const Bytes version2 = Hex({0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0});
    CRack other(core.get());
    CXPArchive in2(version2.data(), version2.size());
    EXPECT_FALSE(other.Serialize(in2));
    // The version is checked before any field is changed, so the default name stays.
    EXPECT_EQ(other.GetName(), "Rack");
    EXPECT_FALSE(other.IsCollapsed());

    const Bytes cut(record.begin(), record.end() - 6); // the last id and a half gone
    CRack partial(core.get());
    CXPArchive in3(cut.data(), cut.size());
    EXPECT_FALSE(partial.Serialize(in3));
    // The count still says three, but only id 3 is complete. It stays in the rack although the
    // read fails, and the two bytes left of the next id add nothing.
    EXPECT_EQ(partial.GetDevices(), std::vector<CDevice*>{Device(3)});
}

TEST_F(Racks, RemoveTakesTheFirstOccurrenceOnly)
{
    CTestDevice& a = Add();
    CTestDevice& b = Add();
    CRack rack(core.get());
    // The casts give the list one element type, which the loop needs. The same device may be in a
    // rack twice.
    for (CDevice* d : {static_cast<CDevice*>(&a), static_cast<CDevice*>(&b), static_cast<CDevice*>(&a)})
        rack.AddDevice(d);
    EXPECT_TRUE(rack.RemoveDevice(&a));
    // The later entry of the same device stays, and the rest keep their order.
    EXPECT_EQ(rack.GetDevices(), (std::vector<CDevice*>{&b, &a}));
    EXPECT_FALSE(rack.RemoveDevice(nullptr));
}
