// Registration of the blocks and hatches with the document: the composite-entity hooks and the
// record readers. The application and the tests call it once before reading drawings.
#pragma once

class CEnte;
class CVantrelDoc;

void RegistraBlocchi();

// Replaces the block by copies of its members on the block's layer, inside the undo step the
// caller opened; answers the copy that stands for the member given (the copy of the nested block
// holding it when it is deeper), or none.
CEnte* EsplodiBlocco(CVantrelDoc* documento, CEnte* blocco, CEnte* membro);
