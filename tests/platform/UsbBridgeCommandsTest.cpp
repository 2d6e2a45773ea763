/*
 * Checks the exact bytes made by the builders of bulk headers and vendor requests, with tables of
 * inputs and expected output and no device. The two kinds differ in byte order: the length in a
 * bulk header goes low byte first, the 16-bit delays in a vendor request high byte first.
 */
#include "platform/UsbBridgeCommands.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UsbBridgeCommands, BulkHeaderCarriesCommandAndLittleEndianLength)
{
    struct Case {
        EBulkCommand command;
        uint32_t length;
        std::array<uint8_t, 8> bytes;
    };
    // The third byte tells the command and the last four the length: 256 is 0x100 and becomes 00
    // 01 00 00.
    const Case cases[] = {
        {EBulkCommand::Read, 256, {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
        {EBulkCommand::Write, 20, {0x00, 0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00}},
        {EBulkCommand::Write, 0, {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {EBulkCommand::WriteRead, 0x12345678, {0x00, 0x00, 0x02, 0x00, 0x78, 0x56, 0x34, 0x12}},
        {EBulkCommand::Read, 0xFFFFFFFF, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildBulkHeader(c.command, c.length), c.bytes) << c.length;
}

TEST(UsbBridgeCommands, VendorRequestsCarryChannelAndSettings)
{
    struct Case {
        SVendorRequest request;
        uint8_t code;
        std::vector<uint8_t> data;
    };
    // The channel leads the data. In the last case the delay 0x1234 follows as 12 34, so swapped
    // bytes would show.
    const Case cases[] = {
        {BuildSpiWordRequest(0, 0x0E), 0x31, {0x00, 0x0E}},
        {BuildSpiWordRequest(10, 0x3F), 0x31, {0x0A, 0x3F}},
        {BuildChipSelectRequest(0, 1), 0x25, {0x00, 0x01}},
        {BuildChipSelectRequest(7, 2), 0x25, {0x07, 0x02}},
        {BuildSpiDelayRequest(0, {3, 0, 10, 10}), 0x33, {0x00, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A}},
        {BuildSpiDelayRequest(5, {0x0F, 0x1234, 0xABCD, 0x0100}), 0x33,
         {0x05, 0x0F, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request.requestType, 0x40);
        EXPECT_EQ(c.request.request, c.code);
        EXPECT_EQ(c.request.value, 0);
        EXPECT_EQ(c.request.index, 0);
        EXPECT_EQ(c.request.data, c.data);
    }
}
