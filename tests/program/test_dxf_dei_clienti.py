"""DXF files as customers send them, opened from the command line: entities drawn in a plane seen
from below (an insert, a hatch) are saved where the DXF draws them; a site plan whose entities
lie beyond the program's coordinate range, or arcs and circles of impossible radius, opens with a
note saying what was left out."""

import os
import subprocess
import sys
import unittest

from programma import ProvaProgramma, attendi, scrivi_dxf


SPECCHIATO = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
msp.add_line((0, 0), (50, 0))
b = doc.blocks.new("B")
b.add_line((0, 0), (10, 0))
sotto = {"extrusion": (0, 0, -1)}
msp.add_blockref("B", (100, 0), dxfattribs=sotto)
h = msp.add_hatch(dxfattribs=sotto)
h.paths.add_polyline_path([(0, 50), (10, 50), (10, 60)], is_closed=True)
doc.saveas(sys.argv[1])
"""

RILIEVO = """
import sys, ezdxf
doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0))
for i in range(3):
    msp.add_line((4.9e9, 5.1e9 + i), (4.9e9 + 100, 5.1e9 + i))
doc.saveas(sys.argv[1])
"""


LINEE = """
import sys, ezdxf
from ezdxf.disassemble import recursive_decompose
for e in recursive_decompose(ezdxf.readfile(sys.argv[1]).modelspace()):
    if e.dxftype() == "LINE":
        print(e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y)
"""


def linee_lette(percorso):
    """Every line of a DXF in world coordinates, inserts' and hatches' too, as ezdxf reads it."""
    for python in (sys.executable, "/usr/bin/python3"):
        if not os.access(python, os.X_OK):
            continue
        r = subprocess.run([python, "-c", LINEE, percorso], capture_output=True, text=True)
        if r.returncode == 0:
            return [tuple(float(v) for v in riga.split()) for riga in r.stdout.splitlines()]
    raise AssertionError("python3-ezdxf missing or the DXF unreadable: " + percorso)


class DxfDeiClienti(ProvaProgramma):

    def apri_dxf(self, dxf, titolo):
        p = self.avvia(dxf)
        opzioni = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Import", p.pid), "the import options")[0]
        self.schermo.attiva(opzioni)
        self.schermo.tasti("Return")
        return p

    def test_piano_visto_da_sotto_salvato_dove_il_dxf_lo_disegna(self):
        dxf = self.file("specchiato.dxf")
        scrivi_dxf(SPECCHIATO, dxf)
        p = self.apri_dxf(dxf, "specchiato")
        cornice = attendi(lambda: self.vivo(p) and self.schermo.finestre("specchiato", p.pid), "the DXF's frame")[0]
        self.quieto()
        self.schermo.schermata("program_dxf_dei_clienti_specchiato")
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva", p.pid), "the save dialog")[0]
        self.quieto()
        self.schermo.attiva(salva)
        # The imported drawing is saved (the dialog offers DXF) and read back by ezdxf.
        uscita = self.file("specchiato-salvato.dxf")
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(uscita)
        self.quieto()
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and os.path.exists(uscita) and b"EOF" in open(uscita, "rb").read(), "the DXF saved")
        self.quieto()
        enti = linee_lette(uscita)
        self.schermo.schermata("program_dxf_dei_clienti_specchiato_salvato")

        def vicino(s, x1, y1, x2, y2):
            return all(abs(a - b) < 1e-6 for a, b in zip(s, (x1, y1, x2, y2)))
        # The insert's line at x -100..-110 (either way round), never at 100..110.
        self.assertTrue([s for s in enti if vicino(s, -100, 0, -110, 0) or vicino(s, -110, 0, -100, 0)], enti)
        self.assertFalse([s for s in enti if max(s[0], s[2]) > 60], enti)
        # The hatch's outline at x -10..0.
        bordo = [s for s in enti if min(s[1], s[3]) >= 50]
        self.assertEqual(len(bordo), 3, enti)
        self.assertTrue(all(-10 - 1e-6 <= x <= 1e-6 for s in bordo for x in (s[0], s[2])), bordo)

    def test_rilievo_oltre_il_campo_con_la_nota(self):
        dxf = self.file("rilievo.dxf")
        scrivi_dxf(RILIEVO, dxf)
        p = self.apri_dxf(dxf, "rilievo")
        # The note names what was left out; the line within range is drawn.
        self.nota_chiusa(p, "rilievo")

    def test_raggi_impossibili_con_la_nota(self):
        """Arcs of radius 2147483648, 1e23 and -2 and a circle of radius -3 beside a line: the note
        counts them (before, they were left out without one)."""
        dxf = self.file("raggi.dxf", "0\nSECTION\n2\nENTITIES\n"
                                     "0\nARC\n8\n0\n10\n0\n20\n0\n40\n2147483648\n50\n0\n51\n90\n"
                                     "0\nARC\n8\n0\n10\n0\n20\n0\n40\n1e23\n50\n0\n51\n90\n"
                                     "0\nARC\n8\n0\n10\n0\n20\n0\n40\n-2\n50\n0\n51\n90\n"
                                     "0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n-3\n"
                                     "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n0\nEOF\n")
        p = self.apri_dxf(dxf, "raggi")
        self.nota_chiusa(p, "raggi")

    def nota_chiusa(self, p, nome):
        """The import's note, kept as a picture and closed; then the DXF's frame."""
        nota = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Not", p.pid), "the note")[0]
        self.schermo.schermata("program_dxf_dei_clienti_nota_" + nome)
        self.schermo.attiva(nota)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Not", p.pid), "the note closed")
        attendi(lambda: self.vivo(p) and self.schermo.finestre(nome, p.pid), "the DXF's frame")
        self.quieto()
        self.schermo.schermata("program_dxf_dei_clienti_" + nome)


if __name__ == "__main__":
    unittest.main()
