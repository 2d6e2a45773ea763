// The program as it is installed, with the first-paint probe.
#include "bench/FirstPaintProbe.h"
#include "devices/selva/SelvaFamily.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) { RegisterSelvaFamily(registry); });
}
