"""Blocks and ellipses mirrored by Modifica > "Mirror orizzontale", saved and read back.

An elliptic arc (record 15, as a DXF or an unequally scaled block brings one) picked and mirrored
across the vertical: the saved record holds the mirrored turn and end angles (they used to stay as
they were, so the drawing reopened with the arc on its old side). A placed copy of a block
definition (record 50, a right sole) mirrored the same way into a left one: the saved insertion
keeps it mirrored with its angle turned back (it took 180 - angle, so it reopened turned half
round); the drawing opened again shows it where it was."""

import math
import time
import unittest

from programma import FOGLIO, FoglioPieno, attendi, righe_file

# The middle of the view, where both drawings lie.
AREA = (100, 250, 1000, 400)

# An elliptic arc about (200, 125): axes 120 and 60, turned 30 degrees, from 0 to 90 degrees.
DISEGNO_ELLISSE = FOGLIO + "15,200,125,120,60,30,0,90,12,0,1,1\n"

# A definition "SUOLA" (an L of two segments, inserted at its corner (0, 0)) in the block table,
# placed at (200, 125) turned 30 degrees.
DISEGNO_SUOLA = FOGLIO.replace("200,1,43,1,0,14,Uno\n", "200,-3,139,1,0,0,Blocchi\n200,1,43,1,0,14,Uno\n") + (
    "7,SUOLA,-3,0,0,0,1,1\n"
    "70,0,1,0,0,0,0,0,0,0,2,60,20,60,0,0,20,0,0,60,20\n"
    "2,60,0,0,0,12,1,1,-3\n"
    "2,0,0,0,20,12,1,1,-3\n"
    "8,SUOLA\n"
    "50,SUOLA,200,125,30,1,1,0,0,12,0,1,1,\"destra\"\n")


# A closed curve of arcs through four nodes, the first (100, 50) repeated at the end to close it.
DISEGNO_CURVA = FOGLIO + (" 111,255,0,1,1,4,5,0.01,0.01,5\n"
                          "1,100,50,0,1,0,0\n"
                          "1,300,50,0,1,0,0\n"
                          "1,330,200,0,1,0,0\n"
                          "1,120,220,0,1,0,0\n"
                          "1,100,50,0,1,0,0\n"
                          " 111\n")

# The tabbed bar's "Curve" tab and its buttons "Cancella i poli di una curva" and "Inverte la
# tangenza sui poli di una curva" (the fourth and sixth of the last group).
SCHEDA_CURVE = (488, 43)
CANCELLA_POLI = (695, 101)
INVERTI_TANGENZA = (760, 101)


# Three bars of 20 above the path (100, 100)-(300, 100), 20 to its left (record 40 to 45, as the
# program writes an arrangement of "B" counted three times, offset 20).
DISEGNO_FILA = FOGLIO + ("40,Fila,1,210,120,0,1,1\n"
                         "41,0,0,0,0,1,20,0,0,0,3,0,100,-1\n"
                         "42,7,B,0,0,0,0,1,1\n"
                         "42,70,0,1,0,0,0,0,0,0,0,1,20,0,0,0,20,0,0,0,20,0\n"
                         "42,2,0,0,20,0,16,1,1,0\n"
                         "42,8,B\n"
                         "43,200,120,1\n"
                         "44,2,100,100,300,100,16,1,1,1\n"
                         "7,B,0,100,120,0,1,1\n"
                         "70,0,1,0,0,0,0,0,0,0,1,20,0,100,120,120,120,100,120,120,120\n"
                         "2,100,120,120,120,16,1,1,0\n"
                         "8,B\n"
                         "7,B,0,200,120,0,1,1\n"
                         "70,0,1,0,0,0,0,0,0,0,1,20,0,200,120,220,120,200,120,220,120\n"
                         "2,200,120,220,120,16,1,1,0\n"
                         "8,B\n"
                         "7,B,0,300,120,0,1,1\n"
                         "70,0,1,0,0,0,0,0,0,0,1,20,0,300,120,320,120,300,120,320,120\n"
                         "2,300,120,320,120,16,1,1,0\n"
                         "8,B\n"
                         "45,Fila\n")


