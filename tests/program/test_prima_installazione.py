"""The shop path on a fresh install, as a new user walks it: no settings, no data folder, only the
user's own folders (fresh HOME and XDG folders, the documents folder named by xdg-user-dirs). The
first File > Apri opens in the documents folder; a plate with two round holes gets straight
lead-ins, "Rapidi automatici" draws the rapids (dark blue) beside the lead-outs (dark red), both
seen on the dark view; "Scrive il CLF" writes QDX2.CLF under the user's data folder, made on the
way, and says once that no post-processor is configured; the cut simulation (Ctrl+T) runs the
first hole's whole circle, also with the lead-ins' offered values, where lead-in, contour and
lead-out meet at one point. A wire machine the new user makes is kept in the user's data folder,
never beside the program."""

import math
import os
import shutil
import subprocess
import time
import unittest

from programma import (ARTEFATTI, ATTESA, DISEGNO, PROGRAMMA, SEZIONE_LAVORAZIONE, FiloProva, ProvaProgramma,
                       ProvaTaglio, attendi, colori_in, entrate, rapidi, record_clf, record_incisione, registro_utente,
                       testo_domanda)

# A 400 x 250 plate with two round holes of radius 30, all on layer 1.
PIASTRA = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,400,0,14,1,1,1\n"
           "2,400,0,400,250,14,1,1,1\n"
           "2,400,250,0,250,14,1,1,1\n"
           "2,0,250,0,0,14,1,1,1\n"
           "4,100,125,30,14,1,1,1\n"
           "4,280,125,30,14,1,1,1\n")

# The Profilo combo of the wizard's profile page, from the wizard's reported top left.
COMBO_PROFILO = (84, 149)

# The palette's dark blue and dark red as the dark view draws them: most of the way to white.
RAPIDO_SCHERMO = (153, 153, 204)
USCITA_SCHERMO = (204, 153, 153)


def vicini(pixel, rettangolo, colore, scarto=10):
    """The pixels of the rectangle within the given distance of the colour, channel by channel."""
    return sum(n for c, n in colori_in(pixel, rettangolo).items()
               if all(abs(a - b) <= scarto for a, b in zip(c, colore)))


def bianchi(pixel, rettangolo):
    """The light pixels: the simulated path is drawn white on the dark view."""
    return sum(n for c, n in colori_in(pixel, rettangolo).items() if min(c) > 200)


# A plate to engrave round a cylinder: a 60 x 20 rectangle on layer 1 (the drawing), a segment on
# layer 4 (the profile layer the settings name) and, on layer 11, the section: a circle of radius 40
# and its two work points. The settings ask for wrapped engraving of layer 1 along layer 4.
AVVOLTA = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "200,4,43,1,0,12,Quattro\n"
           "200,11,43,1,0,10,Undici\n"
           "2,0,0,60,0,14,1,1,1\n"
           "2,60,0,60,20,14,1,1,1\n"
           "2,60,20,0,20,14,1,1,1\n"
           "2,0,20,0,0,14,1,1,1\n"
           "2,100,100,140,100,12,1,1,4\n"
           "4,0,0,40,10,1,1,11\n"
           "1,40,0,10,11\n"
           "1,-40,0,10,11\n"
           "0\n\n[INCISIONE]\n"
           "TipoIncisione = 2\nNumeroPiano = 1\nLivelloDisegno = 1\nTipoDisegno = 2\n"
           "LivelloProfilo = 4\nTipoProfilo = 2\nAsseAmax = 360\nAsseAmin = -360\n[FINE]\n")

# A round die of radius 50 drawn as one circle entity, no go-to point, lead length 2, on the
# machine "Prova" of the drawing alone (a fresh install has no machine table).
TONDO = DISEGNO + "0\n\n" + (SEZIONE_LAVORAZIONE[:SEZIONE_LAVORAZIONE.index("Step0=")]
                              + "Step0=1,1,0,1,Cilindrico\n    EnteXY0=4,200,125,50,16,1,1,-2\n"
                              + SEZIONE_LAVORAZIONE[SEZIONE_LAVORAZIONE.index("Lavorazione="):
                                                    SEZIONE_LAVORAZIONE.index("Step2=")]
                              + "Step1=-1\n[FINE]\n")

