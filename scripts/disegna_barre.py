#!/usr/bin/env python3
"""Draws the program's own tool bar pictures (16 and 24 pixel strips, and each at twice the size
as "<name>@2x.png" for dense screens) and writes their tool bar resources into
app/resources/Barre.rc. Run again after changing a bar's buttons. Given a folder, it writes there
instead (cmake/check_barre.py compares that with the tree)."""
import math, os, struct, sys, zlib

QUI = os.path.dirname(os.path.abspath(__file__))
SORGENTE = os.path.join(QUI, '..', 'app', 'resources')
RISORSE = os.path.abspath(sys.argv[1]) if __name__ == '__main__' and len(sys.argv) > 1 else SORGENTE
SFONDO = (192, 192, 192)  # the transparent colour of tool bar pictures
K, B, R, G, Y, W, S = (0, 0, 0), (0, 0, 170), (200, 0, 0), (0, 130, 0), (230, 190, 0), (255, 255, 255), (90, 90, 90)
COLORI16 = [(0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0),
            (192, 192, 192), (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0),
            (255, 0, 255), (255, 255, 0), (255, 255, 255)]

def png(nome, w, h, px):
    righe = b''.join(b'\x00' + bytes(c for p in px[y * w:(y + 1) * w] for c in p) for y in range(h))
    def blocco(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    dati = b'\x89PNG\r\n\x1a\n' + blocco(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
    dati += blocco(b'IDAT', zlib.compress(righe, 9)) + blocco(b'IEND', b'')
    with open(nome, 'wb') as f:
        f.write(dati)

class Tela:
    def __init__(self, n):
        self.n, self.k = n, n / 16.0
        self.px = [SFONDO] * (n * n)
    def punto(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.n and 0 <= y < self.n:
            self.px[y * self.n + x] = c
    def linea(self, x1, y1, x2, y2, c):
        k = self.k
        x1, y1, x2, y2 = x1 * k, y1 * k, x2 * k, y2 * k
        passi = int(max(abs(x2 - x1), abs(y2 - y1)) * 2) + 1
        for i in range(passi + 1):
            t = i / passi
            self.punto(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, c)
            if self.n > 16: self.punto(x1 + (x2 - x1) * t + 0.5, y1 + (y2 - y1) * t, c)
    def arco(self, cx, cy, r, a0, a1, c):
        passi = max(12, int(abs(a1 - a0) / 360 * 64))
        prec = None
        for i in range(passi + 1):
            a = math.radians(a0 + (a1 - a0) * i / passi)
            p = (cx + r * math.cos(a), cy - r * math.sin(a))
            if prec: self.linea(prec[0], prec[1], p[0], p[1], c)
            prec = p
    def cerchio(self, cx, cy, r, c): self.arco(cx, cy, r, 0, 360, c)
    def rett(self, x1, y1, x2, y2, c, pieno=None):
        if pieno:
            k = self.k
            for y in range(int(y1 * k), int(y2 * k) + 1):
                for x in range(int(x1 * k), int(x2 * k) + 1): self.punto(x, y, pieno)
        for a, b, cc, d in ((x1, y1, x2, y1), (x2, y1, x2, y2), (x2, y2, x1, y2), (x1, y2, x1, y1)):
            self.linea(a, b, cc, d, c)
    def croce(self, x, y, c, d=1.5):
        self.linea(x - d, y, x + d, y, c); self.linea(x, y - d, x, y + d, c)
    def quadratino(self, x, y, c):
        self.rett(x - 1, y - 1, x + 1, y + 1, c, c)

def foglio(t, c=W):
    t.rett(3, 1, 12, 14, K, c); t.linea(9, 1, 12, 4, K)

def lente(t, segno):
    t.cerchio(6, 6, 4, K); t.linea(9, 9, 14, 14, K); t.linea(10, 9, 14, 13, K)
    if segno: t.linea(4, 6, 8, 6, B)
    if segno == '+': t.linea(6, 4, 6, 8, B)

def freccia(t, x1, y1, x2, y2, c):
    t.linea(x1, y1, x2, y2, c)
    a = math.atan2(y2 - y1, x2 - x1)
    for d in (2.5, -2.5):
        t.linea(x2, y2, x2 - 3 * math.cos(a + d / 5), y2 - 3 * math.sin(a + d / 5), c)

def pelle(t, id):
    """The hide toolbar: a hide's outline in the layers' colours, and what each tool does to it."""
    M = (255, 0, 255)
    def sagoma(c=M):
        [t.linea(a, b, cc, d, c) for a, b, cc, d in ((3, 3, 8, 2), (8, 2, 13, 3), (13, 3, 14, 8), (14, 8, 13, 13),
                                                     (13, 13, 8, 14), (8, 14, 3, 13), (3, 13, 2, 8), (2, 8, 3, 3))]
    colori = {33783: (255, 255, 0), 33784: (0, 255, 0), 33785: (0, 0, 255), 33786: (255, 0, 0)}
    if id == 33782: sagoma(); t.arco(8, 8, 3, 30, 330, B); freccia(t, 10.6, 6.5, 10.6, 4, B)
    elif id in colori: t.rett(3, 3, 13, 13, K, colori[id])
    elif id == 33787: sagoma(); t.rett(5, 5, 8, 8, K, (255, 255, 0)); t.rett(8, 8, 11, 11, K, (0, 255, 0))
    elif id == 33789: t.rett(2, 5, 14, 14, K, (230, 210, 160)); t.rett(1, 3, 15, 5, K, (200, 170, 110)); t.linea(6, 8, 10, 8, K)
    elif id == 33790: sagoma(); freccia(t, 4, 12, 12, 4, W if t.n > 16 else K); freccia(t, 4, 12, 12, 4, K)
    elif id == 33791: sagoma(); [t.linea(a, b, c, d, R) for a, b, c, d in ((5, 4, 8, 4), (8, 4, 11, 5), (11, 5, 12, 8))]
    elif id == 33792: sagoma(); [t.linea(8, y, 8, y + 1, (0, 128, 128)) for y in range(1, 15, 3)]
    elif id == 33793: sagoma(); t.linea(2, 8, 14, 8, (128, 0, 128)); t.linea(8, 2, 8, 14, (128, 0, 128))
    elif id == 33794: sagoma(); sagoma(M); t.rett(6, 6, 10, 10, M)
    elif id == 33795: t.rett(1, 6, 15, 10, K, Y); [t.linea(x, 6, x, 8, K) for x in (3, 5, 7, 9, 11, 13)]
    elif id == 33569: t.linea(3, 3, 13, 13, R); t.linea(13, 3, 3, 13, R); t.linea(4, 3, 13, 12, R)
    elif id == 57665: t.rett(3, 2, 10, 14, K, (200, 170, 110)); freccia(t, 8, 8, 15, 8, R)

def filo(t, id):
    """The wire cutting commands, the sequence window's and the pictures of its tree (-1 - image)."""
    def vai(c=G): t.quadratino(3, 12, c); freccia(t, 3, 12, 12, 4, c)
    if id in (33171, -5): t.linea(3, 13, 13, 13, B); t.linea(5, 3, 11, 3, R); t.linea(3, 13, 5, 3, K); t.linea(13, 13, 11, 3, K)
    elif id in (33172, -4): t.rett(4, 3, 12, 13, B); t.linea(8, 1, 8, 15, K)
    elif id == 33173: t.rett(2, 4, 14, 12, B); t.croce(8, 8, R, 2)
    elif id in (33174, -12): t.rett(2, 4, 14, 12, B); t.quadratino(8, 12, R)
    elif id in (33175, -11): t.linea(2, 13, 14, 13, B); t.linea(4, 3, 12, 3, R); t.linea(8, 3, 8, 13, G)
    elif id == 33176: t.linea(2, 13, 14, 13, B); t.linea(2, 3, 14, 3, R); t.linea(5, 3, 5, 13, K); t.linea(11, 3, 11, 13, K)
    elif id == 33177: t.linea(2, 8, 14, 8, B); freccia(t, 6, 8, 10, 8, B)
    elif id == 33178: t.linea(2, 8, 14, 8, R); freccia(t, 4, 8, 14, 8, R)
    elif id in (33179, -15): t.rett(2, 2, 9, 9, B); t.rett(7, 7, 14, 14, B)
    elif id == 33180: [t.rett(1 + 5 * i, 6, 4 + 5 * i, 10, B) for i in range(3)]
    elif id == 33181: t.arco(8, 8, 5, 30, 330, B); freccia(t, 12, 5, 13, 8, B)
    elif id == 33182: t.rett(3, 3, 13, 13, B); vai()
    elif id == 33183: foglio(t); t.linea(5, 6, 10, 6, B); t.linea(5, 9, 10, 9, B)
    elif id == 33184: t.linea(3, 13, 13, 13, B); t.linea(8, 2, 8, 14, R); freccia(t, 9, 8, 14, 8, K)
    elif id == 33185: [t.linea(3, y, 13, y, B) for y in (4, 8, 12)]; [t.quadratino(1, y, K) for y in (4, 8, 12)]
    elif id == 33186: t.cerchio(8, 8, 5, K); t.croce(8, 8, R, 2)
    elif id == 33187: freccia(t, 8, 13, 8, 3, B)
    elif id == 33188: freccia(t, 8, 3, 8, 13, B)
    elif id == 33189: freccia(t, 2, 6, 14, 6, R); freccia(t, 14, 10, 2, 10, B)
    elif id == 33190: t.arco(8, 8, 5, 0, 300, B); freccia(t, 11, 4, 13, 8, R)
    elif id == 33191: t.rett(5, 5, 11, 11, B); t.rett(2, 2, 14, 14, R)
    elif id == 33192: t.rett(4, 4, 12, 12, B); freccia(t, 8, 8, 14, 8, R); freccia(t, 8, 8, 2, 8, R)
    elif id == 33193: t.rett(3, 3, 13, 13, B); t.linea(2, 2, 14, 14, R); t.linea(14, 2, 2, 14, R)
    elif id == 33194: [t.linea(3, y, 13, y, B) for y in (4, 8, 12)]; t.linea(2, 2, 14, 14, R); t.linea(14, 2, 2, 14, R)
    elif id == 33195: t.rett(2, 2, 14, 14, K, W); [t.linea(4, y, 12, y, B) for y in (5, 8, 11)]
    elif id == 33196: t.rett(2, 2, 10, 10, K, W); t.rett(6, 6, 14, 14, K, W)
    elif id == 33197: t.rett(3, 4, 13, 14, K, Y); t.rett(6, 2, 10, 6, K, W)
    elif id == 33198: t.rett(2, 2, 14, 14, K, W); t.linea(2, 14, 14, 2, R)
    elif id == 33199: t.rett(1, 2, 7, 14, K, W); t.rett(9, 2, 15, 14, K, W); [t.linea(10, y, 14, y, B) for y in (5, 8, 11)]
    elif id == -1: vai()
    elif id == -2: t.linea(2, 8, 14, 8, B); t.quadratino(8, 8, Y)
    elif id == -3: t.linea(2, 8, 14, 8, B); t.quadratino(8, 8, R)
    elif id == -6: t.linea(2, 12, 14, 12, B); t.linea(2, 5, 14, 5, S)
    elif id == -7: t.linea(2, 12, 14, 12, S); t.linea(2, 5, 14, 5, R)
    elif id == -13: t.linea(2, 13, 14, 3, B)
    elif id == -14: t.arco(8, 12, 6, 0, 180, B)
    else: t.croce(8, 8, S)

def glifo(t, id, barra, indice):
    """One picture per command: what it makes or does, drawn in the drawing's colours."""
    v = indice
    if id == 57600: foglio(t)
    elif id == 57601: t.rett(1, 5, 13, 13, K, Y); t.linea(1, 5, 4, 3, K); t.linea(4, 3, 8, 3, K)
    elif id == 57603: t.rett(2, 2, 13, 13, K, B); t.rett(4, 2, 11, 6, K, W); t.rett(5, 9, 10, 13, K, S)
    elif id == 57607: t.rett(2, 6, 13, 11, K, S); t.rett(4, 2, 11, 6, K, W); t.rett(4, 10, 11, 14, K, W)
    elif id == 57643: t.arco(8, 9, 4, 0, 180, B); freccia(t, 4, 9, 4, 12, B)
    elif id == 57644: t.arco(8, 9, 4, 0, 180, B); freccia(t, 12, 9, 12, 12, B)
    elif id == 57664: t.cerchio(8, 8, 6, B); t.linea(8, 7, 8, 12, B); t.punto(8, 4.5, B)
    elif id == 32840: lente(t, '+')
    elif id == 32841: lente(t, '-')
    elif id == 32843: freccia(t, 8, 8, 8, 1, K); freccia(t, 8, 8, 8, 15, K); freccia(t, 8, 8, 1, 8, K); freccia(t, 8, 8, 15, 8, K)
    elif id == 32846: t.rett(2, 2, 14, 14, S); t.croce(8, 8, R, 3)
    elif id == 32842: lente(t, None); freccia(t, 14, 2, 10, 2, R)
    elif id == 32844: t.rett(1, 1, 15, 15, K); t.cerchio(8, 8, 4, B)
    elif id == 32845: t.rett(1, 1, 15, 15, R); t.rett(4, 4, 12, 12, B)
    elif id in (32848, 32849, 32847): lente(t, None); t.linea(4, 5, 8, 5, B); t.linea(4, 7, 8, 7, B) if id == 32848 else None
    elif 32857 <= id <= 32873:
        # Lines: the segment made, with the hint of how.
        t.linea(2, 13, 14, 3, B)
        if id == 32857: t.quadratino(2, 13, R); t.quadratino(14, 3, R)
        elif id in (32858, 32859, 32868, 32869, 32870): t.cerchio(6, 6, 4, K)
        elif id in (32860, 32861, 32862): t.linea(2, 9, 10, 3, K)
        elif id == 32863: t.linea(4, 5, 12, 11, K)
        elif id == 32864: t.px = [SFONDO] * (t.n * t.n); t.linea(1, 8, 15, 8, B)
        elif id == 32865: t.px = [SFONDO] * (t.n * t.n); t.linea(8, 1, 8, 15, B)
        elif id == 32866: t.px = [SFONDO] * (t.n * t.n); t.linea(1, 8, 15, 8, B); t.linea(8, 1, 8, 15, B)
        elif id == 32867: t.linea(1, 14, 15, 14, K); t.arco(2, 13, 5, 0, 40, R)
        elif id == 32871: t.linea(2, 3, 14, 3, K); t.linea(2, 13, 14, 13, K)
        elif id == 32872: t.px = [SFONDO] * (t.n * t.n); [t.linea(a, b, c, d, B) for a, b, c, d in ((1, 13, 5, 4), (5, 4, 10, 11), (10, 11, 15, 2))]
        elif id == 32873: t.px = [SFONDO] * (t.n * t.n); t.arco(5, 9, 4, 180, 360, B); t.arco(12, 9, 3, 0, 180, B)
    elif 32919 <= id <= 32932:
        t.arco(8, 11, 6, 0, 180, B)
        if id in (32919, 32920, 32921, 32925): t.croce(8, 11, R)
        elif id in (32922, 32923, 32924): t.quadratino(2, 11, R); t.quadratino(14, 11, R)
        elif id == 32929: t.arco(8, 11, 6, 180, 360, K)
        elif id >= 32930: t.linea(2, 14, 14, 14, K)
    elif 32813 <= id <= 32823:
        t.cerchio(8, 8, 6, B)
        if id in (32813, 32814, 32815, 32818): t.croce(8, 8, R)
        if id == 32813: t.linea(2, 8, 14, 8, R)
        if id == 32814: t.linea(8, 8, 14, 8, R)
        if id in (32816, 32817): t.quadratino(2, 8, R); t.quadratino(14, 8, R)
        if id == 32817: t.quadratino(8, 2, R)
        if id in (32819, 32820, 32821): t.linea(1, 15, 15, 15, K)
    elif 32824 <= id <= 32834 or id == 34018:
        # Snap modes: a cross hair and the kind of point taken.
        t.croce(8, 8, K, 7)
        if id == 32825: t.linea(1, 14, 9, 6, B); t.quadratino(9, 6, R)
        elif id == 32826: t.linea(1, 14, 15, 2, B); t.quadratino(8, 8, R)
        elif id == 32827: t.cerchio(8, 8, 5, B); t.quadratino(8, 8, R)
        elif id == 32828: t.linea(1, 1, 15, 15, B); t.linea(1, 15, 15, 1, B); t.quadratino(8, 8, R)
        elif id == 32829: t.cerchio(8, 8, 3, R); t.cerchio(8, 8, 6, R)
        elif id == 32830: t.rett(4, 4, 12, 12, R)
        elif id == 32831: t.rett(2, 2, 14, 14, B); t.quadratino(8, 8, R)
        elif id >= 32832: t.rett(2, 10, 14, 15, K, W); t.linea(4, 12, 12, 12, S)
    elif 32874 <= id <= 32893:
        # Selection filters: an arrow over the entity kind.
        t.linea(1, 1, 6, 11, K); t.linea(1, 1, 10, 6, K); t.linea(5, 6, 9, 10, K)
        k = id - 32874
        if k in (1, 6): t.quadratino(12, 12, B)
        elif k in (2, 3): t.linea(8, 15, 15, 8, B)
        elif k in (4, 7): t.arco(12, 14, 4, 0, 180, B)
        elif k in (5, 8): t.cerchio(12, 12, 3, B)
        elif k in (9, 10, 11): t.rett(9, 9, 15, 15, B)
        else: t.rett(9, 9, 15, 15, G, (200, 230, 200))
    elif id in (32886, 32887, 32888, 32889, 32890):
        t.linea(2, 2, 7, 13, K); t.linea(2, 2, 12, 7, K); t.linea(6, 8, 11, 13, K)
        if id == 32887: t.arco(10, 10, 5, 0, 360, S)
        if id == 32888: t.rett(8, 8, 15, 15, B)
        if id == 32890: t.rett(1, 1, 15, 15, S)
    elif 32908 <= id <= 32918 or id in (33026, 33778, 33955):
        t.rett(2, 8, 8, 14, S); t.rett(7, 2, 13, 8, B)
        if id in (32908, 32912): freccia(t, 5, 11, 10, 5, R)
        elif id == 32913: t.arco(8, 8, 6, 0, 120, R)
        elif id == 32914: t.rett(4, 4, 15, 15, R)
        elif id == 32916: t.linea(8, 1, 8, 15, R)
        elif id == 32917: t.linea(1, 8, 15, 8, R)
        elif id == 32918: t.rett(9, 9, 15, 15, G)
    elif 32894 <= id <= 32907:
        t.linea(2, 8, 14, 8, B); t.linea(8, 2, 8, 14, K)
        if (id % 2) == 0: t.linea(9, 8, 14, 8, R)
        else: t.linea(2, 8, 7, 8, S)
    elif 32960 <= id <= 32969:
        t.linea(2, 14, 2, 6, B); t.linea(6, 2, 14, 2, B)
        if id in (32961, 32962): t.arco(6, 6, 4, 90, 180, R)
        elif id in (32963, 32964): t.linea(2, 6, 6, 2, R)
        else: t.linea(2, 6, 2, 2, R); t.linea(2, 2, 6, 2, R)
    elif 32970 <= id <= 32991:
        t.arco(5, 9, 4, 180, 360, B); t.arco(12, 9, 3, 0, 180, B)
        if 32984 <= id <= 32987: t.croce(13, 3, R)
        elif id >= 32977: t.quadratino(9, 9, R)
    elif 32992 <= id <= 33004:
        k = id - 32992
        if k in (0, 1): t.rett(2, 4, 14, 12, B)
        elif k == 2: t.rett(3, 4, 13, 12, B); t.arco(8, 8, 4, 0, 360, S)
        elif k == 3: t.linea(4, 4, 12, 4, B); t.linea(14, 6, 14, 10, B); t.linea(12, 12, 4, 12, B); t.linea(2, 10, 2, 6, B)
        elif k == 4: t.linea(2, 13, 14, 13, B); t.linea(14, 13, 8, 3, B); t.linea(8, 3, 2, 13, B)
        elif k == 6: [t.linea(8 + 6 * math.cos(a * math.pi / 3), 8 + 6 * math.sin(a * math.pi / 3), 8 + 6 * math.cos((a + 1) * math.pi / 3), 8 + 6 * math.sin((a + 1) * math.pi / 3), B) for a in range(6)]
        else: t.arco(8, 8, 6, 0, 360, B); t.linea(2, 8, 14, 8, S)
    elif 33012 <= id <= 33022:
        t.linea(1, 12, 15, 12, K)
        for x in range(2, 15, 3): t.linea(x, 12, x, 9, K)
        freccia(t, 3, 5, 13, 5, R); freccia(t, 13, 5, 3, 5, R)
    elif 32850 <= id <= 32856 or id == 33964:
        t.rett(2, 2, 14, 14, K, W); t.linea(4, 8, 7, 12, G); t.linea(7, 12, 12, 4, G)
    elif 33072 <= id <= 33081 or id == 33110:
        t.linea(2, 13, 2, 6, K); t.linea(14, 13, 14, 6, K); freccia(t, 3, 8, 13, 8, B); freccia(t, 13, 8, 3, 8, B)
    elif 33100 <= id <= 33108:
        t.rett(2, 5, 10, 13, B); t.rett(6, 2, 14, 10, K, (210, 210, 255))
    elif 33512 <= id <= 33515 or id == 33532:
        t.rett(2, 2, 14, 14, K)
        for d in range(-10, 12, 4): t.linea(max(2, 2 + d), max(2, 2 - d) if d < 0 else 2 + 0, 14 if d <= 0 else 14, 14 - d if d > 0 else 14, B)
    elif 33650 <= id <= 33665:
        t.rett(2, 2, 13, 13, K, COLORI16[id - 33650])
    elif id in (33145, 33146, 33147, 32148):
        t.rett(1, 4, 14, 11, K, W)
    elif id == 33297:
        for i in range(4): t.rett(1 + (i % 2) * 7, 1 + (i // 2) * 7, 7 + (i % 2) * 7, 7 + (i // 2) * 7, K, COLORI16[(9, 10, 12, 14)[i]])
    elif 33403 <= id <= 33406:
        # Text: a letter, and how it is placed or changed.
        t.linea(3, 14, 8, 2, B); t.linea(8, 2, 13, 14, B); t.linea(5, 9, 11, 9, B)
        if id == 33404: t.linea(10, 15, 15, 10, R)
        elif id == 33405: t.rett(1, 1, 15, 15, S)
        elif id == 33406: t.linea(1, 15, 15, 15, R)
    elif 33854 <= id <= 33866:
        # Bevels: the slab's edge in section, cut as the bevel kind says.
        k = id - 33854
        t.rett(2, 4, 14, 12, S, (220, 220, 220))
        d = 1 + k % 4
        t.linea(14 - d * 2, 4, 14, 4 + d * 2, R)
        if k >= 4: t.linea(14 - d * 2, 12, 14, 12 - d * 2, R)
        if k >= 8: t.arco(14, 8, 2 + k % 3, 90, 270, B)
    elif 33391 <= id <= 33401:
        # Lead-ins: the cut's line with its entry, the kind told by the entry's shape.
        k = id - 33391
        t.linea(2, 12, 14, 12, K)
        if k % 3 == 0: freccia(t, 4, 3, 8, 12, R)
        elif k % 3 == 1: t.arco(8, 8, 4, 180, 270, R); freccia(t, 8, 12, 10, 12, R)
        else: freccia(t, 14, 3, 8, 12, G)
        if k >= 6: t.quadratino(2 + k, 4, B)
    elif 33732 <= id <= 33737:
        # The cutting heads: as many dots as the head's number.
        n = id - 33731
        t.rett(2, 2, 14, 14, S, (230, 230, 230))
        for j in range(n): t.punto(4 + (j % 3) * 4, 5 + (j // 3) * 6, B)
    elif id == 33853:
        t.rett(2, 4, 14, 12, S, (220, 220, 220)); t.linea(2, 14, 14, 2, R)
    elif id == 33869:
        # Bevel technology: the slab's bevelled edge and a set-square of its angle.
        t.rett(2, 6, 14, 13, S, (220, 220, 220)); t.linea(10, 6, 14, 10, R)
        t.linea(2, 1, 2, 5, B); t.linea(2, 5, 7, 5, B); t.linea(2, 1, 7, 5, B)
    elif id == 33870:
        # Bevel table: rows and columns, a bevelled corner on the first row.
        t.rett(1, 2, 15, 14, K, W)
        for yy in (5, 8, 11): t.linea(1, yy, 15, yy, S)
        t.linea(6, 2, 6, 14, S); t.linea(11, 2, 11, 14, S)
        t.linea(2, 4, 4, 3, R); t.linea(7, 4, 10, 3, B); t.linea(12, 4, 14, 3, B)
    elif id in (33867, 33868):
        t.linea(1, 12, 15, 12, K)
        if id == 33867: t.arco(8, 8, 4, 0, 360, R)
        else: t.rett(5, 4, 11, 12, R)
    elif 34017 <= id <= 34020:
        # Defects of the hide: a mark on its outline.
        t.arco(8, 8, 6, 0, 360, S); t.croce(8, 8, R, 2 + id - 34017)
    elif id in (34021, 34022):
        t.rett(3, 2, 11, 14, K, (230, 210, 160)); freccia(t, 9, 8, 15, 8, R if id == 34021 else G)
    elif id == 33967:
        t.rett(2, 5, 12, 12, K, S); t.cerchio(7, 8, 2, B); t.linea(12, 7, 15, 5, K); t.linea(12, 10, 15, 12, K)
    elif id == 33952:
        t.rett(2, 2, 14, 14, K, (120, 120, 120)); t.rett(5, 5, 11, 11, K, W)
    elif id in (33945, 33946, 33947, 33948, 33954):
        t.rett(2, 3, 14, 13, K, (170, 200, 230)); t.linea(3, 12, 7, 7, G); t.linea(7, 7, 13, 12, G)
        t.quadratino(4 + (id - 33945) * 2, 5, R)
    elif id in (33846, 33851, 33939, 33940):
        # A camera: filming (red light), a photo (flash), its settings (tool), its parameters (scale).
        t.rett(2, 5, 12, 12, K, S); t.cerchio(7, 8, 2, B); t.linea(12, 7, 15, 5, K); t.linea(12, 10, 15, 12, K)
        if id == 33846: t.quadratino(4, 3, R)
        elif id == 33851: t.linea(9, 1, 7, 4, Y); t.linea(7, 4, 10, 4, Y); t.linea(10, 4, 8, 7, Y)
        elif id == 33939: t.linea(11, 12, 15, 15, R); t.cerchio(10, 11, 1.5, R)
        else: t.linea(2, 14, 14, 14, R); [t.linea(x, 13, x, 15, R) for x in (2, 6, 10, 14)]
    elif id in (33941, 33942, 33943, 33944, 33949, 33950, 33951, 33953):
        # The picture: its shadow, its trimmed border, grey, the colours, brighter, darker, the dialog, gone.
        grigio = id == 33943
        t.rett(2, 3, 14, 13, K, (200, 200, 200) if grigio else (170, 200, 230))
        t.linea(3, 12, 7, 7, S if grigio else G); t.linea(7, 7, 13, 12, S if grigio else G)
        if id == 33941: t.rett(3, 4, 6, 12, S, S)
        elif id == 33942: t.rett(4, 5, 12, 11, R)
        elif id == 33944: [t.quadratino(4 + 4 * k, 5, c) for k, c in enumerate((R, G, B))]
        elif id in (33949, 33950, 33951):
            t.cerchio(11, 6, 2, Y if id != 33950 else S)
            if id == 33949: t.linea(8, 6, 14, 6, Y); t.linea(11, 3, 11, 9, Y)
            elif id == 33951: t.linea(9, 5, 13, 5, K); t.linea(9, 7, 13, 7, K)
        else: t.linea(2, 2, 14, 14, R); t.linea(14, 2, 2, 14, R)
    elif id in (34061, 34062):
        # Tracing the picture: the slab's outline in red, or the lines' centre lines in blue.
        t.rett(2, 3, 14, 13, K, (200, 200, 200))
        if id == 34061: [t.linea(a, b, c, d, R) for a, b, c, d in ((4, 5, 12, 6), (12, 6, 11, 11), (11, 11, 5, 12), (5, 12, 4, 5))]
        else: t.linea(4, 11, 8, 5, B); t.linea(8, 5, 12, 10, B)
    elif id in (34004, 34005):
        [t.linea(a, b, c, d, B) for a, b, c, d in ((1, 12, 4, 4), (4, 4, 8, 12), (8, 12, 12, 4), (12, 4, 15, 12))]
        t.quadratino(1, 12, R) if id == 34004 else t.quadratino(15, 12, R)
    elif 33171 <= id <= 33199 or -15 <= id <= -1:
        filo(t, id)
    elif id == 33982:
        t.rett(1, 1, 15, 15, K); t.rett(4, 4, 12, 12, R)
    elif id in (33912, 33913, 33914, 33915, 33958):
        # A slab's uneven outline, and what the command makes of it: the bounding rectangle (blue),
        # the largest inner rectangle (red), both, the inner offset, or the inner rectangle by hand.
        bordo = ((2, 4), (7, 2), (14, 3), (13, 10), (15, 14), (6, 13), (1, 11))
        for k in range(len(bordo)):
            a, b = bordo[k], bordo[(k + 1) % len(bordo)]
            t.linea(a[0], a[1], b[0], b[1], S)
        if id in (33912, 33914): t.rett(1, 2, 15, 14, B)
        if id in (33912, 33913, 33958): t.rett(4, 5, 12, 11, R)
        if id == 33913: t.croce(12, 11, K, 1.5)
        if id == 33915:
            interno = ((4, 5), (7, 4), (12, 5), (11, 10), (12, 12), (6, 11), (3, 10))
            for k in range(len(interno)):
                a, b = interno[k], interno[(k + 1) % len(interno)]
                t.linea(a[0], a[1], b[0], b[1], R)
    elif id == 33956:
        # A tilted outline brought down onto its base.
        t.linea(1, 14, 15, 14, B)
        [t.linea(a, b, c, d, S) for a, b, c, d in ((3, 9, 9, 3), (9, 3, 14, 8), (14, 8, 8, 14), (8, 14, 3, 9))]
        freccia(t, 12, 3, 12, 11, R)
    elif id == 33788:
        [t.linea(a, b, c, d, B) for a, b, c, d in ((1, 13, 5, 4), (5, 4, 10, 11), (10, 11, 15, 2))]
    elif 33782 <= id <= 33795 or id in (33569, 57665):
        pelle(t, id)
    else:
        t.rett(3, 3, 12, 12, S); t.croce(8, 8, B)

# The picture of each tab of the tabbed bar (image index: command whose picture it takes).
IMMAGINI_SCHEDE = {0: 32857, 1: 32919, 2: 32813, 3: 32970, 4: 32992, 5: 33072, 6: 33100, 7: 33512, 8: 32908,
                   9: 32894, 10: 32960, 11: 32848, 12: 33012, 13: 32850, 18: 33403, 19: 32874, 25: 34004,
                   26: 33982, 27: 57601, 28: 33958}

# The tool bars: resource, large resource, buttons (0 = separator).
def r(a, b): return list(range(a, b + 1))
BARRE = [
    (128, 408, [57600, 57601, 57603, 0, 57607, 0, 57643, 57644, 0, 57664]),
    (130, 254, [32886, 32887, 32888, 0, 32889, 32890, 0, 32844, 32842]),
    (145, 267, [32840, 32841, 32843, 32846, 0, 32842, 32844, 32845, 0, 32848, 32849, 32847]),
    (133, 258, r(32857, 32871) + [0, 32872, 32873]),
    (184, 249, r(32919, 32932)),
    (135, 253, r(32813, 32823)),
    (214, 264, r(32970, 32975) + [0] + r(32984, 32987) + [0] + r(32977, 32983)),
    (218, 259, r(32992, 32998) + r(33000, 33004)),
    (132, 252, r(32824, 32834)),
    (170, 262, r(32874, 32878) + r(32880, 32885) + [0, 32891, 32892, 32893]),
    (180, 257, r(32908, 32917) + [0, 32918, 33026, 33778, 33955]),
    (131, 261, r(32894, 32907)),
    (211, 263, r(32960, 32969)),
    (205, 260, r(33012, 33022)),
    (231, 266, r(32850, 32856) + [33964]),
    (286, 289, r(33072, 33081) + [0, 33110]),
    (361, 363, r(33100, 33108)),
    (483, 485, r(33512, 33515) + [0, 33532]),
    (511, 513, r(33403, 33406)),
    (1034, 1036, [34004, 34005, 0, 33982]),
    (898, 905, r(33854, 33866)),
    (365, 367, r(33391, 33401) + [0] + r(33732, 33737) + [0, 33853] + r(33854, 33866) + [0, 33867, 33868, 0, 33869, 33870, 34004]),
    (1049, 1048, r(34017, 34020) + [0, 34021, 34022]),
    (1052, 1050, [57601, 57603, 0, 34021, 34022]),
    # The slab cutting bar: "Rettangolo" draws the slab's rectangle while it is in front.
    (911, 918, [32992, 0, 33912, 33913, 33914, 33915, 33958, 0, 33956, 0, 33982]),
    # The image toolbar: device list, transparency, camera, picks on the picture, picture edits.
    (987, 989, [33967, 33952, 0, 33846, 33851, 33939, 33940, 33944, 0, 33945, 33946, 33947, 33948, 33954, 0,
                33941, 33942, 33943, 0, 33949, 33950, 33951, 0, 33953, 0, 34061, 34062]),
    # The hide toolbar: hand back and trace again, the line tools, the edits, the layers, archive,
    # tolerances, exit.
    (870, 871, [57603, 33782, 0, 33788, 32873, 33787, 33790, 33792, 33793, 33791, 0, 33569, 57643, 57644, 0,
                33794, 33783, 33784, 33785, 33786, 0, 33789, 33795, 0, 57665]),
    (147, 0, [33145, 33146, 33147, 32148]),
    (704, 0, r(33650, 33665) + [33297]),
]
# Written after the string table, in this order.
BARRE_DOPO = [
    # The engraving Navigator: its pictures are drawn elsewhere and kept as they are.
    (268, 270, r(33060, 33063) + [0] + r(33131, 33134) + [0, 33064, 33065]),
    (283, 285, r(33171, 33172) + [0] + r(33173, 33176) + [0] + r(33177, 33178) + [0] + r(33179, 33182) + [0] + r(33183, 33186)),
    (320, 0, r(33187, 33189) + [0] + r(33190, 33192) + [0] + r(33193, 33194) + [0] + r(33195, 33198) + [0, 33199]),
]
IMMAGINI_ALTROVE = {268, 270}

def striscia(pulsanti, n):
    veri = [p for p in pulsanti if p]
    w = max(1, len(veri)) * n
    px = [SFONDO] * (w * n)
    for i, id in enumerate(veri):
        t = Tela(n)
        glifo(t, id, None, i)
        for y in range(n):
            for x in range(n): px[y * w + i * n + x] = t.px[y * n + x]
    return w, px

def barre_rc(barre, cartella):
    rc = []
    for piccola, grande, pulsanti in barre:
        for risorsa, n in ((piccola, 16), (grande, 24)):
            if not risorsa: continue
            if risorsa not in IMMAGINI_ALTROVE:
                w, px = striscia(pulsanti, n)
                png(os.path.join(cartella, 'barra%d.png' % risorsa), w, n, px)
                w2, px2 = striscia(pulsanti, 2 * n)
                png(os.path.join(cartella, 'barra%d@2x.png' % risorsa), w2, 2 * n, px2)
            rc.append('%d TOOLBAR %d, %d' % (risorsa, n, n))
            rc.append('BEGIN')
            rc += ['    SEPARATOR' if p == 0 else '    BUTTON      %d' % p for p in pulsanti]
            rc.append('END')
            rc.append('%d BITMAP "immagini/barre/barra%d.png"' % (risorsa, risorsa))
            rc.append('')
    return rc

def main():
    cartella = os.path.join(RISORSE, 'immagini', 'barre')
    os.makedirs(cartella, exist_ok=True)
    rc = ['// Generated by scripts/disegna_barre.py: the tool bars and their pictures.', '']
    rc += barre_rc(BARRE, cartella)
    # The tab pictures: 16-pixel images side by side, one per image index.
    for n, nome in ((16, 'schede710.png'), (32, 'schede710@2x.png')):
        w = 29 * n
        px = [SFONDO] * (w * n)
        for i in range(29):
            t = Tela(n)
            glifo(t, IMMAGINI_SCHEDE.get(i, 0), None, i)
            for y in range(n):
                for x in range(n): px[y * w + i * n + x] = t.px[y * n + x]
        png(os.path.join(cartella, nome), w, n, px)
    rc.append('710 BITMAP "immagini/barre/schede710.png"')
    # The open dialog's shortcut button: a folder with a star, black as the transparent colour.
    for n, nome in ((16, 'scorciatoie936.png'), (32, 'scorciatoie936@2x.png')):
        t = Tela(n)
        t.rett(1, 5, 14, 13, K, Y); t.linea(1, 5, 4, 3, K); t.linea(4, 3, 7, 3, K); t.croce(10, 9, R, 2)
        png(os.path.join(cartella, nome), n, n, [(0, 0, 0) if c == SFONDO else c for c in t.px])
    rc.append('936 BITMAP "immagini/barre/scorciatoie936.png"')
    rc.append('')
    testo = '\n'.join(rc) + stringhe(ids_esistenti()) + '\n'
    rc = barre_rc(BARRE_DOPO, cartella)
    # The wire sequence's tree and list pictures, by image index.
    for n, nome in ((16, 'filo315.png'), (32, 'filo315@2x.png')):
        w = 15 * n
        px = [SFONDO] * (w * n)
        for i in range(15):
            t = Tela(n)
            filo(t, -1 - i)
            for y in range(n):
                for x in range(n): px[y * w + i * n + x] = t.px[y * n + x]
        png(os.path.join(cartella, nome), w, n, px)
    rc.append("// The wire sequence window's tree and list pictures.")
    rc.append('315 BITMAP "immagini/barre/filo315.png"')
    testo += '\n'.join(rc) + '\n'
    with open(os.path.join(RISORSE, 'Barre.rc'), 'w') as f:
        f.write(testo)

# Prompt and tool tip of each command ("prompt\ntip"), and the frame's own texts.
NOMI = {
    57600: ('Crea un nuovo disegno', 'Nuovo'), 57601: 'Apre un disegno esistente\nApri',
    57603: ('Salva il disegno', 'Salva'), 57607: ('Stampa il disegno', 'Stampa'),
    57643: ('Annulla l\'ultima operazione', 'Annulla'), 57644: ('Ripristina l\'operazione annullata', 'Ripristina'),
    57664: ('Informazioni sul programma', 'Informazioni'),
    32812: ('Crea un punto libero', 'Punto'),
    32858: 'Line tra un punto, tangente ad un arco', 32859: 'Tangente a due archi', 32860: 'Parallela ad una linea',
    32861: 'Parallela ad una linea', 32862: 'Linea parallela ad un ente, passante per un punto',
    32863: 'Linea per un punto e perpendicolare ad un ente', 32864: 'Linea orizzontale', 32865: 'Linea verticale',
    32866: 'Linea orizzontale e verticale passante per un punto', 32867: 'Linea Inclinata rispetto ad un ente',
    32868: 'Linea inclinata rispetto ad un ente e tangente ad un cerchio',
    32869: 'Linea tangente ad un cerchio dato l\'angolo di tangenza', 32870: 'Linea tangente dall\'estremit{a} di un ente',
    32871: 'Mediana tra due rette', 32872: ('Linea spezzata passante per punti', 'Spezzata'),
    32873: ('Crea una linea sui punti in continuo tenendo premuto il tasto del mouse', 'Mano libera'),
    32813: 'Cerchio dato il centro e il diametro', 32814: 'Cerchio dato il centro e il raggio',
    32815: 'Cerchio dato il centro e un punto', 32816: 'Cerchio dato il raggio e due punti',
    32817: 'Cerchio passante per tre punti', 32818: 'Cerchio dato il centro, tangente ad un ente',
    32819: 'Cerchio dato il raggio, tangente ad un ente', 32820: 'Cerchio dato il raggio, tangente a due enti',
    32821: 'Cerchio tangente a tre enti', 32822: 'Spezza un cerchio in tanti segmenti',
    32823: 'Spezza un cerchio in un certo numero di archi',
    32919: 'Arco dato il centro e il diametro', 32920: 'Arco dato il centro e il raggio',
    32921: 'Arco dato il centro e un punto', 32922: 'Arco dato il raggio e due punti', 32923: 'Arco passante per tre punti',
    32924: 'Arco dato il centro, punto di partenza e di arrivo', 32925: 'Arco dato il centro, tangente ad un ente',
    32926: 'Arco dato il raggio, tangente a due enti', 32927: 'Arco tangente a tre enti',
    32928: 'Arco tangente all\'estremit{a} di un ente passante per un punto', 32929: 'Arco complementare ad un arco dato',
    32930: 'Trasforma un arco in un cerchio', 32931: 'Spezza un arco in tanti segmenti', 32932: 'Spezza un arco in tanti archi',
    32970: ('Crea una curva passante per dei punti', 'Curva'), 32971: 'Crea una curva chiusa',
    32972: 'Crea una conica dati 4 punti', 32973: 'Crea una curva passante per le estremit{a} degli enti di un profilo',
    32974: 'Crea una curva passante per dei punti del disegno',
    32975: 'Crea una curva passante per un certo numero di punti tabulati su di un profilo',
    32984: 'Crea/Trasforma la curva in segmenti', 32985: 'Crea/Trasforma la curva in archi',
    32986: 'Crea/Trasforma la curva in archi tangenti', 32987: 'Crea/Trasforma la curva in C-Spline',
    32977: 'Muove i poli di una curva', 32978: 'Aggiunge dei poli ad una curva', 32979: 'Continua una curva gi{a} esistente',
    32980: 'Cancella i poli di una curva', 32981: 'Imposta la tangenza di un polo su un ente esistente',
    32982: 'Inverte la tangenza sui poli di una curva', 32983: 'Orienta il vettore di un polo',
    32992: 'Crea un rettangolo', 32993: 'Crea il quadrotto attorno agli elementi selezionati',
    32994: 'Crea un rettangolo raccordato', 32995: 'Crea un rettangolo smussato', 32996: 'Crea un triangolo',
    32997: 'Crea la figura \'cappello da prete\'', 32998: 'Crea un poligono regolare data la lunghezza e il numero dei lati',
    33000: 'Crea un ellissoide', 33001: 'Crea un ellisse', 33002: 'Crea un ellisse', 33003: 'Crea un\'asola',
    33004: 'Crea un\'asola circolare',
    32824: ('Punto libero sul cursore', 'Cursore'), 32825: ('Aggancio alla fine di un ente', 'Fine ente'),
    32826: ('Aggancio alla met{a} di un ente', 'Met{a} ente'), 32827: ('Aggancio al centro', 'Centro'),
    32828: ('Aggancio all\'intersezione', 'Intersezione'), 32829: ('Aggancio gravitato', 'Gravitato'),
    32830: ('Aggancio automatico', 'Automatico'), 32831: ('Centro della selezione', 'Centro selezione'),
    32832: ('Punto da tastiera', 'Tastiera'), 32833: ('Punto da tastiera in polare', 'Polare'),
    32834: ('Punto da tastiera incrementale', 'Incrementale'),
    32874: ('Seleziona ogni tipo di ente', 'Tutti'), 32875: ('Seleziona i punti', 'Punti'),
    32876: ('Seleziona i segmenti', 'Segmenti'), 32877: ('Seleziona le rette', 'Rette'),
    32878: ('Seleziona gli archi', 'Archi'), 32880: ('Seleziona i cerchi', 'Cerchi'), 32881: ('Seleziona le curve', 'Curve'),
    32882: ('Seleziona le quote', 'Quote'), 32883: ('Seleziona i blocchi', 'Blocchi'),
    32884: ('Seleziona le campiture', 'Campiture'), 32885: ('Seleziona i testi', 'Testi'),
    32889: ('Inverte la selezione', 'Inverte la selezione'), 32890: ('Seleziona tutto', 'Seleziona tutto'),
    32891: ('Seleziona solo sul livello corrente', 'Solo livello'), 32892: ('Seleziona solo il colore corrente', 'Solo colore'),
    32893: ('Seleziona raggio:', 'Seleziona raggio'),
    32910: ('Sposta gli enti selezionati', 'Sposta'), 32911: ('Ruota gli enti selezionati', 'Ruota'),
    32912: ('Scala gli enti selezionati', 'Scala'), 32913: ('Mirror degli enti selezionati', 'Mirror'),
    32914: ('Mirror su due punti', 'Mirror due punti'), 32915: ('Centra gli enti selezionati', 'Centra'),
    32916: ('Mirror orizzontale della selezione', 'Mirror orizzontale'),
    32917: ('Mirror verticale della selezione', 'Mirror verticale'),
    32918: ('Abilita la copia', 'Abilita la copia'), 33026: ('Ripetizioni', 'Ripetizioni'),
    # The Modifica menu's commands without a button: the prompt names them in the status bar.
    33780: ('Stira gli enti selezionati', 'Stira'), 33921: ('Allinea due enti', 'Allinea'),
    33009: ('Offset di un profilo', 'Offset'), 33010: ('Offset esterno di un profilo', 'Offset esterno'),
    33011: ('Offset interno di un profilo', 'Offset interno'), 33200: ('Inverte il verso di un ente', 'Inverti ente'),
    33201: ('Matrice della selezione', 'Matrice'), 33506: ("Sposta l'origine del disegno", 'Sposta origine'),
    33778: ('Copia sui nuovi livelli', 'Duplica livelli'), 33955: ('Copia con gli attributi correnti', 'Attributi'),
    32842: ('Zoom precedente', 'Zoom precedente'), 32844: ('Adatta il disegno alla finestra', 'Zoom tutto'),
    32845: ('Limiti del campo di lavoro', 'Campo di lavoro'), 32847: ('Scala reale', 'Scala reale'),
    32848: ('Doppia scala', 'Zoom x2'), 32849: ('Met{a} scala', 'Zoom /2'),
    32850: ('Marca le estremit{a} degli enti', 'Estremit{a}'), 32851: ('Marca i versi degli enti', 'Versi'),
    32852: ('Divide alle intersezioni', 'Intersezioni'), 32853: ('Marca i livelli di sistema', 'Livelli di sistema'),
    32854: ('Raccordi automatici', 'Raccordi'), 32855: ('Verifica la continuit{a} dei profili', 'Continuit{a}'),
    32856: ('Marca gli enti piccoli', 'Enti piccoli'), 33964: ('Marca le direzioni', 'Direzioni'),
    33297: ('Mostra la barra dei colori', 'Colori'),
    33006: '________________________', 33023: 'X 000000,000   Y 000000,000',
    59392: ('Mostra o nasconde la barra degli strumenti', 'Barra degli strumenti'),
    32934: 'Creazione di segmenti e rette\nLinee', 32935: 'Creazione di cerchi\nCerchi', 32936: 'Creazione di archi\nArchi',
    32937: 'Creazione di curve\nCurve', 32938: 'Figure predefinite\nMacro', 32940: 'Quotatura\nQuotatura',
    32941: 'Campiture\nCampiture', 32942: 'Modi di aggancio\nBase Punto', 32943: 'Selezione\nSelezione',
    32944: 'Modifica\nModifica', 32945: 'Trim\nTrim', 32946: 'Spigoli\nSpigoli', 32948: 'Misura\nMisura',
    32949: 'Blocchi\nBlocchi', 32951: 'Verifica\nVerifica', 32952: 'Zoom\nZoom', 32953: 'Livelli\nLivelli',
    33568: 'Barra di creazione\nPrincipale', 33845: 'Tasti rapidi\nTasti rapidi', 33442: 'Pieno video\nPieno video',
    33028: 'Icone grandi\nIcone grandi',
    61561: 'Standard', 61563: 'Principale', 61562: 'Zoom', 61566: 'Linee', 62879: 'Archi', 62878: 'Cerchi',
    62875: 'Curve', 62876: 'Macro', 61565: 'Base Punto', 61567: 'Selezione', 62871: 'Modifica', 62872: 'Trim',
    62874: 'Spigoli', 62873: 'Misura', 62877: 'Verifica', 61617: 'Quotatura', 61692: 'Blocchi', 62738: 'Campiture',
    61564: 'Livelli', 33025: 'Colori', 62743: 'Testo', 33032: 'Pazza', 62949: 'Difetti', 62952: 'File', 62953: 'Lastra',
    33403: ('Inserimento di un testo', 'Testo'), 33404: ('Modifica un testo', 'Modifica testo'),
    33405: ('Testo su un riquadro', 'Testo riquadro'), 33406: ('Testo lungo un ente', 'Testo su ente'),
    34004: ('Percorso automatico', 'Percorso'), 34005: ('Percorso automatico inverso', 'Percorso inverso'),
    33982: ('Offset bordo interno', 'Offset bordo interno'),
    33391: ('Crea un attacco a gradino e arco: entrata, uscita, sovrapposizione e percentuale', 'Attacco a gradino e arco'),
    33392: ('Crea un attacco ad arco: entrata, uscita, sovrapposizione e ampiezza', 'Attacco ad arco'),
    33393: ('Crea un attacco diritto: entrata, uscita e sovrapposizione', 'Attacco diritto'),
    33394: ('Valori dell\'attacco ad angolo o a laccio: entrata, uscita e angolo', 'Attacco ad angolo o a laccio'),
    33397: ('Rapidi automatici su tutti i livelli', 'Rapidi automatici'),
    33398: ('Rapidi automatici sul livello corrente', 'Rapidi automatici livello corrente'),
    33399: ('Scrive il programma di taglio CLF', 'Scrive il CLF'), 33400: ('Simulazione del taglio', 'Simulazione'),
    33401: ('Disegna un rapido tra due punti', 'Rapidi'),
    33867: ('Laccio circolare', 'Laccio circolare'), 33868: ('Laccio triangolare', 'Laccio triangolare'),
    33869: ('Parametri tecnologici per il cianfrino', 'Parametri cianfrino'),
    33870: ('Tabella parametri del cianfrino', 'Tabella parametri'),
    33854: ('Cianfrino (V)', 'Cianfrino (V)'), 33855: ('Cianfrino (V)', 'Cianfrino (V)'), 33856: ('Cianfrino (V)', 'Cianfrino (V)'), 33857: ('Cianfrino (V)', 'Cianfrino (V)'), 33858: ('Cianfrino (Y)', 'Cianfrino (Y)'),
    33859: ('Cianfrino (Y)', 'Cianfrino (Y)'), 33860: ('Cianfrino (X)', 'Cianfrino (X)'), 33861: ('Cianfrino (X)', 'Cianfrino (X)'), 33862: ('Cianfrino (X)', 'Cianfrino (X)'), 33863: ('Cianfrino (K)', 'Cianfrino (K)'), 33864: ('Cianfrino (K)', 'Cianfrino (K)'), 33865: ('Cianfrino (K)', 'Cianfrino (K)'), 33866: ('Cianfrino evolutivo (V)', 'Cianfrino evolutivo (V)'),
    62804: 'Recupero il documento \'%1\'', 62805: 'Impossibile aprire il file \'%1\'',
    62937: 'Questo file {e} stato modificato dall\'esterno. Volete rileggerlo?',
    62704: 'Ripristino la situazione iniziale delle barre degli strumenti?',
    62909: 'Esiste gi{a} un blocco con il nome \'%1\'', 62911: 'Lo sostituisco con questo?',
    62912: 'Nel dubbio consultate l\'elenco dei blocchi.', 62757: 'Modifico lo stile delle campiture selezionate?',
    62800: 'Modifico lo stile delle quote selezionate?', 62718: 'Apri', 61679: 'Import',
    33763: ('Crea un nuovo disegno da un modello', 'Nuovo da modello'), 33592: ('Salva tutti i disegni', 'Salva tutto'),
    33593: ('Chiude tutti i disegni', 'Chiudi tutto'), 33008: ('Importa un disegno nel disegno corrente', 'Importa disegno'),
    33643: ('Integra un disegno nei livelli del disegno corrente', 'Integra disegno'),
    33157: ('Esporta il disegno', 'Esporta disegno'), 33511: ('Esporta il disegno in formato DFF', 'Esporta DFF'),
    33679: ('Salva la distinta dei blocchi', 'Salva distinta'), 33809: ('Propriet{a} del file', 'Propriet{a}'),
    33156: ('Opzioni del programma', 'Opzioni'), 33007: ('Modifica i livelli del disegno', 'Edit livelli'),
    33027: ('Aggiramento Spigoli', 'Aggiramento Spigoli'), 33524: ('Profilo automatico', 'Profilo automatico'),
    33170: ('Divide intersezioni', 'Divide intersezioni'), 33303: ('Cambio lingua', 'Cambio lingua'),
    33682: ('Cambio testo', 'Cambio testo'), 33681: ('Cambio percorsi', 'Cambio percorsi'),
    33294: ('Importa un carattere TrueType', 'Importa TTF'),
    33024: ('Statistiche del disegno', 'Statistiche'), 33965: ('Calcolo e Stampa Tempi e Costi', 'Tempi e costi'),
    33082: ('Quota ortogonale', 'Ortogonale'), 33083: ('Quota allineata', 'Allineata'),
    33087: ('Quota inclinata di un angolo', 'Inclinata'), 33090: ('Pi{u} elementi', 'Pi{u} elementi'),
    33320: ('Crea un blocco dagli enti selezionati', 'Crea blocco'), 33321: ('Esplode un blocco', 'Esplode'),
    33323: ('Importa un blocco da una libreria', 'Importa blocco'), 33332: ('Elenco dei blocchi', 'Elenco blocchi'),
    33419: ('Ripristina le barre degli strumenti', 'Reset Menu'),
    62745: 'Stili campiture', 61688: 'Stili Quote', 33523: ('Stili delle campiture', 'Stili'),
    33109: ('Stili delle quote', 'Stili'),
    62942: 'Introdurre password', 62943: 'Attenzione',
    33846: ('Avvia o ferma la ripresa della telecamera sotto il disegno', 'Ripresa Telecamera'),
    33851: ('Prende il fotogramma corrente come immagine di sfondo', 'Foto'),
    33939: ('Impostazioni del dispositivo di acquisizione', 'Configurazione'),
    33940: ('Parametri della telecamera: scala e origine dell\'immagine', 'Parametri'),
    33941: ('Toglie l\'ombra dall\'immagine di sfondo', 'Ombra'),
    33942: ('Toglie i contorni dell\'immagine di sfondo', 'Trim'),
    33943: ('Converte l\'immagine di sfondo in grigi', 'Grigio'),
    33944: ('Regolazione dei colori dell\'immagine di sfondo', 'Colori'),
    33945: ('Riempie una zona dell\'immagine di sfondo', 'Riempimento'),
    33946: ('Cambia un colore dell\'immagine di sfondo', 'Cambia colore'),
    33947: ('Dipinge sull\'immagine di sfondo', 'Pennello'),
    33948: ('Rende trasparente un colore dell\'immagine di sfondo', 'Trasparenza'),
    33949: ('Aumenta la luminosit{a} dell\'immagine di sfondo', 'Luminosit{a}'),
    33950: ('Diminuisce la luminosit{a} dell\'immagine di sfondo', 'Luminosit{a}'),
    33951: ('Luminosit{a} e contrasto dell\'immagine di sfondo', 'Luminosit{a}'),
    33952: ('Trasparenza dell\'immagine di sfondo', 'Trasparenza'),
    33953: ('Cancella l\'immagine di sfondo', 'Elimina immagine'),
    33954: ('Raddrizza in prospettiva l\'immagine di sfondo', 'Prospettiva'),
    33967: ('Dispositivo di acquisizione', 'Elenco dispositivi'),
    33635: ('Parametri macchina', 'Parametri'), 33636: ('Scalatura delle suole', 'Scalatura'),
    34034: ('Suola 3D', 'Suola 3D'), 34037: ('Importa suola 3D', 'Importa suola 3D'),
    62941: 'Il livello per le scalature deve essere maggiore di quello del profilo da scalare...',
    32906: ('Taglia tutti gli elementi INTERNI ad un rettangolo dato', 'Taglia Interni'),
    33782: ('Ricalcola la pelle dalle immagini di Saberline', 'Ricalcola'),
    33787: ('Cambia la qualit{a} di una zona della pelle', 'Cambia la qualit{a}'),
    33788: ('Linea spezzata passante per punti', 'Spezzata'),
    33789: ('Archivia la pelle', 'Brutta ripresa'),
    33790: ('Direzione di un\'area della pelle', 'Area di direzione'),
    33791: ('Crea un bordo sul profilo della pelle', 'Crea bordo'),
    33792: ('Crea una linea di simmetria', 'Simmetria'),
    33793: ('Divide la pelle in aree', 'Aree'),
    33794: ('Modifica il profilo della pelle', 'Pelle'),
    33795: ('Tolleranze di riconoscimento della pelle', 'Tolleranze'),
    33569: ('Elimina gli enti selezionati', 'Elimina'),
    57665: ('Esce dal programma', 'Esci'),
    34061: ('Traccia il bordo della lastra dall\'immagine di sfondo', 'Bordo lastra'),
    34062: ('Traccia le linee dell\'immagine di sfondo', 'Linee dall\'immagine'),
    32947: 'Ripetizioni', 62814: 'Seleziona raggio:', 62928: 'Raggio minimo', 62929: 'Raggio massimo',
    # The trim, corner, measuring, dimension, dimension-edit, engraving, hatch, block and defect
    # commands: their own names.
    32895: ('Taglia o allunga', 'Taglia o allunga'),
    32896: ('Taglia o allunga modale', 'Taglia o allunga modale'),
    32897: ('Taglia o allunga entrambi', 'Taglia o allunga entrambi'),
    32898: ('Taglia spigolo automatico', 'Taglia spigolo automatico'),
    32899: ('Dividi', 'Dividi'),
    32900: ('Taglia o allunga al cursore', 'Taglia o allunga al cursore'),
    32901: ('Dividi al cursore', 'Dividi al cursore'),
    32902: ('Lunghezza', 'Lunghezza'),
    32903: ('Dividi automatico', 'Dividi automatico'),
    32904: ('Taglia automatico', 'Taglia automatico'),
    32905: ('Taglia Esterne', 'Taglia Esterne'),
    32907: ('Sovrapposizioni', 'Sovrapposizioni'),
    32908: ('In segmenti con tolleranza', 'In segmenti con tolleranza'),
    32909: ('In segmenti con quantit{a}', 'In segmenti con quantit{a}'),
    32960: ('Laccio', 'Laccio'),
    32961: ('Raccordo', 'Raccordo'),
    32962: ('Scantonatura circolare', 'Scantonatura circolare'),
    32963: ('Smusso (L1 e L2)', 'Smusso'),
    32964: ('Scantonatura', 'Scantonatura'),
    32965: ('Scarico lineare', 'Scarico lineare'),
    32966: ('Scarico circolare', 'Scarico circolare'),
    32967: ('Enti tangenti', 'Enti tangenti'),
    32968: ('Spigolo automatico', 'Spigolo automatico'),
    32969: ('Trim enti', 'Trim enti'),
    33012: ('Informazioni ente', 'Informazioni ente'),
    33013: ('Angolo due enti', 'Angolo due enti'),
    33014: ('Distanza due enti', 'Distanza due enti'),
    33015: ('Distanza due punti', 'Distanza due punti'),
    33016: ('Punto', 'Punto'),
    33017: ('Angolo tre punti', 'Angolo tre punti'),
    33018: ('Distanza punto - ente', 'Distanza punto - ente'),
    33019: ('Ente perpendicolare', 'Ente perpendicolare'),
    33020: ('Lunghezza profilo', 'Lunghezza profilo'),
    33021: ('Lunghezza profilo', 'Lunghezza profilo'),
    33022: ('Area', 'Area'),
    33060: ('Incisione libera', 'Incisione libera'),
    33061: ('Incisione tangente', 'Incisione tangente'),
    33062: ('Incisione su spigolo', 'Incisione su spigolo'),
    33063: ('Automatico', 'Automatico'),
    33064: ('Parametri incisione', 'Parametri incisione'),
    33065: ('Mantiene R', 'Mantiene R'),
    33072: ('Lineare', 'Lineare'),
    33073: ('Raggio', 'Raggio'),
    33074: ('Diametro', 'Diametro'),
    33075: ('Angolare', 'Angolare'),
    33076: ('Etichetta', 'Etichetta'),
    33077: ('Modale', 'Modale'),
    33078: ('Progressiva', 'Progressiva'),
    33079: ('Seriale', 'Seriale'),
    33080: ('Cartiglio', 'Cartiglio'),
    33081: ('Automatica', 'Automatica'),
    33100: ('Trasla', 'Trasla'),
    33101: ('Sposta', 'Sposta'),
    33102: ('Accorcia', 'Accorcia'),
    33103: ('Elimina', 'Elimina'),
    33104: ('Aggiungi', 'Aggiungi'),
    33105: ('Inverti frecce', 'Inverti frecce'),
    33106: ('Esplode', 'Esplode'),
    33107: ('Sposta testo', 'Sposta testo'),
    33108: ('Modifica testo', 'Modifica testo'),
    33131: ('Linea', 'Linea'),
    33132: ('Arco tangente', 'Arco tangente'),
    33133: ('Arco tre punti', 'Arco tre punti'),
    33134: ('Punto', 'Punto'),
    33322: ('Modifica pivot', 'Modifica pivot'),
    33326: ('Aggiungi ente', 'Aggiungi ente'),
    33327: ('Disposizione automatica su linea libera', 'Disposizione automatica su linea libera'),
    33328: ('Disposizione automatica su ente', 'Disposizione automatica su ente'),
    33329: ('Disposizione automatica su profilo chiuso', 'Disposizione automatica su profilo chiuso'),
    33330: ('Disposizione automatica su profilo aperto', 'Disposizione automatica su profilo aperto'),
    33331: ('Modifica disposizione', 'Modifica disposizione'),
    33512: ('Crea - Interni automatici', 'Crea - Interni automatici'),
    33513: ('Crea - Interni manuale', 'Crea - Interni manuale'),
    33514: ('Crea - No interni', 'Crea - No interni'),
    33515: ('Intersezioni', 'Intersezioni'),
    33516: ('Campitura offsettata', 'Campitura offsettata'),
    33517: ('Campitura aperta', 'Campitura aperta'),
    33518: ('Campitura quadrotto', 'Campitura quadrotto'),
    33519: ('Esplode', 'Esplode'),
    33520: ('Origine', 'Origine'),
    33521: ('Parallela', 'Parallela'),
    33522: ('Elimina profilo', 'Elimina profilo'),
    33576: ('Muove gli enti selezionati', 'Muovi'),
    33577: ('Duplica gli enti selezionati', 'Duplica'),
    33912: ('Ingombro della lastra e quadrotto interno', 'Ingombri'),
    33913: ('Quadrotto interno della lastra, a mano', 'Manuale'),
    33914: ('Quadrotto minimo della lastra', 'Quadrotto minimo'),
    33915: ('Offset interno del bordo della lastra', 'Offset interno'),
    33956: ('Allinea un profilo alla base', 'Allinea un profilo alla base'),
    33958: ('Quadrotto interno della lastra', 'Quadrotto interno'),
    34017: ('Difetto lineare', 'Difetto lineare'),
    34018: ('Coordinate difetto', 'Coordinate difetto'),
    34019: ('Difetto rettangolare', 'Difetto rettangolare'),
    34020: ('Difetto circolare', 'Difetto circolare'),
}

def testo_rc(v):
    if isinstance(v, tuple): v = v[0] + '\n' + v[1]
    return v.replace('"', '""').replace('\n', '\\n')

def stringhe(esistenti):
    righe = ['', '// Prompts and tool tips of the tool bar commands, the frame\'s texts.', 'STRINGTABLE', 'BEGIN']
    for id in sorted(NOMI):
        if id not in esistenti: righe.append('    %d "%s"' % (id, testo_rc(NOMI[id])))
    righe.append('END')
    return '\n'.join(righe) + '\n'

def ids_esistenti():
    import re
    ids, dentro = set(), False
    for riga in open(os.path.join(SORGENTE, 'Vantrel.rc'), encoding='latin-1'):
        s = riga.strip()
        if s == 'STRINGTABLE': dentro = True
        elif s == 'END': dentro = False
        elif dentro:
            m = re.match(r'(\d+)\s+"', s)
            if m: ids.add(int(m.group(1)))
    return ids

if __name__ == '__main__':
    main()


def icona(n, documento):
    """The program's icon (a slab with a cut outline and the torch's path) and the drawing's
    (a sheet with the same outline)."""
    px = [(0, 0, 0, 0)] * (n * n)
    k = n / 64.0
    def metti(x, y, c):
        x, y = int(x), int(y)
        if 0 <= x < n and 0 <= y < n: px[y * n + x] = c + (255,)
    def rett_pieno(x1, y1, x2, y2, c):
        for y in range(int(y1 * k), int(y2 * k)):
            for x in range(int(x1 * k), int(x2 * k)): metti(x, y, c)
    def linea(x1, y1, x2, y2, c, s=2.0):
        passi = int(max(abs(x2 - x1), abs(y2 - y1)) * k * 2) + 1
        r = max(0.5, s * k)
        for i in range(passi + 1):
            t = i / passi
            cx, cy = (x1 + (x2 - x1) * t) * k, (y1 + (y2 - y1) * t) * k
            for dy in range(-int(r), int(r) + 1):
                for dx in range(-int(r), int(r) + 1):
                    if dx * dx + dy * dy <= r * r + 0.25: metti(cx + dx, cy + dy, c)
    def arco(cx, cy, r, a0, a1, c, s=2.0):
        passi = 48
        for i in range(passi):
            p = math.radians(a0 + (a1 - a0) * i / passi); q = math.radians(a0 + (a1 - a0) * (i + 1) / passi)
            linea(cx + r * math.cos(p), cy - r * math.sin(p), cx + r * math.cos(q), cy - r * math.sin(q), c, s)
    if documento:
        rett_pieno(10, 4, 54, 60, (250, 250, 250))
        for a, b, c, d in ((10, 4, 54, 4), (54, 4, 54, 60), (54, 60, 10, 60), (10, 60, 10, 4)): linea(a, b, c, d, (60, 60, 60), 1)
        linea(42, 4, 54, 16, (60, 60, 60), 1)
        arco(32, 36, 14, 0, 360, (0, 0, 170), 2)
        arco(32, 36, 5, 0, 360, (200, 0, 0), 1.5)
    else:
        rett_pieno(4, 10, 60, 54, (0, 20, 90))
        for a, b, c, d in ((8, 16, 48, 16), (56, 24, 56, 48), (48, 48, 16, 48), (8, 40, 8, 24)): linea(a, b, c, d, (255, 230, 0), 2)
        arco(48, 24, 8, 0, 90, (255, 230, 0), 2); arco(48, 40, 8, 270, 360, (255, 230, 0), 2)
        arco(16, 40, 8, 180, 270, (255, 230, 0), 2); arco(16, 24, 8, 90, 180, (255, 230, 0), 2)
        arco(32, 32, 8, 0, 360, (0, 230, 0), 2)
        linea(4, 58, 22, 40, (220, 0, 0), 1.5)
        metti(22 * k, 40 * k, (255, 255, 255))
    righe = b''.join(b'\x00' + bytes(c for p in px[y * n:(y + 1) * n] for c in p) for y in range(n))
    def blocco(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return b'\x89PNG\r\n\x1a\n' + blocco(b'IHDR', struct.pack('>IIBBBBB', n, n, 8, 6, 0, 0, 0)) + \
        blocco(b'IDAT', zlib.compress(righe, 9)) + blocco(b'IEND', b'')

if __name__ == '__main__':
    cartella = os.path.join(RISORSE, 'icone')
    os.makedirs(cartella, exist_ok=True)
    for n in (16, 24, 32, 48, 64, 128, 256):
        for nome, doc in (('vantrel', False), ('documento', True)):
            with open(os.path.join(cartella, '%s_%d.png' % (nome, n)), 'wb') as f:
                f.write(icona(n, doc))


def avvio(nome):
    """The start-up picture: a slab on the cutting table with the program's name drawn as a cut
    path, 24-bit BMP."""
    w, h = 480, 300
    px = [[(int(20 + 40 * y / h), int(10 + 20 * y / h), int(60 + 110 * y / h)) for x in range(w)] for y in range(h)]
    def metti(x, y, c):
        if 0 <= x < w and 0 <= y < h: px[int(y)][int(x)] = c
    def linea(x1, y1, x2, y2, c, s=2):
        n = int(max(abs(x2 - x1), abs(y2 - y1))) * 2 + 1
        for i in range(n + 1):
            t = i / n
            for dx in range(-s // 2, s - s // 2):
                for dy in range(-s // 2, s - s // 2):
                    metti(x1 + (x2 - x1) * t + dx, y1 + (y2 - y1) * t + dy, c)
    def arco(cx, cy, r, a0, a1, c, s=2):
        n = 64
        for i in range(n):
            p = math.radians(a0 + (a1 - a0) * i / n); q = math.radians(a0 + (a1 - a0) * (i + 1) / n)
            linea(cx + r * math.cos(p), cy - r * math.sin(p), cx + r * math.cos(q), cy - r * math.sin(q), c, s)
    G = (255, 230, 0); V = (0, 230, 0); C = (0, 230, 230); Rr = (230, 40, 40)
    linea(40, 40, 440, 40, G); linea(440, 40, 440, 260, G); linea(440, 260, 40, 260, G); linea(40, 260, 40, 40, G)
    # VANTREL in strokes, each letter 40 wide and 60 high.
    x0, y0, a = 62, 110, 60
    lettere = {
        'V': [(0, 0, 20, a), (20, a, 40, 0)],
        'A': [(0, a, 20, 0), (20, 0, 40, a), (8, 36, 32, 36)],
        'N': [(0, a, 0, 0), (0, 0, 40, a), (40, a, 40, 0)],
        'T': [(0, 0, 40, 0), (20, 0, 20, a)],
        'R': [(0, a, 0, 0), (0, 0, 28, 0), (28, 30, 0, 30), (12, 30, 40, a)],
        'E': [(40, 0, 0, 0), (0, 0, 0, a), (0, a, 40, a), (0, 30, 30, 30)],
        'L': [(0, 0, 0, a), (0, a, 40, a)],
    }
    for i, ch in enumerate('VANTREL'):
        for x1, y1, x2, y2 in lettere[ch]:
            linea(x0 + i * 52 + x1, y0 + y1, x0 + i * 52 + x2, y0 + y2, V, 3)
        if ch == 'R': arco(x0 + i * 52 + 28, y0 + 15, 15, -90, 90, V, 3)
    linea(62, 200, 418, 200, C, 1)
    for x in range(62, 420, 20): linea(x, 200, x, 194, C, 1)
    linea(20, 290, 62, 200, Rr, 2)
    righe = b''
    for y in range(h - 1, -1, -1):
        r = b''.join(bytes((c[2], c[1], c[0])) for c in px[y])
        righe += r + b'\x00' * ((4 - len(r) % 4) % 4)
    intest = b'BM' + struct.pack('<IHHI', 54 + len(righe), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(righe), 2835, 2835, 0, 0)
    with open(nome, 'wb') as f:
        f.write(intest + info + righe)

if __name__ == '__main__':
    os.makedirs(os.path.join(RISORSE, 'predefiniti'), exist_ok=True)
    avvio(os.path.join(RISORSE, 'predefiniti', 'Vantrel.bmp'))
