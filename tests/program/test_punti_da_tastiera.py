"""Points typed over the drawing as a draughtsman types them: Enter asks X and Y; Shift+Enter asks the
next point as angle and distance from the point before ("Polare"), Ctrl+Enter as X and Y increments
from it ("Incrementale"). The lines drawn so are saved with the points meant."""

import time
import unittest

from programma import FOGLIO, FoglioPieno, attendi, righe_file

# The first button of the tabbed bar ("Linee", "Due punti"), from the frame's client corner.
PRIMO_PULSANTE = (251, 101)


def segmenti(percorso):
    return {r for r in righe_file(percorso) if r.startswith("2,")}


class PuntiDaTastiera(FoglioPieno):

    def valori_nel_modulo(self, p, tasto, a, b, nome):
        """The key opens the keyboard point form; its two values typed, a picture, OK by Enter."""
        self.schermo.tasti(tasto)
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Posizione d", p.pid),
                           "the keyboard point form after " + tasto)[0]
        self.schermo.attiva(finestra)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(str(a))
        self.schermo.tasti("Tab", "ctrl+a")
        self.schermo.scrivi(str(b))
        time.sleep(0.3)
        self.schermo.schermata(nome)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Posizione d", p.pid), "the form closed")
        time.sleep(0.3)

    def test_invio_polare_e_incrementale(self):
        disegno = self.file("foglio.qdx", FOGLIO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"foglio\.qdx", "program_punti_da_tastiera_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + PRIMO_PULSANTE[0], fy + PRIMO_PULSANTE[1])
        self.quieto()
        x, y = self.punto(cornice, 300, 200)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.3)

        # From (20, 200): angle 90, distance 30 ends at (20, 230).
        self.punto_da_tastiera(p, 20, 200)
        self.valori_nel_modulo(p, "shift+Return", 90, 30, "program_punti_da_tastiera_polare")
        # From (100, 100): increments 30 and 20 end at (130, 120).
        self.punto_da_tastiera(p, 100, 100)
        self.valori_nel_modulo(p, "ctrl+Return", 30, 20, "program_punti_da_tastiera_incrementale")
        self.schermo.schermata("program_punti_da_tastiera_linee")
        self.schermo.tasti("Escape")

        self.schermo.tasti("ctrl+s")
        attese = ("2,20,200,20,230,", "2,100,100,130,120,")
        letti = attendi(lambda: (lambda e: all(any(r.startswith(a) for r in e) for a in attese) and e)(
            segmenti(disegno)), "the polar and incremental lines saved")
        self.assertEqual(len(letti), 6, letti)
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p), 0, self.registro())


if __name__ == "__main__":
    unittest.main()
