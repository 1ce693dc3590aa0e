"""A drawing holding an inlay opened from the command line: it is read without a question and
painted; a line drawn and the drawing saved keep the inlay section as it was read. (The inlay
commands reached by the menu are tested in test_intarsio_dal_menu.py.)

Printing from the workbench through the real windows, with no printer installed: the report's
"Parametri di stampa" says "Nessuna stampante!", its printer setup ("Imposta stampante") takes a
PDF file as the printer, its page setup ("Imposta pagina") turns the page, and the report is
written as a landscape PDF of its pages; the render printed the same way asks to turn the page and
gives one landscape page and ends."""

import difflib
import os
import re
import shutil
import subprocess
import time
import unittest

from programma import REGIONI, ProvaProgramma, attendi, righe_segmenti

ORIGINALE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "inlay", "intarsio.qdx")


def sezione_intarsio(percorso):
    """The inlay section from its header to the end of the file, line ends as LF."""
    with open(percorso, newline="", errors="replace") as f:
        testo = f.read().replace("\r\n", "\n")
    inizio = testo.find("[INTARSIO]")
    return testo[inizio:] if inizio >= 0 else ""


class Intarsio(ProvaProgramma):

    def test_intarsio_letto_e_risalvato(self):
        disegno = self.file("intarsio.qdx")
        shutil.copyfile(ORIGINALE, disegno)
        sezione = sezione_intarsio(disegno)
        self.assertIn("NomeProgetto=Pavimento", sezione)
        segmenti = len(righe_segmenti(disegno))
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"intarsio\.qdx")
        self.pronto(p)
        self.schermo.schermata("program_intarsio_letto_e_stampato_avvio")
        self.assertTrue(self.nessuna_domanda(p, 1), "the inlay section read without a question")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.salva_e_attendi(disegno, segmenti + 1)
        self.schermo.schermata("program_intarsio_letto_e_stampato_salvato")
        try:
            attendi(lambda: sezione_intarsio(disegno) == sezione, "the inlay section saved as it was read", 20)
        except AssertionError:
            diff = difflib.unified_diff(sezione.splitlines(), sezione_intarsio(disegno).splitlines(), lineterm="")
            self.fail("the inlay section changed:\n" + "\n".join(list(diff)[:60]))


