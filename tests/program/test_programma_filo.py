"""Wire machining as a user meets it: the wire program written from Strumenti > Filo with a machine
whose post-processor is a small script of the test, judged by the cutting program "Vishel.clf" and
by what the post-processor wrote; the contour steps started from the same menu; the sequence window
and the machine and machining dialogs changed and saved."""

import math
import os
import time
import unittest

from programma import (ARTEFATTI, DISEGNO, RETTANGOLI_CONICI, SEZIONE_LAVORAZIONE, FiloProva, attendi, record_clf,
                       righe_di_testo, sezione_salvata, testo_domanda)

# Contour steps enough for the wire job to last seconds: time for a real key to reach it.
PASSI_LUNGHI = 3000

def avvia_senza_macchine(prova, nome):
    """The wire drawing naming no machine, opened with no machine table: (drawing, program, frame)."""
    sezione = SEZIONE_LAVORAZIONE.replace('Generali=0,0,2,0,"Prova"', 'Generali=0,0,2,0,""')
    disegno = prova.prepara_filo(sezione)
    os.remove(os.path.join(prova.cartella, "db", "VishelM.dat"))
    p = prova.avvia(disegno)
    return disegno, p, prova.vista_dipinta(p, r"pezzo\.qdx", nome)


def sezione_senza_vai(attacco_sequenza=2, attacco_lavorazione=5):
    """The wire section with no go-to point: one die step round the rectangle (100, 50)-(300, 200)
    from its corner (300, 200), with the lead lengths of the sequence and of its machining."""
    lati = [(300, 200, 100, 200), (100, 200, 100, 50), (100, 50, 300, 50), (300, 50, 300, 200)]
    lavorazione = SEZIONE_LAVORAZIONE[SEZIONE_LAVORAZIONE.index("Lavorazione="):SEZIONE_LAVORAZIONE.index("Step2=")]
    inizio = SEZIONE_LAVORAZIONE[:SEZIONE_LAVORAZIONE.index("Step0=")]
    return (inizio.replace("Generali=0,0,2,", "Generali=0,0,%g," % attacco_sequenza) + "Step0=1,1,0,1,Cilindrico\n"
            + "".join("    EnteXY%d=2,%d,%d,%d,%d,16,1,1,-2\n" % (k, *l) for k, l in enumerate(lati))
            + lavorazione.replace('"Pezzo",0,5,', '"Pezzo",0,%g,' % attacco_lavorazione) + "Step1=-1\n[FINE]\n")


def sezione_senza_vai_con(enti, lavorazione, attacco_sequenza=2):
    """The wire section with no go-to point: one contour step of the given section records with
    the given machining line and one roughing pass."""
    inizio = SEZIONE_LAVORAZIONE[:SEZIONE_LAVORAZIONE.index("Step0=")]
    return (inizio.replace("Generali=0,0,2,", "Generali=0,0,%g," % attacco_sequenza) + "Step0=1,1,0,1,Cilindrico\n"
            + "".join("    EnteXY%d=%s\n" % (k, e) for k, e in enumerate(enti))
            + "Lavorazione=Segue codice della lavorazione\n" + lavorazione + "\n"
            + "\"Sgrossatura\",0,0,1,acqua\nStep1=-1\n[FINE]\n")


def foro_di_infilaggio(record):
    """The first threading point: the "Goto RAPIDO" just before "Infila Filo"."""
    infila = [k for k, r in enumerate(record) if r[1] == "Infila Filo"]
    assert infila and record[infila[0] - 1][1] == "Goto RAPIDO", record
    return record[infila[0] - 1][2][:2]


