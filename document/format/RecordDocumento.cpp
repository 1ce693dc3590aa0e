// The records of the native file that are not entities: drawing extents, material, program,
// work-field extents, note and texts, grid and background settings, background and preview
// pictures, layers and their placement.
#include "document/format/RecordDocumento.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/CVantrelDoc.h"
#include "document/format/RegistroFormato.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/Testi.h"
#include "integration/ServiziSistema.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {
// Bytes of the stack buffer in LeggiImmagineSfondo; LeggiRiga is given the same size as its limit.
constexpr int LUNGHEZZA_RIGA_IMMAGINE = 1024;

// Returns 0 when the text holds no number, so a 1105 record without a value selects extent 0, or
// none if the list is empty.
double PrimoNumero(const char* p)
{
    CampiRecord c(p, 1);
    return c.numero > 0 ? c.Reale(0) : 0;
}

// The image's data lines, counted: a count from the file may be anything up to INT_MAX.
void AggiungiRighe(int& contatore, int righe)
{
    if (righe <= 0) return;
    // The room left is compared before adding, because a signed sum past INT_MAX is undefined.
    // With the counter at INT_MAX - 5, a count of 10 stops at INT_MAX.
    contatore = righe > INT_MAX - contatore ? INT_MAX : contatore + righe;
}

// Only the low byte decides: 1, -1 and 257 are true, while 0 and 256 are false.
bool Intero8(int v) { return static_cast<BYTE>(v) != 0; }

// The text between the first and the last quote, split into a file name and an optional
// name between "<" and ">".
void LeggiNomeSfondo(const CString& riga, CSfondo& sfondo)
{
    const int primo = riga.Find('"');
    const int ultimo = riga.ReverseFind('"');
    // With no quotes, or only one, the path and the name already held stay as they are.
    if (primo < 0 || ultimo <= primo) return;
    CString testo = riga.Mid(primo + 1, ultimo - primo - 1);
    // The search starts at 1, so "<" separates only when a path stands before it. The text
    // pic.bmp<abc> gives path pic.bmp and name abc; without a complete pair the whole text becomes
    // the path and NomeDispositivo is not touched.
    const int apre = testo.Find('<', 1);
    const int chiude = apre > 0 ? testo.Find('>', apre + 1) : -1;
    if (apre > 0 && chiude > apre) {
        sfondo.NomeDispositivo = testo.Mid(apre + 1, chiude - apre - 1);
        sfondo.Percorso = testo.Left(apre);
    } else {
        sfondo.Percorso = testo;
    }
}

// The layer's placement or the first layer with the number, suspended or not.
CLivello* PrimoLivello(CVantrelDoc& doc, int numero)
{
    for (INT_PTR i = 0; i < doc.livelli.GetSize(); ++i)
        if (doc.livelli[i]->numero == numero) return doc.livelli[i];
    return nullptr;
}

// A palette-index colour of record 200 (0x01000000 + i) as the colour it stands for.
COLORREF ColoreLivello(int valore)
{
    static const COLORREF tabella[19] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                         0xC0C0C0, 0,        0,        0xFFFFFF, 0,        0x808080, 0x0000FF,
                                         0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00};
    // Going through unsigned into 64 bits keeps the subtraction from wrapping: a negative value
    // becomes a large index and fails the range test. 0x0100000D gives i = 13 and so 0x0000FF,
    // which is red in a COLORREF.
    const long long i = static_cast<long long>(static_cast<unsigned>(valore)) - 0x01000000LL;
    // Slots 8, 9 and 11 are fillers; without the exclusion those indexes would turn black instead
    // of keeping the stored value.
    if (i >= 0 && i <= 18 && i != 8 && i != 9 && i != 11) return tabella[i];
    return static_cast<COLORREF>(valore);
}

