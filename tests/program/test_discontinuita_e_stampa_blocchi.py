"""Changes of the inlay and of the block list seen as a user meets them.

The inlay's "Corregge le discontinuita'" with "Solo sugli enti selezionati" (Strumenti > Intarsio >
"Crea intarsio", dialog "Parametri Intarsio"): of two squares each with a gap, the selected one is
repaired and becomes a piece, the other is left out; the drawing itself keeps both gaps (the repair
works on copies inside the run's own step, taken back at its end), and neither Ctrl+Z nor Ctrl+Y
brings the repair into it.

The block list (Blocchi > Elenco...): the preview of a placed block is drawn, in the main colour
among the other blocks, in the block's own colours without "Evidenzia", fitted to all blocks or,
with "Autoscala", to the block alone; "Stampa" shows the page setup, whose printer setup takes a
PDF file, and the list is printed there as one page of cells in the drawing's colours."""

import math
import os
import re
import shutil
import subprocess
import time
import unittest

from programma import ProvaProgramma, attendi, colori_in, righe_file

# Two squares on one layer, each with a gap: its right side stands half a unit off its bottom's end.
DUE_SALTI = ("*** MIRKOL v 2.0/1998 ***\n"
             "200,1,43,1,0,14,Uno\n"
             "2,0,0,100,0,14,1,1,1\n"
             "2,100.5,0,100.5,100,14,1,1,1\n"
             "2,100.5,100,0,100,14,1,1,1\n"
             "2,0,100,0,0,14,1,1,1\n"
             "2,200,0,300,0,14,1,1,1\n"
             "2,300.5,0,300.5,100,14,1,1,1\n"
             "2,300.5,100,200,100,14,1,1,1\n"
             "2,200,100,200,0,14,1,1,1\n")

# Two placed blocks: A a green square (0..100), B a red triangle (200..300).
DUE_BLOCCHI = ("*** MIRKOL v 2.0/1998 ***\n"
               "200,1,43,1,0,14,Uno\n"
               "7,A,1,0,0,0,1,1\n70,0,1,0,0,0\n"
               "2,0,0,100,0,14,1,1,1\n2,100,0,100,100,14,1,1,1\n2,100,100,0,100,14,1,1,1\n2,0,100,0,0,14,1,1,1\n"
               "8,A\n"
               "7,B,1,0,0,0,1,1\n70,0,1,0,0,0\n"
               "2,200,0,300,50,12,1,1,1\n2,300,50,200,100,12,1,1,1\n2,200,100,200,0,12,1,1,1\n"
               "8,B\n")


def segmenti(righe):
    """The segments of segment records as rounded (x1, y1, x2, y2)."""
    return [tuple(round(float(v), 3) for v in r.split(",")[1:5]) for r in righe]


def disegno_e_pezzi(percorso):
    """The drawing's segments (sorted, before the inlay section) and the inlay's records, each
    header with its segments: [(header, [segments])]."""
    disegno, pezzi, nella_sezione = [], [], False
    for riga in righe_file(percorso):
        riga = riga.strip()
        if riga == "[INTARSIO]":
            nella_sezione = True
        elif not nella_sezione and riga.startswith("2,"):
            disegno.append(riga)
        elif nella_sezione and riga.startswith('"'):
            pezzi.append((riga, []))
        elif nella_sezione and riga.startswith("2,") and pezzi:
            pezzi[-1][1].append(riga)
    return sorted(segmenti(disegno)), [(testa, segmenti(lati)) for testa, lati in pezzi]


def estremi_liberi(lati):
    """The segment ends that meet no other end."""
    estremi = [p for s in lati for p in ((s[0], s[1]), (s[2], s[3]))]
    return sum(1 for i, a in enumerate(estremi)
               if not any(j != i and math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-6 for j, b in enumerate(estremi)))


def verde(c):
    return c[1] > c[0] + 60 and c[1] > c[2] + 60


def rosso(c):
    return c[0] > c[1] + 60 and c[0] > c[2] + 60


