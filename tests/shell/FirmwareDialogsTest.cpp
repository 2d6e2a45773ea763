// The firmware upgrade, progress, new snapshot and store global preset
// dialogs, driven through their controls with the message boxes answered.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/MainWindowMessages.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "shell/NewSnapshotDlg.h"
#include "shell/ProgressDialog.h"
#include "shell/StoreGlobalPresetDlg.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/shell/ShellFixture.h"

namespace {

// A header as it lies on disk: every byte bit-reversed, so the signature
// DE 51 FF 00 reads 7B 8A FF 00 and version 0x0102 (02 01 00 00) reads
// 40 80 00 00 at bytes 20 to 23.
std::vector<uint8_t> HeaderOnDisk()
{
    // Thirty bytes is long enough for the dialog to accept. The same header cut to 29 is refused
    // in the first test with the message for a bad signature. Bytes 22 and 23 stay zero, which is
    // the same in either bit order.
    std::vector<uint8_t> bytes(30, 0);
    bytes[0] = 0x7B;
    bytes[1] = 0x8A;
    bytes[2] = 0xFF;
    bytes[3] = 0x00;
    bytes[20] = 0x40;
    bytes[21] = 0x80;
    return bytes;
}

// Each test starts with a device at version 0x0101, one step below the 0x0102 that HeaderOnDisk
// carries, so an unaltered header counts as an upgrade. A test that needs a refusal changes either
// the bytes or the device's version.
class FirmwareDialogTest : public ShellTest
{
protected:
    FirmwareDialogTest() : device(AddDevice()), folder(TempFilePath("firmware-dialog"))
    {
        // The folder has to exist before the first Write, because an ofstream creates the file but
        // not its directory.
        std::filesystem::create_directories(folder);
        device.firmwareVersion = 0x0101;
        boxes.clear();
    }
    ~FirmwareDialogTest() override { std::filesystem::remove_all(folder); }

    // The stream is a temporary, so it is flushed and closed at the end of its statement. The file
    // is therefore complete on disk before the path reaches a dialog.
    CString Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return Utf8ToCString(path);
    }
    static bool LoadEnabled(const CKoraLoadFirmwareDlg& dialog)
    {
        return FindControl<QPushButton>(dialog.GetDialog(), 1004)->isEnabled();
    }
    // The texts come out in the order the boxes appeared. Comparing the whole vector also proves
    // that no further box was shown.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const SMessageBox& box : boxes)
            texts.push_back(StringFromCString(box.text));
        return texts;
    }

    CTestDevice& device;
    std::string folder;
};

