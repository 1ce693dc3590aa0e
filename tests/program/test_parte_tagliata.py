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


def script_dxf(livelli, enti, colore=7):
    """An ezdxf script that writes a DXF in millimetres: the layers (of the colour) in the file's table in
    that order, then the entities in order, each ("LINE", layer, a, b), ("CIRCLE", layer, centre, r)
    or ("ARC", layer, centre, r, from, to) or ("ELLIPSE", layer, centre, major axis, ratio)."""
    righe = ["import sys, ezdxf", 'doc = ezdxf.new("R2000")', 'doc.header["$INSUNITS"] = 4',
             "msp = doc.modelspace()"]
    righe += ["doc.layers.add(%r, color=%d)" % (livello, colore) for livello in livelli]
    aggiunte = {"LINE": "add_line", "CIRCLE": "add_circle", "ARC": "add_arc", "ELLIPSE": "add_ellipse"}
    for tipo, livello, *valori in enti:
        righe.append("msp.%s(%s, dxfattribs={'layer': %r})" % (aggiunte[tipo], ", ".join(map(repr, valori)), livello))
    return "\n".join(righe + ["doc.saveas(sys.argv[1])", ""])


def lati(anello, livello, volte=1):
    """The ring's sides as LINEs on the layer, each written that many times."""
    return [("LINE", livello, a, b) for a, b in zip(anello, anello[1:] + anello[:1]) for _ in range(volte)]


LASTRA_200 = [(0, 0), (200, 0), (200, 120), (0, 120)]
QUADRO_FORI = [(120, 40), (160, 40), (160, 80), (120, 80)]
LAMIERA_100 = [(0, 0), (100, 0), (100, 60), (0, 60)]
# A plate 200 x 120 on the file's own layer "CUT", its round hole (a CIRCLE) and square one on a
# layer "FORI", as other CAD programs hand them over: whatever layer is current, some profile lies
# on another.
ENTI_LASTRA = lati(LASTRA_200, "CUT") + lati(QUADRO_FORI, "FORI") + [("CIRCLE", "FORI", (60, 60), 20)]
DXF_LASTRA = script_dxf(["FORI", "CUT"], ENTI_LASTRA)

# The same plate with the outline's layer "CUT" first in the file's layer table, its holes and a
# slot 20 wide (two lines, two half circles) on "FORI" after it.
DXF_FORI_DOPO = script_dxf(["CUT", "FORI"], ENTI_LASTRA + [
    ("LINE", "FORI", (130, 90), (160, 90)), ("ARC", "FORI", (160, 100), 10, 270, 90),
    ("LINE", "FORI", (160, 110), (130, 110)), ("ARC", "FORI", (130, 100), 10, 90, 270)])

# A plate 200 x 120 on "CUT" with two slots 0.85 wide across the axes, one drawn each way round,
# each wall shorter at both ends than the one across: drawn geometry, closer than the corrector's
# offered threshold of 1 but lying on nothing.
ASOLA = [(120, 100), (60, 40), (59.5, 40.7), (119.3, 100.5)]
DXF_ASOLE = script_dxf(["CUT"], lati(LASTRA_200, "CUT") + lati(ASOLA, "CUT") +
                       lati([(x + 60, y - 30) for x, y in reversed(ASOLA)], "CUT"))

# A plate 100 x 60 on "CUT" whose round hole R10 touches its left side.
DXF_FORO_SUL_BORDO = script_dxf(["CUT"], lati(LAMIERA_100, "CUT") + [("CIRCLE", "CUT", (10, 30), 10)])

# A plate 100 x 60 on "CUT" with a square hole 20 x 20, every LINE written twice, as some programs
# hand their drawings over.
FORO_QUADRO_20 = [(40, 20), (60, 20), (60, 40), (40, 40)]
DXF_DOPPIO = script_dxf(["CUT"], lati(LAMIERA_100, "CUT", 2) + lati(FORO_QUADRO_20, "CUT", 2))

