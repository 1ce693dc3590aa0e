"""Formatted texts read from a drawing (plain, turned, mirrored, two centred lines with accented
letters in Windows-1252): turned into outline blocks by Crea > Testi > Testo in enti, every text's
pieces lie where its insertion point, angle, mirroring and alignment put them, at its height, and
undo gives the texts back byte for byte; edited in the text dialog (an accented letter typed, or
confirmed unchanged), they keep place, height, angle and mirroring, and undo restores them. Crea >
Testi > Libreria testi (the stroke-font text dialog had no way in) places an accented letter as
one glyph of the chosen font."""

import math
import os
import unittest

from programma import DISEGNO, PROGRAMMA, ProvaProgramma, attendi, righe_segmenti

# Insertion point, angle, direction sign, attachment, height and coded text of each text.
TESTI = (
    (100, 150, 0, 1, 1, 7.5, b"\\fTXT;Ab1"),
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
        p, cornice = self.avvia_disegno(disegno, r"testi\.qdx", "program_testi_in_enti_avvio")
        self.schermo.schermata("program_testi_in_enti_testi")
        # Saved as read: the accented letters stay single Windows-1252 bytes.
        scritto = os.stat(disegno).st_mtime_ns
        prima = self.salva_e_leggi(lambda: os.stat(disegno).st_mtime_ns != scritto and testi_salvati(disegno),
                                   lambda t: t and len(t) == 4, "the texts saved")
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
        self.quieto()
        self.schermo.schermata("program_testi_in_enti_menu")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        self.schermo.attiva(self.domanda(p))
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the question answered")
        self.schermo.tasti("Escape")
        self.quieto()
        self.schermo.schermata("program_testi_in_enti_convertiti")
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

    def modifica_testo(self, p, cornice, x, y, nome, tasti=(), testo=""):
        """Crea > Testi > "Modifica testo" (the second), the text picked at (x, y) of the drawing,
        the keys and the text typed at the end of its content, then OK."""
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * 7), "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti("Down", "Return")
        self.menu_chiuso(p)
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + int(89 + x * 2.835), fy + int(902.5 - y * 2.838))
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Testo$", p.pid), "the text dialog")[0]
        self.quieto()
        gx, gy, gw, gh = self.geometria_assoluta(dialogo)
        # The text area fills the dialog's middle; OK at the lower left.
        self.schermo.clic(gx + gw // 2, gy + gh // 2)
        self.schermo.tasti("ctrl+End", *tasti)
        if testo:
            self.schermo.scrivi(testo)
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.clic(gx + 60, gy + gh - 20)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Testo$", p.pid), "the text dialog closed")
        self.schermo.tasti("Escape")

    def test_testi_modificati_annullati_e_dalla_libreria(self):
        disegno = self.file("modifica.qdx")
        with open(disegno, "wb") as f:
            f.write(DISEGNO_TESTI)
        p, cornice = self.avvia_disegno(disegno, r"modifica\.qdx", "program_testi_in_enti_modifica_avvio")
        scritto = os.stat(disegno).st_mtime_ns
        prima = self.salva_e_leggi(lambda: os.stat(disegno).st_mtime_ns != scritto and testi_salvati(disegno),
                                   lambda t: t and len(t) == 4, "the texts saved")
        # An accented letter typed at the end of the two-line text.
        self.modifica_testo(p, cornice, 234.5, 86, "program_testi_in_enti_modifica_accento", testo="\u00e0")
        dopo = self.salva_e_leggi(lambda: testi_salvati(disegno), lambda t: len(t) == 4 and t != prima, "the text changed")
        self.assertEqual(dopo[:3], prima[:3])
        self.assertTrue(dopo[3].endswith(b";Perch\xe9\\P\xe8\xe0\r\n"), dopo[3])
        # Undo gives it back as it was.
        self.schermo.tasti("ctrl+z")
        self.assertEqual(self.salva_e_leggi(lambda: testi_salvati(disegno), lambda t: t == prima, "the text back"), prima)
        # The mirrored exchange-font text and the one 7.5 high confirmed unchanged keep their
        # place, height, angle and mirroring.
        letti = prima
        for x, y, indice in ((95.5, 76.5, 2), (104, 145, 0)):
            self.modifica_testo(p, cornice, x, y, "program_testi_in_enti_modifica_%d" % indice)
            dopo = self.salva_e_leggi(lambda: testi_salvati(disegno), lambda t: len(t) == 4 and t != prima,
                                      "the text confirmed")
            confermato = [t for t in dopo if t not in prima]
            self.assertEqual(len(confermato), 1, dopo)
            self.assertEqual(confermato[0].split(b",")[:17], letti[indice].split(b",")[:17])
            self.assertTrue(confermato[0].endswith(b";Ab1\r\n"), confermato)
            prima = dopo
        self.libreria_testi(p, cornice, disegno)

    def libreria_testi(self, p, cornice, disegno):
        """Crea > Testi > "Libreria testi" (the fifth; it was in no menu): the font asked first,
        then the stroke-font text dialog places an accented letter."""
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * 7), "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * 4))
        self.quieto()
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        scelta = self.mostrata(p, "^File Font$")
        self.quieto()
        self.schermo.attiva(scelta)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(os.path.join(os.path.dirname(PROGRAMMA), "..", "fonts", "Quote.f2d"))
        self.schermo.tasti("Return")
        dialogo = self.mostrata(p, "^Testo$")
        self.quieto()
        gx, gy, _, _ = self.geometria_assoluta(dialogo)
        self.schermo.schermata("program_testi_in_enti_libreria_dialogo")
        # An accented letter 10 high, OK, and the dragged group placed by a click.
        for dx, dy, valore in ((271, 51, "\u00e8"), (111, 135, "10")):
            self.schermo.clic(gx + dx, gy + dy)
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi(valore)
        self.schermo.clic(gx + 48, gy + 321)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Testo$", p.pid), "the dialog minimised")
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + int(89 + 200 * 2.835), fy + int(902.5 - 100 * 2.838))
        self.quieto()
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_testi_in_enti_libreria_posato")
        segmenti = self.salva_e_leggi(lambda: [[float(c) for c in r.split(",")[1:5]] for r in righe_segmenti(disegno)],
                                      lambda s: len(s) > 4, "the letter placed")
        xs = [v for s in segmenti[4:] for v in (s[0], s[2])]
        ys = [v for s in segmenti[4:] for v in (s[1], s[3])]
        # One glyph (one byte of the text), with its accent above the e, centred on the click.
        self.assertLess(max(xs) - min(xs), 8, segmenti)
        self.assertGreater(max(ys) - min(ys), 9, segmenti)
        self.assertLess(abs(max(xs) + min(xs) - 400), 2, segmenti)
        self.assertLess(abs(max(ys) + min(ys) - 200), 2, segmenti)


if __name__ == "__main__":
    unittest.main()
