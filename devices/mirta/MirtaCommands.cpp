// The device-level commands of a matrix device (channel -1): its rows of the
// shared command table (DeviceCommandTable.h). User-interface thread.
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaRoutingWizard.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/PresetHeaderFields.h"

namespace {

// Maps the numbered device-level commands to handlers that change the device's state, queue the
// matching message and refresh the panel or main window. SetDeviceLevelValue hands a value to the
// shared dispatcher with the table below, and GetLinkBehaviour reads the same rows to tell how a
// command acts in a link group. Handlers take their arguments from the value's address fields,
// text and number, and which field holds the slot, channel or output differs from one command to
// the next. Command 18 sets the selected preset that store, recall, delete and the start of a
// rename then work on.
constexpr uint32_t kRecallTimeout = 200;
constexpr std::size_t kDeviceNameField = 50;
constexpr std::size_t kDeviceNameKept = 49;
// Views are numbered like the commands that show them, so this is also command 6.
constexpr int kPresetsView = 6;
constexpr int kGpioContacts = 4;
constexpr int kNetworkOutputs = CMirtaDeviceInfo::kNetworkOutputs;
constexpr int32_t kMuteParameter = 1;
// The same number as the device-level command that raises it; ResetPeq sends it on as a channel
// value.
constexpr int32_t kPeqResetParameter = 35;
// Command 18 selects when its index is the list's row past the slots.
constexpr int32_t kSelectionIndex = 100;
// The highest option number, not a count: options 0 to 4 are accepted.
constexpr uint32_t kRecallFlagBits = 4;

bool Confirm(const char* question)
{
    return CCore::ShowMessageBox(question, true);
}

} // namespace

// The bodies of the rows: the device's members, which they reach as its
// friend.
class CMirtaCommands
{
public:
    using D = CMirtaDevice;
    using V = CParameterValue;

