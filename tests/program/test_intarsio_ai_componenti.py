"""The inlay export to the outside components, end to end: with stand-ins of the drawing reader,
the DFF export and the management component registered in the settings (a library built beside
the program, tests/program/componenti), Strumenti > Intarsio > "Visualizza intarsio" opens the
workbench of a recognised drawing, whose "Esporta" opens dialog 693. "Genera le icone .DFF per
ogni profilo" leaves one DFF icon a piece in the settings' DFF folder, each with the inlay block
the program appended (quantity and placements); "Commessa" hands a job file (".int") to the
management component with one DFF a piece carrying the block and its area, and the workbench
takes the job's name."""

import os
import struct
import subprocess
import unittest

from programma import PROGRAMMA, ProvaProgramma, attendi, registro_utente

# The squares of a floor recognised as an inlay: a holed maple square (1) with its maple island
# (2), a walnut strip (3) and three equal walnut squares (4, and 5 and 6 repeating it).
SEGMENTI = [(0, 0, 100, 0), (100, 0, 100, 100), (100, 100, 0, 100), (0, 100, 0, 0),
            (110, 0, 210, 0), (210, 0, 210, 100), (210, 100, 110, 100), (110, 100, 110, 0),
            (220, 0, 320, 0), (320, 0, 320, 100), (320, 100, 220, 100), (220, 100, 220, 0),
            (330, 0, 430, 0), (430, 0, 430, 100), (430, 100, 330, 100), (330, 100, 330, 0),
            (360, 30, 400, 30), (400, 30, 400, 70), (400, 70, 360, 70), (360, 70, 360, 30),
            (0, 150, 300, 150), (300, 150, 300, 180), (300, 180, 0, 180), (0, 180, 0, 150)]


def quadrato(x0, y0, x1, y1):
    return ["2,%d,%d,%d,%d,14,1,1,0" % s for s in ((x0, y0, x0, y1), (x0, y1, x1, y1), (x1, y1, x1, y0), (x1, y0, x0, y0))]


INTARSIO = ["[INTARSIO]", "NomeProgetto=Pavimento", "Parametri=160", "ColorePiastrella=65535", "OriginePiastrella=2",
            "FugaPiastrella=0.000000", "BiselloPiastrella=0.000000", "PiastrellaX=0.000000", "PiastrellaY=0.000000",
            "ProfiliPiastrella=0.000000", "AngoloPiastrella=0.000000", "Tolleranza=0.000200", "Incastro=0.000000",
            "Inclinazione=45.000000", "LarghezzaListelli=0.000000", "ScalaX=1.000000", "ScalaY=1.000000",
            "LivelloDisegno=-1", "VersioneIntarsio=2",
            '"Forato","Acero<RGB(240,220,170)>",1,10005,0,1,4,0,3,100,100,0,0,0,0'] + quadrato(330, 0, 430, 100) + [
            '"Isola","Acero<RGB(240,220,170)>",2,10000,0,1,4,0,3,40,40,0,0,0,0'] + quadrato(360, 30, 400, 70) + [
            '"Striscia","Noce<RGB(150,100,50)>",3,10001,0,1,4,0,3,30,300,0,0,0,0'] + quadrato(0, 150, 300, 180) + [
            '"Quadro","Noce<RGB(150,100,50)>",4,10002,0,3,4,0,3,100,100,0,0,0,0'] + quadrato(0, 0, 100, 100) + [
            '"Quadro","Noce<RGB(150,100,50)>",5,10003,4,0,4,0,3,100,100,0,0,0,0'] + quadrato(110, 0, 210, 100) + [
            '"Quadro","Noce<RGB(150,100,50)>",6,10004,4,0,4,0,3,100,100,0,0,0,0'] + quadrato(220, 0, 320, 100) + [
            '"","",10000,1,0,0,4,0,3,40,40,1.5707963267949,0,0,0'] + quadrato(360, 30, 400, 70) + [
            '"","",10001,0,0,0,4,0,3,300,30,3.14159265358979,0,0,0'] + quadrato(0, 150, 300, 180) + [
            '"","",10002,0,0,0,4,0,3,100,100,1.5707963267949,0,0,0'] + quadrato(0, 0, 100, 100) + [
            '"","",10003,0,0,0,4,0,3,100,100,1.5707963267949,0,0,0'] + quadrato(110, 0, 210, 100) + [
            '"","",10004,0,0,0,4,0,3,100,100,1.5707963267949,0,0,0'] + quadrato(220, 0, 320, 100) + [
            '"","",10005,0,0,0,4,0,3,100,100,1.5707963267949,0,0,0'] + quadrato(330, 0, 430, 100) + ["[FINE]"]

