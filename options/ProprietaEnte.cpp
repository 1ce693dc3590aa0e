/*
 * Turns an entity into rows of label and value, and turns a typed value back into a change of its
 * geometry. RigheProprieta builds the rows and ApplicaProprieta finds the field to change from the
 * row index alone, so the two must agree on the row order of each kind. The dialog works on a copy
 * of the entity. Each keystroke in the value field goes through ApplicaValore to ApplicaProprieta,
 * after which the measures, the list and the preview are refreshed. OK or cancel only settles
 * whether the copy, changed by then, is kept.
 */
#include "options/ProprietaEnte.h"

#include <cmath>

#include "document/CLivello.h"
#include "document/CVantrelDoc.h"
#include "document/ImpostazioniGriglia.h"
#include "blocks/CBlocco.h"
#include "entities/CCurva.h"
#include "entities/CEnte.h"
#include "entities/ImpostazioniEnti.h"
#include "geometry/CScala.h"
#include "geometry/FormatoNumeri.h"
#include "geometry/ProfiloApplicazione.h"
#include "geometry/RegoleNumeriche.h"
#include "geometry/Trasformazione.h"
#include "geometry/ValutaEspressione.h"
#include "integration/Sfondo.h"
#include "integration/Traduzione.h"
#include "options/PaginaOpzioni.h"
#include "platform/gdi/CDC.h"
#include "platform/registry/ProfiloApplicazione.h"
#include "platform/resources/ModelloInCodice.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "text/entity/CTestoDWG.h"

namespace {

// Degrees in one radian: radians are multiplied by it for display and typed degrees are divided by
// it, so 90 becomes about 1.5708.
constexpr double kGradiProprieta = 57.29577951308232;
constexpr int IDC_PR_LISTA = 1063, IDC_PR_ETICHETTA = 1040, IDC_PR_VALORE = 1105, IDC_PR_VALUTATO = 1104,
              IDC_PR_COLORE = 1310, IDC_PR_SPESSORE = 1135, IDC_PR_STILE = 1309, IDC_PR_LIVELLO = 1367,
              IDC_PR_LUNGHEZZA = 1024, IDC_PR_AREA = 1058, IDC_PR_ETICHETTA_AREA = 1035, IDC_PR_FIGURA = 1049;
// MostraMisure fills these controls by position, so its array of values has to follow the same
// order.
constexpr int kIngombroProprieta[6] = {1339, 1033, 1338, 1031, 1034, 1342}; // ymax, height, ymin, xmin, width, xmax

CString NumeroProprieta(double v, int decimali) { return FormattaNumeroDecimali(v, decimali, true, false); }
CString AngoloProprieta(double radianti) { return FormattaAngolo(radianti, true); }

RigaProprieta Riga(const char* etichetta, const CString& valore, bool modificabile)
{
    return RigaProprieta{etichetta, valore, modificabile};
}

// Kinds for which MostraMisure writes the length; for the others the length field stays empty.
bool HaLunghezza(int tipo)
{
    return tipo != ENTE_PUNTO && tipo != ENTE_RETTA && tipo != ENTE_TESTO && tipo != ENTE_TESTODWG &&
           tipo != ENTE_CAMPITURA;
}

// The names are keys for TraduciTesto: OnInitDialog translates the result and puts it in capitals
// as the window title.
const char* NomeTipoProprieta(int tipo)
{
    switch (tipo) {
    case ENTE_PUNTO: return "punto";
    case ENTE_SEGMENTO: return "segmento";
    case ENTE_ARCO: return "arco";
    case ENTE_CERCHIO: return "cerchio";
    case ENTE_RETTA: return "retta";
    case ENTE_CURVA: return "curva";
    case ENTE_TESTO:
    case ENTE_TESTODWG: return "Testo";
    case ENTE_BLOCCO: return "Blocco";
    case ENTE_CAMPITURA: return "Campitura";
    default: return "ente";
    }
}

ModelloDialogo ModelloProprieta()
{
    ModelloDialogo m = CreaModelloDialogo(237, "", 330, 230, STILE_DIALOGO_MODALE);
    // LBS_USETABSTOPS is needed because RiempiListaProprieta joins label and value with a tab;
    // without it the values would not line up in a column.
    AggiungiVisibile(m, "ListBox", "", IDC_PR_LISTA, 7, 7, 150, 140, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS);
    AggiungiVisibile(m, "Static", "DESCRIZIONE", IDC_PR_ETICHETTA, 7, 152, 150, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PR_VALORE, 7, 163, 72, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE);
    AggiungiVisibile(m, "Edit", "", IDC_PR_VALUTATO, 85, 163, 72, 13, WS_BORDER | ES_READONLY | ES_RIGHT);
    const char* etichette[3] = {"Colore", "Spessore", "Stile"};
    const int combo[3] = {IDC_PR_COLORE, IDC_PR_SPESSORE, IDC_PR_STILE};
    // Rows are 17 dialog units apart and each label sits 2 units below the top of its combo: for i
    // = 2 the combo is at y 41 and its label at 43.
    for (int i = 0; i < 3; ++i) {
        AggiungiVisibile(m, "Static", etichette[i], IDC_STATIC, 165, 9 + i * 17, 40, 8, 0);
        AggiungiVisibile(m, "ComboBox", "", combo[i], 210, 7 + i * 17, 110, 120,
                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    }
    AggiungiVisibile(m, "Static", "Livello", IDC_STATIC, 165, 60, 40, 8, 0);
    AggiungiVisibile(m, "Static", "", IDC_PR_LIVELLO, 210, 60, 110, 8, 0);
    AggiungiVisibile(m, "Static", "Lunghezza", IDC_STATIC, 165, 74, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PR_LUNGHEZZA, 210, 72, 70, 13, WS_BORDER | ES_READONLY);
    AggiungiVisibile(m, "Static", "Area", IDC_PR_ETICHETTA_AREA, 165, 90, 40, 8, 0);
    AggiungiVisibile(m, "Edit", "", IDC_PR_AREA, 210, 88, 70, 13, WS_BORDER | ES_READONLY);
    // This frame only reserves the place of the preview: OnPaint reads its rectangle and draws the
    // entity inside it.
    AggiungiVisibile(m, "Static", "", IDC_PR_FIGURA, 210, 108, 110, 80, SS_BLACKFRAME);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[0], 165, 108, 42, 8, 0);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[1], 165, 144, 42, 8, 0);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[2], 165, 180, 42, 8, 0);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[3], 210, 190, 36, 8, 0);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[4], 248, 190, 36, 8, 0);
    AggiungiVisibile(m, "Static", "", kIngombroProprieta[5], 286, 190, 36, 8, 0);
    AggiungiVisibile(m, "Button", "OK", IDOK, 210, 208, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON);
    AggiungiVisibile(m, "Button", "Annulla", IDCANCEL, 270, 208, 50, 14, WS_TABSTOP | BS_PUSHBUTTON);
    return m;
}

} // namespace

