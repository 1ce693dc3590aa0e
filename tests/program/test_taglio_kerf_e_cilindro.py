"""The cutting program's less trodden roads as a user walks them: a sheet written wrapped on a
cylinder (the Tecnologia option "Abilita la scrittura avvolta ad un cilindro" in the settings, the
layer named with its pass code), compensating on the lead-in's side; straight lead-ins on a sheet
with a round and a square hole cut with a kerf of 1, every path 1 away on its lead-in's side and
taken by LinuxCNC's rs274; bevelled squares on the lead-in layer cut without lead-ins, each rapid
reaching its offset path's start; a block with its lead-in written as a subprogram into T2.CLF,
compensating on the lead-in's side, and a plate with a hole in a block without lead-ins led in from
its scrap, and not into the plate of a block beside it; an arc lead-in on the square hole cut with a kerf, the path
going all round and the lead-out arc starting on its circle; a corner lead-in from inside whose
cut runs over the corner, cut with a kerf round the whole piece."""

import math
import os
import unittest

from programma import (LAMIERA, LASTRA, ProvaTaglio, attendi, entrate, esito_giudice, parte_caduta, registro_utente,
                       testo_domanda)


def lati_cilindro(righe, sviluppo):
    """For each piece of a program wrapped on a cylinder (its moves as X, Y, turn in degrees): the
    compensation side written, and the side of the first cut's travel where the lead-in starts,
    the flat X being the turn times the developed length over 360."""
    esiti = []
    for i, c in enumerate(righe):
        if c[:3] != ["13", "DEF", "ON"]:
            continue
        rapido = max(j for j in range(i) if righe[j][0] == "1")
        piatto = lambda r: (float(r[4]) * sviluppo / 360, float(r[3]))
        rx, ry = piatto(righe[rapido])
        lato = next(r[2] for r in righe[i:] if r[0] == "4" and r[2] in ("LFT", "RGT"))
        n = int(next(r[2] for r in righe[i:] if r[0] == "30"))
        moto = [r for r in righe[i:] if r[0] == "2"]
        (sx, sy), (ex, ey) = piatto(moto[n - 1]), piatto(moto[n])
        sinistra = (ex - sx) * (ry - sy) - (ey - sy) * (rx - sx) > 0
        esiti.append((lato, "LFT" if sinistra else "RGT"))
    return esiti


def blocco(nome, membri):
    """A block definition of the members given."""
    return "7,%s,1,0,0,0,1,1\n70,0,1,0,0,0\n%s8,%s\n" % (nome, membri, nome)


def membri_anelli(anelli):
    """The sides of closed loops of four corners, drawn as lines."""
    return "".join("2,%g,%g,%g,%g,14,1,1,1\n" % (a[k] + a[(k + 1) % 4]) for a in anelli for k in range(4))