class FiloMacchina(FiloProva):

    def avvia_programma(self, sezione, codice, nome):
        """The drawing opened, "Generazione file post-processor..." (fourth from the end of the
        wire popup) chosen and the CLF tolerance reminder answered Yes."""
        disegno = self.prepara_filo(sezione, codice)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", nome + "_avvio")
        self.generazione_post(p, cornice, nome + "_tolleranza")
        return p

    def genera_programma(self, codice, nome):
        """The wire program written and the post-processor's output."""
        p = self.avvia_programma(SEZIONE_LAVORAZIONE, codice, nome)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        return p, uscita

    def test_passo_senza_lavorazione_rifiutato(self):
        # A contour step without a machining refuses the job: a message, no program, no
        # post-processor.
        inizio = SEZIONE_LAVORAZIONE.index("Lavorazione=")
        fine = SEZIONE_LAVORAZIONE.index("Step2=")
        p = self.avvia_programma(SEZIONE_LAVORAZIONE[:inizio] + SEZIONE_LAVORAZIONE[fine:], 0, "program_programma_filo_senza")
        avviso, righe = self.righe_messaggio(p, "program_programma_filo_senza_lavorazione")
        # The warning's three lines, then the three of where the machining and its passes are given.
        self.assertGreaterEqual(len(righe), 6, righe)
        testo = " ".join(testo_domanda(self, p, avviso).split())
        self.assertIn("Non sono state definite le passate per la lavorazione", testo)
        self.assertIn("Parametri filo > Tecnologie", testo)
        self.rifiutato_senza_programma(p, avviso)

    def righe_messaggio(self, p, nome):
        """The message box shown, its picture, and the lines of its text above the buttons."""
        avviso = self.domanda(p)
        self.quieto(p)
        gx, gy, gw, gh = self.geometria(avviso)
        png = self.schermo.schermata(nome)
        return avviso, righe_di_testo(self.schermo.pixel(png), (gx + 60, gy + 4, gw - 70, gh - 50))

    def rifiutato_senza_programma(self, p, avviso):
        """The refusal answered by Enter: it was the only message, the job closes, nothing is
        written."""
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertTrue(self.nessuna_domanda(p, 2), "one message only")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Lavorazione filo$", p.pid), "the job closed")
        self.assertEqual(os.listdir(self.clf), [])

    def test_senza_macchina_dice_dove_crearla(self):
        # A drawing without its machine: the refusal names, under its own line, the menus where
        # machines are made and chosen; nothing is written.
        disegno, p, cornice = avvia_senza_macchine(self, "program_programma_filo_senza_macchina_avvio")
        self.generazione_post(p, cornice)
        avviso, righe = self.righe_messaggio(p, "program_programma_filo_senza_macchina_avviso")
        # "Nessuna macchina presente", then the two lines of where machines are made.
        self.assertGreaterEqual(len(righe), 3, righe)
        testo = " ".join(testo_domanda(self, p, avviso).split())
        self.assertIn("Nessuna macchina presente", testo)
        self.assertIn("Strumenti > Filo > Parametri filo > Macchine", testo)
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Lavorazione filo$", p.pid), "the job closed")
        self.assertEqual(os.listdir(self.clf), [])

    def test_avvicinamento_dal_contorno(self):
        # A contour step with no go-to point, starting at the corner away from the origin: no wire
        # is drawn from the origin across the part, and the program threads the wire in the scrap
        # (inside, the step being a die) the lead length off the contour's start, never on it. The
        # view draws the wire from that same threading point, and nowhere else inside.
        disegno = self.prepara_filo(sezione_senza_vai())
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_avvicinamento")
        self.avvio_chiuso(p)
        self.quieto(p)
        nome = "program_programma_filo_avvicinamento_vista"
        angolo = [self.punto_disegno(cornice, nome, x, y) for x, y in ((0, 0), (100, 50), (300, 200), (298, 198))]
        larghezza, altezza, rgb = self.schermo.pixel(os.path.join(ARTEFATTI, nome + ".png"))

        def filo(x, y):
            r, g, b = rgb[3 * (y * larghezza + x):3 * (y * larghezza + x) + 3]
            return r > 200 and ((b > 200 and g < 80) or (g > 200 and b < 80))
        (ox, oy), (x0, y1), (x1, y0), (fx, fy) = angolo

        def sull_avvicinamento(x, y):
            # Within 2 pixels of the move from the threading point to the corner.
            lx, ly = x1 - fx, y0 - fy
            u = max(0.0, min(1.0, ((x - fx) * lx + (y - fy) * ly) / float(lx * lx + ly * ly or 1)))
            return (x - fx - u * lx) ** 2 + (y - fy - u * ly) ** 2 <= 4
        dentro = [(x, y) for y in range(y0 + 5, y1 - 4) for x in range(x0 + 5, x1 - 4)
                  if filo(x, y) and not sull_avvicinamento(x, y)]
        self.assertEqual(dentro, [], "no wire drawn inside the part but the move from the threading point")
        foro = [(x, y) for y in range(fy - 2, fy + 3) for x in range(fx - 2, fx + 3) if filo(x, y)]
        self.assertTrue(foro, "the wire drawn from the threading point the program writes")
        vicino = [(x, y) for y in range(oy - 15, oy + 16) for x in range(ox - 15, ox + 16)
                  if 0 <= x < larghezza and 0 <= y < altezza and filo(x, y)]
        self.assertEqual(vicino, [], "no wire drawn from the origin")
        self.generazione_post(p, cornice)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        record = record_clf(os.path.join(self.clf, "Vishel.clf"))
        # Threaded 2 (the lead length) inside both sides of the corner; the pass opens with its
        # lead-in from there to the corner; no move touches the origin.
        infila = [k for k, r in enumerate(record) if r[1] == "Infila Filo"]
        self.assertTrue(infila and record[infila[0] - 1][1] == "Goto RAPIDO", record)
        foro = record[infila[0] - 1][2]
        self.assertEqual([round(v, 9) for v in foro], [298.0, 198.0], record)
        tagli = [r for r in record if r[1] in ("Attacco", "LineXY", "CompOff")]
        self.assertEqual(tagli[0][1], "Attacco", record)
        self.assertEqual([round(v, 9) for v in tagli[0][2][:4]], [298.0, 198.0, 300.0, 200.0], record)
        self.assertEqual(tagli[-1][1], "CompOff", record)
        self.assertFalse([r for r in record if r[0] < 100 and r[2][:2] == [0.0, 0.0] and len(r[2]) >= 2], record)

    def test_punzone_conico_infilato_nello_sfrido_delle_due_facce(self):
        # A punch 40 x 40 drawn clockwise from (100, 50), thickness 20, constant taper 5 degrees,
        # lead 2, no go-to point: its lower face is the square grown by 20 tan 5 = 1.75, and the
        # wire, threaded upright, goes in 2 outside that face, never through the part.
        lati = [(100, 50, 100, 90), (100, 90, 140, 90), (140, 90, 140, 50), (140, 50, 100, 50)]
        enti = ["2,%d,%d,%d,%d,16,1,1,-2" % l for l in lati]
        sezione = sezione_senza_vai_con(enti, '"Punzone",0,2,0,0,1,0,0,1,0,0,1,5,20,1')
        p = self.avvia_programma(sezione, 0, "program_programma_filo_punzone_conico")
        uscita = os.path.join(self.clf, "uscita-post.txt")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        x, y = foro_di_infilaggio(record_clf(os.path.join(self.clf, "Vishel.clf")))
        t = 20 * math.tan(math.radians(5))

        def fuori(x0, y0, x1, y1):
            return math.hypot(max(x0 - x, 0, x - x1), max(y0 - y, 0, y - y1))
        self.assertGreaterEqual(fuori(100, 50, 140, 90), 2 - 1e-6, (x, y))
        self.assertGreaterEqual(fuori(100 - t, 50 - t, 140 + t, 90 + t), 2 - 1e-6, (x, y))

    def test_senza_vai_ne_attacchi_dice_dove_darli(self):
        # No go-to point and no lead length, in the sequence or in the machining: nowhere off the
        # part to thread the wire. A message says where to give either; nothing is written.
        p = self.avvia_programma(sezione_senza_vai(0, 0), 0, "program_programma_filo_senza_infilaggio")
        avviso, righe = self.righe_messaggio(p, "program_programma_filo_senza_infilaggio_avviso")
        self.assertGreaterEqual(len(righe), 6, righe)
        testo = " ".join(testo_domanda(self, p, avviso).split())
        self.assertIn("Il filo non ha dove infilarsi per il profilo Cilindrico", testo)
        self.assertIn('"Valore generale"', testo)
        self.assertIn('passo "Vai" nello sfrido', testo)
        self.rifiutato_senza_programma(p, avviso)

    def test_post_processore_con_errore(self):
        # An exit code other than 0 is reported; the program it was given stays.
        p, uscita = self.genera_programma(3, "program_programma_filo_errore")
        avviso = self.domanda(p)
        self.schermo.schermata("program_programma_filo_errore_codice")
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the report closed")
        self.assertGreater(len(record_clf(os.path.join(self.clf, "Vishel.clf"))), 4)

    def test_programma_filo_e_post_processore(self):
        p, uscita = self.genera_programma(0, "program_programma_filo")
        self.schermo.schermata("program_programma_filo_dopo_post")
        with open(uscita) as f:
            argomenti, argv0, cartella, dimensione = f.read().split("\n")[:4]
        programma = os.path.join(self.clf, "Vishel.clf")
        self.assertEqual(argomenti, "1", "the post-processor gets no argument")
        self.assertEqual(argv0, self.post)
        self.assertEqual(os.path.realpath(cartella), os.path.realpath(self.clf))
        self.assertEqual(int(dimensione), os.path.getsize(programma), "the whole program was there when it ran")
        record = record_clf(programma)
        # A readable dump beside the screenshots.
        os.makedirs(ARTEFATTI, exist_ok=True)
        with open(os.path.join(ARTEFATTI, "program_programma_filo_vishel.txt"), "w") as f:
            f.write("".join("%s\n" % (r,) for r in record))
        dump = "\n".join(map(str, record))
        # The header names the drawing; the rapid goes to the go-to point, the lead from there to
        # the contour, whose four cuts run round the rectangle exactly (pass value 0, no taper).
        self.assertEqual((record[0][0], record[0][1], record[0][3]), (9999, "Tappo", "pezzo"), dump)
        self.assertIn((3, "Goto RAPIDO", [80.0, 50.0], ""), record, dump)
        self.assertIn((29, "Attacco", [80.0, 50.0, 100.0, 50.0, 0.0], ""), record, dump)
        tagli = [r[2][:4] for r in record if r[1] == "LineXY"]
        self.assertEqual(tagli, [[100.0, 50.0, 300.0, 50.0], [300.0, 50.0, 300.0, 200.0],
                                 [300.0, 200.0, 100.0, 200.0], [100.0, 200.0, 100.0, 50.0]], dump)
        self.assertEqual(sum(1 for r in record if r[1] == "Fine Erosione"), 1, dump)
        self.assertTrue(self.nessuna_domanda(p, 1), "no error after the post-processor")

    def test_esc_interrompe_il_lavoro(self):
        # A sequence long enough for the job to last: a real Escape while it runs stops it with
        # "Esc! ", the program written before stays as it was and the post-processor never runs.
        passi = ["Step0=2,0,Vai\n    EnteXY=10,80,50,0,16777218,0,-2\n"]
        lavorazione = SEZIONE_LAVORAZIONE[SEZIONE_LAVORAZIONE.index("Lavorazione="):SEZIONE_LAVORAZIONE.index("Step2=")]
        for i in range(PASSI_LUNGHI):
            x, y = 5 + 12 * (i % 32), 5 + 12 * (i // 32)
            angoli = [(x, y), (x + 8, y), (x + 8, y + 8), (x, y + 8)]
            passi.append("Step%d=1,1,0,1,C%d\n" % (i + 1, i + 1) + "".join(
                "    EnteXY%d=2,%g,%g,%g,%g,16,1,1,-2\n" % (k, *angoli[k], *angoli[(k + 1) % 4]) for k in range(4))
                + lavorazione)
        sezione = (SEZIONE_LAVORAZIONE[:SEZIONE_LAVORAZIONE.index("Step0=")] + "".join(passi)
                   + "Step%d=-1\n[FINE]\n" % (PASSI_LUNGHI + 1))
        disegno = self.prepara_filo(sezione)
        precedente = os.path.join(self.clf, "Vishel.clf")
        with open(precedente, "wb") as f:
            f.write(b"programma precedente")
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_esc_avvio")
        self.generazione_post(p, cornice)
        attendi(lambda: self.vivo(p) and self.schermo.finestre("^Lavorazione filo$", p.pid), "the job")
        inizio = time.monotonic()
        self.schermo.esegui("xdotool", "key", "Escape")
        self.schermo.schermata("program_programma_filo_esc_lavoro")
        uscita = os.path.join(self.clf, "uscita-post.txt")
        avviso = attendi(lambda: self.vivo(p) and not os.path.exists(uscita) and self.domande(p),
                         "the job stopped before its end")[0]
        self.schermo.schermata("program_programma_filo_esc_avviso")
        fermato = time.monotonic() - inizio
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Lavorazione filo$", p.pid), "the job closed")
        self.assertTrue(self.nessuna_domanda(p, 2), "one message only")
        self.assertEqual(sorted(os.listdir(self.clf)), ["Vishel.clf"])
        with open(precedente, "rb") as f:
            self.assertEqual(f.read(), b"programma precedente")
        # Left alone, the same job runs to its end, later than the Escape stopped it.
        self.generazione_post(p, cornice)
        attendi(lambda: self.vivo(p) and self.schermo.finestre("^Lavorazione filo$", p.pid), "the job")
        inizio = time.monotonic()
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        self.assertLess(fermato, time.monotonic() - inizio)
        self.assertGreater(len(record_clf(precedente)), 4 * PASSI_LUNGHI)

    def test_profilo_chiuso_dal_menu_filo(self):
        rettangolo = ("2,100,50,300,50,14,1,1,1\n2,300,50,300,200,14,1,1,1\n"
                      "2,300,200,100,200,14,1,1,1\n2,100,200,100,50,14,1,1,1\n")
        disegno = self.file("profilo.qdx", DISEGNO + rettangolo)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"profilo\.qdx", "program_programma_filo_profilo_avvio")
        self.schermo.attiva(cornice)
        punto = self.punto_disegno(cornice, "program_programma_filo_profilo_prima", 200, 50)
        # Taglio cilindrico, then "Profilo chiuso" below the modes; one pick on the lower edge.
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", "Down", "Return")
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", *(["Down"] * 3), "Return")
        self.menu_chiuso(p)
        self.schermo.clic(*punto)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_programma_filo_profilo_dopo")
        self.assertTrue(self.nessuna_domanda(p, 1), "the profile chained without a question")
        self.schermo.tasti("ctrl+s")

        def sezione():
            with open(disegno, errors="replace") as f:
                testo = f.read()
            return "[EROSIONE]" in testo and testo[testo.find("[EROSIONE]"):]
        testo = attendi(sezione, "the wire section saved")
        # One cylindrical step round the four edges.
        self.assertIn("Step0=1,", testo)
        self.assertEqual(sum(1 for r in testo.splitlines() if r.strip().startswith("EnteXY")), 4, testo)
        self.assertIn("Step1=-1\n[FINE]\n", testo)



    def test_profilo_chiuso_conico_dal_menu_filo(self):
        # Taglio conico: the outer rectangle picked for XY, the inner one for UV, one taper step.
        disegno = self.file("conico.qdx", DISEGNO + RETTANGOLI_CONICI)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"conico\.qdx", "program_programma_filo_conico_avvio")
        self.schermo.attiva(cornice)
        fuori = self.punto_disegno(cornice, "program_programma_filo_conico_prima", 200, 50)
        dentro = self.punto_disegno(cornice, "program_programma_filo_conico_prima", 200, 80)
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", "Return")
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", *(["Down"] * 3), "Return")
        self.menu_chiuso(p)
        self.schermo.clic(*fuori)
        # The XY contour is chained and highlighted at once, before the UV pick.
        self.schermo.schermata("program_programma_filo_conico_xy")
        self.assertTrue(self.nessuna_domanda(p, 1), "the XY contour chained")
        self.schermo.clic(*dentro)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_programma_filo_conico_dopo")
        self.assertTrue(self.nessuna_domanda(p, 1), "the UV contour chained")
        self.schermo.tasti("ctrl+s")
        testo = attendi(lambda: sezione_salvata(disegno), "the wire section saved")
        righe = [r.strip() for r in testo.splitlines()]
        self.assertTrue(righe[[r.split("=")[0] for r in righe].index("Step0")].startswith("Step0=0,"), testo)
        self.assertEqual(sum(1 for r in righe if r.startswith("EnteXY")), 4, testo)
        self.assertEqual(sum(1 for r in righe if r.startswith("EnteUV")), 4, testo)
        # The XY members are the outer rectangle's, the UV ones the inner's.
        self.assertTrue(all(",50," in r or ",300," in r or ",100," in r for r in righe if r.startswith("EnteXY")), testo)
        self.assertTrue(all(",80," in r or ",250," in r or ",150," in r for r in righe if r.startswith("EnteUV")), testo)


