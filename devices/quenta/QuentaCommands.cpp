// The device-level commands (channel -1): views, names, firmware, presets,
// files, locking, linking, GPIO and the per-output EQ actions, one row of
// the shared command table per number. Fields that come from an address are
// held to their ranges before they index anything.
#include <array>
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaObjectMap.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/PinLock.h"

using QuentaObjectMap::IsOutput;

namespace {

constexpr int32_t kIdentifyCommand = 112;
constexpr int32_t kPresetNameCommand = 117;
constexpr int32_t kModeBitsCommand = 130;
constexpr int32_t kRecallFlagsCommand = 134;
constexpr int32_t kGpioCommand = 142;
constexpr std::size_t kDeviceNameKept = 49;
constexpr int kEqView = 2;
constexpr int kPresetsView = 4;
// Compared with the address index in SelectPreset, which takes the value as a selection for this
// index and no other.
constexpr int32_t kPresetListRows = 30;
constexpr int32_t kPresetNameParameter = 29;
constexpr int kGpioCount = 4;
// One byte per GPIO holds the function in the low three bits and a preset number in the upper
// five: preset 5 with function 3 is 5 * 8 + 3 = 0x2B.
constexpr uint8_t kGpioFunctionBits = 0x07;
constexpr uint8_t kGpioPresetBits = 0xF8;

// Slots count from 0, while the device's current preset number counts from 1, so slot 4 is current
// preset 5.
bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < CQuentaDevice::kUsedPresets;
}

bool Confirm(const char* question)
{
    return CCore::ShowMessageBox(question, true);
}

// The access bit that refuses a user's command; 0 where none does.
uint32_t RefusingBit(int32_t command)
{
    // Several commands share a bit: the reset, 24, falls under file access together with the four
    // file commands. A command missing from this list is not refused by SetDeviceLevelValue.
    switch (command) {
    case 11:
    case 13:
    case 14:
    case 15:
        return QuentaAccess::kPresetStore;
    case 12:
    case 37:
        return QuentaAccess::kPresetRecall;
    case 20:
        return QuentaAccess::kLinking;
    case 22:
    case 23:
    case 24:
    case 26:
    case 27:
        return QuentaAccess::kFiles;
    case 32:
    case 33:
        return AccessBit::InputEqEdit;
    default:
        return 0;
    }
}

} // namespace

// The bodies of the rows: the device's members, which they reach as its
// friend.
class CQuentaCommands
{
public:
    using D = CQuentaDevice;
    using V = CParameterValue;

    // Null while the device has no panel. The view commands use the result untested and rely on
    // the panel column of their table rows, so a new command that does the same needs true there.
    static CQuentaPanelHooks* Panel(D& d) { return d.PanelHooks(); }
    static bool HasPanel(D& d) { return d.PanelHooks() != nullptr; }

    static void RedrawPanel(D& d)
    {
        // Does nothing until a panel has been built and the device has a core to carry the
        // message.
        if (CControlPanelInterface* panel = d.GetBuiltControlPanel(); panel && d.GetCore())
            d.GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    }

    static void Post(D& d, uint32_t message, uintptr_t wParam = 0)
    {
        // Without a core the message is dropped, so callers need not test for one.
        if (CCore* core = d.GetCore())
            core->PostMainMessage(message, wParam, 0);
    }

