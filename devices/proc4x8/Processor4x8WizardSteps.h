#pragma once
// The routing wizard's steps both 4x8 generations take alike: the feeds of
// the 4x8 tables, the current header's masks and mode, the names frames and
// the panel's refresh. Each generation adds its reset, copies and blocks.
#include "devices/proc4x8/Processor4x8Base.h"
#include "devices/shared/RoutingWizardCoreSteps.h"

class CProcessor4x8Base::CWizardSteps4x8 : public CCoreRoutingWizardSteps
{
public:
    // The outputs' crossover filters are bands `highPassBand` and the one
    // after; the cross-points are addressed with `matrixBand`.
    CWizardSteps4x8(CProcessor4x8Base& device, int highPassBand, int32_t matrixBand)
        : CCoreRoutingWizardSteps(device, kInputs, highPassBand), m_base(device), m_matrixBand(matrixBand)
    {
    }

    int GetInputCount() const override { return kInputs; }
    int GetOutputCount() const override { return m_base.GetNumOutputs(); }
    bool Feeds(int mode, int output, int input) const override;
    void SetLinkMasks(const LinkMasks& masks) override;
    void SetMatrixMute(int output, int input, bool muted) override;
    void SetMatrixGain(int output, int input, int32_t gain) override;
    void SetRoutingMode(int mode) override;
    void SendChannelNames() override { m_base.SendChannelNames(); }
    // The panel shows its view again with every graph computed anew.
    void RefreshPanel() override;

private:
    CProcessor4x8Base& m_base;
    int32_t m_matrixBand;
};