// Creates the layer or overwrites the one that already has the number, so a repeated record 200
// does not add a second layer. A record with fewer than five numbers is refused before the
// document is changed.
void LeggiLivello(CVantrelDoc& doc, CString& riga, bool& errore)
{
    CampiRecord c(riga, 5);
    if (c.numero < 5) {
        errore = true;
        return;
    }
    CString nome;
    int virgole = 0;
    // The name is everything after the fifth comma, so it may contain commas itself.
    // "3,0,2,0,255,Muri_esterni" gives "Muri esterni"; with only four commas the name stays empty.
    for (int i = 0; i < riga.GetLength(); ++i)
        if (riga[i] == ',' && ++virgole == 5) {
            nome = riga.Mid(i + 1);
            break;
        }
    nome.Trim();
    // Counterpart of SenzaSpazi, which writes spaces as underscores.
    nome.Replace('_', ' ');
    const int numero = c.Intero(0);
    CLivello* l = PrimoLivello(doc, numero);
    if (!l) {
        l = new CLivello;
        doc.livelli.Add(l);
    }
    int spessore = c.Intero(2);
    // The width is held within 1 to 20: 0 becomes 1 and 35 becomes 20.
    if (spessore < 1) spessore = 1;
    if (spessore > 20) spessore = 20;
    l->numero = numero;
    l->nome = nome;
    l->spessore = spessore;
    l->stile = c.Intero(3);
    l->colore = ColoreLivello(c.Intero(4));
    l->flag = static_cast<WORD>(c.Intero(1)) | LIVELLO_DEFINITO_DA_FILE;
    // versioneFile comes from record 1103, so that record has to be read before the layers for
    // this test to see the file's own version.
    if (doc.versioneFile < 105) l->flag |= LIVELLO_STAMPATO;
    if (numero == -4 || numero == -2) l->flag |= LIVELLO_NON_SCRITTO;
    if (numero == LIVELLO_BLOCCHI) {
        // The document keeps a pointer to the same object that is in the list, not a copy, so
        // removing that layer from the list means resetting this pointer too.
        doc.livelloBlocchi = l;
        doc.numeroLivelloBlocchi = numero;
    }
}

// Each of the codes 1000 to 1003 fills one group of three in the layer's array of twelve numbers.
// The layer must already exist, so its record 200 has to come first; an unknown number is an error
// and nothing is stored.
void LeggiPosizione(CVantrelDoc& doc, int codice, CString& riga, bool& errore)
{
    CampiRecord c(riga, 4);
    CLivello* l = nullptr;
    if (codice == 1000) {
        if (c.numero < 3) {
            errore = true;
            return;
        }
        // In record 1000 the layer's name stands between the coordinates and the number. The
        // number is therefore taken after the last comma, which works even if the name contains
        // commas, and only three leading numbers are required.
        const int ultima = riga.ReverseFind(',');
        l = ultima >= 0 ? doc.TrovaLivello(std::atoi(riga.GetString() + ultima + 1)) : nullptr;
    } else {
        if (c.numero < 4) {
            errore = true;
            return;
        }
        l = PrimoLivello(doc, c.Intero(3));
    }
    if (!l) {
        errore = true;
        return;
    }
    // Code 1002 gives offset 6, so its values go to elements 6, 7 and 8.
    double* p = l->posizione + 3 * (codice - 1000);
    p[0] = c.Reale(0);
    p[1] = c.Reale(1);
    p[2] = c.Reale(2);
}

void LeggiIngombro(CVantrelDoc& doc, int codice, CString& riga, bool& errore)
{
    CIngombro ing;
    // In a 1106 line the quoted name stands ahead of the nine numbers, so it is dealt with before
    // the fields are counted from the start.
    if (codice == 1106) ing.nome = EstraiTestoTraVirgolette(riga);
    CampiRecord c(riga, 9);
    if (c.numero < 9) {
        errore = true;
        return;
    }
    ing.rettangolo.xmin = c.Reale(0);
    ing.rettangolo.ymin = c.Reale(1);
    ing.rettangolo.xmax = c.Reale(2);
    ing.rettangolo.ymax = c.Reale(3);
    ing.flag = static_cast<WORD>(c.Intero(4));
    ing.stile = c.Intero(5);
    ing.spessore = c.Intero(6);
    ing.colore = static_cast<COLORREF>(c.Intero(7));
    ing.coloreSfondo = static_cast<COLORREF>(c.Intero(8));
    doc.ingombri.Add(ing);
}

// The number of commas selects the form. Five commas mean that the sixth value is the index of the
// current extent, and the rectangle before it is not used; three or four mean that the record
// itself describes an extent, which is appended and made current.
void LeggiIngombroCorrente(CVantrelDoc& doc, CString& riga, bool& errore)
{
    const int virgole = ContaVirgole(riga);
    CampiRecord c(riga, 6);
    if (virgole == 5) {
        if (c.numero < 6) errore = true;
        else doc.ingombroCorrente = c.Intero(5);
        return;
    }
    if (virgole != 4 && virgole != 3) {
        errore = true;
        return;
    }
    if (c.numero < virgole + 1) {
        errore = true;
        return;
    }
    CIngombro ing;
    ing.rettangolo.Imposta(c.Reale(0), c.Reale(1), c.Reale(2), c.Reale(3));
    // Only the five-value form carries visibility; with four values the flag keeps what the
    // constructor gave it.
    if (virgole == 4 && c.Intero(4) == 0) ing.flag &= ~INGOMBRO_VISIBILE;
    doc.ingombroCorrente = static_cast<int>(doc.ingombri.Add(ing));
}

