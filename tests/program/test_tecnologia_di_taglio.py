"""Profiles and cutting technology as a user walks them: an arc lead-in ("Crea attacco ad arco") on a
square hole, the cut simulation (Crea > Attacchi > "Simulazione") seen while it runs and stopped by
Esc; the profile sequence of Ctrl+2 leading in the round hole, the square one and the sheet by End;
arc lead-ins with an overlap on a rounded corner, a round and a square hole written by "Scrive il
CLF", the post-processor chosen from the list (a missing one said, the dialog kept) and started in
its folder with its configuration, the program traced by LinuxCNC's rs274."""

import os
import unittest

from programma import LAMIERA, LASTRA, ProvaTaglio, attendi, colori_in, entrate, lati_coerenti, record

# The same sheet drawn badly: the lower right corner open (its two sides stop 0.5 short), the top
# side drawn twice in part, and an inner square whose top side lies 0.3 above its two sides' ends.
ROTTA = ("*** MIRKOL v 2.0/1998 ***\n"
         "200,1,43,1,0,14,Uno\n"
         "2,0,0,399.5,0,14,1,1,1\n"
         "2,400,0.5,400,250,14,1,1,1\n"
         "2,400,250,0,250,14,1,1,1\n"
         "2,0,250,0,0,14,1,1,1\n"
         "2,100,250,300,250,14,1,1,1\n"
         "2,50,100,150,100,14,1,1,1\n"
         "2,150,100,150,200,14,1,1,1\n"
         "2,150,200.3,50,200.3,14,1,1,1\n"
         "2,50,200,50,100,14,1,1,1\n")

# A post-processor: its arguments and folder noted beside it.
POSTPROCESSOR = "#!/bin/sh\n{ echo \"$1\"; pwd; } > \"$(dirname \"$0\")/eseguito.txt\"\nexit 0\n"


def bianchi(pixel, rettangolo):
    """The light pixels (the simulated path in white, the tool inverting the dark blue background)
    inside the rectangle."""
    return sum(n for c, n in colori_in(pixel, rettangolo).items() if c[0] > 180 and c[1] > 180)


