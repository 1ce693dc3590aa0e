"""The application shell as a user meets it: the File menu's recent drawings, printing with Ctrl+P
and the print preview, judged by the windows shown, the drawing opened and the PDF written."""

import os
import signal
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, combo_livelli, righe_segmenti

# Items are counted from "Esci", the last: whether the menu opens with its first item lit differs.
# A drawing's File menu with two recent drawings, upwards: Esci, the two drawings, "Proprieta'",
# "Salva distinta...", "Imposta stampante...", "Anteprima di stampa", "Stampa...", the four import
# and export items, "Chiudi tutto".
ANTEPRIMA = ("alt+f",) + ("Up",) * 7 + ("Return",)
CHIUDI_TUTTO = ("alt+f",) + ("Up",) * 13 + ("Return",)
# "Chiudi", above "Chiudi tutto": the drawing in front.
CHIUDI = ("alt+f",) + ("Up",) * 14 + ("Return",)


class Shell(ProvaProgramma):

    def test_file_recenti_stampa_e_anteprima(self):
        primo = self.file("primo.qdx", DISEGNO)
        secondo = self.file("secondo.qdx", DISEGNO.replace("2,0,250,0,0,12,1,1,2\n", ""))
        # The running program's private socket lies in the test's own runtime folder.
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime
        p = self.avvia(primo)
        cornice = self.vista_dipinta(p, r"primo\.qdx", "program_file_recenti_stampa_e_finestre_avvio")
        self.pronto(p)
        # A second start hands its drawing to the running program.
        consegna = self.avvia(secondo)
        self.assertEqual(self.finito(consegna), 0)
        attendi(lambda: self.vivo(p) and self.schermo.finestre(r"secondo\.qdx", p.pid), "the second drawing")
        cornice = self.schermo.finestre(r"secondo\.qdx", p.pid)[0]
        self.schermo.attiva(cornice)
        # "Chiudi tutto": nothing is modified, nothing is asked.
        self.schermo.tasti(*CHIUDI_TUTTO)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(r"\.qdx", p.pid), "both drawings closed")
        self.assertTrue(self.nessuna_domanda(p, 1))
        cornice = self.schermo.finestre("Vantrel", p.pid)[0]
        self.schermo.attiva(cornice)
        # Without a drawing the File menu holds Nuovo, Apri, Nuovo da modello, Imposta stampante, the
        # recent drawings newest first, and Esci: the entry above Esci is the first drawing.
        self.schermo.tasti("alt+f")
        self.menu_aperto(p)
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_recenti")
        self.schermo.tasti("Up", "Up", "Return")
        attendi(lambda: self.vivo(p) and self.schermo.finestre(r"primo\.qdx", p.pid), "the first drawing again")
        cornice = self.vista_dipinta(p, r"primo\.qdx", "program_file_recenti_stampa_e_finestre_riaperto")
        self.assertFalse(self.schermo.finestre(r"secondo\.qdx", p.pid))

        # Ctrl+P: the print dialog, to its PDF file in the home folder.
        pdf = os.path.join(self.cartella, "casa", "home", "print.pdf")
        self.assertFalse(os.path.exists(pdf))
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+p")
        stampa = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Stampa$", p.pid), "the print dialog")[0]
        self.quieto()
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_stampa")
        self.schermo.attiva(stampa)
        self.schermo.tasti("Return")
        attendi(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 500, "the printed PDF")
        with open(pdf, "rb") as f:
            self.assertTrue(f.read(5).startswith(b"%PDF"))

        # Anteprima di stampa from the File menu: its window, closed by its Chiudi button.
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Stampa$", p.pid), "the print dialog closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti(*ANTEPRIMA)
        anteprima = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Anteprima di stampa$", p.pid),
                            "the print preview")[0]
        self.quieto()
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_anteprima")
        x, y, w, h = self.schermo.geometria(anteprima)
        self.assertGreater(w, 300)
        self.assertGreater(h, 200)
        # Chiudi, the fifth button of the preview's bar (the geometry's top lies 20 pixels below
        # the client's under openbox).
        self.schermo.clic(x + 462, y - 6)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Anteprima di stampa$", p.pid),
                "the preview closed")
        self.assertTrue(self.schermo.finestre(r"primo\.qdx", p.pid))

    def test_canc_elimina_la_selezione(self):
        disegno = self.file("canc.qdx", DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"canc\.qdx", "program_file_recenti_stampa_e_finestre_canc")
        self.pronto(p)
        self.schermo.attiva(cornice)
        # The rectangle fills the maximised view: its left side (layer Due) runs at x 89.
        self.schermo.clic(89, 560)
        self.quieto()
        self.schermo.tasti("Delete")
        self.quieto()
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_cancellato")
        righe = self.salva_e_attendi(disegno, 3)
        self.assertFalse(any(r.endswith(",2") for r in righe), righe)
        # One undo gives it back.
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi(disegno, 4)

    def test_disegno_mai_salvato_ripristinato_chiede_il_nome(self):
        p = self.avvia()
        cornice = self.cornice(p, r"Disegno1")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        attendi(lambda: "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.finito(p), 0, self.registro())

        p = self.avvia()
        domanda = self.domanda(p)
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"Disegno1", p.pid), "the restored drawing")[0]
        self.quieto()
        stato = os.path.join(self.cartella, "casa", "stato")
        prima = {os.path.join(d, f): os.path.getmtime(os.path.join(d, f))
                 for d, _, fs in os.walk(stato) for f in fs if f.endswith(".qdx")}
        # Never saved, it has no name: Ctrl+S asks for one instead of writing into the backups.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        dialogo = attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre(".", p.pid)
                                                    if f != cornice and "Disegno1" not in self.schermo.titolo(f)],
                          "the save dialog")[0]
        self.quieto()
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_salva_con_nome")
        self.assertTrue(self.modale(dialogo), self.schermo.titolo(dialogo))
        dopo = {os.path.join(d, f): os.path.getmtime(os.path.join(d, f))
                for d, _, fs in os.walk(stato) for f in fs if f.endswith(".qdx")}
        self.assertEqual(prima, dopo)
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and dialogo not in self.schermo.finestre(".", p.pid), "the dialog closed")

    def test_finestra_e_ctrl_f6_passano_da_un_disegno_all_altro(self):
        primo = self.file("primo.qdx", DISEGNO)
        secondo = self.file("secondo.qdx", DISEGNO)
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime
        p = self.avvia(primo)
        self.vista_dipinta(p, r"primo\.qdx", "program_file_recenti_stampa_e_finestre_finestra_avvio")
        self.pronto(p)
        self.assertEqual(self.finito(self.avvia(secondo)), 0)
        cornice = self.vista_dipinta(p, r"secondo\.qdx", "program_file_recenti_stampa_e_finestre_finestra_secondo")
        self.schermo.attiva(cornice)
        # Finestra (left of "?", left of File): Sovrapponi, Affianca, then "1 primo.qdx" last but one.
        self.schermo.tasti("alt+f")
        self.menu_aperto(p)
        self.schermo.tasti("Left", "Left")
        self.quieto()
        self.schermo.schermata("program_file_recenti_stampa_e_finestre_menu_finestra")
        self.schermo.tasti("Up", "Up", "Return")
        # The drawing chosen comes maximised and painted.
        cornice = self.vista_dipinta(p, r"primo\.qdx", "program_file_recenti_stampa_e_finestre_finestra_primo")
        self.assertTrue(self.vista_a_tutto_campo(cornice, "program_file_recenti_stampa_e_finestre_finestra_primo"))
        self.schermo.tasti("ctrl+F6")
        cornice = self.vista_dipinta(p, r"secondo\.qdx", "program_file_recenti_stampa_e_finestre_ctrl_f6")
        self.assertTrue(self.vista_a_tutto_campo(cornice, "program_file_recenti_stampa_e_finestre_ctrl_f6"))

    def test_chiudere_il_disegno_davanti_lascia_al_combo_i_livelli_dell_altro(self):
        primo = self.file("primo.qdx", DISEGNO)
        # The second drawing's layers named otherwise: the combo's picture tells which it shows.
        secondo = self.file("secondo.qdx", DISEGNO.replace(",Uno\n", ",Quattordici\n").replace(
            ",Due\n", ",Quindici\n"))
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime
        p, cornice = self.avvia_disegno(primo, r"primo\.qdx", "program_combo_chiusura_primo")
        attendi(lambda: self.combo_livelli_scritto(cornice, "program_combo_chiusura_primo"), "the first drawing's layer")
        combo_primo = combo_livelli(self, cornice, "program_combo_chiusura_primo")
        lista_primo = self.lista_livelli(cornice, "program_combo_chiusura_lista_primo")
        self.assertEqual(self.finito(self.avvia(secondo)), 0)
        cornice = self.vista_dipinta(p, r"secondo\.qdx", "program_combo_chiusura_secondo")
        attendi(lambda: combo_livelli(self, cornice, "program_combo_chiusura_secondo") not in (combo_primo, None),
                "the second drawing's layer in the combo")
        self.schermo.attiva(cornice)
        self.schermo.tasti(*CHIUDI)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(r"secondo\.qdx", p.pid), "the second drawing closed")
        # The first drawing takes its place maximised, its view painted.
        cornice = self.vista_dipinta(p, r"primo\.qdx", "program_combo_chiusura_chiuso")
        self.assertTrue(self.vista_a_tutto_campo(cornice, "program_combo_chiusura_chiuso"))
        self.quieto()
        self.assertEqual(combo_livelli(self, cornice, "program_combo_chiusura_chiuso"), combo_primo)
        self.assertEqual(self.lista_livelli(cornice, "program_combo_chiusura_lista_chiuso"), lista_primo)
        # Ctrl+F4 closes the drawing in front, as the close button on its title bar does.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+F4")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(r"primo\.qdx", p.pid), "the first drawing closed by Ctrl+F4")
        self.schermo.schermata("program_combo_chiusura_ctrl_f4")
        self.assertTrue(self.schermo.finestre("^Vantrel", p.pid), "the program's window gone with the drawing")

    def lista_livelli(self, cornice, nome):
        """The layer combo's list opened by a click: its picture, then closed by Esc, the mouse
        taken off the combo (its hover light would change the closed field's picture)."""
        self.apri_combo_livelli(cornice)
        self.quieto()
        lista = combo_livelli(self, cornice, nome, lista=True)
        self.schermo.tasti("Escape")
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h - 5))
        self.quieto()
        return lista


if __name__ == "__main__":
    unittest.main()
