#include "devices/kora/KoraCommands.h"

#include <array>

#include "devices/kora/KoraDevice.h"

namespace {

using Row = SDeviceCommandRow<CKoraDevice>;
using LinkBehaviour::Linked;
using LinkBehaviour::Local;
using LinkBehaviour::LocalWithWarning;

constexpr int32_t kLastCommand = 34;

// The link column: what reaches linked devices, what stays here with a
// warning, and what stays here quietly. The bodies join the rows with the
// family's commands.
constexpr int LinkOf(int32_t command)
{
    if ((command >= 12 && command <= 14) || (command >= 19 && command <= 28) || command == 30 || command == 31)
        return LocalWithWarning;
    if (command == 33 || command == 34)
        return Linked;
    return Local;
}

constexpr std::array<Row, kLastCommand + 1> MakeRows()
{
    std::array<Row, kLastCommand + 1> rows{};
    for (int32_t command = 0; command <= kLastCommand; ++command)
        rows[command] = Row{command, false, LinkOf(command), false, nullptr, nullptr};
    return rows;
}

constexpr std::array<Row, kLastCommand + 1> kRows = MakeRows();

const SDeviceCommandTable<CKoraDevice> kTable{kRows, [](CKoraDevice&) { return false; }};

} // namespace

const SDeviceCommandRow<CKoraDevice>* FindKoraCommand(int32_t command)
{
    return FindDeviceCommand(kTable, command);
}
