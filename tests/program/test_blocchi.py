"""A block trimmed whole by "Taglia o allunga" as a user reaches it: the tabbed bar's "Trim" tab and
its second button, a pick on the block left of a vertical line crossing it, then the line; the
saved drawing keeps the block with its members cut at the line or gone beyond it, and Ctrl+Z gives
the block back whole."""

import unittest

from programma import ProvaProgramma, attendi, righe_file

# One layer: a block of three horizontal segments (x 0..400 at y 0, 100, 200) and two uprights
# (x 50 and 350), and a line x = 200 from y -50 to 250 crossing it.
MEMBRI = ("2,0,0,400,0,14,1,1,1\n"
          "2,0,100,400,100,14,1,1,1\n"
          "2,0,200,400,200,14,1,1,1\n"
          "2,50,0,50,200,14,1,1,1\n"
          "2,350,0,350,200,14,1,1,1\n")
LINEA = "2,200,-50,200,250,14,1,1,1"


def disegno_blocco(membri, linea):
    return ("*** MIRKOL v 2.0/1998 ***\n"
            "200,1,43,1,0,14,Uno\n"
            "7,B,1,0,0,0,1,1\n"
            "70,0,1,0,0,0\n" + membri + "8,B\n" + linea + "\n")


DISEGNO_BLOCCO = disegno_blocco(MEMBRI, LINEA)

# A line shorter than the block (x = 200, y 50..150) crossing only the middle member; the top
# member lies wholly right of the line, the bottom one wholly left, both past the line's ends.
MEMBRI_CORTO = ("2,0,100,400,100,14,1,1,1\n"
                "2,250,200,400,200,14,1,1,1\n"
                "2,0,0,150,0,14,1,1,1\n"
                "2,50,0,50,200,14,1,1,1\n"
                "2,350,0,350,200,14,1,1,1\n")
LINEA_CORTA = "2,200,50,200,150,14,1,1,1"


def segmento(riga):
    """The end points of a segment record, the lower x first."""
    v = [float(x) for x in riga.split(",")[1:5]]
    a, b = (v[0], v[1]), (v[2], v[3])
    return tuple(round(c, 3) for c in (min(a, b) + max(a, b)))


def enti_disegno(percorso):
    """The blocks of layer 1 (name -> their member segments, sorted) and the segments outside a
    block, sorted, read from the saved drawing's layer records on."""
    blocchi, sciolti, corrente = {}, [], None
    righe = righe_file(percorso)
    for riga in righe:
        riga = riga.strip()
        if riga.startswith("7,"):
            corrente = riga.split(",")[1]
            blocchi[corrente] = []
        elif riga.startswith("8,"):
            corrente = None
        elif riga.startswith("2,"):
            (blocchi[corrente] if corrente is not None else sciolti).append(segmento(riga))
    return {n: sorted(m) for n, m in blocchi.items()}, sorted(sciolti)


