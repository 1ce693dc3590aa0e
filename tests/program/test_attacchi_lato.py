"""Lead-ins on the scrap side, as a shop places them on a fresh install: a 400 x 250 plate with a
round hole, a square hole drawn the other way round and a hole of two arcs; lead-ins placed with
the lead-in commands as offered (picks after Crea > Attacchi > "Crea attacco diritto", and the
profile sequence of Ctrl+1 walked with End), "Rapidi automatici", "Scrive il CLF" at kerf 0 and at
kerf 1. The program has a cut per contour; each cut starts in the scrap, its compensation lies on
the scrap side of its path, and its path never enters the part. A drawing whose lead-ins were
placed while another layer was current, and one with no lead-in at all, say so and leave no
program."""

import math
import os
import shutil
import unittest

from programma import ProvaProgramma, attendi, parte_caduta, registro_utente, testo_domanda

# The part: the plate less its holes.
FORO_TONDO = (100.0, 125.0, 30.0)
FORO_QUADRO = (250.0, 80.0, 330.0, 170.0)
FORO_ARCHI = (180.0, 60.0, 20.0)


def disegno(livello, livello_nome="Pezzi", altri=()):
    """The plate counter-clockwise, the round hole, the square hole clockwise, the two-arc hole, on
    the layer; the other layers (number, name) empty."""
    righe = ["*** MIRKOL v 2.0/1998 ***", "200,%d,43,1,0,14,%s" % (livello, livello_nome)]
    righe += ["200,%d,43,1,0,14,%s" % altro for altro in altri]
    lastra = [(0, 0), (400, 0), (400, 250), (0, 250)]
    x1, y1, x2, y2 = FORO_QUADRO
    quadro = [(x1, y1), (x1, y2), (x2, y2), (x2, y1)]
    for punti in (lastra, quadro):
        for k, (a, b) in enumerate(punti):
            c, d = punti[(k + 1) % len(punti)]
            righe.append("2,%g,%g,%g,%g,14,1,1,%d" % (a, b, c, d, livello))
    righe.append("4,%g,%g,%g,14,1,1,%d" % (FORO_TONDO + (livello,)))
    xa, ya, ra = FORO_ARCHI
    righe.append("3,%g,%g,%g,0,180,14,1,1,%d" % (xa, ya, ra, livello))
    righe.append("3,%g,%g,%g,180,360,14,1,1,%d" % (xa, ya, ra, livello))
    return "\n".join(righe) + "\n"


# A plate with a round hole smaller than the lead-in Ctrl+1 offers (10 in, 10 out).
PIASTRA_FORO_PICCOLO = [(0, 0), (400, 0), (400, 250), (0, 250)]
FORO_PICCOLO = (200.0, 125.0, 3.0)


def disegno_foro_piccolo():
    righe = ["*** MIRKOL v 2.0/1998 ***", "200,13,43,1,0,14,Tredici"]
    for k, (a, b) in enumerate(PIASTRA_FORO_PICCOLO):
        c, d = PIASTRA_FORO_PICCOLO[(k + 1) % 4]
        righe.append("2,%g,%g,%g,%g,14,1,1,13" % (a, b, c, d))
    righe.append("4,%g,%g,%g,14,1,1,13" % FORO_PICCOLO)
    return "\n".join(righe) + "\n"


def disegno_foglio(lato=3):
    """A sheet of lato x lato plates 40 x 30, 8 apart, each with a round hole of radius 8, on layer 13."""
    righe = ["*** MIRKOL v 2.0/1998 ***", "200,13,43,1,0,14,Tredici"]
    for i in range(lato):
        for j in range(lato):
            x, y = i * 48.0, j * 38.0
            punti = [(x, y), (x + 40, y), (x + 40, y + 30), (x, y + 30)]
            for k, (a, b) in enumerate(punti):
                c, d = punti[(k + 1) % 4]
                righe.append("2,%g,%g,%g,%g,14,1,1,13" % (a, b, c, d))
            righe.append("4,%g,%g,8,14,1,1,13" % (x + 20, y + 15))
    return "\n".join(righe) + "\n"


