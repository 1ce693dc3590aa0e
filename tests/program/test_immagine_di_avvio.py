"""The start picture: shown over the program at the end of its start, gone three seconds after it
is first seen, without any key or click."""

import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi


class ImmagineDiAvvio(ProvaProgramma):

    def test_chiusa_entro_tre_secondi_da_quando_si_vede(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        p = self.avvia(disegno)
        attendi(lambda: self.vivo(p) and self.finestra_di_avvio(p), "the start picture shown")
        vista = time.monotonic()
        self.schermo.schermata("program_immagine_di_avvio")
        # Polled without pause: each look takes a few tenths of a second on a loaded machine.
        while self.vivo(p) and self.finestra_di_avvio(p):
            self.assertLess(time.monotonic() - vista, 3.5, "the start picture still up")
        self.assertLess(time.monotonic() - vista, 3.5, "the start picture closed late")
        self.vista_dipinta(p, r"pezzo\.qdx", "program_immagine_di_avvio_chiusa")


if __name__ == "__main__":
    unittest.main()
