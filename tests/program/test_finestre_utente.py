"""Windows as a user meets them. The inlay render's OK with no file chosen asks for one (it wrote
to an empty path and said "Impossibile scrivere il file" naming nothing), and Esc on the render
window brings the settings back. A progress window steps aside for an error box (it stayed on top
and hid half its text); the box has no minimise or maximise buttons. The previews of a
parametric figure and of the engraving wizard's second page show black entities on their dark
background, as the view does."""

import os
import re
import time
import unittest

from programma import ProvaProgramma, attendi, colori_in

# Three squares, the second with a square hole: three regions of an inlay.
REGIONI = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,100,0,14,1,1,1\n"
           "2,100,0,100,100,14,1,1,1\n"
           "2,100,100,0,100,14,1,1,1\n"
           "2,0,100,0,0,14,1,1,1\n"
           "2,110,0,210,0,14,1,1,1\n"
           "2,210,0,210,100,14,1,1,1\n"
           "2,210,100,110,100,14,1,1,1\n"
           "2,110,100,110,0,14,1,1,1\n"
           "2,140,30,180,30,14,1,1,1\n"
           "2,180,30,180,70,14,1,1,1\n"
           "2,180,70,140,70,14,1,1,1\n"
           "2,140,70,140,30,14,1,1,1\n")

# A square drawn in white (colour code 1), which the inlay refuses while its progress shows.
BIANCO = ("*** MIRKOL v 2.0/1998 ***\n"
          "200,1,43,1,0,14,Uno\n"
          "2,0,0,100,0,1,1,1,1\n"
          "2,100,0,100,100,1,1,1,1\n"
          "2,100,100,0,100,1,1,1,1\n"
          "2,0,100,0,0,1,1,1,1\n")

# A rectangle drawn in black (colour code 16).
NERO = ("*** MIRKOL v 2.0/1998 ***\n"
        "200,1,43,1,0,14,Uno\n"
        "2,0,0,400,0,16,1,1,1\n"
        "2,400,0,400,250,16,1,1,1\n"
        "2,400,250,0,250,16,1,1,1\n"
        "2,0,250,0,0,16,1,1,1\n")

RETTANGOLO_PAR = ("$IMAGE:\n"
                  "$INPUT:L     40        Larghezza\n"
                  "$INPUT:H     20        Altezza\n"
                  "$TRACE: LINE = 0 , 0 , L , 0\n"
                  "$TRACE: LINE = L , 0 , L , H\n"
                  "$TRACE: LINE = L , H , 0 , H\n"
                  "$TRACE: LINE = 0 , H , 0 , 0\n")


def chiari(pixel, rettangolo):
    """The light pixels (every channel above 150) inside the rectangle of a screenshot."""
    return sum(n for c, n in colori_in(pixel, rettangolo).items() if min(c) > 150)


def parte(geometria, x0, y0, x1, y1):
    """The part of a window between the fractions of its width and height given."""
    x, y, w, h = geometria
    return (x + int(w * x0), y + int(h * y0), int(w * (x1 - x0)), int(h * (y1 - y0)))


