"""Pieces that must not be lost on the way out. The inlay workbench's "Esporta" > "Genera i file
.QDX per ogni profilo" wrote one drawing a piece named by its label, group and mark: the two tiles
of a tile pair share their mark, so the second tile's drawing replaced the first's. Now the second
is written beside it with "_2". The engraving wizard left out of its program a circle whose chords
at the drawing's tolerance came to fewer than two; now it is cut round its outline."""

import math
import os
import unittest


from programma import DISEGNO, ProvaProgramma, attendi, record_incisione, righe_segmenti, testo_domanda


def quadrato(x0, y0, x1, y1, disegno=None, livello=0):
    lati = ((x0, y0, x0, y1), (x0, y1, x1, y1), (x1, y1, x1, y0), (x1, y0, x0, y0))
    if disegno is None:
        return ["2,%d,%d,%d,%d,14,1,1,%d" % (s + (livello,)) for s in lati]
    # Members of a tile carrying design number 5.
    return [r for s in lati for r in ("10200,%d" % disegno, "2,%d,%d,%d,%d,14,1,1,0" % s)]


# Two tiles of design 5 in two materials (a tile pair: one mark for both) and a strip.
INTARSIO = (["[INTARSIO]", "NomeProgetto=Pavimento", "Parametri=160", "Tolleranza=0.000200", "ScalaX=1.000000",
             "ScalaY=1.000000", "VersioneIntarsio=2",
             '"Piastra","Nero<RGB(40,40,40)>",1,10000,0,1,4,0,4,100,100,0,0,0,0'] + quadrato(0, 0, 100, 100, 5) +
            ['"Piastra","Rosso<RGB(200,30,30)>",2,10001,0,1,4,0,4,60,60,0,0,0,0'] + quadrato(120, 0, 180, 60, 5) +
            ['"Striscia","Nero<RGB(40,40,40)>",3,10002,0,1,4,0,3,30,300,0,0,0,0'] + quadrato(0, 150, 300, 180) +
            ['"","",10000,0,0,0,4,0,3,100,100,0,0,0,0'] + quadrato(0, 0, 100, 100) +
            ['"","",10001,0,0,0,4,0,3,60,60,0,0,0,0'] + quadrato(120, 0, 180, 60) +
            ['"","",10002,0,0,0,4,0,3,300,30,0,0,0,0'] + quadrato(0, 150, 300, 180) + ["[FINE]"])

PAVIMENTO = ("*** MIRKOL v 2.0/1998 ***\n200,1,139,1,0,8388608,Livello_1\n" +
             "".join(r + "\n" for q in ((0, 0, 100, 100), (120, 0, 180, 60), (0, 150, 300, 180))
                     for r in quadrato(*q, livello=1)) + "0\n\n" + "\n".join(INTARSIO) + "\n")


def ingombro(percorso):
    """The extents of a drawing's segments."""
    punti = [[float(v) for v in r.split(",")[1:5]] for r in righe_segmenti(percorso)]
    xs = [v for s in punti for v in (s[0], s[2])]
    ys = [v for s in punti for v in (s[1], s[3])]
    return (min(xs), min(ys), max(xs), max(ys))


class PezziNonPersi(ProvaProgramma):

    def test_coppia_di_piastrelle_due_disegni(self):
        disegno = self.file("pavimento.qdx", PAVIMENTO)
        p, cornice = self.avvia_disegno(disegno, r"pavimento\.qdx", "program_pezzi_non_persi_pavimento")
        # Strumenti > Intarsio > "Visualizza intarsio": the workbench named by the project.
        self.menu_intarsio(cornice, 1)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the inlay workbench")[0]
        self.quieto()
        self.schermo.schermata("program_pezzi_non_persi_banco")
        # "Esporta" (second of the four buttons at the lower right), then dialog 693's first button.
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 93)
        dialogo = self.mostrata(p, "^Parametri per l'export$")
        self.quieto()
        self.schermo.attiva(dialogo)
        self.schermo.tasti("space")
        # The folder of the drawings typed into the folder chooser.
        scelta = self.mostrata(p, "^Seleziona la cartella dei disegni$")
        self.quieto()
        cartella = os.path.join(self.cartella, "pezzi")
        os.makedirs(cartella)
        self.schermo.attiva(scelta)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(cartella)
        self.schermo.schermata("program_pezzi_non_persi_cartella")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and len(os.listdir(cartella)) >= 3 and
                all(righe_segmenti(os.path.join(cartella, f)) for f in os.listdir(cartella)), "the drawings written")
        self.quieto()
        self.schermo.schermata("program_pezzi_non_persi_esportato")
        nomi = sorted(os.listdir(cartella))
        # One drawing a piece; the tiles share their mark and both are there.
        self.assertEqual(len(nomi), 3, nomi)
        piastre = [n for n in nomi if n.startswith("Piastra (")]
        self.assertEqual(len(piastre), 2, nomi)
        self.assertEqual(piastre[1], piastre[0][:-4] + "_2.qdx", nomi)
        self.assertEqual(sorted(ingombro(os.path.join(cartella, n)) for n in piastre),
                         [(0, 0, 100, 100), (120, 0, 180, 60)])
        self.assertEqual(self.domande(p), [])

    def test_cerchio_piccolo_inciso(self):
        """A circle of radius 0.3 beside the rectangle, the drawing's tolerance 0.5: its outline is
        in the program, round its centre."""
        self.cartella_clf()
        disegno = self.file("cerchio.qdx", DISEGNO + "4,200,125,0.3,14,1,1,1\n0\n\n"
                                                     "[INCISIONE]\nTolleranza = 0.5\n[FINE]\n")
        p, cornice = self.avvia_disegno(disegno, r"cerchio\.qdx", "program_pezzi_non_persi_cerchio")
        # Strumenti > Navigator > Incisione..., Next on the mode, profile and machine pages.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = self.mostrata(p, "^Incisione$")
        self.quieto()
        for pagina in ("tipo", "profilo", "macchina"):
            self.schermo.attiva(procedura)
            self.schermo.tasti("Return")
            self.quieto()
            self.schermo.schermata("program_pezzi_non_persi_pagina_dopo_" + pagina)
        programma = os.path.join(self.cartella, "clf", "ZEVFRES.CLF")
        attendi(lambda: self.vivo(p) and (os.path.exists(programma) or self.domande(p)), "ZEVFRES.CLF written")
        self.quieto()
        self.assertTrue(os.path.exists(programma), "a message instead of the program")
        # Outlines without depths: written, and said so (the only message).
        avviso = self.domanda(p)
        self.assertIn("Z 0", " ".join(testo_domanda(self, p, avviso).split()))
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.quieto()
        self.schermo.schermata("program_pezzi_non_persi_esecuzione")
        self.assertEqual(self.domande(p), [], "a second message")
        punti = {(round(r[2][3], 4), round(r[2][4], 4)) for r in record_incisione(programma)
                 if r[1] in ("ACCOSTAMENTO", "LAVORO") and math.hypot(r[2][3] - 200, r[2][4] - 125) < 1}
        self.assertGreaterEqual(len(punti), 3, punti)
        for x, y in punti:
            self.assertAlmostEqual(math.hypot(x - 200, y - 125), 0.3, 3)


if __name__ == "__main__":
    unittest.main()
