"""The sole commands as a user meets them: a drawing whose raw outline sits on a layer among the
grading's numbers is graded from the dialog (OK, the question about existing layers answered yes)
and saved, every size keeping its raw outline layer; the grading opened and cancelled, then done,
leaves the user's side, raw and top layers holding what was drawn, in the saved file too; the 3D sole of an edge section drawn from its
top side, closed by a dashed line, gives a side wall (saved as STL) from the support to the seating."""

import os
import unittest

from programma import ProvaProgramma, attendi


def sezione_suole(*livelli):
    """The soles section naming the profiles' layers (key, number), grading from layer 11 with size
    38 of "Uomo EU" the reference and 39 chosen."""
    return ("[SUOLE]\n" + "".join("%s = %d\n" % l for l in livelli)
            + "LivelloScalate = 11\nProfiloGrezzo = 1\nProdotto = Suola\nRiferimento = 0\nNomeMisura = Uomo EU\n"
            "Scalate = 2\n1,-1,-1,0,0\n253.33,0,38\n1,-1,-1,0,0\n260,0,39\n[FINE]\n")


# The side profile on layer 1, the raw outline (closed) on layer 12; the soles data name them, grade
# from layer 11 with size 38 the reference and 39 chosen: layers 11 (38), 12 (38 raw), 13 (39),
# 14 (39 raw). The user's layer 12 goes with the grading's numbers.
DISEGNO_SCALATURA = (
    "*** MIRKOL v 2.0/1998 ***\n"
    "200,1,43,1,0,65280,1\n"
    "2,0,0,100,0,65280,1,1,1\n"
    "2,100,0,200,30,65280,1,1,1\n"
    "200,12,43,1,0,16776960,12\n"
    "2,0,0,0,40,16776960,1,1,12\n"
    "2,0,40,200,40,16776960,1,1,12\n"
    "2,200,40,200,0,16776960,1,1,12\n"
    "2,200,0,0,0,16776960,1,1,12\n"
    "0\n"
    + sezione_suole(("LivelloProfilo", 1), ("LivelloGrezzo", 12)))


def segmenti_suola(livello, punti, chiuso, stili=None):
    """Segment records through the points on the layer; `stili` gives a side's style field by index
    (the file writes the line style plus one)."""
    n = len(punti) if chiuso else len(punti) - 1
    return "".join("2,%g,%g,%g,%g,1,%d,1,%d\n"
                   % (punti[i] + punti[(i + 1) % len(punti)] + ((stili or {}).get(i, 1), livello)) for i in range(n))


# Plan 200 x 80 (layer 10), upper seating at 30 (11), lower at 10 (12), washer 5 wide (14); the edge
# section (13) drawn from its top side: top, the dashed inner side (style 1, written 2), bottom, the
# outer side leaning in by 2.
DISEGNO_SUOLA_3D = (
    "*** MIRKOL v 2.0/1998 ***\n"
    + "".join("200,%d,43,1,0,65280,%d\n" % (n, n) for n in (9, 10, 11, 12, 13, 14))
    + segmenti_suola(10, [(0, -40), (200, -40), (200, 40), (0, 40)], True)
    + segmenti_suola(11, [(0, 30), (200, 30)], False)
    + segmenti_suola(12, [(-20, 10), (220, 10)], False)
    + segmenti_suola(13, [(0, 40), (-10, 40), (-10, 0), (-2, 0)], True, {1: 2})
    + segmenti_suola(14, [(-5, 0), (0, 0), (0, 5), (-5, 5)], True))


# The side profile (layer 1, six segments), the raw outline (layer 2, closed) and the top profile
# (layer 3, three segments), named by the soles data; sizes 38 (the reference) and 39 to grade.
DISEGNO_TRE_PROFILI = (
    "*** MIRKOL v 2.0/1998 ***\n"
    "200,1,43,1,0,65280,1\n"
    + "".join("2,%d,%d,%d,%d,65280,1,1,1\n" % (40 * i, 5 * (i % 2), 40 * (i + 1), 5 * ((i + 1) % 2)) for i in range(6))
    + "200,2,43,1,0,16776960,2\n"
    "2,0,0,0,30,16776960,1,1,2\n2,0,30,240,30,16776960,1,1,2\n"
    "2,240,30,240,0,16776960,1,1,2\n2,240,0,0,0,16776960,1,1,2\n"
    "200,3,43,1,0,255,3\n"
    + "".join("2,%d,20,%d,20,255,1,1,3\n" % (80 * i, 80 * (i + 1)) for i in range(3))
    + "0\n"
    + sezione_suole(("LivelloProfilo", 1), ("LivelloProfiloY", 3), ("LivelloGrezzo", 2)))


def testo(percorso):
    with open(percorso, errors="replace") as f:
        return f.read()


def segmenti_per_livello(percorso):
    """Layer number -> count of the segment records in the whole saved file, its sections included."""
    conti = {}
    for riga in testo(percorso).splitlines():
        if riga.startswith("2,"):
            n = int(riga.split(",")[-1])
            conti[n] = conti.get(n, 0) + 1
    return conti


def livelli_salvati(percorso):
    """Layer number -> (name, count of its segment records) of a saved drawing."""
    livelli = {}
    with open(percorso, errors="replace") as f:
        testo = f.read().split("[SUOLE]")[0]
    for riga in testo.splitlines():
        campi = riga.split(",")
        if riga.startswith("200,"):
            livelli[int(campi[1])] = [campi[-1], 0]
        elif riga.startswith("2,") and int(campi[-1]) in livelli:
            livelli[int(campi[-1])][1] += 1
    return livelli


