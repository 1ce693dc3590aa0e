"""The slab commands from Strumenti > Lastra: the largest rectangle inside a slab whose edge has a
defect (a notch), judged by the block "Min" the saved drawing holds; the defect commands' live
distances to the slab outline (the block "Max"), judged on the screen."""

import unittest

from programma import ProvaProgramma, attendi, pixel_in, righe_file

TESTA = ("*** MIRKOL v 2.0/1998 ***\n"
         "200,0,43,1,0,14,Zero\n"
         "200,1,43,1,0,14,Uno\n")

# A slab 400 x 250 with a V notch from its top edge down to y = 150 at x = 200: the largest
# rectangle inside is the band under the notch, 400 x 150 (the parts beside it are 180 x 250).
LASTRA_INTACCATA = TESTA + "".join(
    "2,%d,%d,%d,%d,14,1,1,1\n" % (a + b)
    for a, b in zip(((0, 0), (400, 0), (400, 250), (220, 250), (200, 150), (180, 250), (0, 250)),
                    ((400, 0), (400, 250), (220, 250), (200, 150), (180, 250), (0, 250), (0, 0))))

# The drawing's rectangle (0, 0)-(400, 250), and the same outline as the block "Max", the slab
# outline the defect commands measure from.
LASTRA_MAX = TESTA + (
    "2,0,0,400,0,14,1,1,1\n"
    "2,400,0,400,250,14,1,1,1\n"
    "2,400,250,0,250,14,1,1,1\n"
    "2,0,250,0,0,14,1,1,1\n"
    "7,Max,1,0,0,0,1,1\n"
    "70,0,1,0,0,0,0,0,0,0,4,0,0,0,0,400,250,0,0,400,250\n"
    "2,0,0,400,0,14,1,1,1\n"
    "2,400,0,400,250,14,1,1,1\n"
    "2,400,250,0,250,14,1,1,1\n"
    "2,0,250,0,0,14,1,1,1\n"
    "8,Max\n")


def blocco_min(percorso):
    """The segments of the saved drawing's block "Min": [(x1, y1, x2, y2)]."""
    segmenti, dentro = [], False
    for riga in righe_file(percorso):
        campi = riga.split(",")
        if campi[0] == "7" and campi[1] == "Min":
            dentro = True
        elif dentro and campi[0] == "8":
            break
        elif dentro and campi[0] == "2":
            segmenti.append(tuple(float(c) for c in campi[1:5]))
    return segmenti


class LastraQuadrotti(ProvaProgramma):

    def lastra(self, p, cornice, giu):
        """Strumenti (seven menus right of Crea) > Lastra ("l", its first item active) > the item
        `giu` rows below its first."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.menu_aperto(p)
        self.schermo.tasti("l")
        self.menu_aperto(p, 2)
        self.quieto(p)
        self.schermo.tasti(*(["Down"] * giu), "Return")
        self.menu_chiuso(p)
        self.quieto(p)

    def test_quadrotto_interno_di_una_lastra_intaccata(self):
        disegno = self.file("lastra.qdx", LASTRA_INTACCATA)
        p, cornice = self.avvia_disegno(disegno, r"lastra\.qdx", "program_lastra_avvio")
        mappa = self.rettangolo_sullo_schermo(cornice, "program_lastra_vista")
        self.lastra(p, cornice, 4)  # "Quadrotto interno"
        self.scrivi_valore(p, "0", "program_lastra_distanza")
        self.scegli(mappa(100, 60))
        self.schermo.schermata("program_lastra_quadrotto")
        self.schermo.tasti("Escape")
        self.quieto(p)
        self.schermo.attiva(cornice)
        minimo = self.salva_e_leggi(lambda: blocco_min(disegno), lambda s: len(s) == 4, "the block Min saved")
        xs = [v for s in minimo for v in (s[0], s[2])]
        ys = [v for s in minimo for v in (s[1], s[3])]
        # Under the notch, all the slab's width: within the grid's rounding of the outline.
        self.assertLess(min(ys), 3, minimo)
        self.assertAlmostEqual(max(ys), 150, delta=3, msg=minimo)
        self.assertLess(min(xs), 3, minimo)
        self.assertGreater(max(xs), 397, minimo)
        self.vivo(p)

    def test_difetto_mostra_le_distanze_dal_bordo(self):
        disegno = self.file("difetti.qdx", LASTRA_MAX)
        p, cornice = self.avvia_disegno(disegno, r"difetti\.qdx", "program_difetti_avvio")
        mappa = self.rettangolo_sullo_schermo(cornice, "program_difetti_vista")
        # The keyboard placement on, then the rectangular defect.
        self.lastra(p, cornice, 10)  # "Coordinate difetto"
        self.lastra(p, cornice, 8)  # "Difetto rettangolare"
        fuori = mappa(-60, -60)
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, fuori))
        self.quieto(p)
        prima = self.schermo.pixel(self.schermo.schermata("program_difetti_fuori"))
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, mappa(100, 75)))
        self.quieto(p)
        dopo = self.schermo.pixel(self.schermo.schermata("program_difetti_distanze"))
        # The distance to the left side (100) is written at the middle of its line, above it: the
        # rows just above the line there change, as they do for the lower side's 75 beside its
        # vertical line.
        cambiati = 0
        for wx, wy, dx0, dx1, dy0, dy1 in ((50, 75, 2, 50, -26, -4), (100, 37.5, 4, 50, -26, -4)):
            sx, sy = mappa(wx, wy)
            for y in range(sy + dy0, sy + dy1):
                for x in range(sx + dx0, sx + dx1):
                    cambiati += pixel_in(prima, x, y) != pixel_in(dopo, x, y)
        self.assertGreater(cambiati, 60, "no distance written by the defect's lines")
        self.schermo.tasti("Escape")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
