#pragma once
// The program's start-up and event loop, shared by the installed program and
// the test build that runs it with the test family.
#include <functional>

class CFamilyRegistry;

// Registers the system panels, then the families through registerFamilies,
// builds the core and the main window and runs until the window ends.
int RunProgram(int argc, char** argv, const std::function<void(CFamilyRegistry&)>& registerFamilies);
