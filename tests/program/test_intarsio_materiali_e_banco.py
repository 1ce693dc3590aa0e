"""The inlay as a user meets it: "Crea intarsio" with automatic colours on a frame with a hole in
it, a word written in each, gives the frame and the hole each its own word's material (the word
in the hole made the frame an error). Then "Visualizza intarsio": the thickness typed with the
workbench's "Spessore" and the scale given in its "Scala" by a target width (the calculator
showed the pieces as 0 x 0) are kept: closing the program asks to
save them, and Yes writes both into the drawing. The report printed after the scale gives the
scaled lengths and areas (it gave the drawing's lengths and net areas beside scaled gross ones)."""

import os
import re
import shutil
import subprocess
import time
import unittest

from programma import ProvaProgramma, attendi

# A 100 x 100 frame around a 30 x 30 hole, "marmo" written in the frame, "onice" in the hole.
CORNICE = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,100,0,14,1,1,1\n"
           "2,100,0,100,100,14,1,1,1\n"
           "2,100,100,0,100,14,1,1,1\n"
           "2,0,100,0,0,14,1,1,1\n"
           "2,40,40,70,40,14,1,1,1\n"
           "2,70,40,70,70,14,1,1,1\n"
           "2,70,70,40,70,14,1,1,1\n"
           "2,40,70,40,40,14,1,1,1\n"
           "14,8,50,5,0,0,1,7,14,14,1,5\nmarmo\n"
           "14,47,55,5,0,0,1,7,14,14,1,5\nonice\n")

# Dialog 626 keeps its choices in the settings: automatic colours on.
REGISTRO = ("VANTREL REGISTRY 1\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel\\Intarsio]\n"
            "\"ColoriAutomatici\"=dword:00000001\n")


def testo_di(percorso):
    with open(percorso, errors="replace") as f:
        return f.read()


def materiali(testo):
    """The saved pieces' (left edge of their first member, material) from the inlay section."""
    trovati = []
    righe = testo.split("[INTARSIO]", 1)[-1].splitlines()
    for i, riga in enumerate(righe):
        m = re.match(r'^"([^"]*)","([^"]*)",(\d+),', riga)
        if m and int(m.group(3)) < 10000 and i + 1 < len(righe):
            campi = righe[i + 1].split(",")
            trovati.append((min(float(campi[1]), float(campi[3])), m.group(2)))
    return sorted(trovati)


