/*
 * Builds the device's model, gates the opening of its panel, and saves and restores its state. The
 * current settings and their header stand apart from the presets, which lie in parallel arrays of
 * headers, settings and used flags sharing one zero-based slot index. Loading the system file
 * changes the model and the panel's view, while applying a snapshot also queues the current
 * settings for the device. The panel may be absent, so the code that reaches it through PanelHooks
 * tests for null first.
 */
#include "devices/quenta/QuentaDevice.h"

#include <algorithm>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/ImageResource.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/quenta/QuentaDefaults.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/PinGate.h"
#include "devices/shared/PresetStoreArchive.h"
#include "devices/shared/RemotePresetItems.h"
#include "devices/shared/TileRenderer.h"

namespace {

constexpr int32_t kFrontImage502 = 4081;
constexpr int32_t kFrontImageOthers = 4116;

bool IsQuentaModel(int32_t modelCode)
{
    return modelCode == 502 || modelCode == 505 || modelCode == 507;
}

} // namespace

CQuentaDevice::CQuentaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                             const CMacAddress& mac)
    : CDSPDevice(core, modelCode, deviceId, name, mac),
      m_presetSettings(kPresetSlots),
      m_current(std::make_unique<CQuentaSettings>())
{
    InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
    // Presets count from 1 and slots from 0, so "Preset 1" lies in slot 0 and "Preset 30" in slot
    // 29. Slots 30 to 99 exist but get no defaults or name here.
    for (int n = 1; n <= kUsedPresets; ++n)
        InitDefaultSettings(m_presetSettings[n - 1], m_presetHeaders[n - 1], (boost::format("Preset %d") % n).str());
    m_frontImageId = modelCode == 502 ? kFrontImage502 : kFrontImageOthers;
    m_frontImage = std::make_unique<CImageResource>(m_frontImageId);
    for (int i = 0; i < kNetworkInputs; ++i)
        m_networkInputNames[i] = (boost::format("Dante In %d") % (i + 1)).str();
}

CQuentaDevice::~CQuentaDevice() = default;

void CQuentaDevice::InitDefaultSettings(CQuentaSettings& settings, CQuentaPresetHeader& header,
                                        const std::string& name) const
{
    InitQuentaDefaults(settings, header, name, IsAmplifierModel());
}

int CQuentaDevice::GetNumOutputs()
{
    // Other model codes report no outputs here, although GetNumChannels still answers 16 for them.
    return IsQuentaModel(GetModelCode()) ? kOutputs : 0;
}

int CQuentaDevice::GetDeviceType()
{
    return DeviceType::Quenta;
}

std::string CQuentaDevice::GetChannelName(int channel)
{
    return m_currentHeader.GetOutputName(channel);
}

std::string CQuentaDevice::GetNetworkInputName(int index) const
{
    if (index < 0 || index >= kNetworkInputs)
        return {};
    return m_networkInputNames[index];
}

CRectangle CQuentaDevice::GetTileMeterRect(const CRectangle& tile)
{
    return TileMeterRect(tile, GetNumChannels());
}

void CQuentaDevice::ShowControlPanel()
{
    CControlPanelInterface* panel = GetControlPanel();
    const uint32_t lockWord = m_info.lockWord;
    // Both conditions matter: a locked 507 with kRestrictedAccess set does not take the shortcut
    // below and goes through the PIN gate like the other models.
    const bool fullyLocked = IsLocked() && (lockWord & LockWord::kRestrictedAccess) == 0;
    // A locked 507 opens its reduced operator view without a PIN.
    if (fullyLocked && GetModelCode() == 507) {
        // The shortcut skips PassPinGate, so the wait after wrong PINs has to be checked here, or
        // a 507 would still open during it.
        if (CCore::IsPinLockedOut(this)) {
            CCore::ShowMessageBox("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.", false);
            return;
        }
        if (CQuentaPanelHooks* hooks = PanelHooks())
            hooks->SetView(kReducedView);
        if (panel && GetCore())
            GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    } else if (!PassPinGate(*this, lockWord)) {
        return;
    }
    if (panel && GetCore())
        GetCore()->ShowPanel(panel);
}

bool CQuentaDevice::UpgradeFirmware(const CString& path)
{
    return StartFirmwareUpload(path, kFirmwareLine, kFirmwareStartTimeout);
}

