"""Parametric figures, background pictures and inlays walked as a user walks them: typed values,
wrong values, undo after each step and the saved drawing read back."""

import os
import time
import unittest

import subprocess

from programma import (DISEGNO, SCELTA_FIGURA, ProvaProgramma, attendi, colori_in, luci_telecamera, pixel_in, righe_file,
                       righe_segmenti, testo_domanda)

# The chooser of a parametric figure's script, titled as Ctrl+D asks.

# A rectangle of typed width and height.
RETTANGOLO_PAR = ("$IMAGE:\n"
                  "$INPUT:L     40        Larghezza\n"
                  "$INPUT:H     20        Altezza\n"
                  "$TRACE: LINE = 0 , 0 , L , 0\n"
                  "$TRACE: LINE = L , 0 , L , H\n"
                  "$TRACE: LINE = L , H , 0 , H\n"
                  "$TRACE: LINE = 0 , H , 0 , 0\n")


# The same written with free spacing: the inputs' names take their values, "L" is no name.
RETTANGOLO_SPAZI_PAR = ("$IMAGE:\n"
                        "$INPUT: L 40 Larghezza\n"
                        "$INPUT: H 20 Altezza\n"
                        "$VARIABLE:CX\n"
                        "$FORMULA: CX = L/2\n"
                        "$TRACE: LINE = 0 , 0 , L , 0\n")


# A plate with a square hole, its lead-in placed by the script with the length typed: 5 fits in
# the hole, 50 would cross the part.
FORO_CON_ATTACCO_PAR = ("$IMAGE:\n"
                        "$INPUT:L1    5         Attacco\n"
                        "$TRACE: LINE = 0 , 0 , 100 , 0\n"
                        "$TRACE: LINE = 100 , 0 , 100 , 100\n"
                        "$TRACE: LINE = 100 , 100 , 0 , 100\n"
                        "$TRACE: LINE = 0 , 100 , 0 , 0\n"
                        "$TRACE: LINE = 40 , 40 , 60 , 40\n"
                        "$TRACE: LINE = 60 , 40 , 60 , 60\n"
                        "$TRACE: LINE = 60 , 60 , 40 , 60\n"
                        "$TRACE: LINE = 40 , 60 , 40 , 40\n"
                        "$TRACE: LEADIN = 50 , 41 , L1 , 5 , 0\n")


# A 100 x 40 rectangle with its four corners rounded by the radius typed: 10 fits, 20 (half the
# short side) takes the short sides whole, 25 runs past the end of a short side at the third corner.
RACCORDI_PAR = ("$IMAGE:\n"
                "$INPUT:R     10        Raggio\n"
                "$TRACE: LINE = 0 , 0 , 100 , 0\n"
                "$TRACE: LINE = 100 , 0 , 100 , 40\n"
                "$TRACE: LINE = 100 , 40 , 0 , 40\n"
                "$TRACE: LINE = 0 , 40 , 0 , 0\n"
                "$TRACE: FILLET = 1 , 1 , R\n"
                "$TRACE: FILLET = 99 , 1 , R\n"
                "$TRACE: FILLET = 99 , 39 , R\n"
                "$TRACE: FILLET = 1 , 39 , R\n")


# A photograph of a light slab lying on a dark table, in pixels (width, height) and the slab's
# corners in drawing units (the picture is placed at the origin, one unit a pixel).
FOTO = (240, 180)
LASTRA_IN_FOTO = [(60, 45), (185, 52), (178, 135), (55, 128)]


