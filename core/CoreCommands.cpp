/*
 * Runs the core's own numbered commands. RunCoreCommand looks up the parameter number of the
 * value's address in a constant table and runs the matching handler, which works on the core it is
 * given. The answer tells the caller whether the system was changed.
 */
#include "core/CoreCommands.h"

#include "core/Core.h"
#include "core/MainWindowMessages.h"

namespace {

// Each command answers whether it did anything; a command that did something
// and changes the system marks it modified.
using CommandHandler = bool (*)(CCore& core, const CParameterValue& value);

struct SCoreCommand {
    int32_t number;
    bool changesSystem;
    CommandHandler run;
};

bool RenameSnapshot(CCore& core, const CParameterValue& value)
{
    CSnapshot* snapshot = core.GetSnapshot(core.GetSelectedSnapshot());
    if (!snapshot)
        return false;
    snapshot->SetName(value.text);
    core.PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    return true;
}

bool SelectSnapshot(CCore& core, const CParameterValue& value)
{
    // With three snapshots the values 0 to 2 pass; 3 and -1 are refused and the selection stays.
    if (value.value < 0 || static_cast<size_t>(value.value) >= core.GetSnapshots().size())
        return false;
    core.SetSelectedSnapshot(value.value);
    return true;
}

bool SelectRemoteFileTarget(CCore& core, const CParameterValue& value)
{
    core.SetRemoteFileTarget(value.value);
    return true;
}

constexpr SCoreCommand kCommands[] = {
    {25, true, RenameSnapshot},
    {28, false, SelectSnapshot},
    {38, false, SelectRemoteFileTarget},
};

} // namespace

bool RunCoreCommand(CCore& core, const CParameterValue& value)
{
    for (const SCoreCommand& command : kCommands) {
        // The handler stands first in the && so that it runs even when its row says false: 28
        // selects a snapshot and still answers false.
        if (command.number == value.address.parameter)
            return command.run(core, value) && command.changesSystem;
    }
    return false;
}