void LeggiSfondoInFile(CVantrelDoc& doc, CString& riga)
{
    // Only settings and path are read here, not the pixels. Seven commas before the quote are the
    // older form, eight a single pixel size, and eleven the form with the colour key that
    // ScriviRecordSfondo writes.
    CSfondo& s = doc.sfondo;
    // Commas inside the quoted file name do not choose the form.
    const int virgolette = riga.Find('"');
    const CString campi = virgolette >= 0 ? riga.Left(virgolette) : riga;
    const int virgole = ContaVirgole(campi);
    CampiRecord c(campi, 11);
    // Missing fields take a default instead of raising an error, so a short record still gives
    // usable settings, such as a pixel size of 1.
    auto intero = [&](int i, int predefinito) { return i < c.numero ? c.Intero(i) : predefinito; };
    auto reale = [&](int i, double predefinito) { return i < c.numero ? c.Reale(i) : predefinito; };
    CxImageZev& im = s.Immagine;
    if (virgole == 7) {
        // Older form: enabled, printed, transparency, level, an integer where xmin is kept,
        // then ymin and the pixel size.
        s.Presente = intero(0, 0) != 0;
        s.StampaBitmap = intero(1, 0) != 0;
        s.Trasparente = intero(2, 0) != 0;
        s.Opacita = static_cast<BYTE>(intero(3, 0));
        im.Posizionamento.xmin = intero(4, 0);
        im.Posizionamento.ymin = reale(5, 0);
        s.DimensionePixelX = s.DimensionePixelY = reale(6, 1);
        s.DaDispositivo = false;
        s.ColoreChiaveAttivo = false;
    } else {
        s.Presente = intero(0, 0) != 0;
        s.DaDispositivo = intero(1, 0) != 0;
        s.StampaBitmap = intero(2, 0) != 0;
        s.Trasparente = intero(3, 0) != 0;
        s.Opacita = static_cast<BYTE>(intero(4, 0));
        im.Posizionamento.xmin = reale(5, 0);
        im.Posizionamento.ymin = reale(6, 0);
        s.DimensionePixelX = reale(7, 1);
        // The eight-comma form has one pixel size, which serves for both directions.
        s.DimensionePixelY = virgole == 8 ? s.DimensionePixelX : reale(8, s.DimensionePixelX);
        if (virgole == 11) {
            s.ColoreChiaveAttivo = intero(9, 0) != 0;
            s.ColoreChiave = static_cast<COLORREF>(intero(10, 0xFFFFFF));
        } else {
            // Forms without a colour key switch it off and reset it to white, so the key of an
            // earlier background does not remain.
            s.ColoreChiaveAttivo = false;
            s.ColoreChiave = 0xFFFFFF;
        }
    }
    LeggiNomeSfondo(riga, s);
}

// The image line "1200,…" of an embedded background: nine values, then its data.
bool LeggiImmagineSfondo(CVantrelDoc& doc, CLettoreTesto* file, CxImageZev& im, int tipo, int& contatore)
{
    char riga[LUNGHEZZA_RIGA_IMMAGINE];
    if (!file || !file->LeggiRiga(riga, sizeof riga)) return false;
    // This line is read here and not by the caller, so it has to be added to the line counter
    // here.
    ++contatore;
    // The line still begins with its code, so field 0 is 1200 and the line count is field 1. In
    // LeggiImmagineAnteprima the code is already gone and the same count is field 0.
    CampiRecord c(riga, 9);
    if (c.numero < 9) return false;
    im.Posizionamento.xmin = c.Reale(4);
    im.Posizionamento.ymin = c.Reale(5);
    im.Posizionamento.xmax = c.Reale(6);
    im.Posizionamento.ymax = c.Reale(7);
    im.Angolo = c.Reale(8);
    const int righe = c.Intero(1);
    // The announced lines are counted before the picture is read, so the counter advances even if
    // the reading fails.
    AggiungiRighe(contatore, righe);
    return im.LeggiRecordImmagine(file->File(), righe, c.Intero(2), c.Intero(3), true, tipo,
                                  [&doc, file](std::FILE*) { doc.AvanzaLettura(file); });
}

