"""The part that falls out of the sheet, from the moves LinuxCNC's rs274 made of a cutting program.

rs274 -g prints the canonical moves; the feed moves made while the program said "(taglio)" are the
torch's centre path, swept by the kerf radius they make the cut. The sheet less the cut falls apart
in pieces; the drawn part (loops of points, combined even-odd) must be one of them, within the
tolerance: the symmetric difference under tolerance x perimeter, no cut deeper than the tolerance
into the part, no pierce (where a cut starts, its crater wider than the kerf) within the torch's
radius and the tolerance of the part, and the piece free of the sheet around it; no cut pierced inside a ring
of the part after the cut that frees that ring (a hole after its outline, an island after its hole).

Arguments: --canonico FILE (rs274's output) --parte FILE ("anello" lines, each followed by "x y"
lines) --raggio R --tolleranza T [--zona FILE [--macchina]] [--immagine FILE.png]. Prints one line "chiave=valore ..." and exits 0 when the part
falls out as drawn, 1 when it does not, 2 on unreadable input. With --serie alone it judges one case
per line of stdin (see in_serie).

--zona gives areas (rings of the same form, united) where the kerf may keep the part from being cut
as drawn and the user was told: material left on the part there is forgiven (a hole left out, a
round the torch cannot follow), and a piece of the part lying wholly in them need not fall out. A
cut into the part, a pierce on it or a pierce out of the order is forgiven there only with --macchina: a
program written at kerf 0 for the machine's own compensation, which the writer could not fit to a torch
it did not know.

With --dxf SPEC OUT (in the series too) it writes a DXF with ezdxf from SPEC's lines instead:
"unita N" ($INSUNITS), "lw LAYER x y bulge ..." (a closed LWPOLYLINE), "linea LAYER x1 y1 x2 y2",
"arco LAYER cx cy r a1 a2" (degrees, counter-clockwise), "cerchio LAYER cx cy r", "spline LAYER x y
..." (a closed cubic SPLINE of uniform knots on those control points), "ellisse LAYER cx cy mx my
ratio" (a whole ELLIPSE of that major axis).
"""

import argparse
import math
import re
import struct
import sys
import zlib

import numpy

from shapely.geometry import LineString, MultiPolygon, Point, Polygon, box
from shapely.ops import unary_union

NUMERO = r"(-?\d+(?:\.\d+)?)"


def leggi_anelli(percorso):
    """The rings of the file: "anello" lines, each followed by its "x y" lines."""
    anelli, corrente = [], None
    with open(percorso) as f:
        for riga in f:
            campi = riga.split()
            if not campi:
                continue
            if campi[0] == "anello":
                corrente = []
                anelli.append(corrente)
            else:
                corrente.append((float(campi[0]), float(campi[1])))
    return anelli


def leggi_parte(percorso):
    forma = Polygon()
    for punti in leggi_anelli(percorso):
        forma = forma.symmetric_difference(Polygon(punti).buffer(0))
    return forma


def leggi_zona(percorso):
    """The forgiven areas: each ring a polygon, all united."""
    return unary_union([Polygon(a).buffer(0) for a in leggi_anelli(percorso) if len(a) >= 3])


def scrivi_dxf(specifica, uscita):
    """A DXF written by ezdxf from the drawing's description lines (see the module's text)."""
    import ezdxf
    doc = ezdxf.new("R2010")
    msp = doc.modelspace()
    with open(specifica) as f:
        for riga in f:
            c = riga.split()
            if not c:
                continue
            if c[0] == "unita":
                doc.header["$INSUNITS"] = int(c[1])
                continue
            if c[1] not in doc.layers:
                doc.layers.add(c[1])
            attributi = {"layer": c[1], "color": 1}
            v = [float(x) for x in c[2:]]
            if c[0] == "lw":
                punti = [(v[i], v[i + 1], 0, 0, v[i + 2]) for i in range(0, len(v), 3)]
                msp.add_lwpolyline(punti, format="xyseb", close=True, dxfattribs=attributi)
            elif c[0] == "linea":
                msp.add_line((v[0], v[1]), (v[2], v[3]), dxfattribs=attributi)
            elif c[0] == "arco":
                msp.add_arc((v[0], v[1]), v[2], v[3], v[4], dxfattribs=attributi)
            elif c[0] == "cerchio":
                msp.add_circle((v[0], v[1]), v[2], dxfattribs=attributi)
            elif c[0] == "spline":
                from ezdxf.math import closed_uniform_bspline
                curva = closed_uniform_bspline(list(zip(v[0::2], v[1::2])), order=4)
                spline = msp.add_spline(dxfattribs=attributi)
                spline.apply_construction_tool(curva)
                spline.closed = True
            elif c[0] == "ellisse":
                msp.add_ellipse((v[0], v[1]), (v[2], v[3], 0), v[4], 0, 2 * math.pi, dxfattribs=attributi)
    doc.saveas(uscita)
    return 0, "motivo=dxf_scritto"


