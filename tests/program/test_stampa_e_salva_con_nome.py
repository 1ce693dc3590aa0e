"""Printing and saving as a user meets them: the printed page keeps the lines on its edge whole, the
print preview covers the main frame and Esc closes it, a Save As that cannot write leaves the drawing
as it was."""

import os
import subprocess
import unittest

from programma import ARTEFATTI, DISEGNO, ProvaProgramma, attendi, righe_file, righe_segmenti

# Counted from "Esci", the last: with the one drawing in the recent list, upwards: Esci, the drawing,
# "Proprieta'", "Salva distinta...", "Imposta stampante...", "Anteprima di stampa".
ANTEPRIMA = ("alt+f",) + ("Up",) * 6 + ("Return",)
# Further up: "Stampa...", the four import and export items, "Chiudi tutto", "Chiudi", "Salva tutto",
# "Salva con nome...".
SALVA_CON_NOME = ("alt+f",) + ("Up",) * 15 + ("Return",)
SALVA_DISTINTA = ("alt+f",) + ("Up",) * 4 + ("Return",)
SALVA_TUTTO = ("alt+f",) + ("Up",) * 14 + ("Return",)
# Selezione, five menus right of File; "Seleziona tutto" fourth from its end.
SELEZIONA_TUTTO = ("alt+f",) + ("Right",) * 5 + ("Up",) * 4 + ("Return",)
# A drawing whose four lines are the block B.
DISEGNO_BLOCCO = DISEGNO.replace("2,0,0,400,0", "7,B,1,0,0,0,1,1\n70,0,1,0,0,0\n2,0,0,400,0").replace(
    "2,0,250,0,0,12,1,1,2\n", "2,0,250,0,0,12,1,1,2\n8,B\n")


def inchiostro(png):
    """The rows of a picture as lists of booleans, True where the paper is inked (any colour)."""
    dati = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
    parti = dati.split(maxsplit=4)
    larghezza, altezza, rgb = int(parti[1]), int(parti[2]), parti[4]
    return [[min(rgb[(y * larghezza + x) * 3:(y * larghezza + x) * 3 + 3]) < 128 for x in range(larghezza)]
            for y in range(altezza)]


def tratti(riga):
    """(first index, length) of each run of ink."""
    trovati = []
    for i, pieno in enumerate(riga):
        if not pieno:
            continue
        if trovati and sum(trovati[-1]) == i:
            trovati[-1] = (trovati[-1][0], trovati[-1][1] + 1)
        else:
            trovati.append((i, 1))
    return trovati


