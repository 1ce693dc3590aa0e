// Amounts in the user's currency format (symbol, separators and decimals of the user's locale).
#pragma once

#include "platform/core/CString.h"

CString FormattaValuta(double valore);
