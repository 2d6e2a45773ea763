#pragma once
struct CCoreEnvironment;

// Gives the environment this library's network (CCoreNetwork), so that a core
// built with it goes online for real: the shell, and the tests and benches
// that talk to devices. The interface reader, the bridge backend and the
// timings stay as the environment has them.
void AddTransport(CCoreEnvironment& environment);
