#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/codec/Colour.h"
#include "core/codec/MacAddress.h"

class CXPArchive;

// One button of a remote control page.
class CRemoteControlItemData
{
public:
    static constexpr int32_t kPresetRecall = 1;
    static constexpr int32_t kGainChange = 2;
    static constexpr int32_t kRoutingChange = 3;
    static constexpr int32_t kSourceSelect = 4;
    static constexpr int32_t kIPCommand = 5;

    virtual ~CRemoteControlItemData() = default;

    // One of the kinds above.
    virtual int32_t GetType() const = 0;
    virtual bool IsValid() const = 0;
    virtual void Refresh() {}
    // Gives the MAC to every entry of that device that has none yet.
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) = 0;
    // Version 1, name, colour record; each kind adds its own record after it.
    // Reading assigns only what was read whole; false when anything was not.
    virtual bool Serialize(CXPArchive& ar);

    // A new item of that kind with its defaults, or null for another number.
    static std::unique_ptr<CRemoteControlItemData> Create(int32_t type);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const CColour& GetColour() const { return m_colour; }
    void SetColour(const CColour& colour) { m_colour = colour; }

protected:
    CRemoteControlItemData() = default;

private:
    std::string m_name;
    CColour m_colour{255, 0, 0, 0};
};
