// The application's profile values the kernel reads.
#pragma once

#include "platform/core/CString.h"

// Integer of the application's profile; the default when there is no application object yet.
int LeggiProfiloIntero(const char* sezione, const char* chiave, int predefinito);

// String of the application's profile; the default when there is no application object yet.
CString LeggiProfiloStringa(const char* sezione, const char* chiave, const char* predefinito);
