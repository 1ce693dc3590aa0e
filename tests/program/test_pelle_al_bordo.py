"""A hide the vision product cut at the photograph's left edge, with a defect sign drawn two pixels
wide round a small hole: the outline is closed along the edge and the operator told so; Save
hands back the outline and the sign as a mark round the hole, not a sliver of its edge."""

import math
import os
import unittest

from programma import ProvaPelle, attendi, bmp_grigi, cartella_scambio, testo_domanda


def scambio_al_bordo(prova):
    """The exchange files: the outline picture of a 300 x 200 hide running off the left edge (its
    top, bottom and right sides only), the ring of radius 8, two pixels wide, at (200.5, 150.5)."""
    scambio = cartella_scambio(prova)

    def bordo(x, y):
        return 255 if (y in (50, 249) and x <= 349) or (x == 349 and 50 <= y <= 249) else 0

    def anello(x, y):
        return 3 if 7 <= math.hypot(x - 200.5, y - 150.5) < 9 else 0
    bmp_grigi(os.path.join(scambio, "SLBordo.bmp"), 400, 300, bordo)
    bmp_grigi(os.path.join(scambio, "SLDifetti.bmp"), 400, 300, anello)
    bmp_grigi(os.path.join(scambio, "SLPelle.bmp"), 400, 300, 90)
    with open(os.path.join(scambio, "SLDirezioni.txt"), "w") as f:
        f.write("0\n")
    return scambio


def area(punti):
    return abs(sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(punti, punti[1:] + punti[:1]))) / 2


def record_kvr(percorso):
    """The outlines and the signs of a handed-back point file, each as its list of points."""
    with open(percorso) as f:
        numeri = [int(v) for v in f.read().split()]
    i = 0

    def blocchi(campi):
        nonlocal i
        conta, i = numeri[i], i + 1
        uscita = []
        for _ in range(conta):
            n = numeri[i + campi - 2] if campi == 5 else numeri[i]
            i += campi
            uscita.append([(numeri[i + 2 * k], numeri[i + 2 * k + 1]) for k in range(n)])
            i += 2 * n
        return uscita
    return blocchi(3), blocchi(5)


class PelleAlBordo(ProvaPelle):

    def test_pelle_tagliata_dal_bordo_e_segno_largo(self):
        scambio = scambio_al_bordo(self)
        p = self.avvia("@SABERLINE")
        messaggio = self.domanda(p)
        self.schermo.schermata("program_pelle_al_bordo_messaggio")
        self.assertIn("bordo della fotografia", " ".join(testo_domanda(self, p, messaggio).split()))
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        cornice = self.cornice(p, "SABERLINE")
        self.schermo.attiva(cornice)
        x0, y0, x1, y1 = attendi(lambda: self.magenta(cornice, "program_pelle_al_bordo_vista"),
                                 "the hide outline drawn in magenta")
        self.pronto(p)
        self.schermo.attiva(cornice)
        consegnato = os.path.join(scambio, "SLPelle.kvr")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.exists(consegnato), "SLPelle.kvr handed back")
        self.quieto()
        contorni, segni = record_kvr(consegnato)
        self.assertEqual(len(contorni), 1)
        self.assertLessEqual(min(x for x, y in contorni[0]), 3)
        self.assertGreater(area(contorni[0]), 340 * 190)
        self.assertEqual(len(segni), 1)
        self.assertGreater(area(segni[0]), 2.5 * 7 * 7, segni)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
