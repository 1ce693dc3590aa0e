"""The cutting program as a user makes one: a sheet with a rounded corner, a round and a square hole;
straight lead-ins given by "Crea attacco diritto" (Crea > Attacchi) with typed values and picked on each
contour (the circle's notice has its text), "Rapidi automatici", then "Scrive il CLF": its kerf question in plain sight, the written
QDX2.CLF traced as drawn (holes first, lead-ins and lead-outs of the lengths typed, the corner's
arc) and accepted by LinuxCNC's rs274; Esc at the kerf question keeps the old program; Ctrl+Z
takes back the rapids the run drew. The keys after the lead-in form go to the drawing."""

import os
import re
import time
import unittest

# record and in_iso are read as this module's by the tests that borrow its steps.
from programma import ProvaProgramma, attendi, colori_in, in_iso, record, registro_utente  # noqa: F401

# A 400 x 250 sheet whose lower right corner is rounded (radius 50), a hole of radius 30 at
# (100, 125) and a square hole 80 x 90 at (250, 80), all on layer 1.
LAMIERA = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,350,0,14,1,1,1\n"
           "3,350,50,50,270,360,14,1,1,1\n"
           "2,400,50,400,250,14,1,1,1\n"
           "2,400,250,0,250,14,1,1,1\n"
           "2,0,250,0,0,14,1,1,1\n"
           "4,100,125,30,14,1,1,1\n"
           "2,250,80,330,80,14,1,1,1\n"
           "2,330,80,330,170,14,1,1,1\n"
           "2,330,170,250,170,14,1,1,1\n"
           "2,250,170,250,80,14,1,1,1\n")


def lati_coerenti(righe):
    """For each piece: whether its compensation side ("4,OFFSET" or "68,OFFSETCAM") is the side of
    its first cut element's travel where the lead-in starts (left of an arc: towards its centre
    when it runs counter-clockwise)."""
    esiti = []
    for i, c in enumerate(righe):
        if c[:3] != ["13", "DEF", "ON"]:
            continue
        rapido = max(j for j in range(i) if righe[j][0] == "1")
        rx, ry = float(righe[rapido][2]), float(righe[rapido][3])
        lato = next(r[2] for r in righe[i:] if r[0] in ("4", "68") and r[2] in ("LFT", "RGT"))
        n = int(next(r[2] for r in righe[i:] if r[0] == "30"))
        moto = [r for r in righe[i:] if r[0] in ("2", "3")]
        if moto[n][0] == "3":
            cx, cy, r = float(moto[n][4]), float(moto[n][5]), float(moto[n][6])
            dentro = (rx - cx) ** 2 + (ry - cy) ** 2 < r * r
            sinistra = dentro == (r > 0)
        else:
            sx, sy = float(moto[n - 1][2]), float(moto[n - 1][3])
            ex, ey = float(moto[n][2]), float(moto[n][3])
            sinistra = (ex - sx) * (ry - sy) - (ey - sy) * (rx - sx) > 0
        esiti.append(lato == ("LFT" if sinistra else "RGT"))
    return esiti


def entrate(percorso):
    with open(percorso, errors="replace") as f:
        return [r for r in f if r.startswith("99,-15,")]


def rapidi(percorso):
    """The rapid segments saved (the rapid colour's code is 15)."""
    with open(percorso, errors="replace") as f:
        return [r for r in f if r.startswith("2,") and r.rstrip().split(",")[5] == "15"]


