"""The shop's walk on a fresh install, judged by the part that falls out of the sheet: a plate
600 x 400 with two round holes drawn from the menus with typed points, lead-ins by Ctrl+3 with the
values it offers (End on each profile in turn), Crea > Attacchi > "Rapidi automatici", "Scrive il
CLF" at a kerf of 1. The program it writes, run by LinuxCNC's rs274 and its path swept by the kerf
(tests/cam/giudice_parte.py), must cut out the drawn plate with its two holes."""

import math
import os
import re
import shutil
import time
import unittest

from programma import ARTEFATTI, ProvaProgramma, attendi, parte_caduta, record, scrivi_dxf, testo_domanda

KERF = 1


def cerchio(cx, cy, r, passi=720):
    return [(cx + r * math.cos(2 * math.pi * k / passi), cy + r * math.sin(2 * math.pi * k / passi))
            for k in range(passi)]


PIASTRA = [[(0, 0), (600, 0), (600, 400), (0, 400)], cerchio(150, 200, 30), cerchio(450, 200, 30)]


def testo_senza_attacco(aggiunte=""):
    """A drawing file: a plate 100 x 60 whose outline has no lead-in, two square holes led in by hand
    in the lead-in colour; then the records of `aggiunte`."""
    testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
    testo += "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
    for x in (30, 70):
        testo += "2,%d,35,%d,40,65280,1,1,1\n" % (x, x)
        giro = [(x, 40), (x + 10, 40), (x + 10, 20), (x - 10, 20), (x - 10, 40), (x, 40)]
        testo += "".join("2,%d,%d,%d,%d,14,1,1,1\n" % (a + b) for a, b in zip(giro, giro[1:]))
    return testo + aggiunte


# An ezdxf script: a plate 200 x 120 in millimetres on the file's own layer "CUT", its round hole
# (a CIRCLE) and square one on a layer "FORI", as other CAD programs hand them over: whatever layer
# is current, some profile lies on another.
DXF_LASTRA = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("FORI", color=7)
doc.layers.add("CUT", color=7)
for anello, livello in ((((0, 0), (200, 0), (200, 120), (0, 120)), "CUT"),
                        (((120, 40), (160, 40), (160, 80), (120, 80)), "FORI")):
    for a, b in zip(anello, anello[1:] + anello[:1]):
        msp.add_line(a, b, dxfattribs={"layer": livello})
msp.add_circle((60, 60), 20, dxfattribs={"layer": "FORI"})
doc.saveas(sys.argv[1])
"""

# The same plate with the outline's layer "CUT" first in the file's layer table, its holes and a
# slot 20 wide (two lines, two half circles) on "FORI" after it.
DXF_FORI_DOPO = DXF_LASTRA.replace('doc.layers.add("FORI", color=7)\ndoc.layers.add("CUT", color=7)',
                                   'doc.layers.add("CUT", color=7)\ndoc.layers.add("FORI", color=7)').replace(
    "doc.saveas", """msp.add_line((130, 90), (160, 90), dxfattribs={"layer": "FORI"})
msp.add_arc((160, 100), 10, 270, 90, dxfattribs={"layer": "FORI"})
msp.add_line((160, 110), (130, 110), dxfattribs={"layer": "FORI"})
msp.add_arc((130, 100), 10, 90, 270, dxfattribs={"layer": "FORI"})
doc.saveas""")

# The plate of the first walk, 600 x 400 with two round holes, as a DXF on its layer "CUT".
DXF_PIASTRA = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("CUT", color=7)
anello = ((0, 0), (600, 0), (600, 400), (0, 400))
for a, b in zip(anello, anello[1:] + anello[:1]):
    msp.add_line(a, b, dxfattribs={"layer": "CUT"})
for x in (150, 450):
    msp.add_circle((x, 200), 30, dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
"""

