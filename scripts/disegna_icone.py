#!/usr/bin/env python3
"""Draws the inlay windows' button icons as ".ico" files (each with its normal and its double size
for dense screens) into app/resources/immagini/: the workbench's large buttons (32 pixels), its
small ones and those of the export options (16 pixels), and the workbench's window icon. The
pictures are drawn as shapes on a 16 or 32 unit grid, each pixel sampled 4 x 4 times."""
import math, os, struct

QUI = os.path.dirname(os.path.abspath(__file__))
CARTELLA = os.path.join(QUI, '..', 'app', 'resources', 'immagini')

K = (40, 40, 40)          # outline
W = (255, 255, 255)
BLU, AZZURRO = (30, 90, 200), (200, 225, 255)
ROSSO, VERDE, GIALLO = (210, 30, 30), (30, 150, 40), (240, 200, 40)
GRIGIO, GRIGIO_CHIARO = (130, 130, 130), (215, 215, 215)
LEGNO, LEGNO_CHIARO, LEGNO_SCURO = (190, 130, 60), (235, 195, 130), (130, 80, 35)


class Disegno:
    """Shapes in design units, the last drawn on top."""

    def __init__(self, lato):
        self.lato, self.forme = lato, []

    def _aggiungi(self, dentro, ingombro, colore):
        self.forme.append((dentro, ingombro, colore))

    def poligono(self, punti, colore, bordo=None, spessore=1.0):
        def dentro(x, y):
            c, n = False, len(punti)
            for i in range(n):
                (x1, y1), (x2, y2) = punti[i], punti[(i + 1) % n]
                if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    c = not c
            return c
        xs, ys = [p[0] for p in punti], [p[1] for p in punti]
        if colore:
            self._aggiungi(dentro, (min(xs), min(ys), max(xs), max(ys)), colore)
        if bordo:
            self.linea(punti + [punti[0]], bordo, spessore)

    def rett(self, x1, y1, x2, y2, colore, bordo=None, spessore=1.0):
        self.poligono([(x1, y1), (x2, y1), (x2, y2), (x1, y2)], colore, bordo, spessore)

    def linea(self, punti, colore, spessore=1.0):
        r = spessore / 2.0
        for (x1, y1), (x2, y2) in zip(punti, punti[1:]):
            def dentro(x, y, x1=x1, y1=y1, x2=x2, y2=y2):
                dx, dy = x2 - x1, y2 - y1
                l2 = dx * dx + dy * dy
                t = 0 if l2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / l2))
                px, py = x1 + t * dx - x, y1 + t * dy - y
                return px * px + py * py <= r * r
            self._aggiungi(dentro, (min(x1, x2) - r, min(y1, y2) - r, max(x1, x2) + r, max(y1, y2) + r), colore)

    def cerchio(self, cx, cy, raggio, colore, bordo=None, spessore=1.0):
        if colore:
            self._aggiungi(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= raggio * raggio,
                           (cx - raggio, cy - raggio, cx + raggio, cy + raggio), colore)
        if bordo:
            self.arco(cx, cy, raggio, 0, 360, bordo, spessore)

    def ellisse(self, cx, cy, rx, ry, colore, bordo=None, spessore=1.0):
        punti = [(cx + rx * math.cos(a * math.pi / 24), cy + ry * math.sin(a * math.pi / 24)) for a in range(48)]
        self.poligono(punti, colore, bordo, spessore)

    def arco(self, cx, cy, raggio, a0, a1, colore, spessore=1.0):
        """Angles in degrees, counter-clockwise on the screen (y grows downwards)."""
        passi = max(8, int(abs(a1 - a0) / 10))
        self.linea([(cx + raggio * math.cos(math.radians(a0 + (a1 - a0) * i / passi)),
                     cy - raggio * math.sin(math.radians(a0 + (a1 - a0) * i / passi))) for i in range(passi + 1)],
                   colore, spessore)

    def freccia(self, x1, y1, x2, y2, colore, spessore=1.0, testa=None):
        """A line from 1 to 2 ending in a filled head at 2."""
        testa = testa or spessore * 3
        a = math.atan2(y2 - y1, x2 - x1)
        bx, by = x2 - testa * math.cos(a), y2 - testa * math.sin(a)
        self.linea([(x1, y1), (bx, by)], colore, spessore)
        n = testa * 0.6
        self.poligono([(x2, y2), (bx - n * math.sin(a), by + n * math.cos(a)), (bx + n * math.sin(a), by - n * math.cos(a))],
                      colore)

    def punta(self, x, y, angolo, colore, testa):
        """A filled arrow head with its tip at (x, y) pointing along the angle (radians, y down)."""
        bx, by = x - testa * math.cos(angolo), y - testa * math.sin(angolo)
        n = testa * 0.6
        self.poligono([(x, y), (bx - n * math.sin(angolo), by + n * math.cos(angolo)),
                       (bx + n * math.sin(angolo), by - n * math.cos(angolo))], colore)

    def immagine(self, n):
        """n x n RGBA pixels; four by four samples a pixel, the topmost shape's colour at each."""
        k, campioni = self.lato / float(n), 4
        px = []
        for y in range(n):
            for x in range(n):
                somma, coperti = [0, 0, 0], 0
                for sy in range(campioni):
                    for sx in range(campioni):
                        ux, uy = (x + (sx + 0.5) / campioni) * k, (y + (sy + 0.5) / campioni) * k
                        for dentro, (a, b, c, d), colore in reversed(self.forme):
                            if a <= ux <= c and b <= uy <= d and dentro(ux, uy):
                                somma = [s + v for s, v in zip(somma, colore)]
                                coperti += 1
                                break
                if coperti * 2 < campioni * campioni:
                    px.append((0, 0, 0, 0))
                else:
                    px.append(tuple(int(round(s / coperti)) for s in somma) + (255,))
        return px


