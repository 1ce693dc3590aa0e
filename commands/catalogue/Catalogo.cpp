/*
 * Calls the registration function of each command family in turn; the hooks that some of these
 * commands use are filled separately by RegistraOperazioniProfili().
 */
#include "commands/catalogue/Catalogo.h"

void RegistraCatalogo()
{
    // A later registration replaces an earlier one for the same id, so the order matters if two
    // families share an id.
    catalogo::RegistraComandiLinee();
    catalogo::RegistraComandiCerchi();
    catalogo::RegistraComandiArchi();
    catalogo::RegistraComandiSpezzate();
    catalogo::RegistraComandiSelezione();
    catalogo::RegistraComandiModifica();
    catalogo::RegistraComandiVista();
    catalogo::RegistraComandiMisura();
    catalogo::RegistraComandiTaglio();
    catalogo::RegistraComandiSpigoli();
    catalogo::RegistraComandiOffset();
    catalogo::RegistraComandiQuote();
    catalogo::RegistraComandiModificaCurve();
    catalogo::RegistraComandiFigure();
    catalogo::RegistraComandiIngombri();
    catalogo::RegistraComandiTesti();
    catalogo::RegistraComandiCurve();
    catalogo::RegistraComandiBlocchi();
    catalogo::RegistraComandiCampiture();
    catalogo::RegistraComandiAttributi();
    catalogo::RegistraComandiIncisione();
    catalogo::RegistraComandiLastra();
}