    // Null without a panel. Handlers whose rows set the panel column use the result unchecked, so
    // that column must stay true for them; Recall and SendGpio serve rows without it and test
    // first.
    static CMirtaPanelHooks* Panel(D& d) { return d.PanelHooks(); }
    static bool HasPanel(D& d) { return d.PanelHooks() != nullptr; }
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < D::kPresetSlots; }
    static bool IsChannel(int32_t channel) { return channel >= 0 && channel < D::kChannels; }

    // Takes the lock for the queueing alone. A handler that must keep other changes together with
    // its message, as Recall does, locks for itself and calls QueueMessage directly.
    static void Queue(D& d, std::unique_ptr<CMessage> message)
    {
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::move(message));
    }
    static void SendToMain(D& d, uint32_t message, uintptr_t wParam = 0)
    {
        if (d.GetCore())
            d.GetCore()->SendMainMessage(message, wParam);
    }
    // Store, Delete and RenamePreset call this because each changes what a preset list shows:
    // which slots are used, or a name.
    static void RefreshWallPanels(D& d) { SendToMain(d, UWM_DEVICE_LOAD_COMPLETE); }

    // --- Views and channels ---------------------------------------------------

    static void ShowView(D& d, const V& v)
    {
        // The command number doubles as the view number, so command 37 shows view 37 and one
        // handler serves all the plain view rows.
        Panel(d)->SetView(v.address.parameter);
        d.RedrawPanel();
    }

    static void ShowEqView(D& d, const V& v)
    {
        CMirtaPanelHooks* panel = Panel(d);
        // Index 1 means that sub names the channel; any other index keeps the current selection.
        // Index 1 with sub 9 opens the EQ of channel 9, the second output.
        panel->SelectChannel(v.address.index == 1 ? v.address.sub : panel->GetSelectedChannel());
        panel->SetView(2);
        d.RedrawPanel();
    }

    static void ShowDeqView(D& d, const V&)
    {
        CMirtaPanelHooks* panel = Panel(d);
        panel->SetView(3);
        // Selects the same channel again once view 3 is in place, so the selection is applied to
        // the new view.
        panel->SelectChannel(panel->GetSelectedChannel());
        d.RedrawPanel();
    }

    static void SelectChannelButton(D& d, const V& v)
    {
        if (!IsChannel(v.address.object))
            return;
        CMirtaPanelHooks* panel = Panel(d);
        panel->SelectChannel(v.address.object);
        // Sets the view it already has, so the user stays on the same page with the new channel.
        panel->SetView(panel->GetView());
        d.RedrawPanel();
    }

    static void ToggleGlobalEq(D& d, const V&)
    {
        // The device keeps the flag and the panel is told its new state, so the two change
        // together.
        d.m_showGlobalEq = d.m_showGlobalEq ? 0 : 1;
        Panel(d)->SetShowGlobalEq(d.m_showGlobalEq != 0);
        d.RedrawPanel();
    }

    // --- Names ------------------------------------------------------------------

    static void RenameDevice(D& d, const V& v)
    {
        d.SetName(v.text.size() > kDeviceNameField ? CutAtCharacter(v.text, kDeviceNameKept) : v.text);
        d.SendDeviceName();
        // Without a core the new name still goes to the device, but no window is told.
        if (CCore* core = d.GetCore()) {
            core->PostMainMessage(UWM_PANEL_NAME_CHANGED, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()), 0);
            core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
            core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
            core->PostMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0, 0);
        }
    }

    static void RenameChannel(D& d, const V& v)
    {
        if (!IsChannel(v.address.object))
            return;
        // The 12-byte field keeps 11 bytes and its terminator.
        d.m_currentHeader.SetChannelName(v.address.object, v.text);
        d.SendChannelNames();
    }

    // --- Presets in the device ---------------------------------------------------

    static void Identify(D& d, const V&) { Queue(d, std::make_unique<CMessage>(0, Command::DeviceRequest, 0u)); }

    static void Store(D& d, const V&)
    {
        // An empty slot is stored without a question; the prompt appears only when a used preset
        // would be overwritten.
        if (d.IsPresetUsed(d.m_selectedPreset) && !Confirm("This will overwrite the currently stored preset. Continue?"))
            return;
        d.StoreCurrentPreset();
        RefreshWallPanels(d);
    }

    static void Delete(D& d, const V&)
    {
        // The slot is tested first, so an empty one ends the command without a prompt.
        if (!d.IsPresetUsed(d.m_selectedPreset) ||
            !Confirm("This will permanently delete the currently selected preset. Continue?"))
            return;
        d.DeletePreset();
        RefreshWallPanels(d);
    }

    static void Reset(D& d, const V&)
    {
        if (Confirm("This will reset the current settings and mute the device. Continue?"))
            d.ResetToDefaults();
    }

    // Has the device recall the slot and repeats the recall on the program's own copies, using the
    // stored settings and header instead of reading them back. The preset's recall flags decide
    // which parts of the current state are kept.
    static void Recall(D& d, const V&)
    {
        const int slot = d.m_selectedPreset;
        if (!d.IsPresetUsed(slot))
            return;
        auto message = std::make_unique<CMessage>(0, Command::RecallPreset, static_cast<uint32_t>(slot));
        message->SetTimeout(kRecallTimeout);
        // Kept outside the locked block because the mute step below needs the flags after the lock
        // is released.
        uint32_t flags = 0;
        {
            // The message and the mirrored copy share one lock, so other code taking the lock
            // finds the current state either wholly before or wholly after the recall.
            CDevice::CScopedLock lock(d);
            d.QueueMessage(std::move(message));
            const CMirtaPresetHeader& stored = d.m_presetHeaders[slot];
            flags = stored.recallFlags;
            d.m_current->CopyForRecall(d.m_presetSettings[slot], flags);
            d.m_currentHeader.CopyForRecall(stored, flags);
        }
        // Counted from 1, so slot 0 is recorded as 1 and 0 stays free for settings that match no
        // slot.
        d.m_info.currentPreset = static_cast<uint8_t>(slot + 1);
        d.ClearEqBypassState();
        CCore* core = d.GetCore();
        if ((flags & RecallFlag::kKeepOutputMutes) == 0 && core) {
            // The device mutes itself; these only follow it, and mark nothing.
            const uint8_t receiving = d.m_receiving;
            // The earlier value is put back afterwards rather than 0, so a recall made while
            // already receiving does not end that state early.
            d.m_receiving = 1;
            // Output o is channel 8 + o, so the first mute goes to channel 8. The loop covers the
            // outputs this device reports.
            for (int o = 0; o < d.GetNumOutputs(); ++o) {
                std::vector<CRectangle> rects;
                const V mute(CParameterAddress(d.GetId(), CMirtaSettings::kInputs + o, ObjectNumber::Gain,
                                               kMuteParameter, 0, 0),
                             1, ValueKind::OnOff);
                core->SetParameterValue(mute, rects, nullptr, false, false, true);
            }
            d.m_receiving = receiving;
        }
        if (CMirtaPanelHooks* panel = Panel(d)) {
            panel->InvalidateEqGraphs();
            panel->InvalidateDeqGraph();
            panel->InvalidateCompressorGraphs();
            d.RedrawPanel();
        }
    }

    static void BeginRename(D& d, const V&)
    {
        CMirtaPanelHooks* panel = Panel(d);
        // Editing starts only in the presets view and on a used slot. The finished text comes back
        // as command 17, handled by RenamePreset.
        if (panel->GetView() == kPresetsView && d.IsPresetUsed(d.m_selectedPreset))
            panel->BeginPresetRename();
    }

    static void RenamePreset(D& d, const V& v)
    {
        const int32_t slot = v.address.index;
        if (!IsSlot(slot))
            return;
        CMirtaPresetHeader& header = d.m_presetHeaders[slot];
        // The payload is filled from the header field, not from the typed text, so the device gets
        // exactly the name that the program keeps.
        header.SetName(v.text);
        // The slot renamed: the row being edited may no longer be the
        // selected one by the time the edit commits.
        uint8_t payload[8 + CMirtaPresetHeader::kNameSize];
        // Slot and field size go first as two little-endian 32-bit words, then the whole
        // fixed-size name. Slot 2 starts the payload with 02 00 00 00.
        PutU32LE(payload, static_cast<uint32_t>(slot));
        PutU32LE(payload + 4, CMirtaPresetHeader::kNameSize);
        std::memcpy(payload + 8, header.name.data(), CMirtaPresetHeader::kNameSize);
        Queue(d, std::make_unique<CMessage>(-1, 0, Command::PresetName, sizeof payload, payload));
        // Renaming a slot other than the current one leaves the preset caption alone.
        if (d.m_info.CurrentPreset() == slot + 1)
            d.NotifyPresetCaption();
        RefreshWallPanels(d);
    }

    // The new slot arrives in value, while index must be 100; with another index the selection
    // stays as it is.
    static void SelectPreset(D& d, const V& v)
    {
        if (v.address.index == kSelectionIndex)
            d.SetSelectedPreset(v.value);
    }

    static void SetRecallFlag(D& d, const V& v)
    {
        const int32_t slot = v.address.index;
        const int32_t option = v.address.sub;
        if (!IsSlot(slot))
            return;
        uint32_t& flags = d.m_presetHeaders[slot].recallFlags;
        // An unused slot or an option outside 0-4 leaves the flags as they were.
        if (d.IsPresetUsed(slot) && option >= 0 && static_cast<uint32_t>(option) <= kRecallFlagBits) {
            // Ticking option 2 (value 1) clears 0x4, so that part is recalled; unticking it sets
            // 0x4. Option 4 is not inverted: ticking it sets 0x10.
            const uint32_t bit = 1u << option;
            // Bits 0-3 skip a part of the recall, which a ticked box recalls.
            const bool set = option == static_cast<int32_t>(kRecallFlagBits) ? v.value == 1 : v.value != 1;
            flags = set ? flags | bit : flags & ~bit;
        }
        // Sent also when nothing changed: the device keeps the program's word.
        uint8_t payload[8];
        PutU32LE(payload, static_cast<uint32_t>(slot));
        PutU32LE(payload + 4, flags);
        Queue(d, std::make_unique<CMessage>(-1, 0, Command::PresetFlags, sizeof payload, payload));
    }

    // --- The routing wizard, resets, locks, firmware -------------------------

    static void RoutingWizard(D& d, const V&)
    {
        // Busy, the wizard's matrix changes leave the routing mode alone.
        d.SetBusy();
        // The busy state ends as soon as this returns, so the wizard must have made its matrix
        // changes by then.
        RunTessaRoutingWizard(d, d.GetCore());
        d.ClearBusy();
    }

    static void ResetPeq(D& d, const V& v)
    {
        const int32_t channel = v.address.index;
        CCore* core = d.GetCore();
        // The reset travels through the core, so a missing core or a bad channel ends the command
        // before the question is asked.
        if (!core || !IsChannel(channel) ||
            !Confirm("This will reset all PEQ to default settings. Are you sure you want to continue?"))
            return;
        std::vector<CRectangle> rects;
        // Turns the device-level command into a value on the one channel named by index. Object -1
        // ties it to no single object of that channel.
        const V reset(CParameterAddress(d.GetId(), channel, -1, kPeqResetParameter, 0, 0), 1, ValueKind::OnOff);
        core->SetParameterValue(reset, rects, nullptr, true, false, true);
    }

    static void Lock(D& d, const V&) { d.RunLockCommand(); }
    // Serves two rows, commands 11 and 30.
    static void Firmware(D& d, const V&) { d.RunFirmwareCommand(); }

    // --- Files -------------------------------------------------------------------

    // Opening and saving preset and library files is not built yet: the
    // rows stay, their dialogs do nothing.
    static void OpenPresetFile(D& d, const V&) { d.OpenPresetFile(); }
    static void SaveLibraryFile(D& d, const V&) { d.SaveLibrary(); }
    static void OpenLibraryFile(D& d, const V&) { d.OpenLibrary(); }
    static void SavePresetFile(D& d, const V&) { d.SavePreset(); }

    // --- GPIO, failover, network-output routing --------------------------------

    static void SendGpio(D& d)
    {
        // The four contact bytes go out together, even when one contact changed.
        Queue(d, std::make_unique<CMessage>(-1, 0, Command::GpioConfiguration, kGpioContacts, d.m_info.gpio.data()));
        if (HasPanel(d)) {
            Panel(d)->SetView(Panel(d)->GetView());
            d.RedrawPanel();
        }
    }

    static void SetGpioFunction(D& d, const V& v)
    {
        const int32_t contact = v.address.index;
        if (contact < 0 || contact >= kGpioContacts)
            return;
        uint8_t& gpio = d.m_info.gpio[contact];
        const auto value = static_cast<uint8_t>(v.value);
        // The low three bits of a contact's byte hold the function and the upper five the preset
        // number. From 0x13 (function 3, preset 2), value 4 gives 0x10 | 4 = 0x14 and keeps preset
        // 2, while value 1 gives 0x01.
        const int function = value & 7;
        // A preset function keeps the preset number; the others clear it.
        gpio = function == 3 || function == 4 ? static_cast<uint8_t>((gpio & 0xF8) | value) : value;
        SendGpio(d);
    }

    static void SetGpioPreset(D& d, const V& v)
    {
        const int32_t contact = v.address.index;
        if (contact < 0 || contact >= kGpioContacts)
            return;
        uint8_t& gpio = d.m_info.gpio[contact];
        // Keeps the function and replaces the preset: 0x13 with value 5 becomes 3 + 40 = 0x2B. The
        // five bits have room for 0 to 31.
        gpio = static_cast<uint8_t>((gpio & 7) + v.value * 8);
        SendGpio(d);
    }

    static void SetFailover(D& d, const V& v)
    {
        d.m_info.failover = v.value != 0 ? 1 : 0;
        Queue(d, std::make_unique<CMessage>(0, Command::DanteFailover, static_cast<uint32_t>(d.m_info.failover)));
    }

    // Sends the whole routing table, one little-endian 32-bit word per network output, after a
    // change to any one entry.
    static void SendRouting(D& d)
    {
        uint8_t payload[kNetworkOutputs * 4];
        for (int o = 0; o < kNetworkOutputs; ++o)
            PutU32LE(payload + 4 * o, d.m_info.networkRouting[o]);
        Queue(d, std::make_unique<CMessage>(-1, 0, Command::Routing, sizeof payload, payload));
    }

    static void SetRoutingChannel(D& d, const V& v)
    {
        const int32_t output = v.address.index;
        if (d.IsNetworkOutputRoutingEditDisabled() || output < 0 || output >= kNetworkOutputs)
            return;
        uint32_t& entry = d.m_info.networkRouting[output];
        // The low half of an entry is the channel and the high half its source. Entry 0x00020005
        // with value 7 becomes 0x00020007.
        entry = (entry & 0xFFFF0000u) | (static_cast<uint32_t>(v.value) & 0xFFFFu);
        SendRouting(d);
    }

    static void SetRoutingSource(D& d, const V& v)
    {
        const int32_t output = v.address.sub;
        if (d.IsNetworkOutputRoutingEditDisabled() || output < 0 || output >= kNetworkOutputs)
            return;
        // Here the output is in sub and the source in index. Value 1 picks the source, turning
        // 0x00020005 with index 3 into 0x00030005; another value changes no entry, yet the table
        // is still sent.
        if (v.value == 1) {
            uint32_t& entry = d.m_info.networkRouting[output];
            entry = (entry & 0xFFu) + static_cast<uint32_t>(v.address.index) * 65536u;
            d.RedrawPanel();
        }
        SendRouting(d);
    }
};

