"""The bevel and path buttons at the end of the "Attacchi" bar as a user reaches them: the bar shown
from Visualizza > Barre still holds its row, its last three buttons open the bevel technology
dialog, the bevel table and the sail path form; the lead-in menu tells its four lead-ins apart;
the sole commands open their dialogs from the inlay menu."""

import unittest

from programma import PANNELLO, ProgrammaCondiviso, ProvaAttacchi, attendi, entrate, segmenti_attacchi


class PassiAttacchi:
    """The steps the lead-in bar's tests share."""

    def finestre_titolo(self, p, titolo):
        return self.moduli(p, titolo)

    def apri_e_chiudi(self, p, cornice, x, y, titolo, nome, minima=0):
        """Clicks the button, waits for the window of that caption, saves it and closes it by Esc;
        gives back the window's geometry. With a least width the first window must be the dialog
        itself: no message before it (the bevel table's file not yet beside the program)."""
        self.schermo.attiva(cornice)
        self.schermo.clic(x, y)
        finestra = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, titolo), nome)[0]
        self.quieto()
        geometria = self.schermo.geometria(finestra)
        self.schermo.schermata("program_barra_attacchi_" + nome)
        if minima:
            self.assertGreaterEqual(geometria[2], minima, nome + ": a message came before the dialog")
        self.schermo.attiva(finestra)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.finestre_titolo(p, titolo), nome + " closed")
        return geometria


