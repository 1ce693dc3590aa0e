"""The engraving wizard and the Options sheet as a user meets them: the title bar's maximise box
that the window manager draws on every window, and a double click on the title, leave the wizard
as it is; the Options tabs keep their scroll arrows to the row of tabs."""

import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in


class Incisione(ProvaProgramma):

    def stato(self, finestra):
        return self.schermo.uscita(["xprop", "-id", str(finestra), "_NET_WM_STATE"])

    def clic_barra_titolo(self, finestra, da_destra, doppio=False):
        # xdotool tells a framed window's position with the frame's offset counted twice: the
        # title bar's middle is 30 pixels above the reported top, its boxes 16 pixels apart.
        x, y, w, h = self.schermo.geometria(finestra)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x - 1 + w - da_destra), str(y - 30))
        time.sleep(0.2)
        if doppio:
            self.schermo.esegui("xdotool", "click", "--repeat", "2", "--delay", "100", "1")
        else:
            self.schermo.esegui("xdotool", "click", "1")
        time.sleep(2)

    def test_procedura_resta_normale_e_schede_delle_opzioni(self):
        disegno = self.file("disegno.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"disegno\.qdx", "program_m3_avvio")
        time.sleep(3)
        self.schermo.attiva(cornice)

        # Strumenti > Opzioni..., the menu's first item: the tabs' arrows stay in the row of tabs
        # (they ran down the whole sheet as a white strip at its right).
        self.schermo.tasti("alt+f", "Left", "Left", "Left")
        time.sleep(1)
        self.schermo.tasti("Return")
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Opzioni$", p.pid), "Options")[0]
        time.sleep(2)
        png = self.schermo.schermata("program_m3_opzioni")
        x, y, w, h = self.schermo.geometria(opzioni)
        # Right of the page, below the row of tabs: the pane's frame lines, no white column of
        # arrows (14 pixels wide).
        conti = colori_in(self.schermo.pixel(png), (x - 1 + w - 30, y + 60, 24, 200))
        bianchi = sum(n for c, n in conti.items() if min(c) >= 250)
        self.assertLess(bianchi, 6 * 200, "a white strip right of the Options pages")
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Opzioni$", p.pid), "Options closed by Esc")
        self.schermo.attiva(cornice)

        # Strumenti > Navigator > Incisione...: the engraving wizard.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        time.sleep(2)
        prima = self.schermo.geometria(procedura)
        # The mode pictures: the chosen mode's on yellow.
        png = self.schermo.schermata("program_m3_procedura")
        conti = colori_in(self.schermo.pixel(png), prima)
        self.assertGreater(conti.get(bytes((255, 255, 0)), 0), 3000, "no chosen mode picture on yellow")
        # The title bar's maximise box and a double click on the title: the wizard is never maximised.
        self.clic_barra_titolo(procedura, 26)
        self.clic_barra_titolo(procedura, 120, doppio=True)
        self.schermo.schermata("program_m3_procedura_massimizza")
        self.assertNotIn("MAXIMIZED", self.stato(procedura))
        self.assertEqual(self.schermo.geometria(procedura), prima)
        self.schermo.attiva(procedura)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard closed by Esc")
        self.schermo.attiva(cornice)

        # Strumenti > Navigator > Parametri incisione... (fifth from the bottom): the V-bit dialog
        # with its icon, closed by Esc.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up", "Return")
        vbit = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog")[0]
        time.sleep(1)
        self.schermo.schermata("program_m3_vbit")
        self.schermo.attiva(vbit)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog closed")


if __name__ == "__main__":
    unittest.main()
