"""A hide drawing opened through the vision product's exchange files ("@SABERLINE") and handed
back: the program traces nothing it was given confirmed, draws the outline on its magenta layer
over the photograph, and Save writes "SLPelle.kvr" in the temporary folder, three rows lower than
the outline it read; closing asks "Confermate questa elaborazione?" (Cancel keeps the program, No
ends it without the hand-back)."""

import os
import time
import unittest

from programma import ProvaPelle, attendi, colori_in, pixel_in, scambio_pelle


class Pelle(ProvaPelle):

    def impostazioni_con(self, testo):
        """The program's settings files (under its home) that hold the text."""
        trovati = []
        for radice, _, nomi in os.walk(os.path.join(self.cartella, "casa")):
            for nome in nomi:
                try:
                    with open(os.path.join(radice, nome), "rb") as f:
                        if testo.encode() in f.read():
                            trovati.append(os.path.join(radice, nome))
                except OSError:
                    pass
        return trovati

    def test_barra_della_pelle(self):
        """The hide toolbar comes with the hide: "Tolleranze" stores the edited tolerance, "Area di
        direzione" gives the direction mark its angle, "Crea bordo" (with the outline selected;
        ESC back to the pick) builds the fifth-quality border; Save hands all of it back."""
        scambio = scambio_pelle(self)
        p = self.avvia("@SABERLINE")
        cornice = self.cornice(p, "SABERLINE")
        self.schermo.attiva(cornice)
        attendi(lambda: self.magenta(cornice, "program_pelle_da_saberline_barra"), "the hide outline drawn in magenta")
        self.pronto(p)
        self.schermo.attiva(cornice)
        (giallo, verde, blu, rosso), riga = attendi(lambda: self.barra_pelle("program_pelle_da_saberline_barra"),
                                                    "the hide toolbar shown", 20)
        passo = verde - giallo
        # The ruler of "Tolleranze" after the separator that follows the red square: the separator's width.
        pixel = self.schermo.pixel(self.schermo.schermata("program_pelle_da_saberline_barra"))
        righello = next(x for x in range(rosso, rosso + 4 * passo) if pixel_in(pixel, x, riga + 5) == (230, 190, 0))
        # The square's first inner pixel is 4 from its button's picture, the ruler's 2.
        separatore = (righello - 2) - (rosso - 4) - 2 * passo
        def pulsante(posti, separatori):
            return giallo - 4 + 8 - posti * passo - separatori * separatore, riga

        # "Tolleranze": dialog 881; the first value (TollEdge) edited, OK stores it.
        self.schermo.clic(righello + 4, riga)
        dialogo = attendi(lambda: self.schermo.finestre("^Tolleranze$", p.pid), "dialog Tolleranze", 20)[0]
        self.quieto()
        self.schermo.schermata("program_pelle_da_saberline_tolleranze")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("37")
        self.schermo.tasti("Return")
        attendi(lambda: not self.schermo.finestre("^Tolleranze$", p.pid), "dialog Tolleranze closed")
        attendi(lambda: self.impostazioni_con("TollEdge"), "the tolerances stored in the settings")
        with open(self.impostazioni_con("TollEdge")[0], "rb") as f:
            self.assertIn(b"37", f.read())

        # "Area di direzione" on the direction mark in the middle of the outline: 90 degrees.
        x0, y0, x1, y1 = self.magenta(cornice, "program_pelle_da_saberline_pelle_vista")
        larghezza, altezza = x1 - x0, y1 - y0
        def schermo(px, py):
            """A drawing point of the hide (outline 100.5..300.5 by 97.5..197.5) on the screen."""
            return (round(x0 + (px - 100.5) / 200 * larghezza), round(y1 - (py - 97.5) / 100 * altezza))
        self.schermo.attiva(cornice)
        self.schermo.clic(*pulsante(8, 2))
        self.schermo.clic(*schermo(201, 150))
        valore = attendi(lambda: self.schermo.finestre("^Vantrel$", p.pid), "the angle asked", 20)[0]
        self.schermo.schermata("program_pelle_da_saberline_angolo")
        self.schermo.attiva(valore)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("90")
        self.schermo.tasti("Return")
        attendi(lambda: not self.schermo.finestre("^Vantrel$", p.pid), "the angle taken")

        # A mark drawn freehand on layer D (a square closed on its first point) is hatched;
        # "Area di direzione" turns its hatch into white narrow arrows pointing at 90 (the
        # program's own "Freccia Stretta.qdx"; without it a message and no arrows).
        sx0, sy1 = schermo(123, 123)
        sx1, sy0 = schermo(177, 177)
        def bianchi(nome):
            conti = colori_in(self.schermo.pixel(self.schermo.schermata(nome)), (sx0, sy0, sx1 - sx0, sy1 - sy0))
            return sum(n for c, n in conti.items() if min(c) > 240)
        self.schermo.attiva(cornice)
        self.schermo.clic(*pulsante(10, 2))
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(120, 120)))
        self.schermo.esegui("xdotool", "mousedown", "1")
        for punto in ((150, 120), (180, 120), (180, 150), (180, 180), (150, 180), (120, 180), (120, 150), (120, 120)):
            time.sleep(0.1)
            self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(*punto)))
        time.sleep(0.1)
        self.schermo.esegui("xdotool", "mouseup", "1")
        def tratteggio():
            conti = colori_in(self.schermo.pixel(self.schermo.schermata("program_pelle_da_saberline_marca")),
                              (sx0, sy0, sx1 - sx0, sy1 - sy0))
            # Blue, also as the lightened blue the dark background shows it in.
            return sum(n for c, n in conti.items() if c[2] > 200 and c[2] > c[0] + 80 and c[2] > c[1] + 80) > 50
        attendi(tratteggio, "the mark hatched in blue on layer D", 20)
        prima = bianchi("program_pelle_da_saberline_marca")
        self.schermo.clic(*pulsante(8, 2))
        self.schermo.clic(*schermo(120, 150))
        valore = attendi(lambda: self.schermo.finestre("^Vantrel$", p.pid), "the mark's angle asked", 20)[0]
        self.schermo.attiva(valore)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("90")
        self.schermo.tasti("Return")
        attendi(lambda: bianchi("program_pelle_da_saberline_frecce") > prima + 50, "the mark's arrows drawn in white", 20)
        self.assertFalse(self.domande(p), "no message: the arrow drawing is there")

        # "Crea bordo": refused without a selected outline (nothing starts), then with the outline
        # selected it asks its two points; ESC after the first goes back to the pick.
        self.schermo.attiva(cornice)
        # A click on nothing gives the view the keys back; ESC ends "Area di direzione".
        self.schermo.clic(*schermo(60, 60))
        self.schermo.tasti("Escape", "Escape")
        self.schermo.clic(*pulsante(5, 2))
        self.quieto()
        self.schermo.clic(x1, (y0 + y1) // 2)
        self.quieto()
        self.schermo.schermata("program_pelle_da_saberline_scelta")
        self.schermo.clic(*pulsante(5, 2))
        self.quieto()
        self.schermo.schermata("program_pelle_da_saberline_crea_bordo")
        self.schermo.clic(*schermo(310, 150))
        self.quieto()
        self.schermo.schermata("program_pelle_da_saberline_primo_punto")
        self.schermo.tasti("Escape")
        self.schermo.clic(x1, (y0 + y1) // 2)
        self.schermo.clic(*schermo(310, 150))
        self.schermo.clic(*schermo(90, 150))
        def bordo():
            conti = colori_in(self.schermo.pixel(self.schermo.schermata("program_pelle_da_saberline_bordo")),
                              (x0 + 3, y0 + 3, larghezza - 6, altezza - 6))
            return sum(n for c, n in conti.items() if c[0] > 200 and c[1] < 60 and c[2] < 60) > 100
        attendi(bordo, "the red border of the fifth quality inside the outline", 20)
        self.schermo.tasti("Escape", "Escape")

        # Save hands back the outline, the marks' directions and the border.
        consegnato = os.path.join(scambio, "SLPelle.kvr")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: os.path.exists(consegnato), "SLPelle.kvr handed back")
        with open(consegnato, "rb") as f:
            righe = f.read().split(b"\r\n")
        self.assertEqual(righe[:8], [b"1", b"5  20000  1", b"100  97", b"300  97", b"300  197", b"100  197",
                                     b"100  97", b"3"])
        testate = [r for r in righe[8:] if len(r.split()) == 5]
        self.assertIn(b"90  80  1  1  0", testate)
        # The freehand mark, closed, with the direction of its arrows.
        self.assertTrue(any(r.startswith(b"90  ") and r.split()[2] == b"-1" for r in testate), righe)
        self.assertTrue(any(r.startswith(b"-1  4  0  ") for r in testate), righe)
        self.vivo(p)

    def test_pelle_da_saberline_consegnata_col_salva(self):
        # The outline confirmed earlier, the photograph, no signs, one direction mark.
        scambio = scambio_pelle(self)

        p = self.avvia("@SABERLINE")
        cornice = self.cornice(p, "SABERLINE")
        self.schermo.attiva(cornice)

        # The outline on layer "A" (magenta) over the grey photograph.
        def magenta():
            png = self.schermo.schermata("program_pelle_da_saberline_pelle")
            conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
            return sum(n for c, n in conti.items() if c[0] > 200 and c[2] > 200 and c[1] < 80) > 100
        attendi(magenta, "the hide outline drawn in magenta")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.schermata("program_pelle_da_saberline_pelle")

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
        self.schermo.schermata("program_pelle_da_saberline_conferma")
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
