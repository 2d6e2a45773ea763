/*
 * Drives the FIR configuration dialog by clicking its Qt widgets and checks the result in its
 * model, labels, message boxes and file dialogs, and in the commands queued on a probe device.
 * Where a test needs a starting FIR set, it writes it to the device's current header and settings
 * before constructing the dialog. File picks and yes/no answers are queued in `fileAnswers` and
 * `window.answers` before the click that uses them. Edits stay in the dialog's model until OK,
 * which is when the tests expect commands.
 */
#include <filesystem>
#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "devices/proc4x8/SelvaFIRConfigDlg.h"
#include "tests/selva/SelvaCommandFixture.h"

namespace {

using M = CFirConfigModel;

class SelvaFirConfig : public SelvaCommandFixture
{
protected:
    // A coefficient file of the given text in the test's folder.
    CString CoefficientFile(const std::string& name, const std::string& text)
    {
        const auto path = files.Path() / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a dialog opens the file.
        std::ofstream(path) << text;
        return path.wstring();
    }
    static bool Checked(CSelvaFIRConfigDlg& dialog, int id)
    {
        // QAbstractButton is the common base of QCheckBox and QRadioButton, so one helper reads
        // both kinds by id.
        return Find<QAbstractButton>(*dialog.GetDialog(), id)->isChecked();
    }
    static bool Enabled(CSelvaFIRConfigDlg& dialog, int id)
    {
        // Looks the control up as a plain QWidget, so it works for boxes and buttons alike; the id
        // must name a control of this dialog, as the lookup result is used directly.
        return dialog.GetDialog()->findChild<QWidget*>(ControlName(id))->isEnabled();
    }
    static std::string Text(CSelvaFIRConfigDlg& dialog, int id)
    {
        return Find<QLabel>(*dialog.GetDialog(), id)->text().toStdString();
    }
    // The ids among the row of eight from `first` that satisfy the test.
    template <class Test>
    static std::vector<int> Row(int first, Test test)
    {
        // Results are 1-based like the output labels, although ids and mask bits count from 0:
        // mask 0x05 has bits 0 and 2 and comes back as {1, 3}.
        std::vector<int> outputs;
        for (int k = 0; k < M::kOutputs; ++k)
            if (test(first + k))
                outputs.push_back(k + 1);
        return outputs;
    }

    CTempDir files;
};

} // namespace

TEST_F(SelvaFirConfig, OpensOnTheCurrentFirSet)
{
    CProbeSelva& device = AddProbe();
    CSelvaPresetHeader& header = device.GetCurrentHeader();
    header.firMode = 2;
    header.firMask = 0x05; // outputs 1 and 3
    device.GetCurrentSettings().firNames[0] = "left.txt";
    device.GetCurrentSettings().firNames[2] = "right.txt";
    // Output 2 has a stored name but no bit in the mask, so its file label must stay empty below.
    device.GetCurrentSettings().firNames[1] = "unused.txt";
    // Channel indexes count the four inputs first, so 6 is output index 2, the third output label
    // checked at the end.
    header.SetChannelName(6, "Sub");
    CSelvaFIRConfigDlg dialog(device);
    EXPECT_EQ(dialog.GetDialog()->windowTitle().toStdString(), "FIR Configuration");
    // Row tries eight ids, so the upper bound is tested first to keep the lookup within the radio
    // buttons. A result of 3 is the third radio, offset 2, matching firMode 2.
    EXPECT_EQ(Row(M::kNotUsedRadio, [&](int id) { return id <= M::kEightChannelRadio && Checked(dialog, id); }),
              std::vector<int>{3}) << "1694, four channels";
    EXPECT_EQ(Row(M::kFirstEnableBox, [&](int id) { return Checked(dialog, id); }), (std::vector<int>{1, 3}));
    EXPECT_EQ(Row(M::kFirstLoadedBox, [&](int id) { return Checked(dialog, id); }), (std::vector<int>{1, 3}));
    EXPECT_EQ(Row(M::kFirstLoadButton, [&](int id) { return Enabled(dialog, id); }), (std::vector<int>{1, 3}));
    // The loaded boxes only display state and are never clickable, while all eight enable boxes
    // stay clickable in four-channel mode; the limit is applied when one is ticked.
    EXPECT_TRUE(Row(M::kFirstLoadedBox, [&](int id) { return Enabled(dialog, id); }).empty());
    EXPECT_EQ(Row(M::kFirstEnableBox, [&](int id) { return Enabled(dialog, id); }).size(), 8u);
    EXPECT_EQ(Text(dialog, M::kFirstFileName), "left.txt");
    EXPECT_EQ(Text(dialog, M::kFirstFileName + 1), "") << "not loaded: no name";
    EXPECT_EQ(Text(dialog, M::kFirstFileName + 2), "right.txt");
    EXPECT_EQ(Text(dialog, M::kFirstChannelName), "Output 1");
    EXPECT_EQ(Text(dialog, M::kFirstChannelName + 2), "Sub");
}