def voce_ico(n, px):
    """One entry of an icon file: a 32-bit picture bottom-up and its AND mask."""
    colori = b''.join(struct.pack('<BBBB', p[2], p[1], p[0], p[3]) for y in range(n - 1, -1, -1)
                      for p in px[y * n:(y + 1) * n])
    riga = ((n + 31) // 32) * 4
    maschera = b''
    for y in range(n - 1, -1, -1):
        bit = 0
        for x in range(n):
            bit = (bit << 1) | (1 if px[y * n + x][3] == 0 else 0)
        bit <<= riga * 8 - n
        maschera += bit.to_bytes(riga, 'big')
    return struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(colori) + len(maschera), 0, 0, 0, 0) + colori + maschera


def file_ico(disegno):
    voci = [(n, voce_ico(n, disegno.immagine(n))) for n in (disegno.lato, 2 * disegno.lato)]
    dati = struct.pack('<HHH', 0, 1, len(voci))
    posto = 6 + 16 * len(voci)
    for n, v in voci:
        dati += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(v), posto)
        posto += len(v)
    return dati + b''.join(v for _, v in voci)


def pezzo_legno(d, x1, y1, x2, y2, colore=LEGNO):
    d.rett(x1, y1, x2, y2, colore, K, 1)


def spunta(d, x, y, s, colore=VERDE, spessore=1.5):
    d.linea([(x, y + s * 0.5), (x + s * 0.4, y + s), (x + s, y)], colore, spessore)


# ---------------- the workbench's large buttons (32 units) ----------------

def seleziona(d):
    d.rett(3.5, 3.5, 20.5, 20.5, AZZURRO, BLU, 2)
    d.poligono([(13, 11), (13, 28), (17, 24), (20.5, 30.5), (23.5, 29), (20, 22.5), (26, 22.5)], W, K, 1.5)

def pennello(d):
    d.linea([(28, 4), (17, 15)], LEGNO_SCURO, 4.5)
    d.linea([(17.5, 14.5), (13.5, 18.5)], GRIGIO, 5.5)
    d.poligono([(10, 16), (16, 22), (11, 27), (4, 29), (6, 22)], ROSSO, K, 1)
    d.linea([(3, 30), (9, 29)], ROSSO, 1.5)

def zoom(d):
    d.linea([(19, 19), (28.5, 28.5)], K, 5)
    d.cerchio(13, 13, 9, AZZURRO, K, 2.5)
    d.linea([(8.5, 13), (17.5, 13)], BLU, 2.5)
    d.linea([(13, 8.5), (13, 17.5)], BLU, 2.5)