class Suole(ProvaProgramma):

    def finestre_titolo(self, p, titolo, larghezza):
        trovate = []
        for f in self.schermo.finestre(titolo, p.pid):
            g = self.schermo.geometria(f)
            if g and g[2] < larghezza - 50:
                trovate.append(f)
        return trovate

    def menu_suole(self, cornice, su):
        """Strumenti (seven menus right of Crea) > Intarsio (third from the end) > the entry `su`
        rows up from its first, round to the end: 1 "Scalatura delle suole...", 4 "Suola 3D..."."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.quieto()
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.quieto()
        self.schermo.tasti(*(["Up"] * su), "Return")

    def avvia_scalatura(self, nome, testo_disegno):
        """The program on the drawing; the path, the process, the frame and the grading dialog's
        opener and closing wait (the dialog is titled by the drawing)."""
        disegno = self.file(nome + ".qdx", testo_disegno)
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, nome + r"\.qdx", "program_suole_%s_avvio" % nome)
        self.pronto(p)
        larghezza = self.schermo.geometria(cornice)[2]
        titolo = r"^%s(\.qdx)?$" % nome

        def apri():
            self.menu_suole(cornice, 1)
            dialogo = attendi(lambda: self.vivo(p) and self.finestre_titolo(p, titolo, larghezza),
                              "the grading dialog")[0]
            self.quieto()
            return dialogo

        def chiuso():
            attendi(lambda: not self.finestre_titolo(p, titolo, larghezza), "the grading dialog closed")
        return disegno, p, cornice, apri, chiuso

    def test_grezzo_su_un_livello_delle_scalature(self):
        disegno, p, cornice, apri, chiuso = self.avvia_scalatura("suola", DISEGNO_SCALATURA)
        dialogo = apri()
        self.schermo.schermata("program_suole_scalatura")
        # OK is the default button.
        self.schermo.attiva(dialogo)
        self.schermo.tasti("Return")
        domanda = self.domanda(p)
        self.schermo.schermata("program_suole_domanda")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        chiuso()
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: 13 in livelli_salvati(disegno), "the graded drawing saved", 30)
        self.schermo.schermata("program_suole_scalata")
        livelli = livelli_salvati(disegno)
        # Each size: its side layer, then its raw layer holding the four sides of the outline.
        self.assertEqual(livelli[11][0], "Suola_[38]_200_mm")
        self.assertEqual(livelli[13][0], "Suola_[39]_206.67_mm")
        for n in (12, 14):
            self.assertIn(n, livelli)
            self.assertEqual(livelli[n][1], 4, (n, livelli))
        self.assertEqual(livelli[14][0], "Suola_[39]")
        self.vivo(p)

    def test_annulla_e_scalatura_lasciano_i_livelli_dell_utente(self):
        disegno, p, cornice, apri, chiuso = self.avvia_scalatura("tre", DISEGNO_TRE_PROFILI)
        utente = {1: 6, 2: 4, 3: 3}
        # Opened and cancelled twice, then saved: the user's layers hold what was drawn.
        for volta in range(2):
            finestra = apri()
            self.schermo.attiva(finestra)
            self.schermo.tasti("Escape")
            chiuso()
        self.schermo.attiva(cornice)
        conti = self.salva_e_leggi(lambda: segmenti_per_livello(disegno), lambda c: "Profilo = 6" in testo(disegno),
                                   "the drawing saved with its soles data")
        self.schermo.schermata("program_suole_tre_annullata")
        self.assertEqual({n: conti.get(n, 0) for n in utente}, utente, conti)
        # A real grading: the sizes on their own layers, the user's as they were.
        finestra = apri()
        self.schermo.attiva(finestra)
        self.schermo.tasti("Return")
        chiuso()
        self.schermo.attiva(cornice)
        conti = self.salva_e_leggi(lambda: segmenti_per_livello(disegno), lambda c: 14 in c, "the graded drawing saved")
        self.schermo.schermata("program_suole_tre_scalata")
        self.assertEqual({n: conti.get(n, 0) for n in utente}, utente, conti)
        self.assertEqual(conti[12], 4)
        self.assertEqual(conti[14], 4)
        self.assertGreater(conti[13], 9)
        self.vivo(p)

    def test_parete_della_suola_3d_dal_supporto_all_insellatura(self):
        disegno = self.file("suola.qdx", DISEGNO_SUOLA_3D)
        stl = self.file("suola_3D.stl")
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, r"suola\.qdx", "program_suole_suola_3d_avvio")
        self.pronto(p)
        self.menu_suole(cornice, 4)
        modulo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Water-Jet$", p.pid),
                         "the tolerance form")[0]
        self.schermo.attiva(modulo)
        self.schermo.tasti("Return")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva la superficie", p.pid),
                        "the STL dialog")[0]
        self.schermo.schermata("program_suole_suola_3d")
        self.schermo.attiva(salva)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(stl)
        self.schermo.tasti("Return")

        def vertici():
            if not os.path.exists(stl):
                return None
            with open(stl) as f:
                testo = f.read()
            if "endsolid" not in testo:
                return None
            return [tuple(float(v) for v in r.split()[1:])
                    for r in testo.splitlines() if r.strip().startswith("vertex")]
        punti = attendi(vertici, "the STL file written", 30)
        self.schermo.schermata("program_suole_suola_3d_generata")
        # 56 vertices of the plan, 20 points a column, two triangles between columns.
        self.assertEqual(len(punti), 3 * 2 * 19 * 56)
        quote = [v[2] for v in punti]
        self.assertAlmostEqual(min(quote), 10, places=6)
        self.assertAlmostEqual(max(quote), 30, places=6)
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