def distanza_dal_segmento(q, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    l2 = dx * dx + dy * dy
    t = max(0.0, min(1.0, ((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / l2)) if l2 else 0.0
    return ((q[0] - a[0] - t * dx) ** 2 + (q[1] - a[1] - t * dy) ** 2) ** 0.5


def foto_di_lastra(percorso):
    """The photograph as a PNG: table grey 45 and slab grey 205 with noise, the slab's edges
    sharp on two sides, fading over eight pixels with a shadow on the table on the other two."""
    import random
    caso = random.Random(7)
    w, h = FOTO
    lati = list(zip(LASTRA_IN_FOTO, LASTRA_IN_FOTO[1:] + LASTRA_IN_FOTO[:1]))
    righe = bytearray()
    for riga in range(h):
        y = h - 1 - riga + 0.5
        for colonna in range(w):
            q = (colonna + 0.5, y)
            distanze = [distanza_dal_segmento(q, a, b) for a, b in lati]
            lato = distanze.index(min(distanze))
            dentro = False
            for (ax, ay), (bx, by) in lati:
                if (ay > y) != (by > y) and q[0] < (bx - ax) * (y - ay) / (by - ay) + ax:
                    dentro = not dentro
            s = min(distanze) if dentro else -min(distanze)
            m = 4.0 if lato in (1, 2) else 0.6
            t = max(0.0, min(1.0, (s + m) / (2 * m)))
            g = 45 + 160 * t
            if lato in (1, 2) and -m - 14 < s < -m:
                g -= 15 * (1 + (s + m) / 14)
            righe.append(max(0, min(255, int(g + caso.randint(-20, 20)))))
    grezza = percorso + ".pgm"
    with open(grezza, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (w, h) + bytes(righe))
    subprocess.run(["convert", grezza, "-type", "TrueColor", percorso], check=True)


def segmenti_numeri(righe):
    return [tuple(float(v) for v in r.split(",")[1:5]) for r in righe]


class FigureEImmagini(ProvaProgramma):

    def apri_figura(self, nome_figura, testo, nome, prima=()):
        """The drawing opened, the keys prima pressed in it, Ctrl+D, the script chosen, its dialog
        shown (the message that it has no template answered)."""
        disegno = self.file("pezzo.qdx", DISEGNO)
        figura = self.file(nome_figura, testo)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", nome + "_aperto")
        self.pronto(p)
        self.schermo.attiva(cornice)
        if prima:
            self.schermo.tasti(*prima)
            self.quieto()
        self.schermo.tasti("ctrl+d")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre(SCELTA_FIGURA, p.pid), "the open dialog")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(figura)
        self.schermo.tasti("Return")
        # A template without dimensions is said once.
        self.quieto()
        self.chiudi_domande(p, nome + "_avviso")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Figura parametrica", p.pid),
                          "the figure's dialog")[0]
        self.schermo.attiva(dialogo)
        self.quieto()
        self.schermo.schermata(nome + "_dialogo")
        return disegno, figura, p, cornice, dialogo

    def figura_100_per_50(self, nome):
        """The rectangle's figure opened, 100 and 50 typed row after row (OK not pressed yet)."""
        disegno, figura, p, cornice, dialogo = self.apri_figura("RETT.PAR", RETTANGOLO_PAR, nome)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("100")
        self.schermo.tasti("Return", "ctrl+a")
        self.schermo.scrivi("50")
        self.schermo.tasti("Return")
        self.quieto()
        return disegno, figura, p, cornice, dialogo

    def test_figura_parametrica(self):
        """Ctrl+D: the open dialog (it read freed memory and ended the program), the figure's
        dialog with the first value ready to be typed over (Enter pressed the file button and
        opened the chooser again), the values typed row after row, OK keeps them beside the
        script; Annulla closes, the drawing unchanged."""
        disegno, figura, p, cornice, dialogo = self.figura_100_per_50("program_figure_parametriche_e_immagini_par")
        self.schermo.schermata("program_figure_parametriche_e_immagini_par_valori")
        self.assertFalse(self.schermo.finestre(SCELTA_FIGURA, p.pid), "Enter in a value opened the file chooser")
        self.assertTrue(self.nessuna_domanda(p, 1), "values typed without a question")
        # OK (the button): the values are kept beside the script.
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        dat = figura[:-4] + ".DAT"
        valori = attendi(lambda: self.vivo(p) and os.path.exists(dat) and " ".join(righe_file(dat)).split(), "the values kept")
        self.assertEqual([float(v) for v in valori], [100.0, 50.0])
        self.schermo.tasti("Escape")
        self.quieto()
        # Annulla: the dialog closes; nothing was placed.
        dialogo = self.schermo.finestre("^Figura parametrica", p.pid)
        if dialogo:
            self.clic_in_dialogo(dialogo[0], 420, 290, 383, 275)
            attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Figura parametrica", p.pid), "closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.schermo.tasti("ctrl+s")
        self.quieto()
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.vivo(p)

    def test_figura_scritta_a_spazi_liberi(self):
        """A figure whose inputs are written with free spacing: OK gives "MATH ERROR" with the
        script's file and line and the fixed columns the inputs are read in; answered, the dialog
        stays open (it closed after "In mancanza del file per le quote ...")."""
        _, _, p, _, dialogo = self.apri_figura("SPAZI.PAR", RETTANGOLO_SPAZI_PAR, "program_figure_parametriche_spazi")
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        domanda = self.domanda(p)
        self.schermo.schermata("program_figure_parametriche_spazi_errore")
        testo = testo_domanda(self, p, domanda)
        for atteso in ("MATH ERROR : $FORMULA: CX = L/2", "Errore nel file SPAZI.PAR alla riga 5.",
                       "colonne fisse", "nome nelle colonne 1-6, valore nelle colonne 7-16",
                       "La riga 2 non le rispetta:\n$INPUT: L 40 LARGHEZZA"):
            self.assertIn(atteso, testo)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        self.quieto()
        self.assertTrue(self.nessuna_domanda(p), "a second message after the math error")
        self.assertTrue(self.schermo.finestre("^Figura parametrica", p.pid), "the figure's dialog closed")
        self.schermo.schermata("program_figure_parametriche_spazi_dopo")

    def test_attacco_della_figura_fuori_dallo_sfrido(self):
        """A figure whose lead-in, at the length typed, would cross the part: the lead-in commands'
        message, once, naming the lengths; answered, the dialog stays open to correct the value."""
        _, _, p, _, _ = self.apri_figura("FORO.PAR", FORO_CON_ATTACCO_PAR, "program_figure_parametriche_attacco")
        self.assertTrue(self.nessuna_domanda(p, 1), "the lead-in of 5 refused")
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("50")
        self.schermo.tasti("Return")
        domanda = self.domanda(p)
        self.schermo.schermata("program_figure_parametriche_attacco_rifiutato")
        testo = testo_domanda(self, p, domanda)
        self.assertIn("non sta nello sfrido", testo)
        self.assertIn("con L1 50", testo)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        self.quieto()
        self.assertTrue(self.nessuna_domanda(p), "a second message after the refused lead-in")
        self.assertTrue(self.schermo.finestre("^Figura parametrica", p.pid), "the figure's dialog closed")

    def test_raccordi_della_figura(self):
        """A figure whose fillets take the radius typed: 25 does not fit the 40-high sides and is
        refused with "MATH ERROR" naming the FILLET line; answered, the dialog stays open; 20 is
        placed with a click and saved as four arcs and the two long sides shortened to 60, the
        short sides gone."""
        disegno, _, p, cornice, dialogo = self.apri_figura("RACC.PAR", RACCORDI_PAR, "program_figure_parametriche_raccordi")
        self.assertTrue(self.nessuna_domanda(p, 1), "the fillets of 10 refused")
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("25")
        self.schermo.tasti("Return")
        domanda = self.domanda(p)
        self.schermo.schermata("program_figure_parametriche_raccordi_rifiutato")
        testo = testo_domanda(self, p, domanda)
        for atteso in ("MATH ERROR : $TRACE: FILLET = 99 , 39 , R", "Il raccordo di raggio 25 non entra nello spigolo",
                       "Errore nel file RACC.PAR alla riga 9."):
            self.assertIn(atteso, testo)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        self.quieto()
        self.assertTrue(self.nessuna_domanda(p), "a second message after the refused fillet")
        self.assertTrue(self.schermo.finestre("^Figura parametrica", p.pid), "the figure's dialog closed")
        self.schermo.attiva(dialogo)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("20")
        self.schermo.tasti("Return")
        self.quieto()
        self.assertTrue(self.nessuna_domanda(p, 1), "the fillets of 20 refused")
        self.schermo.schermata("program_figure_parametriche_raccordi_20")
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        self.quieto()
        x, y, w, h = self.area_vista(cornice, tutta=True)
        cx, cy = x + w // 2, y + h // 2
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx - 20), str(cy - 10))
        self.quieto()
        self.schermo.clic(cx, cy)
        self.quieto()
        self.schermo.schermata("program_figure_parametriche_raccordi_posta")
        self.schermo.tasti("Escape")
        self.schermo.attiva(cornice)
        righe = self.salva_e_attendi(disegno, 6)
        nuovi = [s for s in segmenti_numeri(righe) if s not in segmenti_numeri(righe_segmenti(self.file("x.qdx", DISEGNO)))]
        self.assertEqual(len(nuovi), 2, righe)
        for x1, y1, x2, y2 in nuovi:
            self.assertAlmostEqual(abs(x2 - x1), 60, 3)
            self.assertAlmostEqual(y1, y2, 3)
        archi = [r for r in righe_file(disegno) if r.startswith("3,")]
        self.assertEqual(len(archi), 4, archi)
        self.vivo(p)

    def test_esc_di_prima_non_ferma_la_figura(self):
        """ESC pressed in the drawing, then Ctrl+D and a figure of 600 statements: the figure's
        dialog opens with its preview (the old ESC stopped the run: "Esecuzione della figura
        parametrica interrotta." and no dialog)."""
        lunga = "$IMAGE:\n" + "".join("$TRACE: LINE = %d , 0 , %d , 20\n" % (i % 100, i % 100) for i in range(600))
        _, _, p, _, _ = self.apri_figura("LUNGA.PAR", lunga, "program_figure_parametriche_esc", prima=("Escape",))
        self.assertTrue(self.nessuna_domanda(p, 1), "a message after the figure's dialog opened")
        self.assertTrue(self.schermo.finestre("^Figura parametrica", p.pid), "the figure's dialog closed")
        self.vivo(p)

    def lato_orizzontale(self, png, cx, cy):
        """Some row near the cursor holds a light (inverted over the blue) horizontal run of 100 pixels: an edge of the
        dragged rectangle (the rubber line from its reference point is slanted)."""
        pixel = self.schermo.pixel(png)
        for y in range(cy - 150, cy + 150):
            corsa = 0
            for x in range(cx - 300, cx + 300):
                r, g, _ = pixel_in(pixel, x, y)
                corsa = corsa + 1 if r > 100 and g > 100 else 0
                if corsa >= 100:
                    return True
        return False

    def visibile(self, finestra):
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        return "IsViewable" in testo

    def test_figura_posta_col_clic(self):
        """Ctrl+D, values 100 and 50, OK: the main window stays on screen, the figure follows the
        mouse and a click places it there; saved, then Ctrl+Z takes it away."""
        disegno, _, p, cornice, dialogo = self.figura_100_per_50("program_figure_parametriche_e_immagini")
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        self.quieto()
        self.schermo.schermata("program_figure_parametriche_e_immagini_dopo_ok")
        self.assertTrue(self.visibile(cornice), "the main window went away with the figure's dialog")
        # The figure follows the mouse; a click in the middle of the drawing places it.
        x, y, w, h = self.area_vista(cornice, tutta=True)
        cx, cy = x + w // 2, y + h // 2
        for k in range(5):
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx - 60 + 12 * k), str(cy - 30 + 6 * k))
            time.sleep(0.2)
        self.quieto()
        trascina = self.schermo.schermata("program_figure_parametriche_e_immagini_trascina")
        self.assertTrue(self.lato_orizzontale(trascina, cx, cy), "the figure does not follow the mouse")
        self.schermo.clic(cx, cy)
        self.quieto()
        self.schermo.schermata("program_figure_parametriche_e_immagini_posta")
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx + 150), str(cy + 100))
        self.quieto()
        self.schermo.schermata("program_figure_parametriche_e_immagini_dopo_posta")
        self.schermo.tasti("Escape")
        self.schermo.attiva(cornice)
        righe = self.salva_e_attendi(disegno, 8)
        nuovi = [s for s in segmenti_numeri(righe) if s not in segmenti_numeri(righe_segmenti(self.file("x.qdx", DISEGNO)))]
        self.assertEqual(len(nuovi), 4, righe)
        xs = [v for s in nuovi for v in (s[0], s[2])]
        ys = [v for s in nuovi for v in (s[1], s[3])]
        self.assertAlmostEqual(max(xs) - min(xs), 100, 3)
        self.assertAlmostEqual(max(ys) - min(ys), 50, 3)
        # Clicked in the middle of the 400 x 250 outline the figure lies near its middle.
        centro = ((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2)
        self.assertLess(abs(centro[0] - 200), 80, centro)
        self.assertLess(abs(centro[1] - 125), 80, centro)
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.salva_e_attendi(disegno, 4)
        self.vivo(p)


    def pulsante_telecamera(self, nome):
        """The camera button of the shown image toolbar (red light, grey body, blue lens)."""
        for x, y in luci_telecamera(self.schermo.pixel(self.schermo.schermata(nome)), corpo=0):
            return x + 2, y + 5
        return None

    def bianchi_nella_vista(self, cornice, nome):
        conti = colori_in(self.schermo.pixel(self.schermo.schermata(nome)), self.area_vista(cornice, tutta=True))
        return sum(n for c, n in conti.items() if min(c) > 240)

    def grigi_chiari_nella_vista(self, cornice, nome):
        conti = colori_in(self.schermo.pixel(self.schermo.schermata(nome)), self.area_vista(cornice, tutta=True))
        return sum(n for c, n in conti.items() if c[0] == c[1] == c[2] and c[0] > 150)

    def immagine_dal_file(self, p, x, y, percorso, nome):
        """The camera button with "File Image" chosen: its configuration (once) answered, the
        file typed in the chooser."""
        self.schermo.clic(x, y)
        def chiesta():
            self.vivo(p)
            for c in self.schermo.finestre("^Configurazione$", p.pid):
                self.schermo.attiva(c)
                self.schermo.tasti("Return")
                self.quieto()
            return self.schermo.finestre("^File Bitmap$", p.pid)
        scelta = attendi(chiesta, "the picture's chooser", 30)[0]
        self.schermo.schermata(nome)
        self.schermo.attiva(scelta)
        self.schermo.scrivi(percorso)
        self.schermo.tasti("Return")

    def dispositivo_file(self, cornice, nome):
        """Visualizza > Barre > Immagine; in its device list "File Image", below the scanner chosen.
        The camera button's place on the screen."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        x, y = attendi(lambda: self.pulsante_telecamera(nome), "the image toolbar", 20)
        self.schermo.clic(x - 230, y)
        self.quieto()
        self.schermo.tasti("Down", "Return")
        self.quieto()
        return x, y

    def test_immagine_da_file(self):
        """The image toolbar's "File Image" device: a file that is no picture is said (nothing
        happened before); a picture becomes the background, is saved with the drawing and read
        again; "Linee dall'immagine" traces the centre line of its black bar, one undo step."""
        disegno = self.file("lastra.qdx", DISEGNO)
        immagine = self.file("foto.png")
        subprocess.run(["convert", "-size", "200x120", "xc:white", "-fill", "black", "-draw",
                        "rectangle 40,30 160,90", immagine], check=True)
        finta = self.file("finta.png", "not a picture\n")
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        self.pronto(p)
        x, y = self.dispositivo_file(cornice, "program_figure_parametriche_e_immagini_img_barra")

        self.immagine_dal_file(p, x, y, finta, "program_figure_parametriche_e_immagini_img_scelta_finta")
        domanda = self.domanda(p)
        self.schermo.schermata("program_figure_parametriche_e_immagini_img_finta")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message answered")
        self.assertLess(self.bianchi_nella_vista(cornice, "program_figure_parametriche_e_immagini_img_niente"), 1000, "no picture")

        self.immagine_dal_file(p, x, y, immagine, "program_figure_parametriche_e_immagini_img_scelta")
        attendi(lambda: self.vivo(p) and self.bianchi_nella_vista(cornice, "program_figure_parametriche_e_immagini_img_sfondo") > 5000,
                "the picture under the drawing", 30)
        self.assertFalse(self.domande(p), "a picture loads without a question")
        # The file chooser gone too: Ctrl+S sent while it still holds the keyboard is lost.
        attendi(lambda: self.schermo.finestre(".", p.pid) == [cornice], "the frame alone shown", 30)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: any(r.startswith("1202,") for r in righe_file(disegno)), "the background saved", 30)

        # Modifica > "Linee dall'immagine..." (the last item), threshold 100: the bar's centre line.
        self.linee_dall_immagine(p, cornice, "100", "program_figure_parametriche_e_immagini_img_linee")
        segmenti = self.salva_e_attendi(disegno, 5)
        nuova = [float(v) for v in segmenti[4].split(",")[1:5]]
        for ottenuto, atteso in zip(nuova, (70.5, 59.5, 130.5, 59.5)):
            self.assertAlmostEqual(ottenuto, atteso, delta=1.5, msg=segmenti[4])
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.salva_e_attendi(disegno, 4)
        self.schermo.tasti("alt+F4")
        self.finito(p, 60)

        # Opened again: the picture is there.
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        attendi(lambda: self.vivo(p) and self.bianchi_nella_vista(cornice, "program_figure_parametriche_e_immagini_img_riaperto") > 5000,
                "the picture read again", 30)
        self.assertFalse(self.domande(p), "opened without a question")

    def test_linee_dalla_foto_di_una_lastra(self):
        """A photograph of a light slab on a dark table (noise, a soft shadowed edge) as the
        background: "Linee dall'immagine" traces one closed line around the slab, close to its
        edge; nothing along or inside the picture's edges, where the table's centre line was."""
        disegno = self.file("lastra.qdx", DISEGNO)
        immagine = self.file("foto_lastra.png")
        foto_di_lastra(immagine)
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        self.pronto(p)
        x, y = self.dispositivo_file(cornice, "program_figure_parametriche_e_immagini_foto_barra")
        self.immagine_dal_file(p, x, y, immagine, "program_figure_parametriche_e_immagini_foto_scelta")
        attendi(lambda: self.vivo(p) and self.grigi_chiari_nella_vista(cornice, "program_figure_parametriche_e_immagini_foto_sfondo") > 3000,
                "the photograph under the drawing", 30)
        self.linee_dall_immagine(p, cornice, "128", "program_figure_parametriche_e_immagini_foto_linee")
        self.schermo.tasti("ctrl+s")
        prima = segmenti_numeri(righe_segmenti(self.file("x.qdx", DISEGNO)))
        nuovi = attendi(lambda: [s for s in segmenti_numeri(righe_segmenti(disegno)) if s not in prima], "the lines saved", 30)
        # One closed chain: every end shared by two segments, all reached from the first.
        estremi = {}
        for i, s in enumerate(nuovi):
            for punto in ((s[0], s[1]), (s[2], s[3])):
                estremi.setdefault((round(punto[0], 3), round(punto[1], 3)), []).append(i)
        self.assertTrue(all(len(v) == 2 for v in estremi.values()), "an open or branching line")
        raggiunti, da_fare = {0}, [0]
        while da_fare:
            s = nuovi[da_fare.pop()]
            for punto in ((s[0], s[1]), (s[2], s[3])):
                for j in estremi[(round(punto[0], 3), round(punto[1], 3))]:
                    if j not in raggiunti:
                        raggiunti.add(j)
                        da_fare.append(j)
        self.assertEqual(len(raggiunti), len(nuovi), "more than one line")
        # Close to the slab's edge all along it, nowhere near the picture's edges.
        lati = list(zip(LASTRA_IN_FOTO, LASTRA_IN_FOTO[1:] + LASTRA_IN_FOTO[:1]))
        punti = [(s[0] + t * (s[2] - s[0]), s[1] + t * (s[3] - s[1])) for s in nuovi for t in (0, 0.5, 1)]
        self.assertLess(max(min(distanza_dal_segmento(q, a, b) for a, b in lati) for q in punti), 2.5)
        for a, b in lati:
            for k in range(0, 101, 2):
                q = (a[0] + (b[0] - a[0]) * k / 100, a[1] + (b[1] - a[1]) * k / 100)
                self.assertLess(min(distanza_dal_segmento(q, s[:2], s[2:]) for s in nuovi), 2.5, q)
        self.assertGreater(min(min(q[0], q[1], FOTO[0] - q[0], FOTO[1] - q[1]) for q in punti), 40)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
