// The controls of the EQ and dynamic EQ views, built after the channel
// strips.
#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelLook.h"

namespace {

constexpr uint32_t kEditable = 0x4A3101;
constexpr int kBypassOn = 4043, kBypassOff = 4044;
constexpr int32_t kDynamicsFloor = -3000;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

void CLomaControlPanel::BuildEqSections()
{
    const int32_t model = m_device->GetModelCode();
    const SLomaPanelLook& look = LomaPanelLook();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const int set = LomaIconSet(look.secondIconBrands, model);
    const uint32_t eq = 1u << kEqView;

    auto text = [&](int c, int parameter, int index, int32_t lo, int32_t hi) {
        const CParameterAddress a = Address(c, 3, parameter, index);
        return Make<CTextControl>(eq, false, &a, lo, hi, 0, kEditable, 0, 0, S(70), S(15));
    };
    auto bypass = [&](int c, int index) {
        const CParameterAddress a = Address(c, 3, 5, index);
        return Make<CButtonControl>(eq, false, 0, 0, S(15), S(15), &a, GetSharedImage(kBypassOff),
                                    GetSharedImage(kBypassOn), 0u, 0u);
    };
    auto slope = [&](int c, int index, uint32_t flags) {
        const CParameterAddress a = Address(c, 3, 4, index);
        return Make<CXoverTypeButtonControl>(eq, false, 0, 0, S(30), S(30), &a, nullptr, nullptr, primary, flags);
    };
    auto section = [&](int c, int bands) {
        SEqEditor& e = m_c.eq[c];
        const CParameterAddress graph = Address(c, 3, 99);
        e.graph = Make<CPEQControl>(eq, false, &graph, 0, 0, 0, 0, 0, S(15), S(15));
        e.graph->SetAccentColour(CColour(look.eqGraphAccent.Pick(model)));
        e.graph->SetResponseColour(CColour(look.eqGraphResponse.Pick(model)));
        e.graph->SetCurveColour(CColour(0xFFD0D0D0u));
        e.graph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));
        for (int b = 0; b < bands; ++b) {
            SBand& band = e.bands[b];
            const CParameterAddress type = Address(c, 3, 4, b);
            band.type = Make<CEQTypeButtonControl>(eq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                                   look.bandTypeFlags[set]);
            band.gain = text(c, 1, b, -3000, 1500);
            band.frequency = text(c, 2, b, 2000, 2000000);
            band.q = text(c, 3, b, 40, 12800);
            band.bypass = bypass(c, b);
            e.graph->AddBand(m_device->GetFilterObject(c, b));
        }
        return &e;
    };

    for (int c = 0; c < Inputs(); ++c) {
        SEqEditor* e = section(c, kInputBands);
        e->graph->AddBand(m_device->GetFilterObject(c, kInputBands));
        e->highPassType = slope(c, kInputBands, look.highPassFlags[set]);
        e->highPassFrequency = text(c, 2, kInputBands, 1000, 2000000);
        e->highPassBypass = bypass(c, kInputBands);
    }
    const int highPass = kOutputBands, lowPass = kOutputBands + 1;
    for (int o = 0; o < Outputs(); ++o) {
        const int c = Inputs() + o;
        SEqEditor* e = section(c, kOutputBands);
        e->graph->AddBand(m_device->GetFilterObject(c, highPass));
        e->graph->AddBand(m_device->GetFilterObject(c, lowPass));
        e->highPassType = slope(c, highPass, look.highPassFlags[set]);
        e->lowPassType = slope(c, lowPass, look.lowPassFlags[set]);
        e->highPassFrequency = text(c, 2, highPass, 1000, 2000000);
        e->lowPassFrequency = text(c, 2, lowPass, 2000, 2000000);
        e->lowPassBypass = bypass(c, lowPass);
    }
}

void CLomaControlPanel::BuildDeqSection()
{
    const int32_t model = m_device->GetModelCode();
    const SLomaPanelLook& look = LomaPanelLook();
    const uint32_t primary = static_cast<uint32_t>(GetPrimaryColour());
    const uint32_t deq = 1u << kDeqView;
    const int32_t reference = m_device->GetInputReferenceLevel();

    const CParameterAddress graph = Address(0, 6, 5);
    m_c.deqGraph = Make<CDEQControl>(deq, true, 0, 0, S(15), S(15), &graph, 0, 0, 0);
    m_c.deqGraph->SetAccentColour(CColour(look.deqGraphAccent.Pick(model)));
    m_c.deqGraph->SetCurveColour(CColour(0xFFD0D0D0u));
    m_c.deqGraph->SetSecondaryColour(CColour(static_cast<uint32_t>(GetSecondaryColour())));

    const uint32_t typeFlags = look.deqTypeFlags[LomaIconSet(look.secondDeqIconBrands, model)];
    for (auto& bands : m_c.deq) {
        for (int k = 0; k < kDeqBands; ++k) {
            SDeqBand& b = bands[k];
            auto text = [&](int parameter, int32_t lo, int32_t hi) {
                const CParameterAddress a = Address(0, 6, parameter, k);
                return Make<CTextControl>(deq, false, &a, lo, hi, 0, kEditable, 0, 0, S(70), S(15));
            };
            const CParameterAddress type = Address(0, 6, 4, k);
            b.type = Make<CEQTypeButtonControl>(deq, false, 0, 0, S(30), S(30), &type, nullptr, nullptr, primary,
                                                typeFlags);
            b.maxEffect = text(1, 600, 1800);
            b.frequency = text(2, 2000, 2000000);
            b.q = text(3, 40, 12800);
            const CParameterAddress enable = Address(0, 6, 11, k);
            b.enable = Make<CButtonControl>(deq, false, 0, 0, S(15), S(15), &enable, GetSharedImage(kBypassOff),
                                            GetSharedImage(kBypassOn), 0u, 0u);
            b.threshold = text(5, kDynamicsFloor, reference);
            b.attack = text(7, 100, 100000);
            b.release = text(8, 200, 720000);
            b.ratio = text(6, 2, 16);
            const CParameterAddress dynamics = Address(0, 6, 0, k);
            b.dynamics = Make<CCompGraphControl>(deq, false, 0, 0, S(52), S(52), &dynamics, 0, reference,
                                                 kDynamicsFloor, 0xFFCCCCCCu, look.dynamicsColour.Pick(model));
            const CParameterAddress mode = Address(0, 6, 10, k);
            b.mode = Make<CComboBoxControl>(deq, false, 0, 0, S(70), S(15), &mode, primary, 0);
            b.mode->AddItem("Boost Above", 1);
            b.mode->AddItem("Cut Above", 2);
            b.mode->AddItem("Boost Below", 4);
            b.mode->AddItem("Cut Below", 8);
        }
    }
}
