// POSITION: the opaque cursor of the class library's lists and maps.
#pragma once

#include <cstdint>

struct PosizioneOpaca;
using POSITION = PosizioneOpaca*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<std::intptr_t>(-1)))
