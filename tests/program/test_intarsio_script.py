"""The inlay export and the parametric scripts as a user meets them. The export of the parquet
programs wrote its files at once: now it asks "Lancio simulazione delle lavorazioni selezionate"
and, on Yes, shows each piece in its progress window (named by the project) while it writes; on No
it writes the same programs without a window. A parametric script that loops without end ran
until the statement limit and left its lines behind: ESC stops it, the program answers at once
and the drawing gets nothing."""

import os
import time
import unittest

from programma import (ATTESA, DISEGNO, SCELTA_FIGURA, ProvaProgramma, attendi, finche_vero, pixel_in, registro_utente,
                       righe_segmenti)


def rettangolo(x0, y0, x1, y1, colore, livello=0):
    lati = ((x0, y0, x0, y1), (x0, y1, x1, y1), (x1, y1, x1, y0), (x1, y0, x0, y0))
    return ["2,%d,%d,%d,%d,%d,1,1,%d" % (s + (colore, livello)) for s in lati]


# Green members (colour code 6: the joint colour of tool 1): three parquet pieces, male and female
# joints on (0x4000) with their contours ordered (0x80).
VERDE, GIALLO = 6, 14
PEZZI = ((0, 0, 100, 40), (0, 50, 100, 90), (120, 0, 160, 90))
INTARSIO = (["[INTARSIO]", "NomeProgetto=Pavimento", "Parametri=16512", "Tolleranza=0.000200", "ScalaX=1.000000",
             "ScalaY=1.000000", "VersioneIntarsio=2"] +
            [r for i, q in enumerate(PEZZI)
             for r in ['"Listello","Rovere<RGB(180,140,90)>",%d,%d,0,1,4,0,3,%d,%d,0,0,0,0'
                       % (i + 1, 10000 + i, q[2] - q[0], q[3] - q[1])] + rettangolo(*q, VERDE)] +
            [r for i, q in enumerate(PEZZI)
             for r in ['"","",%d,0,0,0,4,0,3,%d,%d,0,0,0,0' % (10000 + i, q[2] - q[0], q[3] - q[1])] +
             rettangolo(*q, GIALLO)] + ["[FINE]"])
PAVIMENTO = ("*** MIRKOL v 2.0/1998 ***\n200,1,139,1,0,8388608,Livello_1\n" +
             "".join(r + "\n" for q in PEZZI for r in rettangolo(*q, GIALLO, 1)) + "0\n\n" +
             "\n".join(INTARSIO) + "\n")

# Tile mode (0x800, contours ordered 0x80), tiles 100 by 100 of the tile colour (yellow, code 2):
# two pieces cut from one tile by a green diagonal, each with two tile sides.
TESSERE = (((0, 0), (100, 0), (0, 100)), ((100, 0), (100, 100), (0, 100)))
PIASTRELLE = ["[INTARSIO]", "NomeProgetto=Pavimento", "Parametri=2176", "ColorePiastrella=65535",
              "PiastrellaX=100.000000", "PiastrellaY=100.000000", "Tolleranza=0.000200", "ScalaX=1.000000",
              "ScalaY=1.000000", "VersioneIntarsio=2"]
for i, (a, b, c) in enumerate(TESSERE):
    lati = ((a, b, 2), (b, c, VERDE if i == 0 else 2), (c, a, VERDE if i == 1 else 2))
    PIASTRELLE += ['"Tessera","Bianco<RGB(250,250,250)>",%d,%d,0,1,3,0,0,0,0,0,0,0,0' % (i + 1, 10000 + i)]
    PIASTRELLE += ["2,%d,%d,%d,%d,%d,1,1,0" % (p[0], p[1], q[0], q[1], k) for p, q, k in lati]
for i, (a, b, c) in enumerate(TESSERE):
    PIASTRELLE += ['"","",%d,0,0,0,3,0,0,0,0,0,0,0,0' % (10000 + i)]
    PIASTRELLE += ["2,%d,%d,%d,%d,2,1,1,0" % (p[0], p[1], q[0], q[1]) for p, q in ((a, b), (b, c), (c, a))]
PIASTRELLE += ["[FINE]"]
PIASTRELLE_QDX = ("*** MIRKOL v 2.0/1998 ***\n200,1,139,1,0,8388608,Livello_1\n" +
                  "".join("2,%d,%d,%d,%d,2,1,1,1\n" % s for s in ((0, 0, 100, 0), (100, 0, 100, 100),
                                                                (100, 100, 0, 100), (0, 100, 0, 0))) +
                  "2,100,0,0,100,6,1,1,1\n0\n\n" + "\n".join(PIASTRELLE) + "\n")

