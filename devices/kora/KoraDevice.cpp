#include "devices/kora/KoraDevice.h"

#include <boost/format.hpp>

#include "core/codec/FamilyIds.h"
#include "devices/kora/KoraCommands.h"
#include "devices/kora/KoraModels.h"

CKoraDevice::CKoraDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac, UsbHandle usbHandle)
    : CProcessor4x8Base(core, modelCode, deviceId, name, mac, usbHandle),
      m_presetSettings(kPresetCount),
      m_current(std::make_unique<CKoraSettings>())
{
    InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
    for (int k = 0; k < kStoredPresets; ++k) {
        m_used[k] = 0;
        InitDefaultSettings(m_presetSettings[k], m_presetHeaders[k], (boost::format("Preset %d") % (k + 1)).str());
    }
    m_info.mac = {};
    m_info.sampleRate = KoraModels::SampleRate(modelCode);
    m_info.lockWord = 0;
    m_info.SetTrailingBytes({0, 0, CDeviceInfo::kDefaultReserved82, 0});
    m_selectedPreset = 0;
    FinishConstruction();
}

CKoraDevice::~CKoraDevice() = default;

int CKoraDevice::GetDeviceType()
{
    return DeviceType::Kora;
}

bool CKoraDevice::IsFamilyModel() const
{
    return KoraModels::Find(GetModelCode()).has_value();
}

int CKoraDevice::GetNumOutputs()
{
    return KoraModels::Outputs(GetModelCode());
}

int CKoraDevice::BrandImageIdOf(int32_t modelCode) const
{
    return KoraModels::LogoImageId(modelCode);
}

CString CKoraDevice::FirmwareLine() const
{
    return L"Kora";
}

bool CKoraDevice::HasInputPairModes() const
{
    return KoraModels::HasInputPairModes(GetModelCode());
}

bool CKoraDevice::HasOutputPairModes() const
{
    return KoraModels::HasOutputPairModes(GetModelCode());
}

bool CKoraDevice::IsDeqViewRestricted()
{
    // This generation hides its one DEQ view only when both bits that the
    // second generation's DEQ and GEQ views use are set.
    return IsAccessRestricted(AccessBit::InputDeqView) && IsAccessRestricted(AccessBit::InputGeqView);
}

int CKoraDevice::GetLinkBehaviour(const CParameterValue& value)
{
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    const auto* row = FindKoraCommand(value.address.parameter);
    return row ? row->linkBehaviour : LinkBehaviour::Local;
}

const CGainObj& CKoraDevice::CrossPointGain(int input, int output) const
{
    return m_current->crossPoints[CKoraSettings::CrossPoint(input, output)];
}

CProcessor4x8Base::SPeriods CKoraDevice::Periods() const
{
    using KoraModels::EPeriod;
    return {KoraModels::Period(EPeriod::Names, true), KoraModels::Period(EPeriod::Names, false),
            KoraModels::Period(EPeriod::Directory, true)};
}

int CKoraDevice::DrawTile(CGraphics*, const CRectangle&)
{
    return 0;
}

int CKoraDevice::DrawTileChannelNames(CGraphics*, bool, const CPointValue&)
{
    return 0;
}

CRectangle CKoraDevice::DrawTileMeters(CGraphics*, const CRectangle&)
{
    return {};
}

void CKoraDevice::ApplyRoutingWizard(int, const LinkMasks&, const CXoverSettings&, bool, bool) {}

void CKoraDevice::NameChannelsForRoutingMode() {}
