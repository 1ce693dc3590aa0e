"""Clicks in the drawing as a user gives them. The first click right after the drawing opens, while
the start picture is still shown (it takes the press to close itself), selected whatever lay in
the window from the drawing's origin to the click: "Enti selezionati: 2", and Canc deleted them.
Now that lone release selects nothing. Then the commands that collect picks until a double click
end on it with what was clicked: a curve through three points, a polygonal area taking the two
short segments inside it (Canc deletes them), a serial dimension over three sides and a manual
hatch of the rectangle round the square, all judged by the saved drawing."""

import re
import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in, righe_file

# Two short segments near the origin and a square on the right, inside the rectangle.
AGGIUNTE = ("2,20,20,60,20,14,1,1,1\n2,20,40,60,40,14,1,1,1\n"
            "2,320,150,380,150,14,1,1,1\n2,380,150,380,220,14,1,1,1\n"
            "2,380,220,320,220,14,1,1,1\n2,320,220,320,150,14,1,1,1\n")


# Where the drawing's point (300, 200) lies from the frame's corner once the view is fitted to it.
CLIC_SU_300_200 = (940, 335)


class Clic(ProvaProgramma):

    def doppio_clic(self, x, y):
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.1)
        self.schermo.esegui("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        self.quieto()

    def voce(self, p, tasti, sottomenu=None):
        """A menu entry by the keys: the menu's own key, the moves inside it, those in the
        submenu when there is one (Right opens it), Enter."""
        self.schermo.tasti(tasti[0])
        self.menu_aperto(p)
        self.schermo.tasti(*tasti[1:])
        if sottomenu is not None:
            self.menu_aperto(p, 2)
            self.schermo.tasti(*sottomenu)
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        self.quieto()

    def raccolta(self, p, schermo, voce, clic, doppio, nome):
        """A command from its menu, its picks (the last by a double click), a picture, Esc."""
        self.voce(p, *voce)
        for punto in clic:
            self.schermo.clic(*schermo(*punto))
        self.doppio_clic(*schermo(*doppio))
        self.quieto()
        self.schermo.schermata(nome)

    def test_primo_clic_e_doppi_clic(self):
        disegno = self.file("clic.qdx", DISEGNO + AGGIUNTE)
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"clic\.qdx")
        # At once, while the start picture (its yellow frame) is still shown: a click on empty space,
        # where the view fitted to the drawing as it opens shows the drawing's point (300, 200). The
        # picture lasts three seconds from the start: the click follows its showing, not the paint.
        fx, fy, _, _ = self.schermo.geometria(cornice)
        attendi(lambda: self.vivo(p) and self.finestra_di_avvio(p), "the start picture")
        gialli = 0
        while gialli <= 200 and self.finestra_di_avvio(p):
            png = self.schermo.schermata("program_clic_e_doppi_clic_al_primo_clic")
            gialli = sum(n for c, n in colori_in(self.schermo.pixel(png), (0, 0, 1280, 1024)).items()
                         if c[0] > 200 and c[1] > 200 and c[2] < 80)
        self.schermo.clic(fx + CLIC_SU_300_200[0], fy + CLIC_SU_300_200[1])
        self.assertGreater(gialli, 200, "the start picture shown at the first click")
        self.vista_dipinta(p, r"clic\.qdx", "program_clic_e_doppi_clic_avvio")
        schermo = self.rettangolo_sullo_schermo(cornice, "program_clic_e_doppi_clic_vista")
        self.assertLess(max(abs(a - b) for a, b in zip(schermo(300, 200), (fx + CLIC_SU_300_200[0], fy + CLIC_SU_300_200[1]))),
                        6, "the first click on the drawing's point (300, 200)")
        self.quieto()
        self.schermo.schermata("program_clic_e_doppi_clic_primo_clic")
        self.schermo.attiva(cornice)
        self.schermo.tasti("Delete")
        self.quieto()
        self.assertNotIn("*", self.schermo.titolo(cornice), "the first click selected nothing to delete")

        # Crea > Curva (its fifth entry) > Crea.
        self.raccolta(p, schermo, (("alt+c", "Down", "Down", "Down", "Down", "Right"), ()),
                      [(100, 150), (150, 200)], (200, 150), "program_clic_e_doppi_clic_curva")
        self.schermo.tasti("Escape")
        # Selezione (opened on no entry) > Area poligonale round the short segments, then Canc.
        self.raccolta(p, schermo, (("alt+s", "Down", "Down"),), [(10, 10), (100, 10), (100, 60)], (10, 60),
                      "program_clic_e_doppi_clic_poligono")
        self.schermo.tasti("Escape", "Delete")
        # Quote (opened on its first entry) > Seriale: the left side, the square's, the right side by
        # the double click, then the position.
        self.raccolta(p, schermo, (("alt+q", "Down", "Down", "Down"),), [(0, 125), (320, 185)], (400, 125),
                      "program_clic_e_doppi_clic_catena_presa")
        self.schermo.clic(*schermo(200, 100))
        self.quieto()
        self.schermo.schermata("program_clic_e_doppi_clic_catena")
        self.schermo.tasti("Escape", "Escape")
        # Crea > Campiture (three above the last entry) > Crea - Interni manuale: the rectangle, then
        # the square by the double click.
        self.raccolta(p, schermo, (("alt+c", "Up", "Up", "Up", "Right"), ("Down",)),
                      [(200, 250)], (380, 185), "program_clic_e_doppi_clic_campitura")
        self.schermo.tasti("Escape", "Escape")

        righe = self.salva_e_leggi(lambda: righe_file(disegno), lambda r: any(x.startswith("13,") for x in r),
                                   "the drawing saved with its hatch")
        # The curve through the three points clicked, no fourth from the double click.
        curva = righe.index(next(r for r in righe if re.match(r"^ *111,", r)))
        punti = [tuple(map(float, r.split(",")[1:3])) for r in righe[curva + 1:curva + 5] if r.startswith("1,")]
        self.assertEqual(len(punti), 3, righe[curva:curva + 5])
        for (x, y), (ax, ay) in zip(punti, [(100, 150), (150, 200), (200, 150)]):
            self.assertAlmostEqual(x, ax, delta=1)
            self.assertAlmostEqual(y, ay, delta=1)
        # The polygon took the short segments alone.
        segmenti = [r for r in righe if r.startswith("2,") and r.endswith(",1,1,1")]
        self.assertFalse([r for r in segmenti if r.startswith(("2,20,20,", "2,20,40,"))])
        self.assertIn("2,320,150,380,150,14,1,1,1", segmenti)
        # The serial dimension: 320 then 80.
        self.assertEqual([r.split(",")[1] for r in righe if r.startswith("21,")], ['"320"', '"80"'])
        # The hatch: the rectangle with the square as its island.
        self.assertEqual([r for r in righe if r.startswith("11,Profilo")], ["11,Profilo 1", "11,Profilo 2"])


if __name__ == "__main__":
    unittest.main()
