"""The cutting program as a user makes one: a sheet with a rounded corner, a round and a square hole;
straight lead-ins given by "Crea attacco diritto" (Crea > Attacchi) with typed values and picked on each
contour (the circle's notice has its text), "Rapidi automatici", then "Scrive il CLF": its kerf question in plain sight, the written
QDX2.CLF traced as drawn (holes first, lead-ins and lead-outs of the lengths typed, the corner's
arc) and accepted by LinuxCNC's rs274; Esc at the kerf question keeps the old program; Ctrl+Z
takes back the rapids the run drew. The keys after the lead-in form go to the drawing."""

import os
import unittest

from programma import LAMIERA, ProvaTaglio, attendi, colori_in, entrate, lati_coerenti, rapidi, registro_utente


class ProgrammaDiTaglio(ProvaTaglio):

    def prepara(self):
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        for c in (casa, self.clf):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf}))
        return self.file("lamiera.qdx", LAMIERA)

    def attacco_diritto(self, p, cornice):
        """"Crea attacco diritto" from Crea > Attacchi (its third entry): picks place the lead-ins.
        Its accelerator Ctrl+3 with Ctrl still held starts the profile sequence instead, where a
        click places the lead-in on the sequence's profile."""
        self.voce_attacchi(p, cornice, 2)

    def avviso_cerchio(self, p):
        """A lead-in on the full circle splits it and says so in an "Attenzione" box: its text is
        there (dark text right of the picture, above the check box); OK goes on."""
        avviso = self.modulo(p, "^Attenzione$")
        self.quieto()
        png = self.schermo.schermata("program_programma_di_taglio_avviso_cerchio")
        x, y, w, h = self.schermo.geometria(avviso)
        conti = colori_in(self.schermo.pixel(png), (x + 70, y + 8, w - 90, h // 2 - 20))
        self.assertGreater(sum(n for c, n in conti.items() if max(c) < 90), 40, "the notice has no text")
        self.conferma(p, "^Attenzione$", "the notice closed")
        self.quieto()

    def test_programma_di_taglio(self):
        disegno = self.prepara()
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_programma_di_taglio_avvio")
        punto = self.mappa(cornice, "program_programma_di_taglio_vista")

        # "Crea attacco diritto": L1 10, L2 5, S 1 typed, then a pick on each contour's left.
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p, ("10", "5", "1"), "program_programma_di_taglio_modulo")
        for x, y in ((0, 125), (70, 125), (250, 125)):
            self.scegli(punto(x, y))
            if x == 70:
                self.avviso_cerchio(p)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)
        self.schermo.schermata("program_programma_di_taglio_attacchi")

        # "Rapidi automatici" (the ninth entry): two rapids, hole to hole to the sheet.
        self.voce_attacchi(p, cornice, 8)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(rapidi(disegno)) == 2, "two rapids saved", 30)
        self.schermo.schermata("program_programma_di_taglio_rapidi")

        righe = self.scrivi_clf(p, cornice, "0", "program_programma_di_taglio_kerf")
        qdx2 = os.path.join(self.clf, "QDX2.CLF")
        self.assertEqual(righe[-1], ["11", "RWD"])
        pezzi = [i for i, c in enumerate(righe) if c[:3] == ["13", "DEF", "ON"]]
        self.assertEqual(len(pezzi), 3, righe)
        self.assertEqual(sum(1 for c in righe if c[0] == "30"), 3)
        self.assertTrue(all(lati_coerenti(righe)), righe)
        # Each piece: its rapid to the lead-in's start, the lead-in of 10, the contour, the lead-out of 5.
        inizi = []
        for k, i in enumerate(pezzi):
            rapido = max(j for j in range(i) if righe[j][0] == "1")
            x, y = float(righe[rapido][2]), float(righe[rapido][3])
            fine = pezzi[k + 1] if k + 1 < len(pezzi) else len(righe)
            moto = [c for c in righe[i:fine] if c[0] in ("2", "3")]
            uscita = next(j for j in range(i, fine) if righe[j][0] == "31")
            self.assertEqual(righe[uscita + 1][0], "2")
            ux, uy = float(righe[uscita - 1][2]), float(righe[uscita - 1][3])
            vx, vy = float(righe[uscita + 1][2]), float(righe[uscita + 1][3])
            self.assertAlmostEqual(((vx - ux) ** 2 + (vy - uy) ** 2) ** 0.5, 5, 2)
            lx, ly = float(moto[0][2]), float(moto[0][3])
            self.assertAlmostEqual(((lx - x) ** 2 + (ly - y) ** 2) ** 0.5, 10, 2)
            inizi.append((x, y, moto))
        # The round hole first (nearest the origin), the square one, the sheet last.
        self.assertLess(abs(inizi[0][0] - 80), 1)
        self.assertTrue(all(c[0] == "3" for c in inizi[0][2][1:3]), inizi[0][2])
        self.assertTrue(all(float(c[2]) > 249 and float(c[2]) < 331 for c in inizi[1][2]), inizi[1][2])
        self.assertIn(["3", "CIRCLE", "400.000000", "50.000000", "350.000000", "50.000000", "50.000000"],
                      [c[:7] for c in inizi[2][2]])
        for punto_lamiera in (("0.000000", "0.000000"), ("350.000000", "0.000000"), ("400.000000", "250.000000"),
                              ("0.000000", "250.000000")):
            self.assertIn(punto_lamiera, [(c[2], c[3]) for c in inizi[2][2]])
        self.rs274_accetta(righe, "taglio.ngc")

        # Esc at the kerf question: no program is left behind, not even the one written before
        # (a machine must not be handed it as this run's).
        with open(qdx2, "rb") as f:
            prima = f.read()
        self.chiedi_kerf(p, cornice, None, "program_programma_di_taglio_kerf_esc")
        self.assertTrue(self.nessuna_domanda(p, 2))
        self.assertEqual(os.listdir(self.clf), [])

        # Without rapids drawn the run draws them (the same program); Ctrl+Z takes them back.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not rapidi(disegno), "the rapids undone", 30)
        self.scrivi_clf(p, cornice, "0", "program_programma_di_taglio_kerf_senza_rapidi")
        attendi(lambda: open(qdx2, "rb").read() == prima, "the same program", 30)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(rapidi(disegno)) == 2, "the run's rapids saved", 30)
        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not rapidi(disegno), "the run's rapids undone", 30)
        self.assertEqual(len(entrate(disegno)), 3)
        self.vivo(p)

    def test_tasti_alla_vista_dopo_il_modulo(self):
        """After the lead-in form the keys belong to the drawing: a lead-in picked, then Backspace
        ("Annulla" of the lead-ins) takes it back; they went to the bar's colour combo box."""
        disegno = self.prepara()
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_programma_di_taglio_tasti_avvio")
        punto = self.mappa(cornice, "program_programma_di_taglio_tasti_vista")
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p)
        self.scegli(punto(0, 125))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: entrate(disegno), "a lead-in saved", 30)
        self.schermo.tasti("BackSpace")
        self.quieto()
        self.schermo.schermata("program_programma_di_taglio_tasti_backspace")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not entrate(disegno), "the lead-in taken back by Backspace", 30)

        # Again with L2 and S 0, lower on the left side: the cut runs up from the lead-in, which
        # lies on its right; the program compensates on the right ("LFT" was written: the path on
        # the far side).
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p, ("10", "0", "0"))
        self.scegli(punto(0, 60))
        self.schermo.tasti("Escape")
        # The round and the square hole have no lead-in: named before the program is written.
        righe = self.scrivi_clf(p, cornice, "0", "program_programma_di_taglio_tasti_kerf", 2)
        self.assertEqual(len(lati_coerenti(righe)), 1, righe)
        self.assertTrue(all(lati_coerenti(righe)), righe)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
