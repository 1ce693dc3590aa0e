"""Saving and exporting a drawing read from a DXF with a blank in its name. Ctrl+E, before any
drawings folder was chosen, offers the drawing's own folder: the export lands beside it. Ctrl+S
offers the DXF types, but the name typed decides: "plan.qdx" is written as a drawing, and so is
the next save. A drawing whose folder and name hold accented letters and blanks opens from the
command line, Save writes it in place, its first content kept in the ".bak" beside it, and
Ctrl+E exports it as DXF beside it. A drawing opened read-only is not written over by Ctrl+S:
a name is asked; a file whose name differs from it only in case opens as another drawing."""

import os
import unittest

from programma import DISEGNO, DXF_CONTORNO, REGISTRO_BACKUP, ProvaProgramma, attendi, righe_segmenti, scrivi_dxf

INTESTAZIONE = "*** MIRKOL v 2.0/1998 ***"



def inizio(percorso, quanti=200):
    try:
        with open(percorso, errors="replace") as f:
            return f.read(quanti)
    except OSError:
        return ""


def prima_riga(percorso):
    return inizio(percorso).split("\n")[0].strip()


class SalvaEsporta(ProvaProgramma):

    def dialogo(self, p, titolo, nome):
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), "the dialog " + titolo)[0]
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.attiva(finestra)
        return finestra

    def test_esporta_accanto_al_disegno_e_salva_qdx_come_disegno(self):
        cartella = os.path.join(self.cartella, "lavori")
        os.makedirs(cartella)
        dxf = os.path.join(cartella, "Vantrel plan.dxf")
        scrivi_dxf(DXF_CONTORNO, dxf)
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"Vantrel plan\.dxf", p.pid), "the DXF's frame")[0]
        self.quieto()

        # The export's proposed name, accepted as it is, is written beside the drawing.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+e")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_esporta")
        self.schermo.tasti("Return")
        esportato = os.path.join(cartella, "Vantrel plan (1).dxf")
        attendi(lambda: "SECTION" in inizio(esportato),
                "the export beside the drawing")
        self.assertEqual(self.schermo.titolo(cornice).count("Vantrel plan.dxf"), 1, self.schermo.titolo(cornice))

        # Ctrl+S: the DXF types are offered; "plan.qdx" typed gives a drawing file.
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Salva", p.pid), "the export dialog closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_salva")
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("plan.qdx")
        self.schermo.tasti("Return")
        qdx = os.path.join(cartella, "plan.qdx")
        attendi(lambda: prima_riga(qdx) == INTESTAZIONE, "plan.qdx written as a drawing")
        attendi(lambda: "plan.qdx" in self.schermo.titolo(cornice), "the drawing named plan.qdx")
        segmenti = len(righe_segmenti(qdx))
        self.assertGreaterEqual(segmenti, 4)

        # A line more and Ctrl+S again: still a drawing, with the line, and no question.
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.salva_e_attendi(qdx, segmenti + 1)
        self.assertEqual(prima_riga(qdx), INTESTAZIONE)
        self.assertTrue(self.nessuna_domanda(p, 1.0))
        self.assertFalse(self.schermo.finestre("^Salva", p.pid))
        self.schermo.schermata("program_salva_esporta_nomi_accentati_salvato")

    def test_nome_con_accenti_si_apre_e_si_salva_con_la_copia(self):
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(casa)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(REGISTRO_BACKUP)
        cartella = os.path.join(self.cartella, "Citt\u00e0 \u00e8")
        os.makedirs(cartella)
        disegno = os.path.join(cartella, "Pi\u00e0stra \u00e8.qdx")
        with open(disegno, "w") as f:
            f.write(DISEGNO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"stra .*\.qdx", "program_salva_esporta_nomi_accentati_accenti")
        self.assertTrue(self.nessuna_domanda(p, 0.5))
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.salva_e_attendi(disegno, 5)
        copia = os.path.join(cartella, "Pi\u00e0stra \u00e8.bak")
        self.assertEqual(len(righe_segmenti(copia)), 4)
        self.assertEqual(sorted(os.listdir(cartella)), sorted([os.path.basename(disegno), os.path.basename(copia)]))
        self.schermo.schermata("program_salva_esporta_nomi_accentati_accenti_salvato")
        # Exported as DXF beside it, under its own accented name.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+e")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_accenti_esporta")
        self.schermo.tasti("Return")
        esportato = os.path.join(cartella, "Pi\u00e0stra \u00e8 (1).dxf")
        attendi(lambda: "SECTION" in inizio(esportato), "the accented drawing exported")
        self.assertTrue(self.nessuna_domanda(p, 0.5))
        self.assertEqual(len(os.listdir(cartella)), 3, os.listdir(cartella))
        # All selected (Ctrl+G inverts the empty selection), exported as a point list there.
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Salva", p.pid), "the export dialog closed")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+g", "ctrl+e")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_accenti_punti")
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("punti \u00e0.pnt")
        self.schermo.tasti("Return")
        punti = os.path.join(cartella, "punti \u00e0.pnt")
        # The four corners and the two ends of the drawn line.
        attendi(lambda: inizio(punti, 1000).count("\n") == 6, "the point list written under its name")
        self.assertEqual(len(os.listdir(cartella)), 4, os.listdir(cartella))

    def test_sola_lettura_chiede_un_nome(self):
        disegno = self.file("protetto.qdx", DISEGNO)
        os.chmod(disegno, 0o444)
        p = self.avvia(disegno)
        domanda = self.domanda(p)
        self.schermo.schermata("program_salva_esporta_nomi_accentati_protetto_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        cornice = self.vista_dipinta(p, r"protetto\.qdx", "program_salva_esporta_nomi_accentati_protetto")
        self.schermo.attiva(cornice)
        self.linea_da_menu(cornice, 0)
        self.schermo.tasti("ctrl+s")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_protetto_salva")
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Salva", p.pid), "the save dialog closed")
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.assertIn("*", self.schermo.titolo(cornice))

        # "Protetto.qdx" is another file: Ctrl+O opens it beside, the changed one stays as it is.
        # Ctrl+O is the program's own open: its folder becomes the drawings folder, where the
        # export of the first drawing then lands.
        altri = os.path.join(self.cartella, "altri")
        os.makedirs(altri)
        altro = os.path.join(altri, "Protetto.qdx")
        with open(altro, "w") as f:
            f.write(DISEGNO.replace("2,0,250,0,0,12,1,1,2\n", ""))
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+o")
        self.dialogo(p, "^Apri", "program_salva_esporta_nomi_accentati_apri_altro")
        self.schermo.scrivi(altro)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and "[Protetto.qdx]" in self.schermo.titolo(cornice), "the other drawing's window")
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.schermo.schermata("program_salva_esporta_nomi_accentati_due_file")
        self.schermo.tasti("ctrl+Tab")
        attendi(lambda: "[protetto.qdx*]" in self.schermo.titolo(cornice), "back to the first drawing")
        self.schermo.tasti("ctrl+e")
        self.dialogo(p, "^Salva", "program_salva_esporta_nomi_accentati_esporta_cartella_disegni")
        self.schermo.tasti("Return")
        attendi(lambda: "SECTION" in inizio(os.path.join(altri, "protetto (1).dxf")), "the export in the drawings folder")


if __name__ == "__main__":
    unittest.main()
