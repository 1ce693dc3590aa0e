"""Undo and redo of a move of a large selection show their progress window while they work, painted
(not an empty frame) and with the menu the undo was chosen from gone; the window goes when the
drawing is back."""

import os
import unittest

from misura_disegno_grande import scrivi_disegno
from programma import ProvaProgramma, attendi

# A move of this many entities records twice as many objects: past the progress threshold.
ENTI = 800000


class AnnullaConAvanzamento(ProvaProgramma):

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

        def menu_annulla():
            # Modifica > Annulla, its first item while a step can be undone.
            self.schermo.tasti("alt+m")
            self.menu_aperto(p)
            self.quieto(p)
            facce = self.facce_menu(p)
            self.schermo.tasti("Return")
            return facce
        for nome, passo in (("annulla", lambda: self.schermo.tasti("ctrl+z") or ()),
                            ("ripeti", lambda: self.schermo.tasti("ctrl+y") or ()),
                            ("annulla_dal_menu", menu_annulla)):
            self.schermo.attiva(cornice)
            menu = passo()
            self.lavoro_con_avanzamento(p, cornice, "program_annulla_avanzamento_" + nome, menu)
            attendi(lambda: self.vivo(p) and not self.finestre_avanzamento(p, cornice),
                    "the progress gone after " + nome, 300)
            self.quieto(p)
            self.assertTrue(self.nessuna_domanda(p), "a message after " + nome)


if __name__ == "__main__":
    unittest.main()
