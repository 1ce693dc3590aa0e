// The single CLF records and the file header.
#include <cmath>

#include "blocks/CBlocco.h"
#include "cam/CRapidiAutomatici.h"
#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/FlagCianfrino.h"
#include "document/MessaggiDocumento.h"
#include "integration/Traduzione.h"
#include "platform/core/Hooks.h"
#include "platform/core/ScrittoreTesto.h"
#include "profiles/RecordTaglio.h"

namespace {

// Only 1 gives LFT; every other value, 0 included, gives RGT. Where 0 stands for "no side", the
// caller has to test for it before writing the record, as the OFFSETCAM lines below do.
const char* LatoCLF(int lato) { return lato == 1 ? "LFT" : "RGT"; }

// A coordinate that "%f" would print as "-0.000000" (rounding noise) is written 0.
double CoordinataCLF(double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; }

// Bevel types whose tangential tracking on vertical cuts the machine keeps.
bool TipoConTracciamentoVerticale(int tipo)
{
    // Any type missing from this list gets 0 in the vertical field of the DEF record, even when
    // its flag is set.
    return tipo == 5 || tipo == 6 || tipo == 10 || tipo == 11 || tipo == 12;
}

} // namespace

// The result is always within 0..15, and 0 is also the answer for a null entity or a colour that
// maps outside that range.
int IndiceColoreCLF(const CEnte* e)
{
    if (!e) return 0;
    int indice = -1;
    // Attribute -17 takes precedence over the entity's own colour, but only if it is read and in
    // range: 7 is returned as is, while 16 falls through to the colour. Starting from -1 makes an
    // untouched value fail the test.
    if (e->LeggiAttributoIntero(-17, indice) >= 0 && indice >= 0 && indice < 16) return indice;
    const int c = IndiceColore16(const_cast<CEnte*>(e)->Colore());
    return c >= 0 && c < 16 ? c : 0;
}

// Rounding affects the text only: an x of -0.0000003 is written as 0.000000, while ultimoX keeps
// the exact value.
void CRapidiAutomatici::ScriviRapido(CScrittoreTesto* file, double x, double y)
{
    file->Scrivi("1,GOTO RAP,%f,%f\n", CoordinataCLF(x), CoordinataCLF(y));
    ultimoX = x;
    ultimoY = y;
}

// The third value is written but not remembered; only x and y update the last position.
void CRapidiAutomatici::ScriviRapido3D(CScrittoreTesto* file, double x, double y, double a)
{
    file->Scrivi("1,GOTO RAP,%f,%f,%f\n", CoordinataCLF(x), CoordinataCLF(y), CoordinataCLF(a));
    ultimoX = x;
    ultimoY = y;
}

// The record carries just the end point, so ultimoX and ultimoY must move with each record to stay
// at the current position.
void CRapidiAutomatici::ScriviSegmento(CScrittoreTesto* file, double x, double y, int codice1, int codice2,
                                       double valore, int gruppo)
{
    file->Scrivi("2,LINE,%f,%f,%d,%d,%f,%d\n", CoordinataCLF(x), CoordinataCLF(y), codice1, codice2, valore, gruppo);
    ultimoX = x;
    ultimoY = y;
}

void CRapidiAutomatici::ScriviSegmento3D(CScrittoreTesto* file, double x, double y, double a, int codice1,
                                         int codice2)
{
    file->Scrivi("2,LINE,%f,%f,%f,%d,%d\n", CoordinataCLF(x), CoordinataCLF(y), CoordinataCLF(a), codice1, codice2);
    ultimoX = x;
    ultimoY = y;
}

void CRapidiAutomatici::ScriviArco(CScrittoreTesto* file, double x, double y, double cx, double cy, double r,
                                   int codice1, int codice2, double valore, int gruppo)
{
    // The radius goes out unfiltered, unlike the coordinates. The last position becomes the end
    // point x, y, not the centre.
    file->Scrivi("3,CIRCLE,%f,%f,%f,%f,%f,%d,%d,%f,%d\n", CoordinataCLF(x), CoordinataCLF(y),
                 CoordinataCLF(cx), CoordinataCLF(cy), r, codice1, codice2, valore, gruppo);
    ultimoX = x;
    ultimoY = y;
}

