"""SIGTERM with a changed drawing writes its backup; the next start asks in a real window before
restoring it, and the restored drawing comes back in a maximised, painted, active child: its
layers in the combo, its standard bar (one click on Save saves it). On a bare X server of
1153x600 (no window manager) the frame fills the screen, its status bar in sight."""

import signal
import unittest

from programma import DISEGNO, ProvaProgramma, Schermo, attendi, colori_in, righe_segmenti


class Backup(ProvaProgramma):

    def test_sigterm_poi_la_domanda_del_ripristino(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_backup_prima")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        attendi(lambda: "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.finito(p), 0, self.registro())
        # The user's file is not touched by the session's end.
        self.assertEqual(len(righe_segmenti(disegno)), 4)

        p = self.avvia()
        domanda = self.domanda(p)
        self.schermo.schermata("program_backup_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_backup_ripristinato")
        # Maximised as the first child is, active: the layer combo shows its current layer.
        attendi(lambda: self.vista_a_tutto_campo(cornice, "program_backup_ripristinato"), "the restored child maximised")
        attendi(lambda: self.combo_livelli_scritto(cornice, "program_backup_ripristinato"), "the layer combo filled")
        # The restored drawing is the changed one, under the user's name: saving it writes the line.
        # One click on the standard bar's Save, the first click after the question, is enough.
        self.schermo.attiva(cornice)
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.clic(x + 74, y + 80)
        attendi(lambda: len(righe_segmenti(disegno)) == 5, "the restored drawing saved")

    def test_schermo_piccolo_senza_gestore_di_finestre(self):
        self.schermo.chiudi()
        self.schermo = Schermo(1153, 600, gestore=False)
        disegno = self.file("pezzo.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_senza_gestore")
        attendi(lambda: self.schermo.geometria(cornice) == (0, 0, 1153, 600), "the frame filling the screen")
        # The status bar's last rows are the bar's grey, not the bare screen's black, once the frame
        # filled to the screen is painted again.
        def chiari():
            conti = colori_in(self.schermo.pixel(self.schermo.schermata("program_senza_gestore")), (0, 590, 700, 10))
            return sum(n for c, n in conti.items() if min(c) > 180)
        try:
            attendi(lambda: chiari() > 3000, "the status bar at the bottom of the screen")
        except AssertionError:
            self.assertGreater(chiari(), 3000, "no status bar at the bottom of the screen")


if __name__ == "__main__":
    unittest.main()
