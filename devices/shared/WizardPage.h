#pragma once
// The model of one property page of a wizard sheet, free of any window: its
// controls by their dialog ids with what a window would show of them
// (checked, shown, enabled, text, a combo's items and selection). A view
// builds its widgets from the list and mirrors the state both ways; tests
// drive the model directly.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class EWizardControl { Radio, CheckBox, PushButton, Label, Edit, Combo };

struct SWizardControl {
    int id = 0;
    EWizardControl kind = EWizardControl::Label;
    std::string text;
    // Dialog units, as the page's resource places them.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool checked = false;
    bool shown = true;
    bool enabled = true;
    // Combos: captions with their item data, and the selected index (-1 none).
    std::vector<std::pair<std::string, int32_t>> items;
    int selection = -1;
    // Edits: the characters that may be typed; empty allows any.
    std::string validCharacters;
};

class CWizardPage
{
public:
    CWizardPage(int resourceId, std::string title) : m_resourceId(resourceId), m_title(std::move(title)) {}
    virtual ~CWizardPage() = default;

    int GetResourceId() const { return m_resourceId; }
    const std::string& GetTitle() const { return m_title; }
    const std::vector<SWizardControl>& GetControls() const { return m_controls; }

    // Once, before the page is first shown.
    void Initialise();
    bool IsInitialised() const { return m_initialised; }
    // Each time the page becomes the sheet's current one.
    virtual void OnSetActive() {}

    // A click as the user makes it: an auto check box toggles, an auto radio
    // button is ticked and the page's other radios are cleared; then the
    // page's command for the id runs.
    void Click(int id);
    // An edit's text typed in, or a combo's selection made.
    void SetText(int id, const std::string& text);
    void Select(int id, int index);

    // Null for an id the page does not have.
    const SWizardControl* Find(int id) const;
    bool IsChecked(int id) const;
    bool IsShown(int id) const;
    bool IsEnabled(int id) const;
    std::string GetText(int id) const;
    // The item data of the combo's selection, 0 with none.
    int32_t GetSelectedData(int id) const;

protected:
    virtual void OnInitDialog() {}
    virtual void OnCommand(int /*id*/) {}

    SWizardControl& Add(int id, EWizardControl kind, std::string text, int x, int y, int width, int height);
    SWizardControl& Control(int id);
    void SetChecked(int id, bool checked);
    void Show(int id, bool shown);
    void Enable(int id, bool enabled);
    void SetCaption(int id, const std::string& text);

private:
    SWizardControl* FindControl(int id);

    int m_resourceId;
    std::string m_title;
    std::vector<SWizardControl> m_controls;
    bool m_initialised = false;
};
