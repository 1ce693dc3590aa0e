"""A hole smaller than the kerf as a user meets it: a sheet 400 x 250 with its lead-in from the left
and a hole of radius 0.8 with a short lead-in from its centre; "Scrive il CLF" with a kerf of 1.
The hole cannot be cut compensated: a message names it (highlighted over the drawing) before
anything is cut; Cancel stops the run and leaves no program behind, OK writes the sheet alone. The
hole was written on its drawn circle under "68,OFFSETCAM" with no "4,OFFSET": the machine cut a hole
of radius 1.8 without a word. A sheet with a small half-round notch and a round hole entered by an
arc, written with a kerf of 1: the leads go with the offset path and the path dips round the notch,
so the sheet falls out as drawn. Each program is judged by the piece that falls out: its path
through LinuxCNC's rs274 swept by the kerf (tests/cam/giudice_parte.py)."""

import math
import os
import unittest

from programma import ProvaTaglio, attendi, colori_in, esito_giudice, parte_caduta

# The sheet cut from the middle of its left side, its lead-in (colour 6, -15) from outside and its
# lead-out (colour 12, -16); the hole at (100, 125) in two halves, its lead-in from the centre and a
# short lead-out, all on layer 1.
LASTRA_CON_FORELLINO = (
    "*** MIRKOL v 2.0/1998 ***\n"
    "200,1,43,1,0,14,Uno\n"
    "98,2\n2,-10,125,0,125,6,1,1,1\n99,-15,1,1\n99,-18,1,3\n"
    "2,0,125,0,0,4,1,1,1\n2,0,0,400,0,4,1,1,1\n2,400,0,400,250,4,1,1,1\n2,400,250,0,250,4,1,1,1\n"
    "2,0,250,0,125,4,1,1,1\n"
    "98,1\n2,0,125,-5,130,12,1,1,1\n99,-16,1,1\n"
    "98,2\n2,100,125,99.2,125,6,1,1,1\n99,-15,1,1\n99,-18,1,3\n"
    "3,100,125,0.8,0,180,4,1,1,1\n3,100,125,0.8,180,360,4,1,1,1\n"
    "98,1\n2,99.2,125,99.6,125.1,12,1,1,1\n99,-16,1,1\n")

# A sheet 200 x 100 cut from its left side, with a half-round notch of radius 0.8 down from the
# middle of its top side, and a round hole of radius 15 at (60, 50) entered by an arc tangent to it
# at (45, 50) and left by a short straight lead-out.
LASTRA_CON_TACCA_E_FORO = (
    "*** MIRKOL v 2.0/1998 ***\n"
    "200,1,43,1,0,14,Uno\n"
    "98,2\n2,-10,40,0,40,6,1,1,1\n99,-15,1,1\n99,-18,1,3\n"
    "2,0,40,0,0,4,1,1,1\n2,0,0,200,0,4,1,1,1\n2,200,0,200,100,4,1,1,1\n2,200,100,100.8,100,4,1,1,1\n"
    "3,100,100,0.8,180,360,4,1,1,1\n2,99.2,100,0,100,4,1,1,1\n2,0,100,0,40,4,1,1,1\n"
    "98,1\n2,0,40,-5,45,12,1,1,1\n99,-16,1,1\n"
    "98,2\n3,50,50,5,90,180,6,1,1,1\n99,-15,1,1\n99,-18,1,2\n"
    "3,60,50,15,0,180,4,1,1,1\n3,60,50,15,180,360,4,1,1,1\n"
    "98,1\n2,45,50,50,48,12,1,1,1\n99,-16,1,1\n")


def cerchio(cx, cy, r):
    """A ring of points round the circle."""
    return [(cx + r * math.cos(k * math.pi / 256), cy + r * math.sin(k * math.pi / 256)) for k in range(513)]


