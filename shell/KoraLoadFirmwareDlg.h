#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/system/FirmwareRecords.h"
#include "platform/CString.h"
#include "shell/DeviceProgressWindow.h"
#include "shell/ModalDialogHook.h"

class CDevice;
class CGuardedDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Upgrade Firmware": checks a firmware file against the device, starts its
// upload and shows the progress the device posts until it completes. It is
// the device's firmware window while it exists.
class CKoraLoadFirmwareDlg
{
public:
    static constexpr std::size_t kHeaderSize = 30;
    static constexpr int kComplete = 10000;

    // header: how the file's line stores its header, as the core's scan
    // reads it.
    CKoraLoadFirmwareDlg(CDevice& device, const CString& path,
                         EFirmwareHeader header = EFirmwareHeader::BitReversed);
    ~CKoraLoadFirmwareDlg();
    CKoraLoadFirmwareDlg(const CKoraLoadFirmwareDlg&) = delete;
    CKoraLoadFirmwareDlg& operator=(const CKoraLoadFirmwareDlg&) = delete;

    int DoModal() { return CModalDialogHook<CKoraLoadFirmwareDlg>::Run(*this, *GetDialog()); }
    // The open-file dialog; a test answers in its place. False: cancelled.
    using FileChooser = std::function<bool(CString& path)>;
    static FileChooser SetFileChooser(FileChooser chooser);

    // The version of a header by its line's rule; none when the signature
    // is wrong or the header short.
    static std::optional<uint32_t> ReadHeaderVersion(const uint8_t* header, std::size_t length,
                                                     EFirmwareHeader rule = EFirmwareHeader::BitReversed);

    QDialog* GetDialog() const;
    CDeviceProgressWindow& GetWindow() { return *m_window; }
    // The device confirmed the upload: only then may the caller record the
    // new version.
    bool IsComplete() const { return m_completeShown; }
    bool IsCloseEnabled() const;

    void OnInitDialog();
    void OnSelectFile();
    void OnLoadFirmware();
    intptr_t OnFirmwareProgress(uintptr_t progress);

private:
    void SetBusy(bool busy);
    void OnStalled();
    // The upload ended without completing: the user is told why.
    void Abort(const wchar_t* text);

    CDevice& m_device;
    CString m_path;
    EFirmwareHeader m_header;
    std::unique_ptr<CGuardedDialog> m_dialog;
    std::unique_ptr<CDeviceProgressWindow> m_window;
    QLabel* m_label = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_select = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_load = nullptr;
    bool m_completeShown = false;
};
