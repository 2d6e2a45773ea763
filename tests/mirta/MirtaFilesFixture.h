/*
 * Extends the Mirta fixture for tests that reach modal dialogs. The constructor puts in hooks for
 * the file dialog, SHIFT and the password dialog, and the destructor puts the earlier ones back. A
 * test sets the answers first, runs the device code, then reads what was recorded: the dialogs
 * asked for, the boxes shown, the redraws and the queued messages. Probe creates the devices, and
 * Sent and PresetBlocks turn their traffic into plain integers that compare directly.
 */
#pragma once
// A Mirta device whose queue the test reads, with a panel that counts what
// the device asks of it; the message boxes, file dialogs, SHIFT and the
// password dialog answered by the test, and a folder for the files.
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <QLineEdit>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "devices/shared/DeviceCommandTable.h"
#include "platform/FileDialog.h"
#include "shell/PasswordDlg.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordBytes.h"

class CCountingMirtaPanel : public CFakeMirtaPanel
{
public:
    int GetView() const override { return view; }
    void SetView(int v) override
    {
        // The base class is still called so that its own record of view changes goes on, while
        // GetView now answers with the last view set.
        CFakeMirtaPanel::SetView(v);
        view = v;
    }
    void InvalidateEqGraphs() override { ++eqGraphs; }
    void InvalidateDeqGraph() override { ++deqGraphs; }
    int view = 4;
    int eqGraphs = 0;
    int deqGraphs = 0;
};

class MirtaFilesFixture : public MirtaFixture
{
protected:
    MirtaFilesFixture()
    {
        m_previousFile = SetFileDialogHook([this](const SFileDialog& dialog) {
            // The request is stored before an answer is looked up, so a cancelled dialog is
            // recorded as well. An empty path stands for Cancel.
            fileDialogs.push_back(dialog);
            if (fileAnswers.empty())
                return CString();
            CString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        m_previousShift = SetShiftStateHook([this] { return shift; });
        m_previousPassword = CModalDialogHook<CPasswordDlg>::Set([this](CPasswordDlg& dialog) {
            ++passwordAsked;
            if (!typedPassword)
                return IDCANCEL;
            // The text goes into the dialog's line edit and OnOK runs the real check, so the
            // result is the one the dialog itself reached, not one fixed here.
            dialog.GetDialog()->findChild<QLineEdit*>()->setText(QString::fromStdString(*typedPassword));
            dialog.OnOK();
            return DialogResult(*dialog.GetDialog());
        });
    }
    ~MirtaFilesFixture() override
    {
        // The hooks capture this fixture and must not outlive it. They are replaced before the
        // members, devices included, are destroyed.
        SetFileDialogHook(std::move(m_previousFile));
        SetShiftStateHook(std::move(m_previousShift));
        CModalDialogHook<CPasswordDlg>::Set(std::move(m_previousPassword));
    }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    // A device off the core's list, its queue kept, with a counting panel.
    CProbeMirta& Probe(int32_t model = 501)
    {
        // The identifier is taken before the vector grows, so the first device gets 1 and the
        // second 2.
        devices.push_back(std::make_unique<CProbeMirta>(core.get(), model, static_cast<int32_t>(devices.size() + 1)));
        CProbeMirta& device = *devices.back();
        auto panel = std::make_unique<CCountingMirtaPanel>();
        // The plain pointer has to be kept before the move, which hands the panel to the device.
        panels.push_back(panel.get());
        device.SetControlPanel(std::move(panel));
        return device;
    }
    CCountingMirtaPanel& PanelOf(CMirtaDevice& device)
    {
        // Works for devices made by Probe; a device with another kind of panel would make the cast
        // yield null.
        return *dynamic_cast<CCountingMirtaPanel*>(device.GetControlPanel());
    }

    CString PathOf(const std::string& name) const { return (files.Path() / name).wstring(); }
    void WriteFile(const std::string& name, const Bytes& bytes) const
    {
        // Binary mode keeps a newline byte inside a record from being translated.
        std::ofstream out(files.Path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes ReadFile(const std::string& name) const { return ReadFileBytes(files.Path() / name); }

    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : window.boxes)
            texts.push_back(box.text);
        return texts;
    }
    int Redraws() const
    {
        int n = 0;
        for (const auto& m : window.sent)
            n += m.message == UWM_REDRAW_PANEL ? 1 : 0;
        return n;
    }

    // The queued frames: settings blocks as 1000 + preset * 10 + block, the
    // header as 125.
    static std::vector<int> Sent(CProbeMirta& device)
    {
        std::vector<int> out;
        for (const CMessage& m : device.Queued()) {
            // The payload starts with two little-endian words, preset and block: preset 3, block 2
            // becomes 1032. With seven blocks per preset, the factor 10 keeps neighbouring presets
            // apart.
            if (m.GetCommand() == 126)
                out.push_back(1000 + static_cast<int>(GetU32LE(m.GetPayload())) * 10 +
                              static_cast<int>(GetU32LE(m.GetPayload() + 4)));
            else
                out.push_back(m.GetCommand());
        }
        return out;
    }
    static std::vector<int> PresetBlocks(int preset)
    {
        // The expected order is the header first, then blocks 0 to 6; preset 2 gives 125, 1020,
        // 1021 and so on to 1026.
        std::vector<int> out{125};
        for (int b = 0; b < 7; ++b)
            out.push_back(1000 + preset * 10 + b);
        return out;
    }

    template <class Record>
    static Bytes RecordOf(Record& record)
    {
        // A fresh archive per call means that the bytes belong to this record alone.
        CXPArchive ar;
        record.Serialize(ar);
        return RecordWritten(ar);
    }

    CTempDir files;
    std::vector<SFileDialog> fileDialogs;
    std::deque<CString> fileAnswers; // then cancelled
    bool shift = false;
    std::optional<std::string> typedPassword; // none: Cancel
    int passwordAsked = 0;
    std::vector<std::unique_ptr<CProbeMirta>> devices;
    // Not owned: panels[i] belongs to devices[i] and is valid while that device keeps it.
    std::vector<CCountingMirtaPanel*> panels;

private:
    // Used for its static functions alone: the fixture derives from MirtaFixture, yet needs
    // GuiTest's suite setup and teardown.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    FileDialogHook m_previousFile;
    ShiftStateHook m_previousShift;
    CModalDialogHook<CPasswordDlg>::Hook m_previousPassword;
};