class Blocchi(ProvaProgramma):

    def righe_e_colonne_verdi(self, png, area):
        """The screen rows and columns holding the most green pixels inside the area, each run of
        neighbours counted once at its strongest: [(count, position)], strongest first."""
        larghezza, altezza, rgb = self.schermo.pixel(png)
        x0, y0, w, h = area
        righe, colonne = {}, {}
        for y in range(y0, min(altezza, y0 + h)):
            for x in range(x0, min(larghezza, x0 + w)):
                i = (y * larghezza + x) * 3
                if rgb[i + 1] > rgb[i] + 60 and rgb[i + 1] > rgb[i + 2] + 60:
                    righe[y] = righe.get(y, 0) + 1
                    colonne[x] = colonne.get(x, 0) + 1

        def picchi(conti):
            scelti = []
            for pos, n in sorted(conti.items(), key=lambda kv: -kv[1]):
                if all(abs(pos - p) > 3 for _, p in scelti):
                    scelti.append((n, pos))
            return scelti
        return picchi(righe), picchi(colonne)

    def mappa_vista(self, cornice, nome):
        """Drawing to screen from the painted drawing: the three longest green rows are the
        horizontal members (y 0, 100, 200), the three longest columns the uprights and the line
        (x 50, 200, 350). Waits until they stand where a linear map puts them."""
        area = self.area_vista(cornice, tutta=True)

        def trovata():
            png = self.schermo.schermata(nome)
            righe, colonne = self.righe_e_colonne_verdi(png, area)
            if len(righe) < 3 or len(colonne) < 3:
                return None
            ys = sorted(p for _, p in righe[:3])
            xs = sorted(p for _, p in colonne[:3])
            # Equal steps: the y of 0, 100, 200 downwards, the x of 50, 200, 350 rightwards.
            if abs((ys[2] - ys[1]) - (ys[1] - ys[0])) > 3 or abs((xs[2] - xs[1]) - (xs[1] - xs[0])) > 3:
                return None
            scala_x = (xs[2] - xs[0]) / 300.0
            scala_y = (ys[2] - ys[0]) / 200.0
            if scala_x < 0.5 or abs(scala_x - scala_y) > 0.05 * scala_x:
                return None
            return lambda x, y: (round(xs[0] + (x - 50) * scala_x), round(ys[2] - y * scala_y))
        return attendi(trovata, "the block and the line painted")

    def salva_e_attendi_enti(self, disegno, atteso, descrizione):
        """Ctrl+S, then the saved blocks and loose segments as expected; the file's entities
        quoted when they never come."""
        self.schermo.tasti("ctrl+s")
        try:
            attendi(lambda: enti_disegno(disegno) == atteso, descrizione, 30)
        except AssertionError:
            raise AssertionError("%s: expected %s, saved %s" % (descrizione, atteso, enti_disegno(disegno)))

    def taglia(self, schermo, blocco, limite, nome):
        """Picks the block at one point, then the limit at another; the screen after each pick."""
        self.schermo.clic(*schermo(*blocco))
        self.quieto()
        self.schermo.schermata(nome + "_blocco_scelto")
        self.schermo.clic(*schermo(*limite))
        self.quieto()
        self.schermo.schermata(nome + "_tagliato")

    def test_taglia_blocco_e_annulla(self):
        disegno = self.file("blocco.qdx", DISEGNO_BLOCCO)
        intero = enti_disegno(disegno)
        linea = [segmento(LINEA)]
        self.assertEqual(intero, ({"B": sorted(segmento(r) for r in MEMBRI.split())}, linea))
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"blocco\.qdx", "program_blocchi_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        schermo = self.mappa_vista(cornice, "program_blocchi_vista")
        x, y, w, h = self.schermo.geometria(cornice)

        # The tabbed bar's "Trim" tab (the first row's seventh), then its second button, "Taglia o
        # allunga" (the reported top is the menu's bottom).
        self.schermo.clic(x + 611, y + 42)
        self.quieto()
        self.schermo.schermata("program_blocchi_scheda_trim")
        self.schermo.clic(x + 283, y + 101)
        self.quieto()

        # The block picked on its left upright, then the line below the block: the horizontal
        # members end at the line, the right upright is gone, the left one and the line stay.
        self.taglia(schermo, (50, 150), (200, -30), "program_blocchi_sinistra")
        sinistra = ({"B": [(0, 0, 200, 0), (0, 100, 200, 100), (0, 200, 200, 200), (50, 0, 50, 200)]}, linea)
        self.salva_e_attendi_enti(disegno, sinistra, "the block cut at the line, its left part kept")
        self.assertEqual(sum(r.startswith("7,") for r in righe_file(disegno)), 1, "one block record")

        # Undo gives the block back whole, redo the cut one.
        self.schermo.tasti("Escape")
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.schermo.schermata("program_blocchi_annullato")
        self.salva_e_attendi_enti(disegno, intero, "the block whole again after undo")
        self.schermo.tasti("ctrl+y")
        self.salva_e_attendi_enti(disegno, sinistra, "the cut block again after redo")
        self.schermo.tasti("ctrl+z")
        self.salva_e_attendi_enti(disegno, intero, "the block whole after the second undo")

        # From the other side, the command started again from its button: the right part kept.
        self.schermo.clic(x + 283, y + 101)
        self.quieto()
        self.taglia(schermo, (350, 150), (200, 230), "program_blocchi_destra")
        destra = ({"B": [(200, 0, 400, 0), (200, 100, 400, 100), (200, 200, 400, 200), (350, 0, 350, 200)]}, linea)
        self.salva_e_attendi_enti(disegno, destra, "the block cut at the line, its right part kept")
        self.schermo.tasti("Escape")
        self.vivo(p)

    def test_confine_piu_corto_del_blocco(self):
        """Picked right of a line shorter than the block: the members right of the line's
        extension stay, those left of it go, also past the line's ends."""
        disegno = self.file("corto.qdx", disegno_blocco(MEMBRI_CORTO, LINEA_CORTA))
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"corto\.qdx", "program_blocchi_corto_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        schermo = self.mappa_vista(cornice, "program_blocchi_corto_vista")
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.clic(x + 611, y + 42)
        self.quieto()
        self.schermo.clic(x + 283, y + 101)
        self.quieto()
        self.taglia(schermo, (350, 150), (200, 75), "program_blocchi_corto")
        destra = ({"B": [(200, 100, 400, 100), (250, 200, 400, 200), (350, 0, 350, 200)]}, [segmento(LINEA_CORTA)])
        self.salva_e_attendi_enti(disegno, destra, "the members right of the short line kept")
        self.schermo.tasti("Escape")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
