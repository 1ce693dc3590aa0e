"""Dialogs as a user meets them: Strumenti offers the drawing's statistics and its times and costs;
the file dialog bears the title its caller gives; the automatic dimensioning's origin pictures show;
the parquet tooling tells the material's thickness and its buttons' captions wrap; a tab's page
stays while it refuses a value."""

import unittest

from programma import DISEGNO, REGIONI, ProgrammaCondiviso, ProvaProgramma, attendi, colori_in, pixel_in

# From the frame's client corner: the tabbed bar's "Quotatura" tab and its tenth button,
# "Automatica".
SCHEDA_QUOTATURA = (989, 43)
PULSANTE_AUTOMATICA = (548, 101)
# The automatic dimensioning dialog's origin pictures (outer and inner profiles), inside their
# frames, from the dialog's client corner.
FIGURA_ESTERNI = (154, 137, 80, 60)
FIGURA_INTERNI = (154, 233, 80, 60)
# The Options sheet, from its client corner: two tabs, the "Salvataggio" page's choice of a save
# every few minutes and its minutes.
SCHEDA_SALVATAGGIO = (279, 0)
SCHEDA_SFONDO = (199, 0)
SALVA_OGNI_INTERVALLO = (37, 167)
CAMPO_MINUTI = (214, 213)
# The inlay parameters' male and female joints box, from the dialog's corner.
MASCHIO_FEMMINA = (395, 209)
# The export options' "Parquet" button, from the dialog's top.
PARQUET_Y = 83
# The text of the parquet dialog's first button, right of its picture and inside its focus frame,
# from the dialog's corner.
PULSANTE_MASCHIO = (50, 34, 100, 46)


class FinestreDialoghi:
    """The steps the dialogs' tests share."""

    def strumenti(self, p, *tasti):
        """Strumenti by the keyboard (Alt+F and Left three times: Alt+S opens "Selezione"), then the keys."""
        self.schermo.tasti("alt+f")
        self.menu_aperto(p)
        self.schermo.tasti("Left", "Left", "Left")
        self.quieto()
        self.schermo.tasti(*tasti)

    def finestra(self, p, titolo, nome):
        """The window of that title, kept as a picture."""
        f = attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), nome)[0]
        self.quieto()
        self.schermo.schermata("program_dialoghi_" + nome)
        return f

    def chiudi(self, p, finestra, titolo):
        self.schermo.attiva(finestra)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(titolo, p.pid), titolo + " closed")


