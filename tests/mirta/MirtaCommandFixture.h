/*
 * Lets a test write a command or a channel parameter through the core and then read the outcome in
 * three places: the messages queued on the device, the boxes and messages kept by the fake window,
 * and the calls noted by the recording panel. Write and WriteText turn an address from Command or
 * At into a value and pass it to Set, which pumps the window before it returns. These records pile
 * up from write to write, so a test clears them between cases. The recording panel must first be
 * installed with GiveCommandPanel.
 */
#pragma once
// The probe fixture with a panel that records what the device-level
// commands ask of it; values go through the core as the controls write them
// and the boxes are answered by the test.
#include <string>
#include <vector>

#include "tests/mirta/MirtaProbe.h"

class CMirtaCommandPanel : public CFakeControlPanel, public CMirtaPanelHooks
{
public:
    int GetView() const override { return view; }
    // Notes every call, even one for the view already shown, so a test can tell a view shown again
    // from no call at all.
    void SetView(int shown) override
    {
        views.push_back(shown);
        view = shown;
    }
    int GetSelectedChannel() const override { return selected; }
    void SelectChannel(int channel) override
    {
        selections.push_back(channel);
        selected = channel;
    }
    // The three graph calls share one list, which keeps their order as well as their number.
    void InvalidateCompressorGraphs() override { invalidated.push_back("compressors"); }
    void InvalidateEqGraphs() override { invalidated.push_back("eq"); }
    void InvalidateDeqGraph() override { invalidated.push_back("deq"); }
    void Relayout() override { ++relayouts; }
    void SetShowGlobalEq(bool show) override { globalEq.push_back(show); }
    void BeginPresetRename() override { ++renames; }

    // Open to the tests, which set a starting view or channel here without leaving an entry in
    // views or selections.
    int view = 0;
    int selected = 0;
    std::vector<int> views;
    std::vector<int> selections;
    std::vector<std::string> invalidated;
    std::vector<bool> globalEq;
    int relayouts = 0;
    int renames = 0;
};

class MirtaCommandFixture : public MirtaProbeFixture
{
public:
    // The case tables' runs reach these.
    using MirtaProbeFixture::device;

    MirtaCommandFixture() { device->modelReads = true; }

    CMirtaCommandPanel& GiveCommandPanel()
    {
        // The device owns the panel after the move. The reference returned is good until another
        // panel, or null, is set.
        auto owned = std::make_unique<CMirtaCommandPanel>();
        CMirtaCommandPanel* panel = owned.get();
        device->SetControlPanel(std::move(owned));
        return *panel;
    }
    CParameterAddress Command(int32_t command, int32_t index = 0, int32_t sub = 0, int32_t object = 0) const
    {
        // The order differs from the parameters': object comes before the command in the address.
        // Command(21, 0, 0, 12) thus puts 12 in the object field, where command 21 looks for its
        // channel.
        return {device->GetId(), kDeviceLevelChannel, object, command, index, sub};
    }
    CParameterAddress At(int channel, int object, int parameter, int band = 0, int sub = 0) const
    {
        return {device->GetId(), channel, object, parameter, band, sub};
    }
    void Write(const CParameterAddress& address, int32_t value, int32_t kind = ValueKind::Enumeration)
    {
        Set(CParameterValue(address, value, kind));
    }
    void WriteText(const CParameterAddress& address, const std::string& text) { Set(CParameterValue(address, text)); }
    // From the user, passed on to linked devices; then what the command
    // handed over runs.
    void Set(const CParameterValue& value)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
        window.Pump();
    }
    void UseSlot(int slot, const std::string& name, uint32_t flags = 0)
    {
        // Slots count from 0, while currentPreset counts from 1: slot 5 is current when it holds
        // 6. Just the slot's header is filled; its settings stay as they are.
        device->SetPresetUsed(slot, true);
        device->PresetHeader(slot).SetName(name);
        device->PresetHeader(slot).recallFlags = flags;
    }
    std::vector<int32_t> Commands()
    {
        // Reads the queue without emptying it.
        std::vector<int32_t> out;
        for (const CMessage& m : device->Queued())
            out.push_back(m.GetCommand());
        return out;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }
    std::vector<uint32_t> SentNumbers() const
    {
        std::vector<uint32_t> numbers;
        for (const auto& m : window.sent)
            numbers.push_back(m.message);
        return numbers;
    }
    CMirtaSettings& S() { return device->CurrentSettings(); }
};

inline Bytes FrameBytes(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

// {target, index, command, length} then the payload, as the frame tables
// give them.
inline Bytes Frame(int32_t target, int32_t index, int32_t command, const Bytes& payload)
{
    // The length is taken from the payload, so a four-byte GPIO payload gives 4. A target of -1
    // becomes 0xFFFFFFFF.
    Bytes out = Words({static_cast<uint32_t>(target), static_cast<uint32_t>(index), static_cast<uint32_t>(command),
                       static_cast<uint32_t>(payload.size())});
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes NameField(const std::string& text, std::size_t width)
{
    Bytes field(width, 0);
    // A shorter text leaves zeros behind it; a longer one is cut at the width and then has no
    // closing zero.
    std::copy_n(text.begin(), std::min(text.size(), width), field.begin());
    return field;
}