// Each case must end in exactly one message, with no upload and with Load and Close still usable.
TEST_F(FirmwareDialogTest, EveryRefusedFileSaysWhyAndLeavesTheButtonsEnabled)
{
    std::vector<uint8_t> wrongSignature = HeaderOnDisk();
    // The byte on disk should be 0x8A, which reverses to 0x51. Storing 0x51 itself reverses to
    // 0x8A and breaks the signature.
    wrongSignature[1] = 0x51; // not reversed
    std::vector<uint8_t> shortHeader = HeaderOnDisk();
    shortHeader.pop_back();
    std::vector<uint8_t> sameVersion = HeaderOnDisk();
    // Reversed, 0x80 is 0x01, and byte 21 already holds 0x80, so the file's version becomes
    // 0x0101.
    sameVersion[20] = 0x80; // 01 01 reversed: the device's own version
    struct SCase {
        const char* name;
        CString path;
        uint32_t deviceVersion;
        const char* message;
    };
    // The version cases show that the file must be newer than the device: 0x0101 against 0x0101
    // and 0x0102 against 0x0200 are both refused. A device version of 0 is refused as well,
    // although 0x0102 is the larger number. The files are written while this list is built, each
    // under its own name so that none overwrites another.
    const std::vector<SCase> cases = {
        {"missing", Utf8ToCString(folder + "/none.bin"), 0x0101, "Error opening firmware file. Aborting."},
        {"short", Write("short.bin", shortHeader),
         0x0101, "Firmware file is does not contain correct signature. Aborting."},
        {"wrong signature", Write("wrong.bin", wrongSignature), 0x0101,
         "Firmware file is does not contain correct signature. Aborting."},
        {"same version", Write("same.bin", sameVersion), 0x0101, "Firmware file version invalid. Aborting."},
        {"older file", Write("older.bin", HeaderOnDisk()), 0x0200, "Firmware file version invalid. Aborting."},
        {"device reports 0", Write("zero.bin", HeaderOnDisk()), 0, "Firmware file version invalid. Aborting."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // The version is set before the dialog is built, so the case holds whether the dialog
        // reads it on construction or on the click.
        device.firmwareVersion = c.deviceVersion;
        CKoraLoadFirmwareDlg dialog(device, c.path);
        ClickControl(dialog.GetDialog(), 1004);
        // One text in the list also means that the yes or no question was not asked, so the file
        // is checked before the user is.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(LoadEnabled(dialog));
        EXPECT_TRUE(dialog.IsCloseEnabled());
        EXPECT_TRUE(device.upgradePaths.empty());
    }
}

TEST_F(FirmwareDialogTest, TheQuestionGuardsTheUploadWhichDisablesLoadAndClose)
{
    const CString path = Write("new.bin", HeaderOnDisk());
    CKoraLoadFirmwareDlg dialog(device, path);
    // A chosen file hides the choosing.
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.GetDialog(), 1005)->isHidden());
    // The bar's range matches the progress messages, in which 5000 is half way and 10000 is
    // complete.
    EXPECT_EQ(FindControl<QProgressBar>(dialog.GetDialog(), 1008)->maximum(), 10000);

    // Answering No must leave the dialog as it was, so that the same dialog can be used for the
    // second click below.
    boxAnswers = {IDNO};
    ClickControl(dialog.GetDialog(), 1004);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, EMessageBoxButtons::YesNo);
    EXPECT_EQ(StringFromCString(boxes[0].text),
              "Don't touch ANYTHING while firmware is loading. Are you sure you want to continue?");
    EXPECT_TRUE(device.upgradePaths.empty());
    EXPECT_TRUE(LoadEnabled(dialog));

    boxAnswers = {IDYES};
    ClickControl(dialog.GetDialog(), 1004);
    // A single path in the list shows that the earlier No started nothing and that the Yes started
    // one upload.
    EXPECT_EQ(device.upgradePaths, std::vector<CString>{path});
    EXPECT_FALSE(LoadEnabled(dialog));
    EXPECT_FALSE(dialog.IsCloseEnabled());
    dialog.GetDialog()->reject();
    EXPECT_EQ(dialog.GetDialog()->result(), 0);
}

// The file passes the header checks and the question is answered Yes, so the refusal here comes
// from the device when the upload is started. Load and Close must not stay disabled after it.
TEST_F(FirmwareDialogTest, ARefusedStartSaysSoAndEnablesLoadAndCloseAgain)
{
    device.upgradeStarts = false;
    CKoraLoadFirmwareDlg dialog(device, Write("new.bin", HeaderOnDisk()));
    boxAnswers = {IDYES};
    ClickControl(dialog.GetDialog(), 1004);
    // The question is the first box of this click, so the error is looked for at the end of the
    // list.
    EXPECT_EQ(BoxTexts().back(), "Error : Wrong firmware file? Aborting.");
    EXPECT_TRUE(LoadEnabled(dialog));
    EXPECT_TRUE(dialog.IsCloseEnabled());
    EXPECT_FALSE(dialog.IsComplete());
}

TEST_F(FirmwareDialogTest, CompletionPostedTwiceIsShownOnceAndTheDeviceLetsGoOfTheDialog)
{
    {
        // The inner block ends the dialog's life before the device is asked for its window again.
        CKoraLoadFirmwareDlg dialog(device, Write("new.bin", HeaderOnDisk()));
        boxAnswers = {IDYES};
        ClickControl(dialog.GetDialog(), 1004);
        // The device reports to the dialog's own window. The pointer is only valid while the
        // dialog lives, so its last use is inside the block.
        CMessageWindowInterface* window = device.FirmwareWindow();
        ASSERT_EQ(window, &dialog.GetWindow());
        window->PostMessage(UWM_FIRMWARE_PROGRESS, 5000, 0);
        Pump();
        EXPECT_EQ(FindControl<QProgressBar>(dialog.GetDialog(), 1008)->value(), 5000);
        EXPECT_FALSE(dialog.IsComplete());
        // Both messages are queued before Pump runs, so the second is still waiting when the first
        // completes the upload.
        window->PostMessage(UWM_FIRMWARE_PROGRESS, 10000, 0);
        window->PostMessage(UWM_FIRMWARE_PROGRESS, 10000, 0);
        Pump();
        EXPECT_TRUE(dialog.IsComplete());
        EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted);
        const std::vector<std::string> texts = BoxTexts();
        // The list also holds the question asked before the upload, so the completion text is
        // counted instead of the boxes.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Firmware load complete. Now reboot the device."), 1);
        // A post still queued when the dialog goes is dropped with it.
        window->PostMessage(UWM_FIRMWARE_PROGRESS, 10000, 0);
    }
    EXPECT_EQ(device.FirmwareWindow(), nullptr);
    // Had the last post outlived the dialog, this would deliver it to a window that is gone.
    Pump();
}