def nella_parte(x, y, margine):
    """Inside the part, at least margine from its boundary."""
    if x < margine or x > 400 - margine or y < margine or y > 250 - margine:
        return False
    cx, cy, r = FORO_TONDO
    if math.hypot(x - cx, y - cy) < r + margine:
        return False
    x1, y1, x2, y2 = FORO_QUADRO
    if x1 - margine < x < x2 + margine and y1 - margine < y < y2 + margine:
        return False
    cx, cy, r = FORO_ARCHI
    return math.hypot(x - cx, y - cy) >= r + margine


def tagli(righe):
    """Each cut of the program: its pierce point, its compensation side, its lead-in length, the
    start and leaving direction of its first cut element, and points along its whole path."""
    esiti = []
    for i, c in enumerate(righe):
        if c[:3] != ["13", "DEF", "ON"]:
            continue
        rapido = max(j for j in range(i) if righe[j][0] == "1")
        x, y = float(righe[rapido][2]), float(righe[rapido][3])
        fine = next((j for j in range(i, len(righe)) if righe[j][:3] == ["13", "DEF", "OFF"]), len(righe))
        taglio = {"attacco": (x, y), "lato": None, "punti": [], "lunghezza": None}
        attacchi = 0
        elementi = 0
        for r in righe[i:fine]:
            if r[0] in ("4", "68") and r[2] in ("LFT", "RGT"):
                taglio["lato"] = r[2]
            elif r[0] == "30":
                attacchi = int(r[2])
                taglio["lunghezza"] = float(r[5])
            elif r[0] in ("2", "3"):
                nx, ny = float(r[2]), float(r[3])
                if r[0] == "2":
                    direzione = math.atan2(ny - y, nx - x)
                    passi = [(x + (nx - x) * k / 10, y + (ny - y) * k / 10) for k in range(1, 11)]
                else:
                    cx, cy, raggio = float(r[4]), float(r[5]), float(r[6])
                    direzione = math.atan2(y - cy, x - cx) + (math.pi / 2 if raggio > 0 else -math.pi / 2)
                    a1, a2 = math.atan2(y - cy, x - cx), math.atan2(ny - cy, nx - cx)
                    ampiezza = (a2 - a1) if raggio > 0 else (a1 - a2)
                    while ampiezza <= 1e-9:
                        ampiezza += 2 * math.pi
                    segno = 1 if raggio > 0 else -1
                    passi = [(cx + abs(raggio) * math.cos(a1 + segno * ampiezza * k / 20),
                              cy + abs(raggio) * math.sin(a1 + segno * ampiezza * k / 20)) for k in range(1, 21)]
                if elementi == attacchi:
                    taglio["inizio"] = (x, y, direzione)
                taglio["punti"].extend(passi)
                x, y = nx, ny
                elementi += 1
        esiti.append(taglio)
    return esiti


