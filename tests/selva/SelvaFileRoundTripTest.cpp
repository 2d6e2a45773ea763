/*
 * Proves that positive dynamics thresholds come through saving and loading unchanged, for each
 * kind of file. Every case gets a source and a target device, writes or builds a file, loads it
 * into the target and has the target save again; the two byte strings must match and no message
 * box may appear. Second-generation files are compared whole. First-generation files have another
 * layout, so only the records common to both are cut out and compared.
 */
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/proc4x8/FileBytes.h"
#include "tests/selva/RecordingSelva.h"

namespace {

// Where the dynamics records lie inside a settings record, from its start.
struct SDynamicsLayout {
    // The deq and compressor offsets count from the start of one input, limiter from the start of
    // one output; inputs and outputs count from the start of the settings.
    std::size_t inputs, inputSize, deq, compressor;
    std::size_t outputs, outputSize, limiter;
};
// The numbers interlock: 376 + 4 * 485 = 2316, where the outputs begin, and for the layout below
// 376 + 4 * 276 = 1480. The dynamic-EQ space is 141 bytes here and 94 there, three bands against
// two.
constexpr SDynamicsLayout kSelvaLayout = {376, 485, 198, 339, 2316, 497, 396};
constexpr SDynamicsLayout kKoraLayout = {376, 276, 154, 248, 1480, 415, 314};
// A settings record's offset in a preset file and in a library's first pair.
constexpr std::size_t kPresetSettings = 264;
// The first pair starts at 108 and its 260-byte header comes before the settings, which puts them
// at 368.
constexpr std::size_t kLibrarySettings = 108 + 260;
// The limiter record of an output-channel file.
constexpr std::size_t kChannelLimiter = 39;

// Every input's two first dynamic-EQ bands (the ones both generations hold)
// and compressor, then every output's limiter.
Bytes DynamicsRecords(const Bytes& file, std::size_t settings, const SDynamicsLayout& at)
{
    // Records are gathered in the same order and number for both layouts, so the results can be
    // compared byte for byte.
    Bytes out;
    for (std::size_t i = 0; i < 4; ++i) {
        // For input 3 of the second generation this is settings + 376 + 3 * 485, or settings +
        // 1831.
        const std::size_t input = settings + at.inputs + i * at.inputSize;
        // Stops at two: in the first-generation layout a third band would run into the compressor.
        for (std::size_t k = 0; k < 2; ++k) {
            const Bytes band = Slice(file, input + at.deq + k * kDeqRecord, kDeqRecord);
            out.insert(out.end(), band.begin(), band.end());
        }
        const Bytes compressor = Slice(file, input + at.compressor, kCompressorRecord);
        out.insert(out.end(), compressor.begin(), compressor.end());
    }
    for (std::size_t j = 0; j < 8; ++j) {
        const Bytes limiter = Slice(file, settings + at.outputs + j * at.outputSize + at.limiter, kLimiterRecord);
        out.insert(out.end(), limiter.begin(), limiter.end());
    }
    return out;
}

// Each dynamics object its own threshold, positive and below the 2200 of
// their defaults.
void SetThresholds(CSelvaSettings& s)
{
    // The ranges do not overlap (1000 to 1030, 1500 to 1511, 1200 to 1207), so a record that lands
    // in the wrong place shows up as a difference.
    for (int i = 0; i < 4; ++i)
        Edit(s.compressors[i], [i](auto& c) { c.dynamics.threshold = 1000 + 10 * i; });
    for (int k = 0; k < 12; ++k)
        Edit(s.deqBands[k], [k](auto& d) { d.dynamics.threshold = 1500 + k; });
    for (int j = 0; j < 8; ++j)
        Edit(s.limiters[j], [j](auto& l) { l.threshold = 1200 + j; });
}

} // namespace