// The position of a row is its meaning for ApplicaProprieta and ApplicaProprietaBlocco, so a row
// added, removed or moved here needs the same change there. The flag of a row says whether the
// dialog lets it be typed into. A kind without a case, such as ENTE_TESTO, gives no rows, and the
// dialog then disables the value field.
std::vector<RigaProprieta> RigheProprieta(CEnte& e, int n)
{
    const GeometriaEnte& g = e.geometria;
    std::vector<RigaProprieta> r;
    auto xyz = [&](const char* x, const char* y, const char* z, double a, double b, double c, bool mod) {
        r.push_back(Riga(x, NumeroProprieta(a, n), mod));
        r.push_back(Riga(y, NumeroProprieta(b, n), mod));
        r.push_back(Riga(z, NumeroProprieta(c, n), mod));
    };
    switch (e.Tipo()) {
    case ENTE_PUNTO: xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true); break;
    case ENTE_SEGMENTO:
        // The direction from the first point to the second: (0,0) to (10,10) gives a quarter of
        // pi. It is not a stored field, so typing it moves the second point.
        r.push_back(Riga("A\xB0", AngoloProprieta(std::atan2(g.y2 - g.y1, g.x2 - g.x1)), true));
        xyz("X1", "Y1", "Z1", g.x1, g.y1, g.Z1(), true);
        xyz("X2", "Y2", "Z2", g.x2, g.y2, g.Z2(), true);
        break;
    case ENTE_ARCO:
        xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true);
        // The stored radius may be negative. The sign is hidden here and put back by
        // ApplicaProprieta when a new radius is typed.
        r.push_back(Riga("R", NumeroProprieta(std::fabs(g.raggio), n), true));
        r.push_back(Riga("A\xB0", AngoloProprieta(g.angolo1), true));
        r.push_back(Riga("B\xB0", AngoloProprieta(g.angolo2), true));
        // From this row on the arc's values follow from centre, radius and angles, so they are
        // read-only and are rewritten after each accepted edit.
        r.push_back(Riga(">\xB0", AngoloProprieta(g.angolo2 - g.angolo1), false));
        xyz("X1", "Y1", "Z1", g.x1, g.y1, g.Z1(), false);
        xyz("X2", "Y2", "Z2", g.x2, g.y2, g.Z2(), false);
        break;
    case ENTE_CERCHIO:
        xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true);
        r.push_back(Riga("R", NumeroProprieta(std::fabs(g.raggio), n), true));
        break;
    case ENTE_RETTA:
        r.push_back(Riga("D0", NumeroProprieta(g.raggio, n), false));
        r.push_back(Riga("A\xB0", AngoloProprieta(std::atan2(-g.yc, g.xc)), false));
        break;
    case ENTE_CURVA: {
        auto& c = static_cast<CCurva&>(e);
        int tipo = 0;
        double tolleranza = 0;
        bool chiusa = false;
        c.LeggiParametri(tipo, tolleranza, chiusa);
        // A type outside 0 to 2 is shown with the first name instead of reading past the array.
        const char* tipi[3] = {"Segmenti", "Archi", "Archi tangenti"};
        r.push_back(Riga("M", TraduciTesto(tipi[tipo >= 0 && tipo <= 2 ? tipo : 0]), false));
        r.push_back(Riga("", TraduciTesto(chiusa ? "Chiusa" : "Aperta"), false));
        r.push_back(Riga("T", NumeroProprieta(tolleranza, n), false));
        double raggio = 0;
        // This row appears only for curves with arcs that have a minimum radius, so the first pole
        // row is at index 4 without it and at 5 with it. ApplicaProprieta therefore looks for the
        // "NumPoli" label rather than counting from the top.
        if (tipo != 0 && c.RaggioMinimo(raggio)) r.push_back(RigaProprieta{TraduciTesto("Raggio Min"), NumeroProprieta(raggio, n), false});
        CString poli;
        poli.Format("%d", c.NumeroPoli());
        r.push_back(RigaProprieta{TraduciTesto("NumPoli"), poli, false});
        // Five rows for each pole, labelled from 1: pole 0 gives X1, Y1, Z1, A1 and L1. The angle
        // is shown in degrees and the weight times 100, so a weight of 0.5 reads 50.
        // ApplicaProprieta divides by the same five to find the pole again.
        for (int i = 0; i < c.NumeroPoli(); ++i) {
            const CPuntoXYZ p = c.PuntoPolo(i);
            double angolo = 0, peso = 0;
            c.TangentiPolo(i, &angolo, &peso);
            const double valori[5] = {p.x, p.y, p.z, angolo * kGradiProprieta, peso * 100};
            const char* nomi[5] = {"X%d", "Y%d", "Z%d", "A%d", "L%d"};
            for (int k = 0; k < 5; ++k) {
                CString etichetta;
                etichetta.Format(nomi[k], i + 1);
                r.push_back(RigaProprieta{etichetta, NumeroProprieta(valori[k], n), true});
            }
        }
        break;
    }
    case ENTE_BLOCCO: {
        const auto& b = static_cast<const CBlocco&>(e);
        // ApplicaProprietaBlocco reads these rows by number: name 0, angle 1, scales 2 and 3,
        // insertion point 4 to 6.
        r.push_back(RigaProprieta{TraduciTesto("Nome"), b.nome, false});
        r.push_back(Riga("A\xB0", AngoloProprieta(b.Angolo()), true));
        r.push_back(Riga("SX", NumeroProprieta(b.ScalaX(), -1), false));
        r.push_back(Riga("SY", NumeroProprieta(b.ScalaY(), -1), false));
        xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true);
        break;
    }
    case ENTE_CAMPITURA: xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true); break;
    case ENTE_TESTODWG: {
        // The height comes first, so "XC" is row 1 here and row 0 for a hatch; that is the rigaX
        // given to SpostaRiferimentoProprieta.
        r.push_back(Riga("H", NumeroProprieta(static_cast<const CTestoDWG&>(e).altezzaTesto, n), false));
        xyz("XC", "YC", "ZC", g.xc, g.yc, g.Zc(), true);
        // The stored angle (degrees) as it is, with the angle decimals.
        r.push_back(Riga("A\xB0", NumeroProprieta(static_cast<const CTestoDWG&>(e).AngoloGradi(),
                                                   LeggiProfiloIntero("", "NumDecimaliAngoli", 2)),
                         false));
        break;
    }
    default: break;
    }
    return r;
}

