"""A large drawing worked on in the real program as a user works on it, each step timed: not a test
(nothing is judged, ctest does not run it), a measuring script.

    VANTREL_PROGRAMMA=build-rel/bin/Vantrel python3 tests/program/misura_disegno_grande.py [entities] [testi]

Under Xvfb, with its own settings folder: the program started with no drawing (its new empty one
shown); a drawing of
`entities` (default 1,000,000) points, segments, arcs and circles in the proportions of the
benches' mixed drawing (bench/DisegnoMisto.h, without its texts; with "testi", segments, arcs,
circles and texts 4:3:2:1 as its EnteConTesti) on 8 layers handed to it (what
File > Apri does, through a second start); "Zoom tutto", "Seleziona tutto", "Zoom tutto" with
everything selected, Modifica > Sposta of the selection (base point, the preview at the cursor,
second point), Esc, Ctrl+Z, Ctrl+Y, File > Chiudi answered No, the drawing opened again, and a
drawing twice as large opened beside it and zoomed ("Zoom tutto"). Each
step is timed from its last key until the program and the X server are idle again (at most a minute,
marked "never idle" when they were not): wall seconds and the program's processor seconds, and its
resident memory after the step.

    ... misura_disegno_grande.py [parts] taglio

times the cutting commands instead on a sheet of `parts` (default 2,000) parts of 20 with a hole of
6, each led in and out (bench/FoglioTaglio.h): Crea > Attacchi > "Rapidi automatici", Ctrl+Z, and
"Scrive il CLF" up to its kerf question (then answered 0, and the post-processor message)."""

import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from programma import ProvaAttacchi, ProvaTaglio, attendi, attendi_quiete  # noqa: E402

ENTI = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 1000000
TESTI = "testi" in sys.argv[1:]
TAGLIO = "taglio" in sys.argv[1:]
TICK = os.sysconf("SC_CLK_TCK")


