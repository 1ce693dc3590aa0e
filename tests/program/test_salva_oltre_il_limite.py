"""Ctrl+S under a file-size limit smaller than the drawing (ulimit -f), with Backup/Copia on: the
write-error message, the program still running with the drawing open and changed, the file on
disk and the previous ".bak" as they were. Before, SIGXFSZ ended the program with no message (and
the copy cut the previous ".bak" and removed it). Without the limit the next Ctrl+S saves, and the
".bak" is the drawing's old file, whole."""

import os
import resource
import unittest

from programma import DISEGNO, REGISTRO_BACKUP, ProvaProgramma, attendi, righe_segmenti


class SalvaOltreIlLimite(ProvaProgramma):

    def test_ctrl_s_oltre_il_limite(self):
        righe = "".join("2,%d,0,%d,250,14,1,1,1\n" % (i, i) for i in range(10, 1500))
        disegno = self.file("grande.qdx", DISEGNO + righe)
        copia = self.file("grande.bak", "la copia di prima\n")
        with open(disegno, "rb") as f:
            prima = f.read()
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(casa)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(REGISTRO_BACKUP)
        p, cornice = self.avvia_disegno(disegno, r"grande\.qdx", "program_limite_avvio")
        self.linea_da_menu(cornice, 0)
        attendi(lambda: self.vivo(p) and "*" in self.schermo.titolo(cornice), "the changed mark in the title")
        limite = len(prima) // 2
        # The soft limit alone, as "ulimit -S -f" sets it: lifted again below.
        senza = resource.prlimit(p.pid, resource.RLIMIT_FSIZE)
        resource.prlimit(p.pid, resource.RLIMIT_FSIZE, (limite, senza[1]))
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
        with open(copia) as f:
            self.assertEqual(f.read(), "la copia di prima\n", "the previous backup changed")
        self.vista_dipinta(p, r"grande\.qdx", "program_limite_dopo")

        resource.prlimit(p.pid, resource.RLIMIT_FSIZE, senza)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and len(righe_segmenti(disegno)) == 1495, "the drawing saved with its new line")
        with open(copia, "rb") as f:
            self.assertEqual(f.read(), prima, "the backup is not the old drawing, whole")


if __name__ == "__main__":
    unittest.main()
