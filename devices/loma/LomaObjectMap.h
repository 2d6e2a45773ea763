#pragma once
// Which processing object of a Loma preset a channel-level address names.
// Channels count inputs first; an output's objects sit at its output index.
#include "core/codec/ParameterAddress.h"

class CFilterObj;
class CLomaSettings;
class CProcObj;
struct SLomaModel;

namespace LomaObjectMap {

// Null for a channel the model lacks, an object the channel's side has not,
// or an index outside the object's range. A cross-point is found by its sub
// (the input); its index carries the device id and is not looked at.
CProcObj* Find(CLomaSettings& settings, const SLomaModel& model, const CParameterAddress& address);

// Input filters 0-5 are EQ bands and 6 the high-pass; output filters 0-7
// are EQ bands, 8 the high-pass and 9 the low-pass.
CFilterObj* Filter(CLomaSettings& settings, const SLomaModel& model, int channel, int index);

} // namespace LomaObjectMap
