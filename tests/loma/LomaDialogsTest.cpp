// The Loma commands that open dialogs: the file dialogs' texts, the reader
// an extension chooses, the locked-settings dialog, the library's progress
// window, the in-place rename and the linking dialog.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "devices/loma/LomaLinkingDlg.h"
#include "devices/loma/LomaPresetListHooks.h"
#include "devices/shared/KoraLinkingPropPage.h"
#include "devices/shared/WizardPageDialogView.h"
#include "shell/DialogControls.h"
#include "shell/LockedSettingsDlg.h"
#include "shell/ProgressDialog.h"
#include "tests/loma/LomaDialogFixture.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/ByteHelpers.h"

namespace {

class LomaDialogs : public LomaDialogFixture
{
};

CString PathOf(const char* name)
{
    // The file need not exist, because the probe only records the path: "a.fennpre" gives
    // "/files/a.fennpre".
    return CString(L"/files/") + Utf8ToCString(name);
}

void Lock(CLimiterObj& limiter)
{
    // A copy, so the changed lock reaches the limiter only through SetSettings below.
    auto l = limiter.GetSettings();
    l.lock = 0x80;
    limiter.SetSettings(l);
}

} // namespace

// fileAnswers stays empty here, so each file dialog is answered as cancelled after its texts have
// been recorded.
TEST_F(LomaDialogs, FileDialogsHaveTheirTitlesFiltersAndExtensionsAndCancelledDoNothing)
{
    struct SCase {
        int32_t command;
        bool shift;
        SFileDialog dialog;
    };
    // Command 20 is listed twice because SHIFT turns it into the locked save, while command 21 has
    // one dialog whose filter covers both suffixes. The texts are compared exactly, including the
    // space that leads the first title. The last member of each dialog is not compared.
    const SCase cases[] = {
        {16, false, {true, L" Save Loma Library File", L"Loma Library Files", L"*.lomalib", L"lomalib", L""}},
        {17, false, {false, L"Open Loma Library File", L"Loma Library Files", L"*.lomalib", L"lomalib", L""}},
        {20, false, {true, L"Save Fenn Preset File", L"Fenn Preset Files", L"*.fennpre", L"fennpre", L""}},
        {20, true, {true, L"Save Fenn Locked Preset File", L"Fenn Locked Preset Files", L"*.fennlpre", L"fennlpre", L""}},
        {21, false, {false, L"Open Fenn Preset File", L"Fenn Preset Files", L"*.fennpre;*.fennlpre", L"fennpre", L""}},
    };
    // With SHIFT, command 20 asks for a password before it asks for a file. Without this answer
    // the fourth case would not get as far as its file dialog.
    CScopedModalAnswer<CLockedSettingsDlg> locked([](CLockedSettingsDlg& dialog) {
        dialog.GetDialog()->findChild<QLineEdit*>(ControlName(1306))->setText(QStringLiteral("secret"));
        dialog.OnBnClickedSave();
    });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        // A new probe per case, so calls and the queue start empty and hold only what this command
        // did.
        CLomaFilesProbe& device = AddFilesProbe();
        device.SetCurrentPreset(5);
        shift = c.shift;
        // The fixture's record spans the whole test, so it is emptied to make the count of one
        // below belong to this case.
        fileDialogs.clear();
        Run(device, c.command);
        // Stops the test here if no dialog was recorded, since the next line reads element 0.
        ASSERT_EQ(fileDialogs.size(), 1u);
        const SFileDialog& shown = fileDialogs[0];
        EXPECT_EQ(shown.save, c.dialog.save);
        EXPECT_EQ(shown.title, c.dialog.title);
        EXPECT_EQ(shown.filterName, c.dialog.filterName);
        EXPECT_EQ(shown.filterPattern, c.dialog.filterPattern);
        EXPECT_EQ(shown.defaultSuffix, c.dialog.defaultSuffix);
        // The cancelled dialog must leave no trace: no reader or writer called, nothing queued for
        // the device, and the current preset still 5 as set above.
        EXPECT_TRUE(device.calls.empty());
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_EQ(device.GetCurrentPreset(), 5);
        EXPECT_EQ(device.GetLinkBehaviour(CParameterValue({device.GetId(), -1, 0, c.command, 0, 0}, 0)),
                  LinkBehaviour::Local);
    }
}