TEST_F(SelvaFirConfig, EachModeAllowsItsNumberOfOutputs)
{
    CProbeSelva& device = AddProbe();
    CSelvaFIRConfigDlg dialog(device);
    EXPECT_TRUE(Row(M::kFirstEnableBox, [&](int id) { return Enabled(dialog, id); }).empty()) << "mode 0";
    // Mode numbers run against the channel count: eight channels is mode 1, four is mode 2 and two
    // is mode 3. Leaving mode 0 also switches the automatic delay option on.
    Click(*dialog.GetDialog(), M::kTwoChannelRadio);
    EXPECT_TRUE(Boxes().empty()) << "from mode 0 nothing is asked";
    EXPECT_EQ(dialog.GetModel().GetMode(), 3);
    EXPECT_EQ(dialog.GetModel().GetOptions(), M::kAutoDelayOption);

    // No file answer is queued, so both file dialogs end without a file. The outputs still count
    // as enabled, which is enough to fill the two places of this mode.
    Click(*dialog.GetDialog(), M::kFirstEnableBox);     // output 1
    Click(*dialog.GetDialog(), M::kFirstEnableBox + 4); // output 5
    EXPECT_EQ(fileDialogs.size(), 2u) << "each tick asks for its file";
    EXPECT_TRUE(Boxes().empty());
    // The refusal comes before the file dialog, so the count of file dialogs stays at 2 and the
    // tick on output 6 is taken back.
    Click(*dialog.GetDialog(), M::kFirstEnableBox + 5); // output 6: a third
    EXPECT_EQ(Boxes(), std::vector<std::string>{
                           "Too many channels enabled. Change FIR config mode or disable another channel first"});
    EXPECT_EQ(Row(M::kFirstEnableBox, [&](int id) { return Checked(dialog, id); }), (std::vector<int>{1, 5}));
    EXPECT_EQ(fileDialogs.size(), 2u);
}

TEST_F(SelvaFirConfig, OneLoadFillsEveryLinkedOutputAndNamesThemAfterTheFile)
{
    CProbeSelva& device = AddProbe();
    // Entries 4 and 5 belong to outputs 1 and 2, after the four inputs, while the mask bits count
    // outputs only: 0x03 links those two. Together they just fit the two-channel mode.
    device.GetCurrentHeader().linkMasks[4] = device.GetCurrentHeader().linkMasks[5] = 0x03;
    CSelvaFIRConfigDlg dialog(device);
    Click(*dialog.GetDialog(), M::kTwoChannelRadio);
    // Comma and line break both separate values. Coefficients are stored scaled by 2^24, so 0.5
    // becomes 1 << 23, 0.25 becomes 1 << 22 and -1 becomes -(1 << 24).
    fileAnswers = {CoefficientFile("horn.csv", "0.5,0.25\n-1")};
    Click(*dialog.GetDialog(), M::kFirstEnableBox);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0].title, L"Open FIR Coefficients File");
    EXPECT_EQ(fileDialogs[0].filterName, L"CSV & TXT Coefficient Files");
    EXPECT_EQ(fileDialogs[0].filterPattern, L"*.txt;*.csv");
    EXPECT_EQ(fileDialogs[0].defaultSuffix, L"txt");
    EXPECT_FALSE(fileDialogs[0].save);
    // A reference, not a copy, so the checks after the later click see the model's new state.
    const CFirConfigModel& model = dialog.GetModel();
    EXPECT_EQ(model.GetEnabledMask(), 0x03);
    EXPECT_EQ(model.GetLoadedMask(), 0x03);
    for (int output : {0, 1}) {
        EXPECT_EQ(model.GetCoefficient(output, 0), 1 << 23) << output;
        EXPECT_EQ(model.GetCoefficient(output, 1), 1 << 22) << output;
        EXPECT_EQ(model.GetCoefficient(output, 2), -(1 << 24)) << output;
        EXPECT_EQ(Text(dialog, M::kFirstFileName + output), "horn.csv") << output;
    }
    // Unticking clears both rows; their copies stay for another tick.
    Click(*dialog.GetDialog(), M::kFirstEnableBox + 1);
    EXPECT_EQ(model.GetEnabledMask(), 0);
    EXPECT_EQ(model.GetLoadedMask(), 0);
    // The name outlives the cleared masks, so a name alone does not mean that an output is loaded;
    // the loaded mask decides.
    EXPECT_EQ(model.GetName(1), "horn.csv");
    EXPECT_TRUE(device.Queued().empty()) << "nothing before OK";
}

