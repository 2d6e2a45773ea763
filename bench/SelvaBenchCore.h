#pragma once
// A core with the Selva family whose data folder is a fresh one in the
// temporary folder, removed with it.
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/selva/SelvaFamily.h"

struct SSelvaBenchCore {
    SSelvaBenchCore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            folder = pattern;
        RegisterSelvaFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(folder.string());
        core = std::make_unique<CCore>(registry, std::move(environment));
    }
    ~SSelvaBenchCore()
    {
        core.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SSelvaBenchCore(const SSelvaBenchCore&) = delete;
    SSelvaBenchCore& operator=(const SSelvaBenchCore&) = delete;

    std::filesystem::path folder;
    CFamilyRegistry registry;
    std::unique_ptr<CCore> core;
};