TEST_F(LomaDialogs, TheExtensionChoosesTheReader)
{
    // The suffix is matched with its case and only at the end of the name: "c.FENNPRE" and
    // "d.fennpre.txt" reach no reader, and neither does "fennpre", which has no dot. SHIFT changes
    // the outcome for the locked suffix alone, where it asks for the locks to be removed.
    const struct {
        const char* file;
        bool shift;
        std::vector<std::string> calls;
    } cases[] = {
        {"a.fennpre", false, {"load preset /files/a.fennpre"}},
        {"a.fennpre", true, {"load preset /files/a.fennpre"}},
        {"b.fennlpre", false, {"load locked preset /files/b.fennlpre"}},
        {"b.fennlpre", true, {"load locked preset unlocked /files/b.fennlpre"}},
        {"c.FENNPRE", false, {}},
        {"d.fennpre.txt", false, {}},
        {"fennpre", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CLomaFilesProbe& device = AddFilesProbe();
        shift = c.shift;
        fileAnswers = {PathOf(c.file)};
        Run(device, 21);
        EXPECT_EQ(device.calls, c.calls);
        // A file with an unknown suffix is passed over silently, without a message.
        EXPECT_TRUE(window.boxes.empty());
    }
}

TEST_F(LomaDialogs, SavingAPresetWritesTheCurrentOneAndALockedOneOnlyFromUnlockedSettings)
{
    // Model 203 has two outputs, which decides the control visibility checked below.
    CLomaFilesProbe& device = AddFilesProbe(203);
    fileAnswers = {PathOf("plain.fennpre")};
    Run(device, 20);
    EXPECT_EQ(device.calls, std::vector<std::string>{"save preset /files/plain.fennpre"});

    // SHIFT: the dialog cancelled saves nothing and asks for no file.
    shift = true;
    // The plain save above left one call and one file dialog behind; both are emptied so the
    // checks below see only the locked save.
    device.calls.clear();
    fileDialogs.clear();
    {
        // Kept in a block of its own so this answer ends before the next part installs a different
        // one.
        CScopedModalAnswer<CLockedSettingsDlg> cancelled(
            [](CLockedSettingsDlg& dialog) { dialog.GetDialog()->reject(); });
        Run(device, 20);
        EXPECT_EQ(cancelled.runs, 1);
    }
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(fileDialogs.empty());

    // OK: the copies carry the lock ticked on output 0, the current settings none.
    {
        CScopedModalAnswer<CLockedSettingsDlg> locked([](CLockedSettingsDlg& dialog) {
            // The dialog shows controls to suit the model: 1331 is visible and 1332 is not.
            // isVisibleTo asks about visibility relative to the dialog, so the result does not
            // depend on the dialog being on screen.
            EXPECT_TRUE(dialog.GetDialog()->findChild<QWidget*>(ControlName(1331))->isVisibleTo(dialog.GetDialog()));
            EXPECT_FALSE(dialog.GetDialog()->findChild<QWidget*>(ControlName(1332))->isVisibleTo(dialog.GetDialog()))
                << "two outputs";
            dialog.GetDialog()->findChild<QCheckBox*>(ControlName(1308))->click(); // delay
            dialog.GetDialog()->findChild<QLineEdit*>(ControlName(1306))->setText(QStringLiteral("pw"));
            dialog.OnBnClickedSave();
        });
        fileAnswers = {PathOf("locked.fennlpre")};
        Run(device, 20);
    }
    EXPECT_EQ(device.calls, std::vector<std::string>{"save locked preset /files/locked.fennlpre"});
    EXPECT_EQ(device.savedPassword, "pw");
    // Delays are stored inputs first, so index 2 is output 0. The lock is in the settings handed
    // to the writer, while the next check shows that the device's own settings were not locked by
    // saving.
    EXPECT_EQ(device.savedSettings.delays[2].GetSettings().lock, 0x80) << "output 0 after the two inputs";
    EXPECT_FALSE(device.CurrentSettings().HasLockedParameters(2));

    // Locked already: the box, and nothing asked or saved.
    Lock(device.CurrentSettings().limiters[1]);
    device.calls.clear();
    fileDialogs.clear();
    window.boxes.clear();
    Run(device, 20);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Cannot re-lock a preset with locked parameters");
    EXPECT_TRUE(fileDialogs.empty());
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(LomaDialogs, ALibraryRunsItsProgressWindowOnlyWhenReadAndConnected)
{
    // Closes the progress window as soon as it opens; only the number of runs matters here.
    CScopedModalAnswer<CProgressDialog> progress([](CProgressDialog& dialog) { dialog.GetDialog()->reject(); });
    const struct {
        bool read;
        bool connected;
        // The window needs both conditions: a library that was read while disconnected shows none,
        // and neither does a refused one while connected.
        int runs;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        CLomaFilesProbe& device = AddFilesProbe();
        device.answer = c.read;
        device.SetConnected(c.connected);
        // One answer object serves all three cases, so its counter starts again for each.
        progress.runs = 0;
        fileAnswers = {PathOf("all.lomalib")};
        Run(device, 17);
        // The reader is called in every case, connected or not; only the window depends on the
        // connection.
        EXPECT_EQ(device.calls, std::vector<std::string>{"load library /files/all.lomalib"});
        EXPECT_EQ(progress.runs, c.runs) << c.read << c.connected;
    }
    CLomaFilesProbe& device = AddFilesProbe();
    fileAnswers = {PathOf("all.lomalib")};
    Run(device, 16);
    EXPECT_EQ(device.calls, std::vector<std::string>{"save library /files/all.lomalib"});
    EXPECT_TRUE(device.Queued().empty());
}

namespace {

// Stands in for the control panel and for the preset list's hooks at once, and counts the renames
// it is asked to start.
class CRenamingLomaPanel : public CFakeLomaPanel, public CLomaPresetListHooks
{
public:
    void BeginPresetRename() override { ++renames; }
    int renames = 0;
};

} // namespace

TEST_F(LomaDialogs, TheInPlaceRenameStartsOnAUsedRowOfTheMixerView)
{
    CLomaProbe& device = AddProbe();
    Run(device, 11); // no panel: nothing
    auto owned = std::make_unique<CRenamingLomaPanel>();
    // The reference is taken before ownership moves to the device, so the test can go on reading
    // the counter and changing the view.
    CRenamingLomaPanel& panel = *owned;
    device.SetControlPanel(std::move(owned));
    device.SetPresetUsed(4, true);
    std::vector<CRectangle> rects;
    // Writing 4 to command 13 makes row 4 the one the rename looks at. Marking that same row
    // unused further down is enough to stop the rename.
    core->SetParameterValue(CParameterValue({device.GetId(), -1, 0, 13, 20, 0}, 4, ValueKind::Enumeration), rects,
                            nullptr, true, false, false);
    Run(device, 11);
    EXPECT_EQ(panel.renames, 1);
    panel.view = 1;
    Run(device, 11);
    EXPECT_EQ(panel.renames, 1) << "the EQ view";
    // Back to the mixer view, so that the last refusal can only come from the unused row.
    panel.view = 0;
    device.SetPresetUsed(4, false);
    Run(device, 11);
    EXPECT_EQ(panel.renames, 1) << "an unused row";
    EXPECT_TRUE(device.Queued().empty());
}

// --- The linking dialog ------------------------------------------------------------

namespace {

using Page = CKoraLinkingPropPage;

Bytes Payload(const CMessage& m)
{
    return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
}

} // namespace

TEST_F(LomaDialogs, TheLinkingGridsShowTheModelsCellsAndKeepTheOutputLabels)
{
    // One model with two outputs and one with four; both have two inputs.
    for (int32_t model : {203, 226}) {
        SCOPED_TRACE(model);
        CLomaProbe& device = AddProbe(model);
        const int outputs = model == 203 ? 2 : 4;
        CLomaLinkingDlg dialog(device);
        CKoraLinkingPropPage& page = dialog.GetPage();
        EXPECT_EQ(page.GetResourceId(), 345);
        EXPECT_EQ(dialog.GetView().GetDialog()->windowTitle(), "Linking");
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Links are symmetric, so only the diagonal and the cells above it are shown. With
                // two inputs those are (0,0), (0,1) and (1,1); four outputs give ten cells, two
                // give three.
                EXPECT_EQ(page.IsShown(Page::InputBox(r, c)), c >= r && c < 2) << r << c;
                EXPECT_EQ(page.IsShown(Page::OutputBox(r, c)), c >= r && c < outputs) << r << c;
            }
            EXPECT_EQ(page.IsShown(Page::kFirstInputLabel + r), r < 2);
            EXPECT_EQ(page.IsShown(Page::kFirstInputLetter + r), r < 2);
            // Unlike the input labels, all four output labels stay visible, even for the model
            // with two outputs.
            EXPECT_TRUE(page.IsShown(Page::kFirstOutputLabel + r));
            EXPECT_TRUE(page.IsShown(Page::kFirstOutputDigit + r));
        }
        EXPECT_EQ(page.GetText(Page::kFirstOutputLabel + 3), "Output 4");
        // With no links made, each output is ticked only against itself.
        EXPECT_TRUE(page.IsChecked(Page::OutputBox(1, 1)));
        EXPECT_FALSE(page.IsChecked(Page::OutputBox(0, 1)));
    }
}

