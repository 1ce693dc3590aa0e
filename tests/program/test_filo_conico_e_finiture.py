"""Wire machining walked as a professional walks it, for faults the earlier paths missed: a taper
step whose two contours were left unpaired (a square under a triangle) cut with a pass without
offset; the drawing's origin moved with its wire steps then taken back by Ctrl+Z; finishing passes
with decreasing offsets down to the contour; a stop and a pause on a contour cut with an offset; a
taper cut whose upper square was drawn the other way round. Judged by the cutting program "Vishel.clf" read back record by record and by the wire section saved."""

import math
import os
import unittest

from programma import SEZIONE_LAVORAZIONE, FiloProva, attendi, record_clf

QUADRO = [(100, 50), (300, 50), (300, 250), (100, 250)]
TRIANGOLO = [(120, 70), (280, 70), (200, 180)]


def lati(chiave, punti):
    n = len(punti)
    return "".join("    %s%d=2,%g,%g,%g,%g,16,1,1,-2\n" % (chiave, k, *punti[k], *punti[(k + 1) % n])
                   for k in range(n))


def perimetro(punti):
    n = len(punti)
    return sum(math.dist(punti[k], punti[(k + 1) % n]) for k in range(n))


# A go-to point, then a taper step: the square below (XY of the step), the triangle above (its UV),
# three members against four, never paired; one roughing pass without offset, two contours.
SEZIONE_DISCORDE = ("[EROSIONE]\nLayer=0,\nData=30,0,0,0\nGenerali=0,0,2,0,\"Prova\"\n"
                    "Step0=2,0,Vai\n    EnteXY=10,80,50,0,16777218,0,-2\n"
                    "Step1=0,0,0,1,1,Conico\n" + lati("EnteXY", QUADRO) + lati("EnteUV", TRIANGOLO)
                    + "Lavorazione=Segue codice della lavorazione\n"
                    "\"Pezzo\",0,5,0,0,0,0,0,2,0,0,1,0,0,1\n"
                    "\"Sgrossatura\",0,0,1,acqua\n"
                    "Step2=-1\n[FINE]\n")


def sezione_salvata(percorso):
    with open(percorso, errors="replace") as f:
        testo = f.read()
    return "[EROSIONE]" in testo and testo[testo.find("[EROSIONE]"):]


