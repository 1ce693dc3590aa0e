"""Machining outputs and the drawing reader as a user meets them: the wire program of a drawing that
never had a wire sequence is written for the machine the machines table holds, without the wire
parameters being opened first; a drawing whose text records are damaged opens with everything after
them; a DXF whose layer name runs to a million characters opens with the lines drawn on it."""

import os
import unittest

from programma import DISEGNO, FiloProva, ProvaProgramma, attendi, colori_in, record_clf

# Two half circles round (200, 125), radius 50; the machinings table's one row (a die, straight)
# is the one a new contour step takes.
SEMICERCHI = "3,200,125,50,0,180,14,1,1,1\n3,200,125,50,180,360,14,1,1,1\n"
LAVORAZIONI = '"Pezzo",0,5,0,0,0,0,0,0,0,0,1,0,0,1\n"Sgrossatura",0,0,1,acqua\n'

# Two segments after each damaged text record: the first text record lacks its last field, the
# second has letters where its alignment stands.
TESTI_GUASTI = ("14,50,60,5,0,0,1,7,16,16\n"
                "ciao\n"
                "2,100,100,300,100,14,1,1,1\n"
                "16,20,30,0,0,5,1,1,1,1,0,0,x,0,0,1,1,8,0\n"
                "\\fTXT;AB\n"
                "2,300,100,300,200,14,1,1,1\n")


class UsciteMacchina(FiloProva):

    def menu_da_tastiera(self, p, *tasti):
        """A menu of the frame opened by its keys, once a menu is shown (keys sent in the first
        moments after start are lost: they are sent again until one opens), then `tasti`."""
        def aperto():
            self.schermo.tasti("alt+c")
            try:
                return attendi(lambda: self.vivo(p) and self.menu_aperti(p), "a menu", 3)
            except AssertionError:
                self.schermo.tasti("Escape")
                return None
        attendi(aperto, "the Crea menu")
        self.schermo.tasti(*tasti)

    def test_programma_filo_senza_scegliere_la_macchina(self):
        """A drawing without any wire data: Taglio cilindrico, Profilo chiuso on the upper half
        circle, Escape, then "Generazione file post-processor..." at once. The new sequence had no
        machine until one was picked in "Parametri filo", and the job stopped with "Nessuna
        macchina presente"; now it is the machines table's machine and the program cuts the two
        half circles."""
        disegno = self.prepara_filo("")
        with open(disegno, "w") as f:
            f.write(DISEGNO + SEMICERCHI)
        with open(os.path.join(self.cartella, "db", "VishelL.dat"), "w") as f:
            f.write(LAVORAZIONI)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_uscite_filo_avvio")
        self.schermo.attiva(cornice)
        punto = self.punto_disegno(cornice, "program_uscite_filo_prima", 200, 173)
        self.menu_da_tastiera(p, *(["Right"] * 7), "f", "Down", "Return")
        self.menu_chiuso(p)
        self.menu_da_tastiera(p, *(["Right"] * 7), "f", *(["Down"] * 3), "Return")
        self.menu_chiuso(p)
        self.schermo.clic(*punto)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_uscite_filo_contorno")
        self.assertTrue(self.nessuna_domanda(p, 1), "the contour chained without a question")
        self.generazione_post(p, cornice)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        try:
            attendi(lambda: self.vivo(p) and (os.path.exists(uscita) or self.domande(p)), "the job's end")
        finally:
            self.schermo.schermata("program_uscite_filo_programma")
        self.assertEqual(self.domande(p), [], "a message instead of the program")
        record = record_clf(os.path.join(self.clf, "Vishel.clf"))
        dump = "\n".join(map(str, record))
        tagli = [[round(v, 6) for v in r[2][:5]] for r in record if r[1] == "CircleXY"]
        self.assertEqual(tagli, [[200, 125, 50, 250, 125], [200, 125, 50, 150, 125]], dump)
        self.assertEqual(sum(1 for r in record if r[1] == "Fine Erosione"), 1, dump)

    def test_testi_guasti_non_fermano_la_lettura(self):
        """A drawing whose simple and formatted text records are damaged in one field. The first
        read error was asked, and then the text's own line ended the read: every entity after it
        was lost and the drawing opened as read. Now the read-error question comes once (Yes
        ignores the later errors), the two segments after the texts are drawn and saved again."""
        disegno = self.file("testi.qdx", DISEGNO + TESTI_GUASTI + "0\n")
        p = self.avvia(disegno)
        domanda = self.domanda(p)
        self.schermo.schermata("program_uscite_testi_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        cornice = self.vista_dipinta(p, r"testi\.qdx", "program_uscite_testi_avvio")
        self.assertTrue(self.nessuna_domanda(p, 2), "one question for the whole drawing")
        self.schermo.attiva(cornice)
        # The two segments after the texts, in the drawing's green, inside its outline.
        verdi = self.punti_verdi(cornice, "program_uscite_testi_vista")
        x0, x1 = min(x for x, y in verdi), max(x for x, y in verdi)
        y0, y1 = min(y for x, y in verdi), max(y for x, y in verdi)
        dentro = [(x, y) for x, y in verdi if x0 + 10 < x < x1 - 10 and y0 + 10 < y < y1 - 10]
        self.assertGreater(len(dentro), 50, "the segments after the texts drawn")
        segmenti = self.salva_e_attendi(disegno, 6)
        self.assertIn("2,100,100,300,100,14,1,1,1", segmenti)
        self.assertIn("2,300,100,300,200,14,1,1,1", segmenti)

    def test_dxf_con_nome_di_livello_lunghissimo(self):
        """A DXF whose outline stands on a layer named by 1.1 million letters. The import wrote a
        layer record its own reader refuses, so the outline had no layer and the drawing opened
        without it; now the name is cut, the import note says so and the outline is drawn."""
        nome = "L" * 1100000
        lati = ((0, 0, 400, 0), (400, 0, 400, 250), (400, 250, 0, 250), (0, 250, 0, 0))
        dxf = self.file("lungo.dxf", "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\n" + nome +
                        "\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                        "".join("0\nLINE\n8\n%s\n10\n%d\n20\n%d\n11\n%d\n21\n%d\n" % ((nome,) + l) for l in lati) +
                        "0\nENDSEC\n0\nEOF\n")
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        # The import note says the name was cut.
        self.mostrata(p, "^Note$")
        self.schermo.schermata("program_uscite_dxf_nota")
        self.conferma(p, "^Note$", "the import note closed")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"lungo", p.pid), "the DXF's frame")[0]

        def chiari():
            png = self.schermo.schermata("program_uscite_dxf_lungo")
            conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
            return sum(n for c, n in conti.items() if min(c) > 200)
        attendi(lambda: self.vivo(p) and chiari() > 300, "the outline on the long-named layer drawn")
        self.assertEqual(self.domande(p), [], "no read error")


if __name__ == "__main__":
    unittest.main()
