// Where a tool bar button's status prompt and tool tip come from: the program may translate them;
// without it the button's "prompt\ntool tip" string is used as it is.
#pragma once

#include <functional>

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// False leaves the button to its own string.
std::function<bool(UINT id, CString& prompt, CString& suggerimento)>& TestiPulsanti();
