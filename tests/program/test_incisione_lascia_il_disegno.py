"""The engraving wizard leaves the drawing as it was drawn: a line selected and engraved alone on a
section profile, then Ctrl+Y and Ctrl+S. The texts, turned into outlines for the wizard, came out
selected and were engraved with the line; Redo turned them into outlines again (the wizard's own
clean-up left to be redone); the saved drawing had the line and the section profile turned round
(the cut order and the profile's direction were made on the drawing's own entities). A relief
read from a ".res" file starting shallower than it goes got negative feed factors; the drawing's
own machine renamed on the machine page lost its name when another machine was looked at."""

import os
import unittest


from programma import DISEGNO, ProvaIncisione, attendi, righe_file

# The rectangle of DISEGNO; on layer 1 a line drawn right to left at depth 1 and a formatted text;
# on layer 3 the section profile, two segments drawn right to left. The selection is engraved.
DISEGNO_SEZIONE = (DISEGNO.replace("200,2,43,1,0,12,Due\n", "200,2,43,1,0,12,Due\n200,3,43,1,0,12,Tre\n") +
                   "2,300,50,100,50,1,1,14,1,1,1\n"
                   "16,100,100,0,0,20,0,1,1,1,0,0,7,0,0,14,1,3,0\nABC\n"
                   "2,450,0,200,30,12,1,1,3\n"
                   "2,200,30,-50,0,12,1,1,3\n"
                   "0\n\n"
                   "[INCISIONE]\nTipoIncisione = 1\nTipoDisegno = 1\n"
                   "TipoProfilo = 2\nLivelloProfilo = 3\n[FINE]\n")


# A relief: 0.1 deep at its start, 5 in the middle, 2.5 at its end.
RILIEVO = "10 10 -0.1 -1002\n50 10 -5 -1002\n90 10 -2.5 -1002\n"


class Incisione(ProvaIncisione):
    immagini = "program_incisione_lascia_il_disegno"

    def test_rilievo_avanzamento_fino_alla_riduzione(self):
        """The feed falls to the reduction (90 percent) at the deepest point of the relief. On the
        machine page the drawing's own machine is renamed, the table's machine chosen with the
        arrow key and the own one again: the program names the machine as typed."""
        rilievo = self.file("rilievo.res", RILIEVO)
        disegno = self.prepara("rilievo.qdx", DISEGNO + "0\n\n[INCISIONE]\nNomeFile3D = %s\nRiduzione = 90\n"
                               "Macchina = 1\n[FINE]\n" % rilievo)
        dati = os.path.join(self.cartella, "dati")
        os.makedirs(dati)
        with open(os.path.join(dati, "iconf.mac"), "w") as f:
            f.write('7,"Prova","","Testa",1,-90,90,0,1,0,360,0,0,0,0,0,0\n')
        with open(os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg"), "a") as f:
            f.write('"PercorsoDBTornex"="%s/"\n' % dati)

        def rinomina(procedura):
            # Framed windows: the reported top is 36 pixels below the frame's (see test_procedura_incisione).
            x, y, w, h = self.schermo.geometria(procedura)
            self.schermo.clic(x + 372, y + 130)
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi("Mia")
            self.schermo.clic(x + 359, y + 89)
            self.schermo.tasti("Escape", "Up")
            self.quieto()
            self.schermo.schermata("program_incisione_lascia_il_disegno_macchina_tabella")
            self.schermo.tasti("Down")
            self.quieto()
            self.schermo.schermata("program_incisione_lascia_il_disegno_macchina_propria")
        p = self.avvia(disegno)
        _, _, record = self.fino_al_programma(p, r"rilievo\.qdx", macchina=rinomina)
        self.schermo.schermata("program_incisione_lascia_il_disegno_rilievo")
        lavori = [r[2] for r in record if r[1] == "LAVORO"]
        self.assertEqual([[round(v, 6) for v in r[3:7]] for r in lavori], [[50, 10, -5, 0.9], [90, 10, -2.5, 0.95]],
                         record)
        self.assertEqual([r[1] for r in record if r[0] == 1 and r[1] not in ("ACCOSTAMENTO", "LAVORO", "DISIMPEGNO")
                          and not r[1].startswith("Default")], ["Mia"], record)

    def test_procedura_lascia_il_disegno_come_disegnato(self):
        disegno = self.prepara("sezione.qdx", DISEGNO_SEZIONE)
        p = self.avvia(disegno)
        cornice, procedura, record = self.fino_al_programma(p, r"sezione\.qdx", (200, 50))
        self.schermo.schermata("program_incisione_lascia_il_disegno_esecuzione")
        # The line alone, cut from its left end on the section at depth 1 (the profile's height is
        # 18 at X 100 and 300, the corner's 30 at 200).
        lavori = [[round(v, 3) for v in r[2][3:6]] for r in record if r[1] in ("ACCOSTAMENTO", "LAVORO")]
        self.assertEqual(lavori, [[100, 50, 17], [200, 50, 29], [300, 50, 17]], record)
        # Finish, then Redo and save.
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard finished")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+y")
        self.quieto()
        self.schermo.schermata("program_incisione_lascia_il_disegno_ripeti")
        self.schermo.tasti("ctrl+s")

        def salvato():
            righe = righe_file(disegno)
            # Every key is written: "Passate" is not in the drawing as read.
            return any(r.startswith("Passate = ") for r in righe) and righe
        righe = attendi(lambda: self.vivo(p) and salvato(), "the drawing saved with its section")
        testi = [r for r in righe if r.startswith("16,")]
        self.assertEqual(len(testi), 1, "the text exploded by Redo")
        segmenti = [[float(c) for c in r.split(",")[1:5]] for r in righe if r.startswith("2,")]
        disegnati = [[0, 0, 400, 0], [400, 0, 400, 250], [400, 250, 0, 250], [0, 250, 0, 0],
                     [300, 50, 100, 50], [450, 0, 200, 30], [200, 30, -50, 0]]
        self.assertEqual(sorted(segmenti), sorted(disegnati), "\n".join(righe))
        self.assertFalse([r for r in righe if r.startswith("3,")], "pieces of the text left")


if __name__ == "__main__":
    unittest.main()
