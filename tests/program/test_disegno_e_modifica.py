"""Drawing and editing as a draughtsman does every day: a line by the tabbed bar's button right after
the start, its points typed in the keyboard dialog (Enter); "Taglia o allunga" from the "Trim" tab
(the status prompt starts with its name) on two entities; "Raccordo" from the "Spigoli" tab with a
typed radius; Ctrl+Z and Ctrl+Y after each; save, close, reopen and save again: the same records;
a line moved by Modifica > "Muovi" and another erased by Delete; Strumenti > "Divide intersezioni"."""

import time
import unittest

from programma import FoglioPieno, righe_file

# A sheet 400 x 250 (it sets the view) and the entities the commands work on: a long horizontal
# limit, a vertical line crossing it, a vertical line above it, and a square corner.
FOGLIO = ("*** MIRKOL v 2.0/1998 ***\n"
               "200,1,43,1,0,14,Uno\n"
               "2,0,0,400,0,14,1,1,1\n"
               "2,400,0,400,250,14,1,1,1\n"
               "2,400,250,0,250,14,1,1,1\n"
               "2,0,250,0,0,14,1,1,1\n"
               "2,50,50,350,50,13,1,1,1\n"
               "2,100,20,100,120,13,1,1,1\n"
               "2,200,80,200,150,13,1,1,1\n"
               "2,50,150,150,150,13,1,1,1\n"
               "2,150,150,150,230,13,1,1,1\n")

# The tabs of the tabbed bar and the first button below them, from the frame's client corner; the
# buttons' pitch differs by family.
SCHEDA_LINEE = (255, 43)
SCHEDA_TRIM = (611, 43)
SCHEDA_SPIGOLI = (668, 43)
PRIMO_PULSANTE = (251, 101)
PASSO_LINEE, PASSO_TRIM, PASSO_SPIGOLI = 33, 33, 30


def enti(percorso):
    """The segment and arc records, as a set."""
    return {r for r in righe_file(percorso) if r.startswith(("2,", "3,"))}