def righe_nodi(percorso):
    """The node lines of the curves of a drawing, split in fields, one list per curve."""
    curve, dentro = [], False
    for r in righe_file(percorso):
        if r.startswith(" 111,"):
            curve.append([])
            dentro = True
        elif r.startswith(" 111"):
            dentro = False
        elif dentro and r.startswith("1,"):
            curve[-1].append(r.split(","))
    return curve


def nodi_curva(percorso):
    """The nodes of the curves of a drawing, as (x, y) pairs, one list per curve."""
    return [[(round(float(v[1]), 6), round(float(v[2]), 6)) for v in curva] for curva in righe_nodi(percorso)]


def campi(percorso, codice):
    return [r.split(",") for r in righe_file(percorso) if r.startswith(codice + ",")]


def gradi(v):
    return float(v) % 360.0


def selezionato(c):
    return min(c) > 180


def rosso(c):
    # Dark red is drawn lightened on the dark background: red well above both other channels.
    return c[0] > 90 and c[0] > c[2] + 40 and c[0] > c[1] + 40


class SpecchiTrasformati(FoglioPieno):

    def tratto(self, png, colore):
        """The box and the mean point of the pixels of one colour in the view's middle, from the
        sheet's top left corner: the bars above the view may stand a row higher or lower from one
        start to the next, and the sheet moves with them."""
        larghezza, _, rgb = self.schermo.pixel(png)
        x0, y0, w, h = AREA
        xs, ys = [], []
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                i = (y * larghezza + x) * 3
                if colore(rgb[i:i + 3]):
                    xs.append(x)
                    ys.append(y)
        self.assertTrue(xs, png)

        def verde(x, y):
            c = rgb[(y * larghezza + x) * 3:(y * larghezza + x) * 3 + 3]
            return c[1] > c[0] + 60 and c[1] > c[2] + 60
        # From the middle of the view's upper half, clear of both drawings, out to the sheet's
        # outline: left, then up.
        mx, my = x0 + w // 2, y0 + h // 2
        sinistra = next((x for x in range(mx, 0, -1) if verde(x, my)), None)
        alto = next((y for y in range(my, 0, -1) if verde(mx, y)), None)
        self.assertTrue(sinistra is not None and alto is not None, png)
        return (min(xs) - sinistra, min(ys) - alto, max(xs) - sinistra, max(ys) - alto,
                sum(xs) / len(xs) - sinistra, sum(ys) / len(ys) - alto)

    def stesso_tratto(self, a, b, tolleranza=3):
        self.assertTrue(all(abs(u - v) <= tolleranza for u, v in zip(a, b)), (a, b))

    def apri(self, disegno, nome):
        return self.avvia_disegno(disegno, nome.replace(".", r"\."), "program_mirror_blocchi_ellissi_curve_avvio_" + nome.split(".")[0])

    def mirror_orizzontale(self, p, nome):
        """Modifica by the keyboard (its first item Muovi while nothing can be undone): Duplica,
        Sposta, Ruota, Scala, Mirror, Mirror 2 punti, Centra, Allinea (Stira is greyed with one
        entity picked), "Mirror orizzontale"."""
        self.voce_modifica(p, 9, nome)

    def specchia_e_salva(self, p, cornice, x, y, nome):
        """The entity at the drawing point picked, mirrored by "Mirror orizzontale", Ctrl+S: the
        box and mean point of the picked (light) pixels after the mirror."""
        self.clic_disegno(cornice, x, y)
        self.quieto()
        self.schermo.schermata(nome + "_scelta")
        self.mirror_orizzontale(p, nome + "_menu")
        self.quieto()
        specchiata = self.tratto(self.schermo.schermata(nome + "_specchiata"), selezionato)
        self.schermo.tasti("ctrl+s")
        return specchiata

    def riaperto_come_specchiato(self, p, disegno, nome, specchiata):
        """The program closed and the drawing opened again: its lines (red, none picked) where the
        mirror put them."""
        self.chiudi(p)
        p, cornice = self.apri(disegno, nome + ".qdx")
        self.stesso_tratto(self.tratto(self.schermo.schermata("program_mirror_blocchi_ellissi_curve_%s_riaperta" % nome), rosso), specchiata)
        self.chiudi(p)

    def poli_curva(self, cornice, bottone, nome, scheda=None):
        """The "Curve" tab (a picture of it when named), the button, the curve picked at its second
        node, then the node picked: the first, where it closes; Esc, Ctrl+S."""
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + SCHEDA_CURVE[0], fy + SCHEDA_CURVE[1])
        self.quieto()
        if scheda:
            self.schermo.schermata(scheda)
        self.schermo.clic(fx + bottone[0], fy + bottone[1])
        self.quieto()
        self.clic_disegno(cornice, 300, 50)
        self.clic_disegno(cornice, 101, 51)
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")

    def chiudi(self, p):
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p), 0, self.registro())

    def test_arco_ellittico_specchiato_salvato(self):
        disegno = self.file("ellisse.qdx", DISEGNO_ELLISSE)
        p, cornice = self.apri(disegno, "ellisse.qdx")
        # A point of the arc at 45 degrees from its first axis.
        t = math.atan2(60 * math.sin(math.pi / 4), 30 * math.cos(math.pi / 4))
        lx, ly = 60 * math.cos(t), 30 * math.sin(t)
        c, s = math.cos(math.radians(30)), math.sin(math.radians(30))
        specchiata = self.specchia_e_salva(p, cornice, 200 + lx * c - ly * s, 125 + lx * s + ly * c,
                                           "program_mirror_blocchi_ellissi_curve_ellisse")

        def mirrorata():
            righe = campi(disegno, "15")
            return len(righe) == 1 and abs(float(righe[0][1]) - 200) > 1 and righe[0]
        r = attendi(mirrorata, "the mirrored ellipse saved")
        # Same axes; turned to 180 - 30; the quarter from the first axis to the second becomes
        # the one from the second, mirrored, round to the first: 270 to 360.
        self.assertAlmostEqual(float(r[3]), 120, places=6, msg=r)
        self.assertAlmostEqual(float(r[4]), 60, places=6, msg=r)
        self.assertAlmostEqual(gradi(r[5]), 150, places=6, msg=r)
        self.assertAlmostEqual(gradi(r[6]), 270, places=6, msg=r)
        fine = gradi(r[7])
        self.assertLess(min(fine, 360 - fine), 1e-6, r)
        self.assertAlmostEqual(float(r[2]), 125, places=6, msg=r)
        # Opened again: the arc drawn where the mirror put it.
        self.riaperto_come_specchiato(p, disegno, "ellisse", specchiata)

    def test_suola_specchiata_resta_specchiata(self):
        disegno = self.file("suola.qdx", DISEGNO_SUOLA)
        p, cornice = self.apri(disegno, "suola.qdx")
        # The long side of the L, turned 30 degrees about (200, 125): its middle.
        specchiata = self.specchia_e_salva(p, cornice, 200 + 30 * math.cos(math.radians(30)),
                                           125 + 30 * math.sin(math.radians(30)), "program_mirror_blocchi_ellissi_curve_suola")

        def mirrorata():
            righe = campi(disegno, "50")
            return len(righe) == 1 and righe[0][7:9] == ["1", "0"] and righe[0]
        r = attendi(mirrorata, "the mirrored insertion saved")
        # Turned back by its angle, mirrored in x, scale 1 both ways.
        self.assertAlmostEqual(gradi(r[4]), 330, places=6, msg=r)
        self.assertEqual(r[5:9], ["1", "1", "1", "0"], r)
        self.assertAlmostEqual(float(r[3]), 125, places=6, msg=r)
        # Opened again: the L where the mirror put it (read as turned half round, its corner
        # stood 30 units away).
        self.riaperto_come_specchiato(p, disegno, "suola", specchiata)


    def test_polo_iniziale_tolto_da_una_curva_chiusa(self):
        disegno = self.file("curva.qdx", DISEGNO_CURVA)
        p, cornice = self.apri(disegno, "curva.qdx")
        self.poli_curva(cornice, CANCELLA_POLI, "program_mirror_blocchi_ellissi_curve_curve_polo_tolto", "program_mirror_blocchi_ellissi_curve_curve_scheda")

        def tolto():
            curve = nodi_curva(disegno)
            return len(curve) == 1 and (100, 50) not in curve[0] and curve[0]
        nodi = attendi(tolto, "the curve saved without its first node")
        # The three nodes left, the first repeated to close it.
        self.assertEqual(nodi, [(300, 50), (330, 200), (120, 220), (300, 50)])
        self.chiudi(p)


    def test_tangenza_invertita_al_primo_polo_di_una_curva_chiusa(self):
        disegno = self.file("tangenza.qdx", DISEGNO_CURVA)
        p, cornice = self.apri(disegno, "tangenza.qdx")
        self.poli_curva(cornice, INVERTI_TANGENZA, "program_mirror_blocchi_ellissi_curve_curve_tangenza")

        def invertita():
            curve = righe_nodi(disegno)
            return len(curve) == 1 and any(n[3] == "1" for n in curve[0]) and curve[0]
        nodi = attendi(invertita, "the curve saved with the tangent turned")
        # Both copies of the first node hold the same set direction: the curve closes smoothly.
        primo, ultimo = nodi[0], nodi[-1]
        self.assertEqual(primo[1:3], ultimo[1:3], nodi)
        self.assertEqual(primo[3], "1", nodi)
        self.assertEqual(ultimo[3], "1", nodi)
        for k in (4, 5, 6):
            self.assertAlmostEqual(float(primo[k]), float(ultimo[k]), places=9, msg=nodi)
        self.chiudi(p)


    def test_disposizione_specchiata_ricalcolata(self):
        disegno = self.file("fila.qdx", DISEGNO_FILA)
        p, cornice = self.apri(disegno, "fila.qdx")
        # A bar picked, the arrangement mirrored across the horizontal through the bars: the
        # path goes to y 140, the bars stay at 120, below it.
        self.clic_disegno(cornice, 210, 120)
        self.quieto()
        self.voce_modifica(p, 10, "program_mirror_blocchi_ellissi_curve_fila_menu")
        self.quieto()
        self.schermo.schermata("program_mirror_blocchi_ellissi_curve_fila_specchiata")
        self.schermo.tasti("Escape")
        # Crea > Blocchi (Crea active with the arrangement still picked) > Modifica disposizione,
        # the arrangement picked: its dialog.
        self.schermo.tasti("alt+c")
        self.quieto()
        self.schermo.tasti("Up", "Up", "Right")
        self.quieto()
        self.schermo.tasti(*(["Down"] * 8))
        self.quieto()
        self.schermo.schermata("program_mirror_blocchi_ellissi_curve_fila_menu_blocchi")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        self.quieto()
        self.clic_disegno(cornice, 210, 120)
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Disponi blocchi$", p.pid), "the arrangement dialog")[0]
        # The dialog computes the arrangement on its own one-second timer, which no idle wait sees.
        time.sleep(2)
        self.schermo.schermata("program_mirror_blocchi_ellissi_curve_fila_dialogo")
        # The offset as the arrangement has it (it was put back to half the bar's height, 0).
        # Four copies instead of three: the arrangement computed again, then OK.
        gx, gy, gw, gh = self.geometria_assoluta(dialogo)
        self.schermo.clic(gx + 338, gy + 297)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("4")
        time.sleep(2.5)
        self.schermo.schermata("program_mirror_blocchi_ellissi_curve_fila_dialogo_quattro")
        self.schermo.clic(gx + 511, gy + 429)
        attendi(lambda: not self.schermo.finestre("^Disponi blocchi$", p.pid), "the arrangement dialog closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")

        def barre():
            return sorted((round(float(r.split(",")[2]), 6), round(float(r.split(",")[1]), 6))
                          for r in righe_file(disegno) if r.startswith("2,") and abs(float(r.split(",")[3]) - float(r.split(",")[1]) - 20) < 1e-6)

        rifatte = attendi(lambda: len(barre()) == 4 and barre(), "four bars saved")
        # Below the mirrored path (y 140), 20 from it, as the mirror left the three.
        self.assertEqual({y for y, x in rifatte}, {120.0}, rifatte)
        self.chiudi(p)


if __name__ == "__main__":
    unittest.main()
