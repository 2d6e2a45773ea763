#include "devices/shared/WizardSheetView.h"

#include <algorithm>
#include <list>
#include <map>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "devices/shared/WizardPage.h"
#include "devices/shared/WizardSheet.h"
#include "shell/DialogControls.h"
#include "shell/ModalDialogHook.h"
#include "shell/PropertySheet.h"

namespace {

// Dialog units to pixels: a quarter of the letters' mean width across, an
// eighth of the font's height down.
struct SDialogUnits {
    explicit SDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseX = std::max(1, (letters / 26 + 1) / 2);
        baseY = std::max(1, metrics.height());
    }
    QRect Rect(const SWizardControl& c) const
    {
        return QRect(c.x * baseX / 4, c.y * baseY / 8, std::max(1, c.width * baseX / 4),
                     std::max(1, c.height * baseY / 8));
    }
    int baseX;
    int baseY;
};

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

// The widgets of every page, made once per page model and kept while the
// page is out of the sheet.
class CWizardSheetView::CPages
{
public:
    struct SPage {
        CWizardPage* model = nullptr;
        std::unique_ptr<QWidget> widget;
        std::map<int, QWidget*> controls;
    };

    CPages(CWizardSheetView& view, CWizardSheet& sheet)
        : view(view), sheet(sheet), window(std::make_unique<CPropertySheet>(Text(sheet.GetCaption())))
    {
        window->SetKeyFilter([](int key) {
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
        });
        window->SetOkHandler([this] { return this->sheet.OnOK(); });
        window->SetCancelHandler([this] { this->sheet.OnCancel(); });
        window->SetPageChangedHandler([this](int index) {
            this->sheet.SetActivePage(index);
            this->view.Refresh();
        });
    }

    ~CPages()
    {
        // The sheet's tab widget must not delete the pages this keeps.
        while (window->GetPageCount() > 0)
            window->RemovePage(0);
    }

    SPage& PageFor(CWizardPage* model)
    {
        for (SPage& page : pages)
            if (page.model == model)
                return page;
        SPage& page = pages.emplace_back();
        page.model = model;
        Build(page);
        return page;
    }

    void Build(SPage& page)
    {
        page.widget = std::make_unique<QWidget>();
        page.widget->setObjectName(ControlName(page.model->GetResourceId()));
        const SDialogUnits units(page.widget->font());
        int right = 0;
        int bottom = 0;
        for (const SWizardControl& c : page.model->GetControls()) {
            QWidget* widget = Create(page, c);
            widget->setObjectName(ControlName(c.id));
            widget->setGeometry(units.Rect(c));
            right = std::max(right, widget->geometry().right());
            bottom = std::max(bottom, widget->geometry().bottom());
            page.controls[c.id] = widget;
        }
        page.widget->setMinimumSize(right + 8, bottom + 8);
    }