// Reads the settings, then the two picture records that must follow in the file. The numbers are
// taken only from the text before the quote, so digits in a file name cannot pass for fields.
void LeggiSfondoIncorporato(CVantrelDoc& doc, CLettoreTesto* file, CString& riga, int& contatore, bool& errore)
{
    const int virgolette = riga.Find('"');
    CampiRecord c(virgolette >= 0 ? riga.Left(virgolette) : riga, 19);
    if (c.numero < 19) {
        errore = true;
        return;
    }
    CSfondo& s = doc.sfondo;
    s.Presente = c.Intero(0) != 0;
    s.DaDispositivo = c.Intero(1) != 0;
    s.StampaBitmap = c.Intero(2) != 0;
    s.Trasparente = c.Intero(3) != 0;
    s.Opacita = static_cast<BYTE>(c.Intero(4));
    s.ColoreChiaveAttivo = c.Intero(5) != 0;
    s.ColoreChiave = static_cast<COLORREF>(c.Intero(6));
    s.ModificaBitmap = c.Intero(7) != 0;
    s.TipoFile = c.Intero(8);
    s.DimensionePixelX = c.Reale(9);
    s.DimensionePixelY = c.Reale(10);
    for (int i = 0; i < 4; ++i) {
        // The corners are x, y pairs from field 11: corner 0 uses 11 and 12, corner 3 uses 17 and
        // 18, the last of the nineteen.
        s.Immagine.Vertici[i].x = c.Reale(11 + 2 * i);
        s.Immagine.Vertici[i].y = c.Reale(12 + 2 * i);
    }
    LeggiNomeSfondo(riga, s);
    // The low four bits are the picture format and the bits above them the quality: 0x5A1 means
    // format 1 and quality 90.
    const int tipo = s.TipoFile & 0xF;
    // The order must match ScriviRecordSfondo, which writes Immagine first and ImmagineDiritta
    // second.
    for (CxImageZev* im : {&s.Immagine, &s.ImmagineDiritta}) LeggiImmagineSfondo(doc, file, *im, tipo, contatore);
    // An unrotated copy read with pixels is the one the picture's turns render from; its corners
    // are not stored, and at (0, 0) the next turn would take the turned picture as its copy.
    CxImageZev& diritta = s.ImmagineDiritta;
    if (diritta.IsValid()) {
        const CQuadrotto& r = diritta.Posizionamento;
        diritta.Vertici[0] = r.AltoSinistra();
        diritta.Vertici[1] = r.BassoSinistra();
        diritta.Vertici[2] = r.BassoDestra();
        diritta.Vertici[3] = r.AltoDestra();
    }
    // Called last, when the key, the opacity and both pictures are in place.
    s.ApplicaChiaveEOpacita();
    doc.fileSfondo = false;
}

void LeggiImmagineAnteprima(CVantrelDoc& doc, CLettoreTesto* file, CString& riga, int& contatore, bool& errore)
{
    CampiRecord c(riga, 9);
    if (c.numero < 3) {
        errore = true;
        return;
    }
    // Shorter records carry no format, and 1 is assumed for them.
    const int tipo = c.numero < 9 ? 1 : c.Intero(8);
    const int righe = c.Intero(0);
    AggiungiRighe(contatore, righe);
    CxImageZev& im = doc.sfondo.Immagine;
    const bool letta = im.LeggiRecordImmagine(file ? file->File() : nullptr, righe, c.Intero(1), c.Intero(2),
                                              doc.anteprimaGrafica, tipo,
                                              [&doc, file](std::FILE*) { doc.AvanzaLettura(file); });
    // Outside a preview, or when the picture cannot be read, the background is not marked present
    // and reading goes on with the next record.
    if (!doc.anteprimaGrafica || !letta) return;
    // The picture is placed at one drawing unit per pixel: 640 by 480 pixels cover (0, 0) to (640,
    // 480).
    im.Posizionamento.xmin = 0;
    im.Posizionamento.ymin = 0;
    im.Posizionamento.xmax = im.GetWidth();
    im.Posizionamento.ymax = im.GetHeight();
    doc.sfondo.Presente = true;
    doc.fileSfondo = false;
    // A preview shows the stored picture: nothing after it is read.
    if (file && file->File()) std::fseek(file->File(), 0, SEEK_END);
}

