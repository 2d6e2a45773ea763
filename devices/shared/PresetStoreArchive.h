#pragma once
// A processor's presets in archives: its part of the system file
// {u32 1, information, current settings, current header, u32 n, n x {u32 slot,
// header, settings}}, and the snapshot blob [u32 1][header][settings] in
// memory. Over any family's information, header and settings records, each
// with bool Serialize(CXPArchive&).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/codec/XPArchive.h"

template <class Info, class Header, class Settings>
struct SPresetStore {
    Info& info;
    Settings& current;
    Header& currentHeader;
    // One entry per slot, as many as the store holds: the capacity.
    std::span<Header> headers;
    std::span<Settings> settings;
    std::span<uint8_t> used;
};

namespace PresetStoreDetail {

template <class Header, class Settings>
struct SReadSlot {
    int32_t index = 0;
    Header header;
    std::unique_ptr<Settings> settings;
};

// Into a scratch copy the caller made: settings that can read in place
// spare the second scratch copy their Serialize would make of it.
template <class Settings>
bool ReadScratch(CXPArchive& ar, Settings& scratch)
{
    if constexpr (requires { scratch.ReadInPlace(ar); })
        return scratch.ReadInPlace(ar);
    else
        return scratch.Serialize(ar);
}

} // namespace PresetStoreDetail

// Store: the used slots in ascending order. Load: reads into scratch copies
// of the device's own records (their reference levels, which no archive
// holds, included) and takes them only when the whole part was read and
// every listed slot is new and within the capacity. Slots not listed keep
// their state. False: not written whole, or refused with nothing taken.
template <class Info, class Header, class Settings>
bool SerializePresetStore(CXPArchive& ar, const SPresetStore<Info, Header, Settings>& store)
{
    const std::size_t capacity = store.used.size();
    if (store.headers.size() < capacity || store.settings.size() < capacity)
        return false;
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            store.info.Serialize(ar);
            store.current.Serialize(ar);
            store.currentHeader.Serialize(ar);
            uint32_t count = 0;
            for (uint8_t flag : store.used)
                count += flag ? 1 : 0;
            ar.WriteInt(count);
            for (std::size_t slot = 0; slot < capacity; ++slot) {
                if (!store.used[slot])
                    continue;
                ar.WriteInt(static_cast<int32_t>(slot));
                store.headers[slot].Serialize(ar);
                store.settings[slot].Serialize(ar);
            }
            return ar.IsGood();
        }

        uint32_t version = 0;
        // Records carry no lengths: a layout we do not know cannot be skipped.
        if (!ar.ReadInt(version) || version != 1)
            return false;
        Info info = store.info;
        auto current = std::make_unique<Settings>(store.current);
        Header currentHeader = store.currentHeader;
        uint32_t count = 0;
        if (!info.Serialize(ar) || !PresetStoreDetail::ReadScratch(ar, *current) || !currentHeader.Serialize(ar) ||
            !ar.ReadInt(count) || count > capacity)
            return false;
        std::vector<PresetStoreDetail::SReadSlot<Header, Settings>> slots(count);
        std::vector<bool> seen(capacity, false);
        for (auto& slot : slots) {
            if (!ar.ReadInt(slot.index) || slot.index < 0 || static_cast<std::size_t>(slot.index) >= capacity ||
                seen[static_cast<std::size_t>(slot.index)])
                return false;
            const auto index = static_cast<std::size_t>(slot.index);
            seen[index] = true;
            slot.header = store.headers[index];
            slot.settings = std::make_unique<Settings>(store.settings[index]);
            if (!slot.header.Serialize(ar) || !PresetStoreDetail::ReadScratch(ar, *slot.settings))
                return false;
        }
        store.info = info;
        store.current = *current;
        store.currentHeader = currentHeader;
        for (auto& slot : slots) {
            const auto index = static_cast<std::size_t>(slot.index);
            store.used[index] = 1;
            store.headers[index] = slot.header;
            store.settings[index] = *slot.settings;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Load only, for a device made for this read and dropped when it fails, as
// a system file's devices are: the checks of SerializePresetStore, but each
// record is read straight into the device's own (keeping its reference
// levels), which spares two copies of every settings record. On false the
// records may be part read.
template <class Info, class Header, class Settings>
bool ReadPresetStoreInPlace(CXPArchive& ar, const SPresetStore<Info, Header, Settings>& store)
{
    const std::size_t capacity = store.used.size();
    if (ar.IsStoring() || store.headers.size() < capacity || store.settings.size() < capacity)
        return false;
    try {
        uint32_t version = 0;
        uint32_t count = 0;
        if (!ar.ReadInt(version) || version != 1 || !store.info.Serialize(ar) ||
            !PresetStoreDetail::ReadScratch(ar, store.current) || !store.currentHeader.Serialize(ar) ||
            !ar.ReadInt(count) || count > capacity)
            return false;
        std::vector<bool> seen(capacity, false);
        for (uint32_t i = 0; i < count; ++i) {
            int32_t slot = 0;
            if (!ar.ReadInt(slot) || slot < 0 || static_cast<std::size_t>(slot) >= capacity ||
                seen[static_cast<std::size_t>(slot)])
                return false;
            const auto index = static_cast<std::size_t>(slot);
            seen[index] = true;
            if (!store.headers[index].Serialize(ar) || !PresetStoreDetail::ReadScratch(ar, store.settings[index]))
                return false;
            store.used[index] = 1;
        }
        return true;
    } catch (...) {
        return false;
    }
}

// [u32 1][header][settings], with one 0 byte behind it where the family's
// blobs carry one. Empty when it could not be written.
template <class Header, class Settings>
std::vector<uint8_t> CreateSettingsBlob(Header& header, Settings& settings, bool trailingZero)
{
    CXPArchive ar;
    ar.WriteInt(1u);
    header.Serialize(ar);
    settings.Serialize(ar);
    const int64_t length = ar.GetPosition();
    if (!ar.IsGood() || length <= 0)
        return {};
    auto bytes = ar.GetBytes(static_cast<uint32_t>(length), 0);
    if (!bytes)
        return {};
    std::vector<uint8_t> blob(bytes.get(), bytes.get() + length);
    if (trailingZero)
        blob.push_back(0);
    return blob;
}

// Takes the header and settings only when the blob reads whole with the
// first word 1 (into scratch copies, as the store does); bytes behind them
// are not read. False: nothing taken.
template <class Header, class Settings>
bool ApplySettingsBlob(std::span<const uint8_t> blob, Header& header, Settings& settings)
{
    try {
        CXPArchive ar(blob.data(), blob.size());
        uint32_t first = 0;
        if (!ar.ReadInt(first) || first != 1)
            return false;
        Header readHeader = header;
        auto readSettings = std::make_unique<Settings>(settings);
        if (!readHeader.Serialize(ar) || !PresetStoreDetail::ReadScratch(ar, *readSettings))
            return false;
        header = readHeader;
        settings = *readSettings;
        return true;
    } catch (...) {
        return false;
    }
}
