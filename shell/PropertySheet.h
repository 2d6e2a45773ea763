#pragma once
#include <functional>

#include <QDialog>

class QPushButton;
class QTabWidget;

// A property sheet built in code: tabbed pages that can be added and removed
// while it runs, OK and Cancel, and an Apply button only when asked for. A
// key filter sees every key press inside the sheet before its controls do,
// so a sheet can keep Return and Escape from closing it.
class CPropertySheet : public QDialog
{
public:
    static constexpr int kApplyNowId = 0x3021;

    // What a key filter answers: true swallows the key.
    using KeyFilter = std::function<bool(int key)>;

    explicit CPropertySheet(const QString& caption, bool applyButton = false);
    ~CPropertySheet() override;

    void AddPage(QWidget* page, const QString& title);
    // The page is not deleted; the caller owns it again.
    void RemovePage(int index);
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    int GetActiveIndex() const;
    void SetActivePage(int index);

    void SetKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }
    // OK closes the sheet when the handler answers true; without one it does.
    void SetOkHandler(std::function<bool()> handler) { m_okHandler = std::move(handler); }
    void SetCancelHandler(std::function<void()> handler) { m_cancelHandler = std::move(handler); }
    // Told the new index when another page becomes current.
    void SetPageChangedHandler(std::function<void(int)> handler) { m_pageChanged = std::move(handler); }

    QTabWidget* GetTabs() const { return m_tabs; }
    QPushButton* GetApplyButton() const { return m_apply; }

    // The buttons' handling, also for tests. Closing the window cancels.
    void OnOK();
    void OnCancel() { reject(); }
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_apply = nullptr;
    KeyFilter m_keyFilter;
    std::function<bool()> m_okHandler;
    std::function<void()> m_cancelHandler;
    std::function<void(int)> m_pageChanged;
    bool m_changingPages = false;
};