def sovrapposti(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class FinestreUtente(ProvaProgramma):

    def clic_unita(self, finestra, cx, cy, x, y):
        """A click at (x, y) dialog units of a window whose template is cx by cy units."""
        _, _, w, h = self.schermo.geometria(finestra)
        self.schermo.esegui("xdotool", "mousemove", "--window", str(finestra), "--sync",
                            str(round(x * w / cx)), str(round(y * h / cy)))
        time.sleep(0.2)
        self.schermo.esegui("xdotool", "click", "1")
        time.sleep(0.3)

    def crea_intarsio(self, p, cornice):
        """Strumenti > Intarsio > Crea intarsio, its parameters confirmed with Enter."""
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.menu_aperto(p)
        self.quieto(p)
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.menu_aperto(p, 2)
        self.quieto(p)
        self.schermo.tasti("Return")
        parametri = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Intarsio$", p.pid),
                            "dialog 626")[0]
        self.quieto(p)
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")

    def impostazioni_render(self, p, banco):
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        # "Render", between "Report" and "Esci" at the lower right.
        self.schermo.clic(x + w - 54, y + h - 67)
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Impostazioni render$", p.pid),
                           "the render settings")[0]
        self.quieto(p)
        return finestra

    def test_render_ok_chiede_il_file_ed_esc_riapre_le_impostazioni(self):
        p = self.avvia(self.file("regioni.qdx", REGIONI))
        cornice = self.cornice(p, r"regioni\.qdx")
        self.crea_intarsio(p, cornice)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^regioni$", p.pid), "the inlay workbench")[0]
        self.quieto(p)

        # "Schermo": the render window; Esc on it brings the settings back.
        impostazioni = self.impostazioni_render(p, banco)
        self.clic_unita(impostazioni, 330, 250, 188, 179)
        render = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Render$", p.pid), "the render window")[0]
        self.quieto(p)
        self.schermo.schermata("program_finestre_render_schermo")
        self.schermo.attiva(render)
        self.schermo.tasti("Escape")
        impostazioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Impostazioni render$", p.pid),
                               "the settings back after Esc")[0]
        self.assertFalse(self.schermo.finestre("^Render$", p.pid), "the render window stayed")
        self.quieto(p)

        # OK with no file chosen: the image file dialog asks where, and the picture is written there.
        self.schermo.attiva(impostazioni)
        self.schermo.tasti("Return")
        scelta = attendi(lambda: self.vivo(p) and (self.schermo.finestre("^File Bitmap", p.pid) or self.domande(p)),
                         "the image file dialog")
        self.schermo.schermata("program_finestre_render_scelta")
        self.assertFalse(self.domande(p), "a message instead of the file dialog")
        uscita = os.path.join(self.cartella, "render.jpg")
        self.schermo.attiva(scelta[0])
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(uscita)
        self.schermo.tasti("Return")

        def scritto():
            if self.domande(p):
                self.schermo.schermata("program_finestre_render_messaggio")
                raise AssertionError("a message instead of the picture")
            return os.path.exists(uscita) and os.path.getsize(uscita) > 1000
        attendi(lambda: self.vivo(p) and scritto(), "the render written")
        with open(uscita, "rb") as f:
            self.assertEqual(f.read(2), b"\xff\xd8", "not a JPEG")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Impostazioni render$", p.pid),
                "the settings closed once saved")
        self.assertTrue(self.schermo.finestre("^regioni$", p.pid), "the workbench stays open")

    def test_avanzamento_si_scosta_dal_messaggio(self):
        p = self.avvia(self.file("bianco.qdx", BIANCO))
        cornice = self.cornice(p, r"bianco\.qdx")
        self.crea_intarsio(p, cornice)
        # The white square is refused with an error while the profile search shows its progress.
        domanda = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_finestre_avanzamento_messaggio")
        box = self.schermo.geometria(domanda)
        sopra = [f for f in self.schermo.finestre("", p.pid)
                 if f not in (domanda, cornice) and sovrapposti(self.schermo.geometria(f) or (0, 0, 0, 0), box)]
        self.assertEqual(sopra, [], "a window of the program over the message box")
        # The box asks the window manager for no minimise or maximise, neither as functions nor
        # as buttons (Motif hints: flags, functions, decorations).
        suggerimenti = self.schermo.uscita(["xprop", "-id", str(domanda), "_MOTIF_WM_HINTS"])
        valori = [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", suggerimenti)]
        self.assertGreaterEqual(len(valori), 3, suggerimenti)
        self.assertEqual(valori[1] & 0x18, 0, "minimise or maximise asked as functions: " + suggerimenti)
        self.assertEqual(valori[2] & 0x60, 0, "minimise or maximise asked as buttons: " + suggerimenti)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message answered")
        self.quieto(p)
        self.assertFalse([f for f in self.schermo.finestre("", p.pid) if f != cornice and
                          sovrapposti(self.schermo.geometria(f) or (0, 0, 0, 0), box)],
                         "the progress came back after the run ended")

    def test_anteprima_figura_parametrica_mostra_il_nero(self):
        p = self.avvia(self.file("nero.qdx", NERO))
        figura = self.file("RETT.PAR", RETTANGOLO_PAR)
        cornice = self.cornice(p, r"nero\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+d")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre("^File Parametrica$", p.pid),
                         "the figure chooser")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(figura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^File Parametrica$", p.pid), "the chooser closed")
        # The figure names no template drawing ($IMAGE empty): the box saying so is waited for
        # while the figure loads, not looked for once the program seems quiet.
        d = self.domanda(p)
        self.schermo.attiva(d)
        self.schermo.tasti("Return")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Figura parametrica", p.pid),
                          "the figure's dialog")[0]
        self.quieto(p)
        png = self.schermo.schermata("program_finestre_anteprima_figura")
        # The figure's rectangle (drawn in black) shows light on the dark preview.
        anteprima = parte(self.schermo.geometria(dialogo), 0.05, 0.12, 0.95, 0.48)
        self.assertGreater(chiari(self.schermo.pixel(png), anteprima), 300, "the figure is not seen in its preview")

    def anteprima_incisione(self, testo, nome):
        """Count of light pixels in the engraving wizard's drawing preview (page 2) of a drawing."""
        p = self.avvia(self.file("nero.qdx", testo))
        cornice = self.cornice(p, r"nero\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # Strumenti > Navigator > Incisione...: the engraving wizard; Enter to its second page.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid),
                            "the engraving wizard")[0]
        self.quieto(p)
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        self.quieto(p)
        png = self.schermo.schermata(nome)
        # The drawing's preview, the first of the two pictures.
        anteprima = parte(self.schermo.geometria(procedura), 0.30, 0.34, 0.57, 0.62)
        return chiari(self.schermo.pixel(png), anteprima)

    def test_anteprima_incisione_mostra_il_nero(self):
        # Its black rectangle seen.
        self.assertGreater(self.anteprima_incisione(NERO, "program_finestre_anteprima_incisione"), 80,
                           "the drawing is not seen in its preview")

    def test_anteprima_incisione_mostra_il_blu_scuro(self):
        # The same rectangle in navy (colour code 15) drawn lightened, as the view shows it.
        blu = NERO.replace(",16,1,1,1", ",15,1,1,1")
        self.assertGreater(self.anteprima_incisione(blu, "program_finestre_anteprima_incisione_blu"), 80,
                           "the navy drawing is not seen in its preview")

if __name__ == "__main__":
    unittest.main()
