// Clears the upper halves of the vector registers before a run of math-library calls. The math
// library takes its AVX variants where the processor has them; while anything in the process has
// left those halves in use (the GUI library's start-up does), each call from this code, built for
// plain SSE, waits on them: sines and cosines five times slower. One instruction, safe anywhere
// (no caller keeps values there across a call).
#pragma once

void PulisciRegistriVettoriali();
