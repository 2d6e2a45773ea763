// Saving and opening a system of 10, 100 and 500 second-generation 4x8
// processors with every preset slot used and every FIR coefficient set
// (about 4 MB a device), each beside a plain write (to a temporary name,
// flushed and renamed, as a save does) or a plain read of the same bytes in
// the same run. The plain read takes whatever memory the allocator hands
// back, which after an open may or may not still be mapped; the two reads
// beside it pin that down: into memory mapped fresh for each read, as the
// first open of a session finds it, and into one block kept mapped.
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"

namespace {

// Room for 500 devices: the program's own limit stops short of it.
constexpr std::size_t kFileLimit = std::size_t{8} * 1024u * 1024u * 1024u;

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
    std::filesystem::path Path() const { return m_path; }
    CCoreEnvironment Environment() const
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(m_path.string());
        environment.systemFileLimit = kFileLimit;
        return environment;
    }

private:
    std::filesystem::path m_path;
};

// One system of that many devices, saved once, kept for every bench of its
// size; the largest goes before the next size is built.
struct SSystem {
    explicit SSystem(int devices)
    {
        RegisterSelvaFamily(registry);
        core = std::make_unique<CCore>(registry, folder.Environment());
        for (int d = 0; d < devices; ++d) {
            auto device = core->CreateDevice(301, 0, "");
            auto* selva = static_cast<CSelvaDevice*>(device.get());
            for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
                selva->SetPresetUsed(slot, true);
                auto& coefficients = selva->GetPresetSettings(slot).firCoefficients;
                for (std::size_t i = 0; i < coefficients.size(); ++i)
                    coefficients[i] = static_cast<int32_t>(i * 2654435761u + static_cast<unsigned>(slot));
            }
            core->AddDevice(std::move(device), 0, false);
        }
        file = Utf8ToCString((folder.Path() / "selva.qsy").string());
        plain = Utf8ToCString((folder.Path() / "plain.bin").string());
        saved = core->SaveSystemFile(file);
        size = saved ? std::filesystem::file_size(folder.Path() / "selva.qsy") : 0;
    }
    CBenchFolder folder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
    CString file;
    CString plain;
    bool saved = false;
    std::uintmax_t size = 0;
};

SSystem* System(benchmark::State& state)
{
    // The last one is left for the end of the process, whose teardown its
    // panels would not survive; its folder goes all the same.
    static SSystem* system = nullptr;
    static struct SLastFolder {
        std::filesystem::path path;
        ~SLastFolder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    } last;
    const int devices = static_cast<int>(state.range(0));
    if (!system || static_cast<int>(system->core->GetDevices().size()) != devices) {
        delete system;
        system = new SSystem(devices);
        last.path = system->folder.Path();
    }
    if (!system->saved) {
        state.SkipWithError("the first save failed");
        return nullptr;
    }
    return system;
}

void BM_SaveSelvaSystem(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    for (auto _ : state) {
        if (!system->core->SaveSystemFile(system->file))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(system->size));
}

void BM_PlainWrite(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t size = 0;
    if (!ReadWholeFile(system->file, kFileLimit, bytes, size)) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        if (!ReplaceFileContents(system->plain, bytes.get(), size))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_OpenSelvaSystem(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    // Opened into the core that saved it: the next save writes the same.
    for (auto _ : state) {
        if (!system->core->OpenSystemFile(system->file))
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(system->size));
}

void BM_PlainRead(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    std::size_t size = 0;
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> bytes;
        if (!ReadWholeFile(system->file, kFileLimit, bytes, size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// The file's bytes into `into`, read as the program's whole-file read does:
// one open, reads until the end. False on any error or short read.
bool ReadInto(const CString& path, uint8_t* into, std::size_t size)
{
    off_t fileSize = 0;
    const int fd = OpenRegularFile(path, fileSize);
    if (fd < 0)
        return false;
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, into + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return filled == size && static_cast<uint64_t>(fileSize) == size;
}

void BM_PlainReadIntoFreshMemory(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    const auto size = static_cast<std::size_t>(system->size);
    for (auto _ : state) {
        void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            state.SkipWithError("no memory");
            return;
        }
        if (!ReadInto(system->file, static_cast<uint8_t*>(block), size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block);
        ::munmap(block, size);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_PlainReadIntoWarmMemory(benchmark::State& state)
{
    SSystem* system = System(state);
    if (!system)
        return;
    const auto size = static_cast<std::size_t>(system->size);
    std::vector<uint8_t> block(size, 1);
    for (auto _ : state) {
        if (!ReadInto(system->file, block.data(), size))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// Each size's benches run together, so that its system is built once.
const bool kRegistered = [] {
    for (int devices : {10, 100, 500}) {
        for (const auto& [name, bench] : {std::pair{"BM_SaveSelvaSystem", &BM_SaveSelvaSystem},
                                          std::pair{"BM_PlainWrite", &BM_PlainWrite},
                                          std::pair{"BM_OpenSelvaSystem", &BM_OpenSelvaSystem},
                                          std::pair{"BM_PlainRead", &BM_PlainRead},
                                          std::pair{"BM_PlainReadIntoFreshMemory", &BM_PlainReadIntoFreshMemory},
                                          std::pair{"BM_PlainReadIntoWarmMemory", &BM_PlainReadIntoWarmMemory}})
            benchmark::RegisterBenchmark(name, bench)->ArgName("devices")->Arg(devices)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