    static void Queue(D& d, std::unique_ptr<CMessage> message)
    {
        // Takes the device lock around the queue for commands that hold none themselves.
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::move(message));
    }

    static void QueueWords(D& d, int32_t command, std::initializer_list<uint32_t> words)
    {
        // Room for two words. A third would be written past the end, so a longer payload needs a
        // larger array; the count of bytes filled becomes the message length.
        std::array<uint8_t, 8> payload{};
        std::size_t at = 0;
        for (uint32_t w : words) {
            PutU32LE(payload.data() + at, w);
            at += 4;
        }
        Queue(d, std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(at), payload.data()));
    }

    // --- Views ----------------------------------------------------------------

    static void ShowView(D& d, const V& v)
    {
        // The command number is itself the view number: command 4 opens view 4, the presets. The
        // EQ view, 2, has its own body because it may also choose an output.
        Panel(d)->SetView(v.address.parameter);
        RedrawPanel(d);
    }

    static void ShowEqView(D& d, const V& v)
    {
        CQuentaPanelHooks* panel = Panel(d);
        // An index of 1 means that the address names the output in sub; otherwise the selected
        // output stays. A number out of range changes no selection, but the EQ view still opens.
        const int output = v.address.index == 1 ? v.address.sub : panel->GetSelectedOutput();
        if (IsOutput(output))
            panel->SelectOutput(output);
        panel->SetView(kEqView);
        RedrawPanel(d);
    }

    static void SelectOutputButton(D& d, const V& v)
    {
        if (!IsOutput(v.address.object))
            return;
        CQuentaPanelHooks* panel = Panel(d);
        panel->SelectOutput(v.address.object);
        // Passing the current view back keeps the user on the same page with the newly selected
        // output.
        panel->SetView(panel->GetView());
        RedrawPanel(d);
    }

    static void ToggleGlobalEq(D& d, const V&)
    {
        // The device keeps the state and the panel is told of it.
        d.m_showGlobalEq = d.m_showGlobalEq ? 0 : 1;
        Panel(d)->SetShowGlobalEq(d.m_showGlobalEq != 0);
        RedrawPanel(d);
    }

    // --- Names ------------------------------------------------------------------

    static void RenameDevice(D& d, const V& v)
    {
        // The name is cut and stored first, since SendDeviceName takes no argument and has to find
        // it in the device. The messages that follow have the places showing the name refreshed.
        d.SetName(CutAtCharacter(v.text, kDeviceNameKept));
        d.SendDeviceName();
        Post(d, UWM_PANEL_NAME_CHANGED, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()));
        Post(d, UWM_REFRESH_SIDEBAR);
        Post(d, UWM_REFRESH_MAIN_PANEL);
        Post(d, UWM_DEVICE_LOAD_COMPLETE);
    }

    static void RenameOutput(D& d, const V& v)
    {
        if (!IsOutput(v.address.object))
            return;
        // Renames in the current header, not in a stored preset.
        d.m_currentHeader.SetOutputName(v.address.object, v.text);
        d.SendOutputNames();
    }

    // --- Firmware, identify, mode bits ---------------------------------------

    static void Firmware(D& d, const V&) { d.RunFirmwareCommand(); }

    static void Identify(D& d, const V&) { Queue(d, std::make_unique<CMessage>(-1, 0, kIdentifyCommand, 0u, true)); }

    static void SetModeBit(D& d, const V& v)
    {
        const int32_t bit = v.address.index;
        uint8_t& bits = d.m_info.modeBits;
        // Setting bit 3 of 0x01 gives 0x09, and clearing it gives 0x01 again. A bit number outside
        // 0-7 changes nothing, since it could not fit the byte, but the byte is still sent as it
        // stands.
        if (bit >= 0 && bit < 8)
            bits = static_cast<uint8_t>(v.value != 0 ? bits | 1u << bit : bits & ~(1u << bit));
        Queue(d, std::make_unique<CMessage>(-1, 0, kModeBitsCommand, bits, true));
    }

    // --- Presets in the device ---------------------------------------------------

    static void Store(D& d, const V&)
    {
        // The question is asked only for a slot in use; an empty one is filled straight away.
        if (d.IsPresetUsed(d.m_selectedPreset) && !Confirm("This will overwrite the currently stored preset. Continue?"))
            return;
        d.StoreCurrentPreset();
        Post(d, UWM_DEVICE_LOAD_COMPLETE);
    }

    static void RecallSelected(D& d, const V&) { d.RecallPreset(d.m_selectedPreset); }

    static void RecallSlot(D& d, const V& v)
    {
        // The slot comes from the address here, not from the selection, so it is tested first; one
        // out of range is ignored.
        if (IsSlot(v.address.index))
            d.RecallPreset(v.address.index);
    }

    static void Delete(D& d, const V&)
    {
        // An empty slot returns before the question is asked, as there is nothing to delete.
        if (!d.IsPresetUsed(d.m_selectedPreset) ||
            !Confirm("This will permanently delete the currently selected preset. Continue?"))
            return;
        d.DeletePreset();
        Post(d, UWM_DEVICE_LOAD_COMPLETE);
    }

    static void BeginRename(D& d, const V&)
    {
        CQuentaPanelHooks* panel = Panel(d);
        // Editing takes place in the preset list, so it starts only on a slot in use and while
        // that view is shown.
        if (d.IsPresetUsed(d.m_selectedPreset) && panel->GetView() == kPresetsView)
            panel->BeginPresetRename();
    }

    static void RenamePreset(D& d, const V& v)
    {
        const int32_t slot = v.address.index;
        if (!IsSlot(slot))
            return;
        CQuentaPresetHeader& header = d.m_presetHeaders[slot];
        // The header takes the name first and the payload is then filled from the header, so the
        // device receives the name exactly as it is kept here.
        header.SetName(v.text);
        // The slot renamed: the row being edited need not be the selected one.
        uint8_t payload[8 + CQuentaPresetHeader::kNameSize];
        // The payload is the slot, the name's size and the full fixed-size name field.
        PutU32LE(payload, static_cast<uint32_t>(slot));
        PutU32LE(payload + 4, CQuentaPresetHeader::kNameSize);
        std::memcpy(payload + 8, header.name.data(), CQuentaPresetHeader::kNameSize);
        Queue(d, std::make_unique<CMessage>(-1, 0, kPresetNameCommand, sizeof payload, payload));
        const int current = d.m_info.currentPreset & CQuentaDeviceInfo::kPresetNumberMask;
        if (d.GetBuiltControlPanel() && d.GetCore() && current == d.m_selectedPreset + 1)
            d.GetCore()->NotifyParameterChanged(d.GetParameterValue(
                CParameterAddress(d.GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0)));
        Post(d, UWM_DEVICE_LOAD_COMPLETE);
    }

    static void SelectPreset(D& d, const V& v)
    {
        // A value for another index is ignored.
        if (v.address.index == kPresetListRows)
            d.SetSelectedPreset(v.value);
    }

    static void SetRecallFlag(D& d, const V& v)
    {
        const int32_t slot = v.address.index;
        if (!IsSlot(slot))
            return;
        uint32_t& flags = d.m_presetHeaders[slot].recallFlags;
        const int32_t item = v.address.sub;
        // An empty slot or an item outside 0-4 leaves the flags unchanged; they are still sent
        // below.
        if (d.IsPresetUsed(slot) && item >= 0 && item <= 4) {
            // Items 0-3 are on while their bit is clear, item 4 while set.
            const bool set = item == 4 ? v.value == 1 : v.value != 1;
            // Turning item 1 on clears 0x2, and turning it off sets it. Item 4 works the other way
            // round: on sets 0x10.
            flags = set ? flags | 1u << item : flags & ~(1u << item);
        }
        QueueWords(d, kRecallFlagsCommand, {static_cast<uint32_t>(slot), flags});
    }

    static void Reset(D& d, const V&)
    {
        if (Confirm("This will reset the current settings and mute the device. Continue?"))
            d.ResetToDefaults();
    }

    // --- Locking, linking, files ---------------------------------------------

    static void Lock(D& d, const V&) { d.RunLockCommand(); }

    static void Linking(D& d, const V&)
    {
        // The busy state spans the whole dialog. A return added between the two calls would leave
        // the device marked busy.
        d.SetBusy();
        d.RunLinkingDialog();
        d.ClearBusy();
    }

    // Four commands share this body, and the command number tells RunFileCommand which one was
    // chosen.
    static void File(D& d, const V& v) { d.RunFileCommand(v.address.parameter); }

    // --- GPIO and force flat ---------------------------------------------------

    static void SendGpio(D& d)
    {
        uint8_t payload[kGpioCount];
        // The bytes of all four GPIOs go out together, even when only one has changed.
        std::memcpy(payload, d.m_info.gpio.data(), kGpioCount);
        Queue(d, std::make_unique<CMessage>(-1, 0, kGpioCommand, sizeof payload, payload));
        // The GPIO commands also run without a panel, so it is tested here, unlike in the view
        // commands.
        if (CQuentaPanelHooks* panel = Panel(d)) {
            panel->SetView(panel->GetView());
            RedrawPanel(d);
        }
    }

    static void SetGpioFunction(D& d, const V& v)
    {
        if (v.address.index < 0 || v.address.index >= kGpioCount)
            return;
        uint8_t& gpio = d.m_info.gpio[v.address.index];
        const auto value = static_cast<uint8_t>(v.value);
        const uint8_t function = value & kGpioFunctionBits;
        // Functions 3 and 4 keep the stored preset number: 0x2B with value 4 becomes 0x28 | 4 =
        // 0x2C. Any other function replaces the whole byte, so the preset number is lost: value 1
        // leaves 0x01.
        gpio = function == 3 || function == 4 ? static_cast<uint8_t>((gpio & kGpioPresetBits) | value) : value;
        SendGpio(d);
    }

    static void SetGpioPreset(D& d, const V& v)
    {
        if (v.address.index < 0 || v.address.index >= kGpioCount)
            return;
        uint8_t& gpio = d.m_info.gpio[v.address.index];
        // Keeps the function and replaces the preset number: 0x2B with value 6 becomes 0x30 | 3 =
        // 0x33. The field holds 0-31; higher bits fall away in the cast, so 32 would be stored as
        // 0.
        gpio = static_cast<uint8_t>((gpio & kGpioFunctionBits) | (static_cast<uint32_t>(v.value) << 3));
        SendGpio(d);
    }

    static void ForceFlat(D& d, const V& v)
    {
        CCore* core = d.GetCore();
        // The core and the output are tested before the question, so the user is not asked about a
        // reset that could not run.
        if (!core || !IsOutput(v.address.index) ||
            !Confirm("This will reset all PEQ to default settings. Are you sure you want to continue?"))
            return;
        std::vector<CRectangle> rects;
        // Rebuilt with the output as its channel, so the value no longer counts as device-level
        // and GetLinkBehaviour reports it as linked.
        const CParameterValue flat(CParameterAddress(d.GetId(), v.address.index, QuentaObjectMap::kEqActions,
                                                     QuentaObjectMap::kForceFlat, 0, 0),
                                   1, ValueKind::OnOff);
        // Back here as a channel value, and on the linked devices.
        core->SetParameterValue(flat, rects, nullptr, true, false, true);
    }
};

