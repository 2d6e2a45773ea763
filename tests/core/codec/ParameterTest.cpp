/*
 * Checks the small value types of the parameter layer and the bytes they are stored as. Addresses,
 * MAC addresses and random ids share one record scheme: a version word, then the raw fields,
 * written and read by the same function. A CXPArchive made without data stores, and one made over
 * a buffer loads. In each expected stream the first four bytes come before the record, so the
 * version word sits at offset 4. A load that fails must leave the target object unchanged.
 */
#include "core/codec/MacAddress.h"
#include "core/codec/ParameterValue.h"
#include "core/codec/RandomId.h"
#include "core/codec/XPArchive.h"
#include "tests/support/ByteHelpers.h"

#include <gtest/gtest.h>

TEST(ParameterAddress, ConstructSetAndCompare)
{
    const CParameterAddress zero;
    EXPECT_EQ(zero, CParameterAddress(0, 0, 0, 0, 0, 0));

    CParameterAddress a(3, -1, 16, 4, 7, 9);
    EXPECT_EQ(a.deviceId, 3);
    EXPECT_EQ(a.channel, -1);
    EXPECT_EQ(a.object, 16);
    EXPECT_EQ(a.parameter, 4);
    EXPECT_EQ(a.index, 7);
    EXPECT_EQ(a.sub, 9);

    // Every field takes part in the comparison.
    for (int field = 0; field < 6; ++field) {
        // A fresh copy on each pass, so exactly one field differs from the original. The pointer
        // table must be built anew as well, since it points into this copy.
        CParameterAddress b = a;
        int32_t* fields[] = {&b.deviceId, &b.channel, &b.object, &b.parameter, &b.index, &b.sub};
        *fields[field] += 1;
        EXPECT_NE(a, b) << field;
    }

    // Set overwrites all six fields. The core's device id is the negative number -2, distinct from
    // the -1 used as a channel above.
    a.Set(kCoreDeviceId, 0, 0, 29, 1, 2);
    EXPECT_EQ(a, CParameterAddress(-2, 0, 0, 29, 1, 2));
}

TEST(ParameterValue, EveryKindKeepsItsNumberInItsField)
{
    const CParameterAddress addr(1, 4, ObjectNumber::Filter, 2, 3, 0);

    const CParameterValue empty;
    EXPECT_EQ(empty.kind, ValueKind::None);
    EXPECT_EQ(empty.address, CParameterAddress());
    EXPECT_EQ(empty.value, 0);
    EXPECT_EQ(empty.level, 0);
    EXPECT_TRUE(empty.text.empty());

    // A number given without a kind is a level and goes into its own field; value stays 0. Code
    // that reads value for a level would therefore see 0.
    const CParameterValue level(addr, -1250);
    EXPECT_EQ(level.kind, ValueKind::Level);
    EXPECT_EQ(level.level, -1250);
    EXPECT_EQ(level.value, 0);

    const CParameterValue text(addr, std::string("Grüße"));
    EXPECT_EQ(text.kind, ValueKind::Text);
    EXPECT_EQ(text.GetText(), "Grüße");
    EXPECT_EQ(text.value, 0);
    EXPECT_EQ(text.level, 0);

    const int32_t numericKinds[] = {ValueKind::Frequency, ValueKind::Q,     ValueKind::OnOff,
                                    ValueKind::Enumeration, ValueKind::Delay, ValueKind::Time,
                                    ValueKind::Ratio,     ValueKind::IPv4,  ValueKind::TwoDigit};
    for (int32_t kind : numericKinds) {
        // The constructor stores the number as given for each kind. Even TwoDigit keeps
        // 0x0A000102, so any limit on the digits has to be applied elsewhere.
        const CParameterValue v(addr, 0x0A000102, kind);
        EXPECT_EQ(v.kind, kind);
        EXPECT_EQ(v.value, 0x0A000102);
        EXPECT_EQ(v.level, 0) << kind;
        EXPECT_TRUE(v.text.empty());
        EXPECT_EQ(v.address, addr);
    }

    // A copy carries the level and the text; changing either makes it differ.
    CParameterValue copy = level;
    EXPECT_EQ(copy, level);
    copy.level = -1200;
    EXPECT_NE(copy, level);
    CParameterValue textCopy(text);
    EXPECT_EQ(textCopy, text);
    textCopy.text = "Grüsse";
    EXPECT_NE(textCopy, text);
    // The copy owns its text: changing it above has not touched the source.
    EXPECT_EQ(text.GetText(), "Grüße");
}

