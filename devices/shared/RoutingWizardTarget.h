#pragma once
// What a routing wizard reads of its device and asks of it: the devices
// implement it, so the sheet never names a family.
#include <array>
#include <cstdint>

#include "devices/shared/RoutingWizardData.h"

class CControlPanelInterface;
class CXoverSettings;

class CRoutingWizardTarget
{
public:
    // The inputs' masks, then the outputs', as the family's tables count
    // them; the rest 0.
    using LinkMasks = std::array<uint8_t, RoutingWizard::kMaxMasks>;

    virtual ~CRoutingWizardTarget() = default;

    virtual int32_t GetWizardModelCode() const = 0;
    // The device-information record's rate.
    virtual uint32_t GetWizardSampleRate() const = 0;
    virtual int GetWizardOutputCount() = 0;
    // The current header's.
    virtual int GetWizardRoutingMode() const = 0;
    virtual LinkMasks GetWizardLinkMasks() const = 0;
    // Null while the device has none.
    virtual CControlPanelInterface* GetWizardPanel() = 0;

    // Rebuilds the current settings for the mode and sends them.
    virtual void ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover,
                                    bool applyXover, bool reset) = 0;
    // Names the channels after the current header's mode and sends them.
    virtual void NameChannelsForRoutingMode() = 0;
};
