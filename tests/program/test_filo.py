"""A drawing with wire steps opened from the command line: the steps drawn in the view, a line drawn
and the drawing saved, the line undone and saved again; the wire section comes back each time as it
was read, once, ended by its end line. A stub placed through Strumenti > Filo on the step's
contour becomes its sub-step in the saved section. A round die drawn as one circle is made a wire
contour from the menu, by "Profilo chiuso" and by "Profilo(i)"."""

import re
import unittest

from programma import DISEGNO, FiloProva, attendi, colori_in, righe_segmenti

# A cylindrical step round a rectangle inside the drawing's outline, started by a go-to point; the
# wire section as the program writes it.
SEZIONE_FILO = ("[EROSIONE]\n"
                "Layer=0,\n"
                "Data=30,0,0,0\n"
                "Generali=0,0,2,0,\"\"\n"
                "Step0=1,1,0,1,Cilindrico\n"
                "    EnteXY0=2,100,50,300,50,16,1,1,-2\n"
                "    EnteXY1=2,300,50,300,200,16,1,1,-2\n"
                "    EnteXY2=2,300,200,100,200,16,1,1,-2\n"
                "    EnteXY3=2,100,200,100,50,16,1,1,-2\n"
                "Step1=2,0,Vai\n"
                "    EnteXY=10,100,50,0,16777218,0,-2\n"
                "Step2=-1\n"
                "[FINE]\n")


def sezione_filo(percorso):
    """The text from the wire section's header to its end line, line ends as LF."""
    with open(percorso, newline="", errors="replace") as f:
        testo = f.read().replace("\r\n", "\n")
    inizio = testo.find("[EROSIONE]")
    if inizio < 0:
        return ""
    fine = testo.find("[FINE]\n", inizio)
    return testo[inizio:fine + len("[FINE]\n")] if fine >= 0 else testo[inizio:]


class Filo(FiloProva):

    def test_passi_filo_disegnati_e_risalvati(self):
        disegno = self.file("filo.qdx", DISEGNO + "0\n\n" + SEZIONE_FILO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"filo\.qdx", "program_filo_avvio")
        self.assertTrue(self.nessuna_domanda(p, 1), "the wire section read without a question")
        # The steps are drawn: the view holds more colours than the drawing's lines and background.
        def magenta_giallo():
            png = self.schermo.schermata("program_filo_passi")
            conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
            # Magenta or yellow paths, or the cyan mark where the wire is threaded.
            return sum(n for c, n in conti.items()
                       if (c[0] > 200 and c[2] > 200 and c[1] < 80) or (c[0] > 200 and c[1] > 200 and c[2] < 80)
                       or (c[1] > 200 and c[2] > 200 and c[0] < 80)) > 50
        # The steps are painted after the drawing: waited for, not caught at the first look.
        attendi(lambda: self.vivo(p) and magenta_giallo(), "wire steps drawn in their variant's colour")

        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.salva_e_attendi(disegno, 5)
        self.assertEqual(sezione_filo(disegno), SEZIONE_FILO)
        # Undo of the line and a second save: the section is still written once.
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, 4)
        with open(disegno, errors="replace") as f:
            self.assertEqual(f.read().count("[EROSIONE]"), 1)
        self.assertEqual(sezione_filo(disegno), SEZIONE_FILO)
        self.assertEqual(len(righe_segmenti(disegno)), 4)

    def test_stub_posato_dal_menu_filo(self):
        rettangolo = ("2,100,50,300,50,14,1,1,1\n2,300,50,300,200,14,1,1,1\n"
                      "2,300,200,100,200,14,1,1,1\n2,100,200,100,50,14,1,1,1\n")
        disegno = self.file("stub.qdx", DISEGNO + rettangolo + "0\n\n" + SEZIONE_FILO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"stub\.qdx", "program_filo_stub_avvio")
        self.schermo.attiva(cornice)
        # The drawing's own rectangle lies under the step's contour. The go-to point, a cyan
        # disc, marks its lower left corner: the click goes on the lower edge to its right, where
        # the stub's automatic snap takes the drawing's edge.
        png = self.schermo.schermata("program_filo_stub_passo")
        larghezza, altezza, rgb = self.schermo.pixel(png)
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        ciano = []
        for y in range(max(vy, 0), min(vy + vh, altezza)):
            for x in range(max(vx, 0), min(vx + vw, larghezza)):
                i = 3 * (y * larghezza + x)
                if rgb[i] < 80 and rgb[i + 1] > 200 and rgb[i + 2] > 200:
                    ciano.append((x, y))
        self.assertTrue(ciano, "the go-to point drawn")
        fondo = max(y for x, y in ciano)
        disco = [(x, y) for x, y in ciano if y > fondo - 20]
        punto = (sum(x for x, y in disco) // len(disco) + 100, sum(y for x, y in disco) // len(disco))
        # Strumenti > Filo by the keyboard: from Crea seven menus to the right, "f" opens the
        # wire popup. Taglio conico first, then Stub da cursore below the two modes, the three
        # profile commands and the three point steps (the stubs want the taper mode).
        def menu_filo(giu):
            self.schermo.tasti("alt+c", *(["Right"] * 7), "f")
            self.schermo.tasti(*(["Down"] * giu), "Return")
        menu_filo(0)
        menu_filo(8)
        self.schermo.clic(*punto)
        self.schermo.tasti("Escape")
        self.salva_e_attendi(disegno, 8)
        sezione = attendi(lambda: "SubStep=5," in sezione_filo(disegno) and sezione_filo(disegno),
                          "the stub saved as a sub-step of the cylindrical step")
        self.assertIn("        SubEnteXY=", sezione)
        self.assertEqual(sezione.count("Step0=1,"), 1)

    def test_matrice_tonda_da_un_cerchio(self):
        disegno = self.file("tonda.qdx", DISEGNO + "4,200,125,50,14,1,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"tonda\.qdx", "program_filo_tonda_avvio")

        def menu_filo(giu):
            self.schermo.tasti("alt+c", *(["Right"] * 7), "f")
            self.schermo.tasti(*(["Down"] * giu), "Return")
        destra, sinistra, sopra = (self.punto_disegno(cornice, "program_filo_tonda_vista", x, y)
                                   for x, y in ((250, 125), (150, 125), (200, 175)))
        # "Profilo chiuso": one click on the circle.
        menu_filo(3)
        self.schermo.clic(*destra)
        self.schermo.tasti("Escape")
        # "Profilo(i)": the circle is the first and the last entity of its profile.
        menu_filo(2)
        self.schermo.clic(*sinistra)
        self.schermo.clic(*sopra)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_filo_tonda_passi")
        self.assertTrue(self.nessuna_domanda(p, 1), "no message about the circle")
        sezione = self.salva_e_leggi(lambda: sezione_filo(disegno), lambda t: "[FINE]" in t, "the wire steps saved")
        # Two steps, each with the circle alone as its contour (behind its attribute block).
        self.assertEqual(len(re.findall(r"\nStep\d=1,", sezione)), 2, sezione)
        self.assertEqual(len(re.findall(r"\n4,200,125,-?50,", sezione)), 2, sezione)
        self.assertEqual(sezione.count("EnteXY1="), 0, sezione)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
