#pragma once
// The touch panel's commands as the core writes them (mutex held, the asking
// rows run when the window is pumped), with a control panel whose lists the
// test selects in.
#include <optional>
#include <string>

#include "core/codec/ByteOrder.h"
#include "core/codec/ParameterValue.h"
#include "devices/ivra/IvraPanelHooks.h"
#include "tests/ivra/IvraFixture.h"

class CFakeIvraPanel : public CFakeControlPanel, public CIvraPanelHooks
{
public:
    int GetView() override { return view; }
    void SetView(int v) override { view = v; }
    void Relayout() override { ++relayouts; }
    void RefillLists() override { ++refills; }
    void BeginPaneRename() override { ++renames; }
    std::optional<CRemotePresetEntry> GetSelectedAvailablePreset() override { return preset; }
    std::optional<CRemoteItemEntry> GetSelectedAvailableItem() override { return item; }
    int GetSelectedChangedEntry() override { return changedEntry; }
    void RemoveSelectedOutput() override { ++outputsRemoved; }
    void AddState() override { ++statesAdded; }

    int view = 75;
    int relayouts = 0, refills = 0, renames = 0, outputsRemoved = 0, statesAdded = 0;
    std::optional<CRemotePresetEntry> preset;
    std::optional<CRemoteItemEntry> item;
    int changedEntry = -1;
};

class IvraCommandFixture : public IvraFixture
{
protected:
    IvraCommandFixture()
    {
        auto panel = std::make_unique<CFakeIvraPanel>();
        // The raw pointer is taken before the move, since the device owns the panel afterwards.
        hooks = panel.get();
        ivra->SetControlPanel(std::move(panel));
        ivra->SetConnected(true);
    }

    CParameterAddress At(int32_t parameter, int32_t band = 0, int32_t extra = 0) const
    {
        return CParameterAddress(ivra->GetId(), -1, 0, parameter, band, extra);
    }
    void Apply(const CParameterValue& value)
    {
        {
            // The inner scope ends the lock before Pump, so posted rows do not run under a lock
            // taken here.
            CDevice::CScopedLock lock(*ivra);
            ivra->SetParameterValue(value, true, false);
        }
        window.Pump();
    }
    void Set(int32_t parameter, int32_t value = 0, int32_t band = 0, int32_t extra = 0)
    {
        Apply(CParameterValue(At(parameter, band, extra), value, ValueKind::Enumeration));
    }
    void SetLevel(int32_t parameter, int32_t level) { Apply(CParameterValue(At(parameter), level)); }
    void SetText(int32_t parameter, const std::string& text, int32_t band = 0)
    {
        Apply(CParameterValue(At(parameter, band), text));
    }
    CParameterValue Get(int32_t parameter, int32_t band = 0, int32_t extra = 0)
    {
        CDevice::CScopedLock lock(*ivra);
        return ivra->GetParameterValue(At(parameter, band, extra));
    }

    std::vector<int32_t> QueuedCommands()
    {
        std::vector<int32_t> out;
        for (const CMessage& m : ivra->Queued())
            out.push_back(m.GetCommand());
        return out;
    }
    static Bytes PayloadOf(const CMessage& m)
    {
        // Copies the bytes, because callers pass the temporary message that Last returns.
        return Bytes(m.GetPayload(), m.GetPayload() + m.GetPayloadLength());
    }
    // The last queued message of the command, or none.
    std::optional<CMessage> Last(int32_t command)
    {
        // Later matches overwrite earlier ones, which leaves the newest.
        std::optional<CMessage> found;
        for (const CMessage& m : ivra->Queued())
            if (m.GetCommand() == command)
                found = m;
        return found;
    }
    // {400, the words}, as the table lays it out.
    static Bytes TableBytes(const std::vector<uint32_t>& words)
    {
        // 404 bytes are the four of the length and 100 words; 0x90, 0x01 is 400 in little-endian
        // order. More than 100 words would write past the end.
        Bytes out(404, 0);
        out[0] = 0x90;
        out[1] = 0x01;
        for (std::size_t i = 0; i < words.size(); ++i)
            PutU32LE(out.data() + 4 + 4 * i, words[i]);
        return out;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> out;
        for (const auto& box : window.boxes)
            out.push_back(box.text);
        return out;
    }

    CFakeIvraPanel* hooks = nullptr;
};