TEST_F(LomaDialogs, TickingAndUntickingOutputCellsMergesAndSplitsGroups)
{
    CLomaProbe& device = AddProbe(226);
    CLomaLinkingDlg dialog(device);
    CKoraLinkingPropPage& page = dialog.GetPage();
    const auto outputs = [&] {
        const auto links = dialog.GetLinks();
        // The links hold four input masks and then four output masks. They are fetched anew on
        // each call, so every check sees the state after the latest click.
        return std::vector<int>(links.begin() + 4, links.end());
    };

    page.Click(Page::OutputBox(0, 2));
    // Bit n of a mask stands for output n. Linking 0 and 2 gives both of them 0x01 + 0x04 = 0x05,
    // while outputs 1 and 3 keep their own single bits.
    EXPECT_EQ(outputs(), (std::vector<int>{0x05, 0x02, 0x05, 0x08}));
    // Output 2 now follows output 0, so its diagonal cell is disabled; output 3 is still alone and
    // keeps its cell enabled.
    EXPECT_FALSE(page.IsEnabled(Page::OutputBox(2, 2)));
    EXPECT_TRUE(page.IsEnabled(Page::OutputBox(3, 3)));
    page.Click(Page::OutputBox(0, 3));
    // Output 3 joins the whole group, not just output 0: 0x01 + 0x04 + 0x08 = 0x0D for outputs 0,
    // 2 and 3.
    EXPECT_EQ(outputs(), (std::vector<int>{0x0D, 0x02, 0x0D, 0x0D}));
    EXPECT_FALSE(page.IsEnabled(Page::OutputBox(3, 3)));
    page.Click(Page::OutputBox(0, 2));
    // Unticking (0,2) takes only output 2 out. It falls back to 0x04, and outputs 0 and 3 stay
    // together as 0x09.
    EXPECT_EQ(outputs(), (std::vector<int>{0x09, 0x02, 0x04, 0x09}));
    EXPECT_TRUE(page.IsEnabled(Page::OutputBox(2, 2)));

    page.Click(Page::OutputBox(1, 1));
    EXPECT_TRUE(page.IsChecked(Page::OutputBox(1, 1))) << "a diagonal click restores its tick";
    EXPECT_EQ(outputs(), (std::vector<int>{0x09, 0x02, 0x04, 0x09}));
}

