// A dimension style: fonts, arrow block, sizes, number format, symbol codes, text alignment and
// the layer of each kind of dimension. Any field may be "not set" (-9999, -9999.0, 2 or an empty
// text), so that one style can stand for what several dimensions have in common.
#pragma once

#include "blocks/CBlocco.h"
#include "document/CLivello.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

// Kind groups: index of the per-kind layer settings.
constexpr int GRUPPO_QUOTA_LINEARE = 0;
constexpr int GRUPPO_QUOTA_RAGGIO = 1;
constexpr int GRUPPO_QUOTA_ANGOLARE = 2;
constexpr int GRUPPO_QUOTA_CATENA = 3;
constexpr int GRUPPO_QUOTA_ETICHETTA = 4;
constexpr int GRUPPI_QUOTA = 5;

// "Not set" markers.
constexpr int STILE_INTERO_NON_DEFINITO = -9999;
constexpr double STILE_REALE_NON_DEFINITO = -9999.0;
constexpr int STILE_FLAG_NON_DEFINITO = 2;

class CStileQuota : public CObject
{
    DECLARE_SERIAL(CStileQuota)

public:
    CStileQuota();
    explicit CStileQuota(const char* nomeStile);
    CStileQuota(const CStileQuota& altro);
    CStileQuota& operator=(const CStileQuota& altro);
    ~CStileQuota() override = default;

    static CStileQuota* CStileQuotaConNome(const char* nomeStile) { return new CStileQuota(nomeStile); }
    static CStileQuota* CStileQuotaCopia(const CStileQuota& altro) { return new CStileQuota(altro); }

    // Every field to its default; the arrow block is not loaded.
    void ImpostaDefault();
    // Every field "not set" (a style that changes nothing when applied).
    void AnnullaTutti();
    // Copies the fields that are set in the source.
    void Applica(const CStileQuota& sorgente);
    // Marks as not set every field that differs from the other style's.
    void AnnullaDiversi(const CStileQuota& altro);
    // Resolves the layers of the five kind groups in the list.
    void CollegaLivelli(const CArrayLivelli& livelli);
    // Font and arrow files missing where stored are looked for by name in the program's folders.
    void CercaFile();
    // Empties the arrow block and loads it from fileFreccia; false when nothing could be read.
    bool CaricaFreccia();

    void Serialize(CArchive& ar) override;

    BYTE modificato = 0;
    BYTE caricato = 0;
    CString nome;
    int usaLivello[GRUPPI_QUOTA] = {};
    int livello[GRUPPI_QUOTA] = {};
    int livelloUnico = 1;
    CString fileFont;
    CString fileSimboli;
    double altezzaCaratteri = 5.0;
    int opzioneCaratteri = 1;
    double scalaMisure = 1.0;
    int decimali = 3;
    int allineamentoVerticale = 1;
    double distanzaTesto = 1.0;
    int raddrizza = 1;
    CString fileFreccia;
    CBlocco bloccoFreccia;
    double altezzaFreccia = 5.0;
    int accorciaLinee = 1;
    double distanzaAccorcia = 5.0;
    int usaDiametro = 1;
    BYTE codiceDiametro = 33;
    int usaGradi = 1;
    BYTE codiceGradi = 34;
    int primiSecondi = 0;
    BYTE codicePrimi = 2;
    BYTE codiceSecondi = 2;
    CLivello* puntatoreLivello[GRUPPI_QUOTA] = {};

private:
    void CopiaCampi(const CStileQuota& altro);
};

// Longest path or name a style file may hold; longer texts are refused as damage.
constexpr int MAX_TESTO_STILE_QUOTA = 4096;

// The styles folder ("Stili"), the stroke-font folder and the images folder.
CString PercorsoStiliQuote();
CString CartellaFontQuote();
CString CartellaImmaginiQuote();
// The style's file: its name with ".lqt" in the styles folder; empty when the name cannot be a
// file name there (empty, or with a folder separator, ':' or "..").
CString FileStileQuota(const CStileQuota& stile);

// Reads the style's file into the style (set fields only, keeping its name); false when the
// file cannot be opened or is damaged (the style is then left as it was).
bool CaricaStileQuota(CStileQuota& stile);
// Writes the style's file; false when it cannot be written.
bool SalvaStileQuota(const CStileQuota& stile);
// The program's current style, read once from its file; with a layer list, kind groups whose
// layer is not a selectable layer of the list stop using it.
CStileQuota* StileQuotaCorrente(const CArrayLivelli* livelli = nullptr);
// Destroys the current style (end of the program, tests).
void LiberaStileQuotaCorrente();