namespace {

using C = CQuentaCommands;
using Row = SDeviceCommandRow<CQuentaDevice>;
constexpr int kLocal = LinkBehaviour::Local;
constexpr int kLinked = LinkBehaviour::Linked;
constexpr int kWarn = LinkBehaviour::LocalWithWarning;

// clang-format off
constexpr Row kCommands[] = {
    // command, panel, link, asks, set, get (the reads are in QuentaParameters)
    {0,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {1,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {2,  true,  kLocal,  false, &C::ShowEqView,         nullptr},
    {3,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {4,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {5,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {6,  true,  kLocal,  false, &C::ShowView,           nullptr},
    {7,  true,  kLocal,  false, &C::SelectOutputButton, nullptr},
    {8,  false, kLocal,  false, &C::RenameDevice,       nullptr},
    {9,  false, kLocal,  true,  &C::Firmware,           nullptr},
    {10, false, kLocal,  false, &C::Identify,           nullptr},
    {11, false, kWarn,   true,  &C::Store,              nullptr},
    {12, false, kWarn,   true,  &C::RecallSelected,     nullptr},
    {13, false, kWarn,   true,  &C::Delete,             nullptr},
    {14, true,  kLocal,  false, &C::BeginRename,        nullptr},
    {15, false, kLocal,  false, &C::RenamePreset,       nullptr},
    {16, false, kLocal,  false, &C::SelectPreset,       nullptr},
    {17, false, kLocal,  false, &C::SetRecallFlag,      nullptr},
    {18, false, kWarn,   false, nullptr,                nullptr},
    {19, false, kWarn,   false, &C::RenameOutput,       nullptr},
    {20, false, kWarn,   true,  &C::Linking,            nullptr},
    {21, false, kWarn,   false, nullptr,                nullptr},
    {22, false, kWarn,   true,  &C::File,               nullptr},
    {23, false, kWarn,   true,  &C::File,               nullptr},
    {24, false, kWarn,   true,  &C::Reset,              nullptr},
    {25, false, kWarn,   false, &C::SetModeBit,         nullptr},
    {26, false, kWarn,   true,  &C::File,               nullptr},
    {27, false, kWarn,   true,  &C::File,               nullptr},
    {28, false, kLocal,  true,  &C::Firmware,           nullptr},
    {29, false, kWarn,   false, nullptr,                nullptr},
    {30, false, kWarn,   true,  &C::Lock,               nullptr},
    {31, true,  kLocal,  false, &C::ToggleGlobalEq,     nullptr},
    {32, false, kLinked, false, nullptr,                nullptr},
    {33, false, kLinked, true,  &C::ForceFlat,          nullptr},
    {34, false, kWarn,   false, &C::SetGpioFunction,    nullptr},
    {35, false, kLocal,  false, nullptr,                nullptr},
    {36, false, kLocal,  true,  &C::Lock,               nullptr},
    {37, false, kLocal,  true,  &C::RecallSlot,         nullptr},
    {38, false, kWarn,   false, &C::SetGpioPreset,      nullptr},
};
// clang-format on

constexpr SDeviceCommandTable<CQuentaDevice> kTable{kCommands, &C::HasPanel};

} // namespace

void CQuentaDevice::SetDeviceLevelValue(const CParameterValue& value, bool send)
{
    const uint32_t bit = RefusingBit(value.address.parameter);
    // A restriction stops only a value that is to be sent; one that arrives with send false is
    // carried out regardless. A bit of 0 means that the command has no restriction to ask about.
    if (send && bit != 0 && IsAccessRestricted(bit))
        return;
    DispatchDeviceCommand(*this, kTable, value);
}

int CQuentaDevice::GetLinkBehaviour(const CParameterValue& value)
{
    // A value on an output's channel is always linked. Only device-level commands look up their
    // table row, and a number without a row stays local.
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    const Row* row = FindDeviceCommand(kTable, value.address.parameter);
    return row ? row->linkBehaviour : LinkBehaviour::Local;
}
