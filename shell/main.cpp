// QuorvaleControl: the desktop program around the core.
#include "devices/quenta/QuentaFamily.h"
#include "devices/selva/SelvaFamily.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterQuentaFamily(registry);
    });
}
