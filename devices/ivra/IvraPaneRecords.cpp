/*
 * Converts panes to and from the byte records exchanged with the panel. BuildPaneRecord writes a
 * common header and lets WriteBody add the part that depends on the type; DecodePaneReply checks
 * the lengths, makes an empty pane with MakeIvraPane and has ReadBody fill it. The type number
 * from GetType ties these together, so a new type needs a case in all three switches and a wider
 * range check in BuildPaneRecord.
 */
#include "devices/ivra/IvraPaneRecords.h"

#include <string>

#include "core/codec/ByteOrder.h"
#include "devices/remotes/RemotePageBodies.h"

namespace {

constexpr uint32_t kPadding = 4;

void WriteButtons(CRemoteRecordOut& out, const CIvraIPCommandItemData& pane)
{
    // This order differs from the archive's in CIvraIPCommandButton::Serialize; it has to match
    // ReadButtons, not that function.
    for (const CIvraIPCommandButton& button : pane.buttons) {
        out.Byte(button.enabled);
        out.I32(button.port);
        out.U32(button.address);
        out.I32(button.format);
        out.I32(button.protocol);
        out.I32(button.commandLength);
        out.Raw(button.label.data(), button.label.size());
        out.Raw(button.command.data(), button.command.size());
    }
}

bool ReadButtons(CRemoteRecordIn& in, CIvraIPCommandItemData& pane)
{
    for (CIvraIPCommandButton& button : pane.buttons) {
        button.enabled = in.Byte();
        button.port = in.I32();
        button.address = in.U32();
        button.format = in.I32();
        button.protocol = in.I32();
        button.commandLength = in.I32();
        in.Raw(button.label.data(), button.label.size());
        in.Raw(button.command.data(), button.command.size());
        // A length outside the array refuses the whole reply here, whereas loading from an archive
        // limits it to the range.
        if (button.commandLength < 0 || button.commandLength > CIvraIPCommandButton::kCommandCapacity)
            return false;
    }
    return in.Good();
}

void WriteBody(CRemoteRecordOut& out, const CIvraItemData& pane)
{
    // The casts are unchecked, so each number has to stay paired with the class whose GetType
    // returns it.
    switch (pane.GetType()) {
    case 1: WritePresetBody(out, static_cast<const CIvraPresetRecallItemData&>(pane).entries); break;
    case 2: WriteGainBody(out, static_cast<const CIvraGainChangeItemData&>(pane)); break;
    case 3: WriteRoutingBody(out, static_cast<const CIvraRoutingChangeItemData&>(pane).entries); break;
    case 4: WriteSourceBody(out, static_cast<const CIvraSourceSelectItemData&>(pane)); break;
    case 5: WriteButtons(out, static_cast<const CIvraIPCommandItemData&>(pane)); break;
    default: break;
    }
}

bool ReadBody(CRemoteRecordIn& in, CIvraItemData& pane, uint32_t recordLength)
{
    switch (pane.GetType()) {
    case 1: return ReadPresetBody(in, static_cast<CIvraPresetRecallItemData&>(pane).entries);
    case 2: return ReadGainBody(in, static_cast<CIvraGainChangeItemData&>(pane), recordLength);
    case 3: return ReadRoutingBody(in, static_cast<CIvraRoutingChangeItemData&>(pane).entries);
    case 4: return ReadSourceBody(in, static_cast<CIvraSourceSelectItemData&>(pane));
    case 5: return ReadButtons(in, static_cast<CIvraIPCommandItemData&>(pane));
    default: return false;
    }
}

} // namespace

std::unique_ptr<CIvraItemData> MakeIvraPane(uint32_t type, const std::string& name, uint32_t argb)
{
    switch (type) {
    case 1: return std::make_unique<CIvraPresetRecallItemData>(name, argb);
    case 2: return std::make_unique<CIvraGainChangeItemData>(name, argb);
    case 3: return std::make_unique<CIvraRoutingChangeItemData>(name, argb);
    case 4: return std::make_unique<CIvraSourceSelectItemData>(name, argb);
    case 5: return std::make_unique<CIvraIPCommandItemData>(name, argb);
    default: return nullptr;
    }
}

std::vector<uint8_t> BuildPaneRecord(const CIvraItemData& pane, uint32_t slot)
{
    if (pane.GetType() < 1 || pane.GetType() > 5)
        return {};
    CRemoteRecordOut out;
    out.U32(0); // the length, once known
    out.U32(slot);
    out.I32(pane.GetType());
    out.U32(pane.colour.GetARGB());
    out.Name(pane.GetName());
    WriteBody(out, pane);
    std::vector<uint8_t>& bytes = out.Bytes();
    // The length is filled in before the padding is added, so it does not count those 4 zero
    // bytes: a 40-byte body gives a record length of 116 and a payload of 120.
    PutU32LE(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(bytes.size() + kPadding, 0);
    // bytes refers to the buffer inside out, so without the move it would be copied.
    return std::move(bytes);
}

std::optional<SIvraPaneReply> DecodePaneReply(const uint8_t* payload, uint32_t length)
{
    constexpr uint32_t kSlotSize = 4;
    // At least 80 bytes are needed. This covers both words read below and keeps length - kSlotSize
    // from wrapping around.
    if (!payload || length < kSlotSize + kIvraPaneHeaderSize)
        return std::nullopt;
    SIvraPaneReply reply;
    reply.slot = GetU32LE(payload);
    const uint8_t* record = payload + kSlotSize;
    const uint32_t recordLength = GetU32LE(record);
    // With a payload of 84 bytes, a record length of 76 to 80 is accepted. Bytes after the record
    // are ignored.
    if (reply.slot >= kIvraPaneSlots || recordLength < kIvraPaneHeaderSize || recordLength > length - kSlotSize)
        return std::nullopt;
    // Reading starts at offset 8, past the record's length and its own slot word; the slot in
    // front of the record is the one used.
    CRemoteRecordIn in(record, recordLength, 8);
    const uint32_t type = in.U32();
    const uint32_t colour = in.U32();
    const std::string name = in.Name();
    reply.pane = MakeIvraPane(type, name, colour);
    // An unknown type leaves pane null and skips the body, yet the reply is still returned with
    // its slot. A known type with a bad body gives no reply at all.
    if (reply.pane && !ReadBody(in, *reply.pane, recordLength))
        return std::nullopt;
    return reply;
}
