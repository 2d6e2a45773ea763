#pragma once
// A processor's presets in archives: its part of the system file
// {u32 1, information, current settings, current header, u32 n, n x {u32 slot,
// header, settings}}, and the snapshot blob [u32 1][header][settings] in
// memory. Over any family's information, header and settings records, each
// with bool Serialize(CXPArchive&).
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/codec/ObjectFieldStream.h"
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
    // A device made to read a file builds its preset settings as they are
    // read rather than as defaults the file then overwrites: `settings` is
    // then empty, and this is filled to the capacity, each slot the part does
    // not list (or that a failed read never reached) with a copy of
    // `defaults`. Room reserved for the capacity spares it moving.
    std::vector<Settings>* unbuilt = nullptr;
    const Settings* defaults = nullptr;
};

namespace PresetStoreDetail {

// A slot as it stood before the part was read over it.
template <class Header, class Settings>
struct SKeptSlot {
    std::size_t index;
    uint8_t used;
    Header header;
    Settings settings;
};

} // namespace PresetStoreDetail

// Store: the used slots in ascending order. Load: reads straight into the
// device's own records (their reference levels, which no archive holds,
// included), each kept first, and takes them only when the whole part was
// read and every listed slot is new and within the capacity; otherwise what
// was kept is put back. A part that reads whole so costs one copy of what it
// replaces, not a scratch copy each way, and none where the archive's failed
// reads are discarded (the records may then be left part read). Slots not
// listed keep their state.
// False: not written whole, or refused with nothing taken.
template <class Info, class Header, class Settings>
bool SerializePresetStore(CXPArchive& ar, const SPresetStore<Info, Header, Settings>& given)
{
    SPresetStore<Info, Header, Settings> store = given;
    const std::size_t capacity = store.used.size();
    std::vector<Settings>* const unbuilt = store.defaults ? store.unbuilt : nullptr;
    // Built up to a slot before it is read, so that its defaults are still
    // in the cache when the file overwrites them; false when that failed.
    const auto buildTo = [&](std::size_t size) {
        if (!unbuilt)
            return true;
        try {
            while (unbuilt->size() < size)
                unbuilt->push_back(*store.defaults);
        } catch (...) {
            return false;
        }
        store.settings = std::span<Settings>(unbuilt->data(), unbuilt->size());
        return true;
    };
    if (!buildTo(ar.IsStoring() ? capacity : 0))
        return false;
    if (store.headers.size() < capacity || (!unbuilt && store.settings.size() < capacity))
        return false;
    if (ar.IsStoring()) {
        try {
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
        } catch (...) {
            return false;
        }
    }

    std::unique_ptr<Info> info;
    std::unique_ptr<Settings> current;
    std::unique_ptr<Header> currentHeader;
    std::vector<PresetStoreDetail::SKeptSlot<Header, Settings>> kept;
    // Nothing to put back where the reader throws the device away on a fault.
    const bool keep = !ar.FailedReadsDiscarded();
    const auto readWhole = [&] {
        uint32_t version = 0;
        // Records carry no lengths: a layout we do not know cannot be skipped.
        if (!ar.ReadInt(version) || version != 1)
            return false;
        if (keep) {
            info = std::make_unique<Info>(store.info);
            current = std::make_unique<Settings>(store.current);
            currentHeader = std::make_unique<Header>(store.currentHeader);
        }
        uint32_t count = 0;
        if (!store.info.Serialize(ar) || !ReadIntoScratch(ar, store.current) || !store.currentHeader.Serialize(ar) ||
            !ar.ReadInt(count) || count > capacity)
            return false;
        if (keep)
            kept.reserve(count);
        std::vector<bool> seen(capacity, false);
        for (uint32_t i = 0; i < count; ++i) {
            int32_t slot = 0;
            if (!ar.ReadInt(slot) || slot < 0 || static_cast<std::size_t>(slot) >= capacity ||
                seen[static_cast<std::size_t>(slot)])
                return false;
            const auto index = static_cast<std::size_t>(slot);
            seen[index] = true;
            if (!buildTo(index + 1))
                return false;
            if (keep)
                kept.emplace_back(index, store.used[index], store.headers[index], store.settings[index]);
            if (!store.headers[index].Serialize(ar) || !ReadIntoScratch(ar, store.settings[index]))
                return false;
        }
        for (std::size_t index = 0; index < capacity; ++index) {
            if (seen[index])
                store.used[index] = 1;
        }
        return true;
    };
    bool whole = false;
    try {
        whole = readWhole();
    } catch (...) {
        whole = false;
    }
    // Every slot has its settings, read or not, before the store is left.
    if (!buildTo(capacity))
        whole = false;
    if (whole)
        return true;
    try {
        // Moved back, so that putting them back needs no memory of its own.
        for (auto& slot : kept) {
            store.used[slot.index] = slot.used;
            store.headers[slot.index] = std::move(slot.header);
            store.settings[slot.index] = std::move(slot.settings);
        }
        if (info)
            store.info = std::move(*info);
        if (current)
            store.current = std::move(*current);
        if (currentHeader)
            store.currentHeader = std::move(*currentHeader);
    } catch (...) {
    }
    return false;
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
        if (!readHeader.Serialize(ar) || !ReadIntoScratch(ar, *readSettings))
            return false;
        header = readHeader;
        settings = *readSettings;
        return true;
    } catch (...) {
        return false;
    }
}