class DisegnoEModifica(FoglioPieno):

    def clic_barra(self, cornice, dx, dy):
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + dx, fy + dy)
        self.quieto()

    def fine_testo_stato(self, cornice, nome):
        """The rightmost column of dark text in the status bar's first pane."""
        fx, _, _, _ = self.schermo.geometria(cornice)
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        fine = 0
        # The maximised frame's status bar lies along the screen's bottom.
        for riga in range(altezza - 22, altezza - 4):
            for colonna in range(fx, fx + 880):
                i = (riga * larghezza + colonna) * 3
                if max(rgb[i:i + 3]) < 100:
                    fine = max(fine, colonna - fx)
        return fine

    def salva(self, disegno, condizione, descrizione):
        return self.salva_e_leggi(lambda: enti(disegno), condizione, descrizione)

    def test_linea_taglio_raccordo_annulla_e_rilegge(self):
        disegno = self.file("foglio.qdx", FOGLIO)
        p, cornice = self.avvia_disegno(disegno, r"foglio\.qdx", "program_disegno_e_modifica_avvio")

        # The first button of the tab shown at the start ("Linee", "Due punti") works at once,
        # before any tab is chosen; the line's points typed.
        self.clic_barra(cornice, *PRIMO_PULSANTE)
        x, y = self.punto(cornice, 300, 200)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.3)
        self.punto_da_tastiera(p, 20, 200)
        self.punto_da_tastiera(p, 80, 220)
        self.schermo.schermata("program_disegno_e_modifica_linea")
        self.schermo.tasti("Escape")
        self.salva(disegno, lambda e: any(r.startswith("2,20,200,80,220,") for r in e), "the typed line saved")

        # "Trim" > "Taglia o allunga": the crossing line cut back to the limit, the short one
        # lengthened to it.
        self.schermo.attiva(cornice)
        self.clic_barra(cornice, *SCHEDA_TRIM)
        self.clic_barra(cornice, PRIMO_PULSANTE[0] + PASSO_TRIM, PRIMO_PULSANTE[1])
        # The status prompt starts with the command's name ("Taglia o allunga: selezionare primo
        # segmento ..."), not with the colon alone: its text reaches well right.
        x, y = self.punto(cornice, 300, 200)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x), str(y))
        self.quieto()
        self.assertGreater(self.fine_testo_stato(cornice, "program_disegno_e_modifica_stato_taglio"), 400)
        self.clic_disegno(cornice, 100, 100)
        self.clic_disegno(cornice, 300, 50)
        self.clic_disegno(cornice, 200, 140)
        self.clic_disegno(cornice, 250, 50)
        self.schermo.schermata("program_disegno_e_modifica_taglio")
        tagliati = {"2,100,50,100,120,13,1,1,1", "2,200,50,200,150,13,1,1,1"}
        self.salva(disegno, lambda e: tagliati <= e, "both lines trimmed to the limit")
        self.schermo.tasti("ctrl+z")
        self.salva(disegno, lambda e: "2,200,80,200,150,13,1,1,1" in e and "2,100,50,100,120,13,1,1,1" in e,
                   "the lengthening undone")
        self.schermo.tasti("ctrl+y")
        self.salva(disegno, lambda e: tagliati <= e and "2,200,80,200,150,13,1,1,1" not in e, "redone")

        # "Spigoli" > "Raccordo", radius 20 typed, one pick by the corner: the arc and both
        # sides cut back to it.
        self.clic_barra(cornice, *SCHEDA_SPIGOLI)
        self.clic_barra(cornice, PRIMO_PULSANTE[0] - 4 + PASSO_SPIGOLI, PRIMO_PULSANTE[1])
        # The value dialog, titled with the program's name.
        self.scrivi_valore(p, "20", "program_disegno_e_modifica_raggio")
        self.schermo.attiva(cornice)
        self.clic_disegno(cornice, 149, 150)
        self.schermo.schermata("program_disegno_e_modifica_raccordo")
        raccordato = {"3,130,170,20,270,0,13,1,1,1", "2,150,170,150,230,13,1,1,1", "2,50,150,130,150,13,1,1,1"}
        self.salva(disegno, lambda e: raccordato <= e, "the corner filleted")
        self.schermo.tasti("ctrl+z")
        self.salva(disegno, lambda e: not any(r.startswith("3,") for r in e) and "2,50,150,150,150,13,1,1,1" in e,
                   "the fillet undone")
        self.schermo.tasti("ctrl+y")
        salvato = self.salva(disegno, lambda e: raccordato <= e and "2,50,150,150,150,13,1,1,1" not in e,
                             "the fillet redone")
        self.assertEqual(len(salvato), 11, salvato)
        self.assertTrue(any(r.startswith("2,20,200,80,220,") for r in salvato), salvato)

        # Closed and opened again: saved again, the same entities.
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p), 0, self.registro())
        p, cornice = self.avvia_disegno(disegno, r"foglio\.qdx", "program_disegno_e_modifica_riavvio")
        self.assertEqual(enti(disegno), salvato)
        # Modifica > "Muovi" (its first item while nothing can be undone) on the limit line picked:
        # the line follows its centre to the point typed; Ctrl+Z puts it back.
        self.clic_disegno(cornice, 320, 50)
        self.schermo.tasti("alt+m", "Return")
        self.quieto()
        self.schermo.schermata("program_disegno_e_modifica_muovi")
        self.assertFalse(self.schermo.finestre("^Vantrel$", p.pid), "Muovi asked a value")
        self.punto_da_tastiera(p, 200, 100)
        self.schermo.tasti("Escape")
        self.salva(disegno, lambda e: "2,50,100,350,100,13,1,1,1" in e and len(e) == 11, "the line moved")
        self.schermo.tasti("ctrl+z")
        self.assertEqual(self.salva(disegno, lambda e: "2,50,50,350,50,13,1,1,1" in e, "the move undone"), salvato)
        # A change and its undo, then a save: what was read is written back as it was. The bar
        # shows the tab chosen last.
        self.clic_barra(cornice, *SCHEDA_LINEE)
        self.clic_barra(cornice, *PRIMO_PULSANTE)
        self.clic_disegno(cornice, 300, 200)
        self.clic_disegno(cornice, 350, 220)
        self.schermo.tasti("Escape")
        self.salva(disegno, lambda e: len(e) == 12, "the new line saved")
        self.schermo.tasti("ctrl+z")
        self.assertEqual(self.salva(disegno, lambda e: len(e) == 11, "undone"), salvato)

        # A click picks the limit line, Delete ("CANC") erases it, Ctrl+Z brings it back.
        self.clic_disegno(cornice, 320, 50)
        self.schermo.tasti("Delete")
        self.salva(disegno, lambda e: len(e) == 10 and "2,50,50,350,50,13,1,1,1" not in e, "the line erased by Delete")
        self.schermo.tasti("ctrl+z")
        self.assertEqual(self.salva(disegno, lambda e: len(e) == 11, "the erasure undone"), salvato)

        # Strumenti > "Divide intersezioni" (its fifth item), nothing selected: the limit line is
        # cut where the two lines trimmed to it stand on it; Ctrl+Z joins it again.
        self.clic_disegno(cornice, 300, 200)
        # Alt+F and Left three times: "Strumenti" (Alt+S opens "Selezione", which shares its letter).
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Down", "Down", "Down", "Down", "Return")
        self.quieto()
        self.schermo.schermata("program_disegno_e_modifica_divide")
        pezzi = {"2,50,50,100,50,13,1,1,1", "2,100,50,200,50,13,1,1,1", "2,200,50,350,50,13,1,1,1"}
        self.salva(disegno, lambda e: len(e) == 13 and pezzi <= e, "the limit line cut in three")
        self.schermo.tasti("ctrl+z")
        self.assertEqual(self.salva(disegno, lambda e: len(e) == 11, "the division undone"), salvato)


if __name__ == "__main__":
    unittest.main()