namespace {
// Hatches and formatted texts: "XC" and "YC" move the whole entity so that its reference point
// reaches the value; "ZC" sets the height.
bool SpostaRiferimentoProprieta(CEnte& e, int rigaX, int riga, double v)
{
    GeometriaEnte& g = e.geometria;
    // The height is set directly, since the translation below works on x and y alone.
    if (riga == rigaX + 2) {
        g.ImpostaZc(v);
        return true;
    }
    if (riga != rigaX && riga != rigaX + 1) return false;
    // The coordinate that was not typed keeps its present value, so the move runs along one axis.
    // With the reference point at (10,20), typing 15 in "XC" translates from (10,20) to (15,20).
    // Other rows, such as the text's height or angle, have already returned false.
    const double x = riga == rigaX ? v : g.xc, y = riga == rigaX + 1 ? v : g.yc;
    return e.Trasforma(TraslazioneTrasformazione(g.xc, g.yc, x, y));
}
} // namespace

// Applies angle, scales and insertion point together, not just an edited row, so the caller must
// pass the block's full set of rows. With fewer than 7 rows, or an entity that is no block, it
// returns false and changes nothing.
bool ApplicaProprietaBlocco(CEnte& e, const std::vector<RigaProprieta>& righe)
{
    if (e.Tipo() != ENTE_BLOCCO || righe.size() < 7) return false;
    auto& b = static_cast<CBlocco&>(e);
    // From where the block stands to what the rows say: the typed values are reached, never added
    // to what they already were.
    const double angolo = TestoInNumero(DecimaleInProfilo(righe[1].valore)) / kGradiProprieta;
    const double sx = TestoInNumero(DecimaleInProfilo(righe[2].valore)), sy = TestoInNumero(DecimaleInProfilo(righe[3].valore));
    const CPuntoXYZ da = b.Inserimento();
    // The pivot is the present insertion point and the destination the one in the rows, so
    // rotation and scaling happen about the block's own point while it moves.
    Trasformazione t;
    InizializzaTrasformazione(&t);
    ImpostaPernoTrasformazione(&t, da.x, da.y);
    ImpostaDestinazioneTrasformazione(&t, TestoInNumero(DecimaleInProfilo(righe[4].valore)),
                                      TestoInNumero(DecimaleInProfilo(righe[5].valore)));
    // The transformation is relative: a block at 30 degrees whose row says 45 is turned by 15.
    ImpostaAngoloTrasformazione(&t, angolo - b.Angolo());
    // The scales are relative too: from 2 to 3 the factor is 1.5. A zero on either side gives
    // factor 1, which avoids a division by zero and keeps the block from collapsing.
    ImpostaScalaTrasformazione(&t, b.ScalaX() != 0 && sx != 0 ? sx / b.ScalaX() : 1, b.ScalaY() != 0 && sy != 0 ? sy / b.ScalaY() : 1);
    if (!b.Trasforma(t)) return false;
    b.geometria.ImpostaZc(TestoInNumero(DecimaleInProfilo(righe[6].valore)));
    b.Ricalcola();
    return true;
}