TEST_F(SelvaFilesFixture, PositiveThresholdsSurviveARoundTripThroughEveryFileKind)
{
    // Each case writes its file, loads it into the target and gives back
    // the bytes it expects and the bytes the target then saves.
    struct SCase {
        const char* kind;
        std::function<std::pair<Bytes, Bytes>(CRecordingSelva& from, CRecordingSelva& to)> run;
    };
    // Saving is how a device's state becomes comparable bytes. The lambda returns a value, so it
    // can use EXPECT but not ASSERT.
    auto presetOf = [this](CRecordingSelva& device, const std::string& name) {
        EXPECT_TRUE(device.SavePresetFile(PathOf(name)));
        return ReadBytes(name);
    };
    auto locked = [&](bool unlock) {
        // unlock is copied because it is a parameter of the outer lambda and gone when the case
        // runs; what is captured by reference lives in the test body.
        return [&, unlock](CRecordingSelva& from, CRecordingSelva& to) {
            SetThresholds(from.GetCurrentSettings());
            // Copies go to the locked save, so nothing it does to them can reach the device, whose
            // plain preset gives the expected bytes.
            CSelvaPresetHeader header = from.GetCurrentHeader();
            auto settings = std::make_unique<CSelvaSettings>(from.GetCurrentSettings());
            EXPECT_TRUE(from.SaveLockedPresetFile(PathOf("l.selvalpre"), header, *settings, "pw"));
            // Must come before the load, which asks for the password.
            AnswerPassword("pw");
            if (unlock)
                to.LoadLockedPresetFileUnlocked(PathOf("l.selvalpre"));
            else
                to.LoadLockedPresetFile(PathOf("l.selvalpre"));
            return std::pair{presetOf(from, "a.selvapre"), presetOf(to, "b.selvapre")};
        };
    };
    const std::vector<SCase> cases = {
        {"preset",
         [&](CRecordingSelva& from, CRecordingSelva& to) {
             SetThresholds(from.GetCurrentSettings());
             const Bytes saved = presetOf(from, "a.selvapre");
             to.LoadPresetFile(PathOf("a.selvapre"));
             return std::pair{saved, presetOf(to, "b.selvapre")};
         }},
        {"locked preset, locks kept", locked(false)},
        {"locked preset, unlocked", locked(true)},
        {"library, used and free slots",
         [&](CRecordingSelva& from, CRecordingSelva& to) {
             from.SetPresetUsed(0, true);
             // Only slot 0 is marked used, yet all 100 get thresholds, so the free slots also
             // carry values unlike the defaults into the comparison.
             for (int p = 0; p < 100; ++p)
                 SetThresholds(from.GetPresetSettings(p));
             EXPECT_TRUE(from.SaveLibraryFile(PathOf("a.selvalib")));
             EXPECT_TRUE(to.LoadLibraryFile(PathOf("a.selvalib")));
             EXPECT_TRUE(to.SaveLibraryFile(PathOf("b.selvalib")));
             return std::pair{ReadBytes("a.selvalib"), ReadBytes("b.selvalib")};
         }},
        {"first-generation preset",
         [&](CRecordingSelva&, CRecordingSelva& to) {
             const Bytes file = KoraPresetFile("Kora");
             WriteBytes("k.korapre", file);
             to.LoadKoraPresetFile(PathOf("k.korapre"));
             return std::pair{DynamicsRecords(file, kPresetSettings, kKoraLayout),
                              DynamicsRecords(presetOf(to, "b.selvapre"), kPresetSettings, kSelvaLayout)};
         }},
        {"first-generation library",
         [&](CRecordingSelva&, CRecordingSelva& to) {
             const Bytes file = KoraLibraryFile({1});
             WriteBytes("k.koralib", file);
             EXPECT_TRUE(to.LoadKoraLibraryFile(PathOf("k.koralib")));
             EXPECT_TRUE(to.SaveLibraryFile(PathOf("b.selvalib")));
             return std::pair{DynamicsRecords(file, kLibrarySettings, kKoraLayout),
                              DynamicsRecords(ReadBytes("b.selvalib"), kLibrarySettings, kSelvaLayout)};
         }},
        {"output channel into another output",
         [&](CRecordingSelva& from, CRecordingSelva& to) {
             // Channel 4 is the first output, hence limiter 0.
             Edit(from.GetCurrentSettings().limiters[0], [](auto& l) { l.threshold = 1500; });
             EXPECT_TRUE(from.SaveOutputChannelFile(4, PathOf("a.selvaopc")));
             to.LoadOutputChannelFile(5, PathOf("a.selvaopc"));
             EXPECT_TRUE(to.SaveOutputChannelFile(5, PathOf("b.selvaopc")));
             // Saved from channel 4 and again from channel 5, the files must be equal, so nothing
             // in them may depend on the output's number.
             return std::pair{ReadBytes("a.selvaopc"), ReadBytes("b.selvaopc")};
         }},
        {"first-generation output channel",
         [&](CRecordingSelva&, CRecordingSelva& to) {
             const Bytes file = KoraOutputChannelFile(1500);
             WriteBytes("k.koraopc", file);
             to.LoadKoraOutputChannelFile(8, PathOf("k.koraopc"));
             EXPECT_TRUE(to.SaveOutputChannelFile(8, PathOf("b.selvaopc")));
             return std::pair{Slice(file, kChannelLimiter, kLimiterRecord),
                              Slice(ReadBytes("b.selvaopc"), kChannelLimiter, kLimiterRecord)};
         }},
    };
    // Two new ids per case, 50 and 51, then 52 and 53, so no case sees settings left by another.
    int id = 50;
    for (const SCase& c : cases) {
        CRecordingSelva& from = AddRecording(id++);
        CRecordingSelva& to = AddRecording(id++);
        // The window is shared by the cases; clearing it ties any box to the case that caused it.
        window.boxes.clear();
        const auto [expected, given] = c.run(from, to);
        // Two empty results would compare equal and prove nothing.
        EXPECT_FALSE(expected.empty()) << c.kind;
        // The four-iterator form stops at the shorter range, so results of unequal length are not
        // read past their end.
        const auto differ = std::mismatch(expected.begin(), expected.end(), given.begin(), given.end());
        EXPECT_TRUE(expected == given) << c.kind << ": first difference at byte " << differ.first - expected.begin();
        EXPECT_TRUE(window.boxes.empty()) << c.kind;
    }
}
