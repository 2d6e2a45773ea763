/*
 * Drives device commands that open platform dialogs without waiting on a user. The constructor
 * installs hooks for message boxes, file dialogs and the SHIFT state, keeping the previous ones
 * for the destructor to put back. A test sets fileAnswers and shift, calls Run on a probe from
 * AddFilesProbe, then reads fileDialogs and the probe's calls to see what was asked and which
 * reader or writer followed. The answers must be in place before Run, because the hooks consult
 * them while the command is handled.
 */
#pragma once
// The Loma fixture with a widget application for the family's dialogs: the
// platform's boxes and file dialogs and the SHIFT key answered by the test,
// and a probe whose file readers and writers only record their calls.
#include <deque>
#include <string>
#include <vector>

#include "core/codec/TextHelpers.h"
#include "devices/shared/DeviceCommandTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "tests/loma/LomaFixture.h"
#include "tests/support/GuiTest.h"

class CLomaFilesProbe : public CLomaProbe
{
public:
    using CLomaProbe::CLomaProbe;

    bool SaveLibraryFile(const CString& path) override { return Call("save library", path); }
    bool LoadLibraryFile(const CString& path) override { return Call("load library", path); }
    bool SavePresetFile(const CString& path) override { return Call("save preset", path); }
    bool SaveLockedPresetFile(const CString& path, const CLomaPresetHeader& header, const CLomaSettings& settings,
                              const std::string& password) override
    {
        // Copied before the call is recorded, so a test can inspect what would have been written
        // whatever answer says.
        savedHeader = header;
        savedSettings = settings;
        savedPassword = password;
        return Call("save locked preset", path);
    }
    bool LoadPresetFile(const CString& path) override { return Call("load preset", path); }
    bool LoadLockedPresetFile(const CString& path, bool unlock) override
    {
        return Call(unlock ? "load locked preset unlocked" : "load locked preset", path);
    }

    // "what path" per call.
    std::vector<std::string> calls;
    // Returned by each reader and writer; false plays a refused file, and the call is still
    // recorded.
    bool answer = true;
    CLomaPresetHeader savedHeader;
    CLomaSettings savedSettings;
    std::string savedPassword;

private:
    bool Call(const std::string& what, const CString& path)
    {
        std::string utf8;
        AssignUtf8FromCString(utf8, path);
        calls.push_back(what + " " + utf8);
        return answer;
    }
};

class LomaDialogFixture : public LomaFixture
{
protected:
    LomaDialogFixture()
    {
        m_previousBox = SetMessageBoxHook([this](const SMessageBox& box) {
            std::string text;
            AssignUtf8FromCString(text, box.text);
            boxes.push_back(text);
            return IDOK;
        });
        m_previousFile = SetFileDialogHook([this](const SFileDialog& dialog) {
            // Recorded before an answer is picked, so a cancelled dialog counts too.
            fileDialogs.push_back(dialog);
            if (fileAnswers.empty())
                return CString();
            CString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        m_previousShift = SetShiftStateHook([this] { return shift; });
    }
    ~LomaDialogFixture() override
    {
        // The installed hooks capture this, so they have to be replaced before the members they
        // use are destroyed.
        SetMessageBoxHook(std::move(m_previousBox));
        SetFileDialogHook(std::move(m_previousFile));
        SetShiftStateHook(std::move(m_previousShift));
    }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    CLomaFilesProbe& AddFilesProbe(int32_t modelCode = 226)
    {
        auto owned = std::make_unique<CLomaFilesProbe>(core.get(), modelCode, core->TakeNextId());
        // Taken before the move empties owned; the reference returned is good for as long as the
        // core keeps the device.
        CLomaFilesProbe* probe = owned.get();
        core->AppendDevice(std::move(owned));
        return *probe;
    }

    // As a control writes a device-level command, then what it handed over.
    void Run(CDevice& device, int32_t command, int32_t value = 1)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(
            CParameterValue({device.GetId(), -1, 0, command, 0, 0}, value, ValueKind::Enumeration), rects, nullptr,
            true, false, false);
        // Lets the window handle what the command handed over, so callers can check results as
        // soon as Run returns.
        window.Pump();
    }

    std::vector<std::string> boxes;
    std::vector<SFileDialog> fileDialogs;
    // Used from the front, one per dialog; an answer no dialog asked for stays for the next one.
    std::deque<CString> fileAnswers; // then cancelled
    bool shift = false;

private:
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    MessageBoxHook m_previousBox;
    FileDialogHook m_previousFile;
    ShiftStateHook m_previousShift;
};