class FiloConico(FiloProva):

    def programma_filo(self, p, cornice, nome):
        """"Generazione file post-processor..." from Strumenti > Filo, the reminder answered Yes;
        the records of the program the post-processor was given."""
        uscita = os.path.join(self.clf, "uscita-post.txt")
        if os.path.exists(uscita):
            os.remove(uscita)
        self.generazione_post(p, cornice)
        attendi(lambda: self.vivo(p) and os.path.exists(uscita), "the post-processor's output")
        self.schermo.schermata(nome)
        self.assertTrue(self.nessuna_domanda(p, 1), "the program written without a message")
        record = record_clf(os.path.join(self.clf, "Vishel.clf"))
        with open(os.path.join(self.cartella, nome + ".txt"), "w") as f:
            f.write("".join("%s\n" % (r,) for r in record))
        return record

    def programma_del_pezzo(self, sezione, nome):
        """The drawing with the wire section opened and its program written: the records and their
        dump for the messages."""
        disegno = self.prepara_filo(sezione)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", nome + "_avvio")
        record = self.programma_filo(p, cornice, nome)
        return record, "\n".join(map(str, record))

    def test_conico_discorde_tagliato_per_intero(self):
        # The contours were paired member by member as they came: the triangle's three sides
        # against the square's first three, and the square's fourth side cut during the lead-out.
        # Now they are paired along their lengths, as a pass with an offset pairs them: each
        # four-axis record moves both guides, and together the records run round both contours.
        record, dump = self.programma_del_pezzo(SEZIONE_DISCORDE, "program_filo_conico_e_finiture_discorde")
        coppie = [r[2] for r in record if r[1] == "LineXYLineUV"]
        self.assertGreaterEqual(len(coppie), 4, dump)
        sopra = sum(math.dist(v[0:2], v[2:4]) for v in coppie)
        sotto = sum(math.dist(v[4:6], v[6:8]) for v in coppie)
        # The machining's upper contour is the step's UV one.
        self.assertAlmostEqual(sopra, perimetro(TRIANGOLO), 6, dump)
        self.assertAlmostEqual(sotto, perimetro(QUADRO), 6, dump)
        # The lead-out leaves both contours where they began.
        uscita = [r[2] for r in record if r[1] == "CompOff"][0]
        self.assertEqual((uscita[0], uscita[1], uscita[4], uscita[5]), (120.0, 70.0, 100.0, 50.0), dump)

    def test_sposta_origine_annullata_riporta_i_passi(self):
        # Modifica > "Sposta origine" to (100, 50) moves the drawing and its wire steps; Ctrl+Z took
        # the drawing back but left the steps moved, so the saved steps and the program cut the
        # piece 100 and 50 away from the drawn one. Now the steps come back with the drawing.
        disegno = self.prepara_filo(SEZIONE_LAVORAZIONE)
        p, cornice = self.avvia_disegno(disegno, r"pezzo\.qdx", "program_filo_conico_e_finiture_origine_avvio")
        # Modifica with nothing selected: Muovi, Duplica, Allinea, three offsets, Inverti ente,
        # Matrice, then "Sposta origine".
        self.voce_modifica(p, 8, "program_filo_conico_e_finiture_origine_menu")
        self.punto_da_tastiera(p, 100, 50)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        spostata = attendi(lambda: (lambda t: t and "EnteXY0=2,0,0,200,0," in t and t)(sezione_salvata(disegno)),
                           "the moved steps saved")
        self.assertIn("EnteXY=10,-20,0,0,", spostata)
        self.schermo.schermata("program_filo_conico_e_finiture_origine_spostata")
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.schermo.schermata("program_filo_conico_e_finiture_origine_annullata")
        self.schermo.tasti("ctrl+s")
        tornata = attendi(lambda: (lambda t: t and "EnteXY0=2,100,50,300,50," in t and t)(sezione_salvata(disegno)),
                          "the steps saved back in place")
        self.assertIn("EnteXY=10,80,50,0,", tornata)
        with open(disegno, errors="replace") as f:
            self.assertIn("\n2,0,0,400,0,14,1,1,1\n", f.read())
        record = self.programma_filo(p, cornice, "program_filo_conico_e_finiture_origine_programma")
        dump = "\n".join(map(str, record))
        self.assertIn((3, "Goto RAPIDO", [80.0, 50.0], ""), record, dump)
        self.assertIn((29, "Attacco", [80.0, 50.0, 100.0, 50.0, 0.0], ""), record, dump)


    def test_ultima_finitura_al_contorno_tagliata(self):
        # A roughing pass at 0.3 and finishing passes at 0.1, 0.05 and 0: the last take, at the
        # contour, had no earlier take at the contour to repeat and its header pointed at records
        # 0 to 0, so the piece was never finished to size. Now it is cut on the contour itself.
        passate = "".join('"%s",0,%s,%d,\n' % r for r in (("S", "0.3", 1), ("F1", "0.1", 3), ("F2", "0.05", 3),
                                                          ("F3", "0", 3)))
        sezione = SEZIONE_LAVORAZIONE.replace('"Pezzo",0,5,0,0,0,0,0,0,0,0,1,0,0,1\n"Sgrossatura",0,0,1,acqua\n',
                                              '"Pezzo",0,5,0,0,0,0,0,0,0,0,4,0,0,1\n' + passate)
        self.assertNotEqual(sezione, SEZIONE_LAVORAZIONE)
        record, dump = self.programma_del_pezzo(sezione, "program_filo_conico_e_finiture_finiture")
        finiture = [r for r in record if r[0] in (44, 47) and r[2][2] == 3]
        self.assertEqual([r[1] for r in finiture], ["F1", "F2", "F3"], dump)
        for r in finiture:
            primo, ultimo = int(r[2][0]), int(r[2][1])
            self.assertGreaterEqual(primo, 2, dump)
            self.assertEqual((record[primo - 1][1], record[ultimo - 1][1]), ("Attiva Erosione", "Fine Erosione"), dump)
        # The last take runs round the rectangle (100, 50)-(300, 200) itself.
        primo, ultimo = int(finiture[-1][2][0]), int(finiture[-1][2][1])
        tagli = [r[2][:4] for r in record[primo - 1:ultimo] if r[1] == "LineXY"]
        self.assertEqual(len(tagli), 4, dump)
        for t in tagli:
            self.assertTrue(all(v in (100.0, 300.0) for v in t[0::2]) and all(v in (50.0, 200.0) for v in t[1::2]),
                            dump)


    def test_stop_e_pausa_anche_nella_sgrossatura(self):
        # A stop at (300, 50) and a pause of 5 at (300, 200) on the rectangle: the roughing pass at
        # 0.3 lost the stop and wrote a pause of 1048581; only the finishing pass at the contour
        # had them. Now both passes stop and pause there.
        lati_punti = ("    EnteXY0=2,100,50,300,50,16,1,1,-2\n"
                      "    EnteXY1=10,300,50,0,50331650,0,-2\n"
                      "    EnteXY2=2,300,50,300,200,16,1,1,-2\n"
                      "    EnteXY3=10,300,200,0,33554434,0,-2\n"
                      "    EnteXY4=2,300,200,100,200,16,1,1,-2\n"
                      "    EnteXY5=2,100,200,100,50,16,1,1,-2\n"
                      "    SubStep=3,0,300,50,Stop\n        SubEnteXY=1\n"
                      "    SubStep=4,0,5,300,200,Pausa\n        SubEnteXY=3\n")
        inizio = SEZIONE_LAVORAZIONE.index("    EnteXY0=")
        fine = SEZIONE_LAVORAZIONE.index("Lavorazione=")
        sezione = (SEZIONE_LAVORAZIONE[:inizio] + lati_punti + SEZIONE_LAVORAZIONE[fine:]).replace(
            '"Pezzo",0,5,0,0,0,0,0,0,0,0,1,0,0,1\n"Sgrossatura",0,0,1,acqua\n',
            '"Pezzo",0,5,0,0,0,0,0,0,0,0,2,0,0,1\n"Sgrossatura",0,0.3,1,\n"Finitura",0,0,3,\n')
        self.assertIn("0.3,1", sezione)
        record, dump = self.programma_del_pezzo(sezione, "program_filo_conico_e_finiture_stop")
        passate = [r for r in record if r[0] == 44]
        self.assertEqual([r[1] for r in passate], ["Sgrossatura", "Finitura"], dump)
        for r in passate:
            blocco = record[int(r[2][0]) - 1:int(r[2][1])]
            # The stop (value 0) and the pause of 5, each once in the pass.
            self.assertEqual([b[2] for b in blocco if b[1] == "Stop" and b[2] == [0.0]], [[0.0]], dump)
            self.assertEqual([b[2] for b in blocco if b[1] == "Pausa"], [[5.0]], dump)


    def test_conico_con_contorni_in_versi_opposti(self):
        # The square below counter-clockwise, the smaller one above clockwise, both from their lower
        # left corners, pass at 0.3 inside: the guides ran round in opposite senses, the wire
        # twisted, and the lower offset fell outside its square. Now both run the same way, each
        # inside its own square.
        sopra = [(120, 70), (120, 230), (280, 230), (280, 70)]
        sezione = SEZIONE_DISCORDE.replace(lati("EnteUV", TRIANGOLO), lati("EnteUV", sopra)).replace(
            '"Sgrossatura",0,0,1,acqua', '"Sgrossatura",0,0.3,1,acqua')
        self.assertIn("EnteUV3=2,280,70,120,70,", sezione)
        record, dump = self.programma_del_pezzo(sezione, "program_filo_conico_e_finiture_versi")
        coppie = [r[2] for r in record if r[1] == "LineXYLineUV"]
        self.assertEqual(len(coppie), 4, dump)
        for v in coppie:
            self.assertGreater((v[2] - v[0]) * (v[6] - v[4]) + (v[3] - v[1]) * (v[7] - v[5]), 0, dump)
            for k in (0, 2):
                self.assertTrue(120 < v[k] < 280 and 70 < v[k + 1] < 230, dump)
                self.assertTrue(100 < v[k + 4] < 300 and 50 < v[k + 5] < 250, dump)


if __name__ == "__main__":
    unittest.main()
