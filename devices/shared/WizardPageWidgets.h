#pragma once
// The widgets of one page model: built once from its controls, placed by
// their dialog units and named by their ids (the page by its resource id).
// Clicks, typing and selections go to the model; Show makes every widget
// show its model's state again.
#include <functional>
#include <map>
#include <memory>

class CWizardPage;
class QComboBox;
class QLineEdit;
class QWidget;
struct SWizardControl;

class CWizardPageWidgets
{
public:
    // `changed` runs after a click reached the model.
    CWizardPageWidgets(CWizardPage& model, std::function<void()> changed);

    CWizardPage& GetModel() const { return m_model; }
    QWidget* GetWidget() const { return m_widget.get(); }
    void Show();

private:
    QWidget* Create(const SWizardControl& c);
    void Clicked(CWizardPage* model, int id);
    static void ShowEdit(QLineEdit& edit, const SWizardControl& c);
    static void ShowCombo(QComboBox& combo, const SWizardControl& c);

    CWizardPage& m_model;
    std::function<void()> m_changed;
    std::unique_ptr<QWidget> m_widget;
    std::map<int, QWidget*> m_controls;
};