void LeggiGriglia(CVantrelDoc& doc, CString& riga, bool& errore)
{
    // All twenty values are required before any setting changes, and their order is that of record
    // 1112 in ScriviRecordImpostazioni; a value added there has to be added here at the same
    // place.
    CampiRecord c(riga, 20);
    if (c.numero < 20) {
        errore = true;
        return;
    }
    ImpostazioniGriglia& g = doc.griglia;
    g.aggancia = Intero8(c.Intero(0));
    g.stampa = Intero8(c.Intero(1));
    g.visualizza = Intero8(c.Intero(2));
    g.abilita = Intero8(c.Intero(3));
    g.tipo1 = Intero8(c.Intero(4));
    g.tipo2 = Intero8(c.Intero(5));
    g.colorePenna1 = static_cast<COLORREF>(c.Intero(6));
    g.stilePenna1 = c.Intero(7);
    g.spessorePenna1 = c.Intero(8);
    g.colorePenna2 = static_cast<COLORREF>(c.Intero(9));
    g.stilePenna2 = c.Intero(10);
    g.spessorePenna2 = c.Intero(11);
    g.origineX = c.Reale(12);
    g.origineY = c.Reale(13);
    g.passo1 = c.Reale(14);
    g.passo2 = c.Reale(15);
    g.colore1 = static_cast<COLORREF>(c.Intero(16));
    g.colore2 = static_cast<COLORREF>(c.Intero(17));
    g.testo1 = Intero8(c.Intero(18));
    g.testo2 = Intero8(c.Intero(19));
    // Runs after the colour, style and width of both pens have been set.
    g.CreaPenne();
}

void LeggiNota(CVantrelDoc& doc, CString& riga)
{
    CString testo = riga;
    // Trimming comes before the decoding, otherwise line breaks at the start or end of the note,
    // still written as _LF_ and _CR_, would be lost.
    testo.Trim();
    testo.Replace("_LF_", "\n");
    testo.Replace("_CR_", "\r");
    doc.nota = testo;
}

void LeggiTestoDocumento(CVantrelDoc& doc, CString& riga)
{
    // atoi stops at the comma, so only the leading index is read. An index outside the sixteen
    // texts is ignored without an error.
    const int indice = std::atoi(riga);
    if (indice < 0 || indice > 15) return;
    const int virgola = riga.Find(',');
    CString testo = virgola >= 0 ? riga.Mid(virgola + 1) : CString();
    // One quote is removed at each end and the inner ones stay: 3,"A, "B"" gives A, "B" in text 3.
    // Emptiness is tested again for the closing quote, because a lone quote leaves nothing after
    // the first step.
    if (!testo.IsEmpty() && testo[0] == '"') testo = testo.Mid(1);
    if (!testo.IsEmpty() && testo[testo.GetLength() - 1] == '"') testo = testo.Left(testo.GetLength() - 1);
    doc.testiDocumento[indice] = testo;
}

// Works on a copy, so the layer in the document keeps its name with spaces.
CString SenzaSpazi(const CString& nome)
{
    CString n = nome;
    n.Replace(' ', '_');
    // A line break inside the name would end the record.
    n.Replace('\r', '_');
    n.Replace('\n', '_');
    return n;
}
} // namespace

// Accepts the codes that the switch in LeggiRecordDocumento handles, so its default branch is
// reached only by codes refused here. The two lists have to change together.
bool CodiceRecordDocumento(int codice)
{
    if (codice == 200 || (codice >= 1000 && codice <= 1003)) return true;
    if (codice >= 1100 && codice <= 1113 && codice != 1111) return true;
    return codice == 1200 || codice == 1202;
}