// Writes the opening records in a fixed order: CUTTING, DEF, OFFSET, OFFSETCAM, ATTACCO IN,
// CHANFER. The sign of attacco carries meaning: 0 gives NULL and skips the offset and ATTACCO IN
// records, while -3 gives ON with 1 in the next field and is written as 3 in ATTACCO IN. The two
// unnamed doubles are ignored.
void CRapidiAutomatici::ScriviDefinizionePezzo(CScrittoreTesto* file, double, double, int latoCam,
                                               int numeroAttacchi, bool taglio, int lato, int flag,
                                               double angoloCianfrino, int attacco, double lunghezzaAttacco,
                                               int attaccoAutomatico, int tipoCianfrino, int sottotipoCianfrino,
                                               double cianfrinoA, double cianfrinoB, double cianfrinoC,
                                               double valoreDefinizione)
{
    if (taglio) file->Scrivi("5,CUTTING\n");
    const char* parola = attacco == 0 ? "NULL" : "ON";
    if (lato != 0) {
        const unsigned f = static_cast<unsigned>(flag);
        const int tastatura = FlagCianfrino::Palpatura(f);
        const int verticale =
            TipoConTracciamentoVerticale(tipoCianfrino) && (f & FlagCianfrino::TangenzialeVerticali) ? 1 : 0;
        file->Scrivi("13,DEF,%s,%i,%i,%i,%i,%i,%i,%f\n", parola, attacco < 0 ? 1 : 0, tastatura,
                     (f & FlagCianfrino::Tangenziale) ? 1 : 0, (f & FlagCianfrino::Qualita) ? 1 : 0,
                     (f & FlagCianfrino::BloccaggioPalpatore) ? 1 : 0, verticale, valoreDefinizione);
    } else {
        // Without a side the flags are not consulted; the five zeros keep the same number of
        // fields as the other branch.
        file->Scrivi("13,DEF,%s,%i,0,0,0,0,0,%f\n", parola, attacco < 0 ? 1 : 0, valoreDefinizione);
    }
    if (attacco != 0) {
        // An explicit side wins over latoCam: lato 0 with latoCam 1 gives LFT. If both are 0,
        // neither offset record is written.
        const int latoScritto = lato != 0 ? lato : latoCam;
        if (latoScritto != 0) {
            // OFFSET is added to OFFSETCAM only when the flag asks for it, or when the type is 0
            // and the kerf member is practically zero. offsetAttivo records this so that
            // ScriviFineLavorazione can close it.
            if ((static_cast<unsigned>(flag) & FlagCianfrino::SenzaCompensazione) ||
                (tipoCianfrino == 0 && std::fabs(kerf) < 0.0002)) {
                file->Scrivi("4,OFFSET,%s\n", LatoCLF(latoScritto));
                offsetAttivo = true;
            }
            file->Scrivi("68,OFFSETCAM,%s\n", LatoCLF(latoScritto));
        }
        file->Scrivi("30,ATTACCO IN,%d,%f,%d,%f,%i,%i,%i,%f,%f,%f\n", numeroAttacchi, angoloCianfrino,
                     std::abs(attacco), lunghezzaAttacco, attaccoAutomatico, tipoCianfrino, sottotipoCianfrino,
                     cianfrinoA, cianfrinoB, cianfrinoC);
    }
    // Written even when attacco is 0. cianfrinoA is left out here and appears only in ATTACCO IN.
    file->Scrivi("32,CHANFER,%f,%d,%i,%i,%f,%f\n", angoloCianfrino, attaccoAutomatico, tipoCianfrino,
                 sottotipoCianfrino, cianfrinoB, cianfrinoC);
}

void CRapidiAutomatici::ScriviDefinizionePezzo3D(CScrittoreTesto* file, double z, int lato, int attacchi, bool taglio,
                                                 int passata, int passate, int contatore, double s, int latoCam)
{
    if (taglio) file->Scrivi("5,CUTTING\n");
    file->Scrivi("13,DEF,ON,1,%f,%i,%i,%i,%f\n", z, passata, passate, contatore, s);
    // Here OFFSET does not depend on flags or kerf, so a 3D definition always leaves offsetAttivo
    // set.
    file->Scrivi("4,OFFSET,%s\n", LatoCLF(lato));
    offsetAttivo = true;
    if (latoCam != 0) file->Scrivi("68,OFFSETCAM,%s\n", LatoCLF(latoCam));
    file->Scrivi("30,ATTACCO IN,%d\n", attacchi);
}

void CRapidiAutomatici::ScriviInizioTracciatura(CScrittoreTesto* file, bool disegna)
{
    if (disegna) file->Scrivi("6,DRAW\n");
    file->Scrivi("13,DEF,ON,0\n");
}

// Closes the definition alone and leaves offsetAttivo untouched; ScriviFineLavorazione is the one
// that also ends the offsets.
void CRapidiAutomatici::ScriviFineDefinizione(CScrittoreTesto* file) { file->Scrivi("13,DEF,OFF,1\n"); }

