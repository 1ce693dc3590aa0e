// The application's profile values the kernel reads.
#pragma once

// Integer of the application's profile; the default when there is no application object yet.
int LeggiProfiloIntero(const char* sezione, const char* chiave, int predefinito);