def pan(d):
    for x1, y1, x2, y2 in ((16, 16, 16, 2.5), (16, 16, 16, 29.5), (16, 16, 2.5, 16), (16, 16, 29.5, 16)):
        d.freccia(x1, y1, x2, y2, BLU, 2.5, 7)
    d.cerchio(16, 16, 3, W, K, 1.5)

def autoscala(d):
    d.rett(10.5, 10.5, 21.5, 21.5, AZZURRO, BLU, 2)
    for x1, y1, x2, y2 in ((9, 9, 2.5, 2.5), (23, 9, 29.5, 2.5), (9, 23, 2.5, 29.5), (23, 23, 29.5, 29.5)):
        d.freccia(x1, y1, x2, y2, K, 2, 6)

def tasti_zoom(d):
    d.rett(3.5, 7.5, 28.5, 27.5, GRIGIO, K, 1.5)
    d.rett(6, 9, 26, 22, GRIGIO_CHIARO)
    d.linea([(18.5, 18.5), (23.5, 23.5)], K, 3)
    d.cerchio(15, 15, 5, W, K, 1.8)
    d.linea([(12.5, 15), (17.5, 15)], BLU, 1.8)
    d.linea([(15, 12.5), (15, 17.5)], BLU, 1.8)

def dividi(d):
    pezzo_legno(d, 2.5, 11.5, 13.5, 28.5)
    pezzo_legno(d, 18.5, 11.5, 29.5, 28.5)
    d.freccia(14, 5.5, 3, 5.5, ROSSO, 2, 6)
    d.freccia(18, 5.5, 29, 5.5, ROSSO, 2, 6)

def unisci(d):
    pezzo_legno(d, 4.5, 11.5, 16, 28.5)
    pezzo_legno(d, 16, 11.5, 27.5, 28.5, LEGNO_CHIARO)
    d.freccia(2, 5.5, 14, 5.5, VERDE, 2, 6)
    d.freccia(30, 5.5, 18, 5.5, VERDE, 2, 6)

def inverti(d):
    d.poligono([(2.5, 14.5), (14.5, 14.5), (14.5, 19), (19, 19), (19, 24), (14.5, 24), (14.5, 29.5), (2.5, 29.5)],
               LEGNO, K, 1)
    d.poligono([(20.5, 14.5), (29.5, 14.5), (29.5, 29.5), (20.5, 29.5), (20.5, 25.5), (24.5, 25.5), (24.5, 17.5),
                (20.5, 17.5)], LEGNO_CHIARO, K, 1)
    d.arco(16, 15, 9, 25, 155, BLU, 2)
    d.punta(24.5, 11.6, math.radians(70), BLU, 5)
    d.punta(7.5, 11.6, math.radians(110), BLU, 5)

def bitmap(d):
    d.rett(2.5, 5.5, 29.5, 26.5, AZZURRO, K, 2)
    d.poligono([(3.5, 25.5), (11, 14), (16, 20), (21, 12), (28.5, 25.5)], (60, 150, 60))
    d.cerchio(22, 10, 3, GIALLO)

def scala(d):
    d.rett(3.5, 19.5, 11.5, 27.5, AZZURRO, BLU, 1.5)
    d.rett(13.5, 4.5, 28.5, 19.5, LEGNO_CHIARO, K, 1.5)
    d.freccia(9, 19, 19, 9.5, ROSSO, 2, 6)


def icona_banco(d):
    """The workbench's window: an inlay of four woods."""
    d.rett(1.5, 1.5, 8, 8, LEGNO_CHIARO)
    d.rett(8, 1.5, 14.5, 8, LEGNO_SCURO)
    d.rett(1.5, 8, 8, 14.5, LEGNO)
    d.rett(8, 8, 14.5, 14.5, LEGNO_CHIARO)
    d.poligono([(8, 4), (12, 8), (8, 12), (4, 8)], (120, 40, 30), K, 0.8)
    d.rett(1.5, 1.5, 14.5, 14.5, None, K, 1)


# ---------------- the small buttons (16 units) ----------------

def annulla_selezione(d):
    d.rett(2.5, 2.5, 13.5, 13.5, W, K, 1)
    d.linea([(5, 5), (11, 11)], ROSSO, 2)
    d.linea([(11, 5), (5, 11)], ROSSO, 2)