TEST(ParameterAddress, RecordIsVersionThenSixFields)
{
    // Values chosen to show byte order and sign: 300 is 0x012C and is stored as 2C 01 00 00,
    // 0x01020304 as 04 03 02 01, and -7 as F9 FF FF FF.
    CParameterAddress a(-2, -1, 5, 300, 0x01020304, -7);
    CXPArchive store;
    EXPECT_TRUE(a.Serialize(store));
    const Bytes expected = Hex({1, 0, 0, 0,             1, 0, 0, 0,             0xFE, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 5, 0, 0, 0,             0x2C, 0x01, 0, 0,
                                4, 3, 2, 1,             0xF9, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Written(store), expected);

    CXPArchive load(expected.data(), expected.size());
    CParameterAddress b;
    EXPECT_TRUE(b.Serialize(load));
    EXPECT_EQ(b, a);
}

TEST(ParameterAddress, OtherRecordVersionIsConsumedAsFourBytesOnly)
{
    // The second word is version 2, where the address record knows only version 1.
    const Bytes stream = Hex({1, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0});
    CXPArchive load(stream.data(), stream.size());
    CParameterAddress a(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(a.Serialize(load));
    EXPECT_EQ(a, CParameterAddress(1, 2, 3, 4, 5, 6));
    // Four bytes ahead of the record plus the version word. The fields of the unknown version are
    // not skipped, so a caller that goes on reading would meet them next.
    EXPECT_EQ(load.GetPosition(), 8);

    // Cut short inside the fields: the address stays as it was.
    const Bytes cut = Hex({1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0, 9, 0});
    CXPArchive cutLoad(cut.data(), cut.size());
    EXPECT_FALSE(a.Serialize(cutLoad));
    EXPECT_EQ(a, CParameterAddress(1, 2, 3, 4, 5, 6));
}

TEST(MacAddress, ZeroEqualitySetAndRecord)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F};
    CMacAddress mac(raw);
    CMacAddress placeholder;
    EXPECT_TRUE(placeholder.IsZero());
    EXPECT_FALSE(mac.IsZero());
    EXPECT_NE(mac, placeholder);

    CMacAddress copy;
    copy.Set(mac);
    EXPECT_EQ(copy, mac);
    CMacAddress& self = copy;
    // Self-assignment through a reference; the address must survive it.
    copy = self;
    EXPECT_EQ(copy, mac);
    // Only the sixth byte differs, so the comparison has to run to the end.
    const uint8_t lastDiffers[6] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5E};
    EXPECT_NE(CMacAddress(lastDiffers), mac);

    CXPArchive store;
    EXPECT_TRUE(mac.Serialize(store));
    // The six bytes follow the version in order, with no length and no padding: 4 + 4 + 6 = 14
    // bytes.
    const Bytes expected = Hex({1, 0, 0, 0, 1, 0, 0, 0, 0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F});
    EXPECT_EQ(Written(store), expected);

    CXPArchive load(expected.data(), expected.size());
    CMacAddress read;
    EXPECT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, mac);

    const Bytes version2 = Hex({1, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4, 5, 6});
    CXPArchive load2(version2.data(), version2.size());
    EXPECT_FALSE(read.Serialize(load2));
    // Still the address from the earlier successful load, not the bytes 1 to 6 behind the refused
    // version.
    EXPECT_EQ(read, mac);
}

TEST(RandomId, FreshIdsDifferAndTheRecordIsVersionThenSixteenBytes)
{
    const boost::uuids::uuid a = NewRandomId();
    const boost::uuids::uuid b = NewRandomId();
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.is_nil());

    // Sixteen different bytes, 0xF0 to 0xFF, so a swapped group or reversed order shows in the
    // record.
    boost::uuids::uuid id;
    for (int i = 0; i < 16; ++i)
        id.data[i] = static_cast<uint8_t>(0xF0 + i);
    CXPArchive store;
    EXPECT_TRUE(SerializeUuid(id, store));
    const Bytes expected = Hex({1,    0,    0,    0,    1,    0,    0,    0,    0xF0, 0xF1, 0xF2, 0xF3,
                                0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF});
    EXPECT_EQ(Written(store), expected);

    CXPArchive load(expected.data(), expected.size());
    // Starts from another id, so the load has to replace all of it to pass.
    boost::uuids::uuid read = a;
    EXPECT_TRUE(SerializeUuid(read, load));
    EXPECT_EQ(read, id);

    // An older version number is refused just like a newer one: the check is for equality, not for
    // a maximum.
    const Bytes version0 = Hex({1, 0, 0, 0, 0, 0, 0, 0, 1, 2});
    CXPArchive load0(version0.data(), version0.size());
    read = a;
    EXPECT_FALSE(SerializeUuid(read, load0));
    EXPECT_EQ(read, a);
}
