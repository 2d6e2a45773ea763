#pragma once
// The least payload each device-level frame of a family must hold before any
// field of it is read: a table per family, one test for all.
#include <cstdint>
#include <span>

struct SMinimumPayload {
    int32_t command;
    uint32_t bytes;
};

// A command the table does not list needs nothing.
inline bool HoldsMinimumPayload(std::span<const SMinimumPayload> table, int32_t command, uint32_t length)
{
    for (const SMinimumPayload& row : table)
        if (row.command == command)
            return length >= row.bytes;
    return true;
}
