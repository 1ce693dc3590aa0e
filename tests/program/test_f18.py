"""The cutting program's less trodden roads as a user walks them: a sheet written wrapped on a
cylinder (Strumenti > Opzioni "Abilita la scrittura avvolta ad un cilindro" kept in the settings,
the layer named with its pass code), its lead-in picked low on the left side, the written QDX2.CLF
compensating on the lead-in's side."""

import os
import time
import unittest

import test_f6 as f6
import test_f12 as f12
from programma import ProvaProgramma, attendi, registro_utente


def lati_cilindro(righe, sviluppo):
    """For each piece of a program wrapped on a cylinder (its moves as X, Y, turn in degrees): the
    compensation side written, and the side of the first cut's travel where the lead-in starts,
    the flat X being the turn times the developed length over 360."""
    esiti = []
    for i, c in enumerate(righe):
        if c[:3] != ["13", "DEF", "ON"]:
            continue
        rapido = max(j for j in range(i) if righe[j][0] == "1")
        piatto = lambda r: (float(r[4]) * sviluppo / 360, float(r[3]))
        rx, ry = piatto(righe[rapido])
        lato = next(r[2] for r in righe[i:] if r[0] == "4" and r[2] in ("LFT", "RGT"))
        n = int(next(r[2] for r in righe[i:] if r[0] == "30"))
        moto = [r for r in righe[i:] if r[0] == "2"]
        (sx, sy), (ex, ey) = piatto(moto[n - 1]), piatto(moto[n])
        sinistra = (ex - sx) * (ry - sy) - (ey - sy) * (rx - sx) > 0
        esiti.append((lato, "LFT" if sinistra else "RGT"))
    return esiti


class ProgrammaSulCilindro(ProvaProgramma):
    mappa = f6.ProgrammaDiTaglio.mappa
    modulo = f6.ProgrammaDiTaglio.modulo
    voce_attacchi = f6.ProgrammaDiTaglio.voce_attacchi
    davanti = f6.ProgrammaDiTaglio.davanti
    prepara = f12.TecnologiaDiTaglio.prepara

    def attacchi_diritti(self, p, cornice, punto, dove, valori):
        """"Crea attacco diritto" with the values typed, a pick on each place, Esc."""
        self.voce_attacchi(cornice, 2)
        modulo = self.modulo(p, "^Parametri dell'attacco$")
        self.schermo.attiva(modulo)
        for valore in valori:
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi(valore)
            self.schermo.tasti("Tab")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri dell'attacco$", p.pid), "the form closed")
        for x, y in dove:
            self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, punto(x, y)))
            time.sleep(0.7)
            self.schermo.esegui("xdotool", "click", "1")
            time.sleep(1.5)
        self.schermo.tasti("Escape")

    def test_cilindro_compensa_dal_lato_dell_attacco(self):
        """The sheet's layer "Uno [Z0]" written on a cylinder with its lead-in low on the left side:
        the cut runs up from the lead-in, which lies on its right; "4,OFFSET,RGT" (every square
        lead-in on the right was written "LFT": the machine cut the far side)."""
        disegno = self.prepara(f12.LASTRA.replace(",14,Uno\n", ",14,Uno_[Z0]\n"))
        with open(os.path.join(self.cartella, "casa", "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf, "PercorsoPostProc": self.postproc}))
            # The option of the Tecnologia page, in the program's own settings.
            f.write('\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel]\n"ScritturaCilindro"=dword:00000001\n')
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"lastra\.qdx", "program_f18_cil_avvio")
        time.sleep(3)
        self.schermo.attiva(cornice)
        punto = self.mappa(cornice, "program_f18_cil_vista")
        self.attacchi_diritti(p, cornice, punto, [(0, 60)], ("10", "0", "0"))
        self.schermo.tasti("ctrl+s")
        attendi(lambda: len(f6.entrate(disegno)) == 1, "the lead-in saved", 30)
        self.schermo.schermata("program_f18_cil_attacco")
        # "Scrive il CLF": the wrapped paths ask no kerf; the post-processor's message closes it.
        self.voce_attacchi(cornice, 12)
        avviso = self.modulo(p, "^Post-Processor$")
        self.schermo.attiva(avviso)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Post-Processor$", p.pid), "the message closed")
        qdx2 = os.path.join(self.clf, "QDX2.CLF")
        attendi(lambda: os.path.exists(qdx2), "QDX2.CLF written", 30)
        righe = f6.record(qdx2)
        self.assertEqual(righe[-1], ["11", "RWD"])
        self.assertIn(["20", "LAYER", "Uno [Z0](1)"], righe)
        # Three coordinates a move, one piece.
        self.assertTrue(all(len(c) == 5 for c in righe if c[0] == "1"), righe)
        lati = lati_cilindro(righe, 400)
        self.assertEqual(lati, [("RGT", "RGT")], righe)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