// CheckReporting takes the current time as an argument, so the test passes times in the future
// instead of waiting. A connected device may be silent for 5 seconds but not for 31, while an
// offline one ends the wait at 5.
TEST_F(FirmwareDialogTest, ADeviceThatStopsReportingOrGoesOfflineEndsTheWait)
{
    for (const bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "silent");
        boxes.clear();
        // Both turns share one device, and the offline turn disconnects it, so every turn connects
        // it first.
        device.SetConnected(true);
        CKoraLoadFirmwareDlg dialog(device, Write("new.bin", HeaderOnDisk()));
        boxAnswers = {IDYES};
        ClickControl(dialog.GetDialog(), 1004);
        // Taken after the click, so the wait has already begun and at least 31 seconds have passed
        // at the later check.
        const auto now = std::chrono::steady_clock::now();
        EXPECT_FALSE(dialog.GetWindow().CheckReporting(now + std::chrono::seconds(5)));
        if (offline)
            device.SetConnected(false);
        EXPECT_TRUE(dialog.GetWindow().CheckReporting(now + std::chrono::seconds(offline ? 5 : 31)));
        EXPECT_EQ(BoxTexts().back(), "The device stopped reporting progress. Aborting.");
        EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.IsComplete());
        EXPECT_TRUE(LoadEnabled(dialog));
    }
}

TEST_F(FirmwareDialogTest, AnUploadTheDeviceRefusedEndsTheWaitAndSaysSo)
{
    device.SetConnected(true);
    CKoraLoadFirmwareDlg dialog(device, Write("new.bin", HeaderOnDisk()));
    boxAnswers = {IDYES};
    ClickControl(dialog.GetDialog(), 1004);
    device.FirmwareWindow()->PostMessage(UWM_FIRMWARE_PROGRESS, 4000, 0);
    // The failure arrives after progress of 4000, so an upload that was already moving can still
    // be ended by it.
    device.FirmwareWindow()->PostMessage(UWM_FIRMWARE_FAILED, 3, 0);
    Pump();
    EXPECT_EQ(BoxTexts().back(), "The device refused the firmware. Aborting.");
    EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.IsComplete());
    EXPECT_TRUE(LoadEnabled(dialog));
    EXPECT_TRUE(dialog.IsCloseEnabled());
    // A wait still running would return true after 31 seconds, as in the test above.
    EXPECT_FALSE(dialog.GetWindow().CheckReporting(std::chrono::steady_clock::now() + std::chrono::seconds(31)))
        << "the wait is over: no second message";
}

TEST_F(FirmwareDialogTest, NoPathAsksForAFileFirst)
{
    const CString path = Write("chosen.bin", HeaderOnDisk());
    // The replacement is in force only while the dialog is constructed, which shows that the
    // constructor does the asking. The previous chooser is put back at once so that later tests do
    // not get this one.
    const auto previous = CKoraLoadFirmwareDlg::SetFileChooser([&](CString& chosen) {
        chosen = path;
        return true;
    });
    CKoraLoadFirmwareDlg dialog(device, L"");
    CKoraLoadFirmwareDlg::SetFileChooser(previous);
    EXPECT_FALSE(FindControl<QLineEdit>(dialog.GetDialog(), 1005)->isHidden());
    EXPECT_EQ(FindControl<QLineEdit>(dialog.GetDialog(), 1005)->text().toStdWString(), path);
}

TEST_F(ShellTest, TheProgressDialogClosesAtAHundredAndAbove)
{
    CTestDevice& device = AddDevice();
    // The last value is the largest uintptr_t. It must count as above a hundred, not as minus one,
    // which would leave the dialog open.
    for (const uintptr_t last : {uintptr_t{100}, uintptr_t{250}, static_cast<uintptr_t>(-1)}) {
        CProgressDialog dialog(L"Loading Library", &device);
        EXPECT_EQ(dialog.GetDialog()->windowTitle(), QStringLiteral("Loading Library"));
        device.ProgressWindow()->PostMessage(UWM_PROGRESS, 99, 0);
        Pump();
        EXPECT_EQ(dialog.GetProgress(), 99);
        // A result of 0 means that 99 has not accepted the dialog.
        EXPECT_EQ(dialog.GetDialog()->result(), 0);
        device.ProgressWindow()->PostMessage(UWM_PROGRESS, last, 0);
        Pump();
        EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted) << last;
    }
    EXPECT_EQ(device.ProgressWindow(), nullptr);
}

