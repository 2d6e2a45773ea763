#pragma once
// The touch wall panel's panes: coloured screens that recall presets, change
// gains, routing points or mutes, select sources or send IP commands; and
// its timed presets. Entries are those of the first panel's pages; the panel
// keeps no model per entry, so SetDeviceModel does nothing here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/Colour.h"
#include "core/codec/MacAddress.h"
#include "devices/remotes/RemotePageParts.h"

class CXPArchive;

class CIvraItemData
{
public:
    // Opaque black unless a colour is given.
    explicit CIvraItemData(std::string name = {}, uint32_t argb = 0xFF000000)
        : colour(argb), m_name(std::move(name))
    {
    }
    virtual ~CIvraItemData() = default;

    virtual int32_t GetType() const = 0;
    virtual bool IsValid() const = 0;
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) = 0;
    virtual void SetDeviceModel(int32_t, const CMacAddress&, int32_t) {}
    // Store or load as the archive says. Loading keeps what was read before a
    // failure; a pane part that fails is refused whole. True when whole.
    virtual bool Serialize(CXPArchive& ar);

    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    CColour colour;

protected:
    // The pane's own part (version word included), after the colour.
    virtual bool SerializePane(CXPArchive& ar) = 0;

private:
    std::string m_name;
};

class CIvraPresetRecallItemData : public CIvraItemData
{
public:
    using CIvraItemData::CIvraItemData;

    int32_t GetType() const override { return 1; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

    std::vector<CRemotePresetEntry> entries;

protected:
    bool SerializePane(CXPArchive& ar) override;
};

class CIvraGainChangeItemData : public CIvraItemData, public SRemoteGainPart
{
public:
    using CIvraItemData::CIvraItemData;

    int32_t GetType() const override { return 2; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

protected:
    bool SerializePane(CXPArchive& ar) override;
};

class CIvraRoutingChangeItemData : public CIvraItemData
{
public:
    using CIvraItemData::CIvraItemData;

    int32_t GetType() const override { return 3; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

    std::vector<CRemoteItemEntry> entries;

protected:
    bool SerializePane(CXPArchive& ar) override;
};

class CIvraSourceSelectItemData : public CIvraItemData, public SRemoteSourcePart
{
public:
    using CIvraItemData::CIvraItemData;

    int32_t GetType() const override { return 4; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

protected:
    bool SerializePane(CXPArchive& ar) override;
};

// One button of an IP-command pane.
class CIvraIPCommandButton
{
public:
    static constexpr std::size_t kLabelSize = 16;
    static constexpr int32_t kCommandCapacity = 300;
    // Where a new button sends to; a constant, so the preferences keep their
    // layout.
    static constexpr uint32_t kDefaultAddress = 0xC0A80164; // 192.168.1.100
    static constexpr int32_t kDefaultPort = 1992;

    // Enabled, format, label, command, length, address, port, protocol. A
    // length outside 0-300 is held to it: no more than 300 bytes are sent.
    bool Serialize(CXPArchive& ar);

    // Up to the first zero byte; longer labels keep 15 bytes, cut at a
    // character.
    std::string GetLabel() const;
    void SetLabel(const std::string& label);

    uint8_t enabled = 0;
    std::array<uint8_t, kLabelSize> label{};
    std::array<uint8_t, kCommandCapacity> command{};
    int32_t commandLength = 0;
    uint32_t address = kDefaultAddress; // first octet in the most significant byte
    int32_t port = kDefaultPort;
    int32_t format = 0;   // 0 "Hex", 1 "ASCII"
    int32_t protocol = 0; // 0 "UDP", 1 "TCP"
};

class CIvraIPCommandItemData : public CIvraItemData
{
public:
    explicit CIvraIPCommandItemData(std::string name = {}, uint32_t argb = 0xFF000000);

    int32_t GetType() const override { return 5; }
    bool IsValid() const override { return true; }
    void AssignDeviceMac(int32_t, const CMacAddress&) override {}

    std::array<CIvraIPCommandButton, 3> buttons;

protected:
    bool SerializePane(CXPArchive& ar) override;
};

// Presets the panel recalls on a weekly schedule.
class CIvraTimedPresetRecallItemData
{
public:
    virtual ~CIvraTimedPresetRecallItemData() = default;

    virtual bool IsValid() const;
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac);
    virtual void SetDeviceModel(int32_t, const CMacAddress&, int32_t) {}
    // Version 1, name, the schedule bytes, the entries. True when whole.
    virtual bool Serialize(CXPArchive& ar);

    std::string name;
    // Bit 0 enabled, bits 1-7 the days; hour; minute; a byte the panel keeps.
    std::array<uint8_t, 4> schedule = {0, 18, 0, 0};
    std::vector<CRemotePresetEntry> entries;
};