PAVIMENTO = ("*** MIRKOL v 2.0/1998 ***\n200,1,139,1,0,8388608,Livello_1\n" +
             "".join("2,%d,%d,%d,%d,14,1,1,1\n" % s for s in SEGMENTI) + "0\n\n" + "\n".join(INTARSIO) + "\n")

# The pieces exported, in the tree's order (one of the equal squares): label, mark, quantity,
# material, centres of the placements, area.
TESTE = [("Striscia (3)", 3, 1, "Noce", [(150, 165)], 9000), ("Quadro (4)", 4, 3, "Noce", [(50, 50), (160, 50), (270, 50)], 10000),
         ("Forato (1)", 1, 1, "Acero", [(380, 50)], 10000), ("Isola (2)", 2, 1, "Acero", [(380, 50)], 1600)]


def blocco_intarsio(dati):
    """The inlay block a DFF file carries: (quantity, [(x, y, degrees)]), None when none."""
    offset = struct.unpack_from("<i", dati, 442)[0]
    if offset == 0:
        return None
    quantita = struct.unpack_from("<i", dati, offset)[0]
    pose = [struct.unpack_from("<3d", dati, offset + 4 + 24 * i) for i in range((len(dati) - offset - 4) // 24)]
    return quantita, pose


def testo_dff(dati):
    """What the stand-in component wrote into the file's head, as a dictionary."""
    testo = dati[7:442].split(b"\0")[0].decode("latin-1")
    return dict(r.split("=", 1) for r in testo.splitlines() if "=" in r)


class IntarsioAiComponenti(ProvaProgramma):

    def prepara(self):
        casa = os.path.join(self.cartella, "casa")
        self.dff = os.path.join(self.cartella, "dff")
        self.commessa = os.path.join(self.cartella, "commessa")
        for c in (casa, self.dff, self.commessa):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoDFF": self.dff + "/", "PercorsoCommessaProva": self.commessa}))
        libreria = os.path.join(os.path.dirname(PROGRAMMA), "libZEVtornex.so")
        regcomp = os.path.join(os.path.dirname(PROGRAMMA), "regcomp")
        if not (os.path.exists(libreria) and os.access(regcomp, os.X_OK)):
            self.fail("the stand-in components or regcomp are not built")
        # Registered in this test's own settings, as an installer registers a component.
        env = dict(os.environ, VANTREL_HOME=casa, HOME=os.path.join(casa, "home"),
                   XDG_CONFIG_HOME=os.path.join(casa, "config"), ASAN_OPTIONS="detect_leaks=0")
        subprocess.run([regcomp, libreria], env=env, check=True, stdout=subprocess.DEVNULL, timeout=120)
        return self.file("pavimento.qdx", PAVIMENTO)

    def banco(self, p, cornice):
        """Strumenti (seven menus right of Crea) > Intarsio (third from the end) > "Visualizza
        intarsio": the workbench, titled with the project's name."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.quieto()
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.quieto()
        self.schermo.tasti("Down", "Return")
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the inlay workbench")[0]
        self.quieto()
        return banco

    def esporta(self, p, banco, riga, nome):
        """"Esporta" (second of the four buttons at the lower right), then the button of dialog
        693 on the given row (0 drawings, 1 DFF icons, 2 job order)."""
        x, y, w, h = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(x + w - 54, y + h - 93)
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri per l'export$", p.pid),
                          "dialog 693")[0]
        self.quieto()
        self.schermo.schermata(nome)
        self.schermo.attiva(dialogo)
        # The first button has the focus: Tab to the row's, Space presses it.
        self.schermo.tasti(*(["Tab"] * riga), "space")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri per l'export$", p.pid),
                "dialog 693 closed")

    def test_icone_dff_e_commessa(self):
        disegno = self.prepara()
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"pavimento\.qdx")
        self.pronto(p)
        self.assertTrue(self.nessuna_domanda(p, 1), "the components come up without a question")
        banco = self.banco(p, cornice)
        self.schermo.schermata("program_intarsio_ai_componenti_banco")

        # DFF icons: one a piece, named by the code the component gave, with the inlay block.
        self.esporta(p, banco, 1, "program_intarsio_ai_componenti_export")
        icone = attendi(lambda: self.vivo(p) and len(os.listdir(self.dff)) >= len(TESTE) and sorted(os.listdir(self.dff)),
                        "the DFF icons")
        self.quieto()
        self.assertEqual(icone, sorted("ICONA %s.dff" % t[0] for t in TESTE))
        for n, (etichetta, marca, quantita, materiale, centri, area) in enumerate(TESTE):
            with open(os.path.join(self.dff, "ICONA %s.dff" % etichetta), "rb") as f:
                dati = f.read()
            self.assertEqual(dati[:6], b"DFF6.0", etichetta)
            testa = testo_dff(dati)
            self.assertEqual((testa["Descrizione"], testa["Materiale"], testa["Spessore"]), (materiale, materiale, "0"),
                             etichetta)
            self.assertEqual(testa["Disegno"], etichetta + ".qdx")
            # Only the first piece of the export is told it is the first.
            self.assertEqual(testa["Primo"], "1" if n == 0 else "0", etichetta)
            # The piece's drawing holds its outline and its islands'.
            self.assertEqual(int(testa["Segmenti"]), 8 if marca == 1 else 4, etichetta)
            self.assertEqual(struct.unpack_from("<i", dati, 442)[0], 512, "the block after the component's file")
            blocco = blocco_intarsio(dati)
            self.assertEqual(blocco[0], quantita, etichetta)
            self.assertEqual([(round(x), round(y)) for x, y, _ in blocco[1]], centri, etichetta)
            self.assertTrue(all(abs(a) < 1e-6 for _, _, a in blocco[1]), etichetta)
        self.assertTrue(self.nessuna_domanda(p, 1), "the icons are made without a question")

        # The job order: the ".int" file, its bitmap and one DFF a piece handed over; the workbench
        # takes the job's name.
        self.esporta(p, banco, 2, "program_intarsio_ai_componenti_export_commessa")
        lavoro = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Commessa Pavimento\\.int$", p.pid),
                         "the workbench named by the job")[0]
        self.schermo.schermata("program_intarsio_ai_componenti_commessa")
        with open(os.path.join(self.commessa, "Pavimento.int")) as f:
            righe = f.read().splitlines()
        self.assertTrue(righe[0].startswith("1,") and righe[0].endswith("Pavimento.bmp"), righe[0])
        self.assertEqual(righe[1:4], ['2,"Noce","RGB(150,100,50)"', '2,"Acero","RGB(240,220,170)"', "3,0.000000"])
        pezzi = [r.split(",") for r in righe[4:]]
        self.assertEqual([(r[0], r[1], r[3], r[5]) for r in pezzi],
                         [("4", '"%d"' % t[1], str(t[2]), '"%s"' % t[3]) for t in TESTE])
        self.assertTrue(all(len(r) == 32 for r in pezzi), "31 fields a piece")
        # The square's area, its extents, its centroid and its cut length under its one colour.
        quadro = [float(v) for v in pezzi[1][6:]]
        self.assertEqual(quadro[2:10], [10000, 10000, 100, 100, 100, 100, 50, 50])
        self.assertEqual(sorted(quadro[10:]), [0] * 15 + [400])
        with open(os.path.join(self.commessa, "commessa.bmp"), "rb") as f:
            bitmap = f.read()
        self.assertEqual(bitmap[:2], b"BM", righe[0])
        self.assertEqual(struct.unpack_from("<i", bitmap, 18)[0], 256, "the job bitmap is 256 pixels wide")
        for etichetta, marca, quantita, materiale, centri, area in TESTE:
            with open(os.path.join(self.commessa, "%d.DFF" % marca), "rb") as f:
                dati = f.read()
            self.assertEqual(dati[:6], b"DFF6.0")
            self.assertGreaterEqual(int(testo_dff(dati)["Profili"]), 1, etichetta)
            blocco = blocco_intarsio(dati)
            self.assertEqual(blocco[0], quantita, etichetta)
            self.assertEqual([(round(x), round(y)) for x, y, _ in blocco[1]], centri, etichetta)
            self.assertAlmostEqual(struct.unpack_from("<d", dati, 474)[0], area, 3, etichetta)
        self.assertTrue(self.nessuna_domanda(p, 1), "the job order asks nothing")
        self.vivo(p)
        self.assertTrue(lavoro)


if __name__ == "__main__":
    unittest.main()
