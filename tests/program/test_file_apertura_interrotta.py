"""File > Apri of a large drawing stopped by ESC while its progress shows: a message says the drawing
was not opened, no window opens in its name, and the drawing open before stays in use."""

import os
import unittest

from misura_disegno_grande import scrivi_disegno
from programma import DISEGNO, ProvaProgramma, attendi, righe_segmenti

# Long enough to read that the progress is up for seconds in any build.
ENTI = 800000


class AperturaInterrotta(ProvaProgramma):

    def avanzamento(self, p, cornice):
        """The progress window: a small window of the program that is no message box, apart from the frame."""
        finestre = []
        for f in self.schermo.finestre("", p.pid):
            g = self.schermo.geometria(f)
            if f != cornice and g and 150 < g[2] < 700 and 40 < g[3] < 250 and not self.modale(f):
                finestre.append(f)
        return finestre

    def test_esc_durante_apri_non_apre_il_disegno(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        grande = os.path.join(self.cartella, "grande.qdx")
        scrivi_disegno(grande, ENTI)
        p, cornice = self.avvia_disegno(disegno, r"pezzo\.qdx", "program_apertura_interrotta_avvio")
        self.schermo.tasti("ctrl+o")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Apri", p.pid), "the open dialog")[0]
        self.schermo.attiva(dialogo)
        self.schermo.scrivi(grande)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and self.avanzamento(p, cornice), "the reading's progress")
        self.schermo.schermata("program_apertura_interrotta_avanzamento")
        self.schermo.tasti("Escape")
        domanda = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_apertura_interrotta_messaggio")
        self.assertFalse(self.avanzamento(p, cornice), "the progress stayed after ESC")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message answered")
        self.assertTrue(self.nessuna_domanda(p), "a second message after the stopped open")
        # Nothing opened in the large file's name; the drawing open before is the one shown, whole.
        self.assertFalse(self.schermo.finestre("grande", p.pid), "a window opened for the stopped file")
        self.assertIn("pezzo.qdx", self.schermo.titolo(cornice))
        attendi(lambda: self.vivo(p) and self.vista_a_tutto_campo(cornice, "program_apertura_interrotta_dopo"),
                "the drawing's view filling the frame after the stop")
        self.vista_dipinta(p, r"pezzo\.qdx", "program_apertura_interrotta_dipinta")
        # The program takes commands again: Ctrl+S writes the drawing that is open, not the other.
        os.utime(disegno, (1000000000, 1000000000))
        prima = os.path.getmtime(grande)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.getmtime(disegno) > 1000000000, "the open drawing saved")
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.assertEqual(os.path.getmtime(grande), prima, "the stopped file was written")


if __name__ == "__main__":
    unittest.main()
