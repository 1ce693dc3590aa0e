"""The inlay reached by the menu: Strumenti > Intarsio > "Crea intarsio" on a line drawing of closed
regions asks its parameters, shows the workbench (its report button opens the printer setup and the
print parameters, both cancelled) and, closed by "Esci", leaves an inlay that is saved;
"Elimina intarsio" answered Yes and a save leave the file without the inlay section."""

import os
import unittest

from programma import REGIONI, ProvaProgramma, attendi

def testo_di(percorso):
    with open(percorso, errors="replace") as f:
        return f.read()


class IntarsioDaMenu(ProvaProgramma):

    def finestre_di(self, p, titolo, larghezza_massima=None):
        trovate = []
        for f in self.schermo.finestre(titolo, p.pid):
            g = self.schermo.geometria(f)
            if g and (larghezza_massima is None or g[2] < larghezza_massima):
                trovate.append(f)
        return trovate

    def salva_e_attendi(self, percorso, condizione, descrizione):
        prima = os.stat(percorso).st_mtime_ns
        self.schermo.tasti("ctrl+s")
        return attendi(lambda: os.stat(percorso).st_mtime_ns != prima and condizione(testo_di(percorso)), descrizione)

    def test_crea_mostra_ed_elimina_intarsio(self):
        disegno = self.file("regioni.qdx", REGIONI)
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"regioni\.qdx")
        self.pronto(p)
        self.assertTrue(self.nessuna_domanda(p, 1), "no question at start")

        # Crea intarsio: dialog 626, answered by its OK (Enter).
        self.menu_intarsio(cornice, 0)
        parametri = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Parametri Intarsio$"), "dialog 626")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_dal_menu_parametri")
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^Parametri Intarsio$"), "dialog 626 closed")

        # The workbench, titled with the project's name, the drawing's name.
        banco = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^regioni$"), "the inlay workbench")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_dal_menu_banco")
        x, y, w, h = self.schermo.geometria(banco)
        self.assertGreater(w, 400, "the workbench is a large window")
        # "Report", the first of the four buttons at the lower right: the print parameters, cancelled.
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 118)
        # The dialog opens the printer setup at once: a modal window over the workbench, cancelled.
        # With no printer installed the fit check says "Nessuna stampante!" first: answered.
        def impostazione():
            for d in self.domande(p):
                self.schermo.attiva(d)
                self.schermo.tasti("Return")
            return self.finestre_di(p, "^Imposta stampante$", 900)
        setup = attendi(lambda: self.vivo(p) and impostazione(), "the printer setup")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_dal_menu_report_stampante")
        self.assertEqual(self.schermo.titolo(setup), "Imposta stampante", "the printer setup speaks Italian")
        self.schermo.attiva(setup)
        self.schermo.tasti("Escape")
        stampa = attendi(lambda: self.vivo(p) and self.finestre_di(p, "^Parametri di stampa$"), "the report's dialog")[0]
        self.quieto()
        self.schermo.schermata("program_intarsio_dal_menu_report")
        # Wide enough for its captions ("Pagine da stampare", the text size's choices) to show whole.
        self.assertGreater(self.schermo.geometria(stampa)[2], 420, "the print parameters are wide enough")
        self.schermo.attiva(stampa)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^Parametri di stampa$"), "the report's dialog closed")
        self.assertTrue(self.finestre_di(p, "^regioni$"), "the workbench stays open")
        self.assertTrue(self.nessuna_domanda(p, 1), "a cancelled report asks nothing")

        # Esc only ends the workbench's mouse action: "Esci", the last button at the lower right, closes it.
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 42)
        self.quieto()
        attendi(lambda: self.vivo(p) and not self.finestre_di(p, "^regioni$"), "the workbench closed")
        self.assertTrue(self.nessuna_domanda(p, 1), "the workbench closes without a question")

        self.schermo.attiva(cornice)
        self.salva_e_attendi(disegno, lambda t: "[INTARSIO]" in t, "the inlay saved")
        self.schermo.schermata("program_intarsio_dal_menu_creato")

        # Elimina intarsio: the question answered Yes ("Si"), then a save without the section.
        self.menu_intarsio(cornice, 2)
        domanda = self.domanda(p)
        self.schermo.schermata("program_intarsio_dal_menu_elimina")
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the question answered")
        self.schermo.attiva(cornice)
        self.salva_e_attendi(disegno, lambda t: "[INTARSIO]" not in t and t.count("\n2,") >= 12,
                             "the drawing saved without the inlay")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
