// The dimension's group of native records ("19,INIZIO QUOTA" to "29,FINE QUOTA"): its reader,
// registered with the document's record dispatcher.
#pragma once

class CQuota;
struct ContestoRecord;
class CEnte;

// Registers the readers of codes 19 and 20; called once by RegistraQuote().
void RegistraRecordQuote();

// The reader itself: the dimension read, or none with the context's error flag set.
CEnte* LeggiRecordQuota(ContestoRecord& contesto);

// Deepest nesting of dimensions inside the members of dimensions that a file may hold.
constexpr int MAX_ANNIDAMENTO_QUOTE = 16;
// Longest line of a dimension's own records; longer lines are damage, not split into pieces.
constexpr int MAX_RIGA_QUOTA = 8192;