class FiloFinestre(FiloProva):
    """The sequence window and the wire dialogs, driven by keys and by clicks placed from their
    templates' dialog units."""

    def finestra(self, p, nome):
        return attendi(lambda: self.vivo(p) and self.schermo.finestre(nome, p.pid), nome)[0]

    def clic_dialogo(self, finestra, dimensioni, x, y):
        """A click at (x, y) of a dialog's template, whose size is dimensioni in the same units."""
        gx, gy, gw, gh = self.geometria(finestra)
        self.schermo.clic(gx + round(x * gw / dimensioni[0]), gy + round(y * gh / dimensioni[1]))

    def scrivi_campo(self, finestra, dimensioni, x, y, testo):
        self.clic_dialogo(finestra, dimensioni, x, y)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(testo)

    def pulsanti_barra(self, finestra, nome):
        """The x of each button of the window's tool bar (its top row), found in a screenshot as
        the wide runs of columns that differ from the bar's own colour."""
        gx, gy, gw, gh = self.geometria(finestra)
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        righe = range(gy + 4, min(gy + 20, altezza))
        conti = {}
        for y in righe:
            for x in range(gx, min(gx + gw, larghezza)):
                i = 3 * (y * larghezza + x)
                conti[rgb[i:i + 3]] = conti.get(rgb[i:i + 3], 0) + 1
        fondo = max(conti, key=conti.get)
        colonne = []
        for x in range(gx, min(gx + gw, larghezza)):
            colonne.append(any(sum(abs(rgb[3 * (y * larghezza + x) + c] - fondo[c]) for c in range(3)) > 60
                               for y in righe))
        pulsanti, inizio, ultima, vuote = [], None, 0, 0
        for k, segnata in enumerate(colonne + [False] * 6):
            if segnata:
                if inizio is None:
                    inizio = k
                ultima, vuote = k, 0
            elif inizio is not None:
                vuote += 1
                if vuote > 4:
                    # The separators are thin lines.
                    if ultima - inizio >= 2:
                        pulsanti.append(gx + (inizio + ultima) // 2)
                    inizio = None
        return pulsanti

    def prima_riga_albero(self, finestra, nome):
        """The middle of the first item's text in the window's tree: the first dark row below the
        tool bar, in the band where the item texts stand."""
        gx, gy, gw, gh = self.geometria(finestra)
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        righe = []
        for y in range(gy + 26, min(gy + gh, altezza)):
            if any(max(rgb[3 * (y * larghezza + x):3 * (y * larghezza + x) + 3]) < 100
                   for x in range(gx + 40, min(gx + 100, larghezza))):
                righe.append(y)
            elif righe:
                break
        self.assertTrue(righe, "an item in the tree")
        return gx + 50, (righe[0] + righe[-1]) // 2

    def test_parametri_e_macchine_salvati(self):
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_parametri_avvio")
        self.schermo.attiva(cornice)
        # "Parametri filo...", the last item: the thickness becomes 45.
        self.menu_filo(1)
        parametri = self.finestra(p, "^Parametri filo$")
        self.schermo.attiva(parametri)
        self.scrivi_campo(parametri, (300, 232), 110, 48, "45")
        # Its "Macchine" button: the machine's chord tolerance becomes 0.025, saved at OK.
        self.clic_dialogo(parametri, (300, 232), 248, 117)
        macchine = self.finestra(p, "^Macchine$")
        self.schermo.attiva(macchine)
        # Nothing is chosen at opening: the machine is clicked in the list first.
        self.clic_dialogo(macchine, (300, 200), 40, 12)
        self.scrivi_campo(macchine, (300, 200), 206, 122, "0.025")
        self.schermo.schermata("program_programma_filo_macchine")
        self.clic_dialogo(macchine, (300, 200), 211, 179)
        tabella = os.path.join(self.cartella, "db", "VishelM.dat")

        def macchina():
            with open(tabella, errors="replace") as f:
                return f.read()
        attendi(lambda: self.vivo(p) and ",1,0.025,0.1," in macchina(), "the machine table saved")
        self.assertEqual(macchina(), '"Prova",0,0,0,0,0,0,1,0.025,0.1,"%s"\n' % self.post)
        self.schermo.schermata("program_programma_filo_parametri")
        self.clic_dialogo(parametri, (300, 232), 208, 217)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri filo$", p.pid), "the parameters closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: "Data=45,0,0,0\n" in sezione_salvata(disegno), "the thickness saved")

    def test_macchina_nuova_scelta_e_programma(self):
        # No machine table yet: the user makes "Macchina 1" with the post-processor's path in
        # Parametri filo > Macchine, chooses it in the dialog's machine list, and writes the program.
        disegno, p, cornice = avvia_senza_macchine(self, "program_programma_filo_nuova_avvio")
        parametri = self.parametri(p, cornice)
        self.nuova_macchina(p, parametri, "program_programma_filo_nuova_macchina")
        tabella = os.path.join(self.cartella, "db", "VishelM.dat")
        attendi(lambda: self.vivo(p) and os.path.exists(tabella), "the machine table written")
        with open(tabella, errors="replace") as f:
            self.assertEqual(f.read(), '"Macchina 1",0,0,0,0,0,0,0,0,0,"%s"\n' % self.post)
        # The machine list of the parameters: its first entry, then OK.
        self.clic_dialogo(parametri, (300, 232), 130, 30)
        self.schermo.tasti("Home", "Return")
        self.schermo.schermata("program_programma_filo_nuova_scelta")
        self.ok_e_programma(p, parametri, cornice)
        # The drawing now names its machine.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: 'Generali=0,0,2,0,"Macchina 1"' in sezione_salvata(disegno), "the machine's name saved")

    def parametri(self, p, cornice):
        """"Parametri filo...", the last item of the wire popup."""
        self.schermo.attiva(cornice)
        self.menu_filo(1)
        parametri = self.finestra(p, "^Parametri filo$")
        self.schermo.attiva(parametri)
        return parametri

    def nuova_macchina(self, p, parametri, schermata=None):
        """Its "Macchine" button: "Nuova", the post-processor's path (a picture when named), OK."""
        self.clic_dialogo(parametri, (300, 232), 248, 117)
        macchine = self.finestra(p, "^Macchine$")
        self.schermo.attiva(macchine)
        self.clic_dialogo(macchine, (300, 200), 28, 179)
        self.scrivi_campo(macchine, (300, 200), 223, 29, self.post)
        if schermata:
            self.schermo.schermata(schermata)
        self.clic_dialogo(macchine, (300, 200), 211, 179)

    def ok_e_programma(self, p, parametri, cornice):
        """The parameters closed with OK, then the wire program written and post-processed."""
        self.clic_dialogo(parametri, (300, 232), 208, 217)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri filo$", p.pid), "the parameters closed")
        self.generazione_post(p, cornice)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        self.assertGreater(len(record_clf(os.path.join(self.clf, "Vishel.clf"))), 4)

    def scritta_nel_combo(self, finestra, nome):
        """The dark pixels of the text shown in the parameters' machine list, closed (its place in
        the template: 80,24 wide 100, high 12, the arrow at its right end)."""
        gx, gy, gw, gh = self.geometria(finestra)
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        scuri = 0
        for y in range(gy + round(26 * gh / 232), gy + round(34 * gh / 232)):
            for x in range(gx + round(83 * gw / 300), gx + round(165 * gw / 300)):
                scuri += max(rgb[3 * (y * larghezza + x):3 * (y * larghezza + x) + 3]) < 100
        return scuri

    def test_macchina_nuova_subito_nella_scelta(self):
        # No machine table yet: the machine made in Parametri filo > Macchine stands in the
        # dialog's closed machine list at once, chosen; OK, and the program is written for it.
        disegno, p, cornice = avvia_senza_macchine(self, "program_programma_filo_subito_avvio")
        parametri = self.parametri(p, cornice)
        self.quieto(p)
        self.assertEqual(self.scritta_nel_combo(parametri, "program_programma_filo_subito_prima"), 0)
        self.nuova_macchina(p, parametri)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Macchine$", p.pid), "the machines closed")
        self.quieto(p)
        self.assertGreater(self.scritta_nel_combo(parametri, "program_programma_filo_subito_scelta"), 20)
        self.ok_e_programma(p, parametri, cornice)

    def test_lavorazione_data_al_passo_e_programma(self):
        # The contour step has no machining: the user names one in the step's machining editor,
        # adds the roughing pass of the technologies table, and the program is written.
        inizio = SEZIONE_LAVORAZIONE.index("Lavorazione=")
        fine = SEZIONE_LAVORAZIONE.index("Step2=")
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE[:inizio] + SEZIONE_LAVORAZIONE[fine:])
        with open(os.path.join(self.cartella, "db", "VishelP.dat"), "w", newline="") as f:
            f.write('"Sgrossatura",0,0,1,acqua\n')
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_passata_avvio")
        finestra = self.apri_sequenza(p, cornice, disegno)
        riga = self.prima_riga_albero(finestra, "program_programma_filo_passata_albero")
        self.schermo.clic(*riga)
        self.schermo.tasti("Down")
        pulsanti = self.pulsanti_barra(finestra, "program_programma_filo_passata_barra")
        self.assertEqual(len(pulsanti), 13, pulsanti)
        self.schermo.clic(pulsanti[8], self.geometria(finestra)[1] + 12)
        lavorazione = self.finestra(p, "^Lavorazione$")
        self.schermo.attiva(lavorazione)
        self.scrivi_campo(lavorazione, (267, 210), 129, 13, "Pezzo")
        # "Aggiungi": the technologies to choose from; the first, OK.
        self.clic_dialogo(lavorazione, (267, 210), 239, 135)
        passate = self.finestra(p, "^Passate$")
        self.schermo.attiva(passate)
        self.clic_dialogo(passate, (260, 150), 50, 12)
        self.schermo.schermata("program_programma_filo_passata_scelta")
        self.clic_dialogo(passate, (260, 150), 174, 136)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Passate$", p.pid), "the passes closed")
        self.schermo.schermata("program_programma_filo_passata_lavorazione")
        self.clic_dialogo(lavorazione, (267, 210), 182, 197)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Lavorazione$", p.pid), "the machining closed")
        self.generazione_post(p, cornice)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        record = record_clf(os.path.join(self.clf, "Vishel.clf"))
        self.assertIn((44, "Sgrossatura"), [(r[0], r[1]) for r in record])
        self.assertIn("Pezzo", [r[3] for r in record])

    def test_finestra_sequenza_rinomina_e_lavorazione(self):
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_sequenza_avvio")
        finestra = self.apri_sequenza(p, cornice, disegno)
        # The first step renamed in the tree as in any tree: a click on the chosen item opens its
        # name for editing.
        riga = self.prima_riga_albero(finestra, "program_programma_filo_sequenza_albero")
        self.schermo.clic(*riga)
        self.quieto()
        self.schermo.clic(*riga)
        self.quieto()
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("Partenza")
        self.schermo.schermata("program_programma_filo_sequenza_nome")
        self.schermo.tasti("Return")
        # The contour step's machining opened from the window's tool bar (ninth button): its
        # stub length becomes 2.5.
        self.schermo.tasti("Down")
        pulsanti = self.pulsanti_barra(finestra, "program_programma_filo_sequenza")
        self.assertEqual(len(pulsanti), 13, pulsanti)
        self.schermo.clic(pulsanti[8], self.geometria(finestra)[1] + 12)
        lavorazione = self.finestra(p, "^Lavorazione$")
        self.schermo.attiva(lavorazione)
        self.scrivi_campo(lavorazione, (267, 210), 99, 163, "2.5")
        self.schermo.schermata("program_programma_filo_lavorazione")
        self.clic_dialogo(lavorazione, (267, 210), 182, 197)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Lavorazione$", p.pid), "the machining closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        sezione = attendi(lambda: "Partenza" in sezione_salvata(disegno) and sezione_salvata(disegno), "the name saved")
        self.assertIn("Step0=2,0,Partenza\n", sezione)
        self.assertIn('\n"Pezzo",0,5,2.5,0,', sezione)
        # The window's place is kept with the drawing.
        self.assertIn("\nWindow=", sezione)

    def test_f2_rinomina_nella_sequenza(self):
        # F2 in the tree renames the chosen step, though the frame gives F2 a command of its own.
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_f2_avvio")
        finestra = self.apri_sequenza(p, cornice, disegno)
        riga = self.prima_riga_albero(finestra, "program_programma_filo_f2_albero")
        self.schermo.clic(*riga)
        self.schermo.tasti("Down", "F2")
        self.quieto()
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("Contorno")
        self.schermo.schermata("program_programma_filo_f2_nome")
        self.schermo.tasti("Return")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        sezione = attendi(lambda: "Contorno" in sezione_salvata(disegno) and sezione_salvata(disegno), "the name saved")
        self.assertIn("Step0=2,0,Vai\n", sezione)
        self.assertIn("Step1=1,1,0,1,Contorno\n", sezione)

    def riga_colonne(self, png, x0, x1, y):
        """Each column's colour on one row of a screenshot, from x0 to x1."""
        larghezza, altezza, rgb = self.schermo.pixel(png)
        return [tuple(rgb[3 * (y * larghezza + x):3 * (y * larghezza + x) + 3]) for x in range(x0, x1)]

    def divisore(self, colori, x0):
        """The splitter on a row across the tree and the list: the middle run of columns that are
        not the panes' white, as (first, last) screen x."""
        corse, inizio = [], None
        for k, c in enumerate(colori + [(255, 255, 255)]):
            if min(c) < 245 and inizio is None:
                inizio = k
            elif min(c) >= 245 and inizio is not None:
                corse.append((x0 + inizio, x0 + k - 1))
                inizio = None
        centro = x0 + len(colori) // 2
        return min(corse, key=lambda r: abs((r[0] + r[1]) / 2 - centro)) if corse else None

    def test_divisore_della_sequenza(self):
        # With the details shown, the splitter dragged: an inverted line follows the mouse over the
        # tree while the panes stay; on release the tree ends where the line was.
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_programma_filo_divisore_avvio")
        finestra = self.apri_sequenza(p, cornice, disegno)
        pulsanti = self.pulsanti_barra(finestra, "program_programma_filo_divisore_barra")
        self.assertEqual(len(pulsanti), 13, pulsanti)
        gx, gy, gw, gh = self.geometria(finestra)
        self.schermo.clic(pulsanti[12], gy + 12)
        self.quieto()
        y = gy + gh - 25
        prima = self.divisore(self.riga_colonne(self.schermo.schermata("program_programma_filo_divisore_prima"), gx + 10,
                                                 gx + gw - 10, y), gx + 10)
        self.assertIsNotNone(prima, "the splitter between the panes")
        self.assertLess(prima[1] - prima[0], 12, prima)
        presa = (prima[0] + prima[1]) // 2
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(presa), str(y))
        time.sleep(0.3)
        self.schermo.esegui("xdotool", "mousedown", "1")
        for passo in range(1, 11):
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(presa - 8 * passo), str(y))
            time.sleep(0.05)
        self.quieto()
        trascinato = self.schermo.schermata("program_programma_filo_divisore_trascinato")
        colori = self.riga_colonne(trascinato, gx + 10, prima[0], y)
        neri = [gx + 10 + k for k, c in enumerate(colori) if max(c) < 60]
        # A 4-pixel line, 80 pixels left of where the splitter was; the splitter still there.
        self.assertEqual(len(neri), 4, neri)
        self.assertEqual(neri[-1] - neri[0], 3, neri)
        self.assertLessEqual(abs(neri[0] - (prima[0] - 80)), 4, (neri, prima))
        self.assertEqual(self.divisore(self.riga_colonne(trascinato, gx + 10, gx + gw - 10, y), gx + 10), prima)
        self.schermo.esegui("xdotool", "mouseup", "1")
        self.quieto()
        dopo = self.schermo.schermata("program_programma_filo_divisore_dopo")
        colori = self.riga_colonne(dopo, gx + 10, gx + gw - 10, y)
        self.assertEqual([c for c in colori if max(c) < 60], [], "no line left")
        spostato = self.divisore(colori, gx + 10)
        self.assertLessEqual(abs(spostato[0] - (prima[0] - 80)), 1, (spostato, prima))
        self.assertLessEqual(abs(spostato[1] - (prima[1] - 80)), 1, (spostato, prima))


if __name__ == "__main__":
    unittest.main()
