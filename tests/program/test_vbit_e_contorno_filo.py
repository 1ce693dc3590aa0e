"""Wire and engraving paths walked as a user walks them, for faults the earlier paths missed: wrong
texts typed in the V-bit parameters dialog before an engraving; a wire contour drawn from the menu
(ended by Escape as every command) and its program written at once; a taper step drawn and undone."""

import os
import unittest

from programma import DISEGNO, RETTANGOLI_CONICI, FiloProva, ProvaProgramma, attendi, record_clf, righe_segmenti, sezione_salvata

NAVIGATOR = ("alt+f", "Left", "Left", "Left", "Up", "Up", "Right")


class Incisione(ProvaProgramma):

    def test_parametri_vbit_con_lettere_rifiutati(self):
        """"Incisione libera" asks the V-bit parameters: letters for the angle showed "???" as the
        depth and OK took them, the segment was drawn at depth 0 with no word. Now OK names the
        wrong field and keeps the dialog and what was typed; 90 and radius 10 then give a segment
        at depth 10; Ctrl+Z takes it back."""
        disegno = self.file("vbit.qdx", DISEGNO.replace(
            "200,2,43,1,0,12,Due\n", "200,2,43,1,0,12,Due\n200,10,43,1,0,9,Incisione\n"))
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"vbit\.qdx", "program_vbit_e_contorno_filo_vbit_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        schermo = self.rettangolo_sullo_schermo(cornice, "program_vbit_e_contorno_filo_vbit_vista")
        self.schermo.tasti(*NAVIGATOR, "Return")
        vbit = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog")[0]
        self.quieto()
        self.schermo.attiva(vbit)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("abc")
        self.schermo.tasti("Tab", "Tab", "ctrl+a")
        self.schermo.scrivi("10")
        self.quieto()
        self.schermo.schermata("program_vbit_e_contorno_filo_vbit_lettere")
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.schermo.schermata("program_vbit_e_contorno_filo_vbit_messaggio")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertTrue(self.schermo.finestre("^Parametri Incisione$", p.pid), "the dialog closed on letters")
        # The angle field has the focus again: 90 typed over the letters, the depth follows.
        self.schermo.attiva(vbit)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("90")
        self.schermo.tasti("Tab", "End", "shift+Home")
        self.schermo.scrivi("10")
        self.schermo.tasti("Home", "minus")
        self.quieto()
        self.schermo.schermata("program_vbit_e_contorno_filo_vbit_corretti")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog closed")
        self.assertTrue(self.nessuna_domanda(p, 1), "a message for right values")
        self.quieto()
        self.schermo.clic(*schermo(100, 125))
        self.schermo.clic(*schermo(200, 125))
        self.quieto()
        self.schermo.schermata("program_vbit_e_contorno_filo_vbit_libera")
        self.schermo.tasti("Escape", "Escape", "ctrl+s")

        def incisi():
            return [r for r in righe_segmenti(disegno) if r.split(",")[-1] == "10"]
        pezzi = attendi(lambda: self.vivo(p) and incisi(), "the engraving segment saved")
        self.assertEqual(len(pezzi), 1, pezzi)
        campi = [float(c) for c in pezzi[0].split(",")[1:7]]
        self.assertEqual(campi[4:6], [10, 10], pezzi)
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and not incisi(), "the engraving segment undone")
        self.assertEqual(len(righe_segmenti(disegno)), 4)


# A closed contour of two half circles (centre (200, 125), radius 50) inside the drawing's outline.
SEMICERCHI = "3,200,125,50,0,180,14,1,1,1\n3,200,125,50,180,360,14,1,1,1\n"
# The drawing names its machine; the machinings table's one row (a die, straight) is the one a new
# contour step takes.
SEZIONE_MACCHINA = '[EROSIONE]\nLayer=0,\nData=30,0,0,0\nGenerali=0,0,2,0,"Prova"\nStep0=-1\n[FINE]\n'
LAVORAZIONI = '"Pezzo",0,5,0,0,0,0,0,0,0,0,1,0,0,1\n"Sgrossatura",0,0,1,acqua\n'


