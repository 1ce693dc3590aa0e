"""Ctrl+Z of a move of a large selection shows its progress window while it works, which goes when
the drawing is back; Ctrl+Y shows it again."""

import os
import unittest

from misura_disegno_grande import scrivi_disegno
from programma import ProvaProgramma, attendi

# A move of this many entities records twice as many objects: past the progress threshold.
ENTI = 800000


class AnnullaConAvanzamento(ProvaProgramma):

    def avanzamento(self, p, cornice):
        """The progress window: a small window of the program that is no message box, apart from the frame."""
        finestre = []
        for f in self.schermo.finestre("", p.pid):
            g = self.schermo.geometria(f)
            if f != cornice and g and 150 < g[2] < 700 and 30 < g[3] < 250 and not self.modale(f):
                finestre.append(f)
        return finestre

    def test_annulla_e_ripeti_di_uno_spostamento_grande(self):
        grande = os.path.join(self.cartella, "grande.qdx")
        scrivi_disegno(grande, ENTI)
        p, cornice = self.avvia_disegno(grande, r"grande\.qdx", "program_annulla_avanzamento_avvio")
        # Modifica > Seleziona tutto, then Modifica > Sposta from (0, 0) to (10, 10) by the keyboard.
        self.schermo.tasti("alt+s", *(["Down"] * 5), "Return")
        self.quieto(p)
        self.schermo.tasti("alt+m", "Down", "Down", "Return")
        self.quieto(p)
        self.punto_da_tastiera(p, 0, 0)
        self.punto_da_tastiera(p, 10, 10)
        self.quieto(p)
        self.schermo.tasti("Escape", "Escape")
        self.quieto(p)
        for tasto, nome in (("ctrl+z", "annulla"), ("ctrl+y", "ripeti")):
            self.schermo.attiva(cornice)
            self.schermo.tasti(tasto)
            attendi(lambda: self.vivo(p) and self.avanzamento(p, cornice), "the progress of " + nome, 120)
            self.schermo.schermata("program_annulla_avanzamento_" + nome)
            attendi(lambda: self.vivo(p) and not self.avanzamento(p, cornice), "the progress gone after " + nome, 300)
            self.quieto(p)
            self.assertTrue(self.nessuna_domanda(p), "a message after " + nome)


if __name__ == "__main__":
    unittest.main()
