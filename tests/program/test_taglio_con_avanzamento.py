"""The cutting commands on a sheet of 2,000 parts show their progress while they work, painted (not
an empty frame), with the menu they were chosen from gone from the view: "Rapidi automatici", its
undo, and "Scrive il CLF" up to its kerf question."""

import unittest

from misura_disegno_grande import scrivi_foglio
from programma import ProvaTaglio, attendi

PARTI = 2000


class TaglioConAvanzamento(ProvaTaglio):

    def voce_attacchi_scelta(self, p, cornice, giu):
        """Crea > Attacchi > the entry `giu` rows below its first, as voce_attacchi chooses it; the
        faces of the two menus open before Enter."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti("Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * giu))
        self.quieto(p)
        facce = self.facce_menu(p)
        self.assertEqual(len(facce), 2)
        self.schermo.tasti("Return")
        return facce

    def test_rapidi_e_clf_di_un_foglio_grande(self):
        foglio = self.prepara("", "foglio.qdx")
        scrivi_foglio(foglio, PARTI)
        p, cornice = self.avvia_disegno(foglio, r"foglio\.qdx", "program_taglio_avanzamento_avvio")
        # Crea > Attacchi > "Rapidi automatici".
        menu = self.voce_attacchi_scelta(p, cornice, 8)
        self.lavoro_con_avanzamento(p, cornice, "program_taglio_avanzamento_rapidi", menu)
        attendi(lambda: self.vivo(p) and not self.finestre_avanzamento(p, cornice), "the rapids done", 300)
        self.quieto(p)
        self.assertTrue(self.nessuna_domanda(p), "a message after the rapids")
        # "Scrive il CLF": its progress before the kerf question, which is then answered by Esc.
        menu = self.voce_attacchi_scelta(p, cornice, 12)
        self.lavoro_con_avanzamento(p, cornice, "program_taglio_avanzamento_clf", menu)
        domanda = self.mostrata(p, "^Scrittura CLF$")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scrittura CLF$", p.pid), "the question closed")
        self.quieto(p)


if __name__ == "__main__":
    unittest.main()
