#pragma once
// The first generation's channel addresses as data: which processing object
// of its settings each address names.
#include <span>

#include "devices/proc4x8/ParameterPath4x8.h"

class CKoraSettings;

namespace KoraParameterPath {

using SObjectRow = ParameterPath4x8::SObjectRowOf<CKoraSettings>;

std::span<const SObjectRow> ObjectRows();
// Null for an object number no row has (object -1 included).
const SObjectRow* FindObjectRow(int32_t object);
// The processing object an address names, or null: wrong side, band or sub.
CProcObj* FindObject(CKoraSettings& settings, const CParameterAddress& address);

} // namespace KoraParameterPath
