// Loading and writing a Quenta preset file and a full library, each beside a plain read
// or write of the same bytes in the same run.
#include "bench/DeviceFilesBench.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaFamily.h"
#include "devices/quenta/QuentaPresetFiles.h"

namespace {

struct SQuentaRow {
    using Device = CQuentaDevice;
    static void Register(CFamilyRegistry& registry) { RegisterQuentaFamily(registry); }
    static constexpr int32_t kModel = 502;
    static constexpr int kUsedSlots = CQuentaDevice::kUsedPresets;
    static constexpr const char* kPreset = "quentapre";
    static constexpr const char* kLibrary = "quentalib";
};

} // namespace

DEVICE_FILES_BENCHES(SQuentaRow, benchmark::kMicrosecond, benchmark::kMillisecond);