namespace {

using C = CMirtaCommands;
// Short names that keep the table's link column narrow; GetLinkBehaviour returns what a row holds
// here.
constexpr int kLocal = LinkBehaviour::Local;
constexpr int kLinked = LinkBehaviour::Linked;
constexpr int kWarn = LinkBehaviour::LocalWithWarning;

// clang-format off
// What each command reads is GetDeviceLevelValue's (MirtaParameters.cpp).
constexpr SDeviceCommandRow<CMirtaDevice> kCommands[] = {
    // command, panel, link, asks, set, get
    {0,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {1,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {2,  true,  kLocal,  false, &C::ShowEqView,          nullptr},
    {3,  true,  kLocal,  false, &C::ShowDeqView,         nullptr},
    {4,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {5,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {6,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {7,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {8,  true,  kLocal,  false, &C::ShowView,            nullptr},
    {9,  true,  kLocal,  false, &C::SelectChannelButton, nullptr},
    {10, false, kLocal,  false, &C::RenameDevice,        nullptr},
    {11, false, kLocal,  true,  &C::Firmware,            nullptr},
    {12, false, kLocal,  false, &C::Identify,            nullptr},
    {13, false, kWarn,   true,  &C::Store,               nullptr},
    {14, false, kWarn,   true,  &C::Recall,              nullptr},
    {15, false, kWarn,   true,  &C::Delete,              nullptr},
    {16, true,  kLocal,  false, &C::BeginRename,         nullptr},
    {17, false, kLocal,  false, &C::RenamePreset,        nullptr},
    {18, false, kLocal,  false, &C::SelectPreset,        nullptr},
    {19, false, kLocal,  false, &C::SetRecallFlag,       nullptr},
    {20, false, kWarn,   false, nullptr,                 nullptr},
    {21, false, kWarn,   false, &C::RenameChannel,       nullptr},
    {22, false, kWarn,   true,  &C::RoutingWizard,       nullptr},
    {23, false, kWarn,   false, nullptr,                 nullptr},
    {24, false, kWarn,   true,  &C::OpenPresetFile,      nullptr},
    {25, false, kWarn,   true,  &C::SavePresetFile,      nullptr},
    {26, false, kWarn,   true,  &C::Reset,               nullptr},
    {27, false, kWarn,   false, nullptr,                 nullptr},
    {28, false, kWarn,   true,  &C::SaveLibraryFile,     nullptr},
    {29, false, kWarn,   true,  &C::OpenLibraryFile,     nullptr},
    {30, false, kLocal,  true,  &C::Firmware,            nullptr},
    {31, false, kWarn,   false, nullptr,                 nullptr},
    {32, false, kWarn,   true,  &C::Lock,                nullptr},
    {33, true,  kLocal,  false, &C::ToggleGlobalEq,      nullptr},
    {34, false, kLinked, false, nullptr,                 nullptr},
    {35, false, kLinked, true,  &C::ResetPeq,            nullptr},
    {36, false, kWarn,   false, &C::SetGpioFunction,     nullptr},
    {37, true,  kLocal,  false, &C::ShowView,            nullptr},
    {38, false, kWarn,   false, &C::SetFailover,         nullptr},
    {39, true,  kLocal,  false, &C::ShowView,            nullptr},
    {40, false, kWarn,   false, &C::SetRoutingChannel,   nullptr},
    {41, false, kWarn,   false, &C::SetRoutingSource,    nullptr},
    {42, false, kWarn,   false, &C::SetGpioPreset,       nullptr},
};
// clang-format on

constexpr SDeviceCommandTable<CMirtaDevice> kTable{kCommands, &C::HasPanel};

} // namespace

// The table carries HasPanel with its rows, so the shared dispatcher can test for a panel without
// knowing this device type.
void CMirtaDevice::SetDeviceLevelValue(const CParameterValue& value)
{
    DispatchDeviceCommand(*this, kTable, value);
}

int CMirtaDevice::GetLinkBehaviour(const CParameterValue& value)
{
    // Values on a real channel count as linked without a look at the table, which describes
    // device-level commands alone.
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    const SDeviceCommandRow<CMirtaDevice>* row = FindDeviceCommand(kTable, value.address.parameter);
    // Rows without a handler, such as 20 and 34, still give their link behaviour. Command 14
    // yields LocalWithWarning and 35 Linked, while a number with no row, such as 99, falls back to
    // Local.
    return row ? row->linkBehaviour : LinkBehaviour::Local;
}