class TecnologiaDiTaglio(ProvaTaglio):
    def test_simulazione_si_vede_mentre_corre(self):
        """The cut simulation draws the tool and the path on the view while it runs (it drew on a
        picture nobody saw, and the repaint at its end wiped it: the user saw nothing); Esc stops it
        and the view is clean again."""
        disegno = self.prepara(LASTRA)
        p, cornice = self.avvia_disegno(disegno, r"lastra\.qdx", "program_tecnologia_di_taglio_sim_avvio")
        punto = self.mappa(cornice, "program_tecnologia_di_taglio_sim_vista")
        self.attacco_ad_arco(p, cornice, punto, [(250, 125)])
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 1, "the lead-in saved", 30)
        # Around the lead-in: green and red lines only, until the simulation draws there.
        (x0, y0), (x1, y1) = punto(235, 140), punto(275, 110)
        zona = (x0, y0, x1 - x0, y1 - y0)
        self.assertEqual(bianchi(self.schermo.pixel(self.schermo.schermata("program_tecnologia_di_taglio_sim_prima")), zona), 0)

        self.voce_attacchi(p, cornice, 13)
        attendi(lambda: self.vivo(p) and bianchi(self.schermo.pixel(
            self.schermo.schermata("program_tecnologia_di_taglio_sim_corre")), zona) > 20, "the simulation on the view", 60)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not bianchi(self.schermo.pixel(
            self.schermo.schermata("program_tecnologia_di_taglio_sim_fermata")), zona), "the view repainted after Esc", 60)
        # The drawing is as it was: the simulation changes nothing.
        self.schermo.tasti("ctrl+s")
        self.quieto()
        self.assertEqual(len(entrate(disegno)), 1)
        self.vivo(p)

    def test_attacchi_ad_arco_nel_programma_e_postprocessor(self):
        disegno = self.prepara(LAMIERA, "lamiera.qdx")
        for nome in ("TAGLIO.SH", "ALTRO.SH"):
            with open(os.path.join(self.postproc, nome), "w") as f:
                f.write(POSTPROCESSOR)
            os.chmod(os.path.join(self.postproc, nome), 0o755)
        with open(os.path.join(self.clf, "procqdxw.mac"), "w") as f:
            f.write("1 TAGLIO.SH taglio.cfo [Plasma]\n2 MANCA.EXE manca.cfo [Assente]\n3 ALTRO.SH [Laser]\n")
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_tecnologia_di_taglio_arco_avvio")
        punto = self.mappa(cornice, "program_tecnologia_di_taglio_arco_vista")
        # L1 10, L2 10, overlap 2: on the rounded corner (at 315 degrees), the bottom of the round
        # hole and the bottom side of the square one.
        self.attacco_ad_arco(p, cornice, punto, [(385.36, 14.64), (100, 95), (290, 80)], ("10", "10", "2"))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)

        # "Scrive il CLF": the list offers the three sorted; the missing program is said and the
        # list stays; "Plasma" runs in its folder with its configuration and the list closes.
        self.chiedi_kerf(p, cornice, "0")
        lista = self.modulo(p, "^Scrittura file CLF$")
        self.quieto()
        self.schermo.schermata("program_tecnologia_di_taglio_lista_postprocessor")
        self.schermo.attiva(lista)
        # Assente, Laser, Plasma: the first.
        self.schermo.tasti("Return")
        self.conferma(p, "^Post-Processor$", "the message closed")
        self.assertTrue(self.schermo.finestre("^Scrittura file CLF$", p.pid))
        self.schermo.attiva(lista)
        self.schermo.tasti("Down", "Down", "Return")
        eseguito = os.path.join(self.postproc, "eseguito.txt")
        attendi(lambda: os.path.exists(eseguito), "the post-processor run", 60)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scrittura file CLF$", p.pid), "the list closed")
        with open(eseguito) as f:
            self.assertEqual(f.read().split("\n")[:2], ["taglio.cfo", os.path.realpath(self.postproc)])

        righe = record(os.path.join(self.clf, "QDX2.CLF"))
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.assertEqual(sum(1 for c in righe if c[:3] == ["13", "DEF", "ON"]), 3)
        self.assertTrue(all(lati_coerenti(righe)), righe)
        # Every lead is a quarter arc of radius 5 and every cut ends 2 past where it began.
        for i, c in enumerate(righe):
            if c[0] == "30":
                arco = next(r for r in righe[i:] if r[0] in ("2", "3"))
                self.assertEqual(arco[0], "3")
                self.assertAlmostEqual(abs(float(arco[6])), 5, 4)
        uscita = self.rs274_accetta(righe, "arco.ngc")
        if uscita is not None:
            self.assertEqual(uscita.count("ARC_FEED"), 3 * 2 + 2 + 2, uscita[-3000:])
        self.vivo(p)

    def test_riparazione_del_disegno(self):
        """Verifica > "Corregge le discontinuit\u00e0...": the thresholds asked, the repair closes the corner
        and the inner square and drops the doubled side, says how many discontinuities there were;
        Ctrl+Z takes the whole repair back, Ctrl+Y does it again, and the drawing reads back so."""
        disegno = self.prepara(ROTTA, "rotta.qdx")
        p, cornice = self.avvia_disegno(disegno, r"rotta\.qdx", "program_tecnologia_di_taglio_rip_avvio")
        prima = sorted(record(disegno)[2:])
        # Visualizza, then Right to the next menu (Verifica), its last entry.
        self.schermo.tasti("alt+v")
        visualizza = self.menu_aperto(p)
        self.schermo.tasti("Right")
        attendi(lambda: self.vivo(p) and self.menu_aperti(p) not in ([], visualizza), "the Verifica menu")
        self.schermo.tasti("Up", "Return")
        domanda = self.modulo(p, "^MakeUp$")
        self.quieto()
        self.schermo.schermata("program_tecnologia_di_taglio_rip_soglie")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        esito = attendi(lambda: self.vivo(p) and self.domande(p), "the repair's report", 60)[0]
        self.quieto()
        png = self.schermo.schermata("program_tecnologia_di_taglio_rip_esito")
        x, y, w, h = self.schermo.geometria(esito)
        conti = colori_in(self.schermo.pixel(png), (x + 50, y + 5, w - 60, h // 2))
        self.assertGreater(sum(n for c, n in conti.items() if max(c) < 90), 60, "the report has no text")
        self.schermo.attiva(esito)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the report closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")

        def segmenti():
            return [tuple(float(v) for v in c[1:5]) for c in record(disegno) if c[0] == "2"]

        def presente(a, b):
            return any(max(abs(s[i] - v) for i, v in enumerate(a + b)) < 1e-6 or
                       max(abs(s[i] - v) for i, v in enumerate(b + a)) < 1e-6 for s in segmenti())

        attendi(lambda: presente((0, 0), (400, 0)), "the repaired drawing saved", 30)
        # The corner closed, the doubled side gone, the inner square's sides up to its top.
        self.assertTrue(presente((400, 0), (400, 250)), segmenti())
        self.assertFalse(presente((100, 250), (300, 250)), segmenti())
        self.assertTrue(presente((150, 100), (150, 200.3)), segmenti())
        self.assertTrue(presente((50, 200.3), (50, 100)), segmenti())
        riparato = sorted(record(disegno))

        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: sorted(c for c in record(disegno) if c[0] == "2") == sorted(c for c in prima if c[0] == "2"),
                "the repair undone", 30)
        self.schermo.tasti("ctrl+y")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: sorted(record(disegno)) == riparato, "the repair redone", 30)

        # File > Esci (the menu's last item): saved, so no question; opened again, the repaired drawing.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+f", "Up", "Return")
        self.assertEqual(self.finito(p, 60), 0, self.registro())
        q = self.avvia(disegno)
        self.vista_dipinta(q, r"rotta\.qdx", "program_tecnologia_di_taglio_rip_riaperto")
        self.assertEqual(sorted(record(disegno)), riparato)
        self.vivo(q)

    def test_sequenza_con_foro_tondo(self):
        """Ctrl+2 with its values kept builds the profile sequence (holes first); End leads in the
        current profile and goes to the next: the round hole too (End beeped and did nothing there,
        so the sequence stuck on the first hole of a sheet)."""
        disegno = self.prepara(LAMIERA, "lamiera.qdx")
        p, cornice = self.avvia_disegno(disegno, r"lamiera\.qdx", "program_tecnologia_di_taglio_seq_avvio")
        self.schermo.tasti("ctrl+2")
        self.parametri_attacco(p)
        self.quieto()
        self.schermo.schermata("program_tecnologia_di_taglio_seq_sequenza")
        for k in range(3):
            self.schermo.attiva(cornice)
            self.schermo.tasti("End")
            self.quieto()
            if k == 0:
                # The round hole first: its notice that the circle is split in two arcs.
                self.conferma(p, "^Attenzione$", "the notice closed")
        self.schermo.schermata("program_tecnologia_di_taglio_seq_fatti")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)
        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 2, "the last lead-in undone", 30)
        self.schermo.tasti("ctrl+y")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "the lead-in redone", 30)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
