"""The drawing's background picture as a slab photographer uses it: turned with the drawing, saved,
opened again and turned back; edited from the image toolbar and the edits undone; traced into
the slab's edge. Judged by the pictures the saved drawing carries and by screenshots."""

import binascii
import math
import os
import re
import struct
import subprocess
import unittest

from programma import DISEGNO, ProvaProgramma, attendi, pixel_in, righe_file

# The image toolbar's buttons from the camera's on, in their order.
PULSANTI_IMMAGINE = (33846, 33851, 33939, 33940, 33944, 33945, 33946, 33947, 33948, 33954, 33941, 33942, 33943,
                     33949, 33950, 33951, 33953, 34061, 34062)


def disegno_con_sfondo(png, larghezza=400, altezza=240):
    """The four-line drawing with the PNG as its background picture, placed on (0, 0) to
    (larghezza, altezza), following the drawing's moves."""
    with open(png, "rb") as f:
        dati = f.read()
    esadecimale = binascii.hexlify(dati).decode().upper()
    testa, resto = DISEGNO.split("\n", 1)
    return (testa + "\n" + "1202,1,0,0,0,10,0,0,1,3,2,2,0,0,0,0,0,0,0,0,\"<>\"\n" +
            "1200,1,%d,%d,0,0,%d,%d,0,3\n1201,%s\n1200,0,0,0\n" % (
                len(esadecimale), len(dati), larghezza, altezza, esadecimale) + resto)


