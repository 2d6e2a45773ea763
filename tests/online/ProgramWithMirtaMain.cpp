// The program as the online test runs it with the matrix family joined ahead
// of the program itself, whose panel is still to come.
#include "devices/mirta/MirtaFamily.h"
#include "devices/selva/SelvaFamily.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterMirtaFamily(registry);
    });
}