class Filo(FiloProva):
    def test_contorno_dal_menu_e_programma_dopo_escape(self):
        """Taglio cilindrico, Profilo chiuso, a click just inside the upper half circle, Escape to end
        the command, Ctrl+S; then the program at once: the job stopped at its first phase with
        "Esc! " (the Escape that ended the command was taken for a stop) and the post-processor
        never ran. Now the program cuts the two half circles round the drawn centre."""
        disegno = self.prepara_filo(SEZIONE_MACCHINA)
        with open(disegno, "w") as f:
            f.write(DISEGNO + SEMICERCHI + "0\n\n" + SEZIONE_MACCHINA)
        with open(os.path.join(self.cartella, "db", "VishelL.dat"), "w") as f:
            f.write(LAVORAZIONI)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_vbit_e_contorno_filo_filo_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        punto = self.punto_disegno(cornice, "program_vbit_e_contorno_filo_filo_prima", 200, 173)
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", "Down", "Return")
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", *(["Down"] * 3), "Return")
        self.menu_chiuso(p)
        self.schermo.clic(*punto)
        self.quieto()
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_vbit_e_contorno_filo_filo_contorno")
        self.assertTrue(self.nessuna_domanda(p, 1), "the contour chained without a question")
        self.schermo.tasti("ctrl+s")
        sezione = attendi(lambda: "Lavorazione=" in sezione_salvata(disegno) and sezione_salvata(disegno),
                          "the contour step saved with its machining")
        self.assertEqual(sum(1 for r in sezione.splitlines() if r.strip().startswith("EnteXY")), 2, sezione)
        self.generazione_post(p, cornice)
        uscita = os.path.join(self.clf, "uscita-post.txt")
        try:
            attendi(lambda: self.vivo(p) and (os.path.exists(uscita) or self.domande(p)), "the job's end")
        finally:
            self.schermo.schermata("program_vbit_e_contorno_filo_filo_programma")
        self.assertEqual(self.domande(p), [], "a message instead of the program")
        record = record_clf(os.path.join(self.clf, "Vishel.clf"))
        dump = "\n".join(map(str, record))
        tagli = [[round(v, 6) for v in r[2][:5]] for r in record if r[1] == "CircleXY"]
        self.assertEqual(tagli, [[200, 125, 50, 250, 125], [200, 125, 50, 150, 125]], dump)
        self.assertEqual(sum(1 for r in record if r[1] == "Fine Erosione"), 1, dump)

    def test_passo_conico_annullato_lascia_il_disegno(self):
        """Taglio conico: the outer rectangle picked for XY, the inner for UV, Escape, Ctrl+S; then
        Ctrl+Z and Ctrl+S. The undone step left its mark on the drawing's eight sides (each saved
        with a colour-index attribute record, which also gives them a lead-in type in a cutting
        program); now the drawing's records are back as they were read, never marked at all."""
        disegno = self.file("conico.qdx", DISEGNO + RETTANGOLI_CONICI)
        p, cornice = self.avvia_disegno(disegno, r"conico\.qdx", "program_vbit_e_contorno_filo_conico_avvio")
        fuori = self.punto_disegno(cornice, "program_vbit_e_contorno_filo_conico_prima", 200, 50)
        dentro = self.punto_disegno(cornice, "program_vbit_e_contorno_filo_conico_prima", 200, 80)
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", "Return")
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f", *(["Down"] * 3), "Return")
        self.menu_chiuso(p)
        self.schermo.clic(*fuori)
        self.schermo.clic(*dentro)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_vbit_e_contorno_filo_conico_passo")
        self.assertTrue(self.nessuna_domanda(p, 1), "the two contours chained")
        self.schermo.tasti("ctrl+s")
        sezione = attendi(lambda: "EnteUV" in sezione_salvata(disegno) and sezione_salvata(disegno), "the taper step saved")
        self.assertIn("Step0=0,", sezione)

        def gruppi():
            with open(disegno, errors="replace") as f:
                return [r for r in f.read().splitlines() if r.startswith(("98,", "99,"))]
        self.assertEqual(gruppi(), [], "the drawing's sides marked")
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.schermo.schermata("program_vbit_e_contorno_filo_conico_annullato")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and not sezione_salvata(disegno), "the undone step gone from the saved drawing")
        self.assertEqual(gruppi(), [])
        self.assertEqual(sorted(righe_segmenti(disegno)),
                         sorted(r for r in (DISEGNO + RETTANGOLI_CONICI).splitlines() if r.startswith("2,")))


if __name__ == "__main__":
    unittest.main()
