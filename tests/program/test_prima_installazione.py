"""The shop path on a fresh install, as a new user walks it: no settings, no data folder, only the
user's own folders (fresh HOME and XDG folders, the documents folder named by xdg-user-dirs). The
first File > Apri opens in the documents folder; a plate with two round holes gets straight
lead-ins, "Rapidi automatici" draws the rapids (dark blue) beside the lead-outs (dark red), both
seen on the dark view; "Scrive il CLF" writes QDX2.CLF under the user's data folder, made on the
way, and says once that no post-processor is configured; the cut simulation (Ctrl+T) runs the
first hole's whole circle, also with the lead-ins' offered values, where lead-in, contour and
lead-out meet at one point."""

import os
import shutil
import subprocess
import time
import unittest

from programma import ARTEFATTI, ATTESA, PROGRAMMA, ProvaProgramma, ProvaTaglio, attendi, colori_in, entrate, rapidi

# A 400 x 250 plate with two round holes of radius 30, all on layer 1.
PIASTRA = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,400,0,14,1,1,1\n"
           "2,400,0,400,250,14,1,1,1\n"
           "2,400,250,0,250,14,1,1,1\n"
           "2,0,250,0,0,14,1,1,1\n"
           "4,100,125,30,14,1,1,1\n"
           "4,280,125,30,14,1,1,1\n")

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


class PrimaInstallazione(ProvaProgramma):
    mappa = ProvaTaglio.mappa

    def avvia_fresco(self):
        """The program with nothing but the user's folders: no VANTREL_HOME, fresh XDG folders."""
        self.casa = os.path.join(self.cartella, "casa")
        self.home = os.path.join(self.casa, "home")
        self.config = os.path.join(self.casa, "config")
        self.dati = os.path.join(self.casa, "dati")
        self.documenti = os.path.join(self.home, "Documenti")
        for c in (self.home, self.config, self.documenti):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(self.config, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/Documenti"\n')
        env = dict(self.schermo.env, HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.dati,
                   XDG_STATE_HOME=os.path.join(self.casa, "stato"), XDG_CACHE_HOME=os.path.join(self.casa, "cache"),
                   QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        env.pop("VANTREL_HOME", None)
        self.log = open(os.path.join(self.cartella, "programma-%d.log" % len(self.programmi)), "w")
        self.logs.append(self.log)
        p = subprocess.Popen([PROGRAMMA], env=env, cwd=self.cartella, stdout=self.log, stderr=subprocess.STDOUT)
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


if __name__ == "__main__":
    unittest.main()