    QWidget* Create(SPage& page, const SWizardControl& c)
    {
        QWidget* parent = page.widget.get();
        CWizardPage* model = page.model;
        const int id = c.id;
        switch (c.kind) {
        case EWizardControl::Radio: {
            auto* radio = new QRadioButton(Text(c.text), parent);
            // The model keeps the one ticked radio.
            radio->setAutoExclusive(false);
            QObject::connect(radio, &QRadioButton::clicked, parent, [this, model, id] { Clicked(model, id); });
            return radio;
        }
        case EWizardControl::CheckBox: {
            auto* box = new QCheckBox(Text(c.text), parent);
            QObject::connect(box, &QCheckBox::clicked, parent, [this, model, id] { Clicked(model, id); });
            return box;
        }
        case EWizardControl::PushButton: {
            auto* button = new QPushButton(Text(c.text), parent);
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, parent, [this, model, id] { Clicked(model, id); });
            return button;
        }
        case EWizardControl::Edit: {
            auto* edit = new QLineEdit(parent);
            QObject::connect(edit, &QLineEdit::textEdited, parent, [model, id](const QString& text) {
                model->SetText(id, text.toStdString());
            });
            return edit;
        }
        case EWizardControl::Combo: {
            auto* combo = new QComboBox(parent);
            QObject::connect(combo, &QComboBox::activated, parent, [model, id](int index) { model->Select(id, index); });
            return combo;
        }
        case EWizardControl::Label:
            break;
        }
        return new QLabel(Text(c.text), parent);
    }

    void Clicked(CWizardPage* model, int id)
    {
        // The click's own toggle is the model's to make.
        model->Click(id);
        view.Refresh();
    }

    static void Show(SPage& page)
    {
        for (const SWizardControl& c : page.model->GetControls()) {
            QWidget* widget = page.controls[c.id];
            const QSignalBlocker blocker(widget);
            widget->setVisible(c.shown);
            widget->setEnabled(c.enabled);
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                button->setText(Text(c.text));
                if (c.kind != EWizardControl::PushButton)
                    button->setChecked(c.checked);
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                label->setText(Text(c.text));
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                ShowEdit(*edit, c);
            } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                ShowCombo(*combo, c);
            }
        }
    }

    static void ShowEdit(QLineEdit& edit, const SWizardControl& c)
    {
        if (!c.validCharacters.empty() && !edit.validator()) {
            const QString allowed = QRegularExpression::escape(Text(c.validCharacters));
            edit.setValidator(new QRegularExpressionValidator(QRegularExpression("[" + allowed + "]*"), &edit));
        }
        if (edit.text() != Text(c.text))
            edit.setText(Text(c.text));
    }

    static void ShowCombo(QComboBox& combo, const SWizardControl& c)
    {
        if (combo.count() != static_cast<int>(c.items.size())) {
            combo.clear();
            for (const auto& [caption, data] : c.items)
                combo.addItem(Text(caption), data);
        }
        combo.setCurrentIndex(c.selection);
    }

    // The sheet's tabs follow the model's page list.
    void SyncTabs()
    {
        for (int i = window->GetPageCount() - 1; i >= 0; --i) {
            QWidget* widget = window->GetPage(i);
            bool kept = false;
            for (int p = 0; p < sheet.GetPageCount(); ++p)
                kept = kept || PageFor(sheet.GetPage(p)).widget.get() == widget;
            if (!kept)
                window->RemovePage(i);
        }
        for (int p = 0; p < sheet.GetPageCount(); ++p) {
            SPage& page = PageFor(sheet.GetPage(p));
            if (window->GetTabs()->indexOf(page.widget.get()) < 0)
                window->AddPage(page.widget.get(), Text(page.model->GetTitle()));
        }
    }

    CWizardSheetView& view;
    CWizardSheet& sheet;
    std::unique_ptr<CPropertySheet> window;
    std::list<SPage> pages;
};

CWizardSheetView::CWizardSheetView(CWizardSheet& sheet) : m_sheet(sheet), m_pages(std::make_unique<CPages>(*this, sheet))
{
    m_pages->SyncTabs();
    m_sheet.SetPagesChanged([this] {
        m_pages->SyncTabs();
        Refresh();
    });
    if (m_sheet.GetActiveIndex() < 0)
        m_sheet.SetActivePage(0);
    m_pages->window->SetActivePage(m_sheet.GetActiveIndex());
    Refresh();
}

CWizardSheetView::~CWizardSheetView()
{
    m_sheet.SetPagesChanged(nullptr);
}

int CWizardSheetView::DoModal()
{
    return CModalDialogHook<CWizardSheetView>::Run(*this, *m_pages->window);
}

CPropertySheet* CWizardSheetView::GetSheetWindow() const
{
    return m_pages->window.get();
}

QDialog* CWizardSheetView::GetDialog() const
{
    return m_pages->window.get();
}

void CWizardSheetView::Refresh()
{
    for (CPages::SPage& page : m_pages->pages)
        CPages::Show(page);
}
