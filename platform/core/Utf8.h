// Windows-1252 text as UTF-8 and back, for files and libraries that speak UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/CString.h"

std::string Utf8DaCP1252(const char* testo);
// Characters Windows-1252 cannot hold, and bytes that are not UTF-8, become '?'.
CString CP1252DaUtf8(std::string_view testo);