// The value arrives in the unit shown in the row: degrees for an angle, hundredths for a pole's
// weight. When the row does not belong to an editable field the result is false and the rows are
// left as they were. Otherwise the entity is recalculated and the dependent rows are rewritten,
// while the edited one is left to the caller.
bool ApplicaProprieta(CEnte& e, int riga, double v, std::vector<RigaProprieta>& righe)
{
    GeometriaEnte& g = e.geometria;
    const double radianti = v / kGradiProprieta;
    switch (e.Tipo()) {
    case ENTE_PUNTO: {
        if (riga < 0 || riga > 2) return false;
        // The three coordinates are picked by address in a plain ElementoGeometrico, which is then
        // assigned back as a whole; this lets z be written like x and y, without going through
        // ImpostaZc.
        ElementoGeometrico m = g;
        double* campo[3] = {&m.xc, &m.yc, &m.zc};
        *campo[riga] = v;
        g = m;
        break;
    }
    case ENTE_CERCHIO: {
        if (riga < 0 || riga > 3) return false;
        // Row 3 is the radius. The typed number gives the size and the old radius the sign: with
        // -5 stored, typing 8 stores -8. A stored zero counts as positive.
        ElementoGeometrico m = g;
        double* campo[4] = {&m.xc, &m.yc, &m.zc, &m.raggio};
        *campo[riga] = riga == 3 ? std::copysign(v, g.raggio == 0 ? 1.0 : g.raggio) : v;
        g = m;
        break;
    }
    case ENTE_ARCO: {
        if (riga < 0 || riga > 5) return false;
        // Row order is XC, YC, ZC, R, first angle, second angle. Only the two angles take the
        // value in radians, and the radius keeps its old sign as it does for a circle.
        if (riga == 2) g.ImpostaZc(v);
        else if (riga < 2) (riga == 0 ? g.xc : g.yc) = v;
        else if (riga == 3) g.raggio = std::copysign(v, g.raggio == 0 ? 1.0 : g.raggio);
        else (riga == 4 ? g.angolo1 : g.angolo2) = radianti;
        break;
    }
    case ENTE_SEGMENTO: {
        if (riga < 0 || riga > 6) return false;
        // Turns the segment about its first point with its length in plan unchanged: from (0,0) to
        // (3,4) the length is 5, so typing 90 puts the second point at (0,5).
        if (riga == 0) {
            const double l = std::hypot(g.x2 - g.x1, g.y2 - g.y1);
            g.x2 = g.x1 + l * std::cos(radianti);
            g.y2 = g.y1 + l * std::sin(radianti);
        } else {
            ElementoGeometrico m = g;
            // Row 0 was handled above; the null entry is there so that the row number can index
            // the array directly.
            double* campo[7] = {nullptr, &m.x1, &m.y1, &m.z1, &m.x2, &m.y2, &m.z2};
            *campo[riga] = v;
            g = m;
        }
        break;
    }
    case ENTE_CURVA: {
        auto& c = static_cast<CCurva&>(e);
        // The pole rows begin right after the "NumPoli" row. The comparison uses the translated
        // label because the row was built with it.
        int primo = -1;
        for (size_t i = 0; i < righe.size(); ++i)
            if (righe[i].etichetta == TraduciTesto("NumPoli")) primo = static_cast<int>(i) + 1;
        if (primo < 0 || riga < primo) return false;
        // With the first pole row at 4, row 12 gives 8 / 5 = 1 and 8 % 5 = 3: the angle of the
        // second pole, labelled A2.
        const int nodo = (riga - primo) / 5, campo = (riga - primo) % 5;
        if (nodo >= c.NumeroPoli()) return false;
        CPuntoXYZ p = c.PuntoPolo(nodo);
        double angolo = 0, peso = 0;
        // ImpostaPolo takes angle and weight together, so the present pair is read first and the
        // one that was not typed is passed back unchanged.
        c.TangentiPolo(nodo, &angolo, &peso);
        if (campo < 3) {
            (campo == 0 ? p.x : campo == 1 ? p.y : p.z) = v;
            c.SpostaPolo(nodo, p);
        } else if (campo == 3) {
            c.ImpostaPolo(nodo, radianti, peso, true);
        } else {
            // The weight is shown ×100, so a typed value is read in the same unit.
            c.ImpostaPolo(nodo, angolo, v / 100, true);
        }
        break;
    }
    case ENTE_BLOCCO: {
        if (riga != 1 && (riga < 4 || riga > 6)) return false;
        // The typed value goes into a copy of the rows, so the caller's rows are not altered if
        // the block cannot be transformed. The name and the two scales are refused above.
        std::vector<RigaProprieta> voluto = righe;
        voluto[static_cast<size_t>(riga)].valore = NumeroProprieta(v, -1);
        if (!ApplicaProprietaBlocco(e, voluto)) return false;
        break;
    }
    case ENTE_CAMPITURA:
        if (!SpostaRiferimentoProprieta(e, 0, riga, v)) return false;
        break;
    case ENTE_TESTODWG:
        if (!SpostaRiferimentoProprieta(e, 1, riga, v)) return false;
        break;
    default: return false;
    }
    // Has to come before the rows are rebuilt, because RigheProprieta reads the derived geometry,
    // such as the end points of an arc.
    e.Ricalcola();
    // The rows that follow from the edited one, with 4 decimals.
    const std::vector<RigaProprieta> nuove = RigheProprieta(e, 4);
    // Read-only rows are refreshed for each kind. Segments and curves refresh their editable rows
    // too, since one edit can change others: a new segment angle moves X2 and Y2. The edited row
    // is skipped so that it keeps what ApplicaValore wrote in it.
    for (size_t i = 0; i < righe.size() && i < nuove.size(); ++i)
        if (static_cast<int>(i) != riga && (!nuove[i].modificabile || e.Tipo() == ENTE_SEGMENTO || e.Tipo() == ENTE_CURVA))
            righe[i].valore = nuove[i].valore;
    return true;
}

