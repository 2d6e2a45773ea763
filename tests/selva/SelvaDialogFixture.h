/*
 * Swaps two global hooks in the constructor and puts the earlier ones back in the destructor. Each
 * hook records the request first, then takes the oldest queued answer, or a default once the queue
 * is empty. Answers must therefore be queued before the code that asks. The widget application
 * lives for the whole suite instead.
 */
#pragma once
// The Selva fixture with a widget application for the family's dialogs, and
// the platform's boxes and file dialogs answered by the test.
#include <deque>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QDialog>

#include "core/codec/TextHelpers.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shell/DialogControls.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/GuiTest.h"

class SelvaDialogFixture : public SelvaFixture
{
protected:
    SelvaDialogFixture()
    {
        m_previousBox = SetMessageBoxHook([this](const SMessageBox& box) {
            std::string text;
            AssignUtf8FromCString(text, box.text);
            platformBoxes.push_back(text);
            if (boxAnswers.empty())
                return IDOK;
            const int answer = boxAnswers.front();
            boxAnswers.pop_front();
            return answer;
        });
        m_previousFile = SetFileDialogHook([this](const SFileDialog& dialog) {
            fileDialogs.push_back(dialog);
            if (fileAnswers.empty())
                return CString();
            CString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
    }
    // Both hooks capture this, so they must be gone before the queues they use; the destructor
    // body runs before the members are destroyed.
    ~SelvaDialogFixture() override
    {
        SetMessageBoxHook(std::move(m_previousBox));
        SetFileDialogHook(std::move(m_previousFile));
    }

    static void SetUpTestSuite() { SApp::Up(); }
    static void TearDownTestSuite() { SApp::Down(); }

    template <class T = QAbstractButton>
    static T* Find(QDialog& dialog, int id)
    {
        // Gives null when no child has both that name and type T.
        return dialog.findChild<T*>(ControlName(id));
    }
    static void Click(QDialog& dialog, int id)
    {
        QAbstractButton* button = Find(dialog, id);
        // A failed assertion leaves only Click, so the calling test carries on.
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    std::vector<std::string> platformBoxes;
    std::deque<int> boxAnswers; // then OK
    std::vector<SFileDialog> fileDialogs;
    std::deque<CString> fileAnswers; // then cancelled

private:
    // Deriving makes GuiTest's suite functions reachable without making it a base of the fixture.
    struct SApp : GuiTest {
        static void Up() { GuiTest::SetUpTestSuite(); }
        static void Down() { GuiTest::TearDownTestSuite(); }
    };
    MessageBoxHook m_previousBox;
    FileDialogHook m_previousFile;
};
