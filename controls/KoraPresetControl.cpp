/*
 * Fits the shared preset list to another device by handing its base class a row count, a set of
 * command numbers and a name editor of its own.
 */
#include "controls/KoraPresetControl.h"

#include "controls/WinPresetNameEdit.h"

namespace {

constexpr int kRows = 30;
constexpr CPresetSlots::SCommands kCommands{16, 18, {0, 1, 2, 3}};

} // namespace

CKoraPresetControl::CKoraPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t, int32_t,
                                       int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CLomaPresetControl(owner, address, kRows, kCommands, std::make_unique<CWinPresetNameEdit>(), left, top, right,
                         bottom)
{
}
