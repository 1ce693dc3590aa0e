"""The wire sequence window's place on the screen: opened from Strumenti > Filo it lies wholly on
the screen, title bar included, so it can be dragged by its title; a place kept with the drawing
from a larger screen comes back onto this one."""

import re
import unittest

from programma import SEZIONE_LAVORAZIONE, FiloProva, attendi


class SequenzaSulloSchermo(FiloProva):

    def schermo_intero(self):
        testo = self.schermo.uscita(["xwininfo", "-root"])
        valori = dict(re.findall(r"(Width|Height):\s+(\d+)", testo))
        return int(valori["Width"]), int(valori["Height"])

    def cornice_finestra(self, finestra):
        """The window with its manager's frame, (left, top, right, bottom) on the screen."""
        x, y, larghezza, altezza = self.geometria(finestra)
        testo = attendi(lambda: re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", self.schermo.uscita(
            ["xprop", "-id", str(finestra), "_NET_FRAME_EXTENTS"])), "the frame's extents", 30)
        sinistra, destra, sopra, sotto = (int(v) for v in testo.groups())
        return (x - sinistra, y - sopra, x + larghezza + destra, y + altezza + sotto), sopra

    def controlla_sullo_schermo(self, sezione, nome):
        disegno = self.prepara_filo(sezione)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", nome + "_avvio")
        finestra = self.apri_sequenza(p, cornice, disegno)
        (sinistra, sopra, destra, sotto), titolo = self.cornice_finestra(finestra)
        self.schermo.schermata(nome)
        self.assertGreater(titolo, 0, "a window manager's title bar")
        self.assertGreaterEqual(sopra, 0)
        self.assertGreaterEqual(sinistra, 0)
        larghezza, altezza = self.schermo_intero()
        self.assertLessEqual(destra, larghezza)
        self.assertLessEqual(sotto, altezza)
        return finestra

    def test_finestra_sequenza_col_titolo_sullo_schermo(self):
        self.controlla_sullo_schermo(SEZIONE_LAVORAZIONE, "program_sequenza_filo_sullo_schermo_sequenza")

    def test_posizione_salvata_fuori_schermo_riportata(self):
        # Stored as bottom, left, right, top: a window 300 high above the screen's top.
        sezione = SEZIONE_LAVORAZIONE.replace("Step0=", "Window=0,1,-1,-1,-1,-1,-200,30,430,-500,1\nStep0=")
        self.controlla_sullo_schermo(sezione, "program_sequenza_filo_sullo_schermo_sequenza_salvata")


if __name__ == "__main__":
    unittest.main()
