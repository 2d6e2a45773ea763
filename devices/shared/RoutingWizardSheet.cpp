/*
 * Loads the device's routing state into one record that the three pages share, and on OK hands it
 * back if something differs. The constructor fills the setup from the family's tables and the
 * device before it adds the pages.
 */
#include "devices/shared/RoutingWizardSheet.h"

#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "core/system/MainWindowMessages.h"

CRoutingWizardSheet::CRoutingWizardSheet(CRoutingWizardTarget& target, CCore* core, const SRoutingWizardTables& tables)
    : CWizardSheet("Routing Wizard"),
      m_target(target),
      m_core(core),
      m_xover(m_data),
      m_routing(*this, m_data, m_xover),
      m_linking(m_data, tables.linkingLayout ? *tables.linkingLayout : CKoraLinkingPropPage::DefaultLayout())
{
    const int32_t model = target.GetWizardModelCode();
    SRoutingWizardSetup& setup = m_data.setup;
    setup.inputs = tables.inputs;
    setup.outputs = tables.outputs;
    setup.hasDevice = true;
    // Without this function no mode is marked as offered; without the next one the type count
    // keeps its default.
    if (tables.offeredModes)
        setup.offered = tables.offeredModes(model);
    setup.outputCount = target.GetWizardOutputCount();
    if (tables.crossoverTypeCount)
        setup.typeCount = tables.crossoverTypeCount(model, target.GetWizardSampleRate());
    setup.amplifier = CDSPDevice::IsAmplifierModel(model);
    setup.defaultLinks = tables.defaultLinks;
    m_data.mode = target.GetWizardRoutingMode();
    m_data.linkMasks = target.GetWizardLinkMasks();

    AddPage(&m_routing);
    AddPage(&m_linking);
    if (RoutingWizard::HasCrossoverPage(m_data.mode))
        AddPage(&m_xover);
    SetActivePage(0);
}

bool CRoutingWizardSheet::LinksChanged() const
{
    return m_data.linkMasks != m_target.GetWizardLinkMasks();
}

bool CRoutingWizardSheet::OnOK()
{
    // A reset or crossover request counts as a change by itself, even with mode and links as the
    // device has them.
    const bool changed = m_data.mode != m_target.GetWizardRoutingMode() || LinksChanged() || m_data.applyXover ||
                         m_data.reset;
    if (changed) {
        if (m_data.applyXover)
            m_xover.ReadFields();
        m_target.ApplyRoutingWizard(m_data.mode, m_data.linkMasks, m_data.xover, m_data.applyXover, m_data.reset);
    }
    // Naming follows the current header's mode, so it comes after the apply; it also runs when
    // nothing changed.
    if (m_routing.IsAutoNaming()) {
        m_target.NameChannelsForRoutingMode();
        if (CControlPanelInterface* panel = m_target.GetWizardPanel(); panel && m_core)
            m_core->PostMainMessage(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel), 0);
    }
    return true;
}