class ProgrammaDiTaglio(ProvaProgramma):

    def prepara(self):
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        for c in (casa, self.clf):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf}))
        return self.file("lamiera.qdx", LAMIERA)

    def mappa(self, cornice, nome):
        """World to screen from the sheet's outline: its leftmost and rightmost green columns are
        x 0 and 400, its top and bottom green rows y 250 and 0."""
        verdi = self.punti_verdi(cornice, nome)
        self.assertTrue(verdi, "the sheet is not on screen")
        colonne, righe = {x for x, y in verdi}, {y for x, y in verdi}
        x0, x1, y1, y0 = min(colonne), max(colonne), min(righe), max(righe)
        return lambda x, y: (round(x0 + (x1 - x0) * x / 400), round(y0 - (y0 - y1) * y / 250))

    modulo = ProvaProgramma.mostrata

    def attacco_diritto(self, p, cornice):
        """"Crea attacco diritto" from Crea > Attacchi (its third entry): picks place the lead-ins.
        Its accelerator Ctrl+3 with Ctrl still held starts the profile sequence instead, where a
        click places the lead-in on the sequence's profile."""
        self.voce_attacchi(p, cornice, 2)

    def davanti(self, finestra):
        """No window of the program lies over the window: the progress window stays above all
        others and the window manager does not place it, so it is a child of the root named
        "Vantrel"; one shown over the window covers it."""
        gx, gy, gw, gh = self.schermo.geometria(finestra)
        for riga in self.schermo.uscita(["xwininfo", "-root", "-children"]).splitlines():
            parti = riga.split()
            if len(parti) < 2 or parti[1] != '"Vantrel":':
                continue
            info = self.schermo.uscita(["xwininfo", "-id", parti[0]])
            if "IsViewable" not in info:
                continue
            v = dict(re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info))
            x, y, w, h = (int(v[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
            if x < gx + gw and gx < x + w and y < gy + gh and gy < y + h:
                return False
        return True

    def scrivi_clf(self, p, cornice, kerf, nome):
        """"Scrive il CLF" (the thirteenth entry): its kerf question answered (None: Esc)."""
        self.voce_attacchi(p, cornice, 12)
        domanda = self.modulo(p, "^Scrittura CLF$")
        time.sleep(1)
        self.schermo.schermata(nome)
        self.assertTrue(self.davanti(domanda), "the kerf question lies under another window")
        self.schermo.attiva(domanda)
        if kerf is None:
            self.schermo.tasti("Escape")
            return
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(kerf)
        self.schermo.tasti("Return")
        # No post-processor list in the CLF folder: its message comes after the files are in.
        self.conferma(p, "^Post-Processor$", "the message closed")

    def avviso_cerchio(self, p):
        """A lead-in on the full circle splits it and says so in an "Attenzione" box: its text is
        there (dark text right of the picture, above the check box); OK goes on."""
        avviso = self.modulo(p, "^Attenzione$")
        time.sleep(0.5)
        png = self.schermo.schermata("program_f6_avviso_cerchio")
        x, y, w, h = self.schermo.geometria(avviso)
        conti = colori_in(self.schermo.pixel(png), (x + 70, y + 8, w - 90, h // 2 - 20))
        self.assertGreater(sum(n for c, n in conti.items() if max(c) < 90), 40, "the notice has no text")
        self.conferma(p, "^Attenzione$", "the notice closed")
        time.sleep(1)

    def test_programma_di_taglio(self):
        disegno = self.prepara()
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_f6_avvio")
        punto = self.mappa(cornice, "program_f6_vista")

        # "Crea attacco diritto": L1 10, L2 5, S 1 typed, then a pick on each contour's left.
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p, ("10", "5", "1"), "program_f6_modulo")
        for x, y in ((0, 125), (70, 125), (250, 125)):
            self.scegli(punto(x, y))
            if x == 70:
                self.avviso_cerchio(p)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)
        self.schermo.schermata("program_f6_attacchi")

        # "Rapidi automatici" (the ninth entry): two rapids, hole to hole to the sheet.
        self.voce_attacchi(p, cornice, 8)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(rapidi(disegno)) == 2, "two rapids saved", 30)
        self.schermo.schermata("program_f6_rapidi")

        self.scrivi_clf(p, cornice, "0", "program_f6_kerf")
        qdx2 = os.path.join(self.clf, "QDX2.CLF")
        righe = self.record_scritti(qdx2)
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

        # Esc at the kerf question: the program written before stays as it was.
        with open(qdx2, "rb") as f:
            prima = f.read()
        self.scrivi_clf(p, cornice, None, "program_f6_kerf_esc")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scrittura CLF$", p.pid), "the question closed")
        self.assertTrue(self.nessuna_domanda(p, 2))
        with open(qdx2, "rb") as f:
            self.assertEqual(f.read(), prima)
        self.assertEqual(os.listdir(self.clf), ["QDX2.CLF"])

        # Without rapids drawn the run draws them (the same program); Ctrl+Z takes them back.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not rapidi(disegno), "the rapids undone", 30)
        self.scrivi_clf(p, cornice, "0", "program_f6_kerf_senza_rapidi")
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
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_f6_tasti_avvio")
        punto = self.mappa(cornice, "program_f6_tasti_vista")
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p)
        self.scegli(punto(0, 125))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: entrate(disegno), "a lead-in saved", 30)
        self.schermo.tasti("BackSpace")
        time.sleep(1)
        self.schermo.schermata("program_f6_tasti_backspace")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not entrate(disegno), "the lead-in taken back by Backspace", 30)

        # Again with L2 and S 0, lower on the left side: the cut runs up from the lead-in, which
        # lies on its right; the program compensates on the right ("LFT" was written: the path on
        # the far side).
        self.attacco_diritto(p, cornice)
        self.parametri_attacco(p, ("10", "0", "0"))
        self.scegli(punto(0, 60))
        self.schermo.tasti("Escape")
        self.scrivi_clf(p, cornice, "0", "program_f6_tasti_kerf")
        righe = self.record_scritti(os.path.join(self.clf, "QDX2.CLF"))
        self.assertEqual(len(lati_coerenti(righe)), 1, righe)
        self.assertTrue(all(lati_coerenti(righe)), righe)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
