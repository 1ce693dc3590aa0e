"""A drawing opened from the command line: the frame and a painted view, a line drawn by the menu
and again by key, Esc, undo and redo, save; the question on closing with changes, answered
Cancel, No and Yes."""

import os
import time
import unittest

from programma import ARTEFATTI, DISEGNO, ProvaProgramma, attendi, colori_in, righe_segmenti


class Disegno(ProvaProgramma):

    def test_disegna_annulla_salva_e_chiude_chiedendo(self):
        disegno = self.file("disegno.qdx", DISEGNO)
        inizio = time.monotonic()
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"disegno\.qdx", "program_avvio")
        tempo = time.monotonic() - inizio
        os.makedirs(ARTEFATTI, exist_ok=True)
        with open(os.path.join(ARTEFATTI, "program_tempo_avvio.txt"), "w") as f:
            f.write("%.2f s from the start to the frame painted with the drawing\n" % tempo)
        self.assertTrue(self.nessuna_domanda(p, 1), "no question at a plain start")
        self.schermo.attiva(cornice)

        # ? > Informazioni su: the menu bar's last menu, left of the first.
        self.schermo.tasti("alt+f", "Left", "Return")
        informazioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Informazioni su", p.pid), "About")[0]
        self.schermo.schermata("program_informazioni")
        # The parameters component's window is modal over the program's, and Enter is its OK.
        self.assertTrue(self.modale(informazioni), "About not modal")
        self.schermo.attiva(informazioni)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Informazioni su", p.pid), "About closed by Return")
        self.schermo.attiva(cornice)

        # Strumenti > Navigator (above "Filo", the last) > "Incisione...": the engraving wizard,
        # closed by Esc. Alt+F opens "File" again though "Finestra" shares its letter.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        self.schermo.schermata("program_incisione")
        self.schermo.attiva(procedura)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard closed by Esc")
        self.schermo.attiva(cornice)

        # F3 right after a command chosen in the menu reaches the view: the snap bar shows "Fine
        # ente" pressed; F2 gives "Cursore" back.
        x, y, w, h = self.schermo.geometria(cornice)
        barra = (x, y + 150, 34, 300)

        def aggancio(nome):
            self.quieto()
            return colori_in(self.schermo.pixel(self.schermo.schermata(nome)), barra)
        self.schermo.tasti("alt+c", "Down", "Right", "Return")
        cursore = aggancio("program_aggancio_cursore")
        self.schermo.tasti("F3")
        self.assertNotEqual(aggancio("program_aggancio_f3"), cursore, "F3 did not press the end-point snap")
        self.schermo.tasti("F2")
        self.assertEqual(aggancio("program_aggancio_f2"), cursore, "F2 did not give the cursor snap back")
        self.schermo.tasti("Escape")

        # A line by the menu: Crea > Linee > Due punti, from the keyboard; Esc ends the command.
        self.linea_da_menu(cornice, 0)
        self.linea_da_menu(cornice, 60)
        self.schermo.schermata("program_linee")
        self.salva_e_attendi(disegno, 6)
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, 5)
        self.schermo.tasti("ctrl+y")
        salvato = self.salva_e_attendi(disegno, 6)
        self.assertEqual(len(set(salvato)), 6, salvato)

        # A change, then closing: Cancel keeps the program and the file.
        self.linea_da_menu(cornice, 120)
        with open(disegno, "rb") as f:
            prima = f.read()
        self.schermo.tasti("alt+F4")
        domanda = self.domanda(p)
        self.schermo.schermata("program_domanda_chiusura")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.domande(p), "the question gone")
        self.assertIsNone(p.poll())
        self.assertTrue(self.schermo.finestre(r"disegno\.qdx", p.pid))
        # No: the program ends and the file stays as it was.
        self.schermo.attiva(cornice)
        # File > Esci, the menu's last item.
        self.schermo.tasti("alt+f", "Up", "Return")
        domanda = self.domanda(p)
        self.schermo.attiva(domanda)
        self.schermo.tasti("n")
        self.assertEqual(self.finito(p), 0, self.registro())
        with open(disegno, "rb") as f:
            self.assertEqual(f.read(), prima)

        # Yes: the change is saved.
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"disegno\.qdx", "program_riavvio")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, -60)
        self.schermo.tasti("alt+F4")
        domanda = self.domanda(p)
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        self.assertEqual(self.finito(p), 0, self.registro())
        self.assertEqual(len(righe_segmenti(disegno)), 7)


if __name__ == "__main__":
    unittest.main()
