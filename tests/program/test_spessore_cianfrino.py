"""The bevel technology dialog and the drawing's thickness: a plate 1/32 inch thick (0.79375 mm)
shows 0.7938 in the dialog; OK without touching it keeps the drawing's 0.79375 on save (it came
back as the rounded 0.7938)."""

import re
import unittest

from programma import PANNELLO, ProvaAttacchi, attendi, righe_file


class SpessoreCianfrino(ProvaAttacchi):

    def test_ok_senza_modifiche_tiene_lo_spessore(self):
        righe = PANNELLO.splitlines(True)
        testo = righe[0] + righe[1] + "1102,0,0.79375,0,0,0\n" + "".join(righe[2:])
        disegno = self.file("lamiera.qdx", testo)
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_spessore_cianfrino_avvio")
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_spessore_cianfrino")
        cianfrino = pulsanti[-3]
        self.schermo.attiva(cornice)
        self.schermo.clic(cianfrino, riga)
        dialogo = self.mostrata(p, "^Cianfrino$")
        self.quieto()
        self.schermo.schermata("program_spessore_cianfrino_tecnologia")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Cianfrino$", p.pid), "dialog closed")
        self.schermo.attiva(cornice)

        # Saved in the program's own form (eight decimals): the thickness as it was.
        def spessore():
            for r in righe_file(disegno):
                m = re.match(r"1102,[-\d.]+,(\d+\.\d{8}),", r)
                if m:
                    return m.group(1)
            return None
        letto = self.salva_e_leggi(spessore, lambda s: s is not None, "drawing saved")
        self.assertEqual(letto, "0.79375000")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
