/*
 * Puts a device on a queue-only connection in a test core, so a test can write a device-level
 * command and read back the frames, panel calls, window messages and boxes it caused. AddProbe
 * builds the device and hands it to the core, Command makes the address, and Write sends the value
 * and pumps the window, so posted work has run when it returns. Frame and U32 build the expected
 * bytes to compare with FrameBytes of a queued message.
 */
#pragma once
// A Selva device whose queue and keep-alives a test reads, with a panel that
// records what the device-level commands ask of it; values are written
// through the core as the panel's controls write them.
#include <optional>

#include "core/system/MainWindowMessages.h"
#include "core/system/QueueOnlyConnection.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/proc4x8/Processor4x8Commands.h"
#include "tests/selva/SelvaDialogFixture.h"

// Counts nested holds, so depth is back at 0 only when each Lock has had its Unlock.
class CProbeConnection : public CQueueOnlyConnection
{
public:
    void Lock() override
    {
        // The count changes only while the base lock is held: it rises after locking here and
        // falls before unlocking in Unlock.
        CQueueOnlyConnection::Lock();
        ++depth;
    }
    void Unlock() override
    {
        --depth;
        CQueueOnlyConnection::Unlock();
    }
    void SuspendKeepAlives(bool suspended) override { keepAlivesSuspended = suspended; }
    // The tests run on one thread: a depth above 0 is that thread's hold.
    bool IsHeld() const { return depth > 0; }

    bool keepAlivesSuspended = false;
    int depth = 0;
};

// Over a family row: the row's device class.
template <class Device>
class TProbe4x8 : public Device
{
public:
    TProbe4x8(CCore* core, int32_t model, int32_t id, CDevice::UsbHandle usb)
        : Device(core, model, id, "Rack", CMacAddress(std::array<uint8_t, 6>{2, 0, 0, 0, 0, uint8_t(id)}.data()), usb)
    {
        auto connection = std::make_unique<CProbeConnection>();
        // Taken before the move: the device owns the connection from then on, and probe is valid
        // only as long as the device keeps it.
        probe = connection.get();
        this->SetConnection(std::move(connection));
    }
    // Copies of the queued frames, in sending order.
    std::vector<CMessage> Queued()
    {
        // The lock is held while copying. The queue is not emptied, so frames of earlier commands
        // stay at the front of later results.
        CDevice::CScopedLock lock(*this);
        std::vector<CMessage> out;
        for (const CMessage* m : this->GetQueuedMessages())
            out.push_back(*m);
        return out;
    }
    uint32_t FirmwareFileLength()
    {
        return this->GetFirmwareFile().IsLoaded() ? this->GetFirmwareFile().GetLength() : 0;
    }
    using Device::StartLoading;
    using Device::CountReply;

    CProbeConnection* probe = nullptr;
};

using CProbeSelva = TProbe4x8<CSelvaDevice>;
using CProbePaxo = TProbe4x8<CPaxoDevice>;

// SetView and SelectChannel both record the call and apply it. A test sets up a starting state by
// assigning view or selected directly, which leaves the records empty.
class CCommandPanel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    void OnParameterChanged(const CParameterValue& v, std::vector<CRectangle>&) override { notified.push_back(v.address); }
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t) override {}
    bool IsOpen() const override { return false; }
    void InvalidateGraphs() override { ++graphInvalidations; }
    void SetView(int v) override
    {
        views.push_back(v);
        view = v;
    }
    int GetView() const override { return view; }
    int GetSelectedChannel() const override { return selected; }
    void SelectChannel(int c) override
    {
        selections.push_back(c);
        selected = c;
    }
    int GetSubMode() const override { return stripMode; }
    void SetSubMode(int m) override { stripMode = m; }
    void BeginPresetRename() override { ++renames; }
    void SetShowGlobalEq(bool show) override { globalEq.push_back(show); }
    void Relayout() override { ++relayouts; }

    int view = 0;
    int selected = 0;
    int stripMode = 9;
    std::vector<int> views;
    std::vector<int> selections;
    std::vector<bool> globalEq;
    std::vector<CParameterAddress> notified;
    int renames = 0;
    int relayouts = 0;
    int graphInvalidations = 0;
};

class SelvaCommandFixture : public SelvaDialogFixture
{
protected:
    SelvaCommandFixture()
    {
        window.SetCore(core.get());
        // The hook reads shift at each call, so a test may change the flag between commands. It
        // captures this, so the destructor has to put the previous hook back.
        m_previousShift = SetShiftStateHook([this] { return shift; });
    }
    ~SelvaCommandFixture() override { SetShiftStateHook(std::move(m_previousShift)); }