def punti_arco(x0, y0, x1, y1, cx, cy, giri):
    """The points of an arc feed from (x0, y0) to (x1, y1) about (cx, cy); giri > 0 counter-clockwise."""
    r = math.hypot(x0 - cx, y0 - cy)
    a0 = math.atan2(y0 - cy, x0 - cx)
    a1 = math.atan2(y1 - cy, x1 - cx)
    if giri > 0:
        ampiezza = (a1 - a0) % (2 * math.pi)
        if ampiezza < 1e-9:
            ampiezza = 2 * math.pi
        ampiezza += 2 * math.pi * (giri - 1)
    else:
        ampiezza = -((a0 - a1) % (2 * math.pi))
        if ampiezza > -1e-9:
            ampiezza = -2 * math.pi
        ampiezza -= 2 * math.pi * (-giri - 1)
    passi = max(8, int(abs(ampiezza) * max(r, 1e-6) / 0.02) + 1, int(abs(ampiezza) / 0.02) + 1)
    return [(cx + r * math.cos(a0 + ampiezza * k / passi), cy + r * math.sin(a0 + ampiezza * k / passi))
            for k in range(1, passi + 1)]


def leggi_tagli(percorso):
    """The cuts, each from its pierce: the list of its moves, each move the list of its points from
    where it starts."""
    tagli, corrente = [], None
    x = y = 0.0
    taglio = False
    with open(percorso, errors="replace") as f:
        for riga in f:
            m = re.search(r'COMMENT\("(\w+)"\)', riga)
            if m and m.group(1) in ("taglio", "marcatura", "fermo"):
                taglio = m.group(1) == "taglio"
                corrente = None
                continue
            m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\(([^)]*)\)", riga)
            if not m:
                continue
            v = [float(c) for c in m.group(2).split(",")]
            if m.group(1) == "STRAIGHT_TRAVERSE":
                x, y = v[0], v[1]
                corrente = None
                continue
            if m.group(1) == "STRAIGHT_FEED":
                nuovi = [(v[0], v[1])]
            else:
                nuovi = punti_arco(x, y, v[0], v[1], v[2], v[3], int(v[4]))
            if taglio:
                if corrente is None:
                    corrente = []
                    tagli.append(corrente)
                corrente.append([(x, y)] + nuovi)
            x, y = nuovi[-1]
    return tagli


def dentro(geometria, xs, ys):
    """Which of the pixel centres (columns at xs, rows at ys) lie inside the geometry: its rings
    filled even-odd, row by row, as testing each point against the shape costs many times more."""
    anelli = []
    for poligono in (geometria.geoms if hasattr(geometria, "geoms") else [geometria]):
        if not poligono.is_empty:
            anelli.append(numpy.asarray(poligono.exterior.coords))
            anelli.extend(numpy.asarray(i.coords) for i in poligono.interiors)
    maschera = numpy.zeros((len(ys), len(xs)), dtype=bool)
    if not anelli:
        return maschera
    x0 = numpy.concatenate([a[:-1, 0] for a in anelli])
    y0 = numpy.concatenate([a[:-1, 1] for a in anelli])
    x1 = numpy.concatenate([a[1:, 0] for a in anelli])
    y1 = numpy.concatenate([a[1:, 1] for a in anelli])
    basso, alto = numpy.minimum(y0, y1), numpy.maximum(y0, y1)
    for riga, y in enumerate(ys):
        lati = (basso <= y) & (alto > y)
        if not lati.any():
            continue
        xa, ya, xb, yb = x0[lati], y0[lati], x1[lati], y1[lati]
        incroci = numpy.sort(xa + (y - ya) * (xb - xa) / (yb - ya))
        da = numpy.searchsorted(xs, incroci[0::2])
        a = numpy.searchsorted(xs, incroci[1::2])
        salti = numpy.zeros(len(xs) + 1, dtype=numpy.int32)
        numpy.add.at(salti, da, 1)
        numpy.add.at(salti, a, -1)
        maschera[riga] = numpy.cumsum(salti[:-1]) > 0
    return maschera


