/*
 * Moves the four settings between the struct and their byte layouts, taking the reference off the
 * threshold on the way out and adding it on the way in.
 */
#include "core/codec/DynamicsSettings.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/DynamicsLevels.h"
#include "core/codec/RecordFields.h"

void SDynamicsSettings::LoadFromBlock(const uint8_t* block, int32_t reference)
{
    threshold = ThresholdFromDevice(GetI32LE(block), reference);
    attack = GetU32LE(block + 4);
    release = GetU32LE(block + 8);
    ratio = GetI32LE(block + 12);
}

void SDynamicsSettings::SaveToBlock(uint8_t* block, int32_t reference) const
{
    PutU32LE(block, static_cast<uint32_t>(ThresholdToDevice(threshold, reference)));
    PutU32LE(block + 4, attack);
    PutU32LE(block + 8, release);
    PutU32LE(block + 12, static_cast<uint32_t>(ratio));
}

void SDynamicsSettings::PutInMessage(uint8_t* payload, int32_t reference) const
{
    // A threshold of -2000 with a reference of 400 travels as -2400.
    PutU32LE(payload, static_cast<uint32_t>(ThresholdToDevice(threshold, reference)));
    PutU32LE(payload + 4, static_cast<uint32_t>(ratio));
    PutU32LE(payload + 8, attack);
    PutU32LE(payload + 12, release);
}

void SDynamicsSettings::Fields(CRecordFields& io)
{
    // The order of these calls is the file layout, and no reference is applied.
    io.Int(threshold);
    io.Int(ratio);
    io.Int(attack);
    io.Int(release);
}