TEST_F(SelvaFirConfig, LeavingAModeWithDataAsksAndTheSameModeChangesNothing)
{
    CProbeSelva& device = AddProbe();
    device.GetCurrentHeader().firMode = 1;
    device.GetCurrentHeader().firMask = 0x01;
    // Gives output 1 a nonzero first coefficient, so the check for 0 at the end proves that the
    // data was erased.
    device.GetCurrentSettings().firCoefficients[0] = 77;
    device.GetCurrentSettings().firNames[0] = "a.txt";
    CSelvaFIRConfigDlg dialog(device);
    Click(*dialog.GetDialog(), M::kEightChannelRadio);
    EXPECT_TRUE(Boxes().empty()) << "the current mode's radio";
    EXPECT_EQ(dialog.GetModel().GetEnabledMask(), 0x01);

    window.answers = {false};
    Click(*dialog.GetDialog(), M::kNotUsedRadio);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"This will erase any loaded FIR coefficients"});
    EXPECT_EQ(dialog.GetModel().GetMode(), 1) << "cancelled";
    // Qt moves the check mark before the click is handled, so a refused change has to put the old
    // radio back explicitly.
    EXPECT_TRUE(Checked(dialog, M::kEightChannelRadio)) << "the radio goes back";
    EXPECT_FALSE(Checked(dialog, M::kNotUsedRadio));

    // The single "no" is used up, and this second click goes through. Unlike unticking an output,
    // leaving the mode wipes coefficients and names as well as the enabled mask.
    Click(*dialog.GetDialog(), M::kNotUsedRadio);
    EXPECT_EQ(dialog.GetModel().GetMode(), 0);
    EXPECT_EQ(dialog.GetModel().GetEnabledMask(), 0);
    EXPECT_EQ(dialog.GetModel().GetCoefficient(0, 0), 0);
    EXPECT_EQ(dialog.GetModel().GetName(0), "");
}

TEST_F(SelvaFirConfig, UntickingAutomaticCompensationClearsTheWholeWord)
{
    CProbeSelva& device = AddProbe();
    // Holds bit 0, the automatic delay, plus bit 2. Unticking yields 0 rather than 4, and ticking
    // again brings back only the option bit, so bit 2 is lost for good.
    device.GetCurrentHeader().firOptions = 0x5;
    CSelvaFIRConfigDlg dialog(device);
    EXPECT_TRUE(Checked(dialog, M::kAutoDelayBox));
    Click(*dialog.GetDialog(), M::kAutoDelayBox);
    EXPECT_EQ(dialog.GetModel().GetOptions(), 0u);
    Click(*dialog.GetDialog(), M::kAutoDelayBox);
    EXPECT_EQ(dialog.GetModel().GetOptions(), M::kAutoDelayOption);
}