TEST_F(ShellTest, TheProgressWaitEndsWhenTheDeviceStopsReporting)
{
    CTestDevice& device = AddDevice();
    device.SetConnected(true);
    boxes.clear();
    CProgressDialog dialog(L"Loading Library", &device);
    // The action runs in place of the user inside DoModal. With 29 seconds still allowed and 31
    // not, the limit lies between them, and ending the wait turns into IDCANCEL.
    CScopedModalAnswer<CProgressDialog> run([](CProgressDialog& d) {
        const auto now = std::chrono::steady_clock::now();
        EXPECT_FALSE(d.GetWindow().CheckReporting(now + std::chrono::seconds(29)));
        EXPECT_TRUE(d.GetWindow().CheckReporting(now + std::chrono::seconds(31)));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(StringFromCString(boxes[0].text), "The device stopped reporting progress. Aborting.");
}

TEST_F(ShellTest, TheNewSnapshotDialogAnswersWhichButtonWasPressed)
{
    using EAnswer = CMainWindowInterface::ENewSnapshotAnswer;
    for (const auto& [button, answer] : std::vector<std::pair<int, EAnswer>>{
             {1200, EAnswer::CreateNew}, {1201, EAnswer::Overwrite}, {IDCANCEL, EAnswer::Cancel}}) {
        std::string question;
        // The label is read during the modal run, while the dialog is at hand, and compared after
        // Ask has returned.
        CScopedModalAnswer<CNewSnapshotDlg> run([&, button = button](CNewSnapshotDlg& dialog) {
            question = FindControl<QLabel>(dialog.GetDialog(), 1199)->text().toStdString();
            ClickControl(dialog.GetDialog(), button);
            if (button == IDCANCEL) {
                // Cancel is the case in which neither flag is set.
                EXPECT_FALSE(dialog.CreateNew());
                EXPECT_FALSE(dialog.Overwrite());
            }
        });
        EXPECT_EQ(CNewSnapshotDlg::Ask("Overwrite 'A'?"), answer);
        EXPECT_EQ(question, "Overwrite 'A'?");
    }
}

TEST_F(ShellTest, TheGlobalPresetNumberStepsWithinOneToThirtyAndOkAsksAboutIt)
{
    CStoreGlobalPresetDlg dialog;
    QSpinBox* spin = FindControl<QSpinBox>(dialog.GetDialog(), 1405);
    EXPECT_TRUE(FindControl<QLineEdit>(dialog.GetDialog(), 1404)->isReadOnly());
    EXPECT_EQ(dialog.GetNumber(), 30);
    spin->stepBy(1); // up at 30
    EXPECT_EQ(dialog.GetNumber(), 30);
    // Forty steps down from 30 would reach -10, so the number has to stop at 1.
    for (int i = 0; i < 40; ++i)
        spin->stepBy(-1);
    EXPECT_EQ(dialog.GetNumber(), 1);
    spin->stepBy(1);
    EXPECT_EQ(dialog.GetNumber(), 2);

    // OK in the dialog leads to a second question, and this answer decides the outcome. The number
    // shown counts from one and the index from zero, so 30 becomes 29. A refusal leaves the index
    // at -1.
    for (const int answer : {IDOK, IDCANCEL}) {
        boxes.clear();
        boxAnswers = {answer};
        int index = -1;
        CScopedModalAnswer<CStoreGlobalPresetDlg> run([](CStoreGlobalPresetDlg& d) { ClickControl(d.GetDialog(), IDOK); });
        EXPECT_EQ(CStoreGlobalPresetDlg::Run(index), answer == IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(StringFromCString(boxes[0].text), "This will erase all presets at number 30, OK?");
        EXPECT_EQ(boxes[0].buttons, EMessageBoxButtons::OkCancel);
        EXPECT_EQ(index, answer == IDOK ? 29 : -1);
    }
    // Here the dialog itself is cancelled, and Run must report false as well.
    CScopedModalAnswer<CStoreGlobalPresetDlg> cancel([](CStoreGlobalPresetDlg& d) { ClickControl(d.GetDialog(), IDCANCEL); });
    int index = -1;
    EXPECT_FALSE(CStoreGlobalPresetDlg::Run(index));
}

} // namespace
