// The PIN, password and locked settings dialogs, typed into and clicked as a
// user would, with the message boxes answered.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/LockedSettingsDlg.h"
#include "shell/PasswordDlg.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/shell/ShellFixture.h"

namespace {

// Reduces the recorded boxes to their texts, in order, so one comparison with a vector checks the
// wording and the number of boxes together.
std::vector<std::string> Texts(const std::vector<SMessageBox>& boxes)
{
    std::vector<std::string> texts;
    for (const SMessageBox& box : boxes)
        texts.push_back(StringFromCString(box.text));
    return texts;
}

// Each case types into a fresh dialog through key events, so the edit's own input rules act on
// every character: "98765" loses its fifth digit and gives 9876, and "1a2" loses the letter and
// gives 12.
TEST_F(ShellTest, ThePinTakesAtMostFourHiddenDigitsAndRefusesZero)
{
    struct SCase {
        const char* typed;
        int pin; // 0: refused
    };
    const std::vector<SCase> cases = {
        {"", 0}, {"0000", 0}, {"0001", 1}, {"98765", 9876}, {"1a2", 12}, {"4321", 4321},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // The fixture keeps one list for the whole test. Without this, the box from a refused case
        // would still be there when the next case expects none.
        boxes.clear();
        CControlPanelPINDlg dialog(L"Enter PIN to unlock", false, false, false, false, 0, nullptr);
        QLineEdit* edit = FindControl<QLineEdit>(dialog.GetDialog(), 1196);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        ClickControl(dialog.GetDialog(), IDOK);
        // Zero can stand for a refusal in the table because no accepted PIN has that value:
        // nothing typed and "0000" both end here, while "0001" is accepted as 1.
        if (c.pin == 0) {
            EXPECT_EQ(Texts(boxes), std::vector<std::string>{"You must enter a PIN number"});
            // A QDialog's result is 0 until it is accepted, and Accepted is 1, so 0 shows that OK
            // did not go through.
            EXPECT_EQ(dialog.GetDialog()->result(), 0); // still open
            EXPECT_EQ(dialog.GetPin(), 0);
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted);
            EXPECT_EQ(dialog.GetPin(), c.pin);
        }
    }
}

// The first two flags decide which boxes appear, front-panel recall (1269) and restricted access
// (1270, with its Edit button 1271). The next two are the boxes' starting states. The lock word
// then joins the PIN with one bit for each box.
TEST_F(ShellTest, ThePinOptionsShowByTheirFlagsAndMakeTheLockWord)
{
    // Control 1271 follows the restricted-access flag, so it has to appear and disappear together
    // with 1270.
    for (const bool showRestricted : {false, true}) {
        CControlPanelPINDlg dialog(L"Lock", true, showRestricted, true, false, 0, nullptr);
        EXPECT_FALSE(FindControl<QCheckBox>(dialog.GetDialog(), 1269)->isHidden());
        EXPECT_TRUE(FindControl<QCheckBox>(dialog.GetDialog(), 1269)->isChecked());
        EXPECT_EQ(FindControl<QCheckBox>(dialog.GetDialog(), 1270)->isHidden(), !showRestricted);
        EXPECT_EQ(FindControl<QPushButton>(dialog.GetDialog(), 1271)->isHidden(), !showRestricted);
    }
    CControlPanelPINDlg dialog(L"Lock", true, true, true, false, 0, nullptr);
    // Recall starts checked and restricted access unchecked, so one click on each reverses both,
    // and the results below can't be the values passed in.
    ClickControl(dialog.GetDialog(), 1269); // front-panel recall off
    ClickControl(dialog.GetDialog(), 1270); // restricted access on
    QTest::keyClicks(FindControl<QLineEdit>(dialog.GetDialog(), 1196), QStringLiteral("1234"));
    ClickControl(dialog.GetDialog(), IDOK);
    EXPECT_FALSE(dialog.IsFrontPanelRecallAllowed());
    EXPECT_TRUE(dialog.IsRestrictedAccessAllowed());
    // Only the restricted bit 0x20000 joins the PIN, as recall was switched off: 1234 is 0x4D2, so
    // the word is 0x204D2.
    EXPECT_EQ(dialog.GetLockWord(), 1234u | 0x20000u);
    CControlPanelPINDlg both(L"Lock", true, true, true, true, 0, nullptr);
    QTest::keyClicks(FindControl<QLineEdit>(both.GetDialog(), 1196), QStringLiteral("9999"));
    ClickControl(both.GetDialog(), IDOK);
    // The largest PIN, 9999, is 0x270F and stays below 0x10000, so it can't run into the option
    // bits. With both set the word is 0x3270F.
    EXPECT_EQ(both.GetLockWord(), 9999u | 0x10000u | 0x20000u);
}

