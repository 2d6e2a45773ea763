/*
 * Lets a test drive one device through the core and read back what it did. A test calls GoOnline,
 * writes with Set or its short forms, then looks at the device's queue and the window's records
 * through Commands, Boxes and Sent. The device, core and window come from the probe fixture and
 * are shared by these helpers, so what is not cleared stays visible to later checks. The free
 * functions at the end build the bytes of an expected frame for comparison with a real message.
 */
#pragma once
// The probe fixture with a panel that records what the device-level
// commands ask of it; values go through the core as the controls write them
// and the boxes are answered by the test.
#include <deque>

#include "core/system/MainWindowMessages.h"
#include "tests/kora/KoraProbe.h"
#include "tests/support/RecordBytes.h"

class CKoraCommandPanel : public CControlPanelInterface, public CProcessor4x8PanelHooks
{
public:
    // Keeps the address only; a test that needs the value has to read it from the settings.
    void OnParameterChanged(const CParameterValue& v, std::vector<CRectangle>&) override { notified.push_back(v.address); }
    void OnMeterParameterChanged(const CParameterValue&, std::vector<CRectangle>&) override {}
    void ApplySampleRate(uint32_t rate) override { rates.push_back(rate); }
    bool IsOpen() const override { return false; }
    void InvalidateGraphs() override { ++graphInvalidations; }
    // The list also records a repeated request for the current view, which the view field alone
    // would hide.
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
    int stripMode = 29;
    std::vector<int> views;
    std::vector<int> selections;
    std::vector<bool> globalEq;
    std::vector<uint32_t> rates;
    std::vector<CParameterAddress> notified;
    int renames = 0;
    int relayouts = 0;
    int graphInvalidations = 0;
};

class KoraCommandFixture : public KoraProbeFixture
{
protected:
    explicit KoraCommandFixture(int32_t model = 201) : KoraProbeFixture(model) {}

public:
    // The case tables' runs reach these.
    using KoraProbeFixture::device;

    // The device owns the panel, so the reference is valid only until the device is given another
    // or is destroyed.
    CKoraCommandPanel& GiveCommandPanel()
    {
        auto owned = std::make_unique<CKoraCommandPanel>();
        CKoraCommandPanel* panel = owned.get();
        device->SetControlPanel(std::move(owned));
        return *panel;
    }
    // The steps after going online drop what it left in the queue and the window. A failed
    // ASSERT_TRUE leaves only this helper, and the calling test runs on.
    void GoOnline()
    {
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core->SetOnline(true));
        device->SetConnected(true);
        device->ClearQueue();
        window.Pump();
        window.ClearPosted();
        window.sent.clear();
    }
    // The object comes last here but third in the address, unlike in At, because most callers can
    // leave it 0.
    CParameterAddress Command(int32_t command, int32_t band = 0, int32_t sub = 0, int32_t object = 0) const
    {
        return {device->GetId(), kDeviceLevelChannel, object, command, band, sub};
    }
    CParameterAddress At(int channel, int object, int parameter, int band = 0, int sub = 0) const
    {
        return {device->GetId(), channel, object, parameter, band, sub};
    }
    void Write(const CParameterAddress& address, int32_t value, int32_t kind = ValueKind::OnOff)
    {
        Set(CParameterValue(address, value, kind));
    }
    void WriteText(const CParameterAddress& address, const std::string& text) { Set(CParameterValue(address, text)); }
    // From the user unless told, passed on to linked devices; then what the
    // command handed over runs.
    void Set(const CParameterValue& value, bool fromUser = true)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, fromUser, false, true);
        // Work that the write posted to the window runs here, so callers can check its effects as
        // soon as Set returns.
        window.Pump();
    }
    // The flags replace those in the slot's header, so leaving them out clears them.
    void UseSlot(int slot, const std::string& name, uint32_t flags = 0)
    {
        device->SetPresetUsed(slot, true);
        device->GetPresetHeader(slot).SetName(name);
        device->GetPresetHeader(slot).recallFlags = flags;
    }
    // Both channels get the union of their own bits, replacing earlier links. Link(0, 1) followed
    // by Link(1, 2) leaves channel 0 still naming 1, while 1 names only itself and 2; larger
    // groups need their masks set directly.
    void Link(int a, int b)
    {
        auto& masks = device->GetCurrentHeader().linkMasks;
        const uint8_t mask = CPresetHeader4x8::OwnLinkMask(a) | CPresetHeader4x8::OwnLinkMask(b);
        masks[a] = masks[b] = mask;
    }
    std::vector<int32_t> Commands()
    {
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
    std::vector<uint32_t> Sent() const
    {
        std::vector<uint32_t> numbers;
        for (const auto& m : window.sent)
            numbers.push_back(m.message);
        return numbers;
    }
    // A live reference: changes made through it skip the core's write path, which suits preparing
    // a state.
    CKoraSettings& S() { return device->GetCurrentSettings(); }
};

inline Bytes FrameBytes(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

// {target, index, command, length} then the payload, as the frame tables
// give them.
inline Bytes Frame(int32_t target, int32_t index, int32_t command, const Bytes& payload)
{
    // The length word counts the payload alone, so an empty payload gives the four header words
    // with length 0.
    Bytes out = Words({static_cast<uint32_t>(target), static_cast<uint32_t>(index), static_cast<uint32_t>(command),
                       static_cast<uint32_t>(payload.size())});
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes U32(uint32_t word)
{
    return Words({word});
}

// Pads with zeros and cuts at the width: "Main" in 6 bytes ends in two zeros, in 4 bytes it has no
// terminator.
inline Bytes NameField(const std::string& text, std::size_t width)
{
    Bytes field(width, 0);
    std::copy_n(text.begin(), std::min(text.size(), width), field.begin());
    return field;
}