def disegna(percorso, parte, taglio, pezzi, finestra):
    """A picture to look at (PNG): the cut dark red, pieces that fell out green, the rest of the sheet
    grey, the drawn part's outline blue."""
    x0, y0, x1, y1 = finestra
    larghezza = 800
    passo = (x1 - x0) / larghezza
    altezza = max(1, int((y1 - y0) / passo))
    xs = x0 + (numpy.arange(larghezza) + 0.5) * passo
    ys = y1 - (numpy.arange(altezza) + 0.5) * passo
    img = numpy.full((altezza, larghezza, 3), 160, dtype=numpy.uint8)
    for pezzo in pezzi:
        if pezzo.exterior.distance(box(*finestra).exterior) > 1e-9:
            img[dentro(pezzo, xs, ys)] = (60, 170, 60)
    img[dentro(taglio, xs, ys)] = (120, 20, 20)
    linea = parte.boundary.buffer(passo * 0.8)
    img[dentro(linea, xs, ys)] = (30, 60, 220)
    def blocco(tipo, dati):
        return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati) & 0xFFFFFFFF)
    righe = b"".join(b"\x00" + riga.tobytes() for riga in img)
    with open(percorso, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + blocco(b"IHDR", struct.pack(">IIBBBBB", larghezza, altezza, 8, 2, 0, 0, 0)) +
                blocco(b"IDAT", zlib.compress(righe, 6)) + blocco(b"IEND", b""))


def sovrapposti(a, b):
    """Whether the bounding boxes of a and b meet."""
    ax0, ay0, ax1, ay1 = a.bounds
    bx0, by0, bx1, by1 = b.bounds
    return ax0 <= bx1 and bx0 <= ax1 and ay0 <= by1 and by0 <= ay1


def giudica(parte, tagli, raggio, tolleranza, immagine=None, zona=None, macchina=False):
    esito = {"tagli": len(tagli)}
    zona = zona if zona is not None else Polygon()
    if parte.is_empty:
        return False, dict(esito, motivo="parte_vuota")
    if not tagli:
        return False, dict(esito, motivo="nessun_taglio")
    # A torch of no width still parts the sheet: a hair's breadth.
    r = max(raggio, 1e-3)
    # Each move swept on its own: GEOS (3.11) sweeps a long path that runs back beside itself (a
    # slot cut out and back a hair apart, a lead-out over its lead-in) wrongly, an edge of the
    # sweep cutting across the part millimetres from the path.
    solchi, solchiPerTaglio = [], []
    for mosse in tagli:
        propri = []
        for punti in mosse:
            fermo = all(p == punti[0] for p in punti)
            propri.append(Point(punti[0]).buffer(r, 64) if fermo else LineString(punti).buffer(r, 64))
        solchi.extend(propri)
        solchiPerTaglio.append(propri)
    taglio = unary_union(solchi)
    # The bounds of both, which are those of their union.
    x0, y0, x1, y1 = (f(a, b) for f, a, b in zip((min, min, max, max), parte.bounds, taglio.bounds))
    margine = 10 * r + 10
    foglio = box(x0 - margine, y0 - margine, x1 + margine, y1 + margine)
    resto = foglio.difference(taglio)
    pezzi = list(resto.geoms) if isinstance(resto, MultiPolygon) else [resto]
    bordo = foglio.exterior
    if immagine:
        disegna(immagine, parte, taglio, pezzi, foglio.bounds)
    componenti = list(parte.geoms) if isinstance(parte, MultiPolygon) else [parte]
    # Material the torch cannot reach, left on the part by any program: the scrap's sharp corners
    # and rounds smaller than its radius, in a scrap area it can enter at all (a hole narrower than
    # the torch is the program's to leave out and say).
    perdonato = zona
    scarto = foglio.difference(parte)
    for area in (scarto.geoms if hasattr(scarto, "geoms") else [scarto]):
        raggiunta = area.buffer(-r, 64).buffer(r, 64)
        if not raggiunta.is_empty:
            perdonato = perdonato.union(area.difference(raggiunta))
    limite = tolleranza * parte.length
    differenza = 0.0
    liberi = True
    for componente in componenti:
        # A piece the kerf was allowed to leave uncut need not fall out.
        if not zona.is_empty and componente.difference(zona).area < 1e-6:
            continue
        # A piece apart from the component's box shares nothing with it: no need to intersect.
        migliore = max(pezzi, key=lambda p: p.intersection(componente).area if sovrapposti(p, componente) else 0.0)
        mancante = componente.difference(migliore)
        differenza += migliore.difference(componente).difference(perdonato).area + \
            (mancante.difference(zona) if macchina else mancante).area
        if migliore.distance(bordo) < 1e-9:
            liberi = False
    dentro = taglio.intersection(parte.buffer(-tolleranza))
    if macchina:
        dentro = dentro.difference(zona)
    esito.update(pezzi=len(pezzi), differenza=round(differenza, 4), limite=round(limite, 4),
                 incursione=round(dentro.area, 4), liberi=int(liberi))
    if not liberi:
        return False, dict(esito, motivo="parte_non_staccata")
    if dentro.area > 1e-6:
        # How deep the torch went into the part, and where.
        c = dentro.representative_point()
        poligoni = list(dentro.geoms) if hasattr(dentro, "geoms") else [dentro]
        profondita = max((parte.boundary.distance(Point(q)) for p in poligoni if hasattr(p, "exterior")
                          for q in p.exterior.coords), default=0)
        return False, dict(esito, motivo="taglio_nella_parte", profondita=round(profondita + tolleranza, 4),
                           dove="%.3f,%.3f" % (c.x, c.y))
    # A pierce blows a crater wider than the kerf: one on the part's line marks the part.
    for mosse in tagli:
        foratura = mosse[0][0]
        if macchina and zona.contains(Point(foratura)):
            continue
        vicinanza = parte.distance(Point(foratura))
        if vicinanza < r + tolleranza - 1e-9:
            return False, dict(esito, motivo="foratura_sulla_parte", distanza=round(vicinanza, 4),
                               dove="%.3f,%.3f" % foratura)
    if differenza > limite:
        return False, dict(esito, motivo="parte_diversa")
    fuori_ordine = dopo_il_contorno(componenti, tagli, solchiPerTaglio, tolleranza, zona if macchina else None)
    if fuori_ordine:
        return False, dict(esito, motivo="foro_dopo_il_contorno", dove="%.3f,%.3f" % fuori_ordine)
    return True, dict(esito, motivo="ok")