TEST_F(ShellTest, EditKeepsTheFamilysMaskOnlyWhenItsDialogSaysOk)
{
    CTestDevice& device = AddDevice();
    CControlPanelPINDlg dialog(L"Lock", false, true, false, true, 0x0F, &device);
    // No edited mask has been given to the test device yet, so its dialog counts as cancelled and
    // the starting mask 0x0F has to survive.
    ClickControl(dialog.GetDialog(), 1271); // the family's dialog cancelled
    EXPECT_EQ(dialog.GetPermissionMask(), 0x0Fu);
    device.editedMask = 0x30;
    ClickControl(dialog.GetDialog(), 1271);
    EXPECT_EQ(dialog.GetPermissionMask(), 0x30u);
    // The device logs the mask it was handed at each opening. The second 0x0F proves that the
    // cancelled round left the mask alone and that 0x30 came in only after the second dialog.
    EXPECT_EQ(device.permissionMasksShown, (std::vector<uint32_t>{0x0F, 0x0F}));
}

TEST_F(ShellTest, ThePasswordIsHiddenUtf8AndMayBeEmpty)
{
    // The second string has 7 characters but 11 bytes in UTF-8, two each for the u-umlaut and the
    // sharp s and three for the euro sign, so a conversion to a single-byte character set would
    // show up.
    for (const QString& typed : {QStringLiteral(""), QString::fromUtf8("Grüße €")}) {
        CPasswordDlg dialog(L"Enter the password");
        QLineEdit* edit = FindControl<QLineEdit>(dialog.GetDialog(), 1338);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // Setting the text in one go avoids simulated keystrokes, so characters beyond ASCII
        // arrive unchanged.
        edit->setText(typed);
        ClickControl(dialog.GetDialog(), IDOK);
        EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetPassword(), typed.toStdString());
    }
    // Covers both rounds: an empty password is accepted here without a message.
    EXPECT_TRUE(boxes.empty());
}

// A family's copies: eight outputs of bytes, with the band-gain byte and the
// FIR word present or not.
class CLockCopies : public CLockedSettingsInterface
{
public:
    int GetNumOutputs() override { return outputs; }
    int GetNumBands() override { return bands; }
    // Bit n stands for the output with index n, so the mask names the whole group that a lock on
    // this output is written to.
    uint8_t GetLinkMask(int output) override { return links[output]; }
    // Hands out pointers into the arrays below. The dialog writes through them, and the tests read
    // the arrays afterwards. The band index matters only for the Band kind. Nothing is
    // range-checked, so output must be below 8 and band below 16.
    uint8_t* GetLockByte(ELockByte kind, int output, int band) override
    {
        switch (kind) {
        case ELockByte::Band: return &bandBytes[output][band];
        case ELockByte::Limiter: return &limiter[output];
        case ELockByte::Delay: return &delay[output];
        case ELockByte::HighPass: return &highPass[output];
        case ELockByte::LowPass: return &lowPass[output];
        case ELockByte::ChannelFlags: return &flags[output];
        // Null means that the family has no such byte, and the dialog then hides box 1744.
        case ELockByte::BandGain: return hasBandGain ? &bandGain[output] : nullptr;
        }
        return nullptr;
    }
    // Null hides the FIR box 1729 in the same way. There is one word for the whole device, not one
    // for each output.
    uint32_t* GetFirLockWord() override { return hasFir ? &fir : nullptr; }