// Takes one record, with riga holding the text after the code and its comma, and sets errore anew
// on each call. The picture records 1200 and 1202 also consume the lines that follow from file and
// add them to contatore. Some records depend on earlier ones: 1103 before 200, 200 before its
// positions, the extents before 1105.
void LeggiRecordDocumento(CVantrelDoc& doc, CLettoreTesto* file, int codice, CString& riga, int& contatore,
                          bool& errore)
{
    errore = false;
    switch (codice) {
    case 200: LeggiLivello(doc, riga, errore); break;
    case 1000:
    case 1001:
    case 1002:
    case 1003: LeggiPosizione(doc, codice, riga, errore); break;
    // Accepted but not used: ScriviRecordIntestazione computes the drawing's extents afresh when
    // saving.
    case 1100: break;
    case 1101: LeggiIngombroCorrente(doc, riga, errore); break;
    case 1102: {
        CampiRecord c(riga, 5);
        // Older, shorter records leave the missing values at 0, except pesoSpecifico, which keeps
        // its current value when the record is empty.
        doc.spessoreMateriale = doc.valoreMateriale = doc.larghezzaLavoro = doc.altezzaLavoro = 0;
        if (c.numero > 0) doc.pesoSpecifico = c.Reale(0);
        if (c.numero > 1) doc.spessoreMateriale = c.Reale(1);
        if (c.numero > 2) doc.valoreMateriale = c.Reale(2);
        if (c.numero > 3) doc.larghezzaLavoro = c.Reale(3);
        if (c.numero > 4) doc.altezzaLavoro = c.Reale(4);
        break;
    }
    case 1103: {
        // The build number follows the last closing parenthesis, and atoi skips the space before
        // it: "(X) 120 " gives 120. Without a parenthesis or a positive number the version stays
        // unchanged.
        const int parentesi = riga.ReverseFind(')');
        if (parentesi < 0) break;
        const int build = std::atoi(riga.GetString() + parentesi + 1);
        if (build > 0) doc.versioneFile = build;
        break;
    }
    case 1104:
    case 1106: LeggiIngombro(doc, codice, riga, errore); break;
    case 1105: {
        const double v = PrimoNumero(riga);
        const INT_PTR n = doc.ingombri.GetSize();
        // The range is tested on the double, since converting one that does not fit an int is
        // undefined. With three extents 2.7 selects 2, while 3 and -1 both give -1, no current
        // extent.
        doc.ingombroCorrente = v < 0 || v >= static_cast<double>(n) ? -1 : static_cast<int>(v);
        break;
    }
    case 1107: LeggiSfondoInFile(doc, riga); break;
    case 1108: {
        CampiRecord c(riga, 2);
        if (c.numero < 2) errore = true;
        else doc.valore1108 = c.Intero(1);
        break;
    }
    case 1109: LeggiNota(doc, riga); break;
    case 1110: LeggiTestoDocumento(doc, riga); break;
    case 1112: LeggiGriglia(doc, riga, errore); break;
    case 1113: {
        CampiRecord c(riga, 5);
        if (c.numero < 5) {
            errore = true;
            break;
        }
        doc.coloriSfondo.sfumato = Intero8(c.Intero(0));
        doc.coloriSfondo.sfondo0 = static_cast<COLORREF>(c.Intero(1));
        doc.coloriSfondo.sfondo1 = static_cast<COLORREF>(c.Intero(2));
        doc.coloriSfondo.sfondo2 = static_cast<COLORREF>(c.Intero(3));
        doc.coloriSfondo.principale = static_cast<COLORREF>(c.Intero(4));
        break;
    }
    case 1200: LeggiImmagineAnteprima(doc, file, riga, contatore, errore); break;
    case 1202: LeggiSfondoIncorporato(doc, file, riga, contatore, errore); break;
    default: errore = true; break;
    }
}

bool ScriviRecordIntestazione(CVantrelDoc& doc, CScrittoreTesto& f)
{
    CQuadrotto disegno;
    // The extents are computed once and passed on, as they serve both record 1100 and the default
    // work-field size.
    doc.CalcolaIngombro(disegno, false, false, false);
    return ScriviRecordIngombroDisegno(doc, f, disegno) && ScriviRecordIngombri(doc, f);
}

bool ScriviRecordIngombroDisegno(CVantrelDoc& doc, CScrittoreTesto& f, const CQuadrotto& disegno)
{
    // An empty drawing has no record 1100.
    if (!disegno.Vuoto()) f.Scrivi("1100,%.8f,%.8f,%.8f,%.8f\n", disegno.xmin, disegno.ymin, disegno.xmax, disegno.ymax);
    const INT_PTR n = doc.ingombri.GetSize();
    if (doc.ingombroCorrente >= 0 && doc.ingombroCorrente < n) {
        const CIngombro& c = doc.ingombri[doc.ingombroCorrente];
        // This is the six-value form, from which LeggiIngombroCorrente takes only the index at the
        // end.
        f.Scrivi("1101,%.8f,%.8f,%.8f,%.8f,%i,%i\n", c.rettangolo.xmin, c.rettangolo.ymin, c.rettangolo.xmax,
                 c.rettangolo.ymax, c.flag & INGOMBRO_VISIBILE, doc.ingombroCorrente);
    }
    // When both sizes are practically zero, the work field takes the drawing's size: x from 10 to
    // 110 gives a width of 100. This changes the document and not just the file; if only one size
    // is zero, both stay.
    if (std::fabs(doc.larghezzaLavoro) < 0.0002 && std::fabs(doc.altezzaLavoro) < 0.0002) {
        doc.larghezzaLavoro = disegno.xmax - disegno.xmin;
        doc.altezzaLavoro = disegno.ymax - disegno.ymin;
    }
    f.Scrivi("1102,%.8f,%.8f,%.8f,%.8f,%.8f\n", doc.pesoSpecifico, doc.spessoreMateriale, doc.valoreMateriale,
             doc.larghezzaLavoro, doc.altezzaLavoro);
    return !f.Fallito();
}

