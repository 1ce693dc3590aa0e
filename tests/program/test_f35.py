"""Formatted texts read from a drawing (plain, turned, mirrored, two centred lines with accented
letters in Windows-1252) turned into outline blocks by Crea > Testi > Testo in enti: every text's
pieces lie where its insertion point, angle, mirroring and alignment put them, at the text's height;
the blocks keep the accented letters in their names; undo gives the texts back byte for byte."""

import math
import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi

# Insertion point, angle, direction sign, attachment, height and coded text of each text.
TESTI = (
    (100, 150, 0, 1, 1, 10, b"\\fTXT;Ab1"),
    (300, 150, 30, 1, 1, 10, b"\\fTXT;Ab1"),
    (100, 80, 0, -1, 1, 10, b"\\fTXT;Ab1"),
    (250, 80, 0, 1, 5, 8, b"\\fDejaVu Sans;Perch\xe9\\P\xe8"),
)


def record_testo(x, y, angolo, segno, allineamento, altezza, testo):
    campi = "16,%g,%g,%g,0,%g,0,1,1,%d,0,0,%d,0,0,14,1,%d,0\n" % (x, y, angolo, altezza, segno, allineamento,
                                                                 len(testo))
    return campi.encode() + testo + b"\n"


DISEGNO_TESTI = DISEGNO.encode() + b"".join(record_testo(*t) for t in TESTI)


def righe_byte(percorso):
    with open(percorso, "rb") as f:
        return f.read().split(b"\n")


def testi_salvati(percorso):
    righe = righe_byte(percorso)
    return [righe[i] + b"\n" + righe[i + 1] + b"\n" for i, r in enumerate(righe) if r.startswith(b"16,")]


def pezzi_nei_blocchi(percorso):
    """The segments inside block records, as end-point pairs, and the block names."""
    pezzi, nomi, dentro = [], [], False
    for r in righe_byte(percorso):
        if r.startswith(b"7,"):
            dentro = True
            nomi.append(r.split(b",")[1])
        elif r.startswith(b"8,"):
            dentro = False
        elif dentro and r.startswith(b"2,"):
            v = [float(c) for c in r.split(b",")[1:5]]
            pezzi.append(((v[0], v[1]), (v[2], v[3])))
    return pezzi, nomi


def nel_riferimento(punto, x0, y0, angolo, segno):
    """(u, v): along the text's direction and across it (up), the mirroring undone."""
    a = math.radians(angolo)
    dx, dy = (punto[0] - x0) * segno, punto[1] - y0
    return dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a)


class TestiInEnti(ProvaProgramma):

    def test_testi_convertiti_al_posto_giusto_e_annullati(self):
        disegno = self.file("testi.qdx")
        with open(disegno, "wb") as f:
            f.write(DISEGNO_TESTI)
        p, cornice = self.avvia_disegno(disegno, r"testi\.qdx", "program_f35_avvio")
        self.schermo.schermata("program_f35_testi")
        # Saved as read: the accented letters stay single Windows-1252 bytes.
        prima = self.salva_e_leggi(lambda: testi_salvati(disegno), lambda t: len(t) == 4, "the texts saved")
        self.assertIn(b"\\fDejaVu Sans;Perch\xe9\\P\xe8\r\n", prima[3])
        # Selezione > "Seleziona tutto" (opened on no entry, the fifth), then Crea > Testi (the
        # eighth entry) > "Testo in enti" (the fourth), answered Yes.
        self.schermo.tasti("alt+s")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * 5), "Return")
        self.menu_chiuso(p)
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * 7), "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * 3))
        time.sleep(0.5)
        self.schermo.schermata("program_f35_menu")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        self.schermo.attiva(self.domanda(p))
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the question answered")
        self.schermo.tasti("Escape")
        time.sleep(0.5)
        self.schermo.schermata("program_f35_convertiti")
        pezzi, nomi = self.salva_e_leggi(lambda: pezzi_nei_blocchi(disegno),
                                         lambda e: e[0] and not testi_salvati(disegno), "the texts as blocks")
        # One block a character: three a text and the two lines' seven letters.
        self.assertEqual(len(nomi), 3 * 3 + 7, nomi)
        for lettera in (b"\xe9", b"\xe8"):
            self.assertIn(lettera + b" (DejaVu Sans)", nomi)

        for x0, y0, angolo, segno, allineamento, altezza, testo in TESTI:
            vicini = [q for s in pezzi for q in s if math.hypot(q[0] - x0, q[1] - y0) < 40]
            self.assertTrue(vicini, testo)
            uv = [nel_riferimento(q, x0, y0, angolo, segno) for q in vicini]
            us, vs = [u for u, _ in uv], [v for _, v in uv]
            if allineamento == 1:
                # The text hangs below its insertion point (the exchange font's letters a third
                # of their height lower) and runs along its direction from it, at its height.
                self.assertGreater(min(us), -0.5, testo)
                self.assertLess(max(us), 4 * altezza, testo)
                self.assertLess(max(vs), 0.05 * altezza, testo)
                self.assertGreater(max(vs), -0.4 * altezza, testo)
                self.assertLess(abs(max(vs) - min(vs) - altezza), 0.1 * altezza, testo)
            else:
                # Two lines centred on the insertion point, the block's middle on it: the
                # block is one line and 1.6 lines high.
                self.assertLess(abs(max(us) + min(us)), 0.15 * altezza, testo)
                self.assertLess(max(vs), 1.45 * altezza, testo)
                self.assertGreater(max(vs), 0.9 * altezza, testo)
                self.assertGreater(min(vs), -1.6 * altezza, testo)
                self.assertLess(min(vs), -1.1 * altezza, testo)

        # Undo gives the texts back as they were read.
        self.schermo.tasti("ctrl+z")
        testi = self.salva_e_leggi(lambda: testi_salvati(disegno), lambda t: len(t) == 4, "the texts back")
        self.assertEqual(testi, prima)
        self.assertFalse(pezzi_nei_blocchi(disegno)[1])


if __name__ == "__main__":
    unittest.main()
