"""A parametric figure placed in the drawing as a user places it: the typed values, OK, a move and
a click in the view; the figure lands where clicked, is saved with the drawing and undone."""

import re
import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, pixel_in, righe_segmenti

# A rectangle of typed width and height.
RETTANGOLO_F9 = ("$IMAGE:\n"
                 "$INPUT:L     40        Larghezza\n"
                 "$INPUT:H     20        Altezza\n"
                 "$TRACE: LINE = 0 , 0 , L , 0\n"
                 "$TRACE: LINE = L , 0 , L , H\n"
                 "$TRACE: LINE = L , H , 0 , H\n"
                 "$TRACE: LINE = 0 , H , 0 , 0\n")


def segmenti_numeri(righe):
    return [tuple(float(v) for v in r.split(",")[1:5]) for r in righe]


class F9(ProvaProgramma):

    def clic_in_dialogo(self, finestra, larghezza_du, altezza_du, x_du, y_du):
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        valori = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", testo))
        x, y, w, h = (int(valori[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        self.schermo.clic(x + int(x_du * w / larghezza_du), y + int(y_du * h / altezza_du))

    def chiudi_domande(self, p, nome):
        n = 0
        while not self.nessuna_domanda(p, 2.0):
            self.schermo.schermata("%s_%d" % (nome, n))
            self.schermo.attiva(self.domande(p)[0])
            self.schermo.tasti("Return")
            n += 1
            time.sleep(0.5)
        return n

    def lato_orizzontale(self, png, cx, cy):
        """Some row near the cursor holds a light (inverted over the blue) horizontal run of 100 pixels: an edge of the
        dragged rectangle (the rubber line from its reference point is slanted)."""
        pixel = self.schermo.pixel(png)
        for y in range(cy - 150, cy + 150):
            corsa = 0
            for x in range(cx - 300, cx + 300):
                r, g, _ = pixel_in(pixel, x, y)
                corsa = corsa + 1 if r > 100 and g > 100 else 0
                if corsa >= 100:
                    return True
        return False

    def visibile(self, finestra):
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        return "IsViewable" in testo

    def test_figura_posta_col_clic(self):
        """Ctrl+D, values 100 and 50, OK: the main window stays on screen, the figure follows the
        mouse and a click places it there; saved, then Ctrl+Z takes it away."""
        disegno = self.file("pezzo.qdx", DISEGNO)
        figura = self.file("RETT.PAR", RETTANGOLO_F9)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_f9_aperto")
        time.sleep(3)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+d")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Apri$", p.pid), "the open dialog")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(figura)
        self.schermo.tasti("Return")
        time.sleep(1)
        self.chiudi_domande(p, "program_f9_avviso")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Figura parametrica", p.pid),
                          "the figure's dialog")[0]
        self.schermo.attiva(dialogo)
        time.sleep(1)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("100")
        self.schermo.tasti("Return", "ctrl+a")
        self.schermo.scrivi("50")
        self.schermo.tasti("Return")
        time.sleep(1)
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        time.sleep(2)
        self.schermo.schermata("program_f9_dopo_ok")
        self.assertTrue(self.visibile(cornice), "the main window went away with the figure's dialog")
        # The figure follows the mouse; a click in the middle of the drawing places it.
        x, y, w, h = self.area_vista(cornice, tutta=True)
        cx, cy = x + w // 2, y + h // 2
        for k in range(5):
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx - 60 + 12 * k), str(cy - 30 + 6 * k))
            time.sleep(0.2)
        time.sleep(1)
        trascina = self.schermo.schermata("program_f9_trascina")
        self.assertTrue(self.lato_orizzontale(trascina, cx, cy), "the figure does not follow the mouse")
        self.schermo.clic(cx, cy)
        time.sleep(1)
        self.schermo.schermata("program_f9_posta")
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx + 150), str(cy + 100))
        time.sleep(1)
        self.schermo.schermata("program_f9_dopo_posta")
        self.schermo.tasti("Escape")
        self.schermo.attiva(cornice)
        righe = self.salva_e_attendi(disegno, 8)
        nuovi = [s for s in segmenti_numeri(righe) if s not in segmenti_numeri(righe_segmenti(self.file("x.qdx", DISEGNO)))]
        self.assertEqual(len(nuovi), 4, righe)
        xs = [v for s in nuovi for v in (s[0], s[2])]
        ys = [v for s in nuovi for v in (s[1], s[3])]
        self.assertAlmostEqual(max(xs) - min(xs), 100, 3)
        self.assertAlmostEqual(max(ys) - min(ys), 50, 3)
        # Clicked in the middle of the 400 x 250 outline the figure lies near its middle.
        centro = ((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2)
        self.assertLess(abs(centro[0] - 200), 80, centro)
        self.assertLess(abs(centro[1] - 125), 80, centro)
        self.schermo.tasti("ctrl+z")
        time.sleep(1)
        self.salva_e_attendi(disegno, 4)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
