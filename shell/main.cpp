// QuorvaleControl: the desktop program around the core.
#include "devices/ivra/IvraFamily.h"
#include "devices/kora/KoraFamily.h"
#include "devices/loma/LomaFamily.h"
#include "devices/mirta/MirtaFamily.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/quenta/QuentaFamily.h"
#include "devices/remotes/RemoteFileConfigPanel.h"
#include "devices/selva/SelvaFamily.h"
#include "devices/zepa/ZepaFamily.h"
#include "shell/ProgramMain.h"

// A family joins the program once a user can work with its devices: its
// panel and its messages stand, not only its records.
int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterZepaFamily(registry);
        RegisterRemoteFilePanel(registry);
        RegisterLomaFamily(registry);
        RegisterPaxoFamily(registry);
        RegisterQuentaFamily(registry);
        RegisterMirtaFamily(registry);
        RegisterKoraFamily(registry);
        RegisterIvraFamily(registry);
    });
}
