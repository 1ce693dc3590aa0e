"""The entity information dialog names the picked entity's layer as "name (number)"."""

import os
import subprocess
import unittest

from programma import ARTEFATTI, DISEGNO, ProvaProgramma, attendi, colori_in


class InformazioniEnte(ProvaProgramma):

    def test_il_livello_della_linea_si_legge(self):
        disegno = self.file("info.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"info\.qdx", "program_informazioni_ente_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)

        # A line drawn on the current layer, "Due" number 2, the last one the drawing reads.
        self.linea_da_menu(cornice, 0)
        self.menu_chiuso(p)
        self.quieto()
        x, y, w, h = self.schermo.geometria(cornice)
        vx, vy, vw, vh = self.area_vista(cornice)

        # The tabbed bar's "Misura" tab (the first row's eleventh), its first button "Informazioni
        # ente", then the line picked at its middle.
        self.schermo.clic(x + 863, y + 42)
        self.quieto()
        self.schermo.clic(x + 252, y + 101)
        self.quieto()
        self.schermo.clic(vx + vw // 2, vy + vh // 6)
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^SEGMENTO$", p.pid), "the dialog")[0]
        self.quieto()
        png = self.schermo.schermata("program_informazioni_ente_informazioni")
        dx, dy, dw, dh = self.schermo.geometria(dialogo)
        # The layer field, right of its "Livello" label (the fourth row on the right): it was blank.
        campo = (dx + dw * 62 // 100, dy + dh * 20 // 100, dw * 22 // 100, dh * 5 // 100)
        os.makedirs(ARTEFATTI, exist_ok=True)
        subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (campo[2], campo[3], campo[0], campo[1]),
                        os.path.join(ARTEFATTI, "program_informazioni_ente_campo_livello.png")], check=True)
        conti = colori_in(self.schermo.pixel(png), campo)
        self.assertGreater(sum(n for c, n in conti.items() if max(c) < 100), 20, "the layer field is blank")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Escape")


if __name__ == "__main__":
    unittest.main()
