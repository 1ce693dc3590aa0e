// Ids of the program's resources.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_VANTRELTYPE 129
