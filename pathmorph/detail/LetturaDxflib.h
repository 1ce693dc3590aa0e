// dxflib reads the converter's normalised text: two of its steps, the line reading and the
// reading of reals (with the handlers that read reals of their own), are done here in its place,
// with the very results its own give.
#pragma once

#include <string>

class DL_CreationInterface;
class DL_Dxf;

namespace pathmorph {

// dxf.in over the text, its lines taken straight from the text.
void LeggiConDxflib(DL_Dxf& dxf, std::string testo, DL_CreationInterface* lettore);

// For the tests: the polyline, line, arc and circle handlers replaced here hand every call to
// dxflib's own on this thread while set.
void GestoriDxflibOriginali(bool originali);

// Whether dxflib's lines and reals have been read here (the replacements are in place).
bool RigheLetteQui();
bool RealiLettiQui();

} // namespace pathmorph
