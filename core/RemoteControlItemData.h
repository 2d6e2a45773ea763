#pragma once
#include <cstdint>
#include <string>

#include "core/Colour.h"
#include "core/MacAddress.h"

// One button of a remote control page.
class CRemoteControlItemData
{
public:
    virtual ~CRemoteControlItemData() = default;

    // 1 preset recall, 2 gain change, 3 routing change, 4 source select,
    // 5 IP command.
    virtual int32_t GetType() const = 0;
    virtual bool IsValid() const = 0;
    virtual void Refresh() {}
    // Gives the MAC to every entry of that device that has none yet.
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const CColour& GetColour() const { return m_colour; }
    void SetColour(const CColour& colour) { m_colour = colour; }

protected:
    CRemoteControlItemData() = default;

private:
    std::string m_name;
    CColour m_colour;
};
