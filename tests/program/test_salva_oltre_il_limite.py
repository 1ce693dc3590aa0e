"""Ctrl+S under a file-size limit smaller than the drawing (ulimit -f): the write-error message,
the program still running with the drawing open and changed, the file on disk as it was. Before,
SIGXFSZ ended the program with no message."""

import resource
import unittest

from programma import DISEGNO, ProvaProgramma, attendi


class SalvaOltreIlLimite(ProvaProgramma):

    def test_ctrl_s_oltre_il_limite(self):
        righe = "".join("2,%d,0,%d,250,14,1,1,1\n" % (i, i) for i in range(10, 1500))
        disegno = self.file("grande.qdx", DISEGNO + righe)
        with open(disegno, "rb") as f:
            prima = f.read()
        p, cornice = self.avvia_disegno(disegno, r"grande\.qdx", "program_limite_avvio")
        self.linea_da_menu(cornice, 0)
        attendi(lambda: self.vivo(p) and "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        limite = len(prima) // 2
        resource.prlimit(p.pid, resource.RLIMIT_FSIZE, (limite, limite))
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        messaggio = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_limite_messaggio")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and messaggio not in self.domande(p), "the message answered")
        self.quieto(p)
        self.vivo(p)
        self.assertIn("*", self.schermo.titolo(cornice), "the drawing no longer marked changed")
        with open(disegno, "rb") as f:
            self.assertEqual(f.read(), prima, "the file on disk changed")
        self.vista_dipinta(p, r"grande\.qdx", "program_limite_dopo")


if __name__ == "__main__":
    unittest.main()
