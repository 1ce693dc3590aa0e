"""Selection alone leaves the drawing as it was: "Seleziona tutto" (Selezione menu), then a dialog
opened and cancelled (the view comes to the front again and the layer list is refilled), then
closing the program asks nothing and the file is untouched. The refill took the whole selection
onto the current layer: the drawing changed and closing asked to save it."""

import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in


class SelezioneSenzaModifiche(ProvaProgramma):

    def seleziona_tutto(self, p):
        """Selezione (Alt+S, opened on no entry) > "Seleziona tutto", the fifth entry."""
        self.schermo.tasti("alt+s")
        self.menu_aperto(p)
        self.schermo.tasti(*(["Down"] * 5))
        self.quieto()
        self.schermo.schermata("program_selezione_menu")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)

    def selezionati(self, cornice, nome):
        """Selected lines are drawn dotted in white: the white pixels of the view."""
        png = self.schermo.schermata(nome)
        conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
        return sum(n for c, n in conti.items() if min(c) > 200)

    def test_seleziona_tutto_e_un_dialogo_annullato_non_cambiano_il_disegno(self):
        disegno = self.file("selezione.qdx", DISEGNO)
        with open(disegno, "rb") as f:
            contenuto = f.read()
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"selezione\.qdx", "program_selezione_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # The axes' white dashes are there before.
        bianchi = self.selezionati(cornice, "program_selezione_prima")
        self.seleziona_tutto(p)
        attendi(lambda: self.selezionati(cornice, "program_selezione_tutto") > bianchi + 500,
                "the lines shown selected", 30)
        self.assertNotIn("*", self.schermo.titolo(cornice))

        # Esporta disegno (Ctrl+E), cancelled: the drawing's view has the focus again.
        self.schermo.tasti("ctrl+e")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva con nome$", p.pid), "the export dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Salva con nome$", p.pid), "the dialog closed")
        self.schermo.attiva(cornice)
        self.quieto()
        self.schermo.schermata("program_selezione_dopo_dialogo")
        self.assertNotIn("*", self.schermo.titolo(cornice))

        # Closing: no question, the file as it was.
        self.schermo.tasti("alt+F4")
        nessuna = self.nessuna_domanda(p, 4)
        self.schermo.schermata("program_selezione_chiusura")
        self.assertTrue(nessuna, "closing asked to save an unchanged drawing")
        self.assertEqual(self.finito(p), 0, self.registro())
        with open(disegno, "rb") as f:
            self.assertEqual(f.read(), contenuto)


if __name__ == "__main__":
    unittest.main()
