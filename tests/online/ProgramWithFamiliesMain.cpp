// The program as the online tests run it with the families still being
// built joined too: the shipped program takes a family only once its panel
// stands.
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

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterZepaFamily(registry);
        RegisterRemoteFilePanel(registry);
        RegisterMirtaFamily(registry);
        RegisterLomaFamily(registry);
        RegisterKoraFamily(registry);
        RegisterPaxoFamily(registry);
        RegisterIvraFamily(registry);
        RegisterQuentaFamily(registry);
    });
}