bool CQuentaDevice::IsFirmwareUpdateAvailable()
{
    const uint32_t version = m_info.firmwareVersion;
    // Version 0 is ruled out first, since it would compare below any real release and report an
    // update. An equal version reports none.
    return version != 0 && GetCore() && version < GetCore()->GetNewestFirmwareVersion(kFirmwareLine);
}

std::string CQuentaDevice::GetPresetItemText(int index)
{
    return PresetItemText(GetName(), m_used, index, [this](int slot) { return m_presetHeaders[slot].GetName(); });
}

void CQuentaDevice::GetPresetItems(std::vector<CRemotePresetEntry>& items)
{
    AppendPresetItems(items, m_used, GetMac(), GetId());
}

void CQuentaDevice::QueueMessage(std::unique_ptr<CMessage> message)
{
    QueueProcessorMessage(std::move(message));
}

CQuentaPanelHooks* CQuentaDevice::PanelHooks()
{
    // The cast gives null for a missing panel and for one without these hooks, so callers must
    // test the result.
    return dynamic_cast<CQuentaPanelHooks*>(GetBuiltControlPanel());
}

void CQuentaDevice::ClearEqBypassState()
{
    // The flags and masks are cleared together, because a mask records which bands were active
    // before its output was bypassed and means nothing without the flag.
    m_eqBypassed.fill(0);
    m_eqBandMasks.fill(0);
}

// --- The system file and snapshots -------------------------------------------

bool CQuentaDevice::Serialize(CXPArchive& ar)
{
    // The base class's part comes first in the file, so it must be handled first when storing and
    // when loading. If it fails, nothing of this class is touched.
    if (!CDSPDevice::Serialize(ar))
        return false;
    // Only the addressed slots are in the file.
    const SPresetStore<CQuentaDeviceInfo, CQuentaPresetHeader, CQuentaSettings> store{
        m_info,
        *m_current,
        m_currentHeader,
        std::span<CQuentaPresetHeader>(m_presetHeaders.data(), kUsedPresets),
        std::span<CQuentaSettings>(m_presetSettings.data(), kUsedPresets),
        std::span<uint8_t>(m_used.data(), kUsedPresets)};
    const bool whole = SerializePresetStore(ar, store);
    // Saving ends here; the steps below adjust the model after a load.
    if (ar.IsStoring())
        return whole;
    // The info block carries its own copy of the MAC address, so after a whole read the base class
    // is given the same one. A refused part leaves the address alone.
    if (whole) {
        CMacAddress mac;
        std::copy(m_info.mac.begin(), m_info.mac.end(), mac.bytes.begin());
        SetMac(mac);
    }
    // Runs after a refused preset part too, so the view returns to 0 whichever result is passed
    // back.
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->SetView(0);
    return whole;
}

std::unique_ptr<CSnapshotBlob> CQuentaDevice::CreateSnapshotBlob()
{
    std::vector<uint8_t> bytes = CreateSettingsBlob(m_currentHeader, *m_current, false);
    // An empty result becomes null instead of a snapshot without data, so the caller must test the
    // pointer.
    if (bytes.empty())
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), std::move(bytes));
}

void CQuentaDevice::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    // A blob that does not read whole keeps the settings; the device is
    // sent them all the same.
    ApplySettingsBlob(blob.data, m_currentHeader, *m_current);
    // The remembered band masks describe the bands in force before the snapshot, and restoring
    // them later would switch the wrong bands.
    ClearEqBypassState();
    {
        // QueuePresetBlocks expects the mutex to be held, and preset 0 stands for the current
        // settings. The inner scope releases the lock before the redraw.
        CScopedLock lock(*this);
        QueuePresetBlocks(0);
    }
    // The settings now come from the snapshot, so no preset counts as current any more.
    m_info.currentPreset = 0;
    RedrawWithEqGraphs();
}

uint32_t CQuentaDevice::GetSerialNumber() const
{
    // The last four bytes of the 76-byte record, lowest byte first: 39 30 00 00 in hex reads as
    // 0x3039, or 12345. The record starts zeroed, so the result is 0 until a status has been
    // stored.
    return GetU32LE(m_status.data() + 72);
}