bool ScriviRecordIngombri(CVantrelDoc& doc, CScrittoreTesto& f)
{
    const INT_PTR n = doc.ingombri.GetSize();
    // Read back as the file's version: below 105 it would mark every layer printed.
    CString build = LeggiBuild();
    // atoi gives 0 for a build that is empty or not a number, so that case is also written as
    // 9999.
    if (std::atoi(build) < 105) build = "9999";
    f.Scrivi("1103,(%s) %s \n", "Vantrel", build.GetString());
    for (INT_PTR i = 0; i < n; ++i) {
        const CIngombro& c = doc.ingombri[i];
        // The name decides the code, and the nine numbers after it are the same for both. Quotes
        // inside the name are doubled so that they do not end it.
        if (c.nome.IsEmpty()) f.ScriviTesto("1104,");
        else f.Scrivi("1106,\"%s\",", RaddoppiaVirgolette(c.nome).GetString());
        f.Scrivi("%.8f,%.8f,%.8f,%.8f,%i,%i,%i,%i,%i\n", c.rettangolo.xmin, c.rettangolo.ymin, c.rettangolo.xmax,
                 c.rettangolo.ymax, c.flag, c.stile, c.spessore, static_cast<int>(c.colore),
                 static_cast<int>(c.coloreSfondo));
    }
    // Must follow the extents, because the reader compares this index with the number of extents
    // it has already loaded.
    if (doc.ingombroCorrente >= 0) f.Scrivi("1105,%i\n", doc.ingombroCorrente);
    return !f.Fallito();
}

// The SalvaBitmap setting chooses between two results: any value but 0 embeds both pictures after
// record 1202, while 0 saves one picture as a separate file and writes record 1107 with its name.
// TipoFile is taken from the settings each time and replaces the document's value.
bool ScriviRecordSfondo(CVantrelDoc& doc, CScrittoreTesto& f, const char* percorso)
{
    CSfondo& s = doc.sfondo;
    const int salva = LeggiProfiloIntero("Sfondo", "SalvaBitmap", 1);
    s.TipoFile = LeggiProfiloIntero("Sfondo", "TipoFile", 1);
    const int tipo = s.TipoFile & 0xF;
    // A TipoFile of 1 has no quality bits, so the quality is 0 here and becomes 90.
    int qualita = s.TipoFile >> 4;
    if (qualita < 1) qualita = 90;
    if (salva != 0) {
        CxImageZev& im = s.Immagine;
        f.Scrivi("1202,%i,%i,%i,%i,%i,%i,%i,%i,%i,%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,%.8f,\"%s<%s>\"\n",
                 s.Presente, s.DaDispositivo, s.StampaBitmap, s.Trasparente, s.Opacita, s.ColoreChiaveAttivo,
                 static_cast<int>(s.ColoreChiave), s.ModificaBitmap, s.TipoFile, s.DimensionePixelX, s.DimensionePixelY, im.Vertici[0].x,
                 im.Vertici[0].y, im.Vertici[1].x, im.Vertici[1].y, im.Vertici[2].x, im.Vertici[2].y,
                 im.Vertici[3].x, im.Vertici[3].y, s.Percorso.GetString(), s.NomeDispositivo.GetString());
        // The first picture that cannot be written ends the function with false, after the 1202
        // line has already gone out.
        for (CxImageZev* i : {&s.Immagine, &s.ImmagineDiritta})
            if (!i->ScriviRecordImmagine(f, tipo, qualita)) return false;
        return !f.Fallito();
    }
    // The picture goes beside the drawing, named after it.
    CString cartella = percorso ? percorso : "";
    // For /a/casa.xyz the folder is /a/ and the name casa. A null path gives an empty folder and
    // an empty name.
    const int barra = cartella.ReverseFind('/');
    CString nome = barra >= 0 ? cartella.Mid(barra + 1) : cartella;
    cartella = barra >= 0 ? cartella.Left(barra + 1) : CString();
    const int punto = nome.ReverseFind('.');
    // A dot in first place does not count as the start of an extension, so such a name is kept
    // whole.
    if (punto > 0) nome = nome.Left(punto);
    CString estensione;
    const DWORD formato = EstensioneImmagine(tipo, &estensione);
    // The stored path has no folder; the folder is added only for saving.
    s.Percorso = nome + estensione;
    // The record names the file, so it is written also for a picture that came inside the
    // drawing and has no file of its own yet.
    if (doc.fileSfondo || s.Immagine.IsValid()) {
        CxImageZev& im = s.Immagine;
        // The limit is applied before the cast, because a BYTE would turn 300 into 44.
        im.SetJpegQuality(static_cast<BYTE>(qualita > 100 ? 100 : qualita));
        // Converts millimetres per pixel to dots per inch: 0.254 gives 100. A size of zero or less
        // is skipped, which also avoids dividing by zero.
        if (s.DimensionePixelX > 0) im.SetXDPI(std::lround(25.4 / s.DimensionePixelX));
        if (s.DimensionePixelY > 0) im.SetYDPI(std::lround(25.4 / s.DimensionePixelY));
        // If the picture cannot be saved, no record 1107 is written.
        if (!im.Save(cartella + s.Percorso, formato)) return false;
    }
    CxImageZev& im = s.Immagine;
    // Eleven numbers put eleven commas before the quote, which is how LeggiSfondoInFile recognises
    // this form.
    f.Scrivi("1107,%i,%i,%i,%i,%i,%.8f,%.8f,%.8f,%.8f,%i,%i,\"%s<%s>\"\n", s.Presente, s.DaDispositivo, s.StampaBitmap,
             s.Trasparente, s.Opacita, im.Posizionamento.xmin, im.Posizionamento.ymin, s.DimensionePixelX, s.DimensionePixelY,
             s.ColoreChiaveAttivo, static_cast<int>(s.ColoreChiave), s.Percorso.GetString(), s.NomeDispositivo.GetString());
    return !f.Fallito();
}