def tutto_livello(d):
    for y in (1.5, 6.5, 11.5):
        d.rett(1.5, y, 5.5, y + 3.5, W, K, 1)
        spunta(d, 2.2, y + 0.8, 2.6, VERDE, 1.1)
        d.linea([(7.5, y + 1.8), (14.5, y + 1.8)], GRIGIO, 1)

def tutto_ramo(d):
    d.linea([(3.5, 5), (3.5, 12.5), (8, 12.5)], GRIGIO, 1)
    d.linea([(3.5, 8), (8, 8)], GRIGIO, 1)
    for x, y in ((1, 1), (8, 6), (8, 10.5)):
        d.rett(x + 0.5, y + 0.5, x + 5, y + 4.5, W, K, 1)
        spunta(d, x + 1.3, y + 1.4, 2.8, VERDE, 1.1)

def stesso_materiale(d):
    d.rett(1.5, 3.5, 7.5, 9.5, LEGNO, K, 1)
    d.rett(8.5, 3.5, 14.5, 9.5, LEGNO, K, 1)
    spunta(d, 5, 10.5, 5, VERDE, 1.6)

def cancella_render(d):
    for i, c in enumerate((LEGNO_CHIARO, LEGNO, LEGNO_SCURO)):
        d.rett(1.5 + i * 4.3, 2.5, 5.8 + i * 4.3, 13.5, c)
    d.rett(1.5, 2.5, 14.5, 13.5, None, K, 1)
    d.linea([(4, 5), (12, 11)], ROSSO, 2)
    d.linea([(12, 5), (4, 11)], ROSSO, 2)

def percorso(d):
    d.poligono([(1.5, 4.5), (6, 4.5), (7.5, 6), (14.5, 6), (14.5, 13.5), (1.5, 13.5)], GIALLO, K, 1)
    d.poligono([(1.5, 13.5), (3.5, 8), (15.5, 8), (14.5, 13.5)], (250, 225, 120), K, 1)

def spessore(d):
    d.poligono([(1.5, 7), (4.5, 4.5), (11.5, 4.5), (8.5, 7)], LEGNO_CHIARO, K, 0.8)
    d.poligono([(8.5, 7), (11.5, 4.5), (11.5, 9), (8.5, 11.5)], LEGNO_SCURO, K, 0.8)
    d.rett(1.5, 7, 8.5, 11.5, LEGNO, K, 0.8)
    d.freccia(13.5, 8, 13.5, 4, BLU, 1, 2.4)
    d.freccia(13.5, 8, 13.5, 12, BLU, 1, 2.4)

def materiale_db(d):
    d.ellisse(8, 12.5, 5, 2, (170, 190, 220), K, 1)
    d.rett(3, 4, 13, 12.5, (170, 190, 220))
    d.linea([(3, 4), (3, 12.5)], K, 1)
    d.linea([(13, 4), (13, 12.5)], K, 1)
    d.ellisse(8, 4, 5, 2, (210, 225, 245), K, 1)
    d.linea([(3.5, 8.3), (5.5, 9.6), (8, 10.2), (10.5, 9.6), (12.5, 8.3)], K, 0.8)


def aggiungi_colore(d):
    d.rett(1.5, 1.5, 6.5, 6.5, ROSSO, K, 1)
    d.rett(6.5, 1.5, 11.5, 6.5, (40, 160, 60), K, 1)
    d.rett(1.5, 6.5, 6.5, 11.5, BLU, K, 1)
    d.linea([(12, 8.5), (12, 15.5)], VERDE, 2.2)
    d.linea([(8.5, 12), (15.5, 12)], VERDE, 2.2)

def aggiungi_file(d):
    d.poligono([(2.5, 1.5), (8.5, 1.5), (11.5, 4.5), (11.5, 14.5), (2.5, 14.5)], W, K, 1)
    d.poligono([(8.5, 1.5), (8.5, 4.5), (11.5, 4.5)], GRIGIO_CHIARO, K, 0.8)
    d.rett(4, 6, 10, 10, LEGNO)
    d.linea([(12, 8.5), (12, 15.5)], VERDE, 2.2)
    d.linea([(8.5, 12), (15.5, 12)], VERDE, 2.2)

