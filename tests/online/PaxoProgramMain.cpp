// The program as it will run once the Paxo family joins it, for the
// program's online test: the shipped program registers a family only once
// its panel stands.
#include "devices/paxo/PaxoFamily.h"
#include "devices/selva/SelvaFamily.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
    });
}
