/*
 * Holds a wizard page's controls as plain data and applies user actions and page logic to them.
 * Clicks, typed text and selections come in through the public methods, which ignore ids the page
 * lacks; derived pages change state through the protected setters, which throw for such ids. Only
 * a click runs the page's command, so text and selections are read when needed.
 */
#include "devices/shared/WizardPage.h"

#include <stdexcept>

void CWizardPage::Initialise()
{
    if (m_initialised)
        return;
    // Set before the hook runs, so a nested call from inside it returns at once.
    m_initialised = true;
    OnInitDialog();
}

void CWizardPage::Click(int id)
{
    const SWizardControl* found = Find(id);
    if (!found || !found->enabled)
        return;
    if (found->kind == EWizardControl::CheckBox) {
        SetChecked(id, !found->checked);
    } else if (found->kind == EWizardControl::Radio) {
        // Radios form one group across the page; this pass ticks the clicked one and clears the
        // others.
        for (SWizardControl& control : m_controls)
            if (control.kind == EWizardControl::Radio)
                control.checked = control.id == id;
    }
    // Runs last, so the page's handler sees the new ticks.
    OnCommand(id);
}

void CWizardPage::SetText(int id, const std::string& text)
{
    if (SWizardControl* control = FindControl(id))
        control->text = text;
}

void CWizardPage::Select(int id, int index)
{
    SWizardControl* control = FindControl(id);
    // Index -1 clears the selection; an index outside the items leaves the old one standing.
    if (control && index >= -1 && index < static_cast<int>(control->items.size()))
        control->selection = index;
}

const SWizardControl* CWizardPage::Find(int id) const
{
    for (const SWizardControl& control : m_controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

SWizardControl* CWizardPage::FindControl(int id)
{
    for (SWizardControl& control : m_controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

bool CWizardPage::IsChecked(int id) const
{
    const SWizardControl* control = Find(id);
    return control && control->checked;
}

bool CWizardPage::IsShown(int id) const
{
    const SWizardControl* control = Find(id);
    return control && control->shown;
}

bool CWizardPage::IsEnabled(int id) const
{
    const SWizardControl* control = Find(id);
    return control && control->enabled;
}

std::string CWizardPage::GetText(int id) const
{
    const SWizardControl* control = Find(id);
    return control ? control->text : std::string();
}

int32_t CWizardPage::GetSelectedData(int id) const
{
    const SWizardControl* control = Find(id);
    // The selection is checked again because the page may have changed the items since it was
    // made.
    if (!control || control->selection < 0 || control->selection >= static_cast<int>(control->items.size()))
        return 0;
    return control->items[control->selection].second;
}

SWizardControl& CWizardPage::Add(int id, EWizardControl kind, std::string text, int x, int y, int width, int height)
{
    // The returned reference points into the vector, so finish with it before the next Add, which
    // may move the controls.
    SWizardControl& control = m_controls.emplace_back();
    control.id = id;
    control.kind = kind;
    control.text = std::move(text);
    control.x = x;
    control.y = y;
    control.width = width;
    control.height = height;
    return control;
}

SWizardControl& CWizardPage::Control(int id)
{
    if (SWizardControl* control = FindControl(id))
        return *control;
    // The pages name only the ids they added.
    throw std::logic_error("wizard control " + std::to_string(id));
}

void CWizardPage::SetChecked(int id, bool checked)
{
    Control(id).checked = checked;
}

void CWizardPage::Show(int id, bool shown)
{
    Control(id).shown = shown;
}

void CWizardPage::Enable(int id, bool enabled)
{
    Control(id).enabled = enabled;
}

void CWizardPage::SetCaption(int id, const std::string& text)
{
    Control(id).text = text;
}
