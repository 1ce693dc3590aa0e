// Conversion between the program's Windows-1252 text and Qt's UTF-16, at the Qt boundary only.
#pragma once

#include <QString>

#include "platform/core/CString.h"

QString InQString(const char* testo);
inline QString InQString(const CString& testo) { return InQString(testo.GetString()); }
// Characters Windows-1252 cannot hold become '?'.
CString DaQString(const QString& testo);
char16_t UnicodeDaCP1252(unsigned char c) noexcept;
// 0 when the character has no Windows-1252 form.
unsigned char CP1252DaUnicode(char16_t c) noexcept;
