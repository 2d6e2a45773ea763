#pragma once
// The first wall panel's pages: one screen each, recalling presets, changing
// gains, routing points or mutes, or selecting sources. A page names its
// targets by MAC, or by device id until that device has been matched.
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/MacAddress.h"
#include "devices/remotes/RemotePageParts.h"

class CXPArchive;

class CZepaItemData
{
public:
    explicit CZepaItemData(std::string name = {}) : m_name(std::move(name)) {}
    virtual ~CZepaItemData() = default;

    virtual int32_t GetType() const = 0;
    virtual bool IsValid() const = 0;
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) = 0;
    virtual void SetDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) = 0;
    // Store or load as the archive says. Loading keeps what was read before a
    // failure; a page part that fails is refused whole. True when whole.
    virtual bool Serialize(CXPArchive& ar);

    std::string GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

protected:
    // The page's own part, after the name.
    virtual bool SerializePage(CXPArchive& ar) = 0;

private:
    std::string m_name;
};

class CZepaPresetRecallItemData : public CZepaItemData
{
public:
    using CZepaItemData::CZepaItemData;

    int32_t GetType() const override { return 1; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    // Presets name no model.
    void SetDeviceModel(int32_t, const CMacAddress&, int32_t) override {}

    std::vector<CRemotePresetEntry> entries;

protected:
    bool SerializePage(CXPArchive& ar) override;
};

class CZepaGainChangeItemData : public CZepaItemData, public SRemoteGainPart
{
public:
    using CZepaItemData::CZepaItemData;

    int32_t GetType() const override { return 2; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    void SetDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override;

protected:
    bool SerializePage(CXPArchive& ar) override;
};

class CZepaRoutingChangeItemData : public CZepaItemData
{
public:
    using CZepaItemData::CZepaItemData;

    int32_t GetType() const override { return 3; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    void SetDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override;

    std::vector<CRemoteItemEntry> entries;

protected:
    bool SerializePage(CXPArchive& ar) override;
};

class CZepaSourceSelectItemData : public CZepaItemData, public SRemoteSourcePart
{
public:
    using CZepaItemData::CZepaItemData;

    int32_t GetType() const override { return 4; }
    bool IsValid() const override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;
    void SetDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override;

protected:
    bool SerializePage(CXPArchive& ar) override;
};
