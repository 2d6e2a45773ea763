/*
 * Answers the wizard's questions from public fields that a test can set beforehand. Calls that
 * would change a device are only recorded, as list entries or a count, for the test to read
 * afterwards.
 */
#pragma once
// A routing wizard target that records what the sheet asks of it.
#include <vector>

#include "devices/shared/RoutingWizardTarget.h"
#include "devices/shared/XoverSettings.h"

class CFakeWizardTarget : public CRoutingWizardTarget
{
public:
    // Holds copies, so an entry stays valid after the caller's masks and settings are gone.
    struct SApply {
        int mode;
        LinkMasks linkMasks;
        CXoverSettings xover;
        bool applyXover;
        bool reset;
    };

    int32_t GetWizardModelCode() const override { return model; }
    uint32_t GetWizardSampleRate() const override { return sampleRate; }
    int GetWizardOutputCount() override { return outputs; }
    int GetWizardRoutingMode() const override { return mode; }
    LinkMasks GetWizardLinkMasks() const override { return linkMasks; }
    CControlPanelInterface* GetWizardPanel() override { return panel; }
    void ApplyRoutingWizard(int m, const LinkMasks& masks, const CXoverSettings& xover, bool applyXover,
                            bool reset) override
    {
        // The fields mode and linkMasks are left alone, so the getters still give the old values
        // after an apply.
        applies.push_back({m, masks, xover, applyXover, reset});
    }
    void NameChannelsForRoutingMode() override { ++namings; }

    int32_t model = 301;
    uint32_t sampleRate = 96000;
    int outputs = 8;
    int mode = 0;
    // Nothing is linked: the masks hold one bit each, counted from 0 for the four inputs and again
    // for the eight outputs.
    LinkMasks linkMasks{0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    CControlPanelInterface* panel = nullptr;
    std::vector<SApply> applies;
    int namings = 0;
};
