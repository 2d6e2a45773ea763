// Saving and opening systems of 100, 1,000 and 10,000 devices (racks of ten,
// a link group for every five devices, ten snapshots), each beside a plain
// write (to a temporary name, flushed and renamed, as a save does) and a
// plain read of the same bytes in the same iteration. The counter "ratio" is the system
// operation's time over the plain one's: near 1 at every size when both grow
// alike.
#include "core/system/Core.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int kDevicesPerRack = 10;
constexpr int kDevicesPerLinkGroup = 5;
constexpr int kSnapshots = 10;
// What each device puts into a snapshot, about the size of a processor's
// preset header and settings.
constexpr std::size_t kBlobBytes = 4096;

// A folder of its own under the temporary folder, removed again; the cores
// made here keep their data folder in it too.
class CBenchFolder
{
public:
    CBenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~CBenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }
    CCoreEnvironment Environment() const
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(m_path.string());
        return environment;
    }

private:
    std::filesystem::path m_path;
};

CFamilyRegistry TestFamilies()
{
    CFamilyRegistry registry;
    for (int type = 1; type <= kDeviceFamilyCount; ++type)
        CTestDevice::Register(registry, type, [](CTestDevice& device) {
            device.recording = false;
            device.snapshotBytes = std::vector<uint8_t>(kBlobBytes, static_cast<uint8_t>(device.GetId()));
        });
    return registry;
}

// Appended directly rather than added one by one, so that building a large
// system costs no more than the file it makes.
void BuildSystem(CCore& core, int devices)
{
    core.DeleteRack(0);
    for (int i = 0; i < devices; ++i) {
        if (i % kDevicesPerRack == 0) {
            auto rack = std::make_unique<CRack>(&core);
            rack->SetName("Rack " + std::to_string(i / kDevicesPerRack + 1));
            core.AppendRack(std::move(rack));
        }
        std::unique_ptr<CDevice> device = core.CreateDevice(301, 0, "");
        core.GetRacks().back()->AddDevice(device.get());
        core.AppendDevice(std::move(device));
    }
    for (int g = 0; g < devices / kDevicesPerLinkGroup; ++g) {
        auto group = std::make_unique<CLinkGroup>(g % 2 ? CLinkGroup::kChannelGroup : CLinkGroup::kDeviceGroup);
        group->SetName("Link " + std::to_string(g + 1));
        for (int m = 0; m < kDevicesPerLinkGroup; ++m)
            group->AddMember(CParameterAddress(g * kDevicesPerLinkGroup + m + 1, m, 0, 0, 0, 0));
        core.AppendLinkGroup(std::move(group));
    }
    for (int s = 0; s < kSnapshots; ++s)
        core.NewSnapshot();
}

std::vector<char> ReadPlain(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// As a save does it: a new file beside the old one, flushed to the disk and
// renamed over it, so both free the old file's blocks alike.
void WritePlainAndSync(const std::string& path, const std::vector<char>& bytes)
{
    const std::string temp = path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    std::rename(temp.c_str(), path.c_str());
}

template <class F>
double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double systemSeconds, double plainSeconds, int64_t fileBytes)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["system_ms"] = systemSeconds * 1000.0 / n;
    state.counters["plain_ms"] = plainSeconds * 1000.0 / n;
    state.counters["ratio"] = plainSeconds > 0 ? systemSeconds / plainSeconds : 0.0;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.SetBytesProcessed(state.iterations() * fileBytes);
}

} // namespace

// The time is the save's; the plain write of its bytes runs in the same
// iteration.
static void BM_SaveSystemFile(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    CBenchFolder folder;
    const CFamilyRegistry registry = TestFamilies();
    CCore core(registry, folder.Environment());
    BuildSystem(core, devices);
    const CString path = Utf8ToCString((folder / "system.qsy").string());
    core.SaveSystemFile(path);
    const std::vector<char> bytes = ReadPlain(folder / "system.qsy");
    const std::string plainPath = (folder / "plain.bin").string();
    double systemSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const double saved = Seconds([&] { benchmark::DoNotOptimize(core.SaveSystemFile(path)); });
        plainSeconds += Seconds([&] { WritePlainAndSync(plainPath, bytes); });
        systemSeconds += saved;
        state.SetIterationTime(saved);
    }
    Report(state, systemSeconds, plainSeconds, static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SaveSystemFile)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The time is the open's; the plain read of the same file runs in the same
// iteration.
static void BM_OpenSystemFile(benchmark::State& state)
{
    const int devices = static_cast<int>(state.range(0));
    CBenchFolder folder;
    const CFamilyRegistry registry = TestFamilies();
    CCore core(registry, folder.Environment());
    BuildSystem(core, devices);
    const CString path = Utf8ToCString((folder / "system.qsy").string());
    core.SaveSystemFile(path);
    const auto fileBytes = static_cast<int64_t>(std::filesystem::file_size(folder / "system.qsy"));
    double systemSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const double opened = Seconds([&] { benchmark::DoNotOptimize(core.OpenSystemFile(path)); });
        plainSeconds += Seconds([&] { benchmark::DoNotOptimize(ReadPlain(folder / "system.qsy")); });
        systemSeconds += opened;
        state.SetIterationTime(opened);
    }
    if (core.GetDevices().size() != static_cast<std::size_t>(devices) || core.GetSnapshots().size() != kSnapshots)
        state.SkipWithError("the system did not load");
    Report(state, systemSeconds, plainSeconds, fileBytes);
}
BENCHMARK(BM_OpenSystemFile)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