def punti_di(pixel, area, scelta):
    """The screen points inside the area whose colour the choice takes."""
    larghezza, altezza, rgb = pixel
    x0, y0, w, h = area
    punti = []
    for y in range(max(0, y0), min(altezza, y0 + h)):
        for x in range(max(0, x0), min(larghezza, x0 + w)):
            i = (y * larghezza + x) * 3
            if scelta(rgb[i:i + 3]):
                punti.append((x, y))
    return punti


def riquadro(punti):
    xs, ys = [p[0] for p in punti], [p[1] for p in punti]
    return min(xs), min(ys), max(xs), max(ys)


class ProvaIntarsioEBlocchi(ProvaProgramma):

    def client(self, finestra):
        """The client area on the screen as the X server tells it (xwininfo's absolute corner)."""
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        valori = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", testo))
        return tuple(int(valori[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def in_unita(self, finestra, cx, cy, x, y, w=0, h=0):
        """A point (or a rectangle) given in dialog units of a cx by cy template, on the screen."""
        sx, sy, sw, sh = self.client(finestra)
        return (sx + round(x * sw / cx), sy + round(y * sh / cy), round(w * sw / cx), round(h * sh / cy))

    def clic_unita(self, finestra, cx, cy, x, y):
        px, py, _, _ = self.in_unita(finestra, cx, cy, x, y)
        self.schermo.clic(px, py)
        time.sleep(0.3)

    def finestra(self, p, titolo, limite=None):
        return attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), "window " + titolo, limite)[0]

    def salva_e_attendi(self, percorso, condizione, descrizione):
        prima = os.stat(percorso).st_mtime_ns
        self.schermo.tasti("ctrl+s")
        return attendi(lambda: os.stat(percorso).st_mtime_ns != prima and condizione(percorso), descrizione, 30)


class DiscontinuitaNellaSelezione(ProvaIntarsioEBlocchi):

    def seleziona_a_sinistra(self, cornice):
        """The left square framed by a drag from above its upper left to below its lower right:
        its green sides turn to the selection's colour, the right square's stay green."""
        area = self.area_vista(cornice, tutta=True)
        verdi = punti_di(self.schermo.pixel(self.schermo.schermata("program_discontinuita_e_stampa_blocchi_salti_vista")), area, verde)
        self.assertTrue(verdi, "the squares painted green")
        x0, y0, x1, y1 = riquadro(verdi)
        mezzo = (x0 + x1) // 2
        sx1 = max(x for x, _ in verdi if x < mezzo)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x0 - 15), str(y0 - 15))
        self.schermo.esegui("xdotool", "mousedown", "1")
        for k in range(1, 6):
            time.sleep(0.1)
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(x0 - 15 + k * (sx1 - x0 + 30) // 5),
                                str(y0 - 15 + k * (y1 - y0 + 30) // 5))
        time.sleep(0.1)
        self.schermo.esegui("xdotool", "mouseup", "1")

        def scelto():
            dopo = punti_di(self.schermo.pixel(self.schermo.schermata("program_discontinuita_e_stampa_blocchi_salti_scelto")), area, verde)
            sinistra = sum(1 for x, _ in dopo if x < mezzo)
            destra = sum(1 for x, _ in dopo if x >= mezzo)
            return sinistra < 20 and destra > 200
        attendi(scelto, "the left square selected, the right one not", 20)

    def test_corregge_solo_il_contorno_selezionato(self):
        disegno = self.file("salti.qdx", DUE_SALTI)
        originale, _ = disegno_e_pezzi(disegno)
        self.assertEqual(estremi_liberi(originale), 4, "a gap in each square")
        p, cornice = self.avvia_disegno(disegno, r"salti\.qdx", "program_discontinuita_e_stampa_blocchi_salti_avvio")
        self.seleziona_a_sinistra(cornice)

        # Strumenti (seven menus right of Crea) > Intarsio (third from the end) > "Crea intarsio".
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Right"] * 7))
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti("Return")
        parametri = self.finestra(p, "^Parametri Intarsio$")
        self.quieto()
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_parametri")
        # "Solo sugli enti selezionati" is ticked as offered (there is a selection); "Corregge le
        # discontinuita'" (13, 42 of 372 x 262 units), off in fresh settings, ticked; "Vai".
        self.clic_unita(parametri, 372, 262, 18, 47)
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_parametri_discontinuita")
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")
        # The repair's report counts the selected square's two gaps alone.
        rapporto = self.domanda(p)
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_rapporto")
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        banco = self.finestra(p, "^salti$")
        self.quieto()
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_banco")
        # "Esci", the last button at the lower right of the workbench.
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 42)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^salti$", p.pid), "the workbench closed")

        self.schermo.attiva(cornice)
        self.salva_e_attendi(disegno, lambda f: "[INTARSIO]" in "\n".join(righe_file(f)), "the inlay saved")
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_salvato")
        salvato, pezzi = disegno_e_pezzi(disegno)
        # The drawing keeps both squares as they were, gaps included.
        self.assertEqual(salvato, originale, "the drawing itself unchanged")
        # The inlay's records: the left square closed by the repair (its bottom reaches the moved
        # side), nothing of the right square, which was not selected.
        self.assertTrue(pezzi, "the inlay holds the selected square")
        for testa, lati in pezzi:
            self.assertEqual(len(lati), 4, testa)
            self.assertEqual(estremi_liberi(lati), 0, "a closed piece: %s %s" % (testa, lati))
            xs = [v for s in lati for v in (s[0], s[2])]
            ys = [v for s in lati for v in (s[1], s[3])]
            self.assertEqual((min(xs), max(xs), min(ys), max(ys)), (0, 100.5, 0, 100), "only the left square")

        # The repair was the run's own: neither undo nor redo brings it into the drawing.
        for tasto, nome in (("ctrl+y", "ripristina"), ("ctrl+z", "annulla")):
            self.schermo.tasti(tasto)
            self.quieto()
            self.schermo.schermata("program_discontinuita_e_stampa_blocchi_salti_" + nome)
            self.salva_e_attendi(disegno, lambda f: disegno_e_pezzi(f)[0] != [], "saved after " + tasto)
            dopo, pezzi_dopo = disegno_e_pezzi(disegno)
            self.assertEqual(dopo, originale, "the drawing unchanged after " + tasto)
            self.assertEqual(pezzi_dopo, pezzi, "the inlay kept after " + tasto)
        self.vivo(p)


def info_pdf(percorso):
    """pdfinfo's pages, None while the file is not a whole PDF."""
    if not os.path.exists(percorso):
        return None
    r = subprocess.run(["pdfinfo", percorso], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    pagine = re.search(rb"Pages:\s+(\d+)", r.stdout)
    return int(pagine.group(1)) if r.returncode == 0 and pagine else None


class AnteprimaEStampaBlocchi(ProvaIntarsioEBlocchi):

    # The list's template is 400 x 250 units; the preview frame lies at 165, 108, 150 x 100.
    CX, CY = 400, 250

    def anteprima(self, elenco, nome):
        """The preview frame's inside on a new screenshot: (its rectangle, pixels)."""
        x, y, w, h = self.in_unita(elenco, self.CX, self.CY, 165, 108, 150, 100)
        area = (x + 3, y + 3, w - 6, h - 6)
        return area, self.schermo.pixel(self.schermo.schermata(nome))

    def test_anteprima_e_stampa_su_pdf(self):
        disegno = self.file("blocchi.qdx", DUE_BLOCCHI)
        p, cornice = self.avvia_disegno(disegno, r"blocchi\.qdx", "program_discontinuita_e_stampa_blocchi_blocchi_avvio")
        elenco = self.elenco_blocchi(p)
        self.quieto()
        self.schermo.attiva(elenco)
        # "Disegno", the tree's first item, opened; its first block, A, chosen.
        self.clic_unita(elenco, self.CX, self.CY, 30, 12)
        self.schermo.tasti("Right", "Down")
        self.quieto()

        # "Evidenzia" as offered: A in the main colour, B in the blended one, on the background.
        area, pixel = self.anteprima(elenco, "program_discontinuita_e_stampa_blocchi_anteprima_evidenzia")
        chiari = punti_di(pixel, area, lambda c: min(c) > 150)
        self.assertGreater(len(chiari), 100, "the blocks drawn in the preview")

        # Without "Evidenzia" (320, 134), A in its own green, fitted with B (three times wider):
        # it takes the left part of the frame, B is not drawn.
        self.clic_unita(elenco, self.CX, self.CY, 325, 139)
        area, pixel = self.anteprima(elenco, "program_discontinuita_e_stampa_blocchi_anteprima_colori")
        verdi = punti_di(pixel, area, verde)
        self.assertGreater(len(verdi), 100, "A drawn in its green")
        x0, y0, x1, y1 = riquadro(verdi)
        self.assertLess(x1 - x0, area[2] * 0.45, "A fitted among both blocks")
        self.assertLess(x1, area[0] + area[2] // 2, "A at the left")
        self.assertFalse(punti_di(pixel, area, rosso), "B not drawn")

        # "Autoscala" (320, 121): A alone fitted, nearly as high as the frame.
        self.clic_unita(elenco, self.CX, self.CY, 325, 126)
        area, pixel = self.anteprima(elenco, "program_discontinuita_e_stampa_blocchi_anteprima_autoscala")
        verdi = punti_di(pixel, area, verde)
        self.assertGreater(len(verdi), 200, "A drawn in its green")
        x0, y0, x1, y1 = riquadro(verdi)
        self.assertGreater(y1 - y0, area[3] * 0.8, "A fitted to the frame")

        # B, the next item: its red, fitted alone; no green.
        self.schermo.attiva(elenco)
        self.clic_unita(elenco, self.CX, self.CY, 30, 12)
        self.schermo.tasti("Down", "Down")
        self.quieto()
        area, pixel = self.anteprima(elenco, "program_discontinuita_e_stampa_blocchi_anteprima_b")
        rossi = punti_di(pixel, area, rosso)
        self.assertGreater(len(rossi), 200, "B drawn in its red")
        self.assertGreater(riquadro(rossi)[3] - riquadro(rossi)[1], area[3] * 0.8, "B fitted to the frame")
        self.assertFalse(punti_di(pixel, area, verde), "A not drawn")

        # "Stampa" (62, 229): the page setup.
        self.clic_unita(elenco, self.CX, self.CY, 87, 236)
        pagina = self.finestra(p, "^Imposta pagina$")
        self.quieto()
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_imposta_pagina")
        if not shutil.which("pdfinfo") or not shutil.which("pdftoppm"):
            self.schermo.attiva(pagina)
            self.schermo.tasti("Escape")
            self.skipTest("poppler-utils missing: printed only up to the page setup")
        # "Stampante..." (213, 170 of 270 x 190): the printer setup, a PDF file typed as the printer.
        self.clic_unita(pagina, 270, 190, 238, 177)
        stampante = self.finestra(p, "^Imposta stampante$")
        self.quieto()
        self.schermo.schermata("program_discontinuita_e_stampa_blocchi_imposta_stampante")
        pdf = os.path.join(self.cartella, "elenco.pdf")
        self.schermo.attiva(stampante)
        self.schermo.tasti("Tab")
        self.schermo.scrivi(pdf)
        self.quieto()
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Imposta stampante$", p.pid),
                "the printer setup closed")
        # The page setup's OK prints.
        self.schermo.attiva(pagina)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and info_pdf(pdf), "the list's PDF")
        self.quieto()
        self.assertEqual(info_pdf(pdf), 1, "two blocks on one page")
        immagine = os.path.join(os.environ.get("VANTREL_ARTEFATTI", self.cartella), "program_discontinuita_e_stampa_blocchi_elenco_pdf")
        subprocess.run(["pdftoppm", "-r", "60", "-png", "-singlefile", pdf, immagine], check=True)
        stampata = self.schermo.pixel(immagine + ".png")
        tutta = (0, 0, stampata[0], stampata[1])
        self.assertGreater(len(punti_di(stampata, tutta, verde)), 50, "A printed in its green")
        self.assertGreater(len(punti_di(stampata, tutta, rosso)), 50, "B printed in its red")
        self.assertTrue(self.nessuna_domanda(p, 1), "printed without a message")

        # The list stays open; "Annulla" closes it.
        self.assertIn(elenco, self.schermo.finestre("^Blocchi$", p.pid))
        self.schermo.attiva(elenco)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and elenco not in self.schermo.finestre("^Blocchi$", p.pid), "the list closed")


if __name__ == "__main__":
    unittest.main()
