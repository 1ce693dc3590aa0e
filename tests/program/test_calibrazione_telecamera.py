"""The image toolbar's camera parameters, the calibration dialogs and the tracing of the picture,
reached as a user reaches them: the scanner (SANE's own test backend, configured in the test's
folder) gives the drawing its background page; "Parametri" opens the device's configuration on
it, whose "Calibrazione" opens the calibration with the page grabbed again, whose "Avanzate"
opens the extended values, where setting an inclination turns its button light green; the
page's lines traced from the menu become segments of the drawing, saved with it."""

import os
import re
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in, luci_telecamera, pixel_in, righe_file

# The drawing with a layer 0, the slab's.
DISEGNO_LASTRA = DISEGNO.replace("200,1,43,1,0,14,Uno\n", "200,0,43,1,0,15,Lastra\n200,1,43,1,0,14,Uno\n")
LENTE = (0, 0, 170)
VERDE_INCLINAZIONE = bytes((128, 255, 128))


class CameraECalibrazione(ProvaProgramma):

    def pulsanti_camera(self, nome):
        """The camera button and the parameters button of the shown image toolbar: the blue lenses
        in the row of the start button's red light are those of start, settings and parameters
        (the photo button between them is grey until the camera runs)."""
        pixel = self.schermo.pixel(self.schermo.schermata(nome))
        larghezza = pixel[0]
        for x, y in luci_telecamera(pixel):
            lenti = sorted({xx for yy in range(y, y + 10) for xx in range(x - 5, min(larghezza, x + 200))
                            if pixel_in(pixel, xx, yy) == LENTE})
            gruppi = []
            for xx in lenti:
                if gruppi and xx - gruppi[-1][-1] <= 3:
                    gruppi[-1].append(xx)
                else:
                    gruppi.append([xx])
            centri = [(g[0] + g[-1]) // 2 for g in gruppi]
            if len(centri) >= 3:
                return (centri[0], y + 5), (centri[2], y + 5)
        return None

    def pagina_in(self, nome, rettangolo):
        conti = colori_in(self.schermo.pixel(self.schermo.schermata(nome)), rettangolo)
        rossi = sum(n for c, n in conti.items() if c[0] > 220 and c[1] < 40 and c[2] < 40)
        verdi = sum(n for c, n in conti.items() if c[1] > 220 and c[0] < 40 and c[2] < 40)
        blu = sum(n for c, n in conti.items() if c[2] > 220 and c[0] < 40 and c[1] < 40)
        return min(rossi, verdi, blu) > 100 and (rossi, verdi, blu)

    def clic_in_dialogo(self, finestra, larghezza_du, altezza_du, x_du, y_du):
        """A click at a point given in the dialog's own units (its template's width and height)."""
        x, y, w, h = self.client(finestra)
        self.schermo.clic(x + int(x_du * w / larghezza_du), y + int(y_du * h / altezza_du))

    def client(self, finestra):
        """The client area on the screen as the X server tells it (xwininfo's absolute corner)."""
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        valori = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", testo))
        return tuple(int(valori[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def finestra(self, p, titolo, limite=30):
        return attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), "window " + titolo, limite)[0]

    def test_parametri_calibrazione_e_bordo_lastra(self):
        self.configura_sane()
        disegno = self.file("lastra.qdx", DISEGNO_LASTRA)
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)

        # Visualizza > Barre > Immagine; the scanner chosen in the device list, left of the transparency slider.
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        pulsanti = attendi(lambda: self.pulsanti_camera("program_calibrazione_telecamera_barra"), "the image toolbar's cameras", 20)
        (xa, ya), (xp, yp) = pulsanti
        self.schermo.clic(xa - 230, ya)
        self.quieto()
        self.schermo.tasti("Return")
        self.quieto()

        # "Parametri" without a picture: the configuration of the stored device; Annulla.
        self.schermo.clic(xp, yp)
        configurazione = self.finestra(p, "^Configurazione$")
        self.schermo.schermata("program_calibrazione_telecamera_parametri_senza")
        self.schermo.attiva(configurazione)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Configurazione$", p.pid), "891 closed")

        # The camera button: configured once (OK), then the page is the background.
        self.schermo.clic(xa, ya)
        configurazione = self.finestra(p, "^Configurazione$")
        self.schermo.attiva(configurazione)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and self.pagina_in("program_calibrazione_telecamera_sfondo", self.area_vista(cornice, tutta=True)),
                "the test page as the background", 60)

        # "Parametri" on the picture's device, then its "Calibrazione": dialog 926 grabs the page.
        self.schermo.attiva(cornice)
        self.schermo.clic(xp, yp)
        configurazione = self.finestra(p, "^Configurazione$")
        self.quieto()
        self.schermo.schermata("program_calibrazione_telecamera_parametri")
        self.schermo.attiva(configurazione)
        self.clic_in_dialogo(configurazione, 260, 196, 32, 179)
        calibrazione = self.finestra(p, "^Calibrazione$")
        x, y, w, h = self.client(calibrazione)
        # The processed picture: the right part of the dialog.
        attendi(lambda: self.vivo(p) and self.pagina_in("program_calibrazione_telecamera_calibrazione", (x + w // 3, y, 2 * w // 3, h)),
                "the test page in the calibration", 60)
        self.assertFalse(self.domande(p), "no message box in the calibration")

        # "Avanzate": dialog 1027; its "Orizzontale" inclination set to 0.5 turns the button green.
        self.clic_in_dialogo(calibrazione, 521, 310, 43, 239)
        estesa = self.finestra(p, "^Estesa$")
        self.quieto()
        ex, ey, ew, eh = self.client(estesa)
        conti = colori_in(self.schermo.pixel(self.schermo.schermata("program_calibrazione_telecamera_estesa")), (ex, ey, ew, eh))
        self.assertLess(conti.get(VERDE_INCLINAZIONE, 0), 50, "no inclination set at first")
        self.clic_in_dialogo(estesa, 236, 130, 108, 38)
        inclinazione = self.finestra(p, r"^Inclinazione \(X\)$")
        self.quieto()
        self.schermo.attiva(inclinazione)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("0.5")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(r"^Inclinazione \(X\)$", p.pid), "the form closed")
        verde = attendi(lambda: colori_in(self.schermo.pixel(self.schermo.schermata("program_calibrazione_telecamera_estesa_verde")),
                                          (ex, ey, ew, eh)).get(VERDE_INCLINAZIONE, 0) > 300,
                        "the inclination button light green", 20)
        self.assertTrue(verde)
        # Annulla in each: the values as they were, the drawing's picture unchanged.
        for titolo in ("^Estesa$", "^Calibrazione$", "^Configurazione$"):
            finestra = self.finestra(p, titolo)
            self.schermo.attiva(finestra)
            self.schermo.tasti("Escape")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre(titolo, p.pid), titolo + " closed")

        # Modifica > "Linee dall'immagine..." (the last item): with threshold 100 only the page's
        # green rows are light, on a dark ground reaching the page's edges; the rows' edges become
        # lines across the page, added to the current layer and saved with the drawing.
        prima = len([r for r in righe_file(disegno) if r.startswith("2,")])
        self.linee_dall_immagine(p, cornice, "100", "program_calibrazione_telecamera_linee", "program_calibrazione_telecamera_vettorializzatore")
        self.schermo.tasti("ctrl+s")
        righe = attendi(lambda: len([r for r in righe_file(disegno) if r.startswith("2,")]) > prima + 2 and
                        righe_file(disegno), "the traced lines saved", 30)
        self.assertTrue(any(r.startswith("1201,") for r in righe), "the picture saved too")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
