"""Sole grading as a user meets it: a drawing whose raw outline sits on a layer among the grading's
numbers is graded from the dialog (OK, the question about existing layers answered yes) and saved;
every size keeps its raw outline layer."""

import os
import time
import unittest

from programma import ProvaProgramma, attendi

# The side profile on layer 1, the raw outline (closed) on layer 12; the soles data name them, grade
# from layer 11 with size 38 the reference and 39 chosen: layers 11 (38), 12 (38 raw), 13 (39),
# 14 (39 raw). The user's layer 12 goes with the grading's numbers.
DISEGNO_SCALATURA = (
    "*** MIRKOL v 2.0/1998 ***\n"
    "200,1,43,1,0,65280,1\n"
    "2,0,0,100,0,65280,1,1,1\n"
    "2,100,0,200,30,65280,1,1,1\n"
    "200,12,43,1,0,16776960,12\n"
    "2,0,0,0,40,16776960,1,1,12\n"
    "2,0,40,200,40,16776960,1,1,12\n"
    "2,200,40,200,0,16776960,1,1,12\n"
    "2,200,0,0,0,16776960,1,1,12\n"
    "0\n"
    "[SUOLE]\n"
    "LivelloProfilo = 1\n"
    "LivelloGrezzo = 12\n"
    "LivelloScalate = 11\n"
    "ProfiloGrezzo = 1\n"
    "Prodotto = Suola\n"
    "Riferimento = 0\n"
    "NomeMisura = Uomo EU\n"
    "Scalate = 2\n"
    "1,-1,-1,0,0\n"
    "253.33,0,38\n"
    "1,-1,-1,0,0\n"
    "260,0,39\n"
    "[FINE]\n")


def livelli_salvati(percorso):
    """Layer number -> (name, count of its segment records) of a saved drawing."""
    livelli = {}
    with open(percorso, errors="replace") as f:
        testo = f.read().split("[SUOLE]")[0]
    for riga in testo.splitlines():
        campi = riga.split(",")
        if riga.startswith("200,"):
            livelli[int(campi[1])] = [campi[-1], 0]
        elif riga.startswith("2,") and int(campi[-1]) in livelli:
            livelli[int(campi[-1])][1] += 1
    return livelli


class Suole(ProvaProgramma):

    def finestre_titolo(self, p, titolo, larghezza):
        trovate = []
        for f in self.schermo.finestre(titolo, p.pid):
            g = self.schermo.geometria(f)
            if g and g[2] < larghezza - 50:
                trovate.append(f)
        return trovate

    def test_grezzo_su_un_livello_delle_scalature(self):
        disegno = self.file("suola.qdx", DISEGNO_SCALATURA)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"suola\.qdx", "program_f26_avvio")
        time.sleep(3)
        larghezza = self.schermo.geometria(cornice)[2]
        # Strumenti (seven menus right of Crea) > Intarsio (third from the end) > "Scalatura delle
        # suole...", the last entry.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        time.sleep(0.5)
        self.schermo.tasti("Up", "Up", "Up", "Right")
        time.sleep(0.5)
        self.schermo.tasti("Up", "Return")
        dialogo = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, r"^suola(\.qdx)?$", larghezza),
                          "the grading dialog")[0]
        time.sleep(1)
        self.schermo.schermata("program_f26_scalatura")
        # OK is the default button.
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Return")
        domanda = self.domanda(p)
        self.schermo.schermata("program_f26_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: not self.finestre_titolo(p, r"^suola(\.qdx)?$", larghezza), "the grading dialog closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: 13 in livelli_salvati(disegno), "the graded drawing saved", 30)
        self.schermo.schermata("program_f26_scalata")
        livelli = livelli_salvati(disegno)
        # Each size: its side layer, then its raw layer holding the four sides of the outline.
        self.assertEqual(livelli[11][0], "Suola_[38]_200_mm")
        self.assertEqual(livelli[13][0], "Suola_[39]_206.67_mm")
        for n in (12, 14):
            self.assertIn(n, livelli)
            self.assertEqual(livelli[n][1], 4, (n, livelli))
        self.assertEqual(livelli[14][0], "Suola_[39]")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
