#pragma once
// The families' own numbers: the device type each registers in its
// descriptor (and its devices answer to GetDeviceType; DeviceType::None is
// the base device's), and the model codes of the two wall panels. The
// families and the controls that differ by family use them; the core's
// system and transport do not.
#include <cstdint>

namespace DeviceType {
constexpr int Kora = 1;
constexpr int Selva = 2;
constexpr int Loma = 3;
constexpr int Zepa = 4;
constexpr int Mirta = 5;
constexpr int Quenta = 6;
constexpr int Ivra = 7;
constexpr int Paxo = 8;
} // namespace DeviceType

namespace ModelCode {
constexpr int32_t Zepa = 401;
constexpr int32_t Ivra = 405;
} // namespace ModelCode
