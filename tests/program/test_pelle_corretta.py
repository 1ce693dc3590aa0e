"""The hide as its operator corrects it: a freehand stroke on the outline's layer cuts a corner of
the hide away, and the stroke leaves the drawing and the screen with the edit, also where it ran
past the outline (the view's own copy of the stroke stayed in the drawing, drawn over the
photograph and kept by an undo); Save hands the cut outline back; undone, the corner is back.
"Spezzata" clicked and ended by a double click cuts another corner; "Aree" splits the hide (not
its hole) into areas. Outside a hide, a freehand stroke is just its lines."""

import os
import time
import unittest

from programma import DISEGNO, ProvaPelle, attendi, colori_in, pixel_in, righe_file, scambio_pelle


def consegna(percorso):
    """The outlines and the marks of a ".kvr" hand-back: (header values, points) each."""
    with open(percorso) as f:
        righe = [[int(v) for v in r.split()] for r in f.read().split("\n") if r.strip()]
    sezioni, i = [], 0
    for colonna in (0, 3):
        record = []
        for _ in range(righe[i][0]):
            testata = righe[i + 1]
            record.append((testata, [tuple(q) for q in righe[i + 2:i + 2 + testata[colonna]]]))
            i += 1 + testata[colonna]
        sezioni.append(record)
        i += 1
    return sezioni


def pelle(percorso):
    """The hide's own outline record (kind 1) of a hand-back."""
    return next(r for r in consegna(percorso)[0] if r[0][2] == 1)


def magenti(conti):
    return sum(n for c, n in conti.items() if c[0] > 200 and c[2] > 200 and c[1] < 80)