# The export options' "Parquet" button from the dialog's top; the parquet tooling's OK in its own
# units (the template is 330 by 236, OK at 214, 215, 52 by 14).
PARQUET_Y = 83
OK_PARQUET = (240, 222)

# A figure of one input: 0 draws one short line, any other value loops for ever drawing a long one.
CICLO_PAR = ("$IMAGE:\n"
             "$DEBUG:\n"
             "$INPUT:N     0         Giri\n"
             "$IF: N = 0 GOTO FINE\n"
             "$LABEL:GIRO\n"
             "$TRACE: LINE = 0 , 0 , 700 , 700\n"
             "$JUMP:GIRO\n"
             "$LABEL:FINE\n"
             "$TRACE: LINE = 0 , 0 , 1 , 1\n")


# A figure drawn on layer 41 only.
LIVELLO_PAR = ("$IMAGE:\n"
               "$INPUT:L     40        Lato\n"
               "$TRACE: LAYER = 41\n"
               "$TRACE: LINE = 0 , 0 , L , 0\n")


def livelli(percorso):
    """The numbers of the drawing's own layers (0 and up) in a saved file."""
    with open(percorso, errors="replace") as f:
        return sorted(int(r.split(",")[1]) for r in f.read().splitlines()
                      if r.startswith("200,") and int(r.split(",")[1]) >= 0)


