// Saving and loading a system of 5 second-generation 4x8 processors with
// every preset slot used (about 20 MB), beside writing and reading the same
// bytes with plain file I/O in the same run.
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "bench/SystemFileRoundTrip.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"

namespace {

constexpr int kDevices = 5;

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
    // The cores made here keep their data folder in it too.
    CCoreEnvironment Environment() const
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(m_path.string());
        return environment;
    }

private:
    std::filesystem::path m_path;
};

struct SSystem {
    explicit SSystem(const CBenchFolder& folder)
    {
        RegisterSelvaFamily(registry);
        core = std::make_unique<CCore>(registry, folder.Environment());
        for (int d = 0; d < kDevices; ++d) {
            auto device = core->CreateDevice(301, 0, "");
            auto* selva = static_cast<CSelvaDevice*>(device.get());
            for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
                selva->SetPresetUsed(slot, true);
                selva->GetPresetSettings(slot).firCoefficients.fill(slot);
            }
            core->AddDevice(std::move(device), 0, false);
        }
    }
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
};

void BM_SaveAndOpenSelvaSystem(benchmark::State& state)
{
    CBenchFolder folder;
    SSystem system(folder);
    const CString path = Utf8ToCString((folder.Path() / "selva.qsy").string());
    CFamilyRegistry registry;
    RegisterSelvaFamily(registry);
    CCore opened(registry, folder.Environment());
    for (auto _ : state) {
        if (!system.core->SaveSystemFile(path) || !opened.OpenSystemFile(path))
            state.SkipWithError("save or open failed");
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(folder.Path() / "selva.qsy")));
}
BENCHMARK(BM_SaveAndOpenSelvaSystem)->Unit(benchmark::kMillisecond);

void BM_PlainWriteAndReadOfTheSameBytes(benchmark::State& state)
{
    CBenchFolder folder;
    SSystem system(folder);
    const auto file = folder.Path() / "selva.qsy";
    system.core->SaveSystemFile(Utf8ToCString(file.string()));
    RunPlainWriteAndRead(state, file, folder.Path() / "plain.bin");
}
BENCHMARK(BM_PlainWriteAndReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

} // namespace
