// The native records of blocks: the readers of the top-level codes 7 (block group with its 70,
// 71 and 8 lines), 15 (ellipse) and 50 (insertion of a block-definition by its code). The
// writer is CBlocco::ScriviRecordGruppo.
#pragma once

// Registers the three readers with the document's record table; RegistraBlocchi calls it.
void RegistraRecordBlocchi();

// Deepest nesting of block groups a file may hold; deeper groups are refused.
constexpr int MAX_ANNIDAMENTO_FILE = 128;
