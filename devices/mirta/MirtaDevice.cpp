/*
 * Holds a device's current settings, its preset slots and their headers, fills them with defaults
 * at construction, and moves them to and from the system file and snapshots. Loading the system
 * file restores the records without queueing them here, while applying a snapshot also queues the
 * settings for the device. The network access tests combine the model code with the access bits.
 * Panel updates go through PanelHooks, which gives null when there is no suitable panel, so its
 * callers here test the result first.
 */
#include "devices/mirta/MirtaDevice.h"

#include <boost/format.hpp>

#include "core/codec/FamilyIds.h"
#include "core/codec/ImageResource.h"
#include "core/codec/RemoteFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/mirta/MirtaDefaults.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/shared/PinGate.h"
#include "devices/shared/PresetStoreArchive.h"
#include "devices/shared/TileRenderer.h"

namespace {

constexpr int32_t kFrontImageOemA = 4074;
constexpr int32_t kFrontImageWide = 4116;
constexpr int32_t kFrontImageOthers = 4081;
constexpr int32_t kNoNetworkModel = 508;

int32_t FrontImageOf(int32_t modelCode)
{
    // Tested first, so a brand A model gets its own image even if its code is 525 or 526.
    if (CDSPDevice::IsOemBrandAModel(modelCode))
        return kFrontImageOemA;
    if (modelCode == 525 || modelCode == 526)
        return kFrontImageWide;
    return kFrontImageOthers;
}

// The information record stores the first two bytes of the current preset's
// name behind it; the store's records each serialise on their own.
struct SStoredInfo {
    CMirtaDeviceInfo info;
    std::array<uint8_t, CMirtaPresetHeader::kNameSize> presetName;

    bool Serialize(CXPArchive& ar) { return info.Serialize(ar, presetName); }
};

} // namespace

CMirtaDevice::CMirtaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                           const CMacAddress& mac)
    : CDSPDevice(core, modelCode, deviceId, name, mac),
      m_model(MirtaModelOf(modelCode)),
      m_presetSettings(kPresetSlots),
      m_remoteFile(std::make_unique<CRemoteFile>()),
      m_current(std::make_unique<CMirtaSettings>())
{
    InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
    // Preset numbers start at 1 and slots at 0, so "Preset 1" fills slot 0 and "Preset 100" slot
    // 99. m_used stays zero, so these defaults do not count as used slots.
    for (int n = 1; n <= kPresetSlots; ++n)
        InitDefaultSettings(m_presetSettings[n - 1], m_presetHeaders[n - 1], (boost::format("Preset %d") % n).str());
    m_frontImageId = FrontImageOf(modelCode);
    m_frontImage = std::make_unique<CImageResource>(m_frontImageId);
    InitNetworkChannelNames();
}

// Defined here, where CRemoteFile and CImageResource are complete: the header only declares them,
// and unique_ptr needs the full type to delete one.
CMirtaDevice::~CMirtaDevice() = default;

void CMirtaDevice::InitDefaultSettings(CMirtaSettings& settings, CMirtaPresetHeader& header,
                                       const std::string& name) const
{
    MirtaDefaults::InitDefaultSettings(GetModelCode(), settings, header, name);
}

int CMirtaDevice::GetDeviceType()
{
    return DeviceType::Mirta;
}

std::string CMirtaDevice::GetChannelName(int channel)
{
    return m_currentHeader.GetChannelName(channel);
}

std::string CMirtaDevice::GetNetworkInputName(int index) const
{
    return index >= 0 && index < SMirtaNetworkNames::kCount ? m_networkNames.inputs[index] : std::string();
}

std::string CMirtaDevice::GetNetworkOutputName(int index) const
{
    return index >= 0 && index < SMirtaNetworkNames::kCount ? m_networkNames.outputs[index] : std::string();
}

void CMirtaDevice::SetPresetUsed(int slot, bool used)
{
    if (slot >= 0 && slot < kPresetSlots)
        m_used[slot] = used ? 1 : 0;
}

bool CMirtaDevice::IsNetworkInputMatrixEditDisabled()
{
    // A model without network channels is refused whatever its access bits say; the three tests
    // below follow the same rule.
    return GetModelCode() == kNoNetworkModel || IsAccessRestricted(MirtaAccess::kNetworkInputMatrixEdit);
}

