"""Cleaning a drawing of overlaps as a draughtsman does: the view's key S on two arcs of one circle,
the short one lying inside the one that runs through 0 degrees; the tolerance box and the report
answered; the file saved; Ctrl+Z. Modifica > "Offset interno" (copy off, as the program starts) on a
square too small for the distance, then on a large one, and Ctrl+Z."""

import unittest

from programma import FoglioPieno, attendi, righe_file

# A sheet 400 x 250 (it sets the view) and two arcs of the circle at (200, 125) of radius 50: one
# from 300 to 60 degrees through 0, one from 310 to 350 degrees lying on it.
FOGLIO = ("*** MIRKOL v 2.0/1998 ***\n"
               "200,1,43,1,0,14,Uno\n"
               "2,0,0,400,0,14,1,1,1\n"
               "2,400,0,400,250,14,1,1,1\n"
               "2,400,250,0,250,14,1,1,1\n"
               "2,0,250,0,0,14,1,1,1\n"
               "3,200,125,50,300,60,13,1,1,1\n"
               "3,200,125,50,310,350,13,1,1,1\n")


# The sheet, a square 100 x 100 and a square 10 x 10.
DISEGNO_OFFSET = ("*** MIRKOL v 2.0/1998 ***\n"
                  "200,1,43,1,0,14,Uno\n"
                  "2,0,0,400,0,14,1,1,1\n"
                  "2,400,0,400,250,14,1,1,1\n"
                  "2,400,250,0,250,14,1,1,1\n"
                  "2,0,250,0,0,14,1,1,1\n"
                  "2,50,50,150,50,13,1,1,1\n"
                  "2,150,50,150,150,13,1,1,1\n"
                  "2,150,150,50,150,13,1,1,1\n"
                  "2,50,150,50,50,13,1,1,1\n"
                  "2,250,100,260,100,13,1,1,1\n"
                  "2,260,100,260,110,13,1,1,1\n"
                  "2,260,110,250,110,13,1,1,1\n"
                  "2,250,110,250,100,13,1,1,1\n")
PICCOLO = {"2,250,100,260,100,13,1,1,1", "2,260,100,260,110,13,1,1,1", "2,260,110,250,110,13,1,1,1",
           "2,250,110,250,100,13,1,1,1"}
GRANDE = {"2,50,50,150,50,13,1,1,1", "2,150,50,150,150,13,1,1,1", "2,150,150,50,150,13,1,1,1",
          "2,50,150,50,50,13,1,1,1"}


def segmenti(percorso):
    return {r for r in righe_file(percorso) if r.startswith("2,")}


def curve(percorso):
    """The arc and circle records, as a sorted list."""
    return sorted(r for r in righe_file(percorso) if r.startswith(("3,", "4,")))


class Sovrapposizioni(FoglioPieno):

    def salva(self, disegno, condizione, descrizione):
        self.schermo.tasti("ctrl+s")

        def letti():
            c = curve(disegno)
            return condizione(c) and c
        return attendi(letti, descrizione)

    def finestra_nuova(self, p, cornice, descrizione):
        return attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre(".", p.pid) if f != cornice],
                       descrizione)[0]

    def rispondi(self, p, cornice, nome, descrizione):
        finestra = self.finestra_nuova(p, cornice, descrizione)
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.attiva(finestra)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and finestra not in self.schermo.finestre(".", p.pid), descrizione + " closed")

    def test_arco_dentro_un_arco_per_zero(self):
        disegno = self.file("foglio.qdx", FOGLIO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"foglio\.qdx", "program_sovrapposizioni_e_offset_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)

        # The view's key S, nothing selected: the tolerance box, then the report. The short arc
        # goes; the long one stays as it was (it was made a full circle with the short one). A
        # click gives the view the keys, below and left of the arcs: a selection window it may
        # close takes neither.
        self.clic_disegno(cornice, 150, 100)
        self.schermo.tasti("s")
        self.rispondi(p, cornice, "program_sovrapposizioni_e_offset_tolleranza", "the tolerance box")
        self.rispondi(p, cornice, "program_sovrapposizioni_e_offset_rapporto", "the report")
        self.schermo.attiva(cornice)
        self.schermo.schermata("program_sovrapposizioni_e_offset_sovrapposizioni")
        self.salva(disegno, lambda c: c == ["3,200,125,50,300,60,13,1,1,1"], "the short arc removed")

        self.schermo.tasti("ctrl+z")
        self.salva(disegno, lambda c: len(c) == 2, "both arcs back")
        self.assertEqual(curve(disegno), ["3,200,125,50,300,60,13,1,1,1", "3,200,125,50,310,350,13,1,1,1"])


    def test_offset_interno_che_non_entra_lascia_il_profilo(self):
        disegno = self.file("offset.qdx", DISEGNO_OFFSET)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"offset\.qdx", "program_sovrapposizioni_e_offset_offset_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # Modifica with nothing selected and nothing to undo: Muovi, Duplica, Allinea, Offset,
        # Offset esterno, then "Offset interno"; its distance 8.
        self.schermo.tasti("alt+m", *(["Down"] * 5))
        self.quieto()
        self.schermo.schermata("program_sovrapposizioni_e_offset_offset_menu")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        distanza = self.finestra_nuova(p, cornice, "the distance box")
        self.schermo.attiva(distanza)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("8")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and distanza not in self.schermo.finestre(".", p.pid), "the distance given")
        self.schermo.attiva(cornice)
        # The small square has no inner offset at 8: it stays (it was erased, nothing in its
        # place). The command repeats: the large square is replaced by its offset.
        self.clic_disegno(cornice, 255, 100)
        self.clic_disegno(cornice, 100, 50)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_sovrapposizioni_e_offset_offset")
        self.schermo.tasti("ctrl+s")
        interno = {"2,58,58,142,58,13,1,1,1", "2,142,58,142,142,13,1,1,1", "2,142,142,58,142,13,1,1,1",
                   "2,58,142,58,58,13,1,1,1"}
        fatto = attendi(lambda: (lambda e: interno <= e and e)(segmenti(disegno)), "the large square's offset")
        self.assertTrue(PICCOLO <= fatto, fatto)
        self.assertFalse(GRANDE & fatto, fatto)
        self.assertEqual(len(fatto), 12, fatto)
        self.schermo.tasti("ctrl+z", "ctrl+s")
        attendi(lambda: (lambda e: GRANDE <= e and PICCOLO <= e and len(e) == 12 and e)(segmenti(disegno)),
                "the large square back")


if __name__ == "__main__":
    unittest.main()