    // This and bands are only the counts reported to the dialog. The arrays keep room for 8
    // outputs and 16 bands, so a test can check that nothing was written past the reported count.
    int outputs = 8;
    int bands = 16;
    bool hasBandGain = false;
    bool hasFir = false;
    // 0x38 is binary 00111000, bits 3 to 5, so outputs 4, 5 and 6 each name the whole group. The
    // others name only themselves.
    uint8_t links[8] = {0x01, 0x02, 0x04, 0x38, 0x38, 0x38, 0x40, 0x80};
    uint8_t bandBytes[8][16] = {};
    uint8_t limiter[8] = {}, delay[8] = {}, highPass[8] = {}, lowPass[8] = {}, flags[8] = {}, bandGain[8] = {};
    uint32_t fir = 0;
};

// Reads the control's own hidden flag. Unlike isVisible, it does not depend on whether the dialog
// is on the screen.
bool Hidden(const CLockedSettingsDlg& dialog, int id)
{
    return FindControl<QWidget>(dialog.GetDialog(), id)->isHidden();
}

// Looks the control up as a QAbstractButton, so the same helper serves the output selectors and
// the lock boxes.
bool Checked(const CLockedSettingsDlg& dialog, int id)
{
    return FindControl<QAbstractButton>(dialog.GetDialog(), id)->isChecked();
}

TEST_F(ShellTest, ALockAppliesToTheOutputsLinkedWithTheSelectedOne)
{
    // The dialog goes on reading and writing this object after construction, so it is declared
    // first and outlives the dialog.
    CLockCopies copies;
    CLockedSettingsDlg dialog(copies);
    ClickControl(dialog.GetDialog(), 1333); // output 4, linked with 4, 5 and 6
    EXPECT_EQ(dialog.GetSelectedOutput(), 3);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Checked(dialog, 1330 + k), k >= 3 && k <= 5) << k;
    ClickControl(dialog.GetDialog(), 1308); // Lock Delay
    ClickControl(dialog.GetDialog(), 1311); // Lock Gain
    // One click reaches the three linked outputs and no other. Delay uses bit 7 of its own byte,
    // while gain uses bit 0 of the shared channel flags.
    for (int k = 0; k < 8; ++k) {
        const bool linked = k >= 3 && k <= 5;
        EXPECT_EQ(copies.delay[k], linked ? 0x80 : 0) << k;
        EXPECT_EQ(copies.flags[k], linked ? 0x01 : 0) << k;
    }
    // Unchecking clears only the box's own bit.
    copies.delay[4] |= 0x01;
    // Output 5's delay byte is 0x81 at this point. Clearing bit 7 must leave 0x01, so a plain
    // write of zero would fail the test.
    ClickControl(dialog.GetDialog(), 1308);
    EXPECT_EQ(copies.delay[3], 0);
    EXPECT_EQ(copies.delay[4], 0x01);
    // Another output shows its own state.
    copies.flags[0] = 0x80;
    // Selecting an output reads its copies again. Bit 7 of the channel flags alone shows boxes
    // 1309, 1310 and 1311 as checked, although gain and mute also have bits of their own.
    ClickControl(dialog.GetDialog(), 1330);
    EXPECT_TRUE(Checked(dialog, 1309) && Checked(dialog, 1310) && Checked(dialog, 1311));
    EXPECT_FALSE(Checked(dialog, 1308));
}