BEGIN_MESSAGE_MAP(CProprietaEnte, CDialogoBase)
ON_WM_PAINT()
END_MESSAGE_MAP()

CProprietaEnte::CProprietaEnte(CWnd* pParent) : CDialogoBase(237, pParent)
{
    // The base class receives only the address of the template, so the template is a member and
    // lives as long as the dialog.
    m_modelloProprieta = ModelloProprieta();
    m_modelloInMemoria = &m_modelloProprieta;
}

CProprietaEnte::~CProprietaEnte() = default;

CEnte* CProprietaEnte::Esegui(CEnte* ente, CVantrelDoc* documento)
{
    if (!ente) return nullptr;
    // The caller's entity is never edited. A null result means no entity, a failed clone or a
    // cancel, and on cancel the clone is deleted here.
    CEnte* copia = ente->Clona();
    if (!copia) return nullptr;
    if (ModificaCopia(copia, documento)) return copia;
    delete copia;
    return nullptr;
}

// Both pointers are borrowed for the time of the dialog. Edits reach the copy as they are typed,
// so after a false result it may already differ from the original and has to be discarded.
bool CProprietaEnte::ModificaCopia(CEnte* copia, CVantrelDoc* documento)
{
    m_pCopia = copia;
    m_pDocumento = documento;
    return DoModal() == IDOK;
}

