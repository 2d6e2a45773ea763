// The first generation's settings messages and what a push sends of a slot.
#include "devices/kora/KoraBlockCodec.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraModels.h"

namespace {

// The order in which the device takes a slot.
constexpr int kSlotParts[] = {CKoraDevice::kHeaderPart, 0, 1, 2, 3};

} // namespace

// Preset 0 means the current settings and 1 to kStoredPresets the stored ones, so preset 3 reads
// index 2 of the arrays. That is why the upper bound is inclusive. Any other preset or an unknown
// part gives null, which callers must test before queueing.
std::unique_ptr<CMessage> CKoraDevice::BuildSettingsMessage(int preset, int part) const
{
    if (preset < 0 || preset > kStoredPresets)
        return nullptr;
    const bool current = preset == 0;
    std::vector<uint8_t> payload;
    int32_t command = kBlockCommand;
    if (part == kHeaderPart) {
        command = kHeaderCommand;
        payload = CKoraBlockCodec::BuildHeaderPayload(static_cast<uint32_t>(preset),
                                                      current ? m_currentHeader : m_presetHeaders[preset - 1]);
    } else if (CKoraBlockCodec::IsBlock(part)) {
        payload = CKoraBlockCodec::BuildBlockPayload(static_cast<uint32_t>(preset),
                                                     current ? *m_current : m_presetSettings[preset - 1], part);
    } else {
        return nullptr;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    // The timeout follows the connection: the period differs with and without a USB handle.
    message->SetTimeout(KoraModels::Period(KoraModels::EPeriod::Names, GetUsbHandle() != 0));
    return message;
}

// Sends the header, then the four blocks. An invalid preset queues nothing, as each part comes
// back null. No lock is taken here.
void CKoraDevice::QueueSlot(int preset)
{
    for (int part : kSlotParts)
        if (auto message = BuildSettingsMessage(preset, part))
            QueueMessage(std::move(message));
}

// Looks at the current settings first, then at the stored presets, stopping at the first locked
// parameter. Slots beyond kStoredPresets are not examined.
bool CKoraDevice::HasLockedSettings() const
{
    if (m_current->HasLockedParameters())
        return true;
    for (int k = 0; k < kStoredPresets; ++k)
        if (m_presetSettings[k].HasLockedParameters())
            return true;
    return false;
}