class IntarsioMaterialiEBanco(ProvaProgramma):

    def banco(self, p):
        return attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre("^cornice$", p.pid)
                                                 if self.schermo.geometria(f)[2] > 400], "the inlay workbench")[0]

    def clic_unita(self, finestra, cx, cy, x, y):
        """A click at (x, y) dialog units of a window whose template is cx by cy units."""
        _, _, w, h = self.schermo.geometria(finestra)
        self.schermo.attiva(finestra)
        self.schermo.esegui("xdotool", "mousemove", "--window", str(finestra), "--sync",
                            str(round(x * w / cx)), str(round(y * h / cy)))
        time.sleep(0.2)
        self.schermo.esegui("xdotool", "click", "1")

    def clic_colonna(self, banco, x_du, y_du):
        """A click at a point of the workbench's buttons, which keep the template's place (522
        dialog units wide) while the window grows."""
        _, _, w, _ = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.esegui("xdotool", "mousemove", "--window", str(banco), "--sync",
                            str(round(x_du * w / 522)), str(round(y_du * w / 522)))
        time.sleep(0.2)
        self.schermo.esegui("xdotool", "click", "1")

    def clic_banco(self, banco, dx, dy):
        """A click at a point given from the workbench's lower right corner."""
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - dx, y + h - dy)

    def report_su_pdf(self, p, banco, pdf):
        """"Report": the printer setup given the PDF file, then "Stampa" of the print parameters."""
        self.clic_banco(banco, 54, 118)
        def impostazione():
            for d in self.domande(p):
                self.schermo.attiva(d)
                self.schermo.tasti("Return")
            return self.schermo.finestre("^Imposta stampante$", p.pid)
        setup = attendi(lambda: self.vivo(p) and impostazione(), "the printer setup")[0]
        self.quieto()
        self.schermo.attiva(setup)
        self.schermo.tasti("Tab")
        self.schermo.scrivi(pdf)
        self.quieto()
        self.schermo.tasti("Return")
        stampa = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri di stampa$", p.pid),
                         "the print parameters")[0]
        self.quieto()
        self.clic_unita(stampa, 300, 226, 213, 215)
        def testo():
            if not os.path.exists(pdf):
                return None
            r = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            return r.stdout.decode("latin-1") if r.returncode == 0 and "ONICE" in r.stdout.decode("latin-1") else None
        return attendi(lambda: self.vivo(p) and testo(), "the report's PDF")

    def valore(self, p, titolo, testo):
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), titolo)[0]
        self.quieto()
        self.schermo.attiva(finestra)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(testo)
        time.sleep(0.3)
        return finestra

    def test_materiali_dai_testi_e_valori_del_banco(self):
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(casa, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(REGISTRO)
        disegno = self.file("cornice.qdx", CORNICE)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"cornice\.qdx", "program_intarsio_materiali_e_banco_disegno")

        # Crea intarsio, dialog 626 answered by "Vai", then the workbench closed by "Esci".
        self.menu_intarsio(cornice, 0)
        parametri = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Intarsio$", p.pid),
                            "dialog 626")[0]
        self.quieto()
        self.schermo.attiva(parametri)
        self.schermo.tasti("Return")
        banco = self.banco(p)
        self.quieto()
        self.schermo.schermata("program_intarsio_materiali_e_banco_materiali")
        self.clic_banco(banco, 54, 42)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^cornice$", p.pid), "the workbench closed")
        self.schermo.attiva(cornice)
        prima = os.stat(disegno).st_mtime_ns
        self.schermo.tasti("ctrl+s")
        attendi(lambda: os.stat(disegno).st_mtime_ns != prima and "[FINE]" in testo_di(disegno), "the inlay saved")
        trovati = materiali(testo_di(disegno))
        self.assertEqual(len(trovati), 2, trovati)
        self.assertTrue(trovati[0][1].startswith("MARMO<RGB("), trovati)
        self.assertTrue(trovati[1][1].startswith("ONICE<RGB("), trovati)

        # Visualizza intarsio: "Spessore" 12 (the third of the small buttons' lower group, which
        # keeps its distance from the bottom: 192 pixels above "Esci"), "Scala" 2 (end of the top row).
        self.menu_intarsio(cornice, 1)
        banco = self.banco(p)
        self.quieto()
        self.clic_banco(banco, 525, 234)
        valore = self.valore(p, "^Intarsio$", "12")
        self.schermo.schermata("program_intarsio_materiali_e_banco_spessore")
        self.schermo.attiva(valore)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Intarsio$", p.pid), "the thickness typed")
        self.clic_colonna(banco, 472, 16)
        # The calculator shows the pieces' 100 x 100: a width of 200 typed gives the factor 2.
        scala = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Scala$", p.pid), "the scale")[0]
        self.quieto()
        self.schermo.attiva(scala)
        self.schermo.tasti("Tab", "ctrl+a")
        self.schermo.scrivi("200")
        time.sleep(0.3)
        self.schermo.schermata("program_intarsio_materiali_e_banco_scala")
        self.schermo.attiva(scala)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scala", p.pid), "the scale typed")
        # The report of the pieces twice as large: the frame 200 x 200 with a 60 x 60 hole is 1.040 m
        # of edges and 0.036 m2 net, the hole's piece 0.240 m and 0.004 m2.
        if shutil.which("pdftotext"):
            report = self.report_su_pdf(p, banco, os.path.join(self.cartella, "report.pdf"))
            righe = [r.split() for r in report.splitlines()]
            marmo = [r for r in righe if "MARMO" in r and "m" in r]
            onice = [r for r in righe if "ONICE" in r and "m" in r]
            self.assertTrue(marmo and onice, report)
            self.assertIn("1.040", marmo[-1], report)
            self.assertIn("0.036", marmo[-1], report)
            self.assertIn("0.240", onice[-1], report)
        self.clic_banco(banco, 54, 42)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^cornice$", p.pid), "the workbench closed")

        # Closing asks to save the changes; Yes writes them.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+F4")
        domanda = self.domanda(p)
        self.schermo.schermata("program_intarsio_materiali_e_banco_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("s")
        self.assertEqual(self.finito(p), 0, self.registro())
        testo = testo_di(disegno)
        self.assertRegex(testo, r"\n1102,[^,\n]*,12\.0+,")
        self.assertIn("\nScalaX=2.000000\n", testo)


if __name__ == "__main__":
    unittest.main()
