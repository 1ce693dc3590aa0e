// Offers the corner rounding of written files for DFF use to the document's save.
#pragma once

void RegistraRaccordaDFF();
