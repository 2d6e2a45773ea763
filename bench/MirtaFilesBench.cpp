// Loading and writing a Mirta preset file and a full library (100 used slots), each beside a plain read
// or write of the same bytes in the same run.
#include "bench/DeviceFilesBench.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaFamily.h"

namespace {

struct SMirtaRow {
    using Device = CMirtaDevice;
    static void Register(CFamilyRegistry& registry) { RegisterMirtaFamily(registry); }
    static constexpr int32_t kModel = 501;
    static constexpr int kUsedSlots = CMirtaDevice::kPresetSlots;
    static constexpr const char* kPreset = "tessapre";
    static constexpr const char* kLibrary = "tessalib";
};

} // namespace

DEVICE_FILES_BENCHES(SMirtaRow, benchmark::kMicrosecond, benchmark::kMillisecond);