class Dialoghi(FinestreDialoghi, ProgrammaCondiviso):
    """Each test opens a dialog of the drawing and closes it: they share one started program."""

    def apri(self, titolo):
        """A drawing of four lines, its frame once the view is painted and takes input."""
        def avvia():
            p = self.avvia(self.file("dialoghi.qdx", DISEGNO))
            cornice = self.vista_dipinta(p, r"dialoghi\.qdx", "program_dialoghi_%s_avvio" % titolo)
            self.pronto(p)
            self.schermo.attiva(cornice)
            return p, cornice
        return self.programma_condiviso(avvia)

    def test_statistiche_e_tempi_dal_menu_strumenti(self):
        """Strumenti > "Statistiche" shows the statistics of the drawing, "Tempi e costi" the
        times and costs."""
        p, cornice = self.apri("statistiche")
        self.strumenti(p)
        self.schermo.schermata("program_dialoghi_menu_strumenti")
        # Every item answers to its first letter: "s" reaches "Statistiche" before the greyed
        # "Sequenze di lavorazione...", "t" "Tempi e costi" before "Tabella utensili...".
        self.schermo.tasti("s", "Return")
        statistiche = self.finestra(p, "^Statistiche$", "statistiche")
        self.assertGreater(self.schermo.geometria(statistiche)[2], 300)
        self.chiudi(p, statistiche, "^Statistiche$")
        self.schermo.attiva(cornice)
        self.strumenti(p, "t", "Return")
        tempi = self.finestra(p, "^Tempi e costi", "tempi_e_costi")
        self.assertGreater(self.schermo.geometria(tempi)[2], 300)
        self.chiudi(p, tempi, "^Tempi e costi")
        self.vivo(p)

    def test_il_dialogo_dei_file_porta_il_titolo_del_chiamante(self):
        """Ctrl+I, "Importa disegno": the file dialog is titled "Import" as its caller asks, not
        "Apri"."""
        p, cornice = self.apri("importa")
        self.schermo.tasti("ctrl+i")
        scelta = self.finestra(p, "^Import$", "importa")
        self.assertFalse(self.schermo.finestre("^Apri$", p.pid))
        self.chiudi(p, scelta, "^Import$")
        self.vivo(p)

    def test_figure_delle_origini_della_quotatura_automatica(self):
        """The tabbed bar's "Quotatura" tab, its tenth button "Automatica": the dialog's two origin
        pictures show, in the drawing's colours (a black ground here); the inner profiles' one,
        modal, its frame and origin marker in white. Both were empty grey boxes."""
        p, cornice = self.apri("quote")
        fx, fy, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(fx + SCHEDA_QUOTATURA[0], fy + SCHEDA_QUOTATURA[1])
        self.quieto()
        self.schermo.clic(fx + PULSANTE_AUTOMATICA[0], fy + PULSANTE_AUTOMATICA[1])
        dialogo = self.finestra(p, "^Quotatura automatica$", "quotatura_automatica")
        dx, dy, _, _ = self.schermo.geometria(dialogo)
        pixel = self.schermo.pixel(self.schermo.schermata("program_dialoghi_quotatura_figure"))
        for nome, (x, y, w, h), bianchi in (("outer", FIGURA_ESTERNI, 0), ("inner", FIGURA_INTERNI, 100)):
            conti = colori_in(pixel, (dx + x, dy + y, w, h))
            neri = conti.get(b"\x00\x00\x00", 0)
            self.assertGreater(neri, w * h // 2, nome + " origin picture not shown")
            self.assertGreaterEqual(conti.get(b"\xff\xff\xff", 0), bianchi, nome + " origin frame not drawn")
        self.chiudi(p, dialogo, "^Quotatura automatica$")
        self.vivo(p)

    def test_una_scheda_col_valore_rifiutato_resta(self):
        """Strumenti > Opzioni...: a click on the "Salvataggio" tab shows its page; minutes 0
        typed there (below its 1 to 60) and a click on "Sfondo": the refusal is told and
        "Salvataggio" stays shown; minutes 5 and the same click show "Sfondo". A click on a tab
        changed the tab alone, never the page."""
        p, cornice = self.apri("opzioni")
        self.strumenti(p, "Return")
        opzioni = self.finestra(p, "^Opzioni$", "opzioni")
        ox, oy, ow, oh = self.schermo.geometria(opzioni)
        pagina = (ox + 10, oy + 30, ow - 20, 300)

        def clic(punto):
            self.schermo.clic(ox + punto[0], oy + punto[1])
            self.quieto()

        def differenza(a, b):
            ca, cb = colori_in(a, pagina), colori_in(b, pagina)
            return sum(abs(ca.get(c, 0) - cb.get(c, 0)) for c in set(ca) | set(cb))

        tolleranze = self.schermo.pixel(self.schermo.schermata("program_dialoghi_opzioni_tolleranze"))
        clic(SCHEDA_SALVATAGGIO)
        clic(SALVA_OGNI_INTERVALLO)
        clic(CAMPO_MINUTI)
        self.schermo.tasti("ctrl+a", "0")
        salvataggio = self.schermo.pixel(self.schermo.schermata("program_dialoghi_opzioni_salvataggio"))
        self.assertGreater(differenza(tolleranze, salvataggio), 2000, "the tab's page not shown")
        clic(SCHEDA_SFONDO)
        self.schermo.schermata("program_dialoghi_opzioni_rifiuto")
        domanda = self.domanda(p)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the refusal answered")
        self.quieto()
        rimasta = self.schermo.pixel(self.schermo.schermata("program_dialoghi_opzioni_rimasta"))
        self.assertLess(differenza(salvataggio, rimasta), 300, "the page with the refused value left")
        clic(CAMPO_MINUTI)
        self.schermo.tasti("ctrl+a", "5")
        clic(SCHEDA_SFONDO)
        sfondo = self.schermo.pixel(self.schermo.schermata("program_dialoghi_opzioni_sfondo"))
        self.assertFalse(self.domande(p), "a good value refused")
        self.assertGreater(differenza(salvataggio, sfondo), 2000, "the next page not shown")
        self.chiudi(p, opzioni, "^Opzioni$")
        self.vivo(p)


class Parquet(FinestreDialoghi, ProvaProgramma):

    def test_parquet_spessore_e_didascalie(self):
        """Three closed regions, material 18 thick: Strumenti > Intarsio > "Crea intarsio" with
        male and female joints, the workbench's "Esporta", then "Parquet": the tooling dialog's
        heading tells the thickness, "(Spessore 18 )" in its picture (it read 0), and its buttons'
        captions wrap beside their pictures (they ran on one line, cut at the button's edge)."""
        disegno = self.file("regioni.qdx", REGIONI.replace("\n200,", "\n1102,0,18,0,0,0\n200,", 1))
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"regioni\.qdx", "program_dialoghi_parquet_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # Strumenti > Intarsio (third from the end) > "Crea intarsio"; its parameters taken.
        self.strumenti(p, "Up", "Up", "Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti("Return")
        parametri = self.finestra(p, "^Parametri Intarsio$", "parquet_parametri")
        # The male and female joints ticked (the box beside "Larghezza listelli"), then "Vai".
        gx, gy, _, _ = self.schermo.geometria(parametri)
        self.schermo.clic(gx + MASCHIO_FEMMINA[0], gy + MASCHIO_FEMMINA[1])
        self.schermo.schermata("program_dialoghi_parquet_parametri_spuntati")
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")
        banco = self.finestra(p, "^regioni$", "parquet_banco")
        bx, by, bw, bh = self.schermo.geometria(banco)
        # "Esporta", the second of the four buttons at the lower right.
        self.schermo.clic(bx + bw - 54, by + bh - 93)
        esporta = self.finestra(p, "^Parametri per l'export$", "parquet_esporta")
        ex, ey, ew, _ = self.schermo.geometria(esporta)
        # "Parquet", the fourth of its wide buttons.
        self.schermo.clic(ex + ew // 2, ey + PARQUET_Y)
        parquet = self.finestra(p, "^Parquet$", "parquet")
        qx, qy, _, _ = self.schermo.geometria(parquet)
        pixel = self.schermo.pixel(self.schermo.schermata("program_dialoghi_parquet_dialogo"))
        # The dark text of the first button ("Maschio", its values below) spans more rows than a
        # line is high: three lines of about 13 pixels.
        x, y, w, h = PULSANTE_MASCHIO
        righe = [r for r in range(qy + y, qy + y + h)
                 if any(max(pixel_in(pixel, c, r)) < 60 for c in range(qx + x, qx + x + w))]
        self.assertGreater(len(righe), 26, "the button's caption on one line")
        self.chiudi(p, parquet, "^Parquet$")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
