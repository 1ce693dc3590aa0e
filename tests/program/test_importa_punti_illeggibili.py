"""Importing a point file that cannot be read as a file: the user is told, and the drawing stays as
it was."""

import os
import unittest

from programma import DISEGNO, ProvaProgramma, attendi


class ImportaIlleggibile(ProvaProgramma):

    def test_importa_un_dat_illeggibile_dice_che_non_si_apre(self):
        """Ctrl+I, "Importa disegno", a ".dat" that is a pipe and no file: the program's error box
        comes up (title "Vantrel", "Impossibile aprire il file in lettura!" and the path, on the
        screenshot), Return closes it, and the drawing's frame is the one it was, alone."""
        disegno = self.file("base.qdx", DISEGNO)
        illeggibile = self.file("punti.dat")
        os.mkfifo(illeggibile)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"base\.qdx", "program_importa_punti_illeggibili_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+i")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import$", p.pid), "the Import dialog")[0]
        self.quieto()
        self.schermo.attiva(scelta)
        self.schermo.scrivi(illeggibile)
        self.quieto()
        # The name field's completion list, when shown, takes the first Return.
        def accettato():
            if self.vivo(p) and (self.domande(p) or not self.schermo.finestre("^Import$", p.pid)):
                return True
            self.schermo.tasti("Return")
            self.quieto()
            return False
        attendi(accettato, "the Import dialog closed")
        errore = self.domanda(p)
        self.quieto()
        self.schermo.schermata("program_importa_punti_illeggibili_errore_dat")
        self.assertEqual(self.schermo.titolo(errore), "Vantrel")
        self.schermo.attiva(errore)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the error box closed")
        self.assertTrue(self.nessuna_domanda(p, 2))
        self.assertEqual(len(self.schermo.finestre(r"\.qdx|punti", p.pid)), 1)
        self.schermo.schermata("program_importa_punti_illeggibili_dopo_errore")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
