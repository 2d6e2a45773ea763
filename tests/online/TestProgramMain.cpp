// The program with the test family in place of the device families, for the
// end-to-end test of the program online. Never installed.
#include "shell/ProgramMain.h"
#include "tests/online/OnlineTestDevice.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv, [](CFamilyRegistry& registry) { COnlineTestDevice::Register(registry); });
}