def info_pdf(percorso):
    """pdfinfo's pages and page size in points, None while the file is not a whole PDF."""
    if not os.path.exists(percorso):
        return None
    r = subprocess.run(["pdfinfo", percorso], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    pagine = re.search(rb"Pages:\s+(\d+)", r.stdout)
    misura = re.search(rb"Page size:\s+([\d.]+) x ([\d.]+)", r.stdout)
    if r.returncode != 0 or not pagine or not misura:
        return None
    return int(pagine.group(1)), float(misura.group(1)), float(misura.group(2))


class StampaIntarsio(ProvaProgramma):

    def finestre_di(self, p, titolo):
        return self.schermo.finestre(titolo, p.pid)

    def clic_unita(self, finestra, cx, cy, x, y):
        """A click at (x, y) dialog units of a window whose template is cx by cy units."""
        _, _, w, h = self.schermo.geometria(finestra)
        self.schermo.esegui("xdotool", "mousemove", "--window", str(finestra), "--sync",
                            str(round(x * w / cx)), str(round(y * h / cy)))
        time.sleep(0.2)
        self.schermo.esegui("xdotool", "click", "1")
        time.sleep(0.3)

    def banco(self, p):
        """The drawing of three regions, "Crea intarsio" and its parameters: the workbench."""
        cornice = self.cornice(p, r"regioni\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.quieto()
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.quieto()
        self.schermo.tasti("Return")
        parametri = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Parametri Intarsio$"), "dialog 626")[0]
        self.quieto()
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")
        banco = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^regioni$"), "the inlay workbench")[0]
        self.quieto()
        return banco

    def stampante_pdf(self, p, pdf, nome):
        """The printer setup: with no printer its only entry is the PDF file; the file typed, OK."""
        setup = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Imposta stampante$"), "the printer setup")[0]
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.attiva(setup)
        self.schermo.tasti("Tab")
        self.schermo.scrivi(pdf)
        self.quieto()
        self.schermo.schermata(nome + "_file")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^Imposta stampante$"), "the printer setup closed")

    def test_report_su_pdf_orizzontale(self):
        if not shutil.which("pdfinfo"):
            self.skipTest("pdfinfo missing")
        pdf = os.path.join(self.cartella, "report.pdf")
        p = self.avvia(self.file("regioni.qdx", REGIONI))
        banco = self.banco(p)
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 118)
        # No printer installed: the fit check says so before the printer setup opens.
        attendi(lambda: self.vivo(p) and (self.domande(p) or self.finestre_di(p, "^Imposta stampante$")),
                "the fit check or the printer setup")
        nessuna = self.domande(p)
        if nessuna:
            self.schermo.schermata("program_intarsio_letto_e_stampato_nessuna_stampante")
            self.schermo.attiva(nessuna[0])
            self.schermo.tasti("Return")
        self.stampante_pdf(p, pdf, "program_intarsio_letto_e_stampato_imposta_stampante")
        stampa = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Parametri di stampa$"), "dialog 682")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_letto_e_stampato_parametri_stampa")
        # "Pagina" (7, 208; 50 x 14 units of a 300 x 226 template): the page setup, turned to landscape.
        self.clic_unita(stampa, 300, 226, 32, 215)
        pagina = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Imposta pagina$"), "the page setup")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_letto_e_stampato_imposta_pagina")
        # "Orizzontale" (13, 146 of 270 x 190).
        self.clic_unita(pagina, 270, 190, 30, 151)
        self.quieto()
        self.schermo.schermata("program_intarsio_letto_e_stampato_imposta_pagina_orizzontale")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^Imposta pagina$"), "the page setup closed")
        # "Stampa" (188, 208).
        self.clic_unita(stampa, 300, 226, 213, 215)
        info = attendi(lambda: self.vivo(p) and info_pdf(pdf), "the report's PDF")
        self.quieto()
        pagine, larghezza, altezza = info_pdf(pdf)
        # Three pieces in 6 x 2 cells: one page of pieces and the materials page.
        self.assertEqual(pagine, 2, "the report's pages")
        self.assertGreater(larghezza, altezza, "a landscape page: %s" % (info,))
        self.assertAlmostEqual(larghezza, 841.9, delta=2)
        self.assertTrue(self.finestre_di(p, "^regioni$"), "the workbench stays open")

    def test_render_stampato_su_pdf(self):
        if not shutil.which("pdfinfo"):
            self.skipTest("pdfinfo missing")
        pdf = os.path.join(self.cartella, "render.pdf")
        p = self.avvia(self.file("regioni.qdx", REGIONI))
        banco = self.banco(p)
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        # "Render", between "Report" and "Esci" at the lower right.
        self.schermo.clic(x + w - 54, y + h - 67)
        impostazioni = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Impostazioni render$"),
                               "the render settings")[0]
        self.quieto()
        # "Stampa" (218, 172 of 330 x 250).
        self.clic_unita(impostazioni, 330, 250, 243, 179)
        self.stampante_pdf(p, pdf, "program_intarsio_letto_e_stampato_render_stampante")
        # The drawing is wider than high, the page upright: turn the printer, Yes.
        domanda = self.domanda(p)
        self.schermo.schermata("program_intarsio_letto_e_stampato_render_orientamento")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        info = attendi(lambda: self.vivo(p) and info_pdf(pdf), "the render's PDF")
        self.quieto()
        pagine, larghezza, altezza = info_pdf(pdf)
        self.assertEqual(pagine, 1)
        self.assertGreater(larghezza, altezza, "a landscape page: %s" % (info,))
        # Printed: the command ends, the workbench stays.
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^Impostazioni render$"), "the render settings closed")
        self.assertTrue(self.finestre_di(p, "^regioni$"), "the workbench stays open")


if __name__ == "__main__":
    unittest.main()
