/*
 * Checks how a wall panel's relay event is decoded and matched to a device. Small builders append
 * little-endian words and MAC addresses to a common 72-byte head, giving one payload for each
 * event type, and Decode hands them over the way a processor gets them. The tests then read the
 * decoded lists, cut the payloads at every length, and ask each family's contract which item kinds
 * and source matrices it takes. The builders' order of appends is the wire layout, so moving one
 * changes the offsets.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kMacA[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
const uint8_t kMacB[6] = {0x00, 0x1C, 0x44, 0x09, 0x09, 0x09};

// The old size is kept as an offset and data() is read after the resize, because growing may move
// the buffer.
void U32(Bytes& b, uint32_t v)
{
    const size_t at = b.size();
    b.resize(at + 4);
    PutU32LE(b.data() + at, v);
}

void Words(Bytes& b, std::initializer_list<uint32_t> words)
{
    for (uint32_t w : words)
        U32(b, w);
}

void Mac(Bytes& b, const uint8_t* mac)
{
    b.insert(b.end(), mac, mac + 6);
}

// A whole payload as a wall panel sends it: the record length and a page
// index that nobody reads, the type at 8, the item name at 12 to 71.
Bytes Payload(uint32_t type)
{
    // The zero fill also ends the item name: only five letters are copied, without their
    // terminator. What a type adds starts at 72.
    Bytes b(72, 0);
    PutU32LE(b.data(), 0x1F4);
    PutU32LE(b.data() + 4, 3); // a page index, not the type
    PutU32LE(b.data() + 8, type);
    std::memcpy(b.data() + 12, "Stage", 5);
    return b;
}

// As a processor is handed it: 4 bytes into the payload, the payload's length.
std::optional<SWallPanelRelay> Decode(const Bytes& payload)
{
    // The length counts from the payload's start but the pointer is 4 bytes in, so only length - 4
    // bytes can be read from it, and the type at 8 lies at offset 4 here.
    return DecodeWallPanelRelay(payload.data() + 4, static_cast<uint32_t>(payload.size()));
}

// An entry is 10 bytes, a MAC and a slot, so the two entries fill 76 to 95.
Bytes PresetRecall()
{
    Bytes b = Payload(1);
    U32(b, 2); // the count at 72
    Mac(b, kMacA);
    U32(b, 41);
    Mac(b, kMacB);
    U32(b, 3);
    return b;
}

// Entries are 26 bytes, a MAC and five words. Two of them run from 88 to 139, and the single level
// for both follows at 140.
Bytes GainChange()
{
    Bytes b = Payload(2);
    Words(b, {static_cast<uint32_t>(-8000), 1000, 50}); // the item's settings, not read
    U32(b, 2);                                          // the count at 84
    Mac(b, kMacA);
    Words(b, {301, 0, 5, 0, 1}); // model, kind 0, channel 5, input, a state not read
    Mac(b, kMacB);
    Words(b, {405, 12, 9, 7, 0}); // a network cross-point
    U32(b, static_cast<uint32_t>(-650)); // the level, last
    return b;
}

// The same 26-byte entry as a gain change, but here the fifth word is read: it is the entry's own
// value, and no level follows.
Bytes MuteChange()
{
    Bytes b = Payload(3);
    U32(b, 1);
    Mac(b, kMacB);
    Words(b, {301, 1, 6, 2, 1});
    return b;
}

// Two counted lists of 22-byte entries follow each other: the sources, then the inputs to unmute.
// The second count sits at 98, so its place depends on the first.
Bytes SourceSelect()
{
    Bytes b = Payload(4);
    U32(b, 1);
    Mac(b, kMacA);
    Words(b, {301, 1, 5, 0});
    U32(b, 2);
    Mac(b, kMacA);
    Words(b, {301, 1, 5, 3});
    Mac(b, kMacA);
    Words(b, {301, 12, 5, 2});
    return b;
}

TEST(WallPanelRelay, EachTypeDecodesFromThePayloadItWasHandedIntoWithItsKinds)
{
    const auto recall = Decode(PresetRecall());
    ASSERT_TRUE(recall);
    EXPECT_EQ(recall->type, 1u);
    ASSERT_EQ(recall->presets.size(), 2u);
    EXPECT_EQ(recall->presets[0].mac, CMacAddress(kMacA));
    EXPECT_EQ(recall->presets[0].slot, 41u);
    EXPECT_EQ(recall->presets[1].mac, CMacAddress(kMacB));
    EXPECT_EQ(recall->presets[1].slot, 3u);

    const auto gains = Decode(GainChange());
    ASSERT_TRUE(gains);
    EXPECT_EQ(gains->type, 2u);
    ASSERT_EQ(gains->items.size(), 2u);
    EXPECT_EQ(gains->items[0].mac, CMacAddress(kMacA));
    EXPECT_EQ(gains->items[0].kind, 0u);
    EXPECT_EQ(gains->items[0].channel, 5u);
    EXPECT_EQ(gains->items[1].kind, 12u);
    EXPECT_EQ(gains->items[1].channel, 9u);
    EXPECT_EQ(gains->items[1].input, 7u);
    for (const SRelayItemEntry& item : gains->items)
        EXPECT_EQ(item.value, -650) << "the level in the last four bytes";

    const auto mutes = Decode(MuteChange());
    ASSERT_TRUE(mutes);
    ASSERT_EQ(mutes->items.size(), 1u);
    EXPECT_EQ(mutes->items[0].mac, CMacAddress(kMacB));
    EXPECT_EQ(mutes->items[0].kind, 1u);
    EXPECT_EQ(mutes->items[0].channel, 6u);
    EXPECT_EQ(mutes->items[0].input, 2u);
    EXPECT_EQ(mutes->items[0].value, 1);

    const auto source = Decode(SourceSelect());
    ASSERT_TRUE(source);
    ASSERT_EQ(source->sources.size(), 1u);
    EXPECT_EQ(source->sources[0].kind, 1u);
    EXPECT_EQ(source->sources[0].channel, 5u);
    ASSERT_EQ(source->unmuted.size(), 2u);
    EXPECT_EQ(source->unmuted[0].input, 3u);
    EXPECT_EQ(source->unmuted[1].kind, 12u);
    EXPECT_EQ(source->unmuted[1].input, 2u);

    // An unknown type is not an error: the result exists, with its lists empty.
    const auto other = Decode(Payload(9));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->items.empty() && other->presets.empty() && other->sources.empty());
}

TEST(WallPanelRelay, AnyCutOfAnEventDecodesNothing)
{
    for (const Bytes& whole : {PresetRecall(), GainChange(), MuteChange(), SourceSelect()}) {
        SCOPED_TRACE(GetU32LE(whole.data() + 8));
        ASSERT_TRUE(Decode(whole));
        // Stops one byte short of the whole, so even a single missing byte has to be refused.
        for (size_t length = 0; length < whole.size(); ++length) {
            // A buffer of exactly the cut length, so a read past it shows.
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            // Under 4 bytes, cut.data() + 4 would point past the buffer's end, so the full payload
            // lends a valid pointer and the length alone must cause the refusal.
            const uint8_t* data = length >= 4 ? cut.data() + 4 : whole.data() + 4;
            EXPECT_FALSE(DecodeWallPanelRelay(data, static_cast<uint32_t>(length))) << length;
        }
    }
    Bytes hostile = PresetRecall();
    // 0x1999999A times 10 is 2^32 + 4, which wraps to 4 and would seem to fit in the 20 bytes that
    // follow the count.
    PutU32LE(hostile.data() + 72, 0x1999999A); // count x 10 wraps 32 bits
    EXPECT_FALSE(Decode(hostile));
    EXPECT_FALSE(DecodeWallPanelRelay(nullptr, 100));
}

TEST(WallPanelRelay, AZeroMacTargetsNoDevice)
{
    const CMacAddress zero;
    // Two zero addresses are equal, yet they do not match: zero must never select a device, not
    // even one whose own address is still zero.
    EXPECT_FALSE(RelayTargets(zero, zero));
    EXPECT_TRUE(RelayTargets(CMacAddress(kMacA), CMacAddress(kMacA)));
    EXPECT_FALSE(RelayTargets(CMacAddress(kMacA), CMacAddress(kMacB)));
}

TEST(WallPanelRelay, EachFamilysContractTakesItsKindsAndItsSources)
{
    struct SCase {
        const char* family;
        SRelayContract contract;
        bool kind0, kind1, kind12;
        uint32_t matrices;
    };
    const SCase cases[] = {
        {"4x8", RelayContract::kProcessor4x8, true, true, false, 1},
        {"Mirta", RelayContract::kMirta, true, true, true, 2},
        {"Quenta", RelayContract::kQuenta, true, true, true, 1},
        {"Loma", RelayContract::kLoma, false, false, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.contract.AcceptsItemKind(0), c.kind0);
        EXPECT_EQ(c.contract.AcceptsItemKind(1), c.kind1);
        EXPECT_EQ(c.contract.AcceptsItemKind(12), c.kind12);
        // Kind 2 is refused by all four contracts, which shows that kinds are matched one by one
        // and not as a range up to 12.
        EXPECT_FALSE(c.contract.AcceptsItemKind(2));
        EXPECT_EQ(c.contract.sourceMatrixCount, c.matrices);
    }

    // Output 5 of device A: input 3 by a kind-1 entry, input 2 by a kind-12 one.
    const SWallPanelRelay relay = *Decode(SourceSelect());
    const CMacAddress a(kMacA);
    const SRelaySourceMatrix anyKind = RelayContract::kProcessor4x8.sourceMatrices[0];
    EXPECT_EQ(anyKind.inputs, 0u) << "the device's own input count";
    EXPECT_TRUE(RelayOpensSource(relay, a, anyKind, 5, 3));
    EXPECT_TRUE(RelayOpensSource(relay, a, anyKind, 5, 2)) << "the kind is not compared";
    // Input 0 appears for output 5 only in the first list. What opens an input is an entry in the
    // unmuted list.
    EXPECT_FALSE(RelayOpensSource(relay, a, anyKind, 5, 0));
    EXPECT_FALSE(RelayOpensSource(relay, CMacAddress(kMacB), anyKind, 5, 3));
    const SRelaySourceMatrix mirtaMatrix = RelayContract::kMirta.sourceMatrices[0];
    const SRelaySourceMatrix mirtaNetwork = RelayContract::kMirta.sourceMatrices[1];
    // With a kind set, each matrix sees only its own entries: input 3 came with kind 1 and input 2
    // with kind 12.
    EXPECT_TRUE(RelayOpensSource(relay, a, mirtaMatrix, 5, 3));
    EXPECT_FALSE(RelayOpensSource(relay, a, mirtaMatrix, 5, 2));
    EXPECT_TRUE(RelayOpensSource(relay, a, mirtaNetwork, 5, 2));
    EXPECT_FALSE(RelayOpensSource(relay, a, mirtaNetwork, 5, 3));
    EXPECT_EQ(RelayContract::kQuenta.sourceMatrices[0].kind, 12u);
    EXPECT_EQ(RelayContract::kQuenta.sourceMatrices[0].inputs, 16u);
}

} // namespace
