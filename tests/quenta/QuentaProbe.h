/*
 * Gives tests a Quenta device whose incoming values end up in a list instead of in its settings.
 * QuentaProbeFixture ties the window to the core, builds the probe and hands it to the core,
 * keeping a plain pointer for the tests. A test then feeds the device, looks at the received list,
 * and may add a panel with a chosen view or build payloads with Words.
 */
#pragma once
// A Quenta device on a connection the test drives, recording the values the
// core hands it; hand-overs run when the window is pumped.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/system/MainWindowMessages.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/FrameProbe.h"
#include "tests/support/RecordingWindow.h"

class CQuentaProbe : public CFrameProbe<CQuentaDevice>
{
public:
    CQuentaProbe(CCore* core, int32_t id, const CMacAddress& mac) : CFrameProbe(core, 502, id, "Probe", mac) {}

    using CDevice::GetExpectedReplies;
    using CDevice::GetReceivedReplies;
    using CDevice::StartTransfer;

    struct SReceived {
        CParameterValue value;
        bool send;
        bool suppressing;
    };
    // The value is recorded and not applied, so later reads of the device do not reflect it.
    void SetParameterValue(const CParameterValue& value, bool send, bool) override
    {
        received.push_back({value, send, IsSuppressingModified()});
    }
    // The core passes on only values that differ from the device's: with
    // this on every value reads as differing, so the test sees them all.
    CParameterValue GetParameterValue(const CParameterAddress& address) override
    {
        if (!passEveryValue)
            return CQuentaDevice::GetParameterValue(address);
        // Number, level, text and kind all take unlikely values, so a comparison by whichever of
        // them finds a difference.
        CParameterValue never(address, INT32_MIN + 1, ValueKind::None);
        never.level = INT32_MIN + 1;
        never.text = "\x01";
        return never;
    }

    // Set to false, reads give the device's real values, and the core's filter for unchanged
    // values takes effect again.
    bool passEveryValue = true;
    std::vector<SReceived> received;
};

class CQuentaViewPanel : public CFakeQuentaPanel
{
public:
    int GetView() const override { return view; }
    int view = 0;
};

// The device owns the panel; the returned reference lasts only as long as the device keeps it.
inline CQuentaViewPanel& GiveViewPanel(CDevice& device, int view)
{
    auto owned = std::make_unique<CQuentaViewPanel>();
    CQuentaViewPanel* panel = owned.get();
    panel->view = view;
    device.SetControlPanel(std::move(owned));
    return *panel;
}

class QuentaProbeFixture : public QuentaFixture
{
protected:
    QuentaProbeFixture()
    {
        window.SetCore(core.get());
        auto owned = std::make_unique<CQuentaProbe>(core.get(), core->TakeNextId(), CMacAddress(kMac));
        device = owned.get();
        core->AppendDevice(std::move(owned));
    }
    // This body runs before the base class releases its members, so the window lets go of the core
    // while the core still exists.
    ~QuentaProbeFixture() override { window.SetCore(nullptr); }

    CQuentaViewPanel& GivePanel(int view) { return GiveViewPanel(*device, view); }

    static constexpr uint8_t kMac[6] = {0x00, 0x1C, 0x44, 0x50, 0x51, 0x52};
    CQuentaProbe* device = nullptr;
};

// Puts each word down as four bytes, lowest first: Words({0x102}) gives 02 01 00 00.
inline Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out(words.size() * 4);
    std::size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(out.data() + at, w);
        at += 4;
    }
    return out;
}
