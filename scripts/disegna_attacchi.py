#!/usr/bin/env python3
"""Draws the pictures of the lead-in value forms (141 x 141 pixels, PNG) into
app/resources/immagini/: the arc lead-in (872: L1, L2, S and the arc's sweep E), the straight
lead-in (873: L1, L2, S) and the lead-in at an angle (929: L1, L2 and the angle A). The part is
grey under its contour, the lead-in green, the lead-out red, the overlap blue; the letters are
the form's own labels. Shapes are drawn with the inlay icons' sampler (disegna_icone.Disegno)."""
import math, os, struct, sys, zlib

QUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, QUI)
from disegna_icone import Disegno  # noqa: E402

CARTELLA = os.path.join(QUI, '..', 'app', 'resources', 'immagini')
LATO = 141
FONDO = (255, 255, 255)
PEZZO, CONTORNO = (200, 200, 200), (0, 0, 0)
ENTRATA, USCITA, SOVRA, QUOTA = (0, 150, 0), (200, 0, 0), (0, 70, 220), (60, 60, 60)
BORDO_Y = 78  # the contour's edge across the picture: the frame shows about 128 rows

# Stroke letters on a 4 x 6 grid (y down).
LETTERE = {
    'L': [[(0, 0), (0, 6), (4, 6)]],
    '1': [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    '2': [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    'S': [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    'E': [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    'A': [[(0, 6), (2, 0), (4, 6)], [(1, 4), (3, 4)]],
}


def scritta(d, testo, x, y, colore, k=2.0):
    """The text's strokes from its top left corner, each letter 4k wide and 6k high."""
    for i, c in enumerate(testo):
        for tratto in LETTERE[c]:
            d.linea([(x + (i * 6 + px) * k, y + py * k) for px, py in tratto], colore, 1.6)


def pezzo(d):
    d.rett(0, 0, LATO, LATO, FONDO)
    d.rett(6, BORDO_Y, LATO - 6, LATO - 6, PEZZO)
    d.linea([(6, BORDO_Y), (LATO - 6, BORDO_Y)], CONTORNO, 2.5)
    # The way the contour is cut.
    d.freccia(100, BORDO_Y + 10, 125, BORDO_Y + 10, CONTORNO, 1.5, 6)


def sovrapposizione(d, x1, x2):
    d.linea([(x1, BORDO_Y), (x2, BORDO_Y)], SOVRA, 4)
    d.linea([(x1, BORDO_Y + 4), (x1, BORDO_Y + 30)], QUOTA, 1)
    d.linea([(x2, BORDO_Y + 4), (x2, BORDO_Y + 30)], QUOTA, 1)
    d.linea([(x1, BORDO_Y + 26), (x2, BORDO_Y + 26)], QUOTA, 1)
    scritta(d, 'S', (x1 + x2) / 2 - 4, BORDO_Y + 30, SOVRA)


def diritto(d):
    """873: straight in at right angles to the contour, overlap, straight out."""
    pezzo(d)
    px, qx = 45, 75
    d.freccia(px, 18, px, BORDO_Y - 1, ENTRATA, 2.5, 9)
    scritta(d, 'L1', px - 30, 40, ENTRATA)
    sovrapposizione(d, px, qx)
    d.freccia(qx, BORDO_Y - 1, qx + 28, 22, USCITA, 2.5, 9)
    scritta(d, 'L2', qx + 26, 42, USCITA)


def ad_arco(d):
    """872: an arc tangent to the contour ending on it, its sweep E, overlap, arc out."""
    pezzo(d)
    px, qx, r = 45, 78, 36
    cy = BORDO_Y - r
    # In: a quarter of a circle centred above the contour's point, from its left.
    d.arco(px, cy, r, 180, 270, ENTRATA, 2.5)
    d.punta(px, BORDO_Y - 1, 0, ENTRATA, 9)
    d.linea([(px, cy), (px - r, cy)], QUOTA, 1)
    d.linea([(px, cy), (px, BORDO_Y - 4)], QUOTA, 1)
    d.arco(px, cy, 10, 180, 270, QUOTA, 1)
    scritta(d, 'E', px + 4, cy - 16, QUOTA)
    scritta(d, 'L1', px - r - 4, cy - 20, ENTRATA)
    sovrapposizione(d, px, qx)
    d.arco(qx, BORDO_Y - 24, 24, 270, 360, USCITA, 2.5)
    d.punta(qx + 24, BORDO_Y - 24, -math.pi / 2, USCITA, 9)
    scritta(d, 'L2', qx + 30, BORDO_Y - 36, USCITA)


def ad_angolo(d):
    """929: straight in at the angle A to the contour, straight out at the same angle."""
    pezzo(d)
    px = 62
    a = math.radians(50)
    l = 70
    d.freccia(px - l * math.cos(a), BORDO_Y - l * math.sin(a), px, BORDO_Y - 1, ENTRATA, 2.5, 9)
    scritta(d, 'L1', 4, BORDO_Y - 34, ENTRATA)
    d.arco(px, BORDO_Y, 22, 130, 180, QUOTA, 1.2)
    scritta(d, 'A', px - 38, BORDO_Y - 16, QUOTA)
    d.freccia(px, BORDO_Y - 1, px + 50 * math.cos(a), BORDO_Y - 50 * math.sin(a), USCITA, 2.5, 9)
    scritta(d, 'L2', px + 50 * math.cos(a) + 6, BORDO_Y - 50 * math.sin(a) - 4, USCITA)


def png(percorso, n, px):
    righe = b''.join(b'\x00' + bytes(c for p in px[y * n:(y + 1) * n] for c in p[:3]) for y in range(n))

    def blocco(t, dati):
        return struct.pack('>I', len(dati)) + t + dati + struct.pack('>I', zlib.crc32(t + dati) & 0xffffffff)
    with open(percorso, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + blocco(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 2, 0, 0, 0)) +
                blocco(b'IDAT', zlib.compress(righe, 9)) + blocco(b'IEND', b''))


IMMAGINI = {872: ad_arco, 873: diritto, 929: ad_angolo}

if __name__ == '__main__':
    for id, disegna in sorted(IMMAGINI.items()):
        d = Disegno(LATO)
        disegna(d)
        px = [p if p[3] else FONDO + (255,) for p in d.immagine(LATO)]
        png(os.path.join(CARTELLA, 'attacco_%d.png' % id), LATO, px)
