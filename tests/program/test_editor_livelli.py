"""The layer editor as a user meets it: the last layer deleted and a new one made in the same
session, kept in the saved drawing and given back by Ctrl+Z."""

import re
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, righe_file, righe_segmenti

# Points of the "Edit Livelli" dialog in its own units (400 x 250): buttons "Elimina",
# "Nuovo Livello" and "OK".
ELIMINA = (290, 119)
NUOVO = (225, 119)
OK = (305, 235)


def livelli(percorso):
    """The layer records of a drawing file: (number, name)."""
    return [tuple(r.split(",")[1:7:5]) for r in righe_file(percorso) if r.startswith("200,")]


class EditorLivelli(ProvaProgramma):

    def clic_in_dialogo(self, finestra, larghezza_du, punto):
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        valori = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", testo))
        x, y, w = (int(valori[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width"))
        scala = w / larghezza_du
        self.schermo.clic(x + int(punto[0] * scala), y + int(punto[1] * scala))
        self.quieto()

    def test_livello_eliminato_e_nuovo_col_suo_numero(self):
        """Strumenti > "Edit livelli...": the last layer "Due" (holding a line) deleted, "Nuovo
        Livello" (it takes the number 2 again), OK. The saved drawing had kept "Due" and its line
        beside the new layer; now "Due" is gone with its line, and Ctrl+Z brings both back."""
        disegno = self.file("livelli.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"livelli\.qdx", "program_editor_livelli_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+f")
        self.menu_aperto(p)
        self.schermo.tasti("Left", "Left", "Left")
        self.quieto()
        self.schermo.tasti("e")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Edit Livelli$", p.pid), "the layer editor")[0]
        self.quieto()
        self.schermo.attiva(dialogo)
        # The last row, "Due".
        self.schermo.tasti("End")
        self.clic_in_dialogo(dialogo, 400, ELIMINA)
        # It holds a line: the question is answered Yes.
        domanda = self.domanda(p)
        self.schermo.schermata("program_editor_livelli_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the question answered")
        self.clic_in_dialogo(dialogo, 400, NUOVO)
        self.schermo.schermata("program_editor_livelli_nuovo")
        self.clic_in_dialogo(dialogo, 400, OK)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Edit Livelli$", p.pid), "the editor closed")
        self.schermo.attiva(cornice)
        self.salva_e_attendi(disegno, 3)
        self.schermo.schermata("program_editor_livelli_salvato")
        positivi = [l for l in livelli(disegno) if not l[0].startswith("-")]
        self.assertEqual(positivi, [("1", "Uno"), ("2", "Livello_2")])
        self.assertFalse([s for s in righe_segmenti(disegno) if s.endswith(",2")], "the deleted layer's line stayed")
        # One Ctrl+Z: "Due" and its line are back, the new layer gone.
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.salva_e_attendi(disegno, 4)
        positivi = [l for l in livelli(disegno) if not l[0].startswith("-")]
        self.assertEqual(positivi, [("1", "Uno"), ("2", "Due")])
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