class IntarsioEScript(ProvaProgramma):


    def programmi_iso(self):
        cartella = os.path.join(self.commesse, "Pavimento")
        return sorted(os.path.join(cartella, n) for n in os.listdir(cartella)) if os.path.isdir(cartella) else []

    def esporta_parquet(self, p, banco, nome):
        """Esporta, "Parquet", OK to the tooling: the question that follows."""
        bx, by, bw, bh = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(bx + bw - 54, by + bh - 93)
        esporta = self.mostrata(p, "^Parametri per l'export$")
        self.quieto(p)
        ex, ey, ew, _ = self.schermo.geometria(esporta)
        self.schermo.clic(ex + ew // 2, ey + PARQUET_Y)
        parquet = self.mostrata(p, "^Parquet$")
        self.quieto(p)
        self.schermo.schermata(nome + "_utensili")
        self.clic_in_dialogo(parquet, 330, 236, *OK_PARQUET)
        domanda = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata(nome + "_domanda")
        return domanda

    def test_esportazione_parquet_chiede_e_mostra_la_simulazione(self):
        # The programs go into the jobs' folder named in the user settings, under the project.
        casa = os.path.join(self.cartella, "casa")
        self.commesse = os.path.join(self.cartella, "commesse")
        for c in (casa, self.commesse):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCommesse": self.commesse + "/"}))
        disegno = self.file("pavimento.qdx", PAVIMENTO)
        p, cornice = self.avvia_disegno(disegno, r"pavimento\.qdx", "program_intarsio_script_pavimento")
        self.menu_intarsio(cornice, 1)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the inlay workbench")[0]
        self.quieto(p)

        # Yes: the progress window, titled by the project, shows the pieces while the programs are
        # written, and goes when they are.
        domanda = self.esporta_parquet(p, banco, "program_intarsio_script_si")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        avanzamento = attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre("^Pavimento$", p.pid)
                                                         if f != banco], "the progress window")[0]
        self.assertNotEqual(self.schermo.geometria(avanzamento), self.schermo.geometria(banco))
        self.schermo.schermata("program_intarsio_script_simulazione")
        # Each piece's cut is played in the window as it is written: on a loaded machine under the
        # sanitizers the three take longer than one ordinary wait.
        attendi(lambda: self.vivo(p) and len(self.programmi_iso()) == 3 and
                not [f for f in self.schermo.finestre("^Pavimento$", p.pid) if f != banco], "the programs written",
                3 * ATTESA)
        scritti = self.programmi_iso()
        self.assertEqual([os.path.basename(f) for f in scritti], ["00000001.iso", "00000002.iso", "00000003.iso"])
        for f in scritti:
            with open(f, errors="replace") as testo:
                righe = testo.read().splitlines()
            self.assertTrue(righe[0].startswith("%1 Listello"), righe[:2])
            self.assertIn("M45", righe)
            self.assertEqual(righe[-3:], ["M46", "M03", "M02"])
        for f in scritti:
            os.remove(f)

        # No: the same programs, without a window.
        domanda = self.esporta_parquet(p, banco, "program_intarsio_script_no")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Tab", "Return")
        finestre = set()

        def scritti_senza_finestra():
            self.vivo(p)
            finestre.update(f for f in self.schermo.finestre("^Pavimento$", p.pid) if f != banco)
            return len(self.programmi_iso()) == 3
        attendi(scritti_senza_finestra, "the programs written again")
        self.assertEqual(finestre, set(), "a progress window after No")
        self.assertEqual(self.domande(p), [])

    def test_esportazione_piastrelle_mostra_la_simulazione(self):
        """Esporta > "Piastrelle": QDX2.CLF is written while the progress window, titled by the
        project, shows each tile piece's cut; the window goes when the program is complete."""
        clf = self.cartella_clf()
        disegno = self.file("pavimento.qdx", PIASTRELLE_QDX)
        p, cornice = self.avvia_disegno(disegno, r"pavimento\.qdx", "program_intarsio_script_piastrelle")
        self.menu_intarsio(cornice, 1)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the inlay workbench")[0]
        self.quieto(p)
        bx, by, bw, bh = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(bx + bw - 54, by + bh - 93)
        esporta = self.mostrata(p, "^Parametri per l'export$")
        self.quieto(p)
        self.clic_in_dialogo(esporta, 236, 150, 118, 105)
        avanzamento = attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre("^Pavimento$", p.pid)
                                                         if f != banco], "the progress window")[0]
        self.assertNotEqual(self.schermo.geometria(avanzamento), self.schermo.geometria(banco))
        self.schermo.schermata("program_intarsio_script_piastrelle_simulazione")
        programma = os.path.join(clf, "QDX2.CLF")

        def completo():
            self.vivo(p)
            if [f for f in self.schermo.finestre("^Pavimento$", p.pid) if f != banco]:
                return False
            if not os.path.exists(programma):
                return False
            with open(programma, errors="replace") as f:
                return f.read().endswith("11,RWD")
        attendi(completo, "QDX2.CLF written and the window gone")
        with open(programma, errors="replace") as f:
            righe = f.read().splitlines()
        self.assertTrue(righe[0].startswith("15,PROGRAM,Pavimento,"), righe[:2])
        self.assertEqual(sum(1 for r in righe if r.startswith("2,LINE")), 2, righe)
        self.assertEqual(self.domande(p), [])

    def test_banco_riaperto_grande_dipinto_tutto(self):
        """The workbench made larger, closed and opened again at the size it remembers: its drawing
        area is painted to its edges (it stayed white beyond the size of the window's template
        until the window was resized)."""
        disegno = self.file("pavimento.qdx", PAVIMENTO)
        p, cornice = self.avvia_disegno(disegno, r"pavimento\.qdx", "program_intarsio_script_banco")
        self.menu_intarsio(cornice, 1)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the inlay workbench")[0]
        self.quieto(p)
        self.schermo.esegui("xdotool", "windowsize", str(banco), "1180", "900")
        attendi(lambda: self.vivo(p) and self.schermo.geometria(banco)[2] >= 1100, "the workbench made larger")
        self.quieto(p)
        # "Esci", the last of the four buttons at the lower right.
        bx, by, bw, bh = self.schermo.geometria(banco)
        self.schermo.attiva(banco)
        self.schermo.clic(bx + bw - 54, by + bh - 42)

        def chiuso():
            self.vivo(p)
            for d in self.domande(p):
                self.schermo.attiva(d)
                self.schermo.tasti("Return")
            return not self.schermo.finestre("^Pavimento$", p.pid)
        attendi(chiuso, "the workbench closed")
        self.quieto(p)
        self.menu_intarsio(cornice, 1)
        banco = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Pavimento$", p.pid), "the workbench again")[0]
        x, y, w, h = attendi(lambda: self.vivo(p) and (lambda g: g if g and g[2] >= 1100 else None)(
            self.schermo.geometria(banco)), "the workbench at its remembered size")
        self.quieto(p)

        def bianchi():
            # The area's lower right part, inside its frame: the drawing's dark background, not white.
            pixel = self.schermo.pixel(self.schermo.schermata("program_intarsio_script_banco_riaperto"))
            return [(c, r) for c in range(x + w - 200, x + w - 20, 20) for r in range(y + h - 300, y + h - 130, 20)
                    if min(pixel_in(pixel, c, r)) > 230]
        # Looked at again for a while on a loaded machine: the white stayed until a resize.
        finche_vero(lambda: not bianchi(), 15)
        self.assertEqual(bianchi(), [], "white beyond the template's size")

    def test_script_senza_fine_fermato_da_esc(self):
        """Ctrl+D, the looping figure, 1 typed and Enter: the run draws and traces for ever until
        ESC; then its message, the program takes keys again, and the drawing saved holds only its
        own four lines."""
        disegno = self.file("pezzo.qdx", DISEGNO)
        figura = self.file("CICLO.PAR", CICLO_PAR)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_intarsio_script_ciclo_aperto")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+d")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre(SCELTA_FIGURA, p.pid),
                         "the open dialog")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(figura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(SCELTA_FIGURA, p.pid), "the open dialog closed")
        self.quieto(p)
        # A template without dimensions is said once.
        self.chiudi_domande(p, "program_intarsio_script_ciclo_avviso")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Figura parametrica", p.pid),
                          "the figure's dialog")[0]
        self.quieto(p)
        self.schermo.attiva(dialogo)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("1")
        # Enter on the last row draws the figure: the loop starts, its trace window with it.
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and self.schermo.finestre("^Debug$", p.pid), "the trace window")
        # The loop left to run a while: it must not end on its own.
        time.sleep(2)
        self.schermo.schermata("program_intarsio_script_ciclo_in_corso")
        self.assertEqual(self.domande(p), [], "the loop ended on its own")
        self.schermo.tasti("Escape")
        messaggio = self.domanda(p)
        self.schermo.schermata("program_intarsio_script_ciclo_fermato")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message answered")
        # The program takes keys again: the drawing saved, with nothing of the figure in it.
        self.schermo.attiva(cornice)
        prima = os.stat(disegno).st_mtime_ns
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.stat(disegno).st_mtime_ns != prima and righe_segmenti(disegno),
                "the drawing saved")
        self.assertEqual(len(righe_segmenti(disegno)), 4, righe_segmenti(disegno))


    def test_figura_sul_livello_41_porta_solo_il_suo_livello(self):
        """Ctrl+D, a figure drawn on layer 41, OK and a click to place it: the drawing saved gains
        layer 41 and the figure's line, and no other layer (the figure's own drawing began as a
        new drawing, and its standard layers came along)."""
        disegno = self.file("pezzo.qdx", DISEGNO)
        figura = self.file("LIVELLO.PAR", LIVELLO_PAR)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pezzo\.qdx", "program_intarsio_script_livello_aperto")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and livelli(disegno), "the drawing saved")
        prima = livelli(disegno)
        self.schermo.tasti("ctrl+d")
        scelta = attendi(lambda: self.vivo(p) and self.schermo.finestre(SCELTA_FIGURA, p.pid),
                         "the open dialog")[0]
        self.schermo.attiva(scelta)
        self.schermo.scrivi(figura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(SCELTA_FIGURA, p.pid), "the open dialog closed")
        self.quieto(p)
        self.chiudi_domande(p, "program_intarsio_script_livello_avviso")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Figura parametrica", p.pid),
                          "the figure's dialog")[0]
        self.quieto(p)
        self.schermo.attiva(dialogo)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("100")
        self.schermo.tasti("Return")
        self.quieto(p)
        # OK: the figure follows the mouse; a click in the middle of the drawing places it.
        self.clic_in_dialogo(dialogo, 420, 290, 314, 275)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Figura parametrica", p.pid), "the figure's dialog closed")
        self.quieto(p)
        x, y, w, h = self.area_vista(cornice, tutta=True)
        cx, cy = x + w // 2, y + h // 2
        for k in range(5):
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(cx - 60 + 12 * k), str(cy - 30 + 6 * k))
            time.sleep(0.2)
        self.schermo.clic(cx, cy)
        self.quieto(p)
        self.schermo.schermata("program_intarsio_script_livello_posta")
        self.schermo.tasti("Escape")
        self.schermo.attiva(cornice)
        righe = self.salva_e_attendi(disegno, 5)
        segmenti = [[float(v) for v in r.split(",")[1:5]] for r in righe]
        self.assertTrue(any(abs(abs(s[2] - s[0]) - 100) < 1e-6 and abs(s[3] - s[1]) < 1e-6 for s in segmenti), segmenti)
        self.assertEqual(livelli(disegno), sorted(prima + [41]))

if __name__ == "__main__":
    unittest.main()