def immagine_salvata(percorso, cartella):
    """The shown background picture of a saved drawing, decoded by convert: (width, height, rgb
    bytes, fields of its 1200 line); None without a background record."""
    righe = righe_file(percorso)
    sfondo = [i for i, r in enumerate(righe) if r.startswith("1202,")]
    if not sfondo:
        return None
    i = next(i for i in range(sfondo[0], len(righe)) if righe[i].startswith("1200,"))
    campi = righe[i].split(",")
    if campi[1] == "0":
        return None
    file = os.path.join(cartella, "salvata")
    with open(file, "wb") as f:
        f.write(binascii.unhexlify(righe[i + 1][5:]))
    ppm = subprocess.run(["convert", file, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
    # The pixels are the last bytes: a first byte that reads as a blank must not be taken as one.
    parti = ppm.split(maxsplit=3)
    larghezza, altezza = int(parti[1]), int(parti[2])
    return larghezza, altezza, ppm[len(ppm) - larghezza * altezza * 3:], campi


def colore(immagine, x, y):
    """The colour of a pixel counted from the top left, as convert gives it."""
    larghezza, _, rgb, _ = immagine
    i = (y * larghezza + x) * 3
    return tuple(rgb[i:i + 3])


def vicino(a, b, tolleranza=40):
    return all(abs(p - q) <= tolleranza for p, q in zip(a, b))


def bmp_grigi(percorso, larghezza, altezza, valore=None, acceso=None):
    """An 8-bit grey BMP, rows from the bottom as the vision product writes them: one value, or
    255 where acceso(x, y) holds and 0 elsewhere."""
    riga = (larghezza + 3) // 4 * 4
    tavolozza = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    dati = bytearray()
    for y in range(altezza):
        for x in range(larghezza):
            dati.append(valore if acceso is None else (255 if acceso(x, y) else 0))
        dati += b"\0" * (riga - larghezza)
    inizio = 14 + 40 + len(tavolozza)
    with open(percorso, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", inizio + len(dati), 0, 0, inizio))
        f.write(struct.pack("<IiiHHIIiiII", 40, larghezza, altezza, 1, 8, 0, len(dati), 2835, 2835, 256, 0))
        f.write(tavolozza)
        f.write(bytes(dati))


def sulla_pelle(x, y):
    """A hide of 400 x 300 pixels: an ellipse of half axes 150 and 100 with two round holes."""
    dx, dy = (x + 0.5 - 200) / 150, (y + 0.5 - 150) / 100
    if dx * dx + dy * dy > 1:
        return False
    return all((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 >= r * r for cx, cy, r in ((140, 150, 20), (260, 160, 15)))


def bordo_pelle(x, y):
    """The outline picture the vision product leaves: the hide's pixels that touch the outside."""
    return sulla_pelle(x, y) and not all(sulla_pelle(x + a, y + b) for a, b in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def contorni_kvr(testo):
    """The outlines of a ".kvr" file: (header fields, points) each."""
    righe = [r for r in testo.replace("\r", "").split("\n")]
    contorni, i = [], 1
    for _ in range(int(righe[0])):
        testata = righe[i].split()
        punti = [tuple(int(v) for v in righe[i + 1 + k].split()) for k in range(int(testata[0]))]
        contorni.append((testata, punti))
        i += 1 + len(punti)
    return contorni


class SfondoLastra(ProvaProgramma):

    def lastra_png(self):
        """A 200 x 120 photograph: a light slab on a dark table, a red mark at its top left."""
        png = self.file("lastra.png")
        subprocess.run(["convert", "-size", "200x120", "xc:rgb(30,30,60)", "-fill", "rgb(230,200,150)", "-draw",
                        "rectangle 40,30 159,89", "-fill", "red", "-draw", "rectangle 0,0 19,19", png], check=True)
        return png

    def apri(self, disegno, nome):
        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.schermata(nome)
        return p, cornice

    def ruota(self, p, cornice, punti, nome, annullabile=False):
        """Modifica > Ruota, its centre and two points typed, Esc. The menu opens on its first
        enabled item: "Muovi" while nothing can be undone, else "Annulla"."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+m", *(["Down"] * (4 if annullabile else 3)))
        self.quieto()
        self.schermo.schermata(nome + "_menu")
        self.schermo.tasti("Return")
        self.menu_chiuso(p)
        for x, y in punti:
            self.punto_da_tastiera(p, x, y)
        self.schermo.tasti("Escape")
        self.quieto()
        self.schermo.schermata(nome)

    def salva(self, p, cornice, disegno):
        prima = os.path.getmtime(disegno)
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.getmtime(disegno) != prima, "the drawing saved")
        self.quieto()
        return immagine_salvata(disegno, self.cartella)

    def test_ruotata_riaperta_e_ruotata_indietro(self):
        """Turned by 90 degrees with the drawing (nothing selected: the picture turns), saved,
        opened again and turned back: the picture is the photograph as it was (it was turned
        from its turned self, and stood turned and squeezed in the upright placement)."""
        disegno = self.file("lastra.qdx", disegno_con_sfondo(self.lastra_png()))
        p, cornice = self.apri(disegno, "program_sfondo_lastra_ruota_aperta")
        self.ruota(p, cornice, [(0, 0), (100, 0), (0, 100)], "program_sfondo_lastra_ruotata")
        girata = self.salva(p, cornice, disegno)
        self.assertEqual(girata[:2], (120, 200))
        # The red mark went from the top left to the bottom left.
        self.assertTrue(vicino(colore(girata, 5, 194), (255, 0, 0)), colore(girata, 5, 194))
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p, 60), 0, self.registro())

        p, cornice = self.apri(disegno, "program_sfondo_lastra_ruota_riaperta")
        self.ruota(p, cornice, [(0, 0), (0, 100), (100, 0)], "program_sfondo_lastra_ruotata_indietro")
        diritta = self.salva(p, cornice, disegno)
        self.assertEqual(diritta[:2], (200, 120), diritta[3])
        self.assertAlmostEqual(float(diritta[3][8]), 0, 4)
        self.assertEqual([round(float(v)) for v in diritta[3][4:8]], [0, 0, 400, 240])
        for (x, y), atteso in (((5, 5), (255, 0, 0)), ((194, 5), (30, 30, 60)), ((100, 60), (230, 200, 150))):
            self.assertTrue(vicino(colore(diritta, x, y), atteso), (x, y, colore(diritta, x, y)))
        self.vivo(p)

    def test_immagine_venuta_dentro_salvata_accanto(self):
        """The pictures set to go beside the drawings ("SalvaBitmap" off): a drawing whose picture
        came inside it, saved, gets its picture file beside it (it named a file it never wrote,
        and opened again asked where the picture was); opened again it shows it."""
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(casa, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write("VANTREL REGISTRY 1\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra\\Vantrel\\Sfondo]\n"
                    "\"SalvaBitmap\"=dword:00000000\n\"TipoFile\"=dword:00000003\n")
        foto = self.file("foto.png")
        os.rename(self.lastra_png(), foto)
        disegno = self.file("lastra.qdx", disegno_con_sfondo(foto))
        accanto = self.file("lastra.png")
        p, cornice = self.apri(disegno, "program_sfondo_lastra_accanto_aperta")
        prima = os.path.getmtime(disegno)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.getmtime(disegno) != prima, "the drawing saved")
        self.quieto()
        self.assertTrue(any(r.startswith("1107,") and '"lastra.png<' in r for r in righe_file(disegno)))
        self.assertTrue(os.path.exists(accanto), "the picture beside the drawing")
        self.assertEqual(subprocess.run(["identify", "-format", "%w %h", accanto], stdout=subprocess.PIPE,
                                        check=True).stdout, b"200 120")
        self.schermo.tasti("alt+F4")
        self.assertEqual(self.finito(p, 60), 0, self.registro())

        p = self.avvia(disegno)
        cornice = self.cornice(p, r"lastra\.qdx")
        def rosso():
            pixel = self.schermo.pixel(self.schermo.schermata("program_sfondo_lastra_accanto_riaperta"))
            x, y, w, h = self.area_vista(cornice, tutta=True)
            return sum(1 for yy in range(y, y + h, 4) for xx in range(x, x + w, 4)
                       if pixel_in(pixel, xx, yy) == (255, 0, 0)) > 50
        attendi(lambda: self.vivo(p) and rosso(), "the picture's red mark in the view", 30)
        self.assertFalse(self.schermo.finestre("^File Bitmap$", p.pid), "the picture is not asked for")
        self.assertFalse(self.domande(p), "opened without a question")

    def clic_in_configurazione(self, finestra, x_du, y_du):
        """A click at a point of the device configuration given in its own units (260 by 196)."""
        testo = self.schermo.uscita(["xwininfo", "-id", str(finestra)])
        valori = dict(re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", testo))
        x, y, w, h = (int(valori[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
        self.schermo.clic(x + int(x_du * w / 260), y + int(y_du * h / 196))

    def test_scala_dai_parametri_e_annullata(self):
        """The image toolbar's "Parametri" on a picture from a file: the scale typed (0.5 a pixel)
        and the origin (10) place the picture at true scale; undone, the picture and its pixel
        sizes are as they were (the sizes stayed at 0.5 while the picture lay at 2 a pixel)."""
        testo = disegno_con_sfondo(self.lastra_png()).replace('"<>"', '"foto.png<File Image>"')
        disegno = self.file("lastra.qdx", testo)
        p, cornice = self.apri(disegno, "program_sfondo_lastra_scala_aperta")
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        pulsanti = attendi(lambda: self.pulsanti_immagine("program_sfondo_lastra_scala_barra"), "the image toolbar", 20)
        self.menu_chiuso(p)
        self.schermo.clic(*pulsanti[33940])
        configurazione = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Configurazione$", p.pid),
                                 "the device's configuration")[0]
        self.quieto()
        # Scala X, Scala Y, Origine X.
        for x_du, y_du, valore in ((86, 72, "0.5"), (86, 86, "0.5"), (86, 116, "10")):
            self.clic_in_configurazione(configurazione, x_du, y_du)
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi(valore)
        self.quieto()
        self.schermo.schermata("program_sfondo_lastra_scala_valori")
        self.clic_in_configurazione(configurazione, 180, 179)
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Configurazione$", p.pid), "the dialog closed")
        self.quieto()
        scalata = self.salva(p, cornice, disegno)
        self.assertEqual([round(float(v), 3) for v in scalata[3][4:8]], [10, 0, 110, 60])
        sfondo = next(r for r in righe_file(disegno) if r.startswith("1202,")).split(",")
        self.assertEqual([float(v) for v in sfondo[10:12]], [0.5, 0.5])
        self.schermo.tasti("ctrl+z")
        self.quieto()
        tornata = self.salva(p, cornice, disegno)
        self.assertEqual([round(float(v), 3) for v in tornata[3][4:8]], [0, 0, 400, 240])
        sfondo = next(r for r in righe_file(disegno) if r.startswith("1202,")).split(",")
        self.assertEqual([float(v) for v in sfondo[10:12]], [2, 2])
        self.vivo(p)

    def test_grigia_da_girata_resta_grigia(self):
        """Turned with the drawing, made grey from the image toolbar and turned back: the picture
        stays grey (the turn back showed the colours again, the edit lost)."""
        disegno = self.file("lastra.qdx", disegno_con_sfondo(self.lastra_png()))
        p, cornice = self.apri(disegno, "program_sfondo_lastra_grigia_aperta")
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        pulsanti = attendi(lambda: self.pulsanti_immagine("program_sfondo_lastra_grigia_barra"), "the image toolbar", 20)
        self.menu_chiuso(p)
        self.ruota(p, cornice, [(0, 0), (100, 0), (0, 100)], "program_sfondo_lastra_grigia_girata")
        self.schermo.clic(*pulsanti[33943])
        self.quieto()
        self.ruota(p, cornice, [(0, 0), (0, 100), (100, 0)], "program_sfondo_lastra_grigia_indietro", annullabile=True)
        diritta = self.salva(p, cornice, disegno)
        self.assertEqual(diritta[:2], (200, 120))
        for x, y in ((5, 5), (100, 60), (194, 110)):
            r, g, b = colore(diritta, x, y)
            self.assertTrue(abs(r - g) <= 3 and abs(g - b) <= 3, (x, y, r, g, b))
        # The red mark, grey now, still at the top left; the slab light.
        self.assertLess(abs(colore(diritta, 5, 5)[0] - 76), 10, colore(diritta, 5, 5))
        self.assertGreater(colore(diritta, 100, 60)[0], 180)
        self.vivo(p)

    def pulsanti_immagine(self, nome):
        """The image toolbar's buttons from the camera's (its red light over the grey body) on:
        {id: screen point}; None while the bar is not shown."""
        pixel = self.schermo.pixel(self.schermo.schermata(nome))
        larghezza = pixel[0]
        for y in range(0, 300):
            for x in range(larghezza):
                if pixel_in(pixel, x, y) != (200, 0, 0) or not any(
                        pixel_in(pixel, x, y + k) == (90, 90, 90) for k in (2, 3, 4)):
                    continue
                fondo = sum(pixel_in(pixel, x - 6, y + 14))
                segnate = [any(abs(sum(pixel_in(pixel, xx, yy)) - fondo) > 60 for yy in range(y - 1, y + 12))
                           for xx in range(x - 4, larghezza)] + [False]
                centri, inizio = [], None
                for i, segnata in enumerate(segnate):
                    if segnata and inizio is None:
                        inizio = i
                    elif not segnata and inizio is not None:
                        # Separators are a line or two wide; icons wider.
                        if i - inizio >= 8:
                            centri.append((x - 4 + (inizio + i) // 2, y + 5))
                        inizio = None
                return len(centri) >= len(PULSANTI_IMMAGINE) and dict(zip(PULSANTI_IMMAGINE, centri))
        return None

    def test_modifiche_annullate_e_bordo_lastra(self):
        """The image toolbar's "Grigio" and "Elimina immagine", each saved and then undone: the
        saved picture follows; "Bordo lastra dall'immagine" outlines the light slab as a block on
        layer 0, two pixels out all round as its dilation grows it."""
        testo = disegno_con_sfondo(self.lastra_png()).replace("200,1,43,1,0,14,Uno\n",
                                                               "200,0,43,1,0,15,Lastra\n200,1,43,1,0,14,Uno\n")
        disegno = self.file("lastra.qdx", testo)
        p, cornice = self.apri(disegno, "program_sfondo_lastra_modifiche_aperta")
        # Visualizza > Barre > Immagine.
        self.schermo.tasti("alt+v", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Up", "Return")
        pulsanti = attendi(lambda: self.pulsanti_immagine("program_sfondo_lastra_barra"), "the image toolbar", 20)
        self.menu_chiuso(p)

        self.schermo.clic(*pulsanti[33943])
        self.quieto()
        grigia = self.salva(p, cornice, disegno)
        lastra = colore(grigia, 100, 60)
        self.assertTrue(lastra[0] == lastra[1] == lastra[2] and 190 < lastra[0] < 215, lastra)
        self.schermo.tasti("ctrl+z")
        self.quieto()
        self.assertTrue(vicino(colore(self.salva(p, cornice, disegno), 100, 60), (230, 200, 150), 8))

        # Elimina immagine: asked, Yes; the saved drawing has no picture; undone, it has it again.
        self.schermo.clic(*pulsanti[33953])
        domanda = self.domanda(p)
        self.schermo.schermata("program_sfondo_lastra_elimina")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.domande(p), "the question answered")
        self.assertIsNone(self.salva(p, cornice, disegno))
        self.schermo.tasti("ctrl+z")
        self.quieto()
        tornata = self.salva(p, cornice, disegno)
        self.assertEqual(tornata[:2], (200, 120))
        self.assertTrue(vicino(colore(tornata, 5, 5), (255, 0, 0), 8))

        # Modifica > "Bordo lastra dall'immagine..." (the item above the last), threshold 180.
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+m")
        self.quieto()
        self.schermo.tasti("Up", "Up", "Return")
        modulo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Vettorializzatore$", p.pid), "the form")[0]
        self.schermo.attiva(modulo)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Vettorializzatore$", p.pid), "the form closed")
        self.quieto()
        self.schermo.schermata("program_sfondo_lastra_bordo_lastra")
        self.assertFalse(self.domande(p), "traced without a message")
        self.salva(p, cornice, disegno)
        righe = righe_file(disegno)
        # The block's members lie between its record and its end record.
        inizio = next(i for i, r in enumerate(righe) if r.startswith("7,Max"))
        fine = next(i for i in range(inizio, len(righe)) if righe[i].startswith("8,"))
        lati = [[float(v) for v in r.split(",")[1:5]] for r in righe[inizio:fine] if r.startswith("2,")]
        self.assertGreaterEqual(len(lati), 4, righe[inizio:fine])
        self.assertTrue([r for r in righe[:inizio] if r.startswith("200,")][-1].startswith("200,0,"), "on layer 0")
        xs = [v for l in lati for v in (l[0], l[2])]
        ys = [v for l in lati for v in (l[1], l[3])]
        # The slab lies on (80, 60)-(320, 180) at 2 drawing units a pixel.
        for trovato, atteso in zip((min(xs), min(ys), max(xs), max(ys)), (80, 60, 320, 180)):
            self.assertLessEqual(abs(trovato - atteso), 4, (min(xs), min(ys), max(xs), max(ys)))
        self.vivo(p)

    def test_pelle_con_buchi_tracciata(self):
        """A hide whose outline the vision product leaves as a picture (no confirmed outline): it is
        traced, the hide and its two holes handed back on Save, each where it was drawn."""
        runtime = os.path.join(self.cartella, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.chmod(runtime, 0o700)
        scambio = os.path.join(runtime, "Vantrel")
        os.makedirs(scambio, mode=0o700)
        bmp_grigi(os.path.join(scambio, "SLBordo.bmp"), 400, 300, acceso=bordo_pelle)
        bmp_grigi(os.path.join(scambio, "SLPelle.bmp"), 400, 300, 90)
        bmp_grigi(os.path.join(scambio, "SLDifetti.bmp"), 400, 300, 0)
        with open(os.path.join(scambio, "SLDirezioni.txt"), "w") as f:
            f.write("0\n")
        self.schermo.env["XDG_RUNTIME_DIR"] = runtime
        p = self.avvia("@SABERLINE")
        cornice = self.cornice(p, "SABERLINE")
        self.pronto(p)
        self.schermo.attiva(cornice)
        self.schermo.schermata("program_sfondo_lastra_pelle")
        self.assertFalse(self.domande(p), "traced without a message")
        self.schermo.tasti("ctrl+s")
        consegnato = os.path.join(scambio, "SLPelle.kvr")
        attendi(lambda: self.vivo(p) and os.path.exists(consegnato), "SLPelle.kvr handed back")
        self.quieto()
        with open(consegnato) as f:
            contorni = contorni_kvr(f.read())
        self.assertEqual([c[0][2] for c in contorni], ["1", "2", "2"], contorni)
        attesi = ((50, 350, 50, 250, math.pi * 150 * 100), (120, 160, 130, 170, math.pi * 20 * 20),
                  (245, 275, 145, 175, math.pi * 15 * 15))
        for (testata, punti), (x0, x1, y0, y1, area) in zip(contorni, attesi):
            xs, ys = [q[0] for q in punti], [q[1] for q in punti]
            for trovato, atteso in zip((min(xs), max(xs), min(ys), max(ys)), (x0, x1, y0, y1)):
                self.assertLessEqual(abs(trovato - atteso), 2, (testata, min(xs), max(xs), min(ys), max(ys)))
            self.assertEqual(punti[0], punti[-1])
            self.assertLess(abs(int(testata[1]) - area) / area, 0.05, (testata, area))
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
