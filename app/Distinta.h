// The bill of blocks: one line per block name with its net area in square metres.
#pragma once

#include <vector>

#include "platform/core/CString.h"

class CBlocco;
class CVantrelDoc;

// The net area of a block's closed outlines in square millimetres: each outline adds its area
// at an even nesting depth and subtracts it at an odd one (holes, islands in holes, ...).
double AreaNettaBlocco(CBlocco& blocco);
// The name cut or padded to 16 characters, then the area in m² as 7 + 3 digits.
CString RigaDistinta(const CString& nome, double areaMm2);
// The lines of the drawing's blocks, sorted by name (byte order), one per name.
std::vector<CString> RigheDistinta(CVantrelDoc& documento);