bool CMirtaDevice::IsNetworkInputMatrixViewDisabled()
{
    return GetModelCode() == kNoNetworkModel || IsAccessRestricted(MirtaAccess::kNetworkInputMatrixView);
}

bool CMirtaDevice::IsNetworkOutputRoutingEditDisabled()
{
    return GetModelCode() == kNoNetworkModel || IsAccessRestricted(MirtaAccess::kNetworkOutputRoutingEdit);
}

bool CMirtaDevice::IsNetworkOutputRoutingViewDisabled()
{
    return GetModelCode() == kNoNetworkModel || IsAccessRestricted(MirtaAccess::kNetworkOutputRoutingView);
}

void CMirtaDevice::ShowControlPanel()
{
    // The PIN check comes before GetControlPanel, so a refusal leaves the panel unrequested.
    if (!PassPinGate(*this, m_info.lockWord))
        return;
    if (CControlPanelInterface* panel = GetControlPanel(); panel && GetCore())
        GetCore()->ShowPanel(panel);
}

bool CMirtaDevice::UpgradeFirmware(const CString& path)
{
    return StartFirmwareUpload(path, kFirmwareLine, kFirmwareStartTimeout);
}

bool CMirtaDevice::IsFirmwareUpdateAvailable()
{
    const uint32_t version = m_info.firmwareVersion;
    // Version 0 never counts as outdated, nor does a version equal to or above the newest known.
    return version != 0 && GetCore() && version < GetCore()->GetNewestFirmwareVersion(kFirmwareLine);
}

void CMirtaDevice::QueueMessage(std::unique_ptr<CMessage> message)
{
    QueueProcessorMessage(std::move(message));
}

CMirtaPanelHooks* CMirtaDevice::PanelHooks()
{
    return dynamic_cast<CMirtaPanelHooks*>(GetBuiltControlPanel());
}

void CMirtaDevice::OnControlPanelBuilt()
{
    CMirtaPanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    hooks->ApplySampleRate(m_info.sampleRate);
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

void CMirtaDevice::ClearEqBypassState()
{
    // Flags and remembered bands are cleared together: a flag left over from earlier settings
    // would let a later toggle restore bands that belong to those.
    m_eqBypassAll.fill(0);
    m_bypassMemory.fill(0);
}

// --- The system file and snapshots -------------------------------------------

bool CMirtaDevice::Serialize(CXPArchive& ar)
{
    if (!CDSPDevice::Serialize(ar))
        return false;
    // The info is read into a copy, so a part refused midway leaves m_info and the MAC address as
    // the base class left them.
    SStoredInfo stored{m_info, m_currentHeader.name};
    const SPresetStore<SStoredInfo, CMirtaPresetHeader, CMirtaSettings> store{
        stored, *m_current, m_currentHeader, m_presetHeaders, m_presetSettings, m_used};
    const bool whole = SerializePresetStore(ar, store);
    if (ar.IsStoring())
        return whole;
    if (whole) {
        // The header read behind the information record named the preset.
        m_info = stored.info;
        SetMac(CMacAddress(m_info.mac.data()));
    }
    // Reached after a refused store as well, so the view is set in either case.
    if (CMirtaPanelHooks* hooks = PanelHooks())
        hooks->SetView(IsAmplifierModel() ? kMixerView : kInputsView);
    return whole;
}

std::unique_ptr<CSnapshotBlob> CMirtaDevice::CreateSnapshotBlob()
{
    std::vector<uint8_t> bytes = CreateSettingsBlob(m_currentHeader, *m_current, true);
    if (bytes.empty())
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), std::move(bytes));
}

void CMirtaDevice::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    if (!ApplySettingsBlob(blob.data, m_currentHeader, *m_current))
        return;
    // The remembered bands describe the replaced settings, so they go once the blob is accepted.
    ClearEqBypassState();
    QueueCurrentSettings();
    // Number 0 stands for the current settings and n for slot n - 1, so no slot counts as current
    // after a snapshot.
    m_info.currentPreset = 0;
    RefreshPanel(false);
}