class StradeDelProgramma(ProvaTaglio):
    def avvia_sottoprogrammi(self, corpo, nome, avvio):
        """The drawing (layer "Uno", then the body) started with blocks written as subprograms into
        T2.CLF (the option "SottoprogrammiBlocchi" on)."""
        disegno = self.prepara("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n" + corpo, nome)
        with open(os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg"), "a") as f:
            f.write('\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel]\n"SottoprogrammiBlocchi"=dword:00000001\n')
        return self.avvia_disegno(disegno, nome.replace(".", r"\."), avvio)

    def test_cilindro_compensa_dal_lato_dell_attacco(self):
        """The sheet's layer "Uno [Z0]" written on a cylinder with its lead-in low on the left side:
        the cut runs up from the lead-in, which lies on its right; "4,OFFSET,RGT" (every square
        lead-in on the right was written "LFT": the machine cut the far side)."""
        disegno = self.prepara(LASTRA.replace(",14,Uno\n", ",14,Uno_[Z0]\n"))
        with open(os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf, "PercorsoPostProc": self.postproc}))
            # The option of the Tecnologia page, in the program's own settings.
            f.write('\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel]\n"ScritturaCilindro"=dword:00000001\n')
        p, cornice = self.avvia_disegno(disegno, r"lastra\.qdx", "program_taglio_kerf_e_cilindro_cil_avvio")
        punto = self.mappa(cornice, "program_taglio_kerf_e_cilindro_cil_vista")
        # "Crea attacco diritto" (the third entry of Crea > Attacchi).
        self.crea_attacchi(p, cornice, 2, punto, [(0, 60)], ("10", "0", "0"))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 1, "the lead-in saved", 30)
        self.schermo.schermata("program_taglio_kerf_e_cilindro_cil_attacco")
        # The wrapped paths ask no kerf; the hole has no lead-in and is named.
        righe = self.scrivi_clf(p, cornice, None, "program_taglio_kerf_e_cilindro_cil_kerf", 1)
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.assertIn(["20", "LAYER", "Uno [Z0](1)"], righe)
        # Three coordinates a move, one piece.
        self.assertTrue(all(len(c) == 5 for c in righe if c[0] == "1"), righe)
        lati = lati_cilindro(righe, 400)
        self.assertEqual(lati, [("RGT", "RGT")], righe)
        self.vivo(p)

    def test_kerf_sui_fori_e_sulla_lastra(self):
        """Straight lead-ins on the sheet, the round and the square hole, then "Scrive il CLF" with
        a kerf of 1: every path lies 1 away from its contour on its lead-in's side, and LinuxCNC's
        rs274 takes the arcs."""
        disegno = self.prepara(LAMIERA, "lamiera.qdx")
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_taglio_kerf_e_cilindro_kerf_avvio")
        punto = self.mappa(cornice, "program_taglio_kerf_e_cilindro_kerf_vista")
        self.crea_attacchi(p, cornice, 2, punto, ((0, 125), (70, 125), (250, 125)), ("10", "5", "1"), avvisi=True)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)
        righe = self.scrivi_clf(p, cornice, "1", "program_taglio_kerf_e_cilindro_kerf_domanda")
        self.assertEqual(["14", "KERF", "1"], righe[2])
        pezzi = [i for i, c in enumerate(righe) if c[:3] == ["13", "DEF", "ON"]]
        self.assertEqual(len(pezzi), 3, righe)
        self.assertFalse([c for c in righe if c[:2] == ["4", "OFFSET"] and c[2] != "OFF"], righe)

        def lontano(x, y):
            """How far the point lies from the drawn contours, and on which side: + outside
            the sheet or inside a hole, - inside the sheet."""
            foro = math.hypot(x - 100, y - 125)
            if foro < 40:
                return 30 - foro
            if 240 < x < 340 and 70 < y < 180:
                return min(x - 250, 330 - x, y - 80, 170 - y)
            if x > 350 and y < 50:
                return math.hypot(x - 350, y - 50) - 50
            return max(-x, x - 400, -y, y - 250)

        for k, i in enumerate(pezzi):
            fine = pezzi[k + 1] if k + 1 < len(pezzi) else len(righe)
            entrata = next(j for j in range(i, fine) if righe[j][0] == "30")
            uscita = next(j for j in range(i, fine) if righe[j][0] == "31")
            n = int(righe[entrata][2])
            rapido = max(j for j in range(i) if righe[j][0] == "1")
            lato = 1 if lontano(float(righe[rapido][2]), float(righe[rapido][3])) > 0 else -1
            moto = [c for c in righe[entrata:uscita] if c[0] in ("2", "3")]
            for c in moto[n:]:
                self.assertAlmostEqual(lontano(float(c[2]), float(c[3])), lato, 3, (c, righe[i:fine]))
                if c[0] == "3":
                    self.assertAlmostEqual(abs(float(c[6])), 30 - lato if float(c[4]) < 200 else 50 + lato, 3, c)
        self.schermo.schermata("program_taglio_kerf_e_cilindro_kerf_scritto")
        self.rs274_accetta(righe, "kerf.ngc")
        self.vivo(p)

    def test_cianfrino_senza_attacco_rapido_all_inizio_spostato(self):
        """Two squares of a bevelled plate on the lead-in layer, apart (the bevel "Ferro 130A Dritto"
        named on their first sides, the table's half kerf 0.5, the drawing 10 thick), cut without
        lead-ins, a group mark between them: each piece's rapid reaches the start of its offset
        path; the second went to the corner as drawn, and its first side was cut slanting from
        there."""
        def quadrato(x):
            return ("98,2\n2,%d,100,%d,120,4,1,1,-5\n99,-14,1,1\n99,-60,3,\"Ferro 130A Dritto\"\n"
                    "2,%d,120,%d,120,4,1,1,-5\n2,%d,120,%d,100,4,1,1,-5\n2,%d,100,%d,100,4,1,1,-5\n"
                    % (x, x, x, x + 20, x + 20, x + 20, x + 20, x))
        segno = "98,1\n2,150,150,155,150,4,1,1,-5\n99,-57,1,3\n"
        testo = (LAMIERA.splitlines(True)[0] + "200,1,43,1,0,14,Uno\n200,-5,43,1,0,14,Attacchi\n1102,0,10,0,0,0\n" +
                 quadrato(100) + segno + quadrato(200))
        disegno = self.prepara(testo, "cianfrino.qdx")
        dati = os.path.join(self.cartella, "db")
        os.makedirs(dati, exist_ok=True)
        with open(os.path.join(dati, "chamfer.txt"), "w") as f:
            f.write('"Ferro","Dritto"\n"130A",10,0,0,0,0.5,0.5,1,0\n')
        with open(os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf, "PercorsoPostProc": self.postproc,
                                     "PercorsoDBTornex": dati + "/"}))
        # The drawing is red: the frame and the program ready, not the green lines avvia_disegno looks for.
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"cianfrino\.qdx")
        self.pronto(p)
        self.schermo.schermata("program_taglio_kerf_e_cilindro_cianfrino_avvio")
        self.schermo.attiva(cornice)
        # The table gives the kerf.
        righe = self.scrivi_clf(p, cornice, None)
        # Each rapid goes to the corner the offset square starts at, and the path's first side
        # runs straight up from it.
        rapidi = [(float(c[2]), float(c[3])) for c in righe if c[0] == "1"]
        self.assertEqual(rapidi, [(99.5, 99.5), (199.5, 99.5)], righe)
        for x, y in rapidi:
            i = righe.index(["1", "GOTO RAP", "%.6f" % x, "%.6f" % y])
            primo = next(c for c in righe[i:] if c[0] == "2")
            self.assertEqual((float(primo[2]), float(primo[3])), (x, 120.5), righe)
        self.rs274_accetta(righe, "cianfrino.ngc")
        self.vivo(p)

    def test_sottoprogramma_del_blocco_dal_lato_dell_attacco(self):
        """A block of a square cut with its lead-in square to the left side from inside, written
        as a subprogram into T2.CLF (the option "SottoprogrammiBlocchi" on): the cut runs up from
        the lead-in, which lies on its right, so "4,OFFSET,RGT,1" (it was "LFT": the far side)."""
        membri = ("2,3,5,0,5,6,1,1,1\n2,0,5,0,10,4,1,1,1\n2,0,10,10,10,4,1,1,1\n2,10,10,10,0,4,1,1,1\n"
                  "2,10,0,0,0,4,1,1,1\n2,0,0,0,5,4,1,1,1\n")
        p, cornice = self.avvia_sottoprogrammi(blocco("P", membri), "blocco.qdx", "program_taglio_kerf_e_cilindro_blocco_avvio")
        self.scrivi_clf(p, cornice, None)
        righe = self.record_scritti(os.path.join(self.clf, "T2.CLF"))
        self.assertIn(["1", "GOTO RAP", "3", "5"], righe)
        self.assertEqual([c for c in righe if c[0] == "4" and c[2] != "OFF"], [["4", "OFFSET", "RGT", "1"]], righe)
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.vivo(p)

    def test_sottoprogramma_del_blocco_senza_attacchi(self):
        """A block of a plate 100 x 60 with a square hole, drawn without lead-ins, written as a
        subprogram into T2.CLF: each loop is pierced in its scrap, off its line, and through
        rs274 with a torch of radius 1 the plate falls out as drawn (the pierce and the machine's
        compensation entry bit the plate and the hole's edge)."""
        anelli = [[(0, 0), (100, 0), (100, 60), (0, 60)], [(40, 20), (60, 20), (60, 40), (40, 40)]]
        p, cornice = self.avvia_sottoprogrammi(blocco("P", membri_anelli(anelli)), "piastra.qdx",
                                               "program_taglio_kerf_e_cilindro_piastra_avvio")
        self.scrivi_clf(p, cornice, None)
        righe = self.record_scritti(os.path.join(self.clf, "T2.CLF"))
        fori = [(float(c[2]), float(c[3])) for c in righe if c[0] == "1"]
        self.assertEqual(len(fori), 2, righe)
        for x, y in fori:
            self.assertFalse(0 <= x <= 100 and 0 <= y <= 60 and not (40 < x < 60 and 20 < y < 40), (x, y, righe))
        rs274, codice, riga = parte_caduta(self.cartella, righe, anelli, 1, "program_taglio_kerf_e_cilindro_piastra")
        self.assertEqual(rs274, 0, riga)
        self.assertEqual(codice, 0, esito_giudice(riga))
        self.vivo(p)

    def test_sottoprogramma_del_blocco_senza_posto_accanto_a_un_altro(self):
        """Two such blocks, the second's plate 1 below the first's: the first plate, led in from the
        middle of its bottom edge, has no room there for a lead (it was led in through the other
        plate): it is named before the program is written, OK writes the rest, and the other plate
        falls out as drawn."""
        anelli = [[(0, 0), (100, 0), (100, 60), (0, 60)], [(40, 20), (60, 20), (60, 40), (40, 40)]]
        sotto = [[(x, y - 61) for x, y in a] for a in anelli]
        p, cornice = self.avvia_sottoprogrammi(blocco("P", membri_anelli(anelli)) + blocco("Q", membri_anelli(sotto)),
                                               "vicini.qdx", "program_taglio_kerf_e_cilindro_vicini_avvio")
        self.voce_attacchi(p, cornice, 12)
        d = self.domanda(p)
        self.schermo.schermata("program_taglio_kerf_e_cilindro_vicini_messaggio")
        self.assertIn("Il profilo evidenziato non sar\u00e0 tagliato.", " ".join(testo_domanda(self, p, d).split()))
        self.schermo.attiva(d)
        self.schermo.tasti("Return")
        self.conferma(p, "^Post-Processor$", "the message closed")
        righe = self.record_scritti(os.path.join(self.clf, "T2.CLF"))
        rs274, codice, riga = parte_caduta(self.cartella, righe, sotto, 1, "program_taglio_kerf_e_cilindro_vicini")
        self.assertEqual(rs274, 0, riga)
        self.assertEqual(codice, 0, esito_giudice(riga))
        self.vivo(p)

    def test_attacco_ad_arco_con_kerf(self):
        """"Crea attacco ad arco" (L1 10, L2 10, overlap 2) on the bottom side of the square hole,
        then "Scrive il CLF" with a kerf of 1: the path goes all round the hole 1 inside it, back 2
        past its start, and the lead-out arc starts on its circle, so rs274 takes the program (the
        last side was lost and the lead-out arc started at the corner before it)."""
        disegno = self.prepara(LASTRA)
        p, cornice = self.avvia_disegno(disegno, r"lastra\.qdx", "program_taglio_kerf_e_cilindro_arco_avvio")
        punto = self.mappa(cornice, "program_taglio_kerf_e_cilindro_arco_vista")
        self.attacco_ad_arco(p, cornice, punto, [(290, 80)], ("10", "10", "2"))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 1, "the lead-in saved", 30)
        self.schermo.schermata("program_taglio_kerf_e_cilindro_arco_attacco")
        # The sheet has no lead-in: named before the program is written.
        righe = self.scrivi_clf(p, cornice, "1", "program_taglio_kerf_e_cilindro_arco_kerf", 1)
        i = next(k for k, c in enumerate(righe) if c[0] == "30")
        j = next(k for k, c in enumerate(righe) if c[0] == "31")
        n = int(righe[i][2])
        moti = [c for c in righe[i:j] if c[0] in ("2", "3")]
        taglio = moti[n - 1:]
        punti = [(float(c[2]), float(c[3])) for c in taglio]
        # Inside the hole, 1 off its sides, on all four of them, ending 2 past the start.
        self.assertTrue(all(abs(min(x - 250, 330 - x, y - 80, 170 - y) - 1) < 1e-3 for x, y in punti), taglio)
        for angolo in ((251, 81), (329, 81), (329, 169), (251, 169)):
            self.assertIn(angolo, [(round(x, 3), round(y, 3)) for x, y in punti], taglio)
        self.assertAlmostEqual(punti[0][1], 81, 3)
        self.assertAlmostEqual(punti[-1][1], 81, 3)
        self.assertAlmostEqual(abs(punti[-1][0] - punti[0][0]), 2, 2)
        # Every arc starts where the tool is, on its circle.
        x0 = y0 = 0.0
        for c in righe:
            if c[0] == "3":
                cx, cy, r = float(c[4]), float(c[5]), abs(float(c[6]))
                self.assertAlmostEqual(math.hypot(x0 - cx, y0 - cy), r, 3, (x0, y0, c))
            if c[0] in ("1", "2", "3"):
                x0, y0 = float(c[2]), float(c[3])
        self.rs274_accetta(righe, "arco.ngc")
        self.vivo(p)

    def test_spigolo_con_kerf_taglia_il_pezzo(self):
        """A square piece cut from its top left corner, the cut running 10 over the corner on both
        sides (so its path crosses itself there) and the lead-in from inside; "Scrive il CLF" with
        a kerf of 1: the path goes round the whole square 1 inside it (only the overrun was left:
        the offset cut the crossing's loop away, and that loop was the square)."""
        taglio = ("98,2\n2,-30,170,-10,200,6,1,1,1\n99,-15,1,1\n99,-18,1,3\n"
                  "2,-10,200,200,200,4,1,1,1\n2,200,200,200,0,4,1,1,1\n2,200,0,0,0,4,1,1,1\n2,0,0,0,210,4,1,1,1\n"
                  "98,1\n2,0,210,10,230,12,1,1,1\n99,-16,1,1\n")
        disegno = self.prepara("*** MIRKOL v 2.0/1998 ***\n200,1,43,1,0,14,Uno\n" + taglio, "spigolo.qdx")
        p, cornice = self.avvia_disegno(disegno, r"spigolo\.qdx", "program_taglio_kerf_e_cilindro_spigolo_avvio")
        righe = self.scrivi_clf(p, cornice, "1", "program_taglio_kerf_e_cilindro_spigolo_kerf")
        punti = [(float(c[2]), float(c[3])) for c in righe if c[0] == "2"]
        for angolo in ((-10, 199), (199, 199), (199, 1), (1, 1), (1, 210)):
            self.assertIn(angolo, punti, righe)
        self.rs274_accetta(righe, "spigolo.ngc")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