# A plate drawn as one ELLIPSE 100 x 60 about (50, 30) with a round hole of radius 10, cyan on
# "CUT" so that the view shows where it lies (green is the lead-ins' colour).
DXF_ELLISSE = script_dxf(["CUT"], [("ELLIPSE", "CUT", (50, 30), (50, 0), 0.6), ("CIRCLE", "CUT", (50, 30), 10)],
                         colore=4)

LASTRA = [LASTRA_200, cerchio(60, 60, 20), QUADRO_FORI]

# The plate 200 x 120 with its square hole alone, cyan on "CUT" so that the view shows where it lies.
DXF_QUADRO_AZZURRO = script_dxf(["CUT"], lati(LASTRA_200, "CUT") + lati(QUADRO_FORI, "CUT"), colore=4)

# The plate of the first walk, 600 x 400 with two round holes, as a DXF on its layer "CUT".
DXF_PIASTRA = script_dxf(["CUT"], lati(PIASTRA[0], "CUT") + [("CIRCLE", "CUT", (x, 200), 30) for x in (150, 450)])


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
        self.giudica(righe, PIASTRA, KERF, "program_parte_piastra")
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

    def attacchi_ctrl3(self, p, cornice, profili, nome, valori=()):
        """Ctrl+3 with the values typed over the offered ones, End on each of the profiles in turn (a
        circle's notice confirmed), Esc."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+3")
        self.parametri_attacco(p, valori, schermata=nome + "_modulo")
        for k in range(profili):
            self.schermo.attiva(cornice)
            self.cambia_vista(p, cornice, "%s_attacco_%d" % (nome, k), lambda: self.schermo.tasti("End"),
                              "lead-in %d placed" % (k + 1))
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
        self.schermo.tasti("Escape")
        self.quieto(p)

    def apri_qdx(self, nome, testo):
        """The drawing file of that text, named so, opened from the command line."""
        disegno = os.path.join(self.cartella, nome + ".qdx")
        with open(disegno, "w") as f:
            f.write(testo)
        return self.avvia_disegno(disegno, nome, "program_%s_aperto" % nome)

    def rapidi_e_clf(self, p, cornice, nome, kerf=KERF):
        """Rapidi automatici, Scrive il CLF at the kerf, each message confirmed: the messages' texts
        and the program's path or None."""
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        _, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, nome + "_messaggio", kerf=kerf)
        self.schermo.schermata(nome + "_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        return testi, percorso

    def detto_una_volta(self, testi, parola, come="messages"):
        """The one message whose text holds the word."""
        detti = [t for t in testi if parola in t]
        self.assertEqual(len(detti), 1, "%s: %r" % (come, testi))
        return detti[0]

    def tagli(self, righe, quanti, dove=lambda x, y: True):
        """The program's records hold that many cuts, every move ending where dove says."""
        self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), quanti, righe)
        for r in righe:
            if r[0] in ("2", "3") and len(r) >= 4:
                self.assertTrue(dove(float(r[2]), float(r[3])), r)

    def giudica(self, righe, anelli, kerf, nome, **opzioni):
        """The part that falls out of the program's records must be the drawn one."""
        codice, giudizio, testo = parte_caduta(self.cartella, righe, anelli, kerf, nome, **opzioni)
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)

    def scrivi_e_giudica(self, p, cornice, anelli, nome, kerf=KERF):
        """Rapidi automatici, Scrive il CLF at the kerf: the part that falls out must be the drawn one;
        the messages' texts."""
        testi, percorso = self.rapidi_e_clf(p, cornice, nome, kerf)
        self.assertTrue(percorso, "no cutting program written: %r" % testi)
        self.giudica(record(percorso), anelli, kerf, nome)
        return testi

    def disegno_azzurro(self, cornice, nome, larghezza_disegno, altezza_disegno):
        """A function from drawing points to screen points: the extents of the drawing's cyan lines,
        from (0, 0) to the given size, found in a screenshot of the view named so."""
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        def azzurro(x, y):
            i = 3 * (y * larghezza + x)
            return rgb[i] < 100 and rgb[i + 1] > 200 and rgb[i + 2] > 200
        azzurri = [(x, y) for y in range(max(vy, 0), min(vy + vh, altezza))
                   for x in range(max(vx, 0), min(vx + vw, larghezza)) if azzurro(x, y)]
        self.assertTrue(azzurri, "the drawing is not on screen")
        colonne, righe = {x for x, y in azzurri}, {y for x, y in azzurri}
        x0, x1, y1, y0 = min(colonne), max(colonne), min(righe), max(righe)
        return lambda x, y: (round(x0 + (x1 - x0) * x / larghezza_disegno),
                             round(y0 - (y0 - y1) * y / altezza_disegno))

    def attacco_diritto_sull_azzurro(self, script, nome, larghezza_disegno, altezza_disegno):
        """The DXF of the script opened, its cyan drawing found on screen, "Crea attacco diritto" from
        the menu with its values as offered: the program, its frame and the drawing's screen mapping."""
        p, cornice = self.apri_dxf(script, nome, "program_%s_aperto" % nome)
        punto = self.disegno_azzurro(cornice, "program_%s_vista" % nome, larghezza_disegno, altezza_disegno)
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, (), "program_%s_modulo" % nome)
        return p, cornice, punto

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
        automatici, Scrive il CLF at a kerf of 1. The ellipse picked by the menu was led from the part's
        side and refused; it is cut, the plate falls out with its hole. (At kerf 0 the machine's
        compensation refuses a lead on one of the ellipse's short chords: a known limit.)"""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice, punto = self.attacco_diritto_sull_azzurro(DXF_ELLISSE, "ellisse", 100, 60)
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
        for kerf in (KERF,):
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

    def test_clic_accanto_allo_spigolo_del_foro(self):
        """A plate 200 x 120 with a square hole: "Crea attacco diritto" from the menu with its values
        as offered, a click three pixels beyond the hole's corner, one on the plate's lower side,
        Rapidi automatici, Scrive il CLF at a kerf of 1. The click beside the corner led the plate (the
        pick answers where the perpendicular falls on an entity), the plate was led twice, the hole not
        at all and the program refused ("Manca l'uscita dal profilo."); the hole is led beside the
        corner the user clicked, the plate once, and the plate falls out with its hole."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice, punto = self.attacco_diritto_sull_azzurro(DXF_QUADRO_AZZURRO, "quadro", 200, 120)
        spigolo = punto(160, 80)
        for clic in ((spigolo[0] + 3, spigolo[1] - 3), punto(100, 0)):
            self.scegli(clic)
        self.schermo.tasti("Escape")
        self.quieto(p)
        self.schermo.schermata("program_quadro_attacchi")
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_quadro")
        self.assertTrue(percorso, "no cutting program written: %r" % testi)
        righe = record(percorso)
        self.tagli(righe, 2)
        self.giudica(righe, [LASTRA_200, QUADRO_FORI], KERF, "program_quadro")
        self.vivo(p)

    def test_fori_sul_loro_livello_prima_del_contorno(self):
        """A DXF with the outline on "CUT", first in its layer table, and its holes and a slot on
        "FORI" after it, opened as it is: Ctrl+3 as offered with End on each profile, Rapidi
        automatici, Scrive il CLF at a kerf of 1. The program cut layer by layer, the outline before
        the holes it holds (the part loose while they were cut); the holes come first and the plate
        falls out with them."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_FORI_DOPO, "fori", "program_fori_livello_aperta")
        self.attacchi_ctrl3(p, cornice, 4, "program_fori_livello")
        giro = [(k * math.pi / 90) for k in range(1, 90)]
        asola = ([(130, 90), (160, 90)] + [(160 + 10 * math.sin(a), 100 - 10 * math.cos(a)) for a in giro] +
                 [(160, 110), (130, 110)] + [(130 - 10 * math.sin(a), 100 + 10 * math.cos(a)) for a in giro])
        self.scrivi_e_giudica(p, cornice, LASTRA + [asola], "program_fori_livello")
        self.vivo(p)

    def correttore_dopo_gli_attacchi(self, nome, valori=()):
        """The plate of the DXF led in with Ctrl+3 (the values typed over the offered ones), then
        "Corregge le discontinuita'..." as offered: the report says the drawing is perfect, the view
        is as it was and the program cuts the drawn part."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_dxf(DXF_LASTRA, "lastra", nome + "_aperta")
        self.attacchi_ctrl3(p, cornice, 3, nome, valori)
        prima = self.vista(cornice, nome + "_attacchi")
        rapporto = self.corregge(p, cornice, nome + "_rapporto")
        testo = " ".join(testo_domanda(self, p, rapporto).split())
        self.assertIn("perfetto", testo)
        self.assertNotIn("discontinuit", testo)
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        self.quieto(p)
        self.assertEqual(self.vista(cornice, nome + "_dopo"), prima, "the corrector changed the drawing")
        self.scrivi_e_giudica(p, cornice, LASTRA, nome)
        self.vivo(p)

    def test_correttore_dopo_gli_attacchi(self):
        """The plate of the DXF led in with Ctrl+3, then Verifica > "Corregge le discontinuita'..." with
        the offered thresholds: the drawing has no gap, so the report says it is perfect and nothing
        is deleted (the straight lead-ins went and the program was refused); the program still cuts
        the drawn part."""
        self.correttore_dopo_gli_attacchi("program_correttore")

    def test_correttore_dopo_attacchi_sovrapposti(self):
        """The same with an overlap S of 2: each cut's two ends lie 2 apart, each on its lead; they were
        taken for gaps and moved to their middle, off the leads, and the program then cut nothing
        ("Manca l'uscita dal profilo.")."""
        self.correttore_dopo_gli_attacchi("program_correttore_sovra", ("10", "10", "2"))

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
        self.scrivi_e_giudica(p, cornice, [LAMIERA_100, cerchio(10, 30, 10)], "program_foro_sul_bordo")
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
        self.scrivi_e_giudica(p, cornice, [LAMIERA_100, FORO_QUADRO_20], "program_doppio")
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
        p, cornice = self.apri_qdx("a_mano", "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                                   "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
                                   "2,0,60,0,0,14,1,1,1\n2,-5,0,0,0,65280,1,1,1\n2,50,35,50,40,65280,1,1,1\n"
                                   "2,50,40,60,40,14,1,1,1\n2,60,40,60,20,14,1,1,1\n2,60,20,40,20,14,1,1,1\n"
                                   "2,40,20,40,40,14,1,1,1\n2,40,40,50,40,14,1,1,1\n")
        self.scrivi_e_giudica(p, cornice, [LAMIERA_100, FORO_QUADRO_20], "program_a_mano")
        self.vivo(p)

    def test_foro_quadro_a_kerf_largo_tagliato(self):
        """A plate with a square hole 40 x 40, both led in by hand: Scrive il CLF at a kerf of 2.65.
        The torch rounds the hole's corners as any round torch must; the hole was refused with
        "Il kerf e' troppo grande per questo profilo." for those corners. It is cut, without a
        message, and the part falls out as drawn."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        p, cornice = self.apri_qdx("foro_quadro", "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                                   "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
                                   "2,0,60,0,0,14,1,1,1\n2,-8,0,0,0,65280,1,1,1\n2,50,30,50,50,65280,1,1,1\n"
                                   "2,50,50,70,50,14,1,1,1\n2,70,50,70,10,14,1,1,1\n2,70,10,30,10,14,1,1,1\n"
                                   "2,30,10,30,50,14,1,1,1\n2,30,50,50,50,14,1,1,1\n")
        testi = self.scrivi_e_giudica(p, cornice, [LAMIERA_100, [(30, 10), (70, 10), (70, 50), (30, 50)]],
                                      "program_foro_quadro", kerf=2.65)
        self.assertEqual([t for t in testi if "kerf" in t], [], "messages: %r" % testi)
        self.vivo(p)

    def test_contorno_senza_attacco_nominato_prima_di_scrivere(self):
        """A plate whose two square holes have lead-ins drawn by hand and whose outline has none:
        Rapidi automatici, Scrive il CLF at a kerf of 1. Before the program is written one message
        names the closed contour left uncut, highlighted over the drawing; OK writes the holes
        alone. The outline was left out without a word and the plate stayed in the sheet."""
        p, cornice = self.apri_qdx("senza_attacco", testo_senza_attacco())
        # The outline's left side on the screen: the leftmost column of the green drawing.
        verdi = self.punti_verdi(cornice, "program_senza_attacco_verdi")
        sinistra = min(x for x, y in verdi)
        lato = [(x, y) for x, y in verdi if x == sinistra]
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_senza_attacco")
        detto = self.detto_una_volta(testi, "senza attacco")
        self.assertIn("Contorni chiusi senza attacco: 1.", detto)
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detto)
        # While the message was up the outline was shown highlighted, no longer in its own green.
        larghezza, altezza, rgb = self.schermo.pixel(os.path.join(ARTEFATTI, "program_senza_attacco_messaggio_0.png"))
        ancora = [(x, y) for x, y in lato if rgb[3 * (y * larghezza + x) + 1] > rgb[3 * (y * larghezza + x)] + 60]
        self.assertLess(len(ancora), len(lato) / 2, "the outline was not highlighted")
        self.assertTrue(percorso, "OK wrote no program: %r" % testi)
        # The holes are cut, two cuts, and nothing runs along the outline.
        righe = record(percorso)
        self.tagli(righe, 2, lambda x, y: 10 < x < 90 and 10 < y < 50)
        self.vivo(p)

    def test_contorno_ridisegnato_nominato_una_volta(self):
        """The same plate with its outline drawn a second time over itself and a line below it drawn
        twice: Rapidi automatici, Scrive il CLF. The message names one closed contour; the doubled
        line is no contour (it was counted as one, and the outline's copy as another)."""
        p, cornice = self.apri_qdx("ridisegnato", testo_senza_attacco(
            "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
            "2,0,60,0,0,14,1,1,1\n2,0,-20,100,-20,14,1,1,1\n2,100,-20,0,-20,14,1,1,1\n"))
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_ridisegnato")
        detto = self.detto_una_volta(testi, "senza attacco")
        self.assertIn("Contorni chiusi senza attacco: 1.", detto)
        self.assertTrue(percorso, "OK wrote no program: %r" % testi)
        self.vivo(p)

    def test_asola_piu_stretta_del_kerf_nominata_e_non_tagliata(self):
        """A plate with a straight slot 1.98 wide, narrower than the cut of a kerf of 1, each led in
        by hand: Rapidi automatici, Scrive il CLF at a kerf of 1. One message names the slot where
        its cut starts and says it will not be cut, the slot highlighted over the drawing; OK writes
        the plate alone, nothing near the slot. It was cut wider than drawn without a word."""
        p, cornice = self.apri_qdx("asola_stretta", "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                                   "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n"
                                   "2,0,60,0,0,14,1,1,1\n2,-5,0,0,0,65280,1,1,1\n2,50,30,50,30.99,65280,1,1,1\n"
                                   "2,50,30.99,40,30.99,14,1,1,1\n2,40,30.99,40,29.01,14,1,1,1\n"
                                   "2,40,29.01,60,29.01,14,1,1,1\n2,60,29.01,60,30.99,14,1,1,1\n"
                                   "2,60,30.99,50,30.99,14,1,1,1\n")
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_asola_stretta")
        detto = self.detto_una_volta(testi, "kerf")
        self.assertIn("Il kerf \u00e8 troppo grande per questo profilo. (X 50 Y 30", detto)
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detto)
        self.assertTrue(percorso, "OK wrote no program: %r" % testi)
        # The plate alone is cut: no cut runs in or beside the slot.
        righe = record(percorso)
        self.tagli(righe, 1, lambda x, y: not (37 < x < 63 and 26 < y < 34))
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
            detto = self.detto_una_volta(testi, "kerf", "write %d, messages" % (volta + 1))
            self.assertIn("Il kerf \u00e8 troppo grande per questo profilo.", detto)
            self.assertTrue(percorso, "no cutting program written: %r" % testi)
            programmi.append(record(percorso))
            os.rename(percorso, percorso + ".%d" % volta)
            # No post-processor is configured: the notice that says so.
            self.schermo.attiva(self.mostrata(p, "^Post-Processor$"))
            self.schermo.tasti("Return")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Post-Processor$", p.pid), "the notice closed")
            self.quieto(p)
        self.assertEqual(programmi[1], programmi[0], "the second write gave another program")
        self.giudica(programmi[1], [[(0, 0), (200, 0), (200, 100), (0, 100)], cerchio(30, 50, 10)], 1.5,
                     "program_due_volte")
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
        p, cornice = self.apri_qdx("intaglio", "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n2,-8,0,0,0,65280,1,1,1\n" +
                                   "".join("2,%g,%g,%g,%g,14,1,1,1\n" % (a + b)
                                           for a, b in zip(contorno, contorno[1:] + contorno[:1])))
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_intaglio")
        detto = self.detto_una_volta(testi, "kerf")
        self.assertIn("Il kerf \u00e8 troppo grande per questo profilo.", detto)
        self.assertIn("Il profilo evidenziato sar\u00e0 tagliato dove il kerf lo permette.", detto)
        # The point named lies in the notch.
        dove = re.search(r"\(X ([-\d.]+) Y ([-\d.]+)\)", detto)
        self.assertTrue(dove, detto)
        self.assertTrue(54 <= float(dove.group(1)) <= 55 and 50 <= float(dove.group(2)) <= 60, detto)
        self.assertTrue(percorso, "no program written: %r" % testi)
        self.giudica(record(percorso), [contorno], KERF, "program_intaglio",
                     zona=[[(53.5, 49.5), (55.5, 49.5), (55.5, 60.5), (53.5, 60.5)]])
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
        p, cornice = self.apri_qdx("spigolo", "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                                   "2,0,0,100,0,14,1,1,1\n2,100,0,100,40,14,1,1,1\n2,100,40,0,40,14,1,1,1\n"
                                   "2,0,40,0,0,14,1,1,1\n2,-5,0,0,0,65280,1,1,1\n2,50,-26.2,50,-23.2,65280,1,1,1\n" +
                                   "".join("2,%.6f,%.6f,%.6f,%.6f,14,1,1,1\n" % (a + c)
                                           for a, c in zip(giro, giro[1:])))
        testi, percorso = self.rapidi_e_clf(p, cornice, "program_spigolo", kerf=1.5)
        detto = self.detto_una_volta(testi, "entrerebbe nel pezzo")
        self.assertIn("Il taglio di questo profilo entrerebbe nel pezzo di 0.", detto)
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", detto)
        self.assertTrue(percorso, "OK wrote no program: %r" % testi)
        righe = record(percorso)
        self.tagli(righe, 1)
        self.giudica(righe, [[(0, 0), (100, 0), (100, 40), (0, 40)]], 1.5, "program_spigolo")
        self.vivo(p)

    def test_foro_attaccato_dalla_piastra_nominato_a_kerf_zero(self):
        """A plate 100 x 60 with a square hole whose lead-in was drawn from the plate, 5 mm above the
        hole: Rapidi automatici, Scrive il CLF at kerf 0 (the machine compensates). The hole's cut
        would take the part as scrap: it is named, highlighted, and OK writes the plate alone, which
        falls out as drawn. At kerf 0 it was written without a word, the lead through the plate."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        disegno = os.path.join(self.cartella, "attacco_nel_pezzo.qdx")
        with open(disegno, "w") as f:
            f.write("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
                    "2,0,0,100,0,14,1,1,1\n2,100,0,100,60,14,1,1,1\n2,100,60,0,60,14,1,1,1\n2,0,60,0,0,14,1,1,1\n"
                    "2,-5,0,0,0,65280,1,1,1\n2,50,45,50,40,65280,1,1,1\n"
                    "2,50,40,60,40,14,1,1,1\n2,60,40,60,20,14,1,1,1\n2,60,20,40,20,14,1,1,1\n"
                    "2,40,20,40,40,14,1,1,1\n2,40,40,50,40,14,1,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"attacco_nel_pezzo", "program_attacco_nel_pezzo_aperto")
        self.voce_attacchi(p, cornice, 8)
        self.voce_attacchi(p, cornice, 12)
        testi = []
        messaggi, kerf_chiesto, percorso = self.scrivi_clf_rispondendo(p, testi, "program_attacco_nel_pezzo_messaggio",
                                                                      kerf=0)
        self.schermo.schermata("program_attacco_nel_pezzo_scritto")
        self.assertTrue(kerf_chiesto, "the kerf was not asked")
        detti = [t for t in testi if "sfrido" in t]
        self.assertEqual(len(detti), 1, "messages: %r" % testi)
        self.assertIn("L'attacco di questo profilo non sta nello sfrido. (X 50 Y 45)", detti[0])
        self.assertTrue(percorso, "OK wrote no program (%d messages)" % messaggi)
        righe = record(percorso)
        self.assertEqual(sum(1 for r in righe if r[:3] == ["13", "DEF", "ON"]), 1, righe)
        codice, giudizio, testo = parte_caduta(self.cartella, righe, [[(0, 0), (100, 0), (100, 60), (0, 60)]], KERF,
                                               "program_attacco_nel_pezzo")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_foro_tracciato_con_sovrapposizione_tagliato(self):
        """A plate 100 x 60 with a round hole traced as a scanner gives it (steps of a tenth, each point
        off the circle by up to 0.04), Ctrl+3 with L1 10, L2 10 and S 2 and End on both profiles,
        Scrive il CLF at a kerf of 1. The overlap lengthened the hole's step the lead split a
        millimetre each way, straight off the trace, and the hole was refused as too small for the
        kerf; the overlap stays on the step and the part falls out as drawn."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        seme, foro = 12345, []
        passi = math.ceil(2 * math.pi * 12 / 0.1)
        for k in range(passi):
            seme = (seme * 1103515245 + 12345) % 2 ** 32
            r = 12 + (0.005 + 0.035 * ((seme >> 8) % 1000) / 999) * (1 if (seme >> 20) % 2 else -1)
            foro.append((50 + r * math.cos(2 * math.pi * k / passi), 30 + r * math.sin(2 * math.pi * k / passi)))
        testo = "*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n"
        testo += "".join("2,%d,%d,%d,%d,14,1,1,1\n" % (a + b) for a, b in zip(LAMIERA_100, LAMIERA_100[1:] + LAMIERA_100[:1]))
        testo += "".join("2,%.6f,%.6f,%.6f,%.6f,14,1,1,1\n" % (a + b) for a, b in zip(foro, foro[1:] + foro[:1]))
        p, cornice = self.apri_qdx("foro_tracciato", testo)
        self.attacchi_ctrl3(p, cornice, 2, "program_foro_tracciato", ("10", "10", "2"))
        testi = self.scrivi_e_giudica(p, cornice, [LAMIERA_100, foro], "program_foro_tracciato")
        self.assertEqual([t for t in testi if "kerf" in t], [], "messages: %r" % testi)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
