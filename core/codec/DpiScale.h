#pragma once

// The screen DPI is read once at start-up (the shell asks the platform layer)
// and pinned by tests; every 96-DPI pixel constant goes through ScaleForDpi.
void SetScreenDpi(int dpi);
int GetScreenDpi();

// n x DPI / 96, truncated toward zero.
int ScaleForDpi(int n);
