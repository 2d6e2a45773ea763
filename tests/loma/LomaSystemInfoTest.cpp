/*
 * Checks the text built from an address string and a device info record, including an address full
 * of format characters, an empty one and the largest firmware number.
 */
#include "devices/loma/LomaSystemInfo.h"

#include <gtest/gtest.h>

#include "devices/shared/DeviceInfo.h"

TEST(LomaSystemInfo, FourLinesWithTheMacTwiceAndTheVersionSplit)
{
    CDeviceInfo info;
    info.mac = {0, 10, 171, 2, 255, 16};
    info.sampleRate = 48000;
    info.firmwareVersion = 600371;
    EXPECT_EQ(LomaSystemInfoText("192.168.1.20", info),
              "IP : 192.168.1.20\n"
              "MAC : 0:10:171:2:255:16 /00:0A:AB:02:FF:10\n"
              "Sample Rate : 48000\n"
              "Firmware Version : 0.6.0.371\n");
    info.firmwareVersion = 4294967295u;
    EXPECT_NE(LomaSystemInfoText("%s%n", info).find("IP : %s%n\n"), std::string::npos);
    EXPECT_NE(LomaSystemInfoText("", info).find("Firmware Version : 429.49.67.295\n"), std::string::npos);
}
