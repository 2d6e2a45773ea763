// Opening and saving the system file. A file is read whole into an image of
// its own, and only one read without fault takes the place of the current
// system; saving goes through a temporary file, so neither a bad file nor a
// failed save costs the user what they had.
#include "core/system/Core.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <boost/format.hpp>

#include "core/system/MainWindowMessages.h"
#include "core/system/SystemFileReader.h"
#include "core/system/SystemFileWriter.h"
#include "core/system/SystemImage.h"
#include "core/codec/FileReadWindow.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/ThreadChecks.h"

namespace {

// The user is told which file, on a line of its own.
std::string DamagedText(const CString& path)
{
    const std::string text = "Error opening file, aborting";
    return path.empty() ? text : text + "\n" + StringFromCString(path);
}

std::string SaveFailureText(const CString& path, CSystemFileWriter::EResult written, int error)
{
    std::string reason = "the system could not be written";
    if (written == CSystemFileWriter::EResult::TooLarge)
        reason = "the system is too large for a system file";
    else if (error != 0)
        reason = std::generic_category().message(error);
    return (boost::format("Error saving file %s - %s") % StringFromCString(path) % reason).str();
}

} // namespace

bool CCore::Serialize(CXPArchive& ar)
{
    AssertUiThread();
    if (ar.IsStoring()) {
        if (CSystemFileWriter(m_model, m_environment.systemFileLimit).Write(ar) != CSystemFileWriter::EResult::Written)
            return false;
        SetModified(false);
        return true;
    }
    return ReadSystem(ar, CString());
}

bool CCore::ReadSystem(CXPArchive& ar, const CString& path)
{
    SSystemImage image;
    uint32_t version = 0;
    switch (CSystemFileReader(*this, m_registry).Read(ar, image, version)) {
    case CSystemFileReader::EResult::Read:
        NewSystem(false);
        m_model.TakeImage(image);
        // The new system's lists, not those of the empty one in between.
        RefreshLinkingPanelIfCurrent();
        return true;
    case CSystemFileReader::EResult::TooNew:
        ShowMessageBox(
            (boost::format("Cannot open file (probably created in a more recent version) - ulVersion = %d") % version)
                .str(),
            false);
        return false;
    case CSystemFileReader::EResult::Damaged:
        break;
    }
    ShowMessageBox(DamagedText(path), false);
    return false;
}

bool CCore::OpenSystemFile(const CString& path)
{
    AssertUiThread();
    if (path.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(StringFromCString(path)), error))
        return false;

    bool result = false;
    // Read as it is decoded rather than whole first: an image of a large
    // system would cost its size again in fresh memory.
    auto window = std::make_unique<CFileReadWindow>();
    if (window->Open(path, m_environment.systemFileLimit)) {
        const int64_t size = window->Size();
        CXPArchive ar(std::move(window), size);
        result = ReadSystem(ar, path);
    } else {
        ShowMessageBox(DamagedText(path), false);
    }

    if (result) {
        m_model.SetPath(path);
        // A wall panel's entries that name another device by its MAC take
        // that device's model code; only wall panels have such entries. Each
        // MAC is read once, not once a pair.
        struct SIdentity {
            int32_t id;
            CMacAddress mac;
            int32_t modelCode;
        };
        std::vector<SIdentity> identities;
        identities.reserve(GetDevices().size());
        for (const auto& device : GetDevices())
            identities.push_back({device->GetId(), device->GetMac(), device->GetModelCode()});
        for (std::size_t i = 0; i < identities.size(); ++i) {
            CDevice& device = *GetDevices()[i];
            const SFamilyDescriptor* family = FindFamilyOf(device);
            if (!family || !family->isWallPanel)
                continue;
            for (std::size_t j = 0; j < identities.size(); ++j) {
                if (j != i)
                    device.SetRemoteItemDeviceModel(identities[j].id, identities[j].mac, identities[j].modelCode);
            }
        }
        // Files opened during start-up (the command line, the last file) are
        // already where the list would put them.
        if (IsStartupComplete()) {
            if (CMainWindowInterface* window = MainWindow())
                window->AddRecentFile(path);
        }
    }
    PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    PostMainMessage(UWM_REDRAW_PANEL, 0, 0);
    PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    return result;
}

bool CCore::SaveSystemFile(const CString& path)
{
    AssertUiThread();
    if (path.empty())
        return false;
    // Streamed to the temporary file as it is written: an image of the whole
    // system in memory first would cost its size again in copies and faults.
    // Nor is a file that could not be opened again ever renamed over the
    // old one.
    CReplacementFile file;
    CSystemFileWriter::EResult written = CSystemFileWriter::EResult::Failed;
    bool saved = file.Open(path);
    if (saved) {
        CXPArchive ar(file);
        written = CSystemFileWriter(m_model, m_environment.systemFileLimit).Write(ar);
        saved = written == CSystemFileWriter::EResult::Written && file.Commit();
    }
    const int error = file.GetError();
    if (!saved) {
        ShowMessageBox(SaveFailureText(path, written, error), false);
        return false;
    }
    m_model.SetPath(path);
    SetModified(false);
    if (CMainWindowInterface* window = MainWindow())
        window->AddRecentFile(path);
    return true;
}
