"""Hatches as a user meets them in a drawing: a red solid fill over a plate with a small round hole
(radius 1) showed no fill at all, the hole having no polygon; now the plate is painted red round
it, and the drawing saved keeps the hatch with both of its boundaries."""

import unittest

from programma import DISEGNO, ProvaProgramma, colori_in, righe_file

# A red (255) solid fill on layer 1: the plate [100, 300] × [60, 190], a hole of radius 1 in it.
CAMPITURA = ("11,1,255,0,1,0.0002,0,0,0\n"
             "11,3,0,0,0,Pieno\n"
             "11,\n"
             "11,0,0,1,0,0,0,0,0,0,0,0,0\n"
             "11,45,12,10,1,0\n"
             "11,0,10,1,12,1,0,0\n"
             "11,7,Motivo\n"
             "11,70,0,1,0,0,0,0,0,0,0,1,1,1,0,0,1,1,0,0,1,1\n"
             "11,8\n"
             "11,Profilo 1\n"
             "12,2,100,60,300,60,14,1,1,1\n"
             "12,2,300,60,300,190,14,1,1,1\n"
             "12,2,300,190,100,190,14,1,1,1\n"
             "12,2,100,190,100,60,14,1,1,1\n"
             "11,Profilo 2\n"
             "12,4,200,125,1,14,1,1,1\n"
             "13,Fine Campitura,0\n")


class Campiture(ProvaProgramma):

    def test_pieno_con_foro_piccolo_dipinto_e_salvato(self):
        disegno = self.file("piastra.qdx", DISEGNO + CAMPITURA)
        p, cornice = self.avvia_disegno(disegno, r"piastra\.qdx", "program_campitura_con_foro_avvio")
        png = self.schermo.schermata("program_campitura_con_foro_pieno")
        conti = colori_in(self.schermo.pixel(png), self.area_vista(cornice, tutta=True))
        rossi = sum(n for c, n in conti.items() if c[0] > 200 and c[1] < 60 and c[2] < 60)
        # The plate is a quarter of the drawing's rectangle: many thousand pixels.
        self.assertGreater(rossi, 5000, "the solid fill is painted")

        righe = self.salva_e_leggi(lambda: righe_file(disegno), lambda r: any(x.startswith("13,") for x in r),
                                   "the drawing saved with its hatch")
        self.assertIn("11,Profilo 2", righe)
        cerchio = righe[righe.index("11,Profilo 2") + 1]
        self.assertRegex(cerchio, r"^12,4,200,125,-?1,", "the small hole kept")


if __name__ == "__main__":
    unittest.main()