def cancella_materiale(d):
    d.rett(1.5, 1.5, 11.5, 11.5, LEGNO, K, 1)
    d.linea([(7.5, 12.5), (15, 12.5)], ROSSO, 2.6)

def undo(d):
    d.arco(8.5, 9, 5, -100, 170, BLU, 2)
    d.punta(3.6, 11.5, math.radians(95), BLU, 4.5)


# ---------------- the export options (16 units) ----------------

def pagina(d, x, y, w=8, h=10, colore=W):
    d.poligono([(x, y), (x + w - 2.5, y), (x + w, y + 2.5), (x + w, y + h), (x, y + h)], colore, K, 1)

def file_qdx(d):
    pagina(d, 5.5, 1.5, 9, 11)
    pagina(d, 1.5, 3.5, 9, 11)
    d.rett(3.5, 7, 8.5, 12, LEGNO, K, 0.7)

def icone_dff(d):
    d.rett(1.5, 1.5, 14.5, 14.5, (235, 240, 250), BLU, 1)
    d.poligono([(4, 4), (12, 4), (12, 8), (8, 8), (8, 12), (4, 12)], LEGNO, K, 1)

def commessa(d):
    d.rett(2.5, 2.5, 13.5, 15, LEGNO, K, 1)
    d.rett(4, 4, 12, 13.5, W)
    d.rett(5.5, 1, 10.5, 4, GRIGIO, K, 0.8)
    for y in (6.5, 9, 11.5):
        d.linea([(5.5, y), (10.5, y)], BLU, 1)

def parquet(d):
    colori = (LEGNO, LEGNO_CHIARO)
    for riga in range(-1, 4):
        for i in range(3):
            x, y = i * 6 - 2, riga * 6 + i * 3 - 2
            d.poligono([(x, y), (x + 6, y + 3), (x + 6, y + 6), (x, y + 3)], colori[(i + riga) % 2], LEGNO_SCURO, 0.7)
    d.rett(1, 1, 15, 15, None, K, 1)

def riporta(d):
    pagina(d, 5.5, 1.5, 9, 13)
    d.rett(7.5, 8, 12.5, 12.5, LEGNO, K, 0.7)
    d.freccia(0.5, 5, 10.5, 5, VERDE, 2, 4.5)

def piastrelle(d):
    for x, y, c in ((1.5, 1.5, (200, 90, 60)), (8.5, 1.5, (235, 220, 190)), (1.5, 8.5, (235, 220, 190)),
                    (8.5, 8.5, (200, 90, 60))):
        d.rett(x, y, x + 6, y + 6, c, GRIGIO, 1)


def stampa(d):
    """The print settings: a page coming out of a printer."""
    pagina(d, 4.5, 1, 7, 6)
    d.rett(1.5, 6.5, 14.5, 12, GRIGIO, K, 1)
    d.rett(4, 10, 12, 15, W, K, 1)
    d.linea([(5.5, 12.5), (10.5, 12.5)], BLU, 1)
    d.cerchio(12.5, 8.5, 0.9, VERDE)


ICONE = {
    650: (32, seleziona), 665: (32, pennello), 648: (32, zoom), 649: (32, pan), 651: (32, autoscala),
    679: (32, tasti_zoom), 1042: (32, dividi), 1041: (32, unisci), 1043: (32, inverti), 1048: (32, bitmap),
    1047: (32, scala), 627: (16, icona_banco),
    655: (16, annulla_selezione), 656: (16, tutto_livello), 657: (16, tutto_ramo), 658: (16, stesso_materiale),
    675: (16, cancella_render), 699: (16, percorso), 816: (16, spessore), 902: (16, materiale_db),
    661: (16, aggiungi_colore), 523: (16, aggiungi_file), 522: (16, cancella_materiale), 509: (16, undo),
    129: (16, file_qdx), 1045: (16, icone_dff), 808: (16, commessa), 1020: (16, parquet), 643: (16, riporta),
    962: (16, piastrelle), 683: (16, stampa),
}

if __name__ == '__main__':
    import sys
    scelte = [int(a) for a in sys.argv[1:]] or sorted(ICONE)
    for id in scelte:
        lato, disegna = ICONE[id]
        d = Disegno(lato)
        disegna(d)
        with open(os.path.join(CARTELLA, 'icona_%d.ico' % id), 'wb') as f:
            f.write(file_ico(d))