void CProprietaEnte::RiempiListaProprieta()
{
    auto& lista = *static_cast<CListBox*>(GetDlgItem(IDC_PR_LISTA));
    // Emptying the list loses the selection, so it is read before and set again after the rows are
    // back.
    const int sel = lista.GetCurSel();
    lista.ResetContent();
    for (const RigaProprieta& r : m_righe) lista.AddString(r.etichetta + "\t" + r.valore);
    if (sel >= 0) lista.SetCurSel(sel);
}

BOOL CProprietaEnte::OnInitDialog()
{
    // Filling the controls sends the same notifications as typing. While this flag is set
    // OnCommand leaves them to the base class, so opening the dialog changes nothing in the copy.
    // If the profile or the copy is absent the flag stays set and no edit is taken.
    m_riempiendoProprieta = true;
    CDialogoBase::OnInitDialog();
    if (!ProfiloApplicazione() || !m_pCopia) return FALSE;
    m_comboColore.SubclassDlgItem(IDC_PR_COLORE, this);
    m_comboColore.Riempi();
    CComboBox& colore = m_comboColore;
    // A colour outside the 16 standard ones leaves -1, that is no entry selected, and the entity
    // keeps its colour unless the user picks one.
    int scelto = -1;
    for (int i = 0; i < 16; ++i)
        if (ColoriStandard16[i] == m_pCopia->Colore()) scelto = i;
    colore.SetCurSel(scelto);
    m_comboSpessore.SubclassDlgItem(IDC_PR_SPESSORE, this);
    m_comboSpessore.Riempi();
    m_comboSpessore.Seleziona(m_pCopia->Spessore());
    m_comboStile.SubclassDlgItem(IDC_PR_STILE, this);
    m_comboStile.Riempi();
    m_comboStile.Seleziona(m_pCopia->Stile());
    m_decimali = LeggiProfiloIntero("", "NumDecimaliProprieta", 4);
    // A deleted layer stays suspended in the array with its number: it is not the entity's.
    if (const CLivello* l = m_pDocumento ? m_pDocumento->TrovaLivello(m_pCopia->numeroLivello) : nullptr) {
        CString t;
        t.Format("%s (%i)", l->nome.GetString(), l->numero);
        SetDlgItemText(IDC_PR_LIVELLO, t);
    }
    CString titolo = TraduciTesto(NomeTipoProprieta(m_pCopia->Tipo()));
    titolo.MakeUpper();
    SetWindowText(titolo);
    m_righe = RigheProprieta(*m_pCopia, m_decimali);
    RiempiListaProprieta();
    const bool cerchio = m_pCopia->Tipo() == ENTE_CERCHIO;
    GetDlgItem(IDC_PR_AREA)->ShowWindow(cerchio ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_PR_ETICHETTA_AREA)->ShowWindow(cerchio ? SW_SHOW : SW_HIDE);
    MostraMisure(m_decimali);
    // Comes after the rows and the list are filled, because it reads the first and selects in the
    // second.
    SelezionaRigaProprieta(0);
    TraduciDialogo(this);
    m_riempiendoProprieta = false;
    m_inizializzato = true;
    return TRUE;
}

