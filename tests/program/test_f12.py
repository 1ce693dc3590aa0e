"""Profiles and cutting technology as a user walks them: an arc lead-in ("Crea attacco ad arco") on a
square hole, the cut simulation (Crea > Attacchi > "Simulazione") seen while it runs and stopped by
Esc; the cutting program of the arc lead-ins traced by LinuxCNC's rs274."""

import os
import shutil
import subprocess
import time
import unittest

import test_f6 as f6
from programma import ProvaProgramma, attendi, colori_in, registro_utente

# A 400 x 250 sheet with a square hole 80 x 90 at (250, 80), all on layer 1.
LASTRA = ("*** MIRKOL v 2.0/1998 ***\n"
          "200,1,43,1,0,14,Uno\n"
          "2,0,0,400,0,14,1,1,1\n"
          "2,400,0,400,250,14,1,1,1\n"
          "2,400,250,0,250,14,1,1,1\n"
          "2,0,250,0,0,14,1,1,1\n"
          "2,250,80,330,80,14,1,1,1\n"
          "2,330,80,330,170,14,1,1,1\n"
          "2,330,170,250,170,14,1,1,1\n"
          "2,250,170,250,80,14,1,1,1\n")


def bianchi(pixel, rettangolo):
    """The light pixels (the simulated path in white, the tool inverting the dark blue background)
    inside the rectangle."""
    return sum(n for c, n in colori_in(pixel, rettangolo).items() if c[0] > 180 and c[1] > 180)


class TecnologiaDiTaglio(ProvaProgramma):
    mappa = f6.ProgrammaDiTaglio.mappa
    modulo = f6.ProgrammaDiTaglio.modulo
    voce_attacchi = f6.ProgrammaDiTaglio.voce_attacchi

    def prepara(self, testo):
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        for c in (casa, self.clf):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf}))
        return self.file("lastra.qdx", testo)

    def attacco_ad_arco(self, p, cornice, punto, dove):
        """"Crea attacco ad arco" (Crea > Attacchi, the second entry) with its values kept, a pick on each
        place, Esc."""
        self.voce_attacchi(cornice, 1)
        modulo = self.modulo(p, "^Parametri dell'attacco$")
        self.schermo.attiva(modulo)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri dell'attacco$", p.pid), "the form closed")
        for x, y in dove:
            self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, punto(x, y)))
            time.sleep(0.7)
            self.schermo.esegui("xdotool", "click", "1")
            time.sleep(1.5)
        self.schermo.tasti("Escape")

    def test_simulazione_si_vede_mentre_corre(self):
        """The cut simulation draws the tool and the path on the view while it runs (it drew on a
        picture nobody saw, and the repaint at its end wiped it: the user saw nothing); Esc stops it
        and the view is clean again."""
        disegno = self.prepara(LASTRA)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"lastra\.qdx", "program_f12_sim_avvio")
        time.sleep(3)
        self.schermo.attiva(cornice)
        punto = self.mappa(cornice, "program_f12_sim_vista")
        self.attacco_ad_arco(p, cornice, punto, [(250, 125)])
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(f6.entrate(disegno)) == 1, "the lead-in saved", 30)
        # Around the lead-in: green and red lines only, until the simulation draws there.
        (x0, y0), (x1, y1) = punto(235, 140), punto(275, 110)
        zona = (x0, y0, x1 - x0, y1 - y0)
        self.assertEqual(bianchi(self.schermo.pixel(self.schermo.schermata("program_f12_sim_prima")), zona), 0)

        self.voce_attacchi(cornice, 13)
        attendi(lambda: self.vivo(p) and bianchi(self.schermo.pixel(
            self.schermo.schermata("program_f12_sim_corre")), zona) > 20, "the simulation on the view", 60)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not bianchi(self.schermo.pixel(
            self.schermo.schermata("program_f12_sim_fermata")), zona), "the view repainted after Esc", 60)
        # The drawing is as it was: the simulation changes nothing.
        self.schermo.tasti("ctrl+s")
        time.sleep(2)
        self.assertEqual(len(f6.entrate(disegno)), 1)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
