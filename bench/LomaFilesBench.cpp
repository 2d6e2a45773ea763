// Loading and writing a Loma preset file and a full library, each beside a plain read
// or write of the same bytes in the same run.
#include "bench/DeviceFilesBench.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaFamily.h"

namespace {

struct SLomaRow {
    using Device = CLomaDevice;
    static void Register(CFamilyRegistry& registry) { RegisterLomaFamily(registry); }
    static constexpr int32_t kModel = 226;
    static constexpr int kUsedSlots = CLomaPresetStore::kUsedSlots;
    static constexpr const char* kPreset = "fennpre";
    static constexpr const char* kLibrary = "lomalib";
};

} // namespace

DEVICE_FILES_BENCHES(SLomaRow, benchmark::kMicrosecond, benchmark::kMicrosecond);
