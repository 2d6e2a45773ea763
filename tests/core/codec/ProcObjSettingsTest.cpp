/*
 * Runs the same three checks over eight processing objects: settings survive copying, settings
 * alone rebuild a loaded object, and a file record loads whole or not at all. For each type,
 * Sample supplies non-default settings and SampleObject puts them into an object that has the
 * reference level where the type takes one. BlockOf and RecordOf then turn objects into bytes for
 * comparison. The meter has no file record, so the code for it is left out at compile time.
 */
#include "core/codec/CompressorObj.h"
#include "core/codec/DEQObj.h"
#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GEQObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"
#include "core/codec/MeterObj.h"
#include "core/codec/XPArchive.h"
#include "tests/core/codec/ProcObjTestHelpers.h"

#include <gtest/gtest.h>

namespace {

// Objects that are compared with each other are all given this same reference, so a difference in
// their bytes comes from the settings.
constexpr int32_t kReference = 2200;

// Settings that differ from the defaults in every field.
template <class Obj>
typename Obj::SSettings Sample();

// The general template above has no body, so a type added to ProcObjTypes without its own Sample
// does not build.
template <>
CGainObj::SSettings Sample<CGainObj>()
{
    return {.gain = -600, .secondLevel = 100, .thirdLevel = -200, .flags = 3, .lock = 0x81};
}

template <>
CDelayObj::SSettings Sample<CDelayObj>()
{
    return {.delay = 5000, .secondDelay = 7, .lock = 0x81};
}

template <>
CMeterObj::SSettings Sample<CMeterObj>()
{
    return {.level = -4200};
}

template <>
CFilterObj::SSettings Sample<CFilterObj>()
{
    return {.gain = -600, .frequency = 250000, .q = 141, .type = 2, .bypass = 1, .lock = 0x84};
}

template <>
CDEQObj::SSettings Sample<CDEQObj>()
{
    // Designated initializers must follow the order in which the fields are declared, and a field
    // left out silently keeps its default. A new setting therefore has to be added here by hand.
    return {.maxEffect = 900,
            .frequency = 250000,
            .q = 141,
            .type = 2,
            .dynamics = {.threshold = 1200, .ratio = 4, .attack = 20000, .release = 300000},
            .level9 = -300,
            .modeWord = 0x30000008,
            .bypass = 0,
            .deviceByteA = 0xA5,
            .deviceByteB = 0x5A};
}

template <>
CCompressorObj::SSettings Sample<CCompressorObj>()
{
    return {.dynamics = {.threshold = -800, .ratio = 4, .attack = 10000, .release = 200000}, .knee = 600, .lock = 0x80};
}

template <>
CLimiterObj::SSettings Sample<CLimiterObj>()
{
    return {.threshold = 1000,
            .attack = 8000,
            .multiplierA = 8,
            .knee = 800,
            .multiplierB = 4,
            .mode = CLimiterObj::kManual,
            .lock = 0x81};
}

template <>
CGEQObj::SSettings Sample<CGEQObj>()
{
    CGEQObj::SSettings s;
    // Each band gets its own gain, -50, -100, -150 and so on, so bands that are swapped or skipped
    // show up.
    for (int32_t b = 0; b < CGEQObj::kBandCount; ++b)
        s.gains[b] = -50 * (b + 1);
    s.bypass = 1;
    s.lock = 0x80;
    return s;
}

template <class Obj>
Obj WithReference()
{
    Obj o;
    // The requires test asks whether the type has the setter; for types without it the call is
    // discarded and never compiled.
    if constexpr (requires { o.SetReferenceLevel(0); })
        o.SetReferenceLevel(kReference);
    return o;
}

template <class Obj>
Obj SampleObject()
{
    Obj o = WithReference<Obj>();
    o.SetSettings(Sample<Obj>());
    return o;
}

template <class Obj>
Bytes BlockOf(const Obj& o)
{
    Bytes block(Obj::kBlockSize + 1, 0xEE); // one byte more: the meter has no image
    // Bytes that SaveToBlock does not write keep the 0xEE filler in each block, so they compare
    // equal and do not depend on leftover memory.
    o.SaveToBlock(block.data());
    return block;
}

// Empty for the meter, which has no file record.
template <class Obj>
Bytes RecordOf(Obj o)
{
    // Serialize can also load into its object, so it works on the copy taken by value and leaves
    // the caller's object alone.
    CXPArchive store;
    if constexpr (requires { o.Serialize(store); })
        o.Serialize(store);
    return Written(store);
}

// Holds no state; it exists to hand each type to the tests as TypeParam.
template <class Obj>
class ProcObjSettings : public testing::Test
{
};

using ProcObjTypes =
    testing::Types<CGainObj, CDelayObj, CMeterObj, CFilterObj, CDEQObj, CCompressorObj, CLimiterObj, CGEQObj>;
TYPED_TEST_SUITE(ProcObjSettings, ProcObjTypes);

} // namespace

