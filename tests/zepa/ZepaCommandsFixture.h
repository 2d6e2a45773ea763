/*
 * Sends every test write through the core and then pumps the window, so the checks see the model,
 * queue and boxes after the handed-on work has run. The constructor gives the wall panel its drawn
 * control panel and adds a second device whose item lists fill the panel's lists of available
 * targets. Reads go straight to the wall panel under its lock. Queue and box helpers return
 * copies, which stay usable after the test clears the originals.
 */
#pragma once
// The first wall panel with its drawn panel, written through the core as its
// controls write, beside a device of the test family that offers targets.
#include <memory>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/zepa/ZepaControlPanel.h"
#include "tests/zepa/ZepaFixture.h"

// Offers `presets` preset slots and `channels` channels under its own MAC and id. Both counts are
// read at each call, so a changed count shows at the next listing.
class CTargetOffer : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override
    {
        for (int slot = 0; slot < presets; ++slot)
            items.push_back({GetMac(), slot, GetId()});
    }
    int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter) override
    {
        for (int channel = 0; channel < channels; ++channel) {
            CRemoteItemEntry entry;
            entry.mac = GetMac();
            entry.deviceId = GetId();
            entry.channel = channel;
            // Filter 2 marks an entry with kind 1 and source 1, and any other filter leaves both
            // 0; the mute list asks with 0.
            entry.kind = filter == 2 ? 1 : 0;
            entry.source = filter == 2 ? 1 : 0;
            items.push_back(entry);
        }
        return 0;
    }
    void GetMuteItems(std::vector<CRemoteItemEntry>& items) override { GetGainItems(items, 0); }
    int presets = 3;
    int channels = 3;
};

class ZepaCommandsFixture : public ZepaFixture
{
protected:
    ZepaCommandsFixture()
    {
        zepa->SetControlPanel(std::make_unique<CZepaControlPanel>(*zepa, core.get()));
        const uint8_t mac[6] = {2, 0, 0, 0, 0, 9};
        auto target = std::make_unique<CTargetOffer>(core.get(), 301, core->TakeNextId(), "Target", CMacAddress(mac));
        // The raw pointer must be taken before the move below empties `target`.
        offer = target.get();
        core->AppendDevice(std::move(target));
    }
    // The unchecked cast holds because the constructor installed this panel type; a test that
    // replaces the panel must keep the type.
    CZepaControlPanel& ZPanel() { return *static_cast<CZepaControlPanel*>(zepa->GetControlPanel()); }
    const CZepaControlPanel::SControls& C() { return ZPanel().Controls(); }

    CParameterAddress At(int parameter, int index = 0, int sub = 0)
    {
        // Channel -1 addresses the device itself rather than one of its channels.
        return CParameterAddress(zepa->GetId(), -1, 0, parameter, index, sub);
    }
    // As a control writes, then what the write handed on.
    void Write(const CParameterValue& value)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
        window.Pump();
    }
    void Set(int parameter, int32_t number, int index = 0, int sub = 0)
    {
        Write(CParameterValue(At(parameter, index, sub), number, ValueKind::Enumeration));
    }
    void SetLevel(int parameter, int32_t level) { Write(CParameterValue(At(parameter), level)); }
    void Press(int parameter) { Set(parameter, 1); }
    CParameterValue Get(int parameter, int index = 0)
    {
        CDevice::CScopedLock lock(*zepa);
        return zepa->GetParameterValue(At(parameter, index));
    }
    void AddPages(uint32_t kind, int n)
    {
        for (int i = 0; i < n; ++i)
            zepa->AddPage(kind);
    }
    // The queued frames of one command.
    std::vector<CMessage> Frames(int32_t command)
    {
        std::vector<CMessage> out;
        for (const CMessage& m : zepa->Queued())
            if (m.GetCommand() == command)
                out.push_back(m);
        return out;
    }
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }

    CTargetOffer* offer = nullptr;
};
