#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kMacA[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
const uint8_t kMacB[6] = {0x00, 0x1C, 0x44, 0x09, 0x09, 0x09};

// u32 0, u32 type, 60 text bytes: the 68 bytes before every type's fields.
Bytes Head(uint32_t type)
{
    Bytes b(68, 0);
    PutU32LE(b.data() + 4, type);
    return b;
}

void U32(Bytes& b, uint32_t v)
{
    const size_t at = b.size();
    b.resize(at + 4);
    PutU32LE(b.data() + at, v);
}

void Mac(Bytes& b, const uint8_t* mac)
{
    b.insert(b.end(), mac, mac + 6);
}

TEST(WallPanelRelay, EachTypeDecodesFromItsLayout)
{
    Bytes recall = Head(1);
    U32(recall, 2);
    Mac(recall, kMacA);
    U32(recall, 41);
    Mac(recall, kMacB);
    U32(recall, 3);
    auto r = DecodeWallPanelRelay(recall.data(), static_cast<uint32_t>(recall.size()));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->presets.size(), 2u);
    EXPECT_EQ(r->presets[0].mac, CMacAddress(kMacA));
    EXPECT_EQ(r->presets[0].slot, 41u);
    EXPECT_EQ(r->presets[1].slot, 3u);

    // Gains: 12 bytes nobody reads, the count at 80, the gain 8 bytes before the end.
    Bytes gains = Head(2);
    gains.resize(80, 0);
    U32(gains, 1);
    Mac(gains, kMacA);
    U32(gains, 0);   // not used
    U32(gains, 1);   // kind: cross-point
    U32(gains, 6);   // channel
    U32(gains, 2);   // input
    U32(gains, 0);   // not used
    U32(gains, static_cast<uint32_t>(-650));
    U32(gains, 0);
    auto g = DecodeWallPanelRelay(gains.data(), static_cast<uint32_t>(gains.size()));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->items.size(), 1u);
    EXPECT_EQ(g->items[0].kind, 1u);
    EXPECT_EQ(g->items[0].channel, 6u);
    EXPECT_EQ(g->items[0].input, 2u);
    EXPECT_EQ(g->items[0].value, -650);

    Bytes mutes = Head(3);
    U32(mutes, 1);
    Mac(mutes, kMacB);
    for (uint32_t w : {0u, 0u, 9u, 0u, 1u})
        U32(mutes, w);
    auto m = DecodeWallPanelRelay(mutes.data(), static_cast<uint32_t>(mutes.size()));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->items.size(), 1u);
    EXPECT_EQ(m->items[0].channel, 9u);
    EXPECT_EQ(m->items[0].value, 1);

    Bytes source = Head(4);
    U32(source, 1);
    Mac(source, kMacA);
    for (uint32_t w : {0u, 0u, 5u, 0u})
        U32(source, w);
    U32(source, 1);
    Mac(source, kMacA);
    for (uint32_t w : {0u, 0u, 5u, 3u})
        U32(source, w);
    auto s = DecodeWallPanelRelay(source.data(), static_cast<uint32_t>(source.size()));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->sources.size(), 1u);
    ASSERT_EQ(s->unmuted.size(), 1u);
    EXPECT_EQ(s->sources[0].channel, 5u);
    EXPECT_EQ(s->unmuted[0].input, 3u);

    Bytes other = Head(9);
    auto o = DecodeWallPanelRelay(other.data(), static_cast<uint32_t>(other.size()));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->items.empty() && o->presets.empty());
}

TEST(WallPanelRelay, CountsAndTheGainWordStayInsideThePayload)
{
    struct SCase {
        const char* what;
        uint32_t type;
        uint32_t countOffset;
        uint32_t count;
        uint32_t length;
    };
    const SCase cases[] = {
        {"recall count past the end", 1, 68, 2, 72 + 10},
        {"recall count that wraps", 1, 68, 0x1999999A, 72 + 10},
        {"gains count past the end", 2, 80, 2, 84 + 26 + 8},
        {"gains without their count", 2, 80, 0, 83},
        {"mutes count past the end", 3, 68, 1, 72 + 25},
        {"source select without its second count", 4, 68, 1, 72 + 22 + 3},
        {"no count at all", 1, 68, 0, 70},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b(std::max<uint32_t>(c.length, c.countOffset + 4), 0);
        PutU32LE(b.data() + 4, c.type);
        PutU32LE(b.data() + c.countOffset, c.count);
        EXPECT_FALSE(DecodeWallPanelRelay(b.data(), c.length));
    }
    EXPECT_FALSE(DecodeWallPanelRelay(Head(1).data(), 7)) << "no type word";
}

TEST(WallPanelRelay, AZeroMacTargetsNoDevice)
{
    const CMacAddress zero;
    EXPECT_FALSE(RelayTargets(zero, zero));
    EXPECT_TRUE(RelayTargets(CMacAddress(kMacA), CMacAddress(kMacA)));
    EXPECT_FALSE(RelayTargets(CMacAddress(kMacA), CMacAddress(kMacB)));
}

} // namespace
