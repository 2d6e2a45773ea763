/*
 * Checks that choices made in the locked settings dialog reach each output linked with the one
 * shown. CSelvaLockedSettings works on copies of the settings and the header, the clicks change
 * its choices, and Apply writes them into the copies. The device they were copied from must stay
 * without locks.
 */
#include <QCheckBox>

#include "devices/proc4x8/SelvaLockedSettings.h"
#include "shell/LockedSettingsDlg.h"
#include "tests/selva/SelvaDialogFixture.h"

namespace {

using SelvaLockedSettings = SelvaDialogFixture;

uint8_t BandLock(const CSelvaSettings& s, int output, int band)
{
    return s.outputBands[CSelvaSettings::OutputBand(output, band)].GetSettings().lock;
}

} // namespace

TEST_F(SelvaLockedSettings, TheDialogsChoicesLandInTheCopiesOfEveryLinkedOutput)
{
    CSelvaDevice& device = Add();
    CSelvaSettings settings = device.GetCurrentSettings();
    CSelvaPresetHeader header = device.GetCurrentHeader();
    // Bit n stands for output n + 1, so 0x03 links the first two. Their masks sit at 4 and 5
    // because the four inputs come first, as in gains and delays.
    header.linkMasks[4] = header.linkMasks[5] = 0x03; // outputs 1 and 2
    auto limiter = settings.limiters[0].GetSettings();
    limiter.lock = 0x100; // not the lock byte: kept
    settings.limiters[0].SetSettings(limiter);
    auto inputGain = settings.gains[0].GetSettings();
    inputGain.lock = 0x01;
    settings.gains[0].SetSettings(inputGain);

    CSelvaLockedSettings locks(settings, header);
    CLockedSettingsDlg dialog(locks);
    for (int id : {1307, 1308, 1311, 1312, 1313, 1316, 1729})
        Click(*dialog.GetDialog(), id);
    locks.Apply();

    for (int output : {0, 1}) {
        EXPECT_EQ(settings.limiters[output].GetSettings().lock & 0xFF, 0x80) << output;
        EXPECT_EQ(settings.delays[4 + output].GetSettings().lock, 0x80) << output;
        EXPECT_EQ(settings.gains[4 + output].GetSettings().lock, 0x01) << output;
        EXPECT_EQ(settings.outputHighPass[output].GetSettings().lock, 0x80) << output;
        EXPECT_EQ(settings.outputLowPass[output].GetSettings().lock, 0x80) << output;
        // Only the band at index 2 was locked; its neighbour shows that the others are left alone.
        EXPECT_EQ(BandLock(settings, output, 2), 0x80) << output;
        EXPECT_EQ(BandLock(settings, output, 1), 0) << output;
    }
    // Only the low byte is replaced: 0x100 with 0x80 gives 0x180.
    EXPECT_EQ(settings.limiters[0].GetSettings().lock, 0x180);
    EXPECT_EQ(settings.limiters[2].GetSettings().lock, 0);
    EXPECT_EQ(settings.gains[6].GetSettings().lock, 0);
    EXPECT_EQ(settings.gains[0].GetSettings().lock, 0x01) << "inputs are not the dialog's";
    EXPECT_EQ(header.firOptions, 0x2u);
    EXPECT_TRUE(Find<QCheckBox>(*dialog.GetDialog(), 1744)->isHidden()) << "no band gain lock here";
    EXPECT_FALSE(device.GetCurrentSettings().HasLockedParameters()) << "the device's own settings stay";
}
