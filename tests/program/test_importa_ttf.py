"""Strumenti > "Importa TTF": a family listed with its foundry ("C059 [UKWN]", CFF outlines only)
is refused with a message and no font file is written (it used to convert the fallback face under
its name); the dialog stays open and a TrueType face then converts into a stroke font."""

import os
import time
import unittest

from programma import DISEGNO, PROGRAMMA, ProvaProgramma, attendi


def trovati(cartella, inizio):
    return [os.path.join(d, n) for d, _, nomi in os.walk(cartella) for n in nomi
            if n.startswith(inizio) and n.endswith(".f2d")]


class ImportaTTF(ProvaProgramma):

    def setUp(self):
        super().setUp()
        # The dialog writes into the program's fonts folder: this test's fonts are taken away.
        self.fonts = os.path.join(os.path.dirname(PROGRAMMA), "..", "fonts")
        self.togli_font()
        self.addCleanup(self.togli_font)

    def togli_font(self):
        for f in trovati(self.fonts, "Liberation Sans") + trovati(self.fonts, "C059"):
            os.remove(f)

    def scegli_faccia(self, dialogo, famiglia):
        """The family typed into the font list, the first range edit made "A" and the last "C"."""
        gx, gy, gw, gh = self.geometria_assoluta(dialogo)
        kx = gw / 370.0
        self.schermo.clic(gx + int(90 * kx), gy + int(60 * kx))
        self.schermo.scrivi(famiglia)
        self.quieto()
        for du in (216, 270):
            self.schermo.clic(gx + int(du * kx), gy + int(52 * kx))
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi("A" if du == 216 else "C")
        time.sleep(0.3)

    def test_faccia_senza_contorni_rifiutata_poi_conversione(self):
        disegno = self.file("vuoto.qdx", DISEGNO)
        p, cornice = self.avvia_disegno(disegno, r"vuoto\.qdx", "program_importa_ttf_avvio")
        # Strumenti (Alt+F then three to the left) > "Importa TTF..." (its eighth item: one of the listed items is not in this menu).
        self.schermo.tasti("alt+f")
        self.menu_aperto(p)
        self.schermo.tasti("Left", "Left", "Left", *(["Down"] * 7), "Return")
        self.menu_chiuso(p)
        dialogo = self.mostrata(p, "^Importa TTF$")
        self.quieto()
        self.schermo.attiva(dialogo)
        self.scegli_faccia(dialogo, "C059")
        self.schermo.schermata("program_importa_ttf_c059")
        self.schermo.tasti("Return")
        self.schermo.attiva(self.domanda(p))
        self.schermo.schermata("program_importa_ttf_rifiutata")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message answered")
        self.assertFalse(trovati(self.fonts, "C059"))
        self.assertTrue(self.schermo.finestre("^Importa TTF$", p.pid))

        self.schermo.attiva(dialogo)
        self.scegli_faccia(dialogo, "Liberation Sans")
        self.schermo.schermata("program_importa_ttf_liberation")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Importa TTF$", p.pid), "the dialog closed")
        self.schermo.schermata("program_importa_ttf_convertito")
        font = attendi(lambda: trovati(self.fonts, "Liberation Sans"), "the font written")[0]
        with open(font, "rb") as f:
            dati = f.read()
        self.assertEqual(dati[:7], b"ZEVFNT0")
        self.assertGreater(len(dati), 200)
        self.assertFalse(trovati(self.fonts, "C059"))


if __name__ == "__main__":
    unittest.main()