def scrivi_disegno(percorso, n, testi=False):
    """The mixed drawing as a .qdx: 1,000 entities a row, 8 layers, colours 1 to 15; testi: the
    drawing of segments, arcs, circles and texts 4:3:2:1 (texts of a few hundred labels, 5 to 6.5
    high)."""
    with open(percorso, "w", newline="") as f:
        f.write("*** MIRKOL v 2.0/1998 ***\n")
        for l in range(8):
            f.write("200,%d,43,1,0,%d,Livello%d\n" % (l + 1, l % 15 + 1, l))
        righe = []
        for i in range(n):
            x, y = (i % 1000) * 1.37, (i // 1000) * 2.11
            livello, colore, k = i % 8 + 1, i % 15 + 1, i % 10
            if testi:
                # The kinds in the same slots as the mixed drawing's records below.
                k = (1, 1, 1, 8, 5, 5, 5, 7, 7, -1)[k]
            if k == -1:
                etichetta = "P%d-%d" % ((i // 10) % 300, i % 7)
                h = (5, 6.5, 5.75)[(i // 10) % 3] * 3 / 4
                righe.append("14,%.4f,%.4f,%.4f,0,0,1,7,%d,%d,%d,%d\n%s\n" % (x, y + h / 10, h, colore, colore, livello,
                                                                            len(etichetta), etichetta))
            elif k in (0, 9):
                righe.append("1,%.4f,%.4f,%d,%d\n" % (x, y, colore, livello))
            elif k in (1, 2, 3, 4, 8):
                righe.append("2,%.4f,%.4f,%.4f,%.4f,%d,1,1,%d\n" % (x, y, x + 3.25, y + 1.125, colore, livello))
            elif k in (5, 6):
                righe.append("3,%.4f,%.4f,1.75,17.19,166.16,%d,1,1,%d\n" % (x, y, colore, livello))
            else:
                righe.append("4,%.4f,%.4f,0.625,%d,1,1,%d\n" % (x, y, colore, livello))
            if len(righe) >= 10000:
                f.writelines(righe)
                righe = []
        f.writelines(righe)


def scrivi_foglio(percorso, parti):
    """The sheet of parts: rows of parts of 20 with a hole of 6, each cut from a lead-in on the left
    of its edge's middle to a lead-out after an overlap (codes: lead-in 6, cut 4, lead-out 12)."""
    colonne = int(math.ceil(math.sqrt(parti)))
    righe = ["*** MIRKOL v 2.0/1998 ***\n", "200,1,43,1,0,4,Foglio\n"]

    def segmento(x1, y1, x2, y2, codice):
        righe.append("2,%.4f,%.4f,%.4f,%.4f,%d,1,1,1\n" % (x1, y1, x2, y2, codice))

    def quadrato(x, y, l):
        m = y + l / 2
        segmento(x - l / 8, m, x, m, 6)
        segmento(x, m, x, y + l, 4)
        segmento(x, y + l, x + l, y + l, 4)
        segmento(x + l, y + l, x + l, y, 4)
        segmento(x + l, y, x, y, 4)
        segmento(x, y, x, m + l / 20, 4)
        segmento(x, m + l / 20, x - l / 10, m + l / 10, 12)
    for k in range(parti):
        x, y = (k % colonne) * 30.0, (k // colonne) * 30.0
        quadrato(x, y, 20)
        quadrato(x + 7, y + 7, 6)
    with open(percorso, "w", newline="") as f:
        f.writelines(righe)


def processore(pid):
    """The process's processor seconds, its ended threads' included."""
    with open("/proc/%d/stat" % pid) as f:
        campi = f.read().rsplit(")", 1)[1].split()
    return (int(campi[11]) + int(campi[12])) / TICK


def residente_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for riga in f:
            if riga.startswith("VmRSS:"):
                return int(riga.split()[1]) / 1024.0
    return 0.0


class Misura(ProvaTaglio, ProvaAttacchi):

    def passo(self, p, nome, azione):
        """The step's keys, then the wait for the program and the X server to be idle."""
        cpu = processore(p.pid)
        inizio = time.monotonic()
        azione()
        self.vivo(p)
        # A program that never settles (its idle work repeating) is left after a minute, marked.
        quieto = attendi_quiete([p.pid] + [q.pid for q in self.schermo.processi], 60)
        parete = time.monotonic() - inizio
        dopo = processore(p.pid)
        self.righe.append("%-28s %8.2f s %8.2f s cpu %8.0f MB%s" % (nome, parete, dopo - cpu,
                                                                   residente_mb(p.pid), "" if quieto else " (never idle)"))
        print(self.righe[-1], flush=True)

    def consegna(self, disegno):
        """A second start hands the drawing to the running program, which opens it."""
        altro = self.avvia(disegno)
        attendi(lambda: altro.poll() is not None, "the second start ended", 600)

    def test_taglio(self):
        if not TAGLIO:
            self.skipTest("the cutting commands are timed with 'taglio'")
        self.righe = []
        parti = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1].isdigit() else 2000
        foglio = self.prepara("", "foglio.qdx")
        scrivi_foglio(foglio, parti)
        p, cornice = self.avvia_disegno(foglio, r"foglio\.qdx", "misura_foglio")
        print("%d parts" % parti, flush=True)
        self.passo(p, "Rapidi automatici", lambda: self.voce_attacchi(p, cornice, 8))
        self.passo(p, "Annulla rapidi", lambda: self.schermo.tasti("ctrl+z"))
        self.passo(p, "Scrive il CLF fino al kerf", lambda: (self.voce_attacchi(p, cornice, 12),
                                                            self.mostrata(p, "^Scrittura CLF$")))
        domanda = self.mostrata(p, "^Scrittura CLF$")
        self.schermo.attiva(domanda)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi("0")
        self.passo(p, "Scrive il CLF dopo il kerf", lambda: (self.schermo.tasti("Return"),
                                                            self.mostrata(p, "^Post-Processor$")))
        self.conferma(p, "^Post-Processor$", "the post-processor message closed")
        print("\n".join(self.righe))

    def test_misura(self):
        if TAGLIO:
            self.skipTest("the cutting commands are timed instead")
        self.righe = []
        disegno = self.file("grande.qdx")
        scrivi_disegno(disegno, ENTI, TESTI)
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime
        p = self.avvia()
        # Started without a file, the program shows a new empty drawing.
        self.cornice(p, r"Disegno1")
        self.pronto(p)
        print("%d entities; before opening %.0f MB" % (ENTI, residente_mb(p.pid)), flush=True)
        self.passo(p, "Apri", lambda: self.consegna(disegno))
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"grande\.qdx", p.pid), "the drawing")[0]
        self.schermo.attiva(cornice)
        x, y, w, h = self.area_vista(cornice, tutta=True)
        self.schermo.esegui("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        self.quieto(p)
        # Visualizza > "Zoom tutto" through its accelerator-free way: the view's key A.
        self.passo(p, "Zoom tutto", lambda: self.schermo.tasti("a"))
        self.passo(p, "Seleziona tutto", lambda: self.schermo.tasti("alt+s", *(["Down"] * 5), "Return"))
        self.passo(p, "Zoom tutto selezionati", lambda: self.schermo.tasti("a"))
        # Modifica > Sposta (third item while nothing can be undone), base point by the keyboard.
        self.passo(p, "Sposta: punto base", lambda: (self.schermo.tasti("alt+m", "Down", "Down", "Return"),
                                                     self.punto_da_tastiera(p, 685, 1055)))
        self.passo(p, "Sposta: anteprima", lambda: self.schermo.esegui(
            "xdotool", "mousemove", str(x + w // 2 + 40), str(y + h // 2 + 30)))
        self.passo(p, "Sposta", lambda: self.punto_da_tastiera(p, 785, 1155))
        self.passo(p, "Esc", lambda: self.schermo.tasti("Escape", "Escape"))
        self.passo(p, "Annulla", lambda: self.schermo.tasti("ctrl+z"))
        self.passo(p, "Ripeti", lambda: self.schermo.tasti("ctrl+y"))

        def chiudi():
            # File > Chiudi: from Esci upwards past one recent drawing, "Proprieta'", "Salva
            # distinta...", "Imposta stampante...", the two print items, the four import and
            # export items and "Chiudi tutto"; the question to save answered No.
            self.schermo.tasti("alt+f", *(["Up"] * 13), "Return")
            domanda = self.domanda(p)
            self.schermo.attiva(domanda)
            self.schermo.tasti("n")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre(r"grande\.qdx", p.pid), "the drawing closed")
        self.passo(p, "Chiudi", chiudi)
        self.passo(p, "Apri di nuovo", lambda: self.consegna(disegno))
        # File > Apri of a drawing twice as large while the first is open.
        doppio = self.file("doppio.qdx")
        scrivi_disegno(doppio, 2 * ENTI, TESTI)
        self.quieto(p)
        self.passo(p, "Apri doppio con uno aperto", lambda: self.consegna(doppio))
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre(r"doppio\.qdx", p.pid), "the larger drawing")[0]
        self.schermo.attiva(cornice)
        self.quieto(p)
        self.passo(p, "Zoom tutto doppio", lambda: self.schermo.tasti("a"))
        print("\n".join(self.righe))


if __name__ == "__main__":
    import unittest
    unittest.main(argv=[sys.argv[0]])