class PelleCorretta(ProvaPelle):

    def test_taglio_a_mano_libera(self):
        scambio = scambio_pelle(self)
        # The confirmed outline with a hole in it.
        with open(os.path.join(scambio, "SLBordo.kvr"), "w") as f:
            f.write("2\n5  20000  1\n100  100\n300  100\n300  200\n100  200\n100  100\n"
                    "5  400  2\n140  140\n140  160\n160  160\n160  140\n140  140\n0\n")
        p = self.avvia("@SABERLINE")
        cornice = self.cornice(p, "SABERLINE")
        self.schermo.attiva(cornice)
        attendi(lambda: self.magenta(cornice, "program_pelle_corretta_pelle"), "the hide outline drawn in magenta")
        self.pronto(p)
        self.schermo.attiva(cornice)
        (giallo, verde, _, _), riga = attendi(lambda: self.barra_pelle("program_pelle_corretta_pelle"), "the hide toolbar", 20)
        passo = verde - giallo
        x0, y0, x1, y1 = self.magenta(cornice, "program_pelle_corretta_pelle")

        def schermo(px, py):
            """A drawing point of the hide (outline 100.5..300.5 by 97.5..197.5) on the screen."""
            return (round(x0 + (px - 100.5) / 200 * (x1 - x0)), round(y1 - (py - 97.5) / 100 * (y1 - y0)))

        def code(nome):
            """The magenta pixels where the stroke ran outside the hide: above it and right of it."""
            pixel = self.schermo.pixel(self.schermo.schermata(nome))
            (a, b), (c, d) = schermo(266, 203), schermo(274, 215)
            sopra = magenti(colori_in(pixel, (a, d, c - a, b - d)))
            (a, b), (c, d) = schermo(305, 166), schermo(315, 174)
            destra = magenti(colori_in(pixel, (a, d, c - a, b - d)))
            return sopra, destra

        self.assertEqual(code("program_pelle_corretta_prima"), (0, 0))
        # "Pelle" (left of the yellow layer square) makes layer A current, "Mano libera" (ten
        # buttons and two separators further left) draws; the separators are measured as j1b does.
        pixel = self.schermo.pixel(self.schermo.schermata("program_pelle_corretta_pelle"))
        _, _, _, rosso = self.barra_pelle("program_pelle_corretta_pelle")[0]
        righello = next(x for x in range(rosso, rosso + 4 * passo) if pixel_in(pixel, x, riga + 5) == (230, 190, 0))
        separatore = (righello - 2) - (rosso - 4) - 2 * passo
        self.schermo.clic(giallo + 4 - passo, riga)
        self.schermo.clic(giallo + 4 - 10 * passo - 2 * separatore, riga)
        self.quieto()
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(270, 215)))
        self.schermo.esegui("xdotool", "mousedown", "1")
        for punto in ((270, 200), (270, 185), (270, 170), (285, 170), (300, 170), (315, 170)):
            time.sleep(0.1)
            self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(*punto)))
        time.sleep(0.1)
        self.schermo.esegui("xdotool", "mouseup", "1")
        attendi(lambda: self.vivo(p) and code("program_pelle_corretta_tagliata") == (0, 0), "the stroke gone from the screen", 10)
        self.assertFalse(self.domande(p))

        # Save hands back the outline without its top right corner.
        consegnato = os.path.join(scambio, "SLPelle.kvr")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.exists(consegnato), "SLPelle.kvr handed back")
        self.quieto()
        testata, punti = pelle(consegnato)
        self.assertNotIn((300, 197), punti)
        self.assertIn((270, 197), punti)
        self.assertIn((300, 170), punti)
        self.assertLess(abs(testata[1] - (20000 - 30 * 27.5)), 20, testata)

        # Undone, the corner is back and no stroke shows where it was drawn (the view's own
        # segments of the stroke were left in the drawing outside any undo step).
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+z")
        def angolo():
            pixel = self.schermo.pixel(self.schermo.schermata("program_pelle_corretta_annullata"))
            (a, b), (c, d) = schermo(285, 194), schermo(296, 201)
            return magenti(colori_in(pixel, (a, d, c - a, b - d))) > 5
        attendi(lambda: self.vivo(p) and angolo(), "the corner back", 10)
        self.assertEqual(code("program_pelle_corretta_annullata"), (0, 0))
        (a, b), (c, d) = schermo(266, 175), schermo(274, 190)
        self.assertEqual(magenti(colori_in(self.schermo.pixel(self.schermo.schermata("program_pelle_corretta_annullata")),
                                           (a, d, c - a, b - d))), 0, "no stroke inside the hide")

        # "Spezzata" (the button left of "Mano libera"): two clicks and a double click cut the
        # bottom left corner (the double click never ended the polyline: nothing was cut).
        self.schermo.clic(giallo + 4 - 11 * passo - 2 * separatore, riga)
        self.quieto()
        for punto in ((130, 85), (130, 125)):
            self.schermo.clic(*schermo(*punto))
            time.sleep(0.3)
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(85, 125)))
        self.schermo.esegui("xdotool", "click", "--repeat", "2", "--delay", "80", "1")
        self.quieto()
        self.schermo.schermata("program_pelle_corretta_spezzata")
        os.unlink(consegnato)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.exists(consegnato), "SLPelle.kvr handed back again")
        self.quieto()
        _, punti = pelle(consegnato)
        self.assertNotIn((100, 97), punti)
        self.assertIn((300, 197), punti)
        self.assertTrue(any(abs(x - 130) <= 1 and y == 97 for x, y in punti), punti)
        self.assertTrue(any(x == 100 and abs(y - 125) <= 1 for x, y in punti), punti)

        # "Aree" (five buttons right of "Spezzata") on quality B (the yellow square): a stroke across the
        # hide splits it into two areas, left and right of it (the areas started from the hole,
        # which the edited hide had left ahead of it, and nothing was split).
        self.schermo.clic(giallo + 4, riga)
        self.schermo.clic(giallo + 4 - 6 * passo - 2 * separatore, riga)
        self.quieto()
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(220, 215)))
        self.schermo.esegui("xdotool", "mousedown", "1")
        for k in range(1, 15):
            time.sleep(0.03)
            self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, schermo(220, 215 - 10 * k)))
        self.schermo.esegui("xdotool", "mouseup", "1")
        self.quieto()
        self.schermo.schermata("program_pelle_corretta_aree")
        os.unlink(consegnato)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.exists(consegnato), "SLPelle.kvr with the areas")
        self.quieto()
        aree = [punti for testata, punti in consegna(consegnato)[1] if testata[1] == 99]
        self.assertEqual(len(aree), 2, consegna(consegnato)[1])
        estensioni = sorted((min(x for x, _ in a), max(x for x, _ in a)) for a in aree)
        self.assertEqual([e[0] for e in estensioni], [100, 219])
        self.assertEqual([e[1] for e in estensioni], [219, 300])


    def test_mano_libera_in_un_disegno(self):
        """Crea > Linee > Mano libera in an ordinary drawing: a closed loop is the lines drawn,
        saved once each, and one undo takes them all (it became a hatched hide mark, and a copy
        of every segment stayed in the drawing beyond undo)."""
        disegno = self.file("disegno.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"disegno\.qdx", "program_pelle_corretta_disegno")
        self.pronto(p)
        self.schermo.attiva(cornice)
        prima = len([r for r in righe_file(disegno) if r.startswith("2,")])
        self.schermo.tasti("alt+c", "Down", "Right", "Up", "Return")
        self.menu_chiuso(p)
        x, y, _, _ = self.area_vista(cornice)
        angoli = [(x + 20, y + 20), (x + 120, y + 20), (x + 120, y + 120), (x + 20, y + 120), (x + 20, y + 24)]
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, angoli[0]))
        self.schermo.esegui("xdotool", "mousedown", "1")
        for (ax, ay), (bx, by) in zip(angoli, angoli[1:]):
            for k in range(1, 5):
                time.sleep(0.03)
                self.schermo.esegui("xdotool", "mousemove", "--sync", str(ax + (bx - ax) * k // 4), str(ay + (by - ay) * k // 4))
        self.schermo.esegui("xdotool", "mouseup", "1")
        self.quieto()
        self.schermo.schermata("program_pelle_corretta_mano_libera")
        self.schermo.tasti("Escape")

        def salvato(n):
            cambiato = os.path.getmtime(disegno)
            self.schermo.tasti("ctrl+s")
            attendi(lambda: self.vivo(p) and os.path.getmtime(disegno) != cambiato, "the drawing saved")
            self.quieto()
            righe = righe_file(disegno)
            self.assertFalse([r for r in righe if r.startswith("7,")], "no block in the drawing")
            self.assertEqual(len([r for r in righe if r.startswith("2,")]), n)

        time.sleep(1.1)
        salvato(prima + 16)
        self.schermo.tasti("ctrl+z")
        time.sleep(1.1)
        salvato(prima)


if __name__ == "__main__":
    unittest.main()
