"""A DXF opened from the command line: the frame shows first and the import options come over
it; its black lines (colour 7) are seen on the dark view; the drawing's keys and menu are
there (Ctrl+S asks for the name). Then a second drawing by File > Apri: its menu too, Save works, and
the layer combo lists its layers; another layer chosen takes the next line."""

import os
import unittest

from programma import DISEGNO, DXF_CONTORNO, ProvaProgramma, attendi, colori_in, righe_segmenti, scrivi_dxf


class Dxf(ProvaProgramma):

    def chiari_nella_vista(self, cornice, nome):
        png = self.schermo.schermata(nome)
        conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
        return sum(n for c, n in conti.items() if min(c) > 200)

    def test_dxf_dalla_riga_di_comando_poi_un_secondo_disegno(self):
        dxf = self.file("pezzo.dxf")
        scrivi_dxf(DXF_CONTORNO, dxf)
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        # The program's frame is up under the import options.
        attendi(lambda: [f for f in self.schermo.finestre("^Vantrel", p.pid) if f != opzioni], "the frame under the options")
        self.schermo.schermata("program_dxf_opzioni")
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"pezzo", p.pid), "the DXF's frame")[0]
        # Black lines drawn light on the dark view.
        attendi(lambda: self.chiari_nella_vista(cornice, "program_dxf") > 300, "the DXF's lines seen")

        # The drawing's menu bar and keys: Ctrl+S asks where to save the imported drawing.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva", p.pid), "the save dialog")[0]
        self.schermo.schermata("program_dxf_salva")
        self.schermo.attiva(salva)
        self.schermo.tasti("Escape")
        self.quieto()
        self.schermo.attiva(cornice)

        # A second drawing by File > Apri (Ctrl+O), its name typed in the file dialog.
        disegno = self.file("secondo.qdx", DISEGNO)
        self.schermo.tasti("ctrl+o")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Apri", p.pid), "the open dialog")[0]
        self.schermo.attiva(dialogo)
        self.schermo.scrivi(disegno)
        self.schermo.tasti("Return")
        cornice = self.vista_dipinta(p, r"secondo\.qdx", "program_secondo")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        salvate = self.salva_e_attendi(disegno, 5)
        # The new line went to the current layer ("Due"); the combo lists both layers and "Uno",
        # above it, is chosen there.
        self.apri_combo_livelli(cornice)
        self.quieto()
        self.schermo.schermata("program_combo_livelli")
        self.schermo.tasti("Up", "Return")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 80)
        ultime = self.salva_e_attendi(disegno, 6)
        nuova = [r for r in ultime if r not in salvate]
        self.assertEqual(len(nuova), 1, ultime)
        prima = [r for r in salvate if r not in righe_segmenti(self.file("x.qdx", DISEGNO))]
        self.assertEqual(len(prima), 1, salvate)
        # The fields after the points: colour, style, width, layer.
        self.assertEqual(prima[0].split(",")[8], "2", prima)
        self.assertEqual(nuova[0].split(",")[8], "1", nuova)


        # Keys of the view: Space starts the previous command again (the line a right click left),
        # "D" doubles the zoom and "A" fits the drawing back, F12 shows and hides the key-hint bar.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", "Down", "Right", "Return")
        self.disegna_linea(cornice, 160)
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.clic(x + w // 2, y + h // 4, 3)
        self.schermo.tasti("space")
        self.disegna_linea(cornice, 220)
        self.schermo.tasti("Escape")
        self.salva_e_attendi(disegno, 8)
        area = self.area_vista(cornice, tutta=True)

        def vista(nome):
            self.quieto()
            return colori_in(self.schermo.pixel(self.schermo.schermata(nome)), area)
        prima = vista("program_tasti_prima")
        self.schermo.tasti("d")
        self.assertNotEqual(vista("program_tasto_d"), prima, "D changed nothing")
        self.schermo.tasti("a")
        self.assertEqual(vista("program_tasto_a"), prima, "A did not fit the drawing back")
        intera = (0, 0) + self.schermo.geometria(cornice)[2:]
        senza = colori_in(self.schermo.pixel(self.schermo.schermata("program_tasto_f12_prima")), intera)
        self.schermo.tasti("F12")
        self.quieto()
        con = colori_in(self.schermo.pixel(self.schermo.schermata("program_tasto_f12")), intera)
        self.assertNotEqual(con, senza, "F12 showed no key-hint bar")
        self.schermo.tasti("F12")

    def test_importa_disegno_tiene_il_nome_del_livello(self):
        """File > Importa disegno (Ctrl+I) of a DXF whose outline lies on its layer "Contorno",
        placed at 0, 0 typed in a new drawing, saved: the outline's four lines lie on a layer named
        "Contorno", as File > Apri keeps it (they went to "Livello 15"), visible, selectable and
        editable as an opened layer is (it came hidden and switched off, and no lead went on it)."""
        dxf = self.file("pezzo.dxf")
        scrivi_dxf(DXF_CONTORNO, dxf)
        p = self.avvia()
        cornice = self.cornice(p, r"Disegno1")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+i")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import$", p.pid), "the import dialog")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(dxf)
        self.schermo.tasti("Return")
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import \\(DWG", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Import", p.pid), "the import windows closed")
        self.quieto(p)
        self.schermo.attiva(cornice)
        self.punto_da_tastiera(p, 0, 0)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_importa_dxf_posato")
        disegno = os.path.join(self.cartella, "importato.qdx")
        self.schermo.tasti("ctrl+s")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva", p.pid), "the save dialog")[0]
        self.schermo.attiva(salva)
        self.schermo.scrivi(disegno)
        self.schermo.tasti("Return")
        attendi(lambda: os.path.exists(disegno) and len(righe_segmenti(disegno)) >= 4, "the imported drawing saved")
        with open(disegno, errors="replace") as f:
            righe = [r.strip().split(",") for r in f]
        livelli = {r[1]: r[6] for r in righe if r[0] == "200" and len(r) >= 7}
        contorno = [n for n, nome in livelli.items() if nome == "Contorno"]
        self.assertEqual(len(contorno), 1, "layers saved: %r" % livelli)
        interruttori = [int(r[2]) for r in righe if r[0] == "200" and len(r) >= 7 and r[1] == contorno[0]][0]
        self.assertEqual(interruttori & 0xF, 0xB, "the imported layer's flags: %#x" % interruttori)
        sul_contorno = [r for r in righe if r[0] == "2" and r[-1] == contorno[0]]
        self.assertEqual(len(sul_contorno), 4, righe)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