// Refreshes what depends on the whole shape: length, circle area, extents and preview. Opening
// uses the decimals from the profile, while an edit uses 4.
void CProprietaEnte::MostraMisure(int n)
{
    if (HaLunghezza(m_pCopia->Tipo())) SetDlgItemText(IDC_PR_LUNGHEZZA, NumeroProprieta(m_pCopia->geometria.lunghezza, n));
    if (m_pCopia->Tipo() == ENTE_CERCHIO)
        SetDlgItemText(IDC_PR_AREA, NumeroProprieta(3.141592653589793 * m_pCopia->geometria.raggio * m_pCopia->geometria.raggio, n));
    // The six values follow the order of kIngombroProprieta; height and width are differences of
    // the extents, so y from 2 to 7 shows 7, 5 and 2.
    const CQuadrotto q = m_pCopia->Estensione();
    const double valori[6] = {q.ymax, q.ymax - q.ymin, q.ymin, q.xmin, q.xmax - q.xmin, q.xmax};
    for (int i = 0; i < 6; ++i) SetDlgItemText(kIngombroProprieta[i], NumeroProprieta(valori[i], n));
    Invalidate();
}

void CProprietaEnte::SelezionaRigaProprieta(int riga)
{
    // Reached when nothing is selected or the entity has no rows: the value field is disabled and
    // the current row is left alone.
    if (riga < 0 || riga >= static_cast<int>(m_righe.size())) {
        GetDlgItem(IDC_PR_VALORE)->EnableWindow(FALSE);
        return;
    }
    m_rigaCorrente = riga;
    static_cast<CListBox*>(GetDlgItem(IDC_PR_LISTA))->SetCurSel(riga);
    // Showing a row's value is no edit: the stored value keeps its full precision.
    const bool prima = m_riempiendoProprieta;
    m_riempiendoProprieta = true;
    SetDlgItemText(IDC_PR_ETICHETTA, m_righe[static_cast<size_t>(riga)].etichetta.Left(50));
    SetDlgItemText(IDC_PR_VALORE, DecimaleInProfilo(m_righe[static_cast<size_t>(riga)].valore));
    SetDlgItemText(IDC_PR_VALUTATO, m_righe[static_cast<size_t>(riga)].valore);
    const bool modificabile = m_righe[static_cast<size_t>(riga)].modificabile;
    // A read-only row can be looked at but not typed into, and its separate result field is hidden
    // because there is nothing to evaluate.
    GetDlgItem(IDC_PR_VALORE)->EnableWindow(modificabile);
    GetDlgItem(IDC_PR_VALUTATO)->ShowWindow(modificabile ? SW_SHOW : SW_HIDE);
    // The earlier state is restored rather than simply cleared: OnInitDialog calls this method
    // with the flag already set and still has controls to fill.
    m_riempiendoProprieta = prima;
}

void CProprietaEnte::ApplicaValore()
{
    if (!m_inizializzato || m_rigaCorrente < 0 || m_rigaCorrente >= static_cast<int>(m_righe.size())) return;
    RigaProprieta& r = m_righe[static_cast<size_t>(m_rigaCorrente)];
    if (!r.modificabile) return;
    CString testo;
    GetDlgItemText(IDC_PR_VALORE, testo);
    double v = 0;
    const bool valido = ValutaEspressione(testo, &v, false, SeparatoreDecimale());
    const CString valutato = valido ? FormattaNumeroDecimali(v, -1, true, false) : CString("???");
    SetDlgItemText(IDC_PR_VALUTATO, valutato);
    // Written here because ApplicaProprieta refreshes the other rows and skips this one.
    r.valore = valutato;
    if (valido && ApplicaProprieta(*m_pCopia, m_rigaCorrente, v, m_righe)) MostraMisure(4);
    // Only the list is rebuilt. The value field keeps the typed expression, so the user can go on
    // typing in it.
    RiempiListaProprieta();
}