TEST_F(ShellTest, EightBandFamiliesOfferEightBandsAndSelectAllSetsEight)
{
    CLockCopies copies;
    copies.bands = 8;
    copies.outputs = 6;
    copies.links[0] = 0x03; // outputs 1 and 2
    CLockedSettingsDlg dialog(copies);
    // Band boxes run from 1314 to 1329, so with 8 bands the last one offered is 1321.
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(Hidden(dialog, 1314 + b), b >= 8) << b;
    // Output selectors run from 1330 to 1337. Six outputs leave 1335 as the last one shown.
    EXPECT_TRUE(Hidden(dialog, 1336) && Hidden(dialog, 1337));
    EXPECT_FALSE(Hidden(dialog, 1335));
    EXPECT_TRUE(Hidden(dialog, 1729) && Hidden(dialog, 1744));
    ClickControl(dialog.GetDialog(), 1741);
    // Looks through the full arrays, beyond the 6 outputs and 8 bands on offer. Link mask 0x03
    // makes Select all write 8 bytes for each of the first two outputs and none elsewhere.
    for (int k = 0; k < 8; ++k) {
        int set = 0;
        for (int b = 0; b < 16; ++b)
            set += copies.bandBytes[k][b] == 0x80;
        EXPECT_EQ(set, k < 2 ? 8 : 0) << k;
    }
    EXPECT_TRUE(Checked(dialog, 1321));
    EXPECT_FALSE(Checked(dialog, 1322));
    // The counterpart of 1741 clears the linked output as well, down to its eighth band.
    ClickControl(dialog.GetDialog(), 1742);
    EXPECT_EQ(copies.bandBytes[1][7], 0);
    EXPECT_FALSE(Checked(dialog, 1314));
}

TEST_F(ShellTest, BandGainAndFirLocksFollowTheFamilysCopies)
{
    CLockCopies bandGain;
    bandGain.hasBandGain = true;
    bandGain.bandGain[0] = 0x80;
    CLockedSettingsDlg withBandGain(bandGain);
    EXPECT_FALSE(Hidden(withBandGain, 1744));
    EXPECT_TRUE(Hidden(withBandGain, 1729));
    // Bit 7 alone is enough to show the box as checked, though the box itself writes only bit 0.
    EXPECT_TRUE(Checked(withBandGain, 1744));
    ClickControl(withBandGain.GetDialog(), 1744); // off: bit 0 cleared, bit 7 kept
    EXPECT_EQ(bandGain.bandGain[0], 0x80);
    ClickControl(withBandGain.GetDialog(), 1744);
    EXPECT_EQ(bandGain.bandGain[0], 0x81);

    CLockCopies fir;
    fir.hasFir = true;
    fir.fir = 0x5;
    CLockedSettingsDlg withFir(fir);
    EXPECT_FALSE(Hidden(withFir, 1729));
    EXPECT_TRUE(Hidden(withFir, 1744));
    // The box owns bit 1 of the word: 0x5 becomes 0x7 and then 0x5 again, with bits 0 and 2
    // untouched.
    ClickControl(withFir.GetDialog(), 1729);
    EXPECT_EQ(fir.fir, 0x7u);
    ClickControl(withFir.GetDialog(), 1729);
    EXPECT_EQ(fir.fir, 0x5u);
}

TEST_F(ShellTest, LockMuteWarnsOncePerCheckAndSaveNeedsAPassword)
{
    CLockCopies copies;
    CLockedSettingsDlg dialog(copies);
    const std::string warning = "Disabling mutes may cause problems if presets are recalled with mutes on";
    ClickControl(dialog.GetDialog(), 1310);
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{warning});
    EXPECT_EQ(copies.flags[0], 0x02);
    // Unchecking adds no box, so the count stays at 1. Checking again below brings the warning
    // back, so it isn't limited to once per dialog.
    ClickControl(dialog.GetDialog(), 1310);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(copies.flags[0], 0);
    ClickControl(dialog.GetDialog(), 1310);
    EXPECT_EQ(boxes.size(), 2u);

    boxes.clear();
    // The password field is still empty, so OK reports the refusal and the dialog stays
    // unaccepted. The same dialog can then be completed.
    ClickControl(dialog.GetDialog(), IDOK);
    EXPECT_EQ(Texts(boxes), std::vector<std::string>{"Can't save locked settings without a password"});
    EXPECT_EQ(dialog.GetDialog()->result(), 0);
    QLineEdit* password = FindControl<QLineEdit>(dialog.GetDialog(), 1306);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    password->setText(QString::fromUtf8("pässword"));
    ClickControl(dialog.GetDialog(), IDOK);
    EXPECT_EQ(dialog.GetDialog()->result(), QDialog::Accepted);
    // The password comes back as UTF-8: 8 characters, 9 bytes.
    EXPECT_EQ(dialog.GetPassword(), "pässword");
}

} // namespace