bool ScriviRecordImpostazioni(CVantrelDoc& doc, CScrittoreTesto& f)
{
    if (doc.valore1108 != 0) f.Scrivi("1108,0,%i\n", doc.valore1108);
    if (!doc.nota.IsEmpty()) {
        // The line breaks are encoded in a copy, since a real one would end the record.
        CString nota = doc.nota;
        nota.Replace("\n", "_LF_");
        nota.Replace("\r", "_CR_");
        f.Scrivi("1109,%s\n", nota.GetString());
    }
    for (int i = 0; i < 16; ++i) {
        // Empty texts are left out, but each written one carries its index, so the others return
        // to their own places.
        if (doc.testiDocumento[i].IsEmpty()) continue;
        f.Scrivi("1110,%i,\"%s\"\n", i, TestoSuUnaRiga(doc.testiDocumento[i]).GetString());
    }
    const ImpostazioniGriglia& g = doc.griglia;
    f.Scrivi("1112,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%i,%.8f,%.8f,%.8f,%.8f,%i,%i,%i,%i\n", g.aggancia, g.stampa,
             g.visualizza, g.abilita, g.tipo1, g.tipo2, static_cast<int>(g.colorePenna1), g.stilePenna1,
             g.spessorePenna1, static_cast<int>(g.colorePenna2), g.stilePenna2, g.spessorePenna2, g.origineX,
             g.origineY, g.passo1, g.passo2, static_cast<int>(g.colore1), static_cast<int>(g.colore2), g.testo1,
             g.testo2);
    const ColoriSfondo& c = doc.coloriSfondo;
    f.Scrivi("1113,%i,%i,%i,%i,%i\n", c.sfumato, static_cast<int>(c.sfondo0), static_cast<int>(c.sfondo1),
             static_cast<int>(c.sfondo2), static_cast<int>(c.principale));
    return !f.Fallito();
}

// Record 200 goes out first because the position records find their layer by number when they are
// read back.
bool ScriviRecordLivello(const CLivello& l, CScrittoreTesto& f, bool posizione)
{
    const CString nome = SenzaSpazi(l.nome);
    f.Scrivi("200,%i,%i,%i,%i,%i,%s\n", l.numero, l.flag, l.spessore, l.stile, static_cast<int>(l.colore),
             nome.GetString());
    if (posizione) {
        const double* p = l.posizione;
        // Fifteen significant digits preserve very small values: 1e-9 would become 0 with the
        // eight decimals used for the extents. Only this position record carries the name, ahead
        // of the number.
        f.Scrivi("1000,%.15g,%.15g,%.15g,%s,%i\n", p[0], p[1], p[2], nome.GetString(), l.numero);
        // Group i goes under code 1000 + i, so i = 2 writes elements 6 to 8 as record 1002, the
        // place from which LeggiPosizione restores them.
        for (int i = 1; i < 4; ++i)
            f.Scrivi("%i,%.15g,%.15g,%.15g,%i\n", 1000 + i, p[3 * i], p[3 * i + 1], p[3 * i + 2], l.numero);
    }
    return !f.Fallito();
}
