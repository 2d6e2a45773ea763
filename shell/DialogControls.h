#pragma once
#include <QString>

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;

// Controls named by their dialog ids, so tests find them by name.
QString ControlName(int id);
QPushButton* AddButton(QBoxLayout* layout, int id, const char* text);
QCheckBox* AddCheckBox(QBoxLayout* layout, int id, const char* text);
// Read-only, centred.
QLabel* AddPrompt(QBoxLayout* layout, int id, const QString& text);

#include <QDialog>

// A dialog whose Close (the title bar's box, Escape) can be switched off
// while a device must not be left alone.
class CGuardedDialog : public QDialog
{
public:
    void SetCloseEnabled(bool enabled) { m_closeEnabled = enabled; }
    bool IsCloseEnabled() const { return m_closeEnabled; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closeEnabled = true;
};
