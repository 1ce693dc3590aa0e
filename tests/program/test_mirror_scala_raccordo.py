"""Modifica > "Mirror 2 punti" chosen by keys mirrors the line picked about the two points typed,
and Ctrl+M opens the array form ("Matrice"); Modifica > "Scala" with the size point typed level with
the base scales the line both ways by the one factor given; "Spigoli" > "Raccordo" picked a few
units from a corner fillets it; an infinite line with its own line style is saved back with it."""

import unittest

from programma import FoglioPieno, attendi, righe_file

# A sheet 400 x 250 (it sets the view, as in test_disegno_e_modifica) and the lines the commands work on: one to
# scale, one to mirror, and a square corner far from both.
FOGLIO = ("*** MIRKOL v 2.0/1998 ***\n"
               "200,1,43,1,0,14,Uno\n"
               "2,0,0,400,0,14,1,1,1\n"
               "2,400,0,400,250,14,1,1,1\n"
               "2,400,250,0,250,14,1,1,1\n"
               "2,0,250,0,0,14,1,1,1\n"
               "2,20,20,80,50,13,1,1,1\n"
               "2,300,100,350,120,13,1,1,1\n"
               "2,50,150,150,150,13,1,1,1\n"
               "2,150,150,150,230,13,1,1,1\n")

# The same sheet with a horizontal infinite line at y 100 in red, style 2 (dashed), written in a
# form the program rewrites ("100.0" becomes "100").
DISEGNO_RETTA = ("*** MIRKOL v 2.0/1998 ***\n"
                 "200,1,43,1,0,14,Uno\n"
                 "2,0,0,400,0,14,1,1,1\n"
                 "2,400,0,400,250,14,1,1,1\n"
                 "2,400,250,0,250,14,1,1,1\n"
                 "2,0,250,0,0,14,1,1,1\n"
                 "6,0,1,-100.0,255,2,1,1\n")

SCHEDA_SPIGOLI = (668, 43)
PRIMO_PULSANTE = (251, 101)
PASSO_SPIGOLI = 30


def enti(percorso):
    return {r for r in righe_file(percorso) if r.startswith(("2,", "3,", "6,"))}


class ModificaEFile(FoglioPieno):

    def salva(self, disegno, condizione, descrizione):
        return self.salva_e_leggi(lambda: enti(disegno), condizione, descrizione)

    def apri(self, disegno, nome):
        return self.avvia_disegno(disegno, nome.replace(".", r"\."), "program_mirror_scala_raccordo_avvio_" + nome.split(".")[0])

    def chiudi(self, p):
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p), 0, self.registro())

    def modifica(self, p, giu, nome):
        """Modifica by the keyboard (its first item active while nothing can be undone), down to
        the item, a picture of the open menu, Enter."""
        self.schermo.tasti("alt+m")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * giu))
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.tasti("Return")
        self.menu_chiuso(p)

    def test_mirror_due_punti_e_matrice_dal_menu_modifica(self):
        disegno = self.file("foglio.qdx", FOGLIO)
        p, cornice = self.apri(disegno, "foglio.qdx")
        # The line picked; Muovi, Duplica, Sposta, Ruota, Scala, Mirror, then "Mirror 2 punti".
        self.clic_disegno(cornice, 325, 110)
        self.modifica(p, 6, "program_mirror_scala_raccordo_menu_mirror")
        self.punto_da_tastiera(p, 325, 0)
        self.punto_da_tastiera(p, 325, 10)
        self.schermo.tasti("Escape")
        specchiata = lambda e: ("2,350,100,300,120,13,1,1,1" in e or "2,300,120,350,100,13,1,1,1" in e)
        salvato = self.salva(disegno, lambda e: specchiata(e) and "2,300,100,350,120,13,1,1,1" not in e,
                             "the line mirrored about x 325")
        self.assertEqual(len([r for r in salvato if r.startswith("2,")]), 8, salvato)
        # Ctrl+M: the array form.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+m")
        matrice = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Matrice$", p.pid), "the array form")[0]
        self.quieto()
        self.schermo.schermata("program_mirror_scala_raccordo_matrice")
        self.schermo.attiva(matrice)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Matrice$", p.pid), "the array form closed")
        self.assertEqual(enti(disegno), salvato)
        self.chiudi(p)

    def test_scala_col_punto_alla_pari_e_raccordo_vicino_allo_spigolo(self):
        disegno = self.file("foglio.qdx", FOGLIO)
        p, cornice = self.apri(disegno, "foglio.qdx")
        # Muovi, Duplica, Sposta, Ruota, then "Scala": base (20, 20), size point (140, 20) level
        # with it. The line's extents are 60 x 30: twice as wide, and as high, not flattened.
        self.clic_disegno(cornice, 50, 35)
        self.modifica(p, 4, "program_mirror_scala_raccordo_menu_scala")
        self.punto_da_tastiera(p, 20, 20)
        self.punto_da_tastiera(p, 140, 20)
        self.schermo.tasti("Escape")
        self.quieto()
        self.schermo.schermata("program_mirror_scala_raccordo_scala")
        salvato = self.salva(disegno, lambda e: "2,20,20,80,50,13,1,1,1" not in e, "the line scaled")
        self.assertIn("2,20,20,140,80,13,1,1,1", salvato)

        # "Spigoli" > "Raccordo", radius 20, one pick on the horizontal side 6 units (about 17
        # pixels) from the corner: the arc and both sides cut back to it.
        self.schermo.tasti("Escape")
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + SCHEDA_SPIGOLI[0], fy + SCHEDA_SPIGOLI[1])
        self.quieto()
        self.schermo.clic(fx + PRIMO_PULSANTE[0] - 4 + PASSO_SPIGOLI, fy + PRIMO_PULSANTE[1])
        self.quieto()
        self.scrivi_valore(p, "20")
        self.schermo.attiva(cornice)
        self.clic_disegno(cornice, 144, 150)
        self.schermo.schermata("program_mirror_scala_raccordo_raccordo")
        raccordato = {"3,130,170,20,270,0,13,1,1,1", "2,150,170,150,230,13,1,1,1", "2,50,150,130,150,13,1,1,1"}
        self.salva(disegno, lambda e: raccordato <= e, "the corner filleted")
        self.schermo.tasti("Escape")
        self.chiudi(p)

    def test_retta_con_il_suo_stile_riscritta_col_suo_stile(self):
        disegno = self.file("retta.qdx", DISEGNO_RETTA)
        p, cornice = self.apri(disegno, "retta.qdx")
        self.schermo.schermata("program_mirror_scala_raccordo_retta")
        salvato = self.salva(disegno, lambda e: any(r.startswith("6,0,1,-100,") for r in e), "the drawing saved")
        self.assertIn("6,0,1,-100,255,2,1,1", salvato)
        self.chiudi(p)


if __name__ == "__main__":
    unittest.main()
