// Registration of the dimensions with the document: the composite-entity hook of dimension
// scaling and the record readers. The application and the tests call it once before reading drawings.
#pragma once

void RegistraQuote();
