"""The image toolbar reached as a user reaches it: Visualizza > Barre > Immagine shows it, its device
list chooses the scanner (stored, so the camera button asks no device), the camera button opens the
device's configuration once and, after OK, the scanner's page (SANE's own test backend, configured
in the test's folder) becomes the drawing's background picture, seen in the view and saved with
the drawing."""

import os
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in, luci_telecamera, righe_file


class BarraImmagine(ProvaProgramma):

    def pulsante_telecamera(self, nome):
        """The camera button of the shown image toolbar: its red light above the grey camera body
        with its blue lens (the photo button beside it is disabled until the camera runs)."""
        for x, y in luci_telecamera(self.schermo.pixel(self.schermo.schermata(nome))):
            return x + 2, y + 5
        return None

    def pagina_nella_vista(self, cornice, nome):
        """The test page's pure red, green and blue squares in the view."""
        conti = colori_in(self.schermo.pixel(self.schermo.schermata(nome)), self.area_vista(cornice, tutta=True))
        rossi = sum(n for c, n in conti.items() if c[0] > 220 and c[1] < 40 and c[2] < 40)
        verdi = sum(n for c, n in conti.items() if c[1] > 220 and c[0] < 40 and c[2] < 40)
        blu = sum(n for c, n in conti.items() if c[2] > 220 and c[0] < 40 and c[1] < 40)
        return min(rossi, verdi, blu) > 300 and (rossi, verdi, blu)

    def test_pagina_del_scanner_come_sfondo(self):
        self.configura_sane()
        disegno = self.file("lastra.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.assertFalse(self.pulsante_telecamera("program_barra_immagine_avvio"), "the image toolbar hidden at first")
        self.assertFalse(self.pagina_nella_vista(cornice, "program_barra_immagine_vuota"), "no picture before the scan")

        # Visualizza > Barre (sixth item) > Immagine (the last).
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        telecamera = attendi(lambda: self.pulsante_telecamera("program_barra_immagine_barra"), "the image toolbar", 20)
        x, y = telecamera

        # The device list left of the transparency slider, which is left of the camera button: the
        # scanner chosen there.
        self.schermo.clic(x - 230, y)
        self.quieto()
        self.schermo.schermata("program_barra_immagine_elenco")
        self.schermo.tasti("Return")
        self.quieto()

        # Camera: the stored device has no frame size yet, so its configuration comes first; OK.
        self.schermo.clic(x, y)
        configurazione = attendi(lambda: self.schermo.finestre("^Configurazione$", p.pid), "dialog Configurazione",
                                 30)[0]
        self.schermo.schermata("program_barra_immagine_configurazione")
        self.schermo.attiva(configurazione)
        self.schermo.tasti("Return")

        # The page is scanned without a question and lies under the drawing.
        colori = attendi(lambda: self.vivo(p) and self.pagina_nella_vista(cornice, "program_barra_immagine_sfondo"),
                         "the SANE test page as the background", 60)
        self.assertTrue(colori)
        self.assertFalse(self.domande(p), "no message box after the scan")
        self.assertFalse(self.schermo.finestre("^Elenco risorse$", p.pid), "no device asked: the list chose it")

        # Saved, the drawing carries the page: its picture record and its background record.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        righe = attendi(lambda: [r for r in righe_file(disegno) if r.startswith(("1201,", "1202,"))],
                        "the background saved", 30)
        self.assertTrue(any(r.startswith("1202,") for r in righe), "the background's own record")
        self.assertTrue(any(r.startswith("1201,") and len(r) > 1000 for r in righe), "the picture's data")

        # A second start asks nothing more: the frame size is kept for the device.
        self.schermo.clic(x, y)
        self.quieto()
        self.schermo.schermata("program_barra_immagine_seconda")
        self.assertFalse(self.schermo.finestre("^Configurazione$", p.pid), "the configuration asked once only")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
