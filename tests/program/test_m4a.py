"""A drawing holding an inlay opened from the command line: it is read without a question and
painted; a line drawn and the drawing saved keep the inlay section as it was read. (The inlay
commands reached by the menu are tested in test_m4c.py.)"""

import difflib
import os
import shutil
import time
import unittest

from programma import ProvaProgramma, attendi, righe_segmenti

ORIGINALE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "inlay", "intarsio.qdx")


def sezione_intarsio(percorso):
    """The inlay section from its header to the end of the file, line ends as LF."""
    with open(percorso, newline="", errors="replace") as f:
        testo = f.read().replace("\r\n", "\n")
    inizio = testo.find("[INTARSIO]")
    return testo[inizio:] if inizio >= 0 else ""


class Intarsio(ProvaProgramma):

    def test_intarsio_letto_e_risalvato(self):
        disegno = self.file("intarsio.qdx")
        shutil.copyfile(ORIGINALE, disegno)
        sezione = sezione_intarsio(disegno)
        self.assertIn("NomeProgetto=Pavimento", sezione)
        segmenti = len(righe_segmenti(disegno))
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"intarsio\.qdx")
        # The first paint, then time for the program to take input.
        time.sleep(3)
        self.schermo.schermata("program_m4a_avvio")
        self.assertTrue(self.nessuna_domanda(p, 1), "the inlay section read without a question")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.salva_e_attendi(disegno, segmenti + 1)
        self.schermo.schermata("program_m4a_salvato")
        try:
            attendi(lambda: sezione_intarsio(disegno) == sezione, "the inlay section saved as it was read", 20)
        except AssertionError:
            diff = difflib.unified_diff(sezione.splitlines(), sezione_intarsio(disegno).splitlines(), lineterm="")
            self.fail("the inlay section changed:\n" + "\n".join(list(diff)[:60]))


if __name__ == "__main__":
    unittest.main()