class AttacchiLato(ProvaProgramma):

    def prepara(self, testo):
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        for c in (casa, self.clf):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf}))
        return self.file("lastra.qdx", testo)

    def mappa(self, cornice, nome):
        """World to screen from the plate's outline: its outermost green columns are x 0 and 400,
        its outermost green rows y 250 and 0."""
        verdi = self.punti_verdi(cornice, nome)
        self.assertTrue(verdi, "the plate is not on screen")
        colonne, righe = {x for x, y in verdi}, {y for x, y in verdi}
        x0, x1, y1, y0 = min(colonne), max(colonne), min(righe), max(righe)
        return lambda x, y: (round(x0 + (x1 - x0) * x / 400), round(y0 - (y0 - y1) * y / 250))

    def avvisi(self, p):
        """The notices a lead-in on a full circle shows, answered."""
        for avviso in self.schermo.finestre("^Attenzione$", p.pid):
            self.schermo.attiva(avviso)
            self.schermo.tasti("Return")
            self.quieto(p)

    def nello_scarto(self, righe, kerf, pezzi, lunghezza):
        esiti = tagli(righe)
        self.assertEqual(len(esiti), pezzi, righe)
        for t in esiti:
            x, y = t["attacco"]
            self.assertFalse(nella_parte(x, y, 1e-3), "a pierce in the part at %g %g" % (x, y))
            self.assertIn(t["lato"], ("LFT", "RGT"), righe)
            self.assertAlmostEqual(t["lunghezza"], lunghezza, 4)
            self.assertIn("inizio", t, "a cut without its contour")
            sx, sy, d = t["inizio"]
            n = d + (math.pi / 2 if t["lato"] == "LFT" else -math.pi / 2)
            px, py = sx + 0.5 * math.cos(d) + 0.5 * math.cos(n), sy + 0.5 * math.sin(d) + 0.5 * math.sin(n)
            self.assertFalse(nella_parte(px, py, 0.1), "compensation %s into the part at %g %g" % (t["lato"], px, py))
            margine = kerf / 2 if kerf > 0 else 1e-3
            dentro = [q for q in t["punti"] if nella_parte(q[0], q[1], margine)]
            self.assertFalse(dentro, "the path enters the part: %s" % dentro[:5])

    def test_attacchi_dal_menu_nello_scarto(self):
        """Picks on each contour after "Crea attacco diritto" with its values as offered."""
        percorso = self.prepara(disegno(13, "Tredici"))
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_avvio")
        punto = self.mappa(cornice, "program_attacchi_lato_vista")
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, (), "program_attacchi_lato_modulo")
        x1, y1, x2, y2 = FORO_QUADRO
        for x, y in ((200, 0), (100, 155), ((x1 + x2) / 2, y1), (180, 80), (400, 125)):
            self.scegli(punto(x, y))
            self.avvisi(p)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_attacchi_lato_attacchi")
        self.voce_attacchi(p, cornice, 8)
        for kerf in ("0", "1"):
            righe = self.scrivi_clf(p, cornice, kerf, "program_attacchi_lato_kerf_" + kerf)
            # Five lead-ins: the plate got two, one on its bottom and one on its right side.
            self.nello_scarto(righe, float(kerf), 5, 10)
            os.remove(os.path.join(self.clf, "QDX2.CLF"))
        self.vivo(p)

    def test_sequenza_ctrl_nello_scarto(self):
        """Ctrl+1 with its values as offered, End on every profile of the sequence."""
        percorso = self.prepara(disegno(13, "Tredici"))
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_seq_avvio")
        self.schermo.tasti("ctrl+1")
        self.parametri_attacco(p, (), "program_attacchi_lato_seq_modulo")
        self.schermo.attiva(cornice)
        for _ in range(4):
            self.schermo.tasti("End")
            self.quieto(p)
            self.avvisi(p)
            self.schermo.attiva(cornice)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_attacchi_lato_seq_attacchi")
        righe = self.scrivi_clf(p, cornice, "1", "program_attacchi_lato_seq_kerf")
        self.nello_scarto(righe, 1.0, 4, 10)
        self.vivo(p)

    def test_fine_dopo_la_voce_del_menu(self):
        """"Crea attacco diritto" from the menu, its values as offered, then End as after Ctrl+3:
        End starts the same sequence and leads every profile in; the program cuts them all."""
        percorso = self.prepara(disegno(13, "Tredici"))
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_menu_fine_avvio")
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, ())
        for _ in range(4):
            self.schermo.attiva(cornice)
            self.schermo.tasti("End")
            self.quieto(p)
            self.avvisi(p)
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_attacchi_lato_menu_fine_attacchi")
        righe = self.scrivi_clf(p, cornice, "1", "program_attacchi_lato_menu_fine_kerf")
        self.nello_scarto(righe, 1.0, 4, 10)
        self.vivo(p)

    def test_una_finestra_per_sequenza(self):
        """Ctrl+3 as offered on a sheet of plates 8 apart with round holes: the inner plate's leads
        fit nowhere. The circle-split notice comes once, the refusals once at the end of the
        sequence with their count, the refused outline highlighted meanwhile."""
        percorso = self.prepara(disegno_foglio())
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_foglio_avvio")
        self.schermo.tasti("ctrl+3")
        self.parametri_attacco(p, ())
        avvisi, testi = 0, []
        for k in range(18):
            self.schermo.attiva(cornice)
            self.schermo.tasti("End")
            self.quieto(p)
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                avvisi += 1
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
                attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Attenzione$", p.pid), "the notice closed")
            for messaggio in self.domande(p):
                testi.append(" ".join(testo_domanda(self, p, messaggio).split()))
                self.schermo.schermata("program_attacchi_lato_foglio_rifiuti")
                self.schermo.attiva(messaggio)
                self.schermo.tasti("Return")
                attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertEqual(avvisi, 1, "the circle-split notice was not shown once")
        self.assertEqual(len(testi), 1, testi)
        self.assertRegex(testi[0], r"\d+ profili evidenziati restano senza attacco|evidenziato .* non sta nello sfrido")
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_attacchi_lato_foglio_attacchi")
        self.vivo(p)

    def test_foro_piu_piccolo_dell_attacco(self):
        """Ctrl+1 as offered on a plate with a hole of radius 3: the hole's leads would cross the
        part, so it gets none and a message says so; the plate is led in all the same. The program
        written at kerf 1 cuts the plate alone, and nothing of the part."""
        if not shutil.which("rs274"):
            self.skipTest("rs274 missing (scripts/deps installs linuxcnc-uspace)")
        percorso = self.prepara(disegno_foro_piccolo())
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_foro_piccolo_avvio")
        self.schermo.tasti("ctrl+1")
        self.parametri_attacco(p, (), "program_attacchi_lato_foro_piccolo_modulo")

        def vista(nome):
            larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
            vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
            return b"".join(bytes(rgb[3 * (y * larghezza + vx):3 * (y * larghezza + vx + vw)])
                            for y in range(vy, min(vy + vh, altezza)))

        rifiuti = 0
        for k in range(2):
            self.schermo.attiva(cornice)
            prima = vista("program_attacchi_lato_foro_piccolo_%d_prima" % k)
            self.schermo.tasti("End")
            # Placed (the view changes, a circle's notice may come first) or refused with a message.
            attendi(lambda: self.vivo(p) and (self.domande(p) or self.schermo.finestre("^Attenzione$", p.pid)
                                              or vista("program_attacchi_lato_foro_piccolo_%d" % k) != prima),
                    "End placed a lead-in or said why not")
            messaggi = self.domande(p)
            if messaggi:
                rifiuti += 1
                self.schermo.schermata("program_attacchi_lato_foro_piccolo_messaggio")
                self.schermo.attiva(messaggi[0])
                self.schermo.tasti("Return")
                attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
                attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Attenzione$", p.pid), "the notice closed")
        self.assertEqual(rifiuti, 1, "the hole's refusal was not said once")
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape")
        self.schermo.schermata("program_attacchi_lato_foro_piccolo_attacchi")
        # The hole left without leads is named before the program is written.
        righe = self.scrivi_clf(p, cornice, "1", "program_attacchi_lato_foro_piccolo_kerf", 1)
        esiti = tagli(righe)
        self.assertEqual(len(esiti), 1, righe)
        codice, giudizio, testo = parte_caduta(self.cartella, righe, [PIASTRA_FORO_PICCOLO], 1,
                                               "program_attacchi_lato_foro_piccolo")
        self.assertEqual(codice, 0, "rs274 refused the program: " + testo)
        self.assertEqual(giudizio, 0, testo)
        self.vivo(p)

    def test_attacchi_su_altro_livello_e_nessun_profilo(self):
        """Contours on layer 1, the drawing opened on layer 13: the lead-in goes on its contour's
        layer (test_parte_tagliata.py cuts such a drawing). Undone, no lead-in is left: "Scrive il
        CLF" says there is no profile, and leaves no program."""
        percorso = self.prepara(disegno(1, "Uno", ((13, "Tredici"),)))
        p, cornice = self.avvia_disegno(percorso, r"lastra\.qdx", "program_attacchi_lato_livelli_avvio")
        punto = self.mappa(cornice, "program_attacchi_lato_livelli_vista")
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, ())
        self.scegli(punto(200, 0))
        self.schermo.tasti("Escape")
        self.quieto(p)
        self.schermo.schermata("program_attacchi_lato_livelli_attacco")
        # Lead and contour on one layer: the writer goes on to ask for the kerf (it refused before).
        self.voce_attacchi(p, cornice, 12)
        kerf = attendi(lambda: self.vivo(p) and (self.schermo.finestre("^Scrittura CLF$", p.pid) or self.domande(p)),
                       "the kerf asked")
        self.assertTrue(self.schermo.finestre("^Scrittura CLF$", p.pid), "a message instead of the kerf")
        self.schermo.attiva(kerf[0])
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scrittura CLF$", p.pid), "the kerf closed")
        self.quieto(p)
        self.assertEqual(os.listdir(self.clf), [])

        # The lead-in taken back: nothing to cut.
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+z")
        self.quieto(p)
        self.voce_attacchi(p, cornice, 12)
        messaggio = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_attacchi_lato_nessun_profilo")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertEqual(os.listdir(self.clf), [])
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