void CRapidiAutomatici::ScriviFineLavorazione(CScrittoreTesto* file)
{
    // OFFSET,OFF is written only if a definition turned it on, and the reset prevents a second one
    // at the next call. OFFSETCAM,OFF and DEF,OFF follow unconditionally.
    if (offsetAttivo) {
        file->Scrivi("4,OFFSET,OFF\n");
        offsetAttivo = false;
    }
    file->Scrivi("69,OFFSETCAM,OFF\n");
    file->Scrivi("13,DEF,OFF,1\n");
}

void CRapidiAutomatici::ScriviAttaccoUscita(CScrittoreTesto* file, int n) { file->Scrivi("31,ATTACCO OUT,%d\n", n); }

void CRapidiAutomatici::ScriviFineMacro(CScrittoreTesto* file) { file->Scrivi("18,END MACRO\n"); }

void CRapidiAutomatici::ScriviIcona(CScrittoreTesto* file, const char* s1, const char* s2, const char* s3, int numero,
                                    double cx, double cy, double sx, double sy, double larghezza, double altezza)
{
    // Shares the number 32 with CHANFER, so the word after it tells them apart. The same numero
    // closes this record and opens the ICONA one, linking the two.
    file->Scrivi("32,DATIICONA,%s,%s,%s,%.15g,%.15g,%.15g,%.15g,%i\n", CampoCLF(s1).GetString(),
                 CampoCLF(s2).GetString(), CampoCLF(s3).GetString(), 0.0, 0.0, larghezza, altezza, numero);
    file->Scrivi("17,ICONA,%i,%.15g,%.15g,0,%i,%.15g,%.15g,0,0\n", numero, cx, cy, numero, sx, sy);
}

bool CRapidiAutomatici::ScriviCLFIntestazione(CScrittoreTesto& file, const char* percorso, CVantrelDoc* documento,
                                              double spessore, const char* macchina, const char* materiale,
                                              double kerfTesta, double avanzamento)
{
    // On failure the user sees the path, nothing is written and the result is false. On success
    // the file stays open for the records that follow the header.
    if (!file.Apri(percorso)) {
        CString testo;
        testo.Format("%s\n%s", TestoDaId(IDS_SCRITTURA_IMPOSSIBILE, "Impossibile scrivere il file").GetString(), percorso);
        AfxMessageBox(testo, MB_OK | MB_ICONSTOP);
        return false;
    }
    ScriviCLFIntestazioneRecord(file, documento, spessore, macchina, materiale, kerfTesta, avanzamento);
    return true;
}

// Works on a writer that is already open and dereferences documento without a test, so it must not
// be null.
void CRapidiAutomatici::ScriviCLFIntestazioneRecord(CScrittoreTesto& file, CVantrelDoc* documento, double spessore,
                                                    const char* macchina, const char* materiale, double kerfTesta,
                                                    double avanzamento)
{
    CQuadrotto disegno = documento->IngombroTotale(false);
    // The drawing's extents stand in for the sheet unless a matching block is found below.
    CQuadrotto lastra = disegno;
    if (CLivello* blocchi = documento->livelloBlocchi) {
        for (INT_PTR i = 0; i < blocchi->enti.GetSize(); ++i) {
            auto* b = dynamic_cast<CBlocco*>(blocchi->enti[i]);
            if (!b || b->Cancellato()) continue;
            // Upper-casing works on a copy, so the block keeps its name. The match ignores case
            // and position: "Lastra_01" qualifies.
            CString nome = b->nome;
            nome.MakeUpper();
            if (nome.Find("LASTRA") < 0) continue;
            lastra = b->Estensione();
            // The first match in list order wins; later ones are ignored.
            break;
        }
    }
    CString programma = documento->GetTitle();
    // Cutting at the last dot removes only the final extension: "pezzo.v2.dxf" becomes "pezzo.v2".
    const int punto = programma.ReverseFind('.');
    if (punto >= 0) programma = programma.Left(punto);
    // Sheet size comes first, drawing size second; they are equal when no sheet block exists.
    file.Scrivi("15,PROGRAM,%s,%.15g,%.15g,1,1,VANTREL,%.15g,%.15g,0\n", CampoCLF(programma).GetString(),
                lastra.Larghezza(), lastra.Altezza(), disegno.Larghezza(), disegno.Altezza());
    file.Scrivi("16,THICKNESS,%f,%s,%s,0\n", spessore, CampoCLF(macchina).GetString(),
                CampoCLF(materiale).GetString());
    // This is the kerfTesta argument, not the kerf member tested in ScriviDefinizionePezzo.
    file.Scrivi("14,KERF,%.15g\n", kerfTesta);
    file.Scrivi("8,FEED,%.15g\n", avanzamento);
}
