#pragma once
// A bench's core, whose data folder is a fresh one in the temporary folder,
// removed with it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"

struct SBenchCore {
    // The families and panels are registered before the core is made.
    explicit SBenchCore(const std::function<void(CFamilyRegistry&)>& registerFamilies)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
        registerFamilies(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(folder.string());
        core = std::make_unique<CCore>(registry, std::move(environment));
    }
    ~SBenchCore()
    {
        core.reset();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    SBenchCore(const SBenchCore&) = delete;
    SBenchCore& operator=(const SBenchCore&) = delete;

    std::filesystem::path folder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
};
