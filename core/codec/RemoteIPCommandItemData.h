#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/codec/RemoteControlItemData.h"

// A button that sends a command to other equipment over the network.
class CRemoteIPCommandItemData : public CRemoteControlItemData
{
public:
    static constexpr uint32_t kLabelSize = 16;
    static constexpr uint32_t kCommandCapacity = 300;

    CRemoteIPCommandItemData();

    int32_t GetType() const override { return kIPCommand; }
    bool IsValid() const override { return true; }
    void AssignDeviceMac(int32_t, const CMacAddress&) override {}
    // After the base: version 1, format, label (16 bytes), command (300
    // bytes), command length, address, port, protocol. A length above 300
    // refuses the record.
    bool Serialize(CXPArchive& ar) override;

    // Up to the first zero byte of the 16; longer names keep 15 bytes.
    std::string GetLabel() const;
    void SetLabel(const std::string& label);
    // The first command-length bytes; longer commands keep 300.
    std::string GetCommand() const;
    void SetCommand(const std::string& command);
    uint32_t GetCommandLength() const { return m_commandLength; }

    // Where new buttons send to until their record says otherwise: a setting.
    static void SetDefaultTarget(uint32_t address, uint32_t port);

    bool enabled = true; // not part of the image
    uint32_t ipAddress;  // first octet in the most significant byte
    uint32_t port;
    int32_t format = 0;
    int32_t protocol = 0;

private:
    std::array<uint8_t, kLabelSize> m_label{};
    std::array<uint8_t, kCommandCapacity> m_command{};
    uint32_t m_commandLength = 0;
};
