"""The start picture: shown over the program at the end of its start, gone three seconds after it
is first seen, without any key or click."""

import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi


class ImmagineDiAvvio(ProvaProgramma):

    def test_chiusa_entro_tre_secondi_da_quando_si_vede(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        p = self.avvia(disegno)
        finestra = attendi(lambda: self.vivo(p) and self.finestra_di_avvio(p), "the start picture shown")[0]
        vista = time.monotonic()
        # Polled without pause, one look at the window a time: it has gone once it has no geometry.
        while self.vivo(p) and self.schermo.geometria(finestra):
            self.assertLess(time.monotonic() - vista, 3.5, "the start picture still up")
        self.assertLess(time.monotonic() - vista, 3.5, "the start picture closed late")
        self.assertFalse(self.finestra_di_avvio(p))
        self.vista_dipinta(p, r"pezzo\.qdx", "program_immagine_di_avvio_chiusa")


if __name__ == "__main__":
    unittest.main()
