"""The engraving wizard and the Options sheet as a user meets them: the title bar's maximise box
that the window manager draws on every window, and a double click on the title, leave the wizard
as it is; the Options tabs keep their scroll arrows to the row of tabs."""

import os
import time
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, colori_in, record_incisione, righe_segmenti, testo_domanda

class Incisione(ProvaProgramma):

    def stato(self, finestra):
        return self.schermo.uscita(["xprop", "-id", str(finestra), "_NET_WM_STATE"])

    def clic_barra_titolo(self, finestra, da_destra, doppio=False):
        # xdotool tells a framed window's position with the frame's offset counted twice: the
        # title bar's middle is 30 pixels above the reported top, its boxes 16 pixels apart.
        x, y, w, h = self.schermo.geometria(finestra)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x - 1 + w - da_destra), str(y - 30))
        time.sleep(0.2)
        if doppio:
            self.schermo.esegui("xdotool", "click", "--repeat", "2", "--delay", "100", "1")
        else:
            self.schermo.esegui("xdotool", "click", "1")
        self.quieto()

    def valori_vbit(self, angolo, raggio, profondita):
        """In the V-bit dialog, its angle field focused: the angle, the radius, then the depth made
        negative (xdotool takes a text starting with "-" for an option: the sign is a key of its own)."""
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(angolo)
        self.schermo.tasti("Tab", "Tab", "ctrl+a")
        self.schermo.scrivi(raggio)
        self.schermo.tasti("shift+Tab", "End", "shift+Home")
        self.schermo.scrivi(profondita)
        self.schermo.tasti("Home", "minus")

    def test_procedura_resta_normale_e_schede_delle_opzioni(self):
        disegno = self.file("disegno.qdx", DISEGNO)
        p, cornice = self.avvia_disegno(disegno, r"disegno\.qdx", "program_procedura_incisione_avvio")

        # Strumenti > Opzioni..., the menu's first item: the tabs' arrows stay in the row of tabs
        # (they ran down the whole sheet as a white strip at its right).
        self.schermo.tasti("alt+f", "Left", "Left", "Left")
        self.quieto()
        self.schermo.tasti("Return")
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Opzioni$", p.pid), "Options")[0]
        self.quieto()
        png = self.schermo.schermata("program_procedura_incisione_opzioni")
        x, y, w, h = self.schermo.geometria(opzioni)
        # Right of the page, below the row of tabs: the pane's frame lines, no white column of
        # arrows (14 pixels wide).
        conti = colori_in(self.schermo.pixel(png), (x - 1 + w - 30, y + 60, 24, 200))
        bianchi = sum(n for c, n in conti.items() if min(c) >= 250)
        self.assertLess(bianchi, 6 * 200, "a white strip right of the Options pages")
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Opzioni$", p.pid), "Options closed by Esc")
        self.schermo.attiva(cornice)

        # Strumenti > Navigator > Incisione...: the engraving wizard.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        self.quieto()
        prima = self.schermo.geometria(procedura)
        # The mode pictures: the chosen mode's on yellow.
        png = self.schermo.schermata("program_procedura_incisione_procedura")
        conti = colori_in(self.schermo.pixel(png), prima)
        self.assertGreater(conti.get(bytes((255, 255, 0)), 0), 3000, "no chosen mode picture on yellow")
        # The title bar's maximise box and a double click on the title: the wizard is never maximised.
        self.clic_barra_titolo(procedura, 26)
        self.clic_barra_titolo(procedura, 120, doppio=True)
        self.schermo.schermata("program_procedura_incisione_procedura_massimizza")
        self.assertNotIn("MAXIMIZED", self.stato(procedura))
        self.assertEqual(self.schermo.geometria(procedura), prima)
        self.schermo.attiva(procedura)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard closed by Esc")
        self.schermo.attiva(cornice)

        # Strumenti > Navigator > Parametri incisione... (fifth from the bottom): the V-bit dialog
        # with its icon.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up", "Return")
        vbit = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog")[0]
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_vbit")
        self.schermo.attiva(vbit)
        # Angle 90 and radius 5 (the depth follows: -5), then a depth of -10 and the drawing's
        # first layer (the engraving layer 10 is not in it: OK waits for a layer). OK refuses the
        # depth with a message and keeps the dialog; -5 is taken.
        self.valori_vbit("90", "5", "10")
        self.schermo.tasti("Tab", "Tab", "alt+Down")
        self.quieto()
        self.schermo.tasti("Down", "Return")
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_vbit_valori")
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.schermo.schermata("program_procedura_incisione_vbit_troppo_profondo")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.assertTrue(self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog closed on a refused depth")
        self.schermo.attiva(vbit)
        # The focus stayed on the layer combo: two fields back is the depth (three reached the
        # angle, whose -5 the dialog took without a word before it refused such angles).
        self.schermo.tasti("shift+Tab", "shift+Tab", "End", "shift+Home")
        self.schermo.scrivi("5")
        self.schermo.tasti("Home", "minus", "Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog closed")
        self.assertTrue(self.nessuna_domanda(p, 2), "a message for a depth within the bit")


    def test_procedura_fino_a_fine_scrive_il_programma_e_la_sezione(self):
        """The wizard gone through with Return on its four pages: the run page writes ZEVFRES.CLF
        in the cutting programs' folder over the drawing's rectangle, Finish closes it, and the
        saved drawing carries the "[INCISIONE]" section."""
        clf = self.cartella_clf()
        disegno = self.file("incidere.qdx", DISEGNO)
        p, cornice = self.avvia_disegno(disegno, r"incidere\.qdx", "program_procedura_incisione_incidere")
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        self.quieto()
        # Mode, drawing and machine pages: Next each (the drawing's own machine is chosen).
        for pagina in ("tipo", "profilo", "macchina"):
            self.schermo.attiva(procedura)
            self.schermo.tasti("Return")
            self.quieto()
            self.schermo.schermata("program_procedura_incisione_pagina_dopo_" + pagina)
        programma = os.path.join(clf, "ZEVFRES.CLF")
        attendi(lambda: self.vivo(p) and os.path.exists(programma), "ZEVFRES.CLF written")
        # Plain outlines: written, and the user told that no point has a depth.
        messaggio = self.domanda(p)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_senza_profondita")
        self.assertIn("Automatico", " ".join(testo_domanda(self, p, messaggio).split()))
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_esecuzione")
        record = record_incisione(programma)
        self.assertEqual(record[0][0], 9999)
        # The directory counts the records; the extents are the rectangle's.
        self.assertEqual(record[0][2][12:14], [len(record), len(record)])
        info = [r for r in record if r[1] == "INFO GENERALI"][0]
        self.assertEqual(info[2][:4], [0, 0, 400, 250])
        self.assertGreaterEqual(sum(1 for r in record if r[1] == "LAVORO"), 4)
        # Two cuts: the rectangle's sides lie on two layers, chained layer by layer.
        self.assertEqual(sum(1 for r in record if r[1] == "PRIMO ENTE"), 2)
        # Finish (shown half a second after the result) by Return.
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard finished")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")

        def sezione():
            with open(disegno, errors="replace") as f:
                testo = f.read()
            return "[INCISIONE]" in testo and testo
        testo = attendi(lambda: self.vivo(p) and sezione(), "the engraving section saved")
        self.assertIn("TipoIncisione = 0\n", testo)
        self.assertIn("NumeroPiano = 1\n", testo)
        self.assertTrue(testo.rstrip().endswith("[FINE]"))


    def test_automatico_sul_profilo_incide_con_le_profondita(self):
        """Strumenti > Navigator > Automatico, the form of radius and angle taken as offered (1 and
        90, the values the user gave it last time), a click on the rectangle: its engraving path is
        added; the saved drawing holds the pieces as segments with depths, the loop at depth 1
        inside the rectangle."""
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(casa, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write('VANTREL REGISTRY 1\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel]\n'
                    '"IncisioneAutoRaggio"="1"\n"IncisioneAutoAngolo"="90"\n')
        disegno = self.file("automatico.qdx", DISEGNO)
        p, cornice = self.avvia_disegno(disegno, r"automatico\.qdx", "program_procedura_incisione_automatico_avvio")
        # The rectangle's lower side, green (layer "Uno"): the lowest green row of the view.
        verdi = self.punti_verdi(cornice, "program_procedura_incisione_automatico_vista", 4)
        self.assertTrue(verdi, "the rectangle drawn")
        fondo = max(y for x, y in verdi)
        riga = [x for x, y in verdi if y == fondo]
        lato = (riga[len(riga) // 2], fondo)
        # Navigator's fourth item; the form (radius 1, angle 90) taken as offered; then a pick on
        # the outline.
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Down", "Down", "Down", "Return")
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_automatico_form")
        self.schermo.tasti("Return")
        self.quieto()
        self.schermo.clic(*lato)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_automatico")
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape", "ctrl+s")

        def profondi():
            righe = []
            for r in righe_segmenti(disegno):
                campi = r.split(",")
                if len(campi) == 11 and (abs(float(campi[5])) > 1e-4 or abs(float(campi[6])) > 1e-4):
                    righe.append([float(c) for c in campi[1:7]])
            return len(righe) >= 4 and righe
        pezzi = attendi(lambda: self.vivo(p) and profondi(), "engraving pieces with depths saved")
        anello = [q for q in pezzi if abs(q[4] - 1) < 1e-3 and abs(q[5] - 1) < 1e-3]
        self.assertGreaterEqual(len(anello), 4, "no loop at depth 1")
        for x1, y1, x2, y2, z1, z2 in anello:
            for x, y in ((x1, y1), (x2, y2)):
                # One from the nearest side of the rectangle (0, 0)-(400, 250).
                self.assertAlmostEqual(min(x, 400 - x, y, 250 - y), 1, places=3)


    def test_automatico_su_un_testo_dice_perche_non_incide(self):
        """Strumenti > Navigator > Automatico on a selected text: nothing is traced, and a message
        says that a text or a block has no outline of its own and how to make one (Testo in enti,
        then Blocchi > Esplode). The drawing stays unchanged."""
        disegno = self.file("testo.qdx", DISEGNO + "16,150,100,0,0,50,0,1,1,1,0,0,7,0,0,14,1,1,0\nHHH\n")
        p, cornice = self.avvia_disegno(disegno, r"testo\.qdx", "program_procedura_incisione_testo_avvio")
        verdi = self.punti_verdi(cornice, "program_procedura_incisione_testo_vista", 4)
        fondo = max(y for x, y in verdi)
        cima = min(y for x, y in verdi)
        sinistra = min(x for x, y in verdi if y == fondo)
        destra = max(x for x, y in verdi if y == fondo)

        def schermo(wx, wy):
            return (round(sinistra + wx / 400 * (destra - sinistra)), round(fondo - wy / 250 * (fondo - cima)))
        # The text selected by a click on the first H's left stroke (Automatico picks only lines,
        # arcs and circles); with a selection the command runs once its form is taken.
        self.schermo.clic(*schermo(158.6, 110))
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_testo_scelto")
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Down", "Down", "Down", "Return")
        self.quieto()
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_testo_messaggio")
        testo = " ".join(testo_domanda(self, p, messaggio).split())
        self.assertIn("Blocchi > Esplode", testo)
        self.assertIn("Testo in enti", testo)
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.quieto()
        # Nothing added: the drawing is not marked modified ("*" after its name in the title).
        self.assertTrue(self.schermo.finestre(r"\[testo\.qdx\]", p.pid), "the drawing changed")

    def test_incisione_libera_tangente_e_su_spigolo(self):
        """Strumenti > Navigator: "Incisione libera" asks the V-bit parameters first (angle 90,
        radius 10, depth -10: the largest depth 10), then two clicks draw a segment at depth 10;
        "Incisione tangente" ends its segment at the distance from the rectangle's lower side;
        "Incisione su spigolo" snaps to the side's ends and draws it at depth 0 as an auxiliary
        piece. All on the engraving layer 10, as the saved drawing shows."""
        disegno = self.file("navigator.qdx", DISEGNO.replace(
            "200,2,43,1,0,12,Due\n", "200,2,43,1,0,12,Due\n200,10,43,1,0,9,Incisione\n"))
        p, cornice = self.avvia_disegno(disegno, r"navigator\.qdx", "program_procedura_incisione_navigator_avvio")
        # The rectangle (0, 0)-(400, 250) on the screen: its green lower and upper sides.
        verdi = self.punti_verdi(cornice, "program_procedura_incisione_navigator_vista")
        self.assertTrue(verdi, "the rectangle drawn")
        fondo = max(y for x, y in verdi)
        cima = min(y for x, y in verdi)
        sinistra = min(x for x, y in verdi if y == fondo)
        destra = max(x for x, y in verdi if y == fondo)
        self.assertGreater(destra - sinistra, 100)

        def schermo(wx, wy):
            return (round(sinistra + wx / 400 * (destra - sinistra)), round(fondo - wy / 250 * (fondo - cima)))

        navigator = ("alt+f", "Left", "Left", "Left", "Up", "Up", "Right")
        # Incisione libera: the parameters are unset, so their dialog comes first.
        self.schermo.tasti(*navigator, "Return")
        vbit = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog")[0]
        self.quieto()
        self.schermo.attiva(vbit)
        self.valori_vbit("90", "10", "10")
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_navigator_parametri")
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri Incisione$", p.pid), "the V-bit dialog closed")
        self.assertTrue(self.nessuna_domanda(p, 1), "a message on the V-bit parameters")
        self.quieto()
        self.schermo.clic(*schermo(100, 125))
        self.schermo.clic(*schermo(200, 125))
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_navigator_libera")
        self.schermo.tasti("Escape", "Escape")
        self.quieto()
        # Incisione tangente: the end a few pixels above the lower side.
        self.schermo.tasti(*navigator, "Down", "Return")
        self.quieto()
        self.schermo.clic(*schermo(300, 125))
        x, y = schermo(300, 0)
        self.schermo.clic(x, y - 3)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_navigator_tangente")
        self.schermo.tasti("Escape", "Escape")
        self.quieto()
        # Incisione su spigolo: two clicks near the lower side's ends snap to them.
        self.schermo.tasti(*navigator, "Down", "Down", "Return")
        self.quieto()
        x, y = schermo(0, 0)
        self.schermo.clic(x + 4, y - 4)
        x, y = schermo(400, 0)
        self.schermo.clic(x - 4, y - 4)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_navigator_spigolo")
        self.schermo.tasti("Escape", "Escape", "ctrl+s")

        def incisi():
            righe = []
            for r in righe_segmenti(disegno):
                campi = r.split(",")
                if len(campi) == 11 and campi[10] == "10":
                    righe.append([float(c) for c in campi[1:7]] + [int(campi[8])])
            return len(righe) >= 3 and righe
        pezzi = attendi(lambda: self.vivo(p) and incisi(), "three engraving segments saved")
        self.assertEqual(len(pezzi), 3, pezzi)
        libera, tangente, spigolo = pezzi
        # Free: at the current depth, the largest (10), where clicked (a pixel's tolerance).
        self.assertEqual(libera[4:6], [10, 10])
        for valore, atteso in zip(libera[:4], (100, 125, 200, 125)):
            self.assertAlmostEqual(valore, atteso, delta=3)
        # Tangent: the start at the current depth, the end at its distance from the side y = 0.
        self.assertEqual(tangente[4], 10)
        self.assertGreater(tangente[3], 0.1)
        self.assertLess(tangente[3], 10)
        self.assertAlmostEqual(tangente[5], tangente[3], places=3)
        # Edge: exactly the side's ends, at depth 0, an auxiliary piece (style 5).
        self.assertEqual(sorted([tuple(spigolo[0:2]), tuple(spigolo[2:4])]), [(0, 0), (400, 0)])
        self.assertEqual(spigolo[4:6], [0, 0])
        self.assertEqual(spigolo[6], 5)


    def test_percorso_impossibile_lascia_il_programma_precedente(self):
        """Holes only (diameter 2, typed on the profile page) beside a closed spline and a
        construction line: the other outlines go to the second pass, where the line has
        no start point, so the path cannot be computed. Next on the machine page shows
        "Impossibile calcolare il percorso!", the wizard stays there and the previous ZEVFRES.CLF
        is kept."""
        clf = self.cartella_clf()
        programma = os.path.join(clf, "ZEVFRES.CLF")
        with open(programma, "wb") as f:
            f.write(b"programma precedente")
        disegno = self.file("fori.qdx", DISEGNO +
                            " 111,65535,0,1,1,4,4,0.01,0.01,5\n"
                            "1,150,100,0,1,0,100\n1,250,100,0,1,0,100\n1,250,150,0,1,0,100\n"
                            "1,150,150,0,1,0,100\n1,150,100,0,1,0,100\n 111\n"
                            "4,50,50,1,14,1,1,1\n6,200,0,0,65535,0,1,1\n")
        p, cornice = self.avvia_disegno(disegno, r"fori\.qdx", "program_procedura_incisione_fori")
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        self.quieto()
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        self.quieto()
        # The profile page: holes of diameter 2, then "Solo fori" (offered once holes are found).
        # Both 43 pixels below the wizard's reported top (framed windows: see clic_barra_titolo).
        x, y, w, h = self.schermo.geometria(procedura)
        self.schermo.esegui("xdotool", "mousemove", "--sync", str(x + 269), str(y + 43))
        self.schermo.esegui("xdotool", "click", "--repeat", "3", "1")
        self.schermo.scrivi("2")
        self.schermo.tasti("Tab")
        self.quieto()
        self.schermo.clic(x + 313, y + 43)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_fori_profilo")
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        self.quieto()
        self.schermo.attiva(procedura)
        self.schermo.tasti("Return")
        messaggio = self.domanda(p)
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_fori_impossibile")
        self.schermo.attiva(messaggio)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the message closed")
        self.quieto()
        self.schermo.schermata("program_procedura_incisione_fori_pagina_macchina")
        self.assertTrue(self.schermo.finestre("^Incisione$", p.pid), "the wizard closed on a failed path")
        with open(programma, "rb") as f:
            self.assertEqual(f.read(), b"programma precedente")
        self.schermo.attiva(procedura)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Incisione$", p.pid), "the wizard closed by Esc")


if __name__ == "__main__":
    unittest.main()
