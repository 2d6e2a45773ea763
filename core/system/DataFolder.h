#pragma once
#include <vector>

#include "core/system/CoreEnvironment.h"
#include "core/system/FirmwareRecords.h"
#include "core/system/LogFile.h"
#include "core/system/PinLockoutTable.h"
#include "platform/CString.h"

class CMacAddress;

// The per-user data folder and what the core keeps in it (the log, the
// wrong-PIN table), and the firmware files of the given product lines found
// in the firmware folder.
// Both folders and the clock come from the environment; empty fields mean
// the defaults.
class CDataFolder
{
public:
    static constexpr const wchar_t* kPreferencesFile = L"AppPrefs.dat";
    static constexpr const wchar_t* kLogFile = L"Logfile.txt";
    static constexpr const wchar_t* kPinLockoutFile = L"ErrorLog.bin";

    // The log and the table take their paths in the data folder (when there
    // is one; otherwise both stay in memory), the table is loaded and the
    // firmware folder scanned.
    explicit CDataFolder(const CCoreEnvironment& environment, std::vector<SFirmwareLine> firmwareLines = {});
    CDataFolder(const CDataFolder&) = delete;
    CDataFolder& operator=(const CDataFolder&) = delete;

    // "Quorvale/QuorvaleControl" under the base, made when missing; empty
    // when it cannot be found or made. An empty base is $XDG_DATA_HOME when
    // that is absolute, else ~/.local/share.
    static CString FindAppDataFolder(const CString& base);
    // The file in the data folder; empty without one, for a file name alone
    // would land in the working folder.
    static CString PathInAppDataFolder(const CString& base, const wchar_t* fileName);
    // An empty folder is "Firmware" beside the executable.
    static CString FirmwareFolderOr(const CString& folder);
    // A new empty file under the temporary folder, made by mkstemp so that
    // nobody can guess or take its name first; empty when none can be made.
    static CString GetTempFilePath();

    CString GetAppDataFolder() const { return FindAppDataFolder(m_base); }
    CString GetAppPrefsPath() const { return PathInAppDataFolder(m_base, kPreferencesFile); }
    CString GetLogFilePath() const { return PathInAppDataFolder(m_base, kLogFile); }
    CString GetPinLockoutPath() const { return PathInAppDataFolder(m_base, kPinLockoutFile); }

    // Any thread. Never given a PIN, a lock word or a password.
    void WriteLog(const std::string& message) { m_log.Log(message); }
    const CLogFile& GetLog() const { return m_log; }

    // Saved after every change; an all-zero MAC is never counted.
    void RecordWrongPin(const CMacAddress& mac) { m_pinLockout.RecordWrongPin(mac); }
    bool IsPinLockedOut(const CMacAddress& mac) const { return m_pinLockout.IsLockedOut(mac); }
    void ResetPinAttempts(const CMacAddress& mac) { m_pinLockout.ResetPinAttempts(mac); }
    const CPinLockoutTable& GetPinLockoutTable() const { return m_pinLockout; }

    CString GetFirmwareFolder() const { return FirmwareFolderOr(m_firmwareFolder); }
    void ScanFirmwareFolder() { m_firmware.Scan(GetFirmwareFolder()); }
    const CFirmwareRecords& GetFirmwareRecords() const { return m_firmware; }

private:
    const CString m_base;
    const CString m_firmwareFolder;
    CLogFile m_log;
    CPinLockoutTable m_pinLockout;
    CFirmwareRecords m_firmware;
};
