#pragma once
// "Linking" of a Loma device: the linking page's two grids over a working
// copy of the current header's masks, in a dialog of its own. OK with masks
// that differ applies them to the device; Cancel changes nothing.
#include <array>
#include <cstdint>
#include <memory>

#include "devices/loma/LomaDevice.h"
#include "devices/shared/RoutingWizardData.h"

class CKoraLinkingPropPage;
class CWizardPageDialogView;

class CLomaLinkingDlg
{
public:
    static constexpr int kResourceId = 345;

    explicit CLomaLinkingDlg(CLomaDevice& device);
    ~CLomaLinkingDlg();

    // Through CModalDialogHook<CWizardPageDialogView>, which tests set.
    int DoModal();

    CKoraLinkingPropPage& GetPage() { return *m_page; }
    CWizardPageDialogView& GetView() { return *m_view; }
    // The working copy: inputs 0-3, then outputs 0-3.
    std::array<uint8_t, CLomaDevice::kLinkBytes> GetLinks();

private:
    CLomaDevice& m_device;
    SRoutingWizardData m_data;
    std::unique_ptr<CKoraLinkingPropPage> m_page;
    std::unique_ptr<CWizardPageDialogView> m_view;
};
