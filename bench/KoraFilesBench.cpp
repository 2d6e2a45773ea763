// Loading and writing a Kora preset file and a full library (30 used slots), each beside a plain read
// or write of the same bytes in the same run.
#include "bench/DeviceFilesBench.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"

namespace {

struct SKoraRow {
    using Device = CKoraDevice;
    static void Register(CFamilyRegistry& registry) { RegisterKoraFamily(registry); }
    static constexpr int32_t kModel = 201;
    static constexpr int kUsedSlots = CKoraDevice::kStoredPresets;
    static constexpr const char* kPreset = "korapre";
    static constexpr const char* kLibrary = "koralib";
};

} // namespace

DEVICE_FILES_BENCHES(SKoraRow, benchmark::kMicrosecond, benchmark::kMillisecond);
