// The FIR set outside its dialog: the coefficient file, FIR off and the
// upload of a whole set.
#include "devices/proc4x8/Processor4x8Device.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/WholeFile.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

namespace {

constexpr int32_t kFirConfigCommand = 146;
constexpr int32_t kFirChunkCommand = 147;
constexpr int32_t kFirNamesCommand = 150;
constexpr uint32_t kConfigTimeout = 250;
constexpr uint32_t kChunkTimeoutUdp = 30;
constexpr uint32_t kChunkTimeoutUsb = 100;
constexpr uint32_t kNamesTimeoutUdp = 70;
constexpr uint32_t kNamesTimeoutUsb = 300;
constexpr int kEqView = 1;
// Far above any coefficient file; what lies beyond is not read.
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

// The payload size in the message comes from the vector, so callers must pass it at the exact
// length the command expects.
std::unique_ptr<CMessage> FirMessage(int32_t command, const std::vector<uint8_t>& payload, uint32_t timeout)
{
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetTimeout(timeout);
    // The chunks share one header: none may replace another.
    message->SetKeepQueued(true);
    return message;
}

} // namespace

bool CProcessor4x8Device::SupportsFir()
{
    return GetFirmwareVersion() >= CFirCoefficients::kFirstFirmware;
}

bool CProcessor4x8Device::ReadFirCoefficientFile(const CString& path,
                                                 std::span<int32_t, CFirCoefficients::kMaxTaps> coefficients,
                                                 uint32_t maxCount)
{
    std::vector<uint8_t> bytes;
    // A file that cannot be read and a text that cannot be parsed give different messages; in both
    // cases the user has been told before false is returned.
    if (!ReadWholeFile(path, kMaxFileSize, bytes)) {
        CCore::ShowMessageBox("Error Reading FIR coefficients file - cannot open file", false);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const CFirCoefficients::EReadResult result = CFirCoefficients::ReadCoefficientText(text, coefficients, maxCount);
    if (result != CFirCoefficients::EReadResult::Read) {
        CCore::ShowMessageBox(CFirCoefficients::ReadErrorText(result), false);
        return false;
    }
    return true;
}

void CProcessor4x8Device::SendFirOff(int32_t preset)
{
    if (!SupportsFir())
        return;
    // Only the first four bytes, the preset number in little-endian order, are set; the rest of
    // the configuration stays zero.
    std::vector<uint8_t> payload(CFirCoefficients::kConfigPayloadSize, 0);
    PutU32LE(payload.data(), static_cast<uint32_t>(preset));
    QueueMessage(FirMessage(kFirConfigCommand, payload, kConfigTimeout));
}

void CProcessor4x8Device::UploadFirConfig(uint8_t mode, uint8_t mask, CFirCoefficients::Coefficients coefficients,
                                          uint32_t options, const CFirCoefficients::Delays& delays,
                                          const CFirCoefficients::Names& names, int32_t preset)
{
    if (!SupportsFir())
        return;
    const bool usb = GetUsbHandle() != 0;
    const uint32_t taps = CFirCoefficients::GetFirTapCount(mode);
    // The chunk number runs on across outputs and counts only those in the mask. With mask 5 and n
    // chunks per output, output 0 sends 0 to n - 1 and output 2 sends n to 2n - 1.
    uint32_t chunk = 0;
    for (int k = 0; k < kOutputs; ++k) {
        if ((mask >> k & 1) == 0)
            continue;
        for (uint32_t first = 0; first < taps; first += CFirCoefficients::kChunkTaps) {
            // Each output owns kMaxTaps entries whatever the mode, so output k starts at k *
            // kMaxTaps even when fewer taps are sent. A full chunk is taken each time, so the span
            // must reach to the end of the last chunk.
            const auto run = coefficients.subspan(k * CFirCoefficients::kMaxTaps + first)
                                 .first<CFirCoefficients::kChunkTaps>();
            QueueMessage(FirMessage(kFirChunkCommand, CFirCoefficients::BuildChunkPayload(preset, chunk++, run),
                                    usb ? kChunkTimeoutUsb : kChunkTimeoutUdp));
        }
    }
    QueueMessage(FirMessage(kFirNamesCommand, CFirCoefficients::BuildNamesPayload(preset, names),
                            usb ? kNamesTimeoutUsb : kNamesTimeoutUdp));
    // The configuration is queued last, behind the coefficients and names it belongs with; moving
    // it up would announce a set whose data is still waiting.
    QueueMessage(FirMessage(kFirConfigCommand,
                            CFirCoefficients::BuildConfigPayload(preset, mode, mask, options, delays), kConfigTimeout));
    // Preset 0 stands for the current settings, the only ones mirrored here; for any other number
    // the messages are all that happens.
    if (preset != 0)
        return;

    // The current records belong to the user-interface thread; the panel
    // step waits until the caller has let go of the mutex.
    auto store = [mode, mask, options, delays, names,
                  copy = std::vector<int32_t>(coefficients.begin(), coefficients.end())](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        CScopedLock lock(self);
        CSelvaPresetHeader& header = self.m_currentHeader;
        header.firMode = mode;
        header.firMask = mask;
        header.firOptions = options;
        header.firDelays = delays;
        CSelvaSettings& settings = *self.m_current;
        for (int k = 0; k < kOutputs; ++k) {
            const bool used = (mask >> k & 1) != 0;
            const auto first = static_cast<std::ptrdiff_t>(k * CFirCoefficients::kMaxTaps);
            auto target = settings.firCoefficients.begin() + first;
            // Outputs outside the mask are zeroed and lose their name, so no coefficients of an
            // earlier set linger in the record.
            if (used)
                std::copy_n(copy.begin() + first, CFirCoefficients::kMaxTaps, target);
            else
                std::fill_n(target, CFirCoefficients::kMaxTaps, 0);
            settings.firNames[k] = used ? names[k] : std::string();
        }
    };
    // On the I/O thread the store is handed over and may run after this call returns, which is why
    // it holds its own copy of the coefficients rather than the caller's span.
    if (GetCore() && GetCore()->IsIoThread())
        PostHandOver(std::move(store));
    else
        store(*this);
    // Posted after the store has been posted or run, so that the panel finds the new coefficients
    // when it shows them.
    if (PanelHooks())
        PostHandOver([mask](CDevice& device) { static_cast<CProcessor4x8Device&>(device).ShowFirOutputAgain(mask); });
}

void CProcessor4x8Device::ShowFirOutputAgain(uint8_t mask)
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (!hooks || hooks->GetView() != kEqView)
        return;
    // Channels count inputs first, so channel kInputs + 2 is output 2, and with mask 4 it passes
    // the test below. A selected input gives a negative number, which must be rejected before it
    // is used as a shift.
    const int output = hooks->GetSelectedChannel() - kInputs;
    if (output < 0 || output >= kOutputs || (mask >> output & 1) == 0)
        return;
    // The view is already kEqView at this point; the call is made for the refresh, not for a
    // change of view.
    hooks->SetView(kEqView);
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}
