"""The mouse cursor over the drawing view follows the command: the selection's cursor at start, the
zoom lens once "Zoom Avanti" starts from the View menu, the four-way arrow for "Pan". The X server
itself is the judge: it answers the picture of the cursor shown (XFixes), compared with the
program's cursor files."""

import ctypes
import ctypes.util
import os
import struct
import time
import unittest
import zlib

from programma import ARTEFATTI, DISEGNO, ProvaProgramma, attendi

IMMAGINI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app", "resources", "immagini")


class _ImmagineCursoreX(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursore_mostrato(display):
    """(width, height, hot x, hot y, ARGB pixels) of the cursor the X server shows, None without
    the libraries."""
    nome_x11, nome_xfixes = ctypes.util.find_library("X11"), ctypes.util.find_library("Xfixes")
    if not nome_x11 or not nome_xfixes:
        return None
    x11, xfixes = ctypes.CDLL(nome_x11), ctypes.CDLL(nome_xfixes)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_ImmagineCursoreX)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    d = x11.XOpenDisplay(display.encode())
    if not d:
        return None
    try:
        maggiore, minore = ctypes.c_int(4), ctypes.c_int(0)
        xfixes.XFixesQueryVersion(d, ctypes.byref(maggiore), ctypes.byref(minore))
        immagine = xfixes.XFixesGetCursorImage(d)
        if not immagine:
            return None
        i = immagine.contents
        pixel = [i.pixels[k] & 0xFFFFFFFF for k in range(i.width * i.height)]
        risultato = (i.width, i.height, i.xhot, i.yhot, pixel)
        x11.XFree(immagine)
        return risultato
    finally:
        x11.XCloseDisplay(d)


def cursore_del_file(id):
    """The same of a cursor file of the program (one 32-bit entry, as the drawing script writes)."""
    with open(os.path.join(IMMAGINI, "cursore_%d.cur" % id), "rb") as f:
        dati = f.read()
    larghezza, altezza, _, _, caldo_x, caldo_y, _, inizio = struct.unpack_from("<BBBBHHII", dati, 6)
    colori = dati[inizio + 40:inizio + 40 + larghezza * altezza * 4]
    pixel = [0] * (larghezza * altezza)
    for y in range(altezza):
        for x in range(larghezza):
            b, g, r, a = colori[((altezza - 1 - y) * larghezza + x) * 4:((altezza - 1 - y) * larghezza + x) * 4 + 4]
            pixel[y * larghezza + x] = (a << 24 | r << 16 | g << 8 | b) if a else 0
    return (larghezza, altezza, caldo_x, caldo_y, pixel)


def salva_cursore(cursore, nome):
    """The cursor picture enlarged four times on grey, for a person to look at."""
    w, h, _, _, pixel = cursore
    s = 4
    righe = []
    for y in range(h * s):
        riga = bytearray(b"\0")
        for x in range(w * s):
            p = pixel[(y // s) * w + x // s]
            riga += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255)) if p >> 24 else b"\x80\x90\x80"
        righe.append(bytes(riga))

    def pezzo(tipo, dati):
        return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati) & 0xFFFFFFFF)
    os.makedirs(ARTEFATTI, exist_ok=True)
    with open(os.path.join(ARTEFATTI, nome + ".png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + pezzo(b"IHDR", struct.pack(">IIBBBBB", w * s, h * s, 8, 2, 0, 0, 0)) +
                pezzo(b"IDAT", zlib.compress(b"".join(righe))) + pezzo(b"IEND", b""))


class Cursori(ProvaProgramma):

    def cursore_diventa(self, x, y, id, nome):
        """Moves the mouse a little inside the view until the cursor shown is the picture of the file."""
        atteso = cursore_del_file(id)
        passo = [0]

        def uguale():
            passo[0] = (passo[0] + 1) % 4
            self.schermo.esegui("xdotool", "mousemove", "--sync", str(x + passo[0]), str(y))
            time.sleep(0.2)
            return cursore_mostrato(self.schermo.display) == atteso
        try:
            attendi(uguale, "cursor %d over the view" % id, 30)
        finally:
            mostrato = cursore_mostrato(self.schermo.display)
            if mostrato:
                salva_cursore(mostrato, nome)

    def test_il_cursore_segue_il_comando(self):
        if cursore_mostrato(self.schermo.display) is None:
            self.skipTest("no XFixes library to read the cursor")
        disegno = self.file("cursori.qdx", DISEGNO)
        p = self.avvia(disegno)
        self.cornice(p, r"cursori\.qdx")
        cornice = self.vista_dipinta(p, r"cursori\.qdx", "program_cursori_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        x, y, w, h = self.area_vista(cornice)
        cx, cy = x + w // 2, y + h // 2
        # The selection, the program's command at start.
        self.cursore_diventa(cx, cy, 177, "program_cursori_selezione")
        # View > Zoom Avanti (its tenth item), once the menu is open.
        self.schermo.tasti("alt+v")
        self.menu_aperto(p)
        self.schermo.tasti(*["Down"] * 10, "Return")
        self.cursore_diventa(cx, cy, 150, "program_cursori_zoom")
        self.schermo.tasti("Escape")
        self.schermo.tasti("alt+v")
        self.menu_aperto(p)
        self.schermo.tasti(*["Down"] * 12, "Return")
        self.cursore_diventa(cx, cy, 152, "program_cursori_pan")
        self.schermo.schermata("program_cursori_pan_schermo")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
