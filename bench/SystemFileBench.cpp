// Saving and loading a system of 100 devices in 10 racks with 20 link groups
// and 10 snapshots, beside writing and reading the same number of bytes with
// plain file I/O in the same run.
#include "core/system/Core.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/TestDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

constexpr int kDevices = 100;
constexpr int kRacks = 10;
constexpr int kLinkGroups = 20;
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

void BuildSystem(CCore& core)
{
    for (int i = 0; i < kDevices; ++i)
        core.AddDevice(core.CreateDevice(301, 0, ""), 0, false);
    // Ten racks of ten: the first keeps the first ten devices.
    CRack& first = *core.GetRacks()[0];
    while (first.GetDevices().size() > kDevices / kRacks)
        first.RemoveDevice(first.GetDevices().back());
    for (int r = 1; r < kRacks; ++r) {
        auto rack = std::make_unique<CRack>(&core);
        rack->SetName("Rack " + std::to_string(r + 1));
        for (int d = 0; d < kDevices / kRacks; ++d)
            rack->AddDevice(core.GetDevices()[static_cast<std::size_t>(r * (kDevices / kRacks) + d)].get());
        core.AppendRack(std::move(rack));
    }
    for (int g = 0; g < kLinkGroups; ++g) {
        auto group = std::make_unique<CLinkGroup>(g % 2 ? CLinkGroup::kChannelGroup : CLinkGroup::kDeviceGroup);
        group->SetName("Link " + std::to_string(g + 1));
        for (int m = 0; m < 5; ++m)
            group->AddMember(CParameterAddress((g * 5 + m) % kDevices + 1, m, 0, 0, 0, 0));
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

} // namespace

static void BM_SaveSystemFile(benchmark::State& state)
{
    CBenchFolder folder;
    const CFamilyRegistry registry = TestFamilies();
    CCore core(registry, folder.Environment());
    BuildSystem(core);
    const CString path = Utf8ToCString((folder / "system.qsy").string());
    for (auto _ : state)
        benchmark::DoNotOptimize(core.SaveSystemFile(path));
    const auto size = static_cast<int64_t>(std::filesystem::file_size(folder / "system.qsy"));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_SaveSystemFile)->Unit(benchmark::kMillisecond);

static void BM_LoadSystemFile(benchmark::State& state)
{
    CBenchFolder folder;
    const CFamilyRegistry registry = TestFamilies();
    CCore core(registry, folder.Environment());
    BuildSystem(core);
    const CString path = Utf8ToCString((folder / "system.qsy").string());
    core.SaveSystemFile(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(core.OpenSystemFile(path));
    if (core.GetDevices().size() != kDevices || core.GetSnapshots().size() != kSnapshots)
        state.SkipWithError("the system did not load");
    const auto size = static_cast<int64_t>(std::filesystem::file_size(folder / "system.qsy"));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadSystemFile)->Unit(benchmark::kMillisecond);

// The baselines take the bytes of the same system.
static std::vector<char> SystemBytes(const CBenchFolder& folder)
{
    const CFamilyRegistry registry = TestFamilies();
    CCore core(registry, folder.Environment());
    BuildSystem(core);
    core.SaveSystemFile(Utf8ToCString((folder / "source.qsy").string()));
    return ReadPlain(folder / "source.qsy");
}

static void BM_PlainWrite(benchmark::State& state)
{
    CBenchFolder folder;
    const std::vector<char> bytes = SystemBytes(folder);
    const std::string path = (folder / "plain.bin").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

// The same with the flush to the disk that a save makes before its rename.
static void BM_PlainWriteAndSync(benchmark::State& state)
{
    CBenchFolder folder;
    const std::vector<char> bytes = SystemBytes(folder);
    const std::string path = (folder / "plain.bin").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWriteAndSync)->Unit(benchmark::kMillisecond);

static void BM_PlainRead(benchmark::State& state)
{
    CBenchFolder folder;
    const std::vector<char> bytes = SystemBytes(folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlain(folder / "source.qsy"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