class StampaESalvaConNome(ProvaProgramma):

    def striscia(self, pdf, nome, x, y, w, h):
        """A piece of the PDF's first page at 600 dpi, as a PNG among the artefacts."""
        os.makedirs(ARTEFATTI, exist_ok=True)
        radice = os.path.join(ARTEFATTI, nome)
        subprocess.run(["pdftoppm", "-png", "-r", "600", "-f", "1", "-l", "1", "-singlefile", "-x", str(x), "-y",
                        str(y), "-W", str(w), "-H", str(h), pdf, radice], check=True, timeout=120)
        return radice + ".png"

    def test_stampa_con_i_lati_interi_e_anteprima_su_tutta_la_cornice(self):
        disegno = self.file("bordo.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"bordo\.qdx", "program_stampa_e_salva_con_nome_avvio")
        self.pronto(p)

        # Ctrl+P, the print dialog's OK: the PDF in the home folder.
        pdf = os.path.join(self.cartella, "casa", "home", "print.pdf")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+p")
        stampa = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Stampa$", p.pid), "the print dialog")[0]
        self.quieto()
        self.schermo.attiva(stampa)
        self.schermo.tasti("Return")
        attendi(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 500, "the printed PDF")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Stampa$", p.pid), "the print dialog closed")
        self.quieto()
        pagina = subprocess.run(["pdfinfo", pdf], stdout=subprocess.PIPE, check=True).stdout.decode()
        pt = [r.split()[2:5:2] for r in pagina.splitlines() if r.startswith("Page size:")][0]
        larghezza, altezza = (int(float(v) / 72 * 600) for v in pt)
        # The 400 x 250 rectangle fills the portrait page's width: its left and right sides lie on the
        # paper's edges, its top and bottom inside. A strip across the middle row and one down the
        # middle column of the page.
        riga = inchiostro(self.striscia(pdf, "program_stampa_e_salva_con_nome_riga", 0, altezza // 2 - 4, larghezza, 8))[4]
        colonna = [r[4] for r in inchiostro(self.striscia(pdf, "program_stampa_e_salva_con_nome_colonna", larghezza // 2 - 4, 0, 8,
                                                          altezza))]
        orizzontali, verticali = tratti(riga), tratti(colonna)
        self.assertEqual(len(orizzontali), 2, orizzontali)
        self.assertEqual(len(verticali), 2, verticali)
        spessore = verticali[0][1]
        self.assertGreaterEqual(spessore, 6, verticali)
        # The sides on the edges as wide as those inside, and still at the edges.
        for inizio, lunghezza in orizzontali:
            self.assertLessEqual(abs(lunghezza - spessore), 1, (orizzontali, verticali))
        self.assertLess(orizzontali[0][0], 60)
        self.assertGreater(sum(orizzontali[1]), larghezza - 60)

        # Anteprima di stampa: over the whole main frame; Esc closes it.
        self.schermo.attiva(cornice)
        self.schermo.tasti(*ANTEPRIMA)
        anteprima = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Anteprima di stampa$", p.pid),
                            "the print preview")[0]
        self.quieto()
        self.schermo.schermata("program_stampa_e_salva_con_nome_anteprima")
        fx, fy, fw, fh = self.schermo.geometria(cornice)
        ax, ay, aw, ah = self.schermo.geometria(anteprima)
        for a, f in ((ax, fx), (ay, fy), (aw, fw), (ah, fh)):
            self.assertLessEqual(abs(a - f), 30, ((ax, ay, aw, ah), (fx, fy, fw, fh)))
        self.schermo.attiva(anteprima)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Anteprima di stampa$", p.pid),
                "the preview closed by Esc")
        self.assertTrue(self.schermo.finestre(r"bordo\.qdx", p.pid))

    def test_salva_con_nome_che_non_puo_scrivere_lascia_il_disegno_com_era(self):
        disegno = self.file("intatto.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"intatto\.qdx", "program_stampa_e_salva_con_nome_salva_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        attendi(lambda: "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        self.menu_chiuso(p)

        # Salva con nome into a folder nothing can be written in.
        self.schermo.tasti(*SALVA_CON_NOME)
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid), "the save dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        self.schermo.tasti("ctrl+a")
        # A "folder" that is a file: not even the superuser writes in it.
        self.file("cartella", "")
        self.schermo.scrivi(os.path.join(self.cartella, "cartella", "vantrel-salvato.qdx"))
        self.quieto()
        self.schermo.tasti("Return")
        errore = self.domanda(p)
        self.quieto()
        self.schermo.schermata("program_stampa_e_salva_con_nome_salva_errore")
        self.schermo.attiva(errore)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the error box closed")
        self.quieto()
        self.schermo.schermata("program_stampa_e_salva_con_nome_salva_dopo")
        # Still the same drawing, still changed: its title says so, and Ctrl+S writes its own file.
        titolo = self.schermo.titolo(cornice)
        self.assertIn("intatto.qdx", titolo)
        self.assertNotIn("vantrel-salvato", titolo)
        self.assertIn("*", titolo)
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.schermo.attiva(cornice)
        self.salva_e_attendi(disegno, 5)
        attendi(lambda: "*" not in self.schermo.titolo(cornice), "the changed mark gone after saving")

    def salva_in(self, p, cornice, tasti, percorso, nome):
        """The keys that open a save dialog, the file named in it; the message boxes that came, each
        answered by its default button (Si' to replace a file)."""
        self.schermo.attiva(cornice)
        self.schermo.tasti(*tasti)
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid),
                          "the save dialog")[0]
        self.quieto()
        self.schermo.attiva(dialogo)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(percorso)
        self.quieto()
        self.schermo.tasti("Return")
        chiuso = lambda: self.vivo(p) and not self.schermo.finestre("^Salva con nome$", p.pid)
        try:
            attendi(chiuso, "the dialog closed", 10)
        except AssertionError:
            # On a loaded machine the name's completion list came up late and took the Return: the
            # dialog went into the folder typed with the file's name left in the field, as a user
            # sees it, who presses Return again.
            if not self.domande(p):
                self.schermo.schermata(nome + "_completamento")
                self.schermo.attiva(dialogo)
                self.schermo.tasti("Return")
        attendi(chiuso, "the dialog closed")
        domande = 0
        while not self.nessuna_domanda(p, 3):
            self.schermo.schermata("%s_%d" % (nome, domande))
            domanda = self.domande(p)[0]
            self.schermo.attiva(domanda)
            self.schermo.tasti("Return")
            domande += 1
            attendi(lambda: self.vivo(p) and domanda not in self.domande(p), "the box closed")
        return domande

    def test_distinta_che_il_disco_non_prende_e_detta(self):
        disegno = self.file("blocco.qdx", DISEGNO_BLOCCO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"blocco\.qdx", "program_stampa_e_salva_con_nome_distinta_avvio")
        self.pronto(p)
        # Written whole: nothing said, the block's line in the file.
        distinta = os.path.join(self.cartella, "distinta.txt")
        self.assertEqual(self.salva_in(p, cornice, SALVA_DISTINTA, distinta, "program_stampa_e_salva_con_nome_distinta_scritta"), 0)
        with open(distinta) as f:
            self.assertEqual(f.read(), "B               0000000100\n")
        # A full disk: asked to replace the device, then told the bill is not written.
        self.assertEqual(self.salva_in(p, cornice, SALVA_DISTINTA, "/dev/full", "program_stampa_e_salva_con_nome_distinta_piena"), 2)


    def test_punti_esportati_che_il_disco_non_prende_sono_detti(self):
        disegno = self.file("punti.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"punti\.qdx", "program_stampa_e_salva_con_nome_punti_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti(*SELEZIONA_TUTTO)
        self.menu_chiuso(p)
        self.quieto()
        # Esporta disegno (Ctrl+E) as a point list: written whole, nothing said.
        punti = os.path.join(self.cartella, "punti.pnt")
        self.assertEqual(self.salva_in(p, cornice, ("ctrl+e",), punti, "program_stampa_e_salva_con_nome_punti_scritti"), 0)
        self.assertEqual(len(righe_file(punti)), 4)
        # Into a full disk (a name leading to the full device): asked to replace it, then told.
        pieno = os.path.join(self.cartella, "pieno.pnt")
        os.symlink("/dev/full", pieno)
        self.assertEqual(self.salva_in(p, cornice, ("ctrl+e",), pieno, "program_stampa_e_salva_con_nome_punti_pieno"), 2)


    def test_salva_tutto_chiede_il_nome_del_disegno_mai_salvato(self):
        disegno = self.file("primo.qdx", DISEGNO)
        p = self.avvia(disegno)
        self.vista_dipinta(p, r"primo\.qdx", "program_stampa_e_salva_con_nome_tutto_avvio")
        self.pronto(p)
        # A new drawing (Ctrl+N), one line drawn in it: changed, never saved.
        self.schermo.attiva(self.schermo.finestre(r"primo\.qdx", p.pid)[0])
        self.schermo.tasti("ctrl+n")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"Disegno", p.pid), "the new drawing")[0]
        self.quieto()
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        attendi(lambda: "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        self.menu_chiuso(p)
        # File > Salva tutto asks for its name and writes it.
        nuovo = os.path.join(self.cartella, "nuovo.qdx")
        self.assertEqual(self.salva_in(p, cornice, SALVA_TUTTO, nuovo, "program_stampa_e_salva_con_nome_tutto"), 0)
        attendi(lambda: os.path.exists(nuovo) and len(righe_segmenti(nuovo)) == 1, "the new drawing written")
        attendi(lambda: self.schermo.finestre(r"nuovo\.qdx", p.pid), "the drawing named after its file")
        self.schermo.schermata("program_stampa_e_salva_con_nome_tutto_salvato")
        self.assertNotIn("*", self.schermo.titolo(self.schermo.finestre(r"nuovo\.qdx", p.pid)[0]))


if __name__ == "__main__":
    unittest.main()