TYPED_TEST(ProcObjSettings, CopiesKeepTheSettingsEqual)
{
    const TypeParam source = SampleObject<TypeParam>();
    // Guards the test itself: if the sample equalled the defaults, a copy that lost its settings
    // would still pass.
    ASSERT_FALSE(source.GetSettings() == typename TypeParam::SSettings());

    const TypeParam copy(source);
    EXPECT_TRUE(copy.GetSettings() == source.GetSettings());
    TypeParam assigned;
    assigned = source;
    EXPECT_TRUE(assigned.GetSettings() == source.GetSettings());
}

// A snapshot keeps the record alone, so the record must hold all an object
// reads from a device and sends or stores again.
TYPED_TEST(ProcObjSettings, TheRecordAloneRebuildsWhatWasLoaded)
{
    Bytes image(TypeParam::kBlockSize + 1);
    // Gives 11, 48, 85 and so on, modulo 256. Because 37 is odd, no value repeats within 256
    // bytes, so a field read from the wrong offset gets other data.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(37 * i + 11);
    TypeParam loaded = WithReference<TypeParam>();
    loaded.LoadFromBlock(image.data());

    TypeParam rebuilt = WithReference<TypeParam>();
    // The settings are all that passes from one object to the other. Anything the loaded object
    // keeps outside them and writes out again would make the blocks or records differ.
    rebuilt.SetSettings(loaded.GetSettings());
    EXPECT_EQ(BlockOf(rebuilt), BlockOf(loaded));
    EXPECT_EQ(RecordOf(rebuilt), RecordOf(loaded));
}

// The record is taken in one bounded read: whole, or not at all from a
// record cut anywhere, and a version it does not know costs the version
// word alone.
TYPED_TEST(ProcObjSettings, TheRecordReadsWholeOrLeavesTheObjectAsItWas)
{
    // For a type without Serialize the body is empty and the test passes trivially.
    if constexpr (requires(TypeParam o, CXPArchive& ar) { o.Serialize(ar); }) {
        const Bytes record = RecordOf(SampleObject<TypeParam>());
        const auto before = WithReference<TypeParam>().GetSettings();
        // Without this difference, an object that was wrongly changed could not be told from an
        // untouched one.
        ASSERT_FALSE(before == SampleObject<TypeParam>().GetSettings());

        CXPArchive whole(record.data(), record.size());
        TypeParam read = WithReference<TypeParam>();
        EXPECT_TRUE(read.Serialize(whole));
        EXPECT_TRUE(read.GetSettings() == SampleObject<TypeParam>().GetSettings());
        EXPECT_EQ(whole.GetRemaining(), 0);

        // Starts behind the four bytes that precede the record. Cuts from 4 to 7 break the version
        // word, and later ones break the fields; each must mark the archive as failed and leave
        // the defaults in place.
        for (std::size_t cut = 4; cut < record.size(); ++cut) {
            const Bytes part(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
            CXPArchive ar(part.data(), part.size());
            TypeParam o = WithReference<TypeParam>();
            EXPECT_FALSE(o.Serialize(ar)) << cut;
            EXPECT_FALSE(ar.IsGood()) << cut;
            EXPECT_TRUE(o.GetSettings() == before) << cut;
        }

        Bytes otherVersion = record;
        // Byte 4 is the low byte of the version word, which makes the version 2 while the fields
        // behind it stay complete.
        otherVersion[4] = 2;
        CXPArchive ar(otherVersion.data(), otherVersion.size());
        TypeParam o = WithReference<TypeParam>();
        EXPECT_FALSE(o.Serialize(ar));
        EXPECT_TRUE(o.GetSettings() == before);
        // The four leading bytes plus the version word; the fields are left unread.
        EXPECT_EQ(ar.GetPosition(), 8);
    }
}
