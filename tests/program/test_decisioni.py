"""Settings that act when they are chosen: the bevel technology confirmed with OK reaches the
bevel lead-ins without a restart (the program kept it to itself until it ended), and the engraving
wizard's limit of probe points holds only with probing on (a 10 x 10 grid with probing off refused
Next with "Troppi punti")."""

import os
import re
import unittest

from programma import DISEGNO, PANNELLO, ProvaAttacchi, ProvaIncisione, attendi


def flag_cianfrino(percorso):
    """The bevel flags word as the program's settings file holds it, None before it is written."""
    if not os.path.exists(percorso):
        return None
    with open(percorso, errors="replace") as f:
        valori = re.findall(r'"CianfrinoPar"="(-?\d+)"', f.read())
    return int(valori[-1]) if valori else None


class CianfrinoSubito(ProvaAttacchi):

    def test_laccio_scelto_vale_senza_riavvio(self):
        righe = PANNELLO.splitlines(True)
        disegno = self.file("lamiera.qdx", righe[0] + righe[1] + "1102,0,10,0,0,0\n" + "".join(righe[2:]))
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_decisioni_cianfrino_avvio")
        impostazioni = os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg")
        prima = flag_cianfrino(impostazioni)
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_decisioni_cianfrino")
        self.schermo.attiva(cornice)
        self.schermo.clic(pulsanti[-3], riga)
        dialogo = self.mostrata(p, "^Cianfrino$")
        self.quieto(p)
        # "Laccio sui tagli dritti", the second check box: its label 316 pixels below the frame's
        # top (the reported top is 36 below that, see test_m3) and 40 right of its left edge.
        x, y, w, h = self.schermo.geometria(dialogo)
        self.schermo.attiva(dialogo)
        self.schermo.clic(x + 80, y + 280)
        self.quieto(p)
        self.schermo.schermata("program_decisioni_cianfrino_laccio")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Cianfrino$", p.pid), "dialog closed")
        # While the program still runs, the lead-ins' source holds the loop bit chosen.
        dopo = attendi(lambda: self.vivo(p) and flag_cianfrino(impostazioni) not in (None, prima) and
                       flag_cianfrino(impostazioni), "the bevel flags written")
        self.assertEqual(dopo & 0x200, 0x200, dopo)
        self.assertEqual((dopo ^ (prima if prima is not None else 2048)) & ~0x200, 0, (prima, dopo))
        self.vivo(p)


class IncisioneSenzaTastatura(ProvaIncisione):

    immagini = "program_decisioni_incisione"

    def test_griglia_ampia_senza_tastatura_va_avanti(self):
        """Probing off with a 10 x 10 grid kept from earlier: Next on the profile page goes on and
        the program is written, with only the notice that its outlines have no depth."""
        disegno = self.prepara("griglia.qdx", DISEGNO + "0\n\n[INCISIONE]\nTipoTastatura = 0\nPassoX = 10\n"
                               "PassoY = 10\n[FINE]\n")
        p = self.avvia(disegno)
        _, _, record = self.fino_al_programma(p, r"griglia\.qdx", senza_profondita=True)
        self.schermo.schermata("program_decisioni_incisione")
        self.assertTrue(record)


if __name__ == "__main__":
    unittest.main()
