// The program with the Loma family registered beside the Selva, for the
// program's online test: the program itself takes a family only once its
// panel stands.
#include "devices/loma/LomaFamily.h"
#include "devices/selva/SelvaFamily.h"
#include "shell/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) {
        RegisterSelvaFamily(registry);
        RegisterLomaFamily(registry);
    });
}
