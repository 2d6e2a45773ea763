/*
 * Lets dialog code run without anyone at the screen. The constructor replaces three process-wide
 * hooks with lambdas that record each request and answer from the fixture's fields; the destructor
 * puts the earlier hooks back. A test fills fileAnswers and shift beforehand, adds a device with
 * AddQueued, triggers it with Command or Click, and then reads the recorded boxes, file dialogs
 * and panel counts.
 */
#pragma once
// A Quenta device in a core, its queue read by the test, with a panel that
// counts what the device asks of it; the platform's boxes, file dialogs and
// SHIFT answered by the test, and a widget application for the dialogs.
#include <deque>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialog>

#include "core/codec/TextHelpers.h"
#include "devices/shared/DeviceCommandTable.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shell/DialogControls.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/GuiTest.h"

// The base panel lists the views it is given but keeps no current one; this class remembers the
// last, so that GetView agrees with SetView.
class CCountingQuentaPanel : public CFakeQuentaPanel
{
public:
    int GetView() const override { return view; }
    void SetView(int v) override
    {
        CFakeQuentaPanel::SetView(v);
        view = v;
    }
    void Relayout() override { ++relayouts; }
    int view = 0;
    int relayouts = 0;
};

class QuentaDialogFixture : public QuentaFixture
{
protected:
    QuentaDialogFixture()
    {
        window.SetCore(core.get());
        m_previousBox = SetMessageBoxHook([this](const SMessageBox& box) {
            std::string text;
            AssignUtf8FromCString(text, box.text);
            platformBoxes.push_back(text);
            return IDOK;
        });
        // Answers are used up in order. Once the deque is empty an empty path is returned, which
        // stands for a cancelled dialog.
        m_previousFile = SetFileDialogHook([this](const SFileDialog& dialog) {
            fileDialogs.push_back(dialog);
            if (fileAnswers.empty())
                return CString();
            CString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        m_previousShift = SetShiftStateHook([this] { return shift; });
    }
    ~QuentaDialogFixture() override
    {
        // The lambdas capture this, so they must be gone before the fixture is.
        SetMessageBoxHook(std::move(m_previousBox));
        SetFileDialogHook(std::move(m_previousFile));
        SetShiftStateHook(std::move(m_previousShift));
        // Runs before the base destructor resets the core, so the window is not left pointing at a
        // destroyed one.
        window.SetCore(nullptr);
    }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    // A device of the model in the core, with a panel unless told otherwise.
    CQueuedQuenta& AddQueued(int32_t model = 502, bool withPanel = true)
    {
        auto owned = std::make_unique<CQueuedQuenta>(core.get(), core->TakeNextId(), model);
        // Taken before the move below. The reference stays good because ownership moves to the
        // core while the object stays where it is.
        CQueuedQuenta& device = *owned;
        // The wrong-PIN table counts by MAC.
        const uint8_t mac[6] = {0x00, 0x1C, 0x44, 0x60, 0x00, static_cast<uint8_t>(device.GetId())};
        // The last byte is the low 8 bits of the id, so MACs differ as long as ids are less than
        // 256 apart; id 300 would give 44.
        device.SetMac(CMacAddress(mac));
        core->AppendDevice(std::move(owned));
        if (withPanel) {
            auto view = std::make_unique<CCountingQuentaPanel>();
            // The device owns the panel; this pointer is good only while the device keeps it.
            panels.push_back(view.get());
            device.SetControlPanel(std::move(view));
        }
        return device;
    }
    CCountingQuentaPanel& PanelOf(CDevice& device)
    {
        // The device must have a counting panel, so this is not for one added with withPanel
        // false.
        return *dynamic_cast<CCountingQuentaPanel*>(device.GetControlPanel());
    }

    // Device-level command n as the user's control writes it.
    void Command(CDevice& device, int32_t n, int32_t value = 1)
    {
        device.SetParameterValue(CParameterValue(CParameterAddress(device.GetId(), kDeviceLevelChannel, 0, n, 0, 0),
                                                 value, ValueKind::Enumeration),
                                 true, false);
        window.Pump();
    }

    // Texts of the boxes shown through the main window; those that go through the platform hook
    // are in platformBoxes.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : window.boxes)
            texts.push_back(box.text);
        return texts;
    }

    template <class T = QAbstractButton>
    static T* Find(QDialog& dialog, int id)
    {
        return dialog.findChild<T*>(ControlName(id));
    }
    static void Click(QDialog& dialog, int id)
    {
        QAbstractButton* button = Find(dialog, id);
        // A missing button ends Click but not the test that called it.
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    std::vector<std::string> platformBoxes;
    std::vector<SFileDialog> fileDialogs;
    std::deque<CString> fileAnswers; // then cancelled
    bool shift = false;
    std::vector<CCountingQuentaPanel*> panels;

private:
    // Gives access to GuiTest's suite set-up without deriving the fixture from it, since its base
    // is already QuentaFixture.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    MessageBoxHook m_previousBox;
    FileDialogHook m_previousFile;
    ShiftStateHook m_previousShift;
};
