"""The cutting commands as a user reaches them: the "Attacchi" bar shown from Visualizza > Barre, a
lead-in placed by "Crea attacco" after its values form, a rapid drawn by "Rapidi"; each judged by
the saved drawing. The sail path strategy from the tabbed bar's "Pazza" tab, the micro-joint from
Crea > Attacchi."""

import unittest

from programma import PANNELLO, ProvaAttacchi, attendi, entrate, segmenti_attacchi

class Taglio(ProvaAttacchi):

    def modulo(self, p):
        return attendi(lambda: self.vivo(p) and self.moduli(p), "the form")[0]

    def test_attacco_e_rapido(self):
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_taglio_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_taglio")
        crea_attacco, rapidi = pulsanti[2], pulsanti[10]

        # The view's mapping from the panel's outline: its left side is the leftmost green column.
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        conti_colonne = {}
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata("program_taglio_vista"))
        for yy in range(vy + vh // 3, vy + 2 * vh // 3, 7):
            for xx in range(vx, vx + vw):
                i = (yy * larghezza + xx) * 3
                if rgb[i + 1] > rgb[i] + 60 and rgb[i + 1] > rgb[i + 2] + 60:
                    conti_colonne[xx] = conti_colonne.get(xx, 0) + 1
                    break
        self.assertTrue(conti_colonne, "the panel's left side is not on screen")
        sinistra = max(conti_colonne, key=conti_colonne.get)
        mezzo_y = vy + vh // 2

        # "Crea attacco" (Ctrl+3): its values form, then a pick on the left side places a lead-in.
        self.schermo.clic(crea_attacco, riga)
        modulo = self.modulo(p)
        self.schermo.schermata("program_taglio_modulo_attacco")
        self.conferma_modulo(p, modulo)
        self.schermo.attiva(cornice)
        self.schermo.clic(sinistra, mezzo_y)
        self.schermo.schermata("program_taglio_attacco")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        try:
            attendi(lambda: entrate(disegno), "a lead-in saved", 30)
        except AssertionError:
            with open(disegno, errors="replace") as f:
                raise AssertionError("no lead-in in the saved drawing:\n" +
                                     "".join(r for r in f if not r.startswith("120"))[:3000])

        # "Rapidi": two points (the lead-ins live on their layers, so none starts it); the rapid
        # goes to the lead-in layer.
        self.schermo.clic(rapidi, riga)
        self.quieto()
        self.schermo.clic(vx + vw // 3, vy + vh // 2)
        self.schermo.clic(vx + 2 * vw // 3, vy + vh // 2)
        self.schermo.schermata("program_taglio_rapido")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        rapido = attendi(lambda: segmenti_attacchi(disegno), "a rapid saved on the lead-in layer")
        self.assertEqual(len(rapido), 1, rapido)

    def test_strategie_dalla_scheda_pazza(self):
        """The tabbed bar's "Pazza" tab (the second row's first) and its first button, "Strategie di
        percorso": the button's command reaches the frame, which asks its values; Esc leaves them.
        Then "Microgiunzione" from the menu asks its values."""
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_taglio_pazza_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        x, y, w, h = self.schermo.geometria(cornice)
        # The reported top is the menu's bottom: the tabs' second row 70 below, the buttons 102.
        self.schermo.clic(x + 255, y + 70)
        self.quieto()
        self.schermo.schermata("program_taglio_scheda_pazza")
        self.schermo.clic(x + 250, y + 102)
        modulo = attendi(lambda: self.vivo(p) and self.moduli(p, "^Strategie di percorso$"), "the path strategy form")[0]
        self.schermo.schermata("program_taglio_strategie")
        self.schermo.attiva(modulo)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.moduli(p, "^Strategie di percorso$"), "the form closed")

        # Crea > Attacchi (the menu's last entry) > "Microgiunzione" (its seventh): the micro-joint values form.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.quieto()
        self.schermo.tasti("Up", "Right")
        self.quieto()
        self.schermo.tasti(*["Down"] * 6, "Return")
        modulo = attendi(lambda: self.vivo(p) and self.moduli(p, "^Microgiunzioni$"), "the micro-joint form")[0]
        self.schermo.schermata("program_taglio_microgiunzione")
        self.schermo.attiva(modulo)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.moduli(p, "^Microgiunzioni$"), "the micro-joint form closed")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
