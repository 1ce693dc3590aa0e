// The wire machine's post-processor: an outside program started on the wire cutting program
// and waited for.
#pragma once

#include "platform/core/CString.h"

// Starts the program (a relative path found under the program folder when not found as it
// stands) with no argument but its own path, in cartellaLavoro when given, and waits. Answers its
// exit code; 0 without a program; -1, after a message, when it is missing or cannot start. A
// nonzero exit code is reported.
int EseguiPostProcessoreFilo(const CString& programma, const CString& cartellaLavoro);
