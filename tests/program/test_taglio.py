"""The cutting commands as a user reaches them: the "Attacchi" bar shown from Visualizza > Barre, a
lead-in placed by "Crea attacco" after its values form, a rapid drawn by "Rapidi"; each judged by
the saved drawing. The sail path strategy from the tabbed bar's "Pazza" tab, the micro-joint from
Crea > Attacchi."""

import unittest

from programma import ProvaProgramma, attendi

# A panel of four sides on one layer.
PANNELLO = ("*** MIRKOL v 2.0/1998 ***\n"
            "200,1,43,1,0,14,1\n"
            "2,0,0,400,0,14,1,1,1\n"
            "2,400,0,400,250,14,1,1,1\n"
            "2,400,250,0,250,14,1,1,1\n"
            "2,0,250,0,0,14,1,1,1\n")


def segmenti_attacchi(percorso):
    """The segment records of the lead-in layer (-5)."""
    with open(percorso, errors="replace") as f:
        return [r.strip() for r in f if r.startswith("2,") and r.strip().split(",")[-1] == "-5"]


def entrate(percorso):
    """The lead-in attributes (-15) saved."""
    with open(percorso, errors="replace") as f:
        return [r.strip() for r in f if r.startswith("99,-15,")]


class Taglio(ProvaProgramma):

    def moduli(self, p, titolo="^Parametri dell'attacco$"):
        """The lead-in values form: windows of its caption, smaller than the frame."""
        trovati = []
        for f in self.schermo.finestre(titolo, p.pid):
            g = self.schermo.geometria(f)
            if g and g[2] < 900:
                trovati.append(f)
        return trovati

    def modulo(self, p):
        return attendi(lambda: self.vivo(p) and self.moduli(p), "the form")[0]

    def conferma_modulo(self, p, modulo):
        """OK, the button in the middle of the form's bottom edge (Return in a value moves to the next)."""
        gx, gy, gw, gh = self.schermo.geometria(modulo)
        # The reported top lies a title bar's height (20) below the window's.
        self.schermo.clic(gx + gw // 2, gy + gh - 41)
        attendi(lambda: not self.moduli(p), "the form closed")

    def pulsanti_riga(self, png, y, x0=0, x1=None):
        """Centres of the coloured icons along a bar's row: runs of columns holding saturated pixels."""
        larghezza, altezza, rgb = self.schermo.pixel(png)
        x1 = x1 or larghezza
        colonne = []
        for x in range(x0, x1):
            colorato = False
            for yy in range(y - 6, y + 7):
                i = (yy * larghezza + x) * 3
                r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
                if max(r, g, b) - min(r, g, b) > 80:
                    colorato = True
                    break
            colonne.append(colorato)
        centri, inizio = [], None
        for k, c in enumerate(colonne + [False]):
            if c and inizio is None:
                inizio = k
            elif not c and inizio is not None:
                centri.append(x0 + (inizio + k - 1) // 2)
                inizio = None
        # Icons of one button come in pieces: merge runs closer than a button.
        uniti = []
        for c in centri:
            if uniti and c - uniti[-1][-1] < 12:
                uniti[-1].append(c)
            else:
                uniti.append([c])
        return [(g[0] + g[-1]) // 2 for g in uniti]

    def mostra_barra_attacchi(self, cornice, nome):
        """Visualizza > Barre > Attacchi; gives back the row (y) the bar's icons sit on and their
        centres: the first toolbar row when the bar fits there, else a row of its own."""
        x, y, w, h = self.schermo.geometria(cornice)
        righe = range(y + 8, y + 260, 4)
        prima = self.schermo.schermata(nome + "_senza_barra")
        senza = {r: self.pulsanti_riga(prima, r, x) for r in righe}
        # Each menu given time to open under load: a key before it goes to the menu bar.
        self.schermo.tasti("alt+v")
        self.quieto()
        # Opened by its key after a wait, the menu has no item highlighted: the sixth is "Barre".
        self.schermo.tasti(*["Down"] * 6, "Right")
        self.quieto()
        self.schermo.tasti(*["Down"] * 14, "Return")

        def cerca():
            png = self.schermo.schermata(nome + "_barra")
            migliore = None
            for r in righe:
                centri = self.pulsanti_riga(png, r, x)
                nuovi = [c for c in centri if all(abs(c - s) > 6 for s in senza[r])]
                if len(nuovi) >= 11 and (not migliore or len(nuovi) > len(migliore[1])):
                    migliore = (r, nuovi)
            return migliore
        # A bar squeezed in its row moves to a row of its own just after it shows: the place
        # counts once two looks a second apart agree.
        ultima = [None]

        def barra():
            trovata = cerca()
            ferma = trovata and ultima[0] and abs(trovata[0] - ultima[0][0]) <= 8 and trovata[1] == ultima[0][1]
            ultima[0] = trovata
            if not ferma:
                self.quieto()
            return trovata if ferma else None
        return attendi(barra, "the Attacchi bar")

    def test_attacco_e_rapido(self):
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_taglio_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        riga, pulsanti = self.mostra_barra_attacchi(cornice, "program_taglio")
        crea_attacco, rapidi = pulsanti[2], pulsanti[10]

        # The view's mapping from the panel's outline: its left side is the leftmost green column.
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        conti_colonne = {}
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata("program_taglio_vista"))
        for yy in range(vy + vh // 3, vy + 2 * vh // 3, 7):
            for xx in range(vx, vx + vw):
                i = (yy * larghezza + xx) * 3
                if rgb[i + 1] > rgb[i] + 60 and rgb[i + 1] > rgb[i + 2] + 60:
                    conti_colonne[xx] = conti_colonne.get(xx, 0) + 1
                    break
        self.assertTrue(conti_colonne, "the panel's left side is not on screen")
        sinistra = max(conti_colonne, key=conti_colonne.get)
        mezzo_y = vy + vh // 2

        # "Crea attacco" (Ctrl+3): its values form, then a pick on the left side places a lead-in.
        self.schermo.clic(crea_attacco, riga)
        modulo = self.modulo(p)
        self.schermo.schermata("program_taglio_modulo_attacco")
        self.conferma_modulo(p, modulo)
        self.schermo.attiva(cornice)
        self.schermo.clic(sinistra, mezzo_y)
        self.schermo.schermata("program_taglio_attacco")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        try:
            attendi(lambda: entrate(disegno), "a lead-in saved", 30)
        except AssertionError:
            with open(disegno, errors="replace") as f:
                raise AssertionError("no lead-in in the saved drawing:\n" +
                                     "".join(r for r in f if not r.startswith("120"))[:3000])

        # "Rapidi": two points (the lead-ins live on their layers, so none starts it); the rapid
        # goes to the lead-in layer.
        self.schermo.clic(rapidi, riga)
        self.quieto()
        self.schermo.clic(vx + vw // 3, vy + vh // 2)
        self.schermo.clic(vx + 2 * vw // 3, vy + vh // 2)
        self.schermo.schermata("program_taglio_rapido")
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+s")
        rapido = attendi(lambda: segmenti_attacchi(disegno), "a rapid saved on the lead-in layer")
        self.assertEqual(len(rapido), 1, rapido)

    def test_strategie_dalla_scheda_pazza(self):
        """The tabbed bar's "Pazza" tab (the second row's first) and its first button, "Strategie di
        percorso": the button's command reaches the frame, which asks its values; Esc leaves them.
        Then "Microgiunzione" from the menu asks its values."""
        disegno = self.file("pannello.qdx", PANNELLO)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"pannello\.qdx", "program_taglio_pazza_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        x, y, w, h = self.schermo.geometria(cornice)
        # The reported top is the menu's bottom: the tabs' second row 70 below, the buttons 102.
        self.schermo.clic(x + 255, y + 70)
        self.quieto()
        self.schermo.schermata("program_taglio_scheda_pazza")
        self.schermo.clic(x + 250, y + 102)
        modulo = attendi(lambda: self.vivo(p) and self.moduli(p, "^Strategie di percorso$"), "the path strategy form")[0]
        self.schermo.schermata("program_taglio_strategie")
        self.schermo.attiva(modulo)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.moduli(p, "^Strategie di percorso$"), "the form closed")

        # Crea > Attacchi (the menu's last entry) > "Microgiunzione" (its seventh): the micro-joint values form.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.quieto()
        self.schermo.tasti("Up", "Right")
        self.quieto()
        self.schermo.tasti(*["Down"] * 6, "Return")
        modulo = attendi(lambda: self.vivo(p) and self.moduli(p, "^Microgiunzioni$"), "the micro-joint form")[0]
        self.schermo.schermata("program_taglio_microgiunzione")
        self.schermo.attiva(modulo)
        self.schermo.tasti("Escape")
        attendi(lambda: not self.moduli(p, "^Microgiunzioni$"), "the micro-joint form closed")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