class TaglioKerf(ProvaTaglio):

    def avvia_rosso(self, disegno, titolo, nome):
        """The program started on a drawing cut in red (no green lines to see painted): its frame
        once titled with the drawing and the program ready, activated; a picture of it."""
        p = self.avvia(disegno)
        cornice = self.cornice(p, titolo)
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.schermata(nome)
        return p, cornice

    def giudica(self, righe, anelli, nome):
        """The judge's verdict on the part the program cuts out with the kerf of 1 (a radius: the
        path keeps 1 from the part), as a dictionary; the judge must find the part fallen out."""
        codice, giudizio, testo = parte_caduta(self.cartella, righe, anelli, 1, nome)
        self.assertEqual(codice, 0, testo)
        self.assertEqual(giudizio, 0, testo)
        return esito_giudice(testo)

    def messaggio_del_foro(self, p, nome):
        """The program's message box after the kerf: its picture, and text in it (dark pixels right
        of its icon, above its buttons)."""
        avviso = self.domanda(p)
        self.quieto(p)
        png = self.schermo.schermata(nome)
        x, y, w, h = self.schermo.geometria(avviso)
        conti = colori_in(self.schermo.pixel(png), (x + 50, y + 5, w - 60, h - 50))
        self.assertGreater(sum(n for c, n in conti.items() if max(c) < 90), 40, "the message has no text")
        return avviso

    def test_foro_piu_piccolo_del_kerf(self):
        disegno = self.prepara(LASTRA_CON_FORELLINO, "forellino.qdx")
        qdx2 = os.path.join(self.clf, "QDX2.CLF")
        p, cornice = self.avvia_rosso(disegno, r"forellino\.qdx", "program_taglio_kerf_avvio")

        # Cancel: the run stops, no program is left.
        self.chiedi_kerf(p, cornice, "1", "program_taglio_kerf_domanda")
        avviso = self.messaggio_del_foro(p, "program_taglio_kerf_messaggio")
        self.schermo.attiva(avviso)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        # No post-processor is started for a stopped run, and nothing is written.
        self.assertTrue(self.nessuna_domanda(p), "a message after the stopped run")
        self.assertFalse(self.schermo.finestre("^Post-Processor$", p.pid))
        self.assertFalse(os.path.exists(qdx2), os.listdir(self.clf))
        self.assertFalse(os.path.exists(os.path.join(self.clf, "T2.CLF")))

        # OK: the sheet alone is written, compensated; nothing of the hole.
        self.schermo.attiva(cornice)
        self.chiedi_kerf(p, cornice, "1", "program_taglio_kerf_domanda_ok")
        avviso = self.messaggio_del_foro(p, "program_taglio_kerf_messaggio_ok")
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        self.conferma(p, "^Post-Processor$", "the message closed")
        righe = self.record_scritti(qdx2)
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.assertEqual(len([c for c in righe if c[:3] == ["13", "DEF", "ON"]]), 1, righe)
        self.assertEqual(len([c for c in righe if c[0] == "68"]), 1, righe)
        self.assertFalse([c for c in righe if c[:2] == ["4", "OFFSET"] and c[2] != "OFF"], righe)
        for c in righe:
            if c[0] in ("1", "2", "3"):
                self.assertGreater(math.hypot(float(c[2]) - 100, float(c[3]) - 125), 10, c)
        self.schermo.schermata("program_taglio_kerf_scritto")
        uscita = self.rs274_accetta(righe, "taglio_kerf.ngc")
        if uscita is not None:
            # The sheet falls out whole, as drawn but for the hole that could not be cut: nothing
            # else falls out (the sheet and the scrap round it are the only pieces).
            esito = self.giudica(righe, [[(0, 0), (400, 0), (400, 250), (0, 250)], cerchio(100, 125, 0.8)],
                                 "program_taglio_kerf_parte")
            self.assertEqual(esito["pezzi"], 2, esito)
            self.assertLess(esito["differenza"], math.pi * 0.8 ** 2 + 0.05, esito)
        self.vivo(p)

    def test_il_pezzo_che_cade_a_kerf_vero(self):
        """The sheet with the notch and the hole written with a kerf of 1 and judged by the piece
        that falls out: the drawn sheet, the notch as far as the kerf reaches into it. The hole's
        arc lead-in and its lead-out stayed on the drawn circle (a line joined them to the path):
        the torch took a bite out of the part at the pierce and at the exit; over the notch the
        path climbed on an arc round one corner and came back on a slant, a wedge along the top."""
        disegno = self.prepara(LASTRA_CON_TACCA_E_FORO, "tacca.qdx")
        p, cornice = self.avvia_rosso(disegno, r"tacca\.qdx", "program_taglio_kerf_tacca_avvio")
        righe = self.scrivi_clf(p, cornice, "1", "program_taglio_kerf_tacca_domanda")
        self.assertEqual(len([c for c in righe if c[:3] == ["13", "DEF", "ON"]]), 2, righe)
        self.schermo.schermata("program_taglio_kerf_tacca_scritto")
        uscita = self.rs274_accetta(righe, "tacca.ngc")
        if uscita is None:
            self.skipTest("rs274 not installed")
        # The tacca: the lower half of the circle round (100, 100), as the outline runs.
        tacca = [(100 + 0.8 * math.cos(math.pi * k / 128), 100 - 0.8 * math.sin(math.pi * k / 128)) for k in range(129)]
        esito = self.giudica(righe, [[(0, 0), (200, 0), (200, 100)] + tacca + [(0, 100)], cerchio(60, 50, 15)],
                             "program_taglio_kerf_tacca_parte")
        # The scrap round the sheet, the sheet and the hole's slug.
        self.assertEqual(esito["pezzi"], 3, esito)
        # Only what the kerf cannot reach of the notch (its area is 1.005) differs.
        self.assertLess(esito["differenza"], 1.01, esito)


if __name__ == "__main__":
    unittest.main()
