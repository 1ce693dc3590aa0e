// The block side of the hide border and the symmetry group: fills the hooks that
// CVantrelDoc::CreaBordoPelle and CVantrelDoc::RaggruppaInBlocco call.
#pragma once

void RegistraBordoPelle();