# A plate 200 x 120 on "CUT" with two slots 0.85 wide across the axes, one drawn each way round,
# each wall shorter at both ends than the one across: drawn geometry, closer than the corrector's
# offered threshold of 1 but lying on nothing.
DXF_ASOLE = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("CUT", color=7)
asola = [(120, 100), (60, 40), (59.5, 40.7), (119.3, 100.5)]
for anello in (((0, 0), (200, 0), (200, 120), (0, 120)), asola,
               [(x + 60, y - 30) for x, y in reversed(asola)]):
    for a, b in zip(anello, anello[1:] + anello[:1]):
        msp.add_line(a, b, dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
"""

# A plate 100 x 60 on "CUT" whose round hole R10 touches its left side.
DXF_FORO_SUL_BORDO = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("CUT", color=7)
anello = ((0, 0), (100, 0), (100, 60), (0, 60))
for a, b in zip(anello, anello[1:] + anello[:1]):
    msp.add_line(a, b, dxfattribs={"layer": "CUT"})
msp.add_circle((10, 30), 10, dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
"""

# A plate 100 x 60 on "CUT" with a square hole 20 x 20, every LINE written twice, as some programs
# hand their drawings over.
DXF_DOPPIO = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("CUT", color=7)
for anello in (((0, 0), (100, 0), (100, 60), (0, 60)), ((40, 20), (60, 20), (60, 40), (40, 40))):
    for a, b in zip(anello, anello[1:] + anello[:1]):
        for _ in range(2):
            msp.add_line(a, b, dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
"""

# A plate drawn as one ELLIPSE 100 x 60 about (50, 30) with a round hole of radius 10, cyan on
# "CUT" so that the view shows where it lies (green is the lead-ins' colour).
DXF_ELLISSE = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
doc.layers.add("CUT", color=4)
msp.add_ellipse((50, 30), major_axis=(50, 0), ratio=0.6, dxfattribs={"layer": "CUT"})
msp.add_circle((50, 30), 10, dxfattribs={"layer": "CUT"})
doc.saveas(sys.argv[1])
"""

LASTRA = [[(0, 0), (200, 0), (200, 120), (0, 120)], cerchio(60, 60, 20),
          [(120, 40), (160, 40), (160, 80), (120, 80)]]


class ParteTagliata(ProvaProgramma):

    def vista(self, cornice, nome):
        """The view's pixels now, from a screenshot named so."""
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        return b"".join(bytes(rgb[3 * (y * larghezza + vx):3 * (y * larghezza + vx + vw)])
                        for y in range(vy, min(vy + vh, altezza)))

    def cambia_vista(self, p, cornice, nome, azione, descrizione):
        """Runs the action and waits until the view looks different."""
        prima = self.vista(cornice, nome + "_prima")
        azione()
        attendi(lambda: self.vivo(p) and self.vista(cornice, nome) != prima, descrizione)

    def menu_crea(self, p, cornice, giu, sotto):
        """Crea (opened by its key, its first entry "Punto" highlighted), the entry `giu` rows below it,
        the submenu's entry `sotto` rows below its first."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * giu), "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * sotto), "Return")
        self.menu_chiuso(p)

    def scrivi_clf_rispondendo(self, p, testi=None, nome="program_parte_messaggio", kerf=KERF):
        """The kerf question answered, each message kept as a picture (its text read into `testi`
        when given) and confirmed, until the program lies written somewhere under the user's own
        folders (never beside the program): the messages seen, whether the kerf was asked, the
        program's path or None."""
        def scritto():
            for radice, _, nomi in os.walk(self.cartella):
                if "QDX2.CLF" in nomi:
                    with open(os.path.join(radice, "QDX2.CLF"), errors="replace") as f:
                        if "11,RWD" in f.read():
                            return os.path.join(radice, "QDX2.CLF")
            return None
        messaggi, kerf_chiesto, percorso = 0, False, None
        fine = time.monotonic() + 90
        while time.monotonic() < fine and not percorso:
            self.vivo(p)
            percorso = scritto()
            domanda = self.schermo.finestre("^Scrittura CLF$", p.pid)
            if domanda and not kerf_chiesto:
                kerf_chiesto = True
                self.schermo.attiva(domanda[0])
                self.schermo.tasti("ctrl+a")
                self.schermo.scrivi(str(kerf))
                self.schermo.tasti("Return")
            for d in self.domande(p):
                self.schermo.schermata("%s_%d" % (nome, messaggi))
                messaggi += 1
                if testi is not None:
                    testi.append(" ".join(testo_domanda(self, p, d).split()))
                self.schermo.attiva(d)
                self.schermo.tasti("Return")
            time.sleep(0.3)
        return messaggi, kerf_chiesto, percorso

    def test_piastra_con_due_fori_cade_come_disegnata(self):
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p = self.avvia()
        cornice = self.cornice(p, r"Disegno1")
        self.pronto(p)
        self.schermo.attiva(cornice)

        # Crea > Macro > Rettangolo: the corners typed.
        self.menu_crea(p, cornice, 5, 0)
        self.punto_da_tastiera(p, 0, 0)
        self.punto_da_tastiera(p, 600, 400)
        self.schermo.tasti("Escape")
        # Crea > Cerchi > Centro e raggio: the radius asked first, then the centre typed.
        for cx in (150, 450):
            self.menu_crea(p, cornice, 2, 1)
            self.scrivi_valore(p, "30")
            self.punto_da_tastiera(p, cx, 200)
            self.schermo.tasti("Escape")
        self.schermo.schermata("program_parte_disegno")

        # Ctrl+3 as offered, then End on each profile: the two holes, then the outline.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+3")
        self.parametri_attacco(p, schermata="program_parte_modulo")
        for k in range(3):
            self.schermo.attiva(cornice)
            self.cambia_vista(p, cornice, "program_parte_attacco_%d" % k, lambda: self.schermo.tasti("End"),
                              "lead-in %d placed" % (k + 1))
            # A circle's notice ("Attenzione") when a lead-in splits it.
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
        self.schermo.tasti("Escape")

        # Rapidi automatici (what it draws is judged in the program), then Scrive il CLF at a kerf of 1.
        self.voce_attacchi(p, cornice, 8)
        self.schermo.schermata("program_parte_rapidi")
        self.voce_attacchi(p, cornice, 12)

        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p)
        self.schermo.schermata("program_parte_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        self.assertTrue(percorso, "no cutting program written on a fresh install (%d messages)" % messaggi)
        righe = record(percorso)
        codice, giudizio, testo = parte_caduta(self.cartella, righe, PIASTRA, KERF, "program_parte_piastra")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def apri_dxf(self, script, nome, schermata):
        """The DXF the ezdxf script writes, named so, opened from the command line with the import
        options as offered: the program and its frame, drawn."""
        dxf = self.file(nome + ".dxf")
        scrivi_dxf(script, dxf)
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        cornice = self.vista_dipinta(p, nome, schermata)
        self.pronto(p)
        return p, cornice

    def corregge(self, p, cornice, schermata):
        """Verifica (its last entry) > "Corregge le discontinuita'...", the thresholds as offered: the
        report's box, kept as a picture."""
        self.apri_menu(p, cornice, "alt+r", (526, -10))
        self.schermo.tasti("Up", "Return")
        self.menu_chiuso(p)
        self.conferma(p, "^MakeUp$", "the thresholds' form closed")
        rapporto = self.domanda(p)
        self.schermo.schermata(schermata)
        return rapporto

    def attacchi_ctrl3(self, p, cornice, profili, nome):
        """Ctrl+3 as offered, End on each of the profiles in turn (a circle's notice confirmed), Esc."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+3")
        self.parametri_attacco(p, schermata=nome + "_modulo")
        for k in range(profili):
            self.schermo.attiva(cornice)
            self.cambia_vista(p, cornice, "%s_attacco_%d" % (nome, k), lambda: self.schermo.tasti("End"),
                              "lead-in %d placed" % (k + 1))
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
        self.schermo.tasti("Escape")
        self.quieto(p)

    def scrivi_e_giudica(self, p, cornice, anelli, nome):
        """Rapidi automatici, Scrive il CLF at a kerf of 1: the part that falls out must be the drawn one."""
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, nome + "_messaggio")
        self.schermo.schermata(nome + "_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        self.assertTrue(percorso, "no cutting program written: %r" % testi)
        codice, giudizio, testo = parte_caduta(self.cartella, record(percorso), anelli, KERF, nome)
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)

    def test_dxf_sul_suo_livello_cade_come_disegnato(self):
        """A DXF whose contours lie on its own layers "CUT" and "FORI", opened as it is: Ctrl+3 as
        offered with End on each profile, Rapidi automatici, Scrive il CLF at a kerf of 1. The leads
        went on the current layer and the program was refused; they go with the profile they lead
        into, and the plate falls out with its two holes."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_LASTRA, "lastra", "program_dxf_lastra_aperta")
        self.attacchi_ctrl3(p, cornice, 3, "program_dxf_lastra")
        self.scrivi_e_giudica(p, cornice, LASTRA, "program_dxf_lastra")
        self.vivo(p)

    def test_ellisse_scelta_dal_menu_tagliata(self):
        """A DXF whose plate is one ELLIPSE with a round hole: "Crea attacco diritto" from the menu
        with its values as offered, a pick on the ellipse's lowest point and one on the hole, Rapidi
        automatici, Scrive il CLF at kerf 0 (the machine compensates, a torch of 1) and at a kerf of 1.
        The ellipse picked by the menu was led from the part's side and refused, or led on a chord a
        few tenths long that the machine's compensation refused; it is cut, the plate falls out with
        its hole at both kerfs."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_ELLISSE, "ellisse", "program_ellisse_aperta")
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata("program_ellisse_vista"))
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        def azzurro(x, y):
            i = 3 * (y * larghezza + x)
            return rgb[i] < 100 and rgb[i + 1] > 200 and rgb[i + 2] > 200
        azzurri = [(x, y) for y in range(max(vy, 0), min(vy + vh, altezza))
                   for x in range(max(vx, 0), min(vx + vw, larghezza)) if azzurro(x, y)]
        self.assertTrue(azzurri, "the ellipse is not on screen")
        colonne, righe = {x for x, y in azzurri}, {y for x, y in azzurri}
        x0, x1, y1, y0 = min(colonne), max(colonne), min(righe), max(righe)
        punto = lambda x, y: (round(x0 + (x1 - x0) * x / 100), round(y0 - (y0 - y1) * y / 60))
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, (), "program_ellisse_modulo")
        for x, y in ((50, 0), (50, 40)):
            self.scegli(punto(x, y))
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
                self.quieto(p)
        self.schermo.tasti("Escape")
        self.quieto(p)
        self.schermo.schermata("program_ellisse_attacchi")
        self.voce_attacchi(p, cornice, 8)
        ellisse = [(50 + 50 * math.cos(2 * math.pi * k / 2000), 30 + 30 * math.sin(2 * math.pi * k / 2000))
                   for k in range(2000)]
        for kerf in (0, KERF):
            nome = "program_ellisse_kerf_%g" % kerf
            self.voce_attacchi(p, cornice, 12)
            testi = []
            messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, nome + "_messaggio", kerf=kerf)
            self.schermo.schermata(nome + "_scritto")
            self.assertTrue(percorso, "no cutting program written at kerf %g: %r" % (kerf, testi))
            righe = record(percorso)
            self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), 2, "kerf %g: %r" % (kerf, testi))
            codice, giudizio, testo = parte_caduta(self.cartella, righe, [ellisse, cerchio(50, 30, 10)], KERF, nome)
            self.assertEqual(codice, 0, "kerf %g: rs274 refused the program: %s" % (kerf, testo))
            self.assertEqual(giudizio, 0, "kerf %g: %s" % (kerf, testo))
            os.remove(percorso)
            # No post-processor is configured: the notice that says so.
            self.schermo.attiva(self.mostrata(p, "^Post-Processor$"))
            self.schermo.tasti("Return")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Post-Processor$", p.pid), "the notice closed")
            self.quieto(p)
        self.vivo(p)

    def test_fori_sul_loro_livello_prima_del_contorno(self):
        """A DXF with the outline on "CUT", first in its layer table, and its holes and a slot on
        "FORI" after it, opened as it is: Ctrl+3 as offered with End on each profile, Rapidi
        automatici, Scrive il CLF at a kerf of 1. The program cut layer by layer, the outline before
        the holes it holds (the part loose while they were cut); the holes come first and the plate
        falls out with them."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        dxf = self.file("fori.dxf")
        scrivi_dxf(DXF_FORI_DOPO, dxf)
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        cornice = self.vista_dipinta(p, r"fori", "program_fori_livello_aperta")
        self.pronto(p)
        self.attacchi_ctrl3(p, cornice, 4, "program_fori_livello")
        giro = [(k * math.pi / 90) for k in range(1, 90)]
        asola = ([(130, 90), (160, 90)] + [(160 + 10 * math.sin(a), 100 - 10 * math.cos(a)) for a in giro] +
                 [(160, 110), (130, 110)] + [(130 - 10 * math.sin(a), 100 + 10 * math.cos(a)) for a in giro])
        self.scrivi_e_giudica(p, cornice, LASTRA + [asola], "program_fori_livello")
        self.vivo(p)

    def test_correttore_dopo_gli_attacchi(self):
        """The plate of the DXF led in with Ctrl+3, then Verifica > "Corregge le discontinuita'..." with
        the offered thresholds: the drawing has no gap, so the report says it is perfect and nothing
        is deleted (the straight lead-ins went and the program was refused); the program still cuts
        the drawn part."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_LASTRA, "lastra", "program_correttore_aperta")
        self.attacchi_ctrl3(p, cornice, 3, "program_correttore")
        prima = self.vista(cornice, "program_correttore_attacchi")
        rapporto = self.corregge(p, cornice, "program_correttore_rapporto")
        testo = " ".join(testo_domanda(self, p, rapporto).split())
        self.assertIn("perfetto", testo)
        self.assertNotIn("discontinuit", testo)
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        self.quieto(p)
        self.assertEqual(self.vista(cornice, "program_correttore_dopo"), prima, "the corrector changed the drawing")
        self.scrivi_e_giudica(p, cornice, LASTRA, "program_correttore")
        self.vivo(p)

    def test_correttore_prima_degli_attacchi_foro_sul_bordo(self):
        """A plate whose round hole touches its left side, opened from a DXF, then Verifica >
        "Corregge le discontinuita'..." as offered ("Il disegno e' perfetto!"), Ctrl+3 with End on
        both profiles, Scrive il CLF at a kerf of 1: the plate was cut a second time 1 mm inside and
        the hole never (96 x 56); the corrector leaves the two loops as drawn and the plate falls out."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_FORO_SUL_BORDO, "foro_sul_bordo", "program_foro_sul_bordo_aperto")
        rapporto = self.corregge(p, cornice, "program_foro_sul_bordo_rapporto")
        self.assertIn("perfetto", " ".join(testo_domanda(self, p, rapporto).split()))
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        self.quieto(p)
        self.attacchi_ctrl3(p, cornice, 2, "program_foro_sul_bordo")
        self.scrivi_e_giudica(p, cornice, [[(0, 0), (100, 0), (100, 60), (0, 60)], cerchio(10, 30, 10)],
                              "program_foro_sul_bordo")
        self.vivo(p)

    def test_ogni_linea_due_volte_nominata_poi_corretta_e_tagliata(self):
        """A DXF whose every LINE is written twice, opened as it is, Ctrl+3 with End on each of the
        four profiles offered: the copies were all led, the outline's both from inside the plate, and
        the program cut 10 mm into the part. No lead is placed; one message names a copy and the one
        under it and points to "Corregge le discontinuita'..."; once that has run, Ctrl+3 leads the
        two profiles and the plate falls out at a kerf of 1."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_DOPPIO, "doppio", "program_doppio_aperto")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+3")
        self.parametri_attacco(p, schermata="program_doppio_modulo")
        for _ in range(4):
            self.schermo.attiva(cornice)
            self.schermo.tasti("End")
            self.quieto(p)
            if self.domande(p):
                break
        rifiuto = self.domanda(p)
        self.schermo.schermata("program_doppio_rifiuto")
        testo = " ".join(testo_domanda(self, p, rifiuto).split())
        self.assertIn("altro profilo", testo)
        self.assertIn("Corregge le discontinuit", testo)
        self.schermo.attiva(rifiuto)
        self.schermo.tasti("Return")
        self.schermo.tasti("Escape")
        self.quieto(p)
        rapporto = self.corregge(p, cornice, "program_doppio_rapporto")
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        self.quieto(p)
        self.attacchi_ctrl3(p, cornice, 2, "program_doppio")
        self.scrivi_e_giudica(p, cornice, [[(0, 0), (100, 0), (100, 60), (0, 60)], [(40, 20), (60, 20), (60, 40), (40, 40)]],
                              "program_doppio")
        self.vivo(p)

    def test_correttore_lascia_le_asole_strette(self):
        """A DXF plate with two slots 0.85 wide, then Verifica > "Corregge le discontinuita'..." with
        the offered thresholds: the report says the drawing is perfect and nothing changes (a wall
        of the slot drawn one way round went as an overlap, then its ends as isolated pieces)."""
        p, cornice = self.apri_dxf(DXF_ASOLE, "asole", "program_correttore_asole_aperta")
        prima = self.vista(cornice, "program_correttore_asole_prima")
        rapporto = self.corregge(p, cornice, "program_correttore_asole_rapporto")
        testo = " ".join(testo_domanda(self, p, rapporto).split())
        self.assertIn("perfetto", testo)
        self.assertNotIn("discontinuit", testo)
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        self.quieto(p)
        self.assertEqual(self.vista(cornice, "program_correttore_asole_dopo"), prima, "the corrector changed the drawing")
        self.vivo(p)

    def test_simulazione_va_fino_in_fondo_e_si_ferma_con_esc(self):
        """The 600 x 400 plate with two holes led in by Ctrl+3 and given its rapids: Ctrl+T
        simulates the whole program and ends by itself in about ten seconds (it took 100); run
        again, ESC stops it at once."""
        p, cornice = self.apri_dxf(DXF_PIASTRA, "piastra", "program_simulazione_aperta")
        self.attacchi_ctrl3(p, cornice, 3, "program_simulazione")
        self.voce_attacchi(p, cornice, 8)
        self.quieto(p)
        prima = self.vista(cornice, "program_simulazione_prima")
        # The path traced over the drawing while it runs; the drawing repainted as it was at its end.
        self.cambia_vista(p, cornice, "program_simulazione_in_corso", lambda: self.schermo.tasti("ctrl+t"),
                          "the simulation running")
        attendi(lambda: self.vivo(p) and self.vista(cornice, "program_simulazione_finita") == prima,
                "the whole simulation ended by itself", 60)
        self.schermo.attiva(cornice)
        self.cambia_vista(p, cornice, "program_simulazione_di_nuovo", lambda: self.schermo.tasti("ctrl+t"),
                          "the simulation running again")
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and self.vista(cornice, "program_simulazione_fermata") == prima,
                "the simulation stopped by ESC", 10)
        self.vivo(p)

    def test_attacchi_disegnati_a_mano_cade_come_disegnata(self):
        """A drawing file with a plate and a square hole, their lead-ins drawn by hand in the lead-in
        colour (no lead-in data in the file): opened, Rapidi automatici, Scrive il CLF at a kerf of
        1. The part must fall out as drawn: the hand-drawn leads are lead-ins, the cut compensated."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        disegno = os.path.join(self.cartella, "a_mano.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                    "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                    "2,-5,0,0,0,65280,1,1,1\n2,50,35,50,40,65280,1,1,1\n"
                    "2,50,40,60,40,14,1,1,1\n2,60,40,60,20,14,1,1,1\n2,60,20,40,20,14,1,1,1\n"
                    "2,40,20,40,40,14,1,1,1\n2,40,40,50,40,14,1,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"a_mano", "program_a_mano_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.schermo.schermata("program_a_mano_rapidi")
        self.voce_attacchi(p, cornice, 12)
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p)
        self.schermo.schermata("program_a_mano_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        self.assertTrue(percorso, "no cutting program written (%d messages)" % messaggi)
        parte = [[(0, 0), (100, 0), (100, 60), (0, 60)], [(40, 20), (60, 20), (60, 40), (40, 40)]]
        codice, giudizio, testo = parte_caduta(self.cartella, record(percorso), parte, KERF, "program_a_mano")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_foro_quadro_a_kerf_largo_tagliato(self):
        """A plate with a square hole 40 x 40, both led in by hand: Scrive il CLF at a kerf of 2.65.
        The torch rounds the hole's corners as any round torch must; the hole was refused with
        "Il kerf e' troppo grande per questo profilo." for those corners. It is cut, without a
        message, and the part falls out as drawn."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        disegno = os.path.join(self.cartella, "foro_quadro.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                    "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                    "2,-8,0,0,0,65280,1,1,1\n2,50,30,50,50,65280,1,1,1\n"
                    "2,50,50,70,50,14,1,1,1\n2,70,50,70,10,14,1,1,1\n2,70,10,30,10,14,1,1,1\n"
                    "2,30,10,30,50,14,1,1,1\n2,30,50,50,50,14,1,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"foro_quadro", "program_foro_quadro_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_foro_quadro_messaggio",
                                                                      kerf=2.65)
        self.schermo.schermata("program_foro_quadro_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        self.assertEqual([t for t in testi if "kerf" in t], [], "messages: %r" % testi)
        self.assertTrue(percorso, "no cutting program written: %r" % testi)
        parte = [[(0, 0), (100, 0), (100, 60), (0, 60)], [(30, 10), (70, 10), (70, 50), (30, 50)]]
        codice, giudizio, testo = parte_caduta(self.cartella, record(percorso), parte, 2.65, "program_foro_quadro")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_contorno_senza_attacco_nominato_prima_di_scrivere(self):
        """A plate whose two square holes have lead-ins drawn by hand and whose outline has none:
        Rapidi automatici, Scrive il CLF at a kerf of 1. Before the program is written one message
        names the closed contour left uncut, highlighted over the drawing; OK writes the holes
        alone. The outline was left out without a word and the plate stayed in the sheet."""
        disegno = os.path.join(self.cartella, "senza_attacco.qdx")
        with open(disegno, "w") as f:
            f.write(testo_senza_attacco())
        p, cornice = self.avvia_disegno(disegno, r"senza_attacco", "program_senza_attacco_aperto")
        # The outline's left side on the screen: the leftmost column of the green drawing.
        verdi = self.punti_verdi(cornice, "program_senza_attacco_verdi")
        sinistra = min(x for x, y in verdi)
        lato = [(x, y) for x, y in verdi if x == sinistra]
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_senza_attacco_messaggio")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        detti = [t for t in testi if "senza attacco" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("Contorni chiusi senza attacco: 1.", detti[0])
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detti[0])
        # While the message was up the outline was shown highlighted, no longer in its own green.
        larghezza, altezza, rgb = self.schermo.pixel(os.path.join(ARTEFATTI, "program_senza_attacco_messaggio_0.png"))
        ancora = [(x, y) for x, y in lato if rgb[3 * (y * larghezza + x) + 1] > rgb[3 * (y * larghezza + x)] + 60]
        self.assertLess(len(ancora), len(lato) / 2, "the outline was not highlighted")
        self.assertTrue(percorso, "OK wrote no program (%d messages)" % messaggi)
        # The holes are cut, two cuts, and nothing runs along the outline.
        righe = record(percorso)
        self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), 2, righe)
        for r in righe:
            if r[0] in ("2", "3") and len(r) >= 4:
                self.assertTrue(10 < float(r[2]) < 90 and 10 < float(r[3]) < 50, r)
        self.vivo(p)

    def test_contorno_ridisegnato_nominato_una_volta(self):
        """The same plate with its outline drawn a second time over itself and a line below it drawn
        twice: Rapidi automatici, Scrive il CLF. The message names one closed contour; the doubled
        line is no contour (it was counted as one, and the outline's copy as another)."""
        disegno = os.path.join(self.cartella, "ridisegnato.qdx")
        with open(disegno, "w") as f:
            f.write(testo_senza_attacco("2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
                                        "2,0,60,0,0,14,1,1,1\n2,0,-20,100,-20,14,1,1,1\n2,100,-20,0,-20,14,1,1,1\n"))
        p, cornice = self.avvia_disegno(disegno, r"ridisegnato", "program_ridisegnato_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_ridisegnato_messaggio")
        detti = [t for t in testi if "senza attacco" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("Contorni chiusi senza attacco: 1.", detti[0])
        self.assertTrue(percorso, "OK wrote no program (%d messages)" % messaggi)
        self.vivo(p)

    def test_asola_piu_stretta_del_kerf_nominata_e_non_tagliata(self):
        """A plate with a straight slot 1.98 wide, narrower than the cut of a kerf of 1, each led in
        by hand: Rapidi automatici, Scrive il CLF at a kerf of 1. One message names the slot where
        its cut starts and says it will not be cut, the slot highlighted over the drawing; OK writes
        the plate alone, nothing near the slot. It was cut wider than drawn without a word."""
        disegno = os.path.join(self.cartella, "asola_stretta.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                    "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                    "2,-5,0,0,0,65280,1,1,1\n2,50,30,50,30.99,65280,1,1,1\n"
                    "2,50,30.99,40,30.99,14,1,1,1\n2,40,30.99,40,29.01,14,1,1,1\n2,40,29.01,60,29.01,14,1,1,1\n"
                    "2,60,29.01,60,30.99,14,1,1,1\n2,60,30.99,50,30.99,14,1,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"asola_stretta", "program_asola_stretta_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_asola_stretta_messaggio")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        detti = [t for t in testi if "kerf" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("Il kerf \u00e8 troppo grande per questo profilo. (X 50 Y 30", detti[0])
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detti[0])
        self.assertTrue(percorso, "OK wrote no program (%d messages)" % messaggi)
        # The plate alone is cut: no cut runs in or beside the slot.
        righe = record(percorso)
        self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), 1, righe)
        for r in righe:
            if r[0] in ("2", "3") and len(r) >= 4:
                self.assertFalse(37 < float(r[2]) < 63 and 26 < float(r[3]) < 34, r)
        self.vivo(p)

    def test_scritto_due_volte_lo_stesso_programma(self):
        """A plate 200 x 100 with a slot 1 wide and a round hole R10, led in by Ctrl+3 as offered:
        Rapidi automatici, Scrive il CLF at a kerf of 1.5 answered Annulla at the slot's message, then
        twice with the message confirmed. Each time the slot is named and left out, and both programs
        are the same, the plate falling out with its hole. The second write cut the slot on its drawn line, 1.5 mm into
        the part, without a word."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p = self.avvia()
        cornice = self.cornice(p, r"Disegno1")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # Crea > Macro > Rettangolo twice (the plate, the slot), Crea > Cerchi > Centro e raggio.
        for x1, y1, x2, y2 in ((0, 0, 200, 100), (60, 49.5, 140, 50.5)):
            self.menu_crea(p, cornice, 5, 0)
            self.punto_da_tastiera(p, x1, y1)
            self.punto_da_tastiera(p, x2, y2)
            self.schermo.tasti("Escape")
        self.menu_crea(p, cornice, 2, 1)
        self.scrivi_valore(p, "10")
        self.punto_da_tastiera(p, 30, 50)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_due_volte_disegno")
        self.attacchi_ctrl3(p, cornice, 3, "program_due_volte")
        self.voce_attacchi(p, cornice, 8)
        # The first write answered Annulla at the slot's message: nothing written.
        self.voce_attacchi(p, cornice, 12)
        domanda = self.mostrata(p, "^Scrittura CLF$")
        self.schermo.attiva(domanda)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("1.5")
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.schermo.schermata("program_due_volte_annullato")
        self.assertIn("Il kerf \u00e8 troppo grande per questo profilo.", " ".join(testo_domanda(self, p, messaggio).split()))
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Escape")
        self.quieto(p)
        self.assertFalse(os.path.exists(os.path.join(self.cartella, "casa", "data", "CLF", "QDX2.CLF")))
        programmi = []
        for volta in range(2):
            self.voce_attacchi(p, cornice, 12)
            testi = []
            messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(
                p, testi, "program_due_volte_messaggio_%d" % volta, kerf=1.5)
            self.schermo.schermata("program_due_volte_scritto_%d" % volta)
            self.assertTrue(kerf_chiesto, "the kerf was not asked")
            detti = [t for t in testi if "kerf" in t]
            self.assertEqual(len(detti), 1, "write %d, messages: %r" % (volta + 1, testi))
            self.assertIn("Il kerf \u00e8 troppo grande per questo profilo.", detti[0])
            self.assertTrue(percorso, "no cutting program written: %r" % testi)
            programmi.append(record(percorso))
            os.rename(percorso, percorso + ".%d" % volta)
            # No post-processor is configured: the notice that says so.
            self.schermo.attiva(self.mostrata(p, "^Post-Processor$"))
            self.schermo.tasti("Return")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Post-Processor$", p.pid), "the notice closed")
            self.quieto(p)
        self.assertEqual(programmi[1], programmi[0], "the second write gave another program")
        parte = [[(0, 0), (200, 0), (200, 100), (0, 100)], cerchio(30, 50, 10)]
        codice, giudizio, testo = parte_caduta(self.cartella, programmi[1], parte, 1.5, "program_due_volte")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_intaglio_piu_stretto_del_kerf_tagliato_intorno_e_detto(self):
        """A plate 100 x 60 whose top edge has a notch 1 wide and 10 deep, led in by hand: Rapidi
        automatici, Scrive il CLF at a kerf of 1. The torch cannot enter the notch; the plate was
        refused whole ("Il kerf e' troppo grande per questo profilo.") and nothing was cut. One message
        names where the notch is left and says the plate is cut where the kerf lets; the program cuts
        the plate round the notch."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        contorno = [(0, 0), (100, 0), (100, 60), (55, 60), (55, 50), (54, 50), (54, 60), (0, 60)]
        disegno = os.path.join(self.cartella, "intaglio.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n2,-8,0,0,0,65280,1,1,1\n" +
                    "".join("2,%g,%g,%g,%g,14,1,1,1\n" % (a + b) for a, b in zip(contorno, contorno[1:] + contorno[:1])))
        p, cornice = self.avvia_disegno(disegno, r"intaglio", "program_intaglio_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_intaglio_messaggio")
        self.schermo.schermata("program_intaglio_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        detti = [t for t in testi if "kerf" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("Il kerf \u00e8 troppo grande per questo profilo.", detti[0])
        self.assertIn("Il profilo evidenziato sar\u00e0 tagliato dove il kerf lo permette.", detti[0])
        # The point named lies in the notch.
        dove = re.search(r"\(X ([-\d.]+) Y ([-\d.]+)\)", detti[0])
        self.assertTrue(dove, detti[0])
        self.assertTrue(54 <= float(dove.group(1)) <= 55 and 50 <= float(dove.group(2)) <= 60, detti[0])
        self.assertTrue(percorso, "no program written: %r" % testi)
        codice, giudizio, testo = parte_caduta(self.cartella, record(percorso), [contorno], KERF, "program_intaglio",
                                               zona=[[(53.5, 49.5), (55.5, 49.5), (55.5, 60.5), (53.5, 60.5)]])
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_spigolo_verso_il_vicino_nominato_dal_controllo(self):
        """A plate 100 x 40 and, 3.2 mm below it, a triangle whose apex of 100 degrees points at it,
        each led in by hand: Rapidi automatici, Scrive il CLF at a kerf of 1.5. A corner that turns
        that little keeps its mitre, and the triangle's path, mitred at the apex, would take the torch
        about 0.26 mm into the plate: the check of the written cuts against the drawing names the
        triangle with the depth, highlighted over the drawing; OK writes the plate alone, which falls
        out as drawn. It was written without a word."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        b = 20 * math.tan(math.radians(50))
        triangolo = [(50 - b, -23.2), (50 + b, -23.2), (50, -3.2)]
        giro = [(50, -23.2), triangolo[1], triangolo[2], triangolo[0], (50, -23.2)]
        disegno = os.path.join(self.cartella, "spigolo.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                    "2,0,0,100,0,14,1,1,1\n2,100,0,100,40,14,1,1,1\n2,100,40,0,40,14,1,1,1\n2,0,40,0,0,14,1,1,1\n"
                    "2,-5,0,0,0,65280,1,1,1\n2,50,-26.2,50,-23.2,65280,1,1,1\n")
            f.write("".join("2,%.6f,%.6f,%.6f,%.6f,14,1,1,1\n" % (a + c) for a, c in zip(giro, giro[1:])))
        p, cornice = self.avvia_disegno(disegno, r"spigolo", "program_spigolo_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_spigolo_messaggio", kerf=1.5)
        self.schermo.schermata("program_spigolo_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        detti = [t for t in testi if "entrerebbe nel pezzo" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("Il taglio di questo profilo entrerebbe nel pezzo di 0.", detti[0])
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detti[0])
        self.assertTrue(percorso, "OK wrote no program (%d messages)" % messaggi)
        righe = record(percorso)
        self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), 1, righe)
        codice, giudizio, testo = parte_caduta(self.cartella, righe, [[(0, 0), (100, 0), (100, 40), (0, 40)]], 1.5,
                                               "program_spigolo")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
