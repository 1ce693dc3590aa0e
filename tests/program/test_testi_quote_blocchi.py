"""Texts, dimensions, hatches and blocks walked as a user walks them, for faults the earlier paths
missed: a formatted text placed from the tabbed bar's "Testo" tab, undone and redone, and the
drawing exported by File > Esporta disegno as DXF (the export wrote the native format under the
DXF name: the file dialog lost the kind chosen), read back with ezdxf; a block picked and
Blocchi > Crea cancelled, then the drawing saved (the save crashed on the block left pointing at the
discarded one); a linear dimension from the Quote menu and a hatch from the Campiture tab (every
dimension and hatch command was greyed), each undone and redone, and both exported as DXF; the new
Crea submenus: Campiture > Stili opens its library with no "cannot open" box (the template was
looked for in the working folder), Blocchi > Disposizione automatica su profilo chiuso reaches the
arrangement dialog (the command had no way in), cancelled without change."""

import os
import subprocess
import sys
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in, righe_file

# The tabbed bar's "Campiture" tab and its first button, "Crea - Interni automatici".
SCHEDA_CAMPITURE = (1139, 42)
CAMPITURA = (252, 102)
# The tabbed bar's "Testo" tab (the first row's sixteenth) and its first two buttons.
SCHEDA_TESTO = (1207, 42)
TESTO = (252, 102)

LEGGI_DXF = """
import sys, json, ezdxf
from ezdxf import recover
doc, controllo = recover.readfile(sys.argv[1])
enti = []
for e in doc.modelspace():
    d = {"tipo": e.dxftype(), "livello": e.dxf.layer}
    if e.dxftype() in ("TEXT", "MTEXT"):
        d["testo"] = e.dxf.text if e.dxftype() == "TEXT" else e.text
        d["rotazione"] = e.dxf.get("rotation", 0)
    if e.dxftype() == "DIMENSION":
        b = doc.blocks.get(e.dxf.geometry)
        d["testi"] = [t.dxf.text if t.dxftype() == "TEXT" else t.text for t in b if t.dxftype() in ("TEXT", "MTEXT")]
    enti.append(d)
print(json.dumps({"versione": doc.dxfversion, "errori": [str(x.message) for x in controllo.errors], "enti": enti}))
"""


