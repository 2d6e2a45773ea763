/*
 * Builds a device with factory defaults in its current settings and usable preset slots, and
 * answers the shared 4x8 base's questions about the model. Most answers look up the model code in
 * the KoraModels tables, so what differs between models is kept there. The constructor fills the
 * settings and the sample rate before it calls FinishConstruction.
 */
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
    // Slots 30-99 exist but the device never uses them.
    for (int k = 0; k < kStoredPresets; ++k)
        InitDefaultSettings(m_presetSettings[k], m_presetHeaders[k], (boost::format("Preset %d") % (k + 1)).str());
    // The record's other fields start as a new record's: no MAC, no lock,
    // the trailing bytes 0, 0, 0x40, 0.
    m_info.sampleRate = KoraModels::SampleRate(modelCode);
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

// One restricted bit alone leaves the view available; the panel then hides just the channels of
// the restricted side.
bool CKoraDevice::IsDeqViewRestricted()
{
    // This generation hides its one DEQ view only when both bits that the
    // second generation's DEQ and GEQ views use are set.
    return IsAccessRestricted(AccessBit::InputDeqView) && IsAccessRestricted(AccessBit::InputGeqView);
}

// Every channel parameter counts as linked. Device-level ones take the behaviour from their
// command row, and a parameter without a row stays local.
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
    using KoraModels::Period;
    // The values fill SPeriods by position, so their order must match its fields.
    return {Period(EPeriod::Names, true),
            Period(EPeriod::Names, false),
            Period(EPeriod::Directory, true),
            Period(EPeriod::AfterPush, true),
            Period(EPeriod::FirmwareStart, true),
            Period(EPeriod::FirmwareStart, false)};
}

