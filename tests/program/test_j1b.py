"""A hide drawing opened through the vision product's exchange files ("@SABERLINE") and handed
back: the program traces nothing it was given confirmed, draws the outline on its magenta layer
over the photograph, and Save writes "SLPelle.kvr" in the temporary folder, three rows lower than
the outline it read; closing asks "Confermate questa elaborazione?" (Cancel keeps the program, No
ends it without the hand-back)."""

import os
import struct
import time
import unittest

from programma import ProvaProgramma, attendi, colori_in


def bmp_grigi(percorso, larghezza, altezza, valore):
    """An 8-bit grey BMP of one value, as the vision product leaves its pictures."""
    riga = (larghezza + 3) // 4 * 4
    tavolozza = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    dati = (bytes([valore]) * larghezza + b"\0" * (riga - larghezza)) * altezza
    inizio = 14 + 40 + len(tavolozza)
    with open(percorso, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", inizio + len(dati), 0, 0, inizio))
        f.write(struct.pack("<IiiHHIIiiII", 40, larghezza, altezza, 1, 8, 0, len(dati), 2835, 2835, 256, 0))
        f.write(tavolozza)
        f.write(dati)


class Pelle(ProvaProgramma):

    def test_pelle_da_saberline_consegnata_col_salva(self):
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.chmod(runtime, 0o700)
        scambio = os.path.join(runtime, "Vantrel")
        os.makedirs(scambio, mode=0o700)
        # The outline confirmed earlier, the photograph, no signs, one direction mark.
        with open(os.path.join(scambio, "SLBordo.kvr"), "w") as f:
            f.write("1\n5  20000  1\n100  100\n300  100\n300  200\n100  200\n100  100\n0\n")
        bmp_grigi(os.path.join(scambio, "SLPelle.bmp"), 400, 300, 90)
        bmp_grigi(os.path.join(scambio, "SLDifetti.bmp"), 400, 300, 0)
        with open(os.path.join(scambio, "SLDirezioni.txt"), "w") as f:
            f.write("1\n200 150\n")
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime

        p = self.avvia("@SABERLINE")
        cornice = self.cornice(p, "SABERLINE")
        self.schermo.attiva(cornice)

        # The outline on layer "A" (magenta) over the grey photograph.
        def magenta():
            png = self.schermo.schermata("program_j1b_pelle")
            conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
            return sum(n for c, n in conti.items() if c[0] > 200 and c[2] > 200 and c[1] < 80) > 100
        attendi(magenta, "the hide outline drawn in magenta")
        # The start's splash gone and input taken, as the other tests wait.
        time.sleep(3)
        self.schermo.attiva(cornice)
        self.schermo.schermata("program_j1b_pelle")

        self.schermo.tasti("ctrl+s")
        consegnato = os.path.join(scambio, "SLPelle.kvr")
        attendi(lambda: os.path.exists(consegnato), "SLPelle.kvr handed back")
        with open(consegnato, "rb") as f:
            testo = f.read()
        self.assertEqual(testo, b"1\r\n5  20000  1\r\n100  97\r\n300  97\r\n300  197\r\n100  197\r\n100  97\r\n"
                                b"1\r\n-1  80  1  1  0\r\n200  150\r\n")
        # The vision product's own outline goes once the hide is confirmed.
        self.assertFalse(os.path.exists(os.path.join(scambio, "SLBordo.kvr")))

        # Closing asks for the confirmation instead of the drawing's save: Cancel keeps all.
        self.schermo.tasti("alt+F4")
        domanda = self.domanda(p)
        self.schermo.schermata("program_j1b_conferma")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.domande(p), "the question gone")
        self.assertIsNone(p.poll())
        self.assertTrue(os.path.exists(consegnato))
        # No: the program ends and takes the hand-back away.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+F4")
        domanda = self.domanda(p)
        self.schermo.attiva(domanda)
        self.schermo.tasti("n")
        self.assertEqual(self.finito(p), 0, self.registro())
        self.assertFalse(os.path.exists(consegnato))


if __name__ == "__main__":
    unittest.main()
