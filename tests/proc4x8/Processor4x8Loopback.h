#pragma once
// A 4x8 processor with FIR firmware on a core with the real transport, and a
// simulated Selva on a loopback address of its own for it to talk to.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/peer/LoopbackTestHelpers.h"
#include "tests/peer/PostedValues.h"
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/proc4x8/Processor4x8Fixture.h"

class Processor4x8Loopback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // The suite's name keeps the address apart from other suites'.
        const std::string seed = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        peer = CSimulatedSelva::StartOnLoopback(seed, CSimulatedSelva::kFirmwareWithFir, &error);
        ASSERT_NE(peer, nullptr) << error;
        device.SetFirmware(CSimulatedSelva::kFirmwareWithFir);
    }

    // The peer as the prototype's model instead, on an address of its own.
    void PlayPaxo()
    {
        const std::string seed = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        peer.reset();
        std::string error;
        peer = CSimulatedPaxo::StartOnLoopback(seed, CSimulatedSelva::kFirmwareWithFir, &error);
        ASSERT_NE(peer, nullptr) << error;
    }

    void ConnectToPeer()
    {
        device.SetIpAddress(peer->DeviceEndpoint().address().to_string());
        device.Connect(1);
    }

    std::unique_ptr<CSimulatedSelva> peer;
    CFamilyRegistry registry;
    CCore core{registry, LoopbackTransportEnvironment()};
    CTest4x8Device device{&core, 1, 0, false};
};