BOOL CProprietaEnte::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT codice = HIWORD(wParam);
    if (!m_riempiendoProprieta && m_pCopia) {
        if (id == IDC_PR_LISTA && codice == LBN_SELCHANGE) {
            SelezionaRigaProprieta(static_cast<CListBox*>(GetDlgItem(IDC_PR_LISTA))->GetCurSel());
            return TRUE;
        }
        if (id == IDC_PR_VALORE && codice == EN_CHANGE) {
            ApplicaValore();
            return TRUE;
        }
        if (codice == CBN_SELCHANGE) {
            // The three combos share this branch, and a selection of -1 changes nothing.
            const int k = static_cast<CComboBox*>(GetDlgItem(id))->GetCurSel();
            if (k >= 0) {
                // Colours come from the table and styles are the index itself, but thicknesses
                // count from 1: the first entry sets thickness 1.
                if (id == IDC_PR_COLORE) m_pCopia->ImpostaColore(ColoriStandard16[k]);
                else if (id == IDC_PR_SPESSORE) m_pCopia->ImpostaSpessore(k + 1);
                else if (id == IDC_PR_STILE) m_pCopia->ImpostaStile(k);
                Invalidate();
            }
            return TRUE;
        }
    }
    return CDialogoBase::OnCommand(wParam, lParam);
}

void CProprietaEnte::OnPaint()
{
    CPaintDC dc(this);
    CWnd* cornice = GetDlgItem(IDC_PR_FIGURA);
    if (!cornice || !m_pCopia) return;
    CRect r;
    cornice->GetWindowRect(&r);
    ScreenToClient(&r);
    r.DeflateRect(1, 1);
    DisegnaSfondo(&dc, r, FALSE);
    CQuadrotto q = m_pCopia->Estensione();
    // An entity with no extent in either direction, such as a point, would leave the scale with
    // nothing to fit, so its box is enlarged. A horizontal segment still has a width and is left
    // as it is.
    if (q.xmax - q.xmin < 1e-9 && q.ymax - q.ymin < 1e-9) q.AllargaUniforme(1);
    CScala scala;
    scala.ImpostaEstensione(q);
    // The margin of 10 pixels on each side leaves room for the "1" and "2" written outside the
    // entity.
    CRect interno = r;
    interno.DeflateRect(10, 10);
    scala.ImpostaFinestra(interno, TRUE);
    scala.ImpostaMarcatore(5);
    // Saved before clipping to the frame, so that RestoreDC at the end also removes the clip
    // region.
    const int salvato = dc.SaveDC();
    dc.IntersectClipRect(&r);
    m_pCopia->Disegna(&dc, scala);
    m_pCopia->DisegnaDirezione(&dc, scala, 5, 0.5);
    // "1" at the start and "2" at the end, placed outwards from the extents.
    CFont* fontPrima = Impostazioni().fontEtichette ? dc.SelectObject(Impostazioni().fontEtichette) : nullptr;
    dc.SetTextColor(static_cast<COLORREF>(LeggiProfiloIntero("Verifiche", "Colore2", 0xFFFF)));
    dc.SetBkMode(TRANSPARENT);
    // Read again because q may have been enlarged for the scale, while the labels need the true
    // edges.
    const CQuadrotto e = m_pCopia->Estensione();
    auto scrivi = [&](const CPuntoXYZ& p, const char* testo) {
        // A point on the left edge has its text to the left and one on the right edge to the
        // right; at the top the text stands above the point, elsewhere it hangs below. For a
        // segment from (0,0) to (10,5), "1" goes below left and "2" above right.
        UINT allineamento = TA_CENTER;
        if (std::fabs(p.x - e.xmin) < 0.0002) allineamento = TA_RIGHT;
        else if (std::fabs(p.x - e.xmax) < 0.0002) allineamento = TA_LEFT;
        allineamento |= std::fabs(p.y - e.ymax) < 0.0002 ? TA_BASELINE : TA_TOP;
        int x = 0, y = 0;
        scala.MondoASchermoIntero(p.x, p.y, &x, &y);
        const UINT prima = dc.SetTextAlign(allineamento);
        dc.TextOut(x, y, testo);
        dc.SetTextAlign(prima);
    };
    CPuntoXYZ p;
    // A label is drawn only when the entity says it has that end and also delivers the point.
    if (m_pCopia->HaPuntoIniziale() && m_pCopia->PuntoIniziale(p)) scrivi(p, "1");
    if (m_pCopia->HaPuntoFinale() && m_pCopia->PuntoFinale(p)) scrivi(p, "2");
    if (fontPrima) dc.SelectObject(fontPrima);
    dc.RestoreDC(salvato);
}
