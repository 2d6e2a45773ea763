#pragma once
// The channel addresses of the matrix processors as data: which processing
// object of the settings an address names, how a change spreads over the
// channels linked inside the device, and which access bits refuse it.
#include <cstdint>

class CParameterAddress;
class CProcObj;
class CMirtaSettings;

namespace MirtaParameterPath {

constexpr int kInputs = 8;
constexpr int kChannels = 16;
constexpr int32_t kAnyParameter = INT32_MIN;
// Object -1: the channel commands.
constexpr int32_t kChannelCommands = -1;
constexpr int32_t kEqBypassAll = 34;
constexpr int32_t kPeqReset = 35;

enum class ESide { Both, Inputs, Outputs };

enum class ELink {
    All,  // every parameter reaches the linked channels
    Gain, // mute and polarity stay on the addressed channel
    None, // the addressed channel only
};

struct SObjectRow {
    int32_t object;
    ESide side;
    ELink link;
    // The object for an address already checked against its side; null when
    // the band or sub names nothing. inputs: the model's input count.
    CProcObj* (*resolve)(CMirtaSettings& settings, int channel, int band, int sub, int inputs);
};

// Null for an object number no row has (object -1 and 11 included).
const SObjectRow* FindObjectRow(int32_t object);
bool IsOnSide(ESide side, int channel);
// The processing object an address names, or null: wrong side, band or sub.
CProcObj* FindObject(CMirtaSettings& settings, const CParameterAddress& address, int inputs);

// The access bits of a section: a user change is refused when the edit or
// the view bit is restricted, the control disabled by `disabled`. The
// network matrix is refused on the model without network channels too.
struct SAccessRow {
    int32_t object;
    int32_t parameter; // kAnyParameter for the whole object
    uint32_t inputRefused;
    uint32_t outputRefused;
    uint32_t inputDisabled;
    uint32_t outputDisabled;
    bool networkMatrix;
};

// The row of the object and parameter; null where nothing is checked.
const SAccessRow* FindAccessRow(int32_t object, int32_t parameter);

} // namespace MirtaParameterPath
