// The hatch style: how an area is filled (pattern copies, line sets, solid colour, image), with
// "not set" markers in every field so that one record can stand for several hatches' styles.
// Also the style files (".lcp"), the current style and the shared cache of fill images.
#pragma once

#include <memory>

#include "blocks/CBlocco.h"
#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CArchive;
class CDC;
class CLettoreTesto;
class CScrittoreTesto;
class CVantrelDoc;
class CxImageZev;

// Hatch types.
constexpr short CAMPITURA_MOTIVO = 0;
constexpr short CAMPITURA_LINEE = 1;
constexpr short CAMPITURA_NON_IMPOSTATA = 2;
constexpr short CAMPITURA_PIENA = 3;
constexpr short CAMPITURA_IMMAGINE = 4;

// "Not set" markers of the style's fields.
constexpr double STILE_CAMPITURA_REALE_NON_IMPOSTATO = -999999.0;
constexpr int STILE_CAMPITURA_SCELTA_NON_IMPOSTATA = -1234;
constexpr int STILE_CAMPITURA_FLAG_NON_IMPOSTATO = 2;

// Group number of the pattern block's lines inside a hatch record.
constexpr int GRUPPO_BLOCCO_CAMPITURA = 11;

// What reading the style lines of a hatch record gave: read, refused (a read error), or dropped
// without an error (a pattern record 70 too short).
enum class EsitoRecordStile { Letto, Rifiutato, Scartato };

class CStileCampitura : public CObject
{
    DECLARE_SERIAL(CStileCampitura)

public:
    CStileCampitura();
    explicit CStileCampitura(const char* nome);
    CStileCampitura(const CStileCampitura& altro);
    CStileCampitura& operator=(const CStileCampitura&) = delete;
    ~CStileCampitura() override;
    void Serialize(CArchive& ar) override;

    void ImpostaDefault();
    // Copies only the fields that are set in the other style.
    CStileCampitura& Applica(const CStileCampitura& altro);
    // Marks as not set every field that differs from the other style's.
    void AnnullaDiversi(const CStileCampitura& altro);
    // Usable for a fill; conOrigine also asks for the origin and the border distance.
    bool Completo(bool conOrigine) const;
    // Loads the pattern block from a drawing file (message 62755 when it gives nothing usable).
    void CaricaBlocco(const char* percorso);
    void DisegnaAnteprima(CDC* pDC, const CRect& rettangolo);

    // The five style lines "11,…" of a hatch record and the pattern block as group 11; livello and
    // segnoRaggio are passed on to the block's writer.
    void ScriviRecord(CScrittoreTesto* file, int livello, int segnoRaggio) const;
    void ScriviRecordStile(CScrittoreTesto* file, int livello, int segnoRaggio) const
    {
        ScriviRecord(file, livello, segnoRaggio);
    }
    // Reads what ScriviRecord wrote, from the first style line on; the pattern members are parsed
    // by the document's record reader. The line counter counts every line read.
    EsitoRecordStile LeggiRecordStile(CVantrelDoc& documento, CLettoreTesto* file, int& contatore);
    // One of the five style lines (1-5), "11," included, into the style; false when the line
    // has a layout or a value that is not accepted (the style is then unchanged).
    bool LeggiRigaStile(int numero, const char* riga);

    // Fields, in declaration order.
    bool caricato = false;
    CString nomeStile;
    short tipoCampitura = CAMPITURA_LINEE;
    double origineX = 0;
    double origineY = 0;
    double distanzaBordo = 0;
    double quotaZ = 0;
    CString fileMotivo;
    double scalaMotivo = 1.0;
    double angoloMotivo = 0;
    double spaziaturaX = 0;
    double spaziaturaY = 0;
    int coloriMotivo = 1;
    int intera = 0;
    int centrata = 0;
    int simmetriaOrizzontaleX = 0;
    int simmetriaOrizzontaleY = 0;
    int simmetriaVerticaleX = 0;
    int simmetriaVerticaleY = 0;
    int disposizione = 0;
    CBlocco bloccoMotivo;
    COLORREF colore1 = 0xFFFFFF;
    int spessore1 = 1;
    int stile1 = 0;
    double angolo1 = 45.0;
    double distanza1 = 5.0;
    int tipoLinea2 = 0;
    int copiaStileLinea1 = 1;
    COLORREF colore2 = 0xFFFFFF;
    int spessore2 = 1;
    int stile2 = 0;
    double angolo2 = 45.0;
    double distanza2 = 5.0;
    COLORREF coloreRiempimento = 0xFFFFFF;
    CString fileImmagine;

private:
    // Values a style may hold (its own values or the markers); false for anything else.
    bool ValoriAccettabili() const;
    void ImpostaFileImmagine(const CString& nuovo);
};

// What reading a style file gave.
enum class EsitoFileStile { Letto, NonAperto, Illeggibile };

// The style file named by the style's name, read into the style (its name is kept). Only a file
// that was opened and read gives true; an unreadable content also makes the style incomplete.
bool CaricaStileCampitura(CStileCampitura& stile);
EsitoFileStile CaricaStileCampituraEsito(CStileCampitura& stile);
// Writes the style to the file named by its name, replacing the old file only when all was written.
bool SalvaStileCampitura(const CStileCampitura& stile);
// The hatch-style folder, with a trailing separator.
CString LeggiPercorsoCampiture();
// A style name usable as a file name: not empty, no folder separators, no "..", no drive colon.
bool NomeStileCampituraValido(const char* nome);
// The style's file, or empty when the name is not usable.
CString PercorsoStileCampitura(const char* nome);
// The process-wide style new hatches are made with; read from its file until that succeeds.
CStileCampitura& StileCampituraCorrente();

// Fill images shared by every hatch naming the same file (names compared ignoring case). The
// pointer given out keeps the image alive while held, even after the entry is released.
std::shared_ptr<CxImageZev> OttieniImmagineCampitura(const char* percorso);
void RiferisciImmagineCampitura(const char* percorso);
void RilasciaImmagineCampitura(const char* percorso);
// Reference count of the entry, 0 when not cached.
int RiferimentiImmagineCampitura(const char* percorso);