# The one wire machine the user has made, "Prova", with no post-processor.
TABELLA_MACCHINE = '"Prova",0,0,0,0,0,0,1,0.05,0.1,""\n'


class PrimaInstallazione(ProvaProgramma):
    mappa = ProvaTaglio.mappa
    menu_filo = FiloProva.menu_filo
    generazione_post = FiloProva.generazione_post

    def cartelle_fresche(self):
        """The user's own folders alone: home, settings and the documents folder, no data folder."""
        self.casa = os.path.join(self.cartella, "casa")
        self.home = os.path.join(self.casa, "home")
        self.config = os.path.join(self.casa, "config")
        self.dati = os.path.join(self.casa, "dati")
        self.documenti = os.path.join(self.home, "Documenti")
        for c in (self.home, self.config, self.documenti):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Documenti"\n')

    def avvia_fresco(self, *argomenti):
        """The program with nothing but the user's folders: no VANTREL_HOME, fresh XDG folders."""
        self.cartelle_fresche()
        env = dict(self.schermo.env, HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.dati,
                   XDG_STATE_HOME=os.path.join(self.casa, "stato"), XDG_CACHE_HOME=os.path.join(self.casa, "cache"),
                   QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        env.pop("VANTREL_HOME", None)
        self.log = open(os.path.join(self.cartella, "programma-%d.log" % len(self.programmi)), "w")
        self.logs.append(self.log)
        p = subprocess.Popen([PROGRAMMA] + list(argomenti), env=env, cwd=self.cartella, stdout=self.log,
                             stderr=subprocess.STDOUT)
        self.programmi.append(p)
        return p

    def test_dal_disegno_al_programma(self):
        p = self.avvia_fresco()
        disegno = os.path.join(self.documenti, "piastra.qdx")
        with open(disegno, "w") as f:
            f.write(PIASTRA)
        cornice = self.cornice(p, r"Disegno1")
        self.pronto(p)
        self.schermo.attiva(cornice)

        # The first File > Apri opens in the documents folder: the name alone finds the drawing.
        self.schermo.tasti("ctrl+o")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Apri", p.pid), "the open dialog")[0]
        self.quieto(p)
        self.schermo.schermata("program_prima_apri")
        self.schermo.attiva(dialogo)
        self.schermo.scrivi("piastra.qdx")
        self.schermo.tasti("Return")
        cornice = self.vista_dipinta(p, r"piastra\.qdx", "program_prima_piastra")
        self.quieto(p)
        self.schermo.attiva(cornice)
        punto = self.mappa(cornice, "program_prima_vista")

        # Straight lead-ins (the third entry of Crea > Attacchi) on the plate's left side and on the
        # left of each hole; each circle is split where its lead-in meets it.
        self.crea_attacchi(p, cornice, 2, punto, ((0, 125), (70, 125), (250, 125)), ("10", "5", "1"), avvisi=True)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)

        # "Rapidi automatici" (the ninth entry): two rapids, hole to hole to the plate.
        self.voce_attacchi(p, cornice, 8)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(rapidi(disegno)) == 2, "two rapids saved", 30)
        os.makedirs(ARTEFATTI, exist_ok=True)
        shutil.copy(disegno, os.path.join(ARTEFATTI, "program_prima_piastra.qdx"))
        # The rapid between the holes (y 125, x 135 to 245 roughly) and the lead-outs are seen:
        # drawn lighter than the dark blue and dark red that vanish on the dark view.
        (ax, ay), (bx, by) = punto(0, 250), punto(400, 0)
        vista = (ax - 40, ay - 40, bx - ax + 80, by - ay + 80)
        pixel = self.schermo.pixel(self.schermo.schermata("program_prima_rapidi"))
        self.assertGreater(vicini(pixel, vista, RAPIDO_SCHERMO), 40, "the rapids are not seen")
        self.assertGreater(vicini(pixel, vista, USCITA_SCHERMO), 8, "the lead-outs are not seen")

        # "Scrive il CLF" (the thirteenth entry), kerf 0: the program lands under the user's data
        # folder, made on the way; then one message that no post-processor is configured.
        clf = os.path.join(self.dati, "Vantrel", "CLF", "QDX2.CLF")
        installata = os.path.join(os.path.dirname(os.path.dirname(PROGRAMMA)), "lib", "Pellor", "CLF", "QDX2.CLF")
        prima = os.path.getmtime(installata) if os.path.exists(installata) else None
        self.chiedi_kerf(p, cornice, "0")
        messaggio = self.mostrata(p, "^Post-Processor$")
        self.quieto(p)
        self.schermo.schermata("program_prima_postprocessor")
        self.assertTrue(os.path.exists(clf), "QDX2.CLF is not in the user's data folder")
        gx, gy, gw, gh = self.schermo.geometria(messaggio)
        # Several lines: what is missing, where the files went, where to name a post-processor.
        self.assertGreater(gh, 150, "the message is a bare line")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Post-Processor$", p.pid), "the message closed")
        fine = time.monotonic() + 4
        while time.monotonic() < fine:
            self.assertFalse(self.schermo.finestre("^Post-Processor$", p.pid), "a second post-processor message")
            time.sleep(0.3)
        righe = self.record_scritti(clf)
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.assertEqual(sum(1 for c in righe if c[:3] == ["13", "DEF", "ON"]), 3, righe)
        self.assertEqual(os.path.getmtime(installata) if os.path.exists(installata) else None, prima,
                         "a program written into the installation")

        # Ctrl+T: the simulation runs the first hole whole: its circle's far side (x 130) turns white
        # while it runs, as does the second hole's.
        self.schermo.attiva(cornice)
        (fx, fy), (gx2, gy2) = punto(124, 140), punto(136, 110)
        primo = (fx, fy, gx2 - fx, gy2 - fy)
        (hx, hy), (kx, ky) = punto(304, 140), punto(316, 110)
        secondo = (hx, hy, kx - hx, ky - hy)
        self.assertEqual(bianchi(self.schermo.pixel(self.schermo.schermata("program_prima_sim_prima")), primo), 0)
        self.schermo.tasti("ctrl+t")
        # Faster: each plus raises the simulation's speed by one.
        self.schermo.tasti(*["KP_Add"] * 5)
        visti = {"primo": False, "secondo": False}

        def tracciati():
            self.vivo(p)
            png = self.schermo.schermata("program_prima_sim_corre")
            pixel = self.schermo.pixel(png)
            if bianchi(pixel, primo) > 3 and not visti["primo"]:
                visti["primo"] = True
                self.schermo.schermata("program_prima_sim_primo_foro")
            if bianchi(pixel, secondo) > 3:
                visti["secondo"] = True
            return visti["primo"] and visti["secondo"]
        attendi(tracciati, "both holes' circles traced by the simulation", max(ATTESA, 240))
        self.schermo.schermata("program_prima_sim_fori")
        self.schermo.tasti("Escape")
        self.vivo(p)

    def test_simulazione_con_gli_attacchi_offerti(self):
        """Ctrl+3's offered values (L1 10, L2 10, S 0) put each lead-out back over its lead-in, so
        lead-in, contour and lead-out meet at one point of the circle: the simulation traced the
        lead-ins and lead-outs and never a contour. Now the first hole's circle is traced whole."""
        disegno = self.file("piastra.qdx", PIASTRA)
        p, cornice = self.avvia_disegno(disegno, r"piastra\.qdx", "program_prima_offerti_avvio")
        punto = self.mappa(cornice, "program_prima_offerti_vista")
        # "Crea attacco diritto" as offered; its form shows the straight lead-in's picture.
        self.voce_attacchi(p, cornice, 2)
        self.parametri_attacco(p, (), "program_prima_modulo_attacco")
        for x, y in ((0, 125), (70, 125), (250, 125)):
            self.scegli(punto(x, y))
            for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                self.schermo.attiva(avviso)
                self.schermo.tasti("Return")
                self.quieto(p)
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(entrate(disegno)) == 3, "three lead-ins saved", 30)
        (fx, fy), (gx, gy) = punto(124, 140), punto(136, 110)
        lontano = (fx, fy, gx - fx, gy - fy)
        self.schermo.attiva(cornice)
        self.assertEqual(bianchi(self.schermo.pixel(self.schermo.schermata("program_prima_offerti_prima")), lontano), 0)
        self.schermo.tasti("ctrl+t")
        self.schermo.tasti(*["KP_Add"] * 5)
        attendi(lambda: self.vivo(p) and bianchi(self.schermo.pixel(
            self.schermo.schermata("program_prima_offerti_corre")), lontano) > 3,
            "the first hole's circle traced by the simulation", max(ATTESA, 240))
        self.schermo.schermata("program_prima_offerti_foro")
        self.schermo.tasti("Escape")
        self.vivo(p)

    def disegno_fresco(self, nome, testo, macchine=None):
        """Fresh user folders with the drawing in the documents folder; the program started on it.
        With a wire machine table: in a folder of the user's, the one setting that names it."""
        self.cartelle_fresche()
        if macchine:
            tabelle = os.path.join(self.home, "macchine")
            os.makedirs(tabelle, exist_ok=True)
            with open(os.path.join(tabelle, "VishelM.dat"), "w", newline="") as f:
                f.write(macchine)
            os.makedirs(os.path.join(self.config, "Vantrel"), exist_ok=True)
            with open(os.path.join(self.config, "Vantrel", "HKEY_CURRENT_USER.reg"), "w") as f:
                f.write(registro_utente({"PercorsoDBTornex": tabelle + "/"}))
        disegno = os.path.join(self.documenti, nome)
        with open(disegno, "w") as f:
            f.write(testo)
        p = self.avvia_fresco(disegno)
        cornice = self.vista_dipinta(p, nome.replace(".", r"\."), "program_prima_%s_avvio" % nome[:-4])
        self.pronto(p)
        self.schermo.attiva(cornice)
        return p, cornice

    def procedura_incisione(self, p, cornice):
        """Strumenti > Navigator > Incisione...: the engraving wizard."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid),
                            "the engraving wizard")[0]
        self.quieto()
        return procedura

    def avanti(self, procedura, nome):
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        self.quieto()
        self.schermo.schermata(nome)

    def scritto_senza_profondita(self, p, procedura, nome):
        """The run page: ZEVFRES.CLF in the user's data folder, made on the way; a drawing of plain
        outlines is said to have no depth and where depths are given; Finish. Its records."""
        programma = os.path.join(self.dati, "Vantrel", "CLF", "ZEVFRES.CLF")
        attendi(lambda: self.vivo(p) and os.path.exists(programma), "ZEVFRES.CLF in the user's data folder")
        messaggio = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata(nome + "_senza_profondita")
        testo = " ".join(testo_domanda(self, p, messaggio).split())
        self.assertIn("Z 0", testo)
        self.assertIn("Automatico", testo)
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.quieto(p)
        # The page names the file written.
        self.schermo.schermata(nome + "_esecuzione")
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard finished")
        return record_incisione(programma)

    def test_incisione_piana_su_cartelle_nuove(self):
        """Fresh user folders, a drawing of four lines, the engraving wizard gone through with
        Return: ZEVFRES.CLF lands in the user's data folder, made on the way."""
        p, cornice = self.disegno_fresco("targa.qdx", DISEGNO)
        procedura = self.procedura_incisione(p, cornice)
        for pagina in ("tipo", "profilo", "macchina"):
            self.avanti(procedura, "program_prima_incisione_piana_dopo_" + pagina)
        record = self.scritto_senza_profondita(p, procedura, "program_prima_incisione_piana")
        self.assertEqual(record[0][0], 9999)
        self.assertEqual(record[0][2][12:14], [len(record), len(record)])
        self.assertIn("Incisione", [r[1] for r in record])
        self.assertGreaterEqual(sum(1 for r in record if r[1] == "LAVORO"), 4)

    def test_incisione_avvolta_dalle_pagine(self):
        """Wrapped engraving set up on the wizard's pages: the profile layer the settings name
        (Quattro) has no work point; "Undici" picked in the Profilo combo gives the section and its
        points; the drawing's own layer picked there is refused on Next; the program written is a
        wrapped one, in the user's fresh data folder."""
        p, cornice = self.disegno_fresco("cilindro.qdx", AVVOLTA)
        procedura = self.procedura_incisione(p, cornice)
        self.avanti(procedura, "program_prima_avvolta_tipo")
        x, y, w, h = self.schermo.geometria(procedura)

        def scegli(passi):
            # The Profilo combo (1138, below "Livello" of the Profilo group): opened by a click,
            # moved by the arrow keys, the item taken by Return.
            self.schermo.clic(x + COMBO_PROFILO[0], y + COMBO_PROFILO[1])
            self.quieto()
            self.schermo.tasti(*passi, "Return")
            self.quieto()
        # Quattro is shown; Undici is the next item.
        scegli(["Down"])
        self.schermo.schermata("program_prima_avvolta_undici")
        # Uno, the drawing's layer, two items up: Next refuses with its message.
        scegli(["Up", "Up"])
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_prima_avvolta_livelli_uguali")
        self.assertIn("due livelli diversi", " ".join(testo_domanda(self, p, messaggio).split()))
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertTrue(self.schermo.finestre("^Incisione$", p.pid), "the wizard closed")
        scegli(["Down", "Down"])
        self.avanti(procedura, "program_prima_avvolta_macchina")
        self.assertFalse(self.domande(p), "the profile page refused Undici")
        self.avanti(procedura, "program_prima_avvolta_dopo_macchina")
        record = self.scritto_senza_profondita(p, procedura, "program_prima_avvolta")
        self.assertIn("Incisione Avvolta", [r[1] for r in record])
        self.assertGreaterEqual(sum(1 for r in record if r[1] == "LAVORO"), 4)

    def test_filo_matrice_tonda_su_cartelle_nuove(self):
        """Fresh user folders with the one machine the user made (no post-processor), a round die
        drawn as one circle, no go-to point, lead length 2: the wire program Vishel.clf lands in the
        user's data folder, its CLF folder made on the way, threaded 2 inside the circle; the
        message names the file."""
        p, cornice = self.disegno_fresco("tondo.qdx", TONDO, TABELLA_MACCHINE)
        self.generazione_post(p, cornice, "program_prima_filo_tolleranza")
        messaggio = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata("program_prima_filo_scritto")
        programma = os.path.join(self.dati, "Vantrel", "CLF", "Vishel.clf")
        testo = " ".join(testo_domanda(self, p, messaggio).split())
        self.assertIn(programma, testo)
        self.assertIn("post-processor", testo)
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        record = record_clf(programma)
        infila = [k for k, r in enumerate(record) if r[1] == "Infila Filo"]
        self.assertTrue(infila and record[infila[0] - 1][1] == "Goto RAPIDO", record)
        fx, fy = record[infila[0] - 1][2][:2]
        self.assertAlmostEqual(math.hypot(fx - 200, fy - 125), 48, places=6)

    def test_macchina_filo_nella_cartella_dell_utente(self):
        """No folder declared: Strumenti > Filo > "Parametri filo...", "Macchine", "Nuova", OK: the
        machine table lands in the user's data folder and is read back from there."""
        p, cornice = self.disegno_fresco("filo.qdx", DISEGNO)
        accanto = os.path.join(os.path.dirname(PROGRAMMA), "VishelM.dat")
        prima = os.path.getmtime(accanto) if os.path.exists(accanto) else None
        tabella = os.path.join(self.dati, "Vantrel", "VishelM.dat")
        for volta in range(2):
            self.schermo.attiva(cornice)
            self.menu_filo(1)
            parametri = self.mostrata(p, "^Parametri filo$")
            self.quieto(p)
            self.clic_in_dialogo(parametri, 300, 232, 248, 117)
            macchine = self.mostrata(p, "^Macchine$")
            self.quieto(p)
            self.clic_in_dialogo(macchine, 300, 200, 28, 179)
            self.quieto(p)
            self.schermo.schermata("program_prima_filo_macchine_%d" % volta)
            self.clic_in_dialogo(macchine, 300, 200, 211, 179)
            attendi(lambda: self.vivo(p) and os.path.exists(tabella), "the machine table in the user's data folder")
            self.schermo.attiva(parametri)
            self.schermo.tasti("Escape")
            attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri filo$", p.pid), "the dialog closed")
        # The second "Nuova" added to the table read back: two machines.
        with open(tabella, errors="replace") as f:
            self.assertEqual(len([r for r in f.read().splitlines() if r.startswith('"')]), 2)
        self.assertEqual(os.path.getmtime(accanto) if os.path.exists(accanto) else None, prima)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