TEST_F(SelvaFirConfig, OkNeedsEveryEnabledOutputLoaded)
{
    CProbeSelva& device = AddProbe();
    device.GetInfo().firmwareVersion = 100170;
    CSelvaFIRConfigDlg dialog(device);
    // The dialog must really be shown here, because the refused OK is recognised by the dialog
    // still being visible.
    dialog.GetDialog()->open();
    Click(*dialog.GetDialog(), M::kFourChannelRadio);
    Click(*dialog.GetDialog(), M::kFirstEnableBox + 2); // the file dialog cancelled
    Click(*dialog.GetDialog(), IDOK);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Not all enabled channels have coefficients loaded"});
    EXPECT_TRUE(dialog.GetDialog()->isVisible()) << "stays open";
    EXPECT_TRUE(device.Queued().empty());

    fileAnswers = {CoefficientFile("c.txt", "1\n")};
    // The load button fills an output that is already enabled, so no second tick is needed; a file
    // with a single value is enough to count as loaded.
    Click(*dialog.GetDialog(), M::kFirstLoadButton + 2);
    Click(*dialog.GetDialog(), IDOK);
    EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted);
    std::vector<int32_t> commands;
    for (const CMessage& m : device.Queued())
        commands.push_back(m.GetCommand());
    // Order matters: the two 147 commands with the coefficients precede 150 and 146. Without an
    // enabled output only the last two are sent, as the mode 0 test shows.
    EXPECT_EQ(commands, (std::vector<int32_t>{147, 147, 150, 146})) << "512 taps of output 3";
    window.Pump();
    EXPECT_EQ(device.GetCurrentHeader().firMask, 0x04);
    EXPECT_EQ(device.GetCurrentSettings().firNames[2], "c.txt");
}

TEST_F(SelvaFirConfig, OkInModeZeroSendsAnEmptySetOrNothingOnOldFirmware)
{
    // The two versions sit directly on either side of the limit: 100169 sends nothing, 100170
    // sends the set. The dialog is accepted in both cases.
    for (uint32_t firmware : {100169u, 100170u}) {
        CProbeSelva& device = AddProbe();
        device.GetInfo().firmwareVersion = firmware;
        device.GetCurrentHeader().firMode = 1;
        device.GetCurrentHeader().firMask = 0x01;
        // Set beforehand to show that going to mode 0 keeps the options: the frame below carries 1
        // there beside a zero mode and mask.
        device.GetCurrentHeader().firOptions = M::kAutoDelayOption;
        CSelvaFIRConfigDlg dialog(device);
        window.answers = {true};
        Click(*dialog.GetDialog(), M::kNotUsedRadio);
        Click(*dialog.GetDialog(), IDOK);
        EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted) << firmware;
        const std::vector<CMessage> queued = device.Queued();
        if (firmware < 100170) {
            EXPECT_TRUE(queued.empty());
            continue;
        }
        ASSERT_EQ(queued.size(), 2u);
        EXPECT_EQ(queued[0].GetCommand(), 150);
        // {preset 0, mode 0, mask 0, options, eight delays of 0}
        EXPECT_EQ(FrameBytes(queued[1]), Frame(-1, 0, 146, Concat({U32(0), Hex({0, 0}), U32(1), Bytes(16, 0)})));
    }
}

TEST_F(SelvaFirConfig, CommandThirtySevenRunsTheDialogAndShowsTheViewAgain)
{
    CProbeSelva& device = AddProbe();
    panel->view = 1;
    int runs = 0;
    // The hook replaces the modal run, so the test does not block waiting for a user. The previous
    // hook is put back afterwards to keep this one, which refers to a local counter, from
    // outliving the test.
    auto previous = CModalDialogHook<CSelvaFIRConfigDlg>::Set([&](CSelvaFIRConfigDlg& dialog) {
        ++runs;
        dialog.OnCancel();
        return DialogResult(*dialog.GetDialog());
    });
    Write(Command(device, 37), 1);
    CModalDialogHook<CSelvaFIRConfigDlg>::Set(std::move(previous));
    EXPECT_EQ(runs, 1);
    // The view is set again even though the dialog was cancelled, and a cancel queues nothing on
    // the device.
    EXPECT_EQ(panel->views, std::vector<int>{1});
    EXPECT_EQ(Sent(), std::vector<uint32_t>{UWM_REDRAW_PANEL});
    EXPECT_TRUE(device.Queued().empty());
}
