"""Commands reached from the menus that used to answer "Funzione non disponibile": the block list
from Blocchi > Elenco, and Verifica > "Corregge le discontinuita'" on a drawing with a gap, judged
by the saved file and by one undo."""

import math
import unittest

from programma import ProvaProgramma, attendi, righe_segmenti

# A rectangle whose right side stands half a unit off the bottom's end.
CON_SALTO = ("*** MIRKOL v 2.0/1998 ***\n"
             "200,1,43,1,0,14,Uno\n"
             "2,0,0,400,0,14,1,1,1\n"
             "2,400.5,0,400.5,250,14,1,1,1\n"
             "2,400.5,250,0,250,14,1,1,1\n"
             "2,0,250,0,0,14,1,1,1\n")


def estremi_liberi(righe):
    """The segment ends of the records that meet no other end."""
    estremi = []
    for r in righe:
        c = [float(v) for v in r.split(",")[1:5]]
        estremi += [(c[0], c[1]), (c[2], c[3])]
    liberi = 0
    for i, a in enumerate(estremi):
        if not any(j != i and math.hypot(a[0] - b[0], a[1] - b[1]) < 1e-6 for j, b in enumerate(estremi)):
            liberi += 1
    return liberi


class ComandiRaggiunti(ProvaProgramma):

    def test_elenco_blocchi_dal_menu(self):
        disegno = self.file("blocchi.qdx", CON_SALTO)
        p, cornice = self.avvia_disegno(disegno, r"blocchi\.qdx", "program_elenco_blocchi_e_discontinuita_avvio")
        elenco = self.elenco_blocchi(p)
        self.assertFalse(self.domande(p), "no message instead of the list")
        self.quieto()
        self.schermo.schermata("program_elenco_blocchi_e_discontinuita_elenco_blocchi")
        x, y, w, h = self.schermo.geometria(elenco)
        self.assertGreater(w, 300)
        self.assertGreater(h, 200)
        # "Annulla" closes it and nothing is asked.
        self.schermo.attiva(elenco)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and elenco not in self.schermo.finestre("^Blocchi$", p.pid), "the list closed")
        self.assertTrue(self.nessuna_domanda(p, 1))

    def test_corregge_le_discontinuita_e_salva(self):
        disegno = self.file("salto.qdx", CON_SALTO)
        self.assertEqual(estremi_liberi(righe_segmenti(disegno)), 2)
        p, cornice = self.avvia_disegno(disegno, r"salto\.qdx", "program_elenco_blocchi_e_discontinuita_salto")
        # Verifica, four menus left of File; "Corregge le discontinuita'" its last item.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Left", "Up", "Return")
        modulo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^MakeUp$", p.pid), "the MakeUp form")[0]
        self.quieto()
        self.schermo.schermata("program_elenco_blocchi_e_discontinuita_makeup")
        self.schermo.attiva(modulo)
        # The thresholds as offered (the minimum of the checks, 1 as the largest change): OK.
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^MakeUp$", p.pid), "the form closed")
        # The report of the discontinuities found and left.
        rapporto = self.domanda(p)
        self.schermo.schermata("program_elenco_blocchi_e_discontinuita_rapporto")
        self.schermo.attiva(rapporto)
        self.schermo.tasti("Return")
        attendi(lambda: not self.domande(p), "the report closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        righe = attendi(lambda: estremi_liberi(righe_segmenti(disegno)) == 0 and righe_segmenti(disegno),
                        "the repaired drawing saved")
        self.schermo.schermata("program_elenco_blocchi_e_discontinuita_riparato")
        self.assertGreaterEqual(len(righe), 4, righe)
        # One undo takes the whole repair back.
        self.schermo.tasti("ctrl+z")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: estremi_liberi(righe_segmenti(disegno)) == 2, "the gap back after one undo")


if __name__ == "__main__":
    unittest.main()