    template <class Probe = CProbeSelva>
    Probe& AddProbe(int32_t model = 301, CDevice::UsbHandle usb = 0, bool withPanel = true)
    {
        // Ids start at 101 and are not reused within a test.
        auto owned = std::make_unique<Probe>(core.get(), model, ++m_lastId, usb);
        Probe& device = *owned;
        // Without a panel, the panel member keeps pointing at the last one made; it is not reset
        // to null.
        if (withPanel) {
            auto panelOwned = std::make_unique<CCommandPanel>();
            panel = panelOwned.get();
            device.SetControlPanel(std::move(panelOwned));
        }
        core->AddDevice(std::move(owned), 0, false);
        // Messages caused by adding the device are dropped, so the records begin with the test's
        // first command.
        window.ClearPosted();
        window.sent.clear();
        return device;
    }

    static CParameterAddress Command(const CDevice& device, int32_t command, int32_t band = 0, int32_t sub = 0,
                                     int32_t object = 0)
    {
        // The address takes object before command, unlike this function: Command(d, 19, 1, 4) is
        // command 19, band 1, sub 4, object 0.
        return CParameterAddress(device.GetId(), kDeviceLevelChannel, object, command, band, sub);
    }
public:
    // As a control writes: through the core, from the user; then what the
    // command handed over runs.
    void Write(const CParameterAddress& address, int32_t value, int32_t kind = ValueKind::OnOff)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(CParameterValue(address, value, kind), rects, nullptr, true, false, true);
        window.Pump();
    }
    void WriteText(const CParameterAddress& address, const std::string& text)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(CParameterValue(address, text), rects, nullptr, true, false, true);
        window.Pump();
    }
    CParameterValue Read(const CParameterAddress& address) { return core->GetParameterValue(address); }

protected:
    // A core of its own whose firmware folder the test fills.
    void RebuildCoreWithFirmwareFolder(const CTempDir& firmware)
    {
        // The window lets go of the old core before it is destroyed. Earlier devices were handed
        // to that core, so references from AddProbe and the panel pointer must not be used after
        // this.
        window.SetCore(nullptr);
        core.reset();
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        environment.firmwareFolder = firmware.Path().wstring();
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
    }
    // A file command's dialog shows the expected texts; cancelled, nothing
    // changes and the current preset stays named.
    template <class Probe>
    void ExpectCancelledFileDialog(Probe& device, int32_t command, const SFileDialog& expected)
    {
        SCOPED_TRACE(command);
        // A non-zero preset, so that a command clearing it before the dialog is answered would
        // show.
        device.GetInfo().currentPreset = 5;
        fileDialogs.clear();
        Write(Command(device, command), 1);
        // The fatal check guards the index below; it leaves only this helper, not the calling
        // test.
        ASSERT_EQ(fileDialogs.size(), 1u);
        const SFileDialog& shown = fileDialogs[0];
        EXPECT_EQ(shown.save, expected.save);
        EXPECT_EQ(shown.title, expected.title);
        EXPECT_EQ(shown.filterName, expected.filterName);
        EXPECT_EQ(shown.filterPattern, expected.filterPattern);
        EXPECT_EQ(shown.defaultSuffix, expected.defaultSuffix);
        EXPECT_TRUE(device.Queued().empty());
        EXPECT_EQ(device.GetInfo().currentPreset, 5);
        EXPECT_TRUE(Boxes().empty());
    }

    std::vector<uint32_t> Sent() const
    {
        std::vector<uint32_t> numbers;
        for (const auto& m : window.sent)
            numbers.push_back(m.message);
        return numbers;
    }
    int Posted(uint32_t number) const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == number;
        return n;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& box : window.boxes)
            texts.push_back(box.text);
        return texts;
    }

    bool shift = false;
    CCommandPanel* panel = nullptr;

private:
    ShiftStateHook m_previousShift;
    int32_t m_lastId = 100;
};

// A frame's bytes, header included.
inline Bytes FrameBytes(const CMessage& message)
{
    return Bytes(message.GetFrame(), message.GetFrame() + message.GetTotalLength());
}

// {target, index, command, length} then the payload, as the frame tables
// give them.
inline Bytes Frame(int32_t target, int32_t index, int32_t command, const Bytes& payload)
{
    // Each header word goes out low byte first, and the length counts the payload alone: Frame(-1,
    // 0, 112, U32(0)) is FF FF FF FF, 00 00 00 00, 70 00 00 00, 04 00 00 00 and four zero bytes,
    // 20 in all.
    Bytes out;
    for (uint32_t word : {static_cast<uint32_t>(target), static_cast<uint32_t>(index),
                          static_cast<uint32_t>(command), static_cast<uint32_t>(payload.size())})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes U32(uint32_t word)
{
    return Hex({int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF), int(word >> 24 & 0xFF)});
}