def dopo_il_contorno(componenti, tagli, solchiPerTaglio, tolleranza, perdonata=None):
    """The pierce of a cut made after the cut that frees what holds it (a hole after its part's
    outline, an island after the hole round it), or None. Each ring of the part is freed by the cut
    that runs along most of it; every cut pierced inside the ring must come before that one. A
    pierce in the forgiven zone of a program the machine compensates is not held to it: where the
    torch is wider than the gap between an island and the hole round it, the island's cut runs
    along the hole's line too, farther than the hole's own."""
    anelli = []
    for componente in componenti:
        anelli.append(componente.exterior)
        anelli.extend(componente.interiors)
    forature = [Point(mosse[0][0]) for mosse in tagli]
    if perdonata is not None and not perdonata.is_empty:
        forature = [None if perdonata.contains(f) else f for f in forature]
    solchi = [unary_union(propri).buffer(tolleranza) for propri in solchiPerTaglio]
    for anello in anelli:
        linea = LineString(anello.coords)
        lunghezze = [linea.intersection(s).length if sovrapposti(s, linea) else 0.0 for s in solchi]
        libera = max(range(len(solchi)), key=lambda k: lunghezze[k])
        if lunghezze[libera] < 0.5 * linea.length:
            continue
        dentro = Polygon(anello.coords)
        for k in range(libera + 1, len(tagli)):
            if forature[k] is not None and dentro.contains(forature[k]):
                return forature[k].x, forature[k].y
    return None


def giudizio(argomenti):
    """One judgement: its exit code and the line it says."""
    a = argparse.ArgumentParser()
    a.add_argument("--canonico", required=True)
    a.add_argument("--parte", required=True)
    a.add_argument("--raggio", type=float, required=True)
    a.add_argument("--tolleranza", type=float, default=0.01)
    a.add_argument("--immagine", help="a picture of the sheet after the cut (PNG)")
    a.add_argument("--zona", help="areas where a kerf-limited difference is forgiven")
    a.add_argument("--macchina", action="store_true", help="in the zone a cut into the part is forgiven too")
    if argomenti[:1] == ["--dxf"] and len(argomenti) == 3:
        return scrivi_dxf(argomenti[1], argomenti[2])
    o = a.parse_args(argomenti)
    try:
        parte = leggi_parte(o.parte)
        tagli = leggi_tagli(o.canonico)
        zona = leggi_zona(o.zona) if o.zona else None
    except (OSError, ValueError, IndexError) as e:
        return 2, "motivo=illeggibile errore=%s" % e
    buono, esito = giudica(parte, tagli, o.raggio, o.tolleranza, o.immagine, zona, o.macchina)
    return (0 if buono else 1), " ".join("%s=%s" % (k, v) for k, v in esito.items())


def in_serie():
    """Many judgements in one run, as python and shapely take longer to start than most of them: each
    line of stdin holds one judgement's arguments split by tabs; each answer is one line, the exit
    code first."""
    for riga in sys.stdin:
        riga = riga.rstrip("\n")
        if not riga:
            continue
        try:
            codice, detto = giudizio(riga.split("\t"))
        except SystemExit as e:
            codice, detto = 2, "motivo=argomenti errore=%s" % e
        except Exception as e:  # a fault of the judge fails the case, not the cases after it
            codice, detto = 3, "motivo=errore_del_giudice errore=%r" % e
        print(codice, detto.replace("\n", " "), flush=True)
    return 0


def main():
    if sys.argv[1:] == ["--serie"]:
        return in_serie()
    codice, detto = giudizio(sys.argv[1:])
    print(detto)
    return codice


if __name__ == "__main__":
    sys.exit(main())
