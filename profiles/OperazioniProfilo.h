// Small helpers of the profile operations shared by their files.
#pragma once

#include "platform/core/WinTypes.h"

class CProfilo;

// Moves the first k members, in order, to the end (k taken modulo the member count).
void RuotaMembri(CProfilo& profilo, INT_PTR k);
