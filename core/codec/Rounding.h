#pragma once

// Halves go down for positive values (2.5 -> 2); see the .cpp for negatives.
unsigned RoundToUnsigned(float x);
// Nearest integer, halves toward minus infinity: 2.5 -> 2, -2.5 -> -3.
int RoundToInt(float x);
