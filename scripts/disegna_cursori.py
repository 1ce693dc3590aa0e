#!/usr/bin/env python3
"""Draws the program's cursors (32 x 32, white shapes with a black outline, ".cur" files with
their hot spots) into app/resources/immagini/. Run again after changing a shape."""
import math, os, struct

QUI = os.path.dirname(os.path.abspath(__file__))
CARTELLA = os.path.join(QUI, '..', 'app', 'resources', 'immagini')
N = 32

def segmento(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = 0 if dx == dy == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)

def poligono(px, py, punti):
    dentro = False
    for i in range(len(punti)):
        (x1, y1), (x2, y2) = punti[i], punti[i - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            dentro = not dentro
    return dentro

FRECCIA = [(0, 0), (0, 17), (4, 13), (7, 20), (10, 19), (7, 12), (12, 12)]

def freccia(x, y): return poligono(x + 0.5, y + 0.5, FRECCIA)

def forme(id):
    """The filled pixels (white, outlined in black), the coloured ones, and the hot spot."""
    if id in (150, 151):    # zoom in and out: a lens with a plus or a minus
        segno = lambda x, y: (abs(x - 11) <= 3 and abs(y - 11) <= 1) or (id == 150 and abs(y - 11) <= 3 and abs(x - 11) <= 1)
        pieno = lambda x, y: 4.5 <= math.hypot(x - 11, y - 11) <= 8 or segmento(x, y, 17, 17, 27, 27) <= 2.2 or segno(x, y)
        colore = lambda x, y: (0, 0, 170) if segno(x, y) else None
        return pieno, colore, (11, 11)
    if id == 155:    # centre the view: a target with four ticks pointing in
        def pieno(x, y):
            r = math.hypot(x - 15, y - 15)
            return 7 <= r <= 10 or r <= 2 or (abs(x - 15) <= 1 and (y <= 6 or y >= 24)) or (abs(y - 15) <= 1 and (x <= 6 or x >= 24))
        colore = lambda x, y: (200, 0, 0) if math.hypot(x - 15, y - 15) <= 1 else None
        return pieno, colore, (15, 15)
    if id in (166, 167, 682, 683, 684, 685, 686, 687):
        # Snap modes: a cross-hair with the mode's sign at the lower right.
        def croce(x, y):
            return (abs(x - 10) <= 1 and 0 <= y <= 20 and abs(y - 10) > 2) or (abs(y - 10) <= 1 and 0 <= x <= 20 and abs(x - 10) > 2)
        segni = {
            166: lambda x, y: segmento(x, y, 18, 18, 29, 29) <= 1.5 or segmento(x, y, 18, 29, 29, 18) <= 1.5,
            167: lambda x, y: segmento(x, y, 18, 18, 29, 29) <= 1.5 or segmento(x, y, 18, 29, 22, 25) <= 1.5,
            682: lambda x, y: segmento(x, y, 16, 29, 25, 20) <= 1.5 or (23 <= x <= 29 and 16 <= y <= 22),
            683: lambda x, y: segmento(x, y, 15, 29, 30, 29) <= 1.2 or poligono(x + 0.5, y + 0.5, [(22.5, 18), (17, 27), (28, 27)]),
            684: lambda x, y: 4 <= math.hypot(x - 23.5, y - 23.5) <= 6.5 or math.hypot(x - 23.5, y - 23.5) <= 1.6,
            685: lambda x, y: segmento(x, y, 15, 29, 30, 29) <= 1.2 or (abs(x - 22.5) <= 1.5 and 18 <= y <= 28),
            686: lambda x, y: segmento(x, y, 17, 30, 23, 17) <= 1.4 or segmento(x, y, 23, 17, 29, 30) <= 1.4 or (20 <= x <= 26 and abs(y - 25.5) <= 1),
            687: lambda x, y: abs(x - 23.5) + abs(y - 23.5) <= 6.5,
        }
        segno = segni[id]
        pieno = lambda x, y: croce(x, y) or segno(x, y)
        colori = {166: (200, 0, 0), 167: (200, 120, 0), 682: (0, 0, 170), 683: (0, 130, 0), 684: (170, 0, 170),
                  685: (0, 130, 130), 686: (0, 0, 170), 687: (200, 0, 0)}
        colore = lambda x, y: colori[id] if segno(x, y) and x >= 14 and y >= 14 else None
        return pieno, colore, (10, 10)
    if id == 688:    # fill: a tipped bucket pouring a drop at the hot spot
        secchio = [(9, 6), (22, 14), (16, 26), (3, 18)]
        pieno = lambda x, y: poligono(x + 0.5, y + 0.5, secchio) or segmento(x, y, 9, 6, 14, 1) <= 1.2 or \
            math.hypot(x - 26, y - 25) <= 3 or segmento(x, y, 22, 14, 26, 22) <= 1.5
        colore = lambda x, y: (0, 90, 200) if math.hypot(x - 26, y - 25) <= 2 or segmento(x, y, 22, 14, 26, 22) <= 0.5 else None
        return pieno, colore, (26, 27)
    if id == 152:    # pan: a four-way arrow
        def pieno(x, y):
            asse = (abs(x - 15.5) <= 1.5 and 4 <= y <= 27) or (abs(y - 15.5) <= 1.5 and 4 <= x <= 27)
            punte = any(poligono(x + 0.5, y + 0.5, p) for p in (
                [(16, 1), (10, 8), (22, 8)], [(16, 31), (10, 24), (22, 24)],
                [(1, 16), (8, 10), (8, 22)], [(31, 16), (24, 10), (24, 22)]))
            return asse or punte
        return pieno, lambda x, y: None, (15, 15)
    if id == 177:    # select: the arrow with a small square
        pieno = lambda x, y: freccia(x, y) or (16 <= x <= 25 and 16 <= y <= 25)
        colore = lambda x, y: (200, 0, 0) if 18 <= x <= 23 and 18 <= y <= 23 else None
        return pieno, colore, (0, 0)
    if id in (680, 681):    # an open hand, and the hand holding on
        dita = [(8, 12, 8, 4), (12, 11, 12, 2), (16, 11, 16, 2), (20, 12, 20, 4)] if id == 680 else \
               [(8, 12, 8, 9), (12, 11, 12, 8), (16, 11, 16, 8), (20, 12, 20, 9)]
        def pieno(x, y):
            if 6 <= x <= 22 and 11 <= y <= 24 and segmento(x, y, 14, 24, 14, 24) <= 12: return True
            if any(segmento(x, y, *d) <= 1.8 for d in dita): return True
            return segmento(x, y, 6, 18, 2, 12 if id == 680 else 15) <= 1.8 or segmento(x, y, 14, 23, 14, 27) <= 5
        return pieno, lambda x, y: None, (14, 14)
    if id == 668:    # brush: the handle up to the right, the bristles' tip at the bottom left
        pieno = lambda x, y: segmento(x, y, 12, 19, 28, 3) <= 2.2 or poligono(x + 0.5, y + 0.5, [(1, 30), (4, 21), (11, 14), (17, 20), (10, 27)])
        colore = lambda x, y: (200, 120, 0) if poligono(x + 0.5, y + 0.5, [(3, 28), (5, 22), (11, 16), (15, 20), (9, 26)]) else None
        return pieno, colore, (1, 30)
    if id in (689, 691):    # split: two squares apart; join: two squares bound together
        def pieno(x, y):
            if freccia(x, y): return True
            a = 14 <= x <= 20 and 18 <= y <= 24
            b = (23 <= x <= 29 and 18 <= y <= 24) if id == 689 else (19 <= x <= 25 and 22 <= y <= 28)
            return a or b
        def colore(x, y):
            if 15 <= x <= 19 and 19 <= y <= 23: return (0, 130, 0)
            if id == 689 and 24 <= x <= 28 and 19 <= y <= 23: return (200, 0, 0)
            if id == 691 and 20 <= x <= 24 and 23 <= y <= 27: return (0, 130, 0)
            return None
        return pieno, colore, (0, 0)
    raise ValueError(id)

def cursore(id):
    pieno, colore, caldo = forme(id)
    dentro = [[pieno(x, y) for x in range(N)] for y in range(N)]
    px = [[(0, 0, 0, 0)] * N for _ in range(N)]
    for y in range(N):
        for x in range(N):
            if dentro[y][x]:
                c = colore(x, y)
                bordo = any(not (0 <= x + dx < N and 0 <= y + dy < N and dentro[y + dy][x + dx])
                            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                px[y][x] = ((0, 0, 0) if bordo else (c or (255, 255, 255))) + (255,)
    # One entry: a 32-bit picture bottom-up with an AND mask (transparent where alpha is 0).
    colori = b''.join(struct.pack('<BBBB', p[2], p[1], p[0], p[3]) for y in range(N - 1, -1, -1) for p in px[y])
    maschera = b''
    for y in range(N - 1, -1, -1):
        bit = 0
        for x in range(N):
            bit = (bit << 1) | (1 if px[y][x][3] == 0 else 0)
        maschera += struct.pack('>I', bit)
    intest = struct.pack('<IiiHHIIiiII', 40, N, 2 * N, 1, 32, 0, len(colori) + len(maschera), 0, 0, 0, 0)
    dati = intest + colori + maschera
    return struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', N, N, 0, 0, caldo[0], caldo[1], len(dati), 22) + dati

if __name__ == '__main__':
    for id in (150, 151, 152, 155, 166, 167, 177, 668, 680, 681, 682, 683, 684, 685, 686, 687, 688, 689, 691):
        with open(os.path.join(CARTELLA, 'cursore_%d.cur' % id), 'wb') as f:
            f.write(cursore(id))