TEST_F(LomaDialogs, OkSendsOnlyChangedLinksAndResetInputLinksSendsEachInputAlone)
{
    CLomaProbe& device = AddProbe(226);
    // 0x03 in the first two places links channels 0 and 1; 0x04 and 0x08 leave the other two
    // alone.
    device.CurrentHeader().inputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    device.CurrentHeader().outputLinkMasks = {0x03, 0x03, 0x04, 0x08};
    {
        CLomaLinkingDlg dialog(device);
        EXPECT_FALSE(dialog.GetPage().IsEnabled(Page::InputBox(1, 1))) << "input 1 follows input 0";
    }
    // Emptied here so that anything found in the queue later was sent by the dialog.
    device.ClearQueue();
    {
        CScopedModalAnswer<CWizardPageDialogView> ok([](CWizardPageDialogView& v) { ClickControl(v.GetDialog(), IDOK); });
        Run(device, 19);
        EXPECT_EQ(ok.runs, 1);
    }
    EXPECT_TRUE(device.Queued().empty()) << "unchanged";

    {
        CScopedModalAnswer<CWizardPageDialogView> cancel([](CWizardPageDialogView& v) {
            ClickControl(v.GetDialog(), Page::kResetInputs);
            ClickControl(v.GetDialog(), IDCANCEL);
        });
        Run(device, 19);
    }
    EXPECT_TRUE(device.Queued().empty()) << "cancelled";
    // The reset worked on the dialog's own links, so cancelling leaves the header with its old
    // mask.
    EXPECT_EQ(device.CurrentHeader().inputLinkMasks[1], 0x03);

    {
        CScopedModalAnswer<CWizardPageDialogView> reset([](CWizardPageDialogView& v) {
            ClickControl(v.GetDialog(), Page::kResetInputs);
            ClickControl(v.GetDialog(), IDOK);
        });
        Run(device, 19);
    }
    const std::vector<CMessage> queued = device.Queued();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].GetCommand(), 127);
    // The payload is the four input masks followed by the four output masks. Each input is back to
    // its own bit, 1 shifted by its index, and the output group 0x03 is left as it was.
    EXPECT_EQ(Payload(queued[0]), Hex({0x01, 0x02, 0x04, 0x08, 0x03, 0x03, 0x04, 0x08}));
    EXPECT_EQ(device.CurrentHeader().inputLinkMasks, (std::array<uint8_t, 4>{0x01, 0x02, 0x04, 0x08}));
}