def leggi_dxf(percorso):
    """The DXF as ezdxf reads it after its audit, under the system's Python when this one lacks it."""
    import json
    for python in (sys.executable, "/usr/bin/python3"):
        if not os.access(python, os.X_OK):
            continue
        r = subprocess.run([python, "-c", LEGGI_DXF, percorso], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode == 0:
            return json.loads(r.stdout.decode())
        if b"No module named" not in r.stderr:
            raise AssertionError("ezdxf could not read %s: %s" % (percorso, r.stderr.decode()[-2000:]))
    raise AssertionError("python3-ezdxf missing: run scripts/deps")


def righe_testi(percorso):
    """The formatted text records of a drawing: each record line with its content line."""
    righe = righe_file(percorso)
    return [(r, righe[i + 1] if i + 1 < len(righe) else "") for i, r in enumerate(righe) if r.startswith("16,")]


# The drawing's rectangle as one block "B".
DISEGNO_BLOCCO = DISEGNO.replace("2,0,0,400,0", "7,B,1,0,0,0,1,1\n70,0,1,0,0,0\n2,0,0,400,0").replace(
    "2,0,250,0,0,12,1,1,2\n", "2,0,250,0,0,12,1,1,2\n8,B\n")


def blocchi_salvati(percorso):
    """Each block record of a drawing with the count of its member segments."""
    blocchi, corrente = [], None
    for riga in righe_file(percorso):
        if riga.startswith("7,"):
            corrente = [riga.split(",")[1], 0]
            blocchi.append(corrente)
        elif riga.startswith("8,"):
            corrente = None
        elif riga.startswith("2,") and corrente is not None:
            corrente[1] += 1
    return blocchi


class TestiQuoteBlocchi(ProvaProgramma):

    def avvia_disegno(self, nome, testo=DISEGNO):
        disegno = self.file(nome, testo)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, nome.replace(".", r"\."), "program_testi_quote_blocchi_%s_avvio" % nome.split(".")[0])
        self.pronto(p)
        self.schermo.attiva(cornice)
        return disegno, p, cornice

    def salva_e_attendi(self, disegno, condizione, descrizione):
        self.schermo.tasti("ctrl+s")
        return attendi(lambda: condizione(disegno), descrizione, 30)

    def test_testo_annullato_ripristinato_ed_esportato_in_dxf(self):
        disegno, p, cornice = self.avvia_disegno("testo.qdx")
        schermo = self.rettangolo_sullo_schermo(cornice, "program_testi_quote_blocchi_testo_vista")
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.clic(x + SCHEDA_TESTO[0], y + SCHEDA_TESTO[1])
        self.quieto()
        self.schermo.clic(x + TESTO[0], y + TESTO[1])
        self.quieto()
        # The text's box by two corners, then the text dialog.
        self.schermo.clic(*schermo(50, 150))
        self.schermo.clic(*schermo(250, 100))
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Testo$", p.pid), "the text dialog")[0]
        self.quieto()
        gx, gy, gw, gh = self.geometria_assoluta(dialogo)
        # The face list shows at once the face the text is drawn in (it was empty: "Arial" is not
        # installed): the dark letters of its name in the list, 330 x 220 dialog units.
        aperto = self.schermo.schermata("program_testi_quote_blocchi_testo_dialogo_aperto")
        tipo = (gx + gw * 33 // 330, gy + gh * 9 // 220, gw * 80 // 330, gh * 7 // 220)
        lettere = sum(n for c, n in colori_in(self.schermo.pixel(aperto), tipo).items() if max(c) < 110)
        self.assertGreater(lettere, 30, "no face shown in \"Tipo\"")
        # The text area fills the dialog's middle.
        self.schermo.clic(gx + gw // 2, gy + gh // 2)
        self.schermo.scrivi("Prova 12")
        self.schermo.tasti("Return")
        self.schermo.scrivi("Riga due")
        self.schermo.schermata("program_testi_quote_blocchi_testo_dialogo")
        # OK at the lower left.
        self.schermo.clic(gx + 60, gy + gh - 20)
        attendi(lambda: not self.schermo.finestre("^Testo$", p.pid), "the text dialog closed")
        self.schermo.tasti("Escape")
        testi = self.salva_e_attendi(disegno, righe_testi, "the text saved")
        self.assertEqual(len(testi), 1)
        self.assertTrue(testi[0][1].endswith("Prova 12\\PRiga due"), testi)

        # Undo takes it away, redo gives it back as it was.
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, lambda d: not righe_testi(d), "no text after undo")
        self.schermo.tasti("ctrl+y")
        self.assertEqual(self.salva_e_attendi(disegno, righe_testi, "the text again after redo"), testi)

        # File > Esporta disegno: the first kind (Autocad 12 DXF) and a name without extension
        # give a DXF file with the four lines and the text's two lines.
        self.schermo.tasti("ctrl+e")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid), "the export dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(os.path.join(self.cartella, "esportato"))
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_esporta_dialogo")
        self.schermo.tasti("Return")
        dxf = os.path.join(self.cartella, "esportato.dxf")
        attendi(lambda: self.vivo(p) and os.path.exists(dxf) and os.path.getsize(dxf) > 0, "the exported DXF")
        self.quieto()
        self.assertFalse(os.path.exists(os.path.join(self.cartella, "esportato.qdx")))
        with open(dxf, "rb") as f:
            self.assertFalse(f.read(30).startswith(b"*** MIRKOL"), "a DXF, not the native drawing")
        letto = leggi_dxf(dxf)
        self.assertEqual(letto["errori"], [])
        self.assertEqual(letto["versione"], "AC1009")
        linee = [e for e in letto["enti"] if e["tipo"] == "LINE"]
        testi_dxf = sorted(e["testo"] for e in letto["enti"] if e["tipo"] in ("TEXT", "MTEXT"))
        self.assertEqual(len(linee), 4, letto)
        self.assertEqual(testi_dxf, ["Prova 12", "Riga due"], letto)
        self.vivo(p)

    def test_blocco_scelto_crea_annullato_e_salvato(self):
        disegno, p, cornice = self.avvia_disegno("blocco.qdx", DISEGNO_BLOCCO)
        self.assertEqual(blocchi_salvati(disegno), [["B", 4]])
        schermo = self.rettangolo_sullo_schermo(cornice, "program_testi_quote_blocchi_blocco_vista")
        # The block picked on its upper side by the idle selection (the lower one lies on the axis).
        self.schermo.clic(*schermo(200, 250))
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_blocco_scelto")
        # Blocchi > Crea: the block list names the new block; cancelled.
        self.schermo.tasti("alt+b")
        self.menu_aperto(p)
        # The first menu opened after start may drop its first key: the entry is chosen again.
        self.schermo.tasti("Down", "Up", "Return")
        elenco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Blocchi$", p.pid), "the block list")[0]
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_blocco_elenco")
        # "Annulla" at the lower right (Escape first ends the name's editing in the tree).
        gx, gy, gw, gh = self.geometria_assoluta(elenco)
        self.schermo.clic(gx + gw - 48, gy + gh - 22)
        attendi(lambda: not self.schermo.finestre("^Blocchi$", p.pid), "the block list closed")
        # The drawing repaints and saves as it was: the one block with its four sides.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        self.quieto()
        self.vivo(p)
        self.assertEqual(blocchi_salvati(disegno), [["B", 4]])
        self.schermo.tasti("alt+v")
        self.menu_aperto(p)
        self.schermo.tasti("Up", "Up", "Return")
        self.menu_chiuso(p)
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_blocco_ridisegnato")
        self.vivo(p)

    def test_quota_e_campitura_annullate_ripristinate_ed_esportate(self):
        disegno, p, cornice = self.avvia_disegno("quote.qdx")
        schermo = self.rettangolo_sullo_schermo(cornice, "program_testi_quote_blocchi_quote_vista")
        x, y, w, h = self.schermo.geometria(cornice)
        quote = lambda d: sum(r == "19,INIZIO QUOTA" for r in righe_file(d))
        campiture = lambda d: sum(r.startswith("11,Profilo") for r in righe_file(d))
        # Quote > Lineare (the menu opens on its first entry): the upper side, then the position.
        self.schermo.tasti("alt+q")
        self.menu_aperto(p)
        self.schermo.schermata("program_testi_quote_blocchi_menu_quote")
        self.schermo.tasti("Down", "Up", "Return")
        self.menu_chiuso(p)
        self.quieto()
        self.schermo.clic(*schermo(300, 250))
        self.quieto()
        self.schermo.clic(*schermo(300, 200))
        self.quieto()
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_testi_quote_blocchi_quota")
        self.salva_e_attendi(disegno, lambda d: quote(d) == 1, "the dimension saved")

        # The Campiture tab's first button and a side of the rectangle: one hatch, the
        # dimension kept.
        self.schermo.clic(x + SCHEDA_CAMPITURE[0], y + SCHEDA_CAMPITURE[1])
        self.quieto()
        self.schermo.clic(x + CAMPITURA[0], y + CAMPITURA[1])
        self.quieto()
        self.schermo.clic(*schermo(0, 100))
        self.quieto()
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_testi_quote_blocchi_campitura")
        self.salva_e_attendi(disegno, lambda d: campiture(d) == 1 and quote(d) == 1, "the hatch saved")
        con_campitura = righe_file(disegno)

        # Undo takes the hatch, then the dimension; redo gives both back.
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, lambda d: campiture(d) == 0 and quote(d) == 1, "the hatch undone")
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, lambda d: campiture(d) == 0 and quote(d) == 0, "the dimension undone")
        self.schermo.tasti("ctrl+y", "ctrl+y")
        self.salva_e_attendi(disegno, lambda d: campiture(d) == 1 and quote(d) == 1, "both redone")
        self.assertEqual(len(righe_file(disegno)), len(con_campitura))

        # Exported: the dimension's lines and figures and the hatch's lines as DXF entities.
        self.schermo.tasti("ctrl+e")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid), "the export dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(os.path.join(self.cartella, "quote"))
        self.quieto()
        self.schermo.tasti("Return")
        dxf = os.path.join(self.cartella, "quote.dxf")
        attendi(lambda: self.vivo(p) and os.path.exists(dxf) and os.path.getsize(dxf) > 0, "the exported DXF")
        self.quieto()
        letto = leggi_dxf(dxf)
        self.assertEqual(letto["errori"], [])
        linee = [e for e in letto["enti"] if e["tipo"] == "LINE"]
        testi = [e["testo"] for e in letto["enti"] if e["tipo"] == "TEXT"]
        # The four sides, the dimension's line, two extension lines, six arrow strokes, and many
        # hatch lines; the dimension's figure one text.
        self.assertGreater(len(linee), 4 + 9 + 20, letto)
        self.assertEqual(testi, ["400"], letto)

        # Again as Autocad 2000, two below the type kept in the type list (the lowest row, the
        # name's above it): the dimension a DIMENSION whose block has its figure as one text.
        self.schermo.tasti("ctrl+e")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid), "the export dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        gx, gy, gw, gh = self.geometria_assoluta(salva)
        self.schermo.clic(gx + gw // 2, gy + gh - 255)
        self.quieto()
        self.schermo.tasti("Down", "Down", "Return")
        self.quieto()
        self.schermo.clic(gx + gw // 2, gy + gh - 285)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(os.path.join(self.cartella, "quote2000"))
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_esporta_2000")
        self.schermo.tasti("Return")
        dxf = os.path.join(self.cartella, "quote2000.dxf")
        attendi(lambda: self.vivo(p) and os.path.exists(dxf) and os.path.getsize(dxf) > 0, "the exported 2000 DXF")
        self.quieto()
        letto = leggi_dxf(dxf)
        self.assertEqual(letto["errori"], [])
        self.assertEqual(letto["versione"], "AC1015")
        quote = [e for e in letto["enti"] if e["tipo"] == "DIMENSION"]
        self.assertEqual(len(quote), 1, letto)
        self.assertEqual(quote[0]["testi"], ["400"], letto)
        self.vivo(p)

    def test_stili_campiture_e_disposizione_dal_menu_crea(self):
        disegno, p, cornice = self.avvia_disegno("menu.qdx")
        schermo = self.rettangolo_sullo_schermo(cornice, "program_testi_quote_blocchi_menu_vista")
        prima = righe_file(disegno)
        # Crea > Campiture (three above the last entry, Attacchi) > Stili... (its last entry).
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti("Up")
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_menu_campiture")
        self.schermo.tasti("Return")
        libreria = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Stili campiture$", p.pid), "the hatch styles")[0]
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_stili_campiture")
        self.assertFalse(self.schermo.finestre("^Libreria$", p.pid), "no 'Impossibile aprire il file' box")
        self.assertTrue(self.nessuna_domanda(p, 1.0))
        self.schermo.attiva(libreria)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.schermo.finestre("^Stili campiture$", p.pid), "the hatch styles closed")

        # Crea > Blocchi (two above Attacchi) > the closed-profile arrangement (the greyed Crea is
        # passed over), then a side of the rectangle: the arrangement dialog, cancelled.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti("Up", "Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * 5))
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_menu_blocchi")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        self.quieto()
        self.schermo.clic(*schermo(200, 250))
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Disponi blocchi$", p.pid), "the arrangement dialog")[0]
        self.quieto()
        self.schermo.schermata("program_testi_quote_blocchi_disposizione")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.schermo.finestre("^Disponi blocchi$", p.pid), "the arrangement dialog closed")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        self.quieto()
        self.vivo(p)
        self.assertEqual([r for r in righe_file(disegno) if r.startswith("2,")], [r for r in prima if r.startswith("2,")])
        self.assertFalse([r for r in righe_file(disegno) if r.startswith("7,")], "no arrangement made")


if __name__ == "__main__":
    unittest.main()