class BarraAttacchi(PassiAttacchi, ProvaAttacchi):

    def test_backspace_annulla_attacco(self):
        """Backspace in the drawing is "Annulla" of the lead-ins: it takes away the last group on the
        lead-in layer, here a rapid drawn by "Rapidi" (which goes to that layer), as the saved
        drawing shows; the panel stays."""
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_barra_attacchi_bs_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_barra_attacchi_bs")
        rapidi = pulsanti[10]
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        self.schermo.clic(rapidi, riga)
        self.quieto()
        self.schermo.clic(vx + vw // 3, vy + vh // 2)
        self.schermo.clic(vx + 2 * vw // 3, vy + vh // 2)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: segmenti_attacchi(disegno), "a rapid saved on the lead-in layer", 30)
        self.schermo.schermata("program_barra_attacchi_bs_rapido")
        self.schermo.attiva(cornice)
        self.schermo.tasti("BackSpace")
        self.quieto()
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not segmenti_attacchi(disegno), "the rapid gone from the saved drawing", 30)
        self.schermo.schermata("program_barra_attacchi_bs_annullato")
        with open(disegno, errors="replace") as f:
            lati = [r for r in f if r.startswith("2,") and r.strip().split(",")[-1] == "1"]
        self.assertEqual(len(lati), 4, lati)
        self.vivo(p)

    def test_backspace_annulla_attacco_sul_livello(self):
        """A lead-in placed by "Crea attacco diritto" (Ctrl+3) lies on the drawing's layer, not on
        the lead-in layer; Backspace takes it back all the same (lead-in and lead-out records gone
        from the saved drawing), the panel's sides stay."""
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_barra_attacchi_bsl_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        # The panel's left side: the leftmost green column across the view's middle third.
        conti = {}
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata("program_barra_attacchi_bsl_vista"))
        for yy in range(vy + vh // 3, vy + 2 * vh // 3, 7):
            for xx in range(vx, vx + vw):
                i = (yy * larghezza + xx) * 3
                if rgb[i + 1] > rgb[i] + 60 and rgb[i + 1] > rgb[i + 2] + 60:
                    conti[xx] = conti.get(xx, 0) + 1
                    break
        self.assertTrue(conti, "the panel's left side is not on screen")
        sinistra = max(conti, key=conti.get)
        self.schermo.tasti("ctrl+3")
        modulo = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, "^Parametri dell'attacco$"), "the form")[0]
        self.conferma_modulo(p, modulo)
        self.schermo.attiva(cornice)
        self.schermo.clic(sinistra, vy + vh // 2)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: entrate(disegno), "a lead-in saved", 30)
        self.assertFalse(segmenti_attacchi(disegno), "the lead-in went to the lead-in layer")
        self.schermo.schermata("program_barra_attacchi_bsl_attacco")
        self.schermo.attiva(cornice)
        self.schermo.tasti("BackSpace")
        self.quieto()
        self.schermo.tasti("ctrl+s")
        attendi(lambda: not entrate(disegno), "the lead-in gone from the saved drawing", 30)
        self.schermo.schermata("program_barra_attacchi_bsl_annullato")
        with open(disegno, errors="replace") as f:
            testo = f.read()
        self.assertNotIn("99,-16,", testo)
        lati = [r for r in testo.splitlines() if r.startswith("2,") and r.split(",")[-1] == "1"]
        self.assertGreaterEqual(len(lati), 4, lati)
        self.vivo(p)


class DialoghiAttacchi(PassiAttacchi, ProgrammaCondiviso, ProvaAttacchi):
    """Each test opens the lead-in or sole dialogs on the panel and closes them: they share one
    started program (the bar shown from Visualizza > Barre, last, stays)."""

    def apri(self, nome):
        """The panel's frame once its view is painted and it takes input."""
        def avvia():
            p = self.avvia(self.file("pannello.qdx", PANNELLO))
            cornice = self.vista_dipinta(p, r"pannello\.qdx", nome)
            self.pronto(p)
            self.schermo.attiva(cornice)
            return p, cornice
        return self.programma_condiviso(avvia)

    def menu_suole(self, cornice, su):
        """Strumenti (seven menus right of Crea) > Intarsio (third from the end) > the entry `su`
        rows up from its first, round to the submenu's end: 1 "Scalatura delle suole...",
        2 "Parametri macchina..."."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.quieto()
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.quieto()
        self.schermo.schermata("program_barra_attacchi_menu_intarsio")
        self.schermo.tasti(*(["Up"] * su), "Return")

    def test_menu_attacchi(self):
        """Crea > Attacchi: the second entry ("Crea attacco ad arco") asks four values (with the
        amplitude), the third ("Crea attacco diritto") three: its form is the shorter."""
        p, cornice = self.apri("program_barra_attacchi_menu_avvio")
        altezze = []
        for voce in (2, 3):
            self.schermo.attiva(cornice)
            self.schermo.tasti("alt+c")
            self.quieto()
            # "Attacchi" is the menu's last entry; its submenu opens with the first entry highlighted.
            self.schermo.tasti("Up", "Right")
            self.quieto()
            self.schermo.schermata("program_barra_attacchi_menu_attacchi")
            self.schermo.tasti(*["Down"] * (voce - 1), "Return")
            modulo = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, "^Parametri dell'attacco$"),
                             "the lead-in form")[0]
            self.quieto()
            altezze.append(self.schermo.geometria(modulo)[3])
            self.schermo.schermata("program_barra_attacchi_modulo_attacco_%d" % voce)
            self.schermo.attiva(modulo)
            self.schermo.tasti("Escape")
            attendi(lambda: not self.finestre_titolo(p, "^Parametri dell'attacco$"), "the lead-in form closed")
        self.assertGreater(altezze[0], altezze[1])
        self.vivo(p)

    def test_menu_suole(self):
        """The sole commands sit at the end of Strumenti > Intarsio: "Parametri macchina..." asks
        the access code, then shows the machines (dialog 859); "Scalatura delle suole..." shows the
        grading (dialog 829), titled with the drawing's name."""
        p, cornice = self.apri("program_barra_attacchi_suole_avvio")
        fx, fy, fw, fh = self.schermo.geometria(cornice)

        self.menu_suole(cornice, 2)
        codice = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, "^Attenzione$"), "the access code")[0]
        self.quieto()
        self.schermo.schermata("program_barra_attacchi_codice")
        self.schermo.attiva(codice)
        self.schermo.tasti("x", "Return")  # a wrong code: the tool values alone can be edited
        macchine = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, "^Parametri macchina$"), "dialog 859")[0]
        self.quieto()
        self.schermo.schermata("program_barra_attacchi_macchine_suole")
        self.assertGreater(self.schermo.geometria(macchine)[2], 300)
        self.schermo.attiva(macchine)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.finestre_titolo(p, "^Parametri macchina$"), "dialog 859 closed")

        self.menu_suole(cornice, 1)

        def scalatura():
            trovate = []
            for f in self.finestre_titolo(p, "^pannello(\\.qdx)?$"):
                g = self.schermo.geometria(f)
                if g and g[2] < fw - 50:
                    trovate.append(f)
            return trovate

        finestra = attendi(lambda: self.vivo(p) and scalatura(), "dialog 829")[0]
        self.quieto()
        self.schermo.schermata("program_barra_attacchi_scalatura_suole")
        self.assertGreater(self.schermo.geometria(finestra)[2], 300)
        self.schermo.attiva(finestra)
        self.schermo.tasti("Escape")
        attendi(lambda: not scalatura(), "dialog 829 closed")
        self.vivo(p)

    def test_pulsanti_cianfrino_e_percorso(self):
        p, cornice = self.apri("program_barra_attacchi_avvio")
        x, y, w, h = self.schermo.geometria(cornice)
        # Visualizza > Barre > Attacchi: every button on screen, none behind a chevron.
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_barra_attacchi")
        # The lead-in commands, at least one head, the bevels, the two loops and the three new ones.
        self.assertGreaterEqual(len(pulsanti), 11 + 1 + 14 + 2 + 3, pulsanti)
        self.assertLess(pulsanti[-1], x + w - 4, pulsanti)
        cianfrino, tabella, percorso = pulsanti[-3:]
        self.assertTrue(cianfrino < tabella < percorso)

        # "Parametri tecnologici per il cianfrino" (dialog 925) and "Tabella parametri" (924): both
        # captioned "Cianfrino" as the bevel kinds' small value forms are, but far larger, the
        # table the wider.
        tecnologia = self.apri_e_chiudi(p, cornice, cianfrino, riga, "^Cianfrino$", "tecnologia_cianfrino", 400)
        tabella_g = self.apri_e_chiudi(p, cornice, tabella, riga, "^Cianfrino$", "tabella_cianfrini", 400)
        self.assertGreater(tabella_g[2], tecnologia[2])
        # "Percorso automatico": the sail path form.
        self.apri_e_chiudi(p, cornice, percorso, riga, "^Strategie di percorso$", "percorso_automatico")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
