"""The built program driven as a user drives it: a virtual X server with a window manager, real key
presses and clicks (xdotool), judged by the files it writes, the windows it shows and screenshots.
No test hook: what the user meets is what is tested."""

import collections
import os
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

try:
    from Xlib import X, display as xdisplay, error as xerrore
except ImportError:
    xdisplay = None

PROGRAMMA = os.environ.get("VANTREL_PROGRAMMA", "")
ARTEFATTI = os.environ.get("VANTREL_ARTEFATTI", os.path.join(tempfile.gettempdir(), "vantrel-program"))
# A loaded machine with a sanitized build starts slowly: every wait polls up to this long.
ATTESA = float(os.environ.get("VANTREL_ATTESA", "120"))


def attendi(condizione, descrizione, limite=None):
    """Polls until the condition gives a true value and returns it; fails after the limit."""
    fine = time.monotonic() + (limite or ATTESA)
    pausa = 0.025
    while True:
        valore = condizione()
        if valore:
            return valore
        if time.monotonic() > fine:
            raise AssertionError("not seen in time: " + descrizione)
        # A quick look first, then one every fifth of a second.
        pausa = min(pausa * 2, 0.2)
        time.sleep(pausa)


def tempo_di_cpu(pid):
    """(CPU ticks of all the process's threads, whether one of them runs or waits for a core);
    (None, False) for a process gone."""
    ticks, corre = 0, False
    try:
        for t in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/stat" % (pid, t)) as f:
                campi = f.read().rsplit(")", 1)[1].split()
            corre = corre or campi[0] == "R"
            ticks += int(campi[11]) + int(campi[12])
    except (OSError, ValueError, IndexError):
        return None, False
    return ticks, corre


def attendi_quiete(pids, limite=None):
    """Waits until none of the processes runs or waits for a core and none has used CPU for a
    while: the events sent have been handled and what they showed is drawn. Timers still to fire
    are not seen. A process that never settles (a dialog's preview timer, a blinking caret on a slow
    machine) is left after the limit, five seconds unless given: the test's own conditions judge
    what follows."""
    fine = time.monotonic() + (limite or 5)
    storia = []
    while time.monotonic() < fine:
        campioni = [tempo_di_cpu(pid) for pid in pids]
        storia = (storia + [tuple(t or 0 for t, _ in campioni)])[-5:]
        # A quarter of a second with at most two ticks (20 ms) of CPU for each process, none of
        # them running now: a timer's tick is allowed, handling input is not.
        if (len(storia) == 5 and not any(c for _, c in campioni) and
                all(b - a <= 2 for a, b in zip(storia[0], storia[-1]))):
            return True
        time.sleep(0.05)
    return False


class Schermo:
    """Xvfb and openbox on a free display, both ended on close; without a window manager when asked.
    Windows, their properties and the screen's pixels are read over one X connection of the test's
    own: a look costs no process of its own."""

    def __init__(self, larghezza=1280, altezza=1024, gestore=True):
        self.processi = []
        self.x = None
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (larghezza, altezza), "-nolisten", "tcp",
             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processi.append(self.xvfb)
        os.close(w)
        numero = b""
        with os.fdopen(r, "rb") as f:
            while not numero.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    break
                numero += c
        if not numero.strip():
            self.chiudi()
            raise AssertionError("Xvfb did not start")
        self.display = ":" + numero.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        if xdisplay is None:
            self.chiudi()
            raise AssertionError("python3-xlib missing: run scripts/deps")
        self.x = xdisplay.Display(self.display)
        # A window gone between two requests is not an error of the test's.
        self.x.set_error_handler(lambda *argomenti: None)
        self.radice = self.x.screen().root
        self.atomi, self.nomi_atomi = {}, {}
        # A key whose release comes late on a loaded machine must not repeat into a menu.
        if shutil.which("xset"):
            self.esegui("xset", "r", "off")
        if not gestore:
            return
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        self.processi.append(wm)
        attendi(lambda: self.proprieta(self.radice.id, "_NET_SUPPORTING_WM_CHECK"), "openbox")

    # What the X server tells of windows, as xdotool, xwininfo and xprop tell it.

    def atomo(self, nome):
        if nome not in self.atomi:
            self.atomi[nome] = self.x.intern_atom(nome)
        return self.atomi[nome]

    def nome_atomo(self, atomo):
        if atomo not in self.nomi_atomi:
            self.nomi_atomi[atomo] = self.x.get_atom_name(atomo)
        return self.nomi_atomi[atomo]

    def oggetto(self, finestra):
        return self.x.create_resource_object("window", int(finestra))

    def proprieta_grezza(self, finestra, nome):
        """(type's name, format, values) of a window's property; None when it has none or is gone."""
        try:
            valore = self.oggetto(finestra).get_full_property(self.atomo(nome), X.AnyPropertyType)
        except xerrore.XError:
            return None
        if valore is None or valore.property_type == X.NONE:
            return None
        return self.nome_atomo(valore.property_type), valore.format, valore.value

    def proprieta(self, finestra, nome):
        """A property's values: atom names for atoms, numbers for numbers, texts for texts (a list:
        a text property may hold several, split at their ends); empty when it has none."""
        grezza = self.proprieta_grezza(finestra, nome)
        if not grezza:
            return []
        tipo, formato, valori = grezza
        if tipo == "ATOM":
            return [self.nome_atomo(a) for a in valori]
        if formato == 8:
            dati = bytes(valori)
            if not dati:
                return []
            codifica = "latin-1" if tipo == "STRING" else "utf-8"
            parti = dati.split(b"\0")
            if len(parti) > 1 and not parti[-1]:
                parti.pop()
            return [d.decode(codifica, "replace") for d in parti]
        return list(valori)

    def nomi_wm(self, finestra):
        """The texts of WM_NAME, the name xdotool's search matches; [""] when there is none."""
        return self.proprieta(finestra, "WM_NAME") or [""]

    def pid_di(self, finestra):
        valori = self.proprieta(finestra, "_NET_WM_PID")
        return valori[0] if valori else None

    def attributi(self, finestra):
        try:
            return self.oggetto(finestra).get_attributes()
        except xerrore.XError:
            return None

    def figli(self, finestra):
        try:
            return [f.id for f in self.oggetto(finestra).query_tree().children]
        except xerrore.XError:
            return []

    def cerca(self, nome=None, pid=None, visibili=False, profondita=None):
        """The windows meeting every condition given, as `xdotool search --all` lists them: the
        children of the root matched in stacking order, then the children of each of them, and so
        on down (only the root's children with profondita 1). The name is a regular expression
        matched anywhere in WM_NAME, letters of either case alike."""
        modello = re.compile(nome, re.IGNORECASE) if nome is not None else None
        trovate = []

        def adatta(f):
            if pid is not None and self.pid_di(f) != pid:
                return False
            if visibili:
                a = self.attributi(f)
                if not a or a.map_state != X.IsViewable:
                    return False
            return modello is None or any(modello.search(n) for n in self.nomi_wm(f))

        def visita(finestra, livello):
            figli = self.figli(finestra)
            trovate.extend(f for f in figli if adatta(f))
            if profondita is None or livello + 1 <= profondita:
                for f in figli:
                    visita(f, livello + 1)
        visita(self.radice.id, 1)
        return trovate

    def finestre(self, nome, pid=None):
        """The visible windows whose title matches the regular expression."""
        # Every condition must hold: xdotool's default takes a window that meets any one.
        return self.cerca(nome, pid, visibili=True)

    def titolo(self, finestra):
        """The window's title as xdotool's getwindowname gives it: _NET_WM_NAME, else WM_NAME."""
        for nome in ("_NET_WM_NAME", "WM_NAME"):
            testi = self.proprieta(finestra, nome)
            if testi and testi[0]:
                return testi[0].strip()
        return ""

    def geometria(self, finestra):
        """(x, y, width, height), None for a window gone. As xdotool gives it: a framed window's
        place inside its frame is counted twice."""
        try:
            f = self.oggetto(finestra)
            g = f.get_geometry()
            albero = f.query_tree()
            if getattr(albero.parent, "id", albero.parent) in (albero.root.id, X.NONE):
                return g.x, g.y, g.width, g.height
            t = self.radice.translate_coords(f, g.x, g.y)
        except xerrore.XError:
            return None
        return t.x, t.y, g.width, g.height

    def assoluta(self, finestra):
        """(x, y, width, height) of the window on the screen as xwininfo gives it (its outer
        corner, border included); None for a window gone."""
        try:
            f = self.oggetto(finestra)
            g = f.get_geometry()
            t = self.radice.translate_coords(f, -g.border_width, -g.border_width)
        except xerrore.XError:
            return None
        return t.x, t.y, g.width, g.height

    def xwininfo(self, finestra):
        """What `xwininfo -id` prints of the window, the lines its readers look at; empty for a
        window gone."""
        try:
            f = self.oggetto(finestra)
            g = f.get_geometry()
            a = f.get_attributes()
            t = self.radice.translate_coords(f, -g.border_width, -g.border_width)
        except xerrore.XError:
            return ""
        titolo = self.titolo(finestra)
        stati = {X.IsUnmapped: "IsUnMapped", X.IsUnviewable: "IsUnviewable", X.IsViewable: "IsViewable"}
        return ("\nxwininfo: Window id: 0x%x %s\n\n" % (int(finestra), '"%s"' % titolo if titolo else "(has no name)") +
                "  Absolute upper-left X:  %d\n  Absolute upper-left Y:  %d\n" % (t.x, t.y) +
                "  Relative upper-left X:  %d\n  Relative upper-left Y:  %d\n" % (g.x, g.y) +
                "  Width: %d\n  Height: %d\n  Depth: %d\n" % (g.width, g.height, g.depth) +
                "  Border width: %d\n" % g.border_width +
                "  Class: %s\n" % ("InputOnly" if a.win_class == X.InputOnly else "InputOutput") +
                "  Map State: %s\n" % stati.get(a.map_state, "IsUnMapped") +
                "  Override Redirect State: %s\n" % ("yes" if a.override_redirect else "no") +
                "  -geometry %dx%d+%d+%d\n\n" % (g.width, g.height, t.x, t.y))

    def xprop(self, finestra, nome):
        """What `xprop -id finestra nome` prints of an atom, number, window or text property; None
        for a property of another kind (xprop itself tells it)."""
        grezza = self.proprieta_grezza(finestra, nome)
        if grezza is None:
            return "%s:  not found.\n" % nome
        tipo, formato, valori = grezza
        if tipo == "ATOM":
            testo = ", ".join(self.nome_atomo(a) for a in valori)
        elif tipo == "CARDINAL" and formato == 32:
            testo = ", ".join("%d" % v for v in valori)
        elif tipo == "WINDOW" and formato == 32:
            testo = ", ".join("window id # 0x%x" % v for v in valori)
        elif tipo in ("STRING", "UTF8_STRING") and formato == 8:
            testo = ", ".join('"%s"' % t for t in self.proprieta(finestra, nome))
            if not valori:
                testo = ""
        elif formato == 32 and tipo.startswith("_"):
            testo = ", ".join("0x%x" % v for v in valori)
        else:
            return None
        if tipo == "WINDOW":
            return "%s(%s): %s\n" % (nome, tipo, testo)
        return "%s(%s) = %s\n" % (nome, tipo, testo)

    def ricerca_xdotool(self, argomenti):
        """The windows `xdotool search` would list for its options --all, --onlyvisible, --maxdepth,
        --pid and --name; None for other options."""
        nome = pid = profondita = None
        visibili = tutte = False
        i = 0
        while i < len(argomenti):
            a = argomenti[i]
            if a == "--all":
                tutte = True
            elif a == "--onlyvisible":
                visibili = True
            elif a in ("--maxdepth", "--pid", "--name") and i + 1 < len(argomenti):
                valore = argomenti[i + 1]
                i += 1
                if a == "--name":
                    nome = valore
                elif not valore.lstrip("-").isdigit():
                    return None
                elif a == "--pid":
                    pid = int(valore)
                elif int(valore) >= 0:
                    profondita = int(valore)
            else:
                return None
            i += 1
        # Without --all a window meeting any one condition is taken: only one condition is the same.
        if not tutte and sum(c is not None and c is not False for c in (nome, pid, visibili or None)) > 1:
            return None
        return self.cerca(nome, pid, visibili, profondita)

    def risposta(self, comando):
        """The text a window query (xdotool search, getwindowname and getwindowgeometry --shell;
        xwininfo -id; xprop -id with a property) prints, told over the test's connection; None
        for any other command, which is run."""
        comando = [str(c) for c in comando]
        try:
            if comando[:2] == ["xdotool", "search"]:
                trovate = self.ricerca_xdotool(comando[2:])
                return None if trovate is None else "".join("%d\n" % f for f in trovate)
            if comando[:2] == ["xdotool", "getwindowname"] and len(comando) == 3:
                return self.titolo(int(comando[2])) + "\n"
            if comando[:3] == ["xdotool", "getwindowgeometry", "--shell"] and len(comando) == 4:
                g = self.geometria(int(comando[3]))
                return "" if g is None else "WINDOW=%d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d\nSCREEN=0\n" % (
                    (int(comando[3]),) + g)
            if comando[:2] == ["xwininfo", "-id"] and len(comando) == 3:
                return self.xwininfo(int(comando[2], 0))
            if comando[:2] == ["xprop", "-id"] and len(comando) == 4:
                return self.xprop(int(comando[2], 0), comando[3])
        except ValueError:
            return None
        return None

    def uscita(self, comando):
        testo = self.risposta(comando) if self.x else None
        if testo is not None:
            return testo
        p = subprocess.run(comando, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
        return p.stdout.decode("utf-8", "replace")

    def esegui(self, *comando):
        subprocess.run(list(comando), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=60, check=False)

    def attiva(self, finestra):
        self.esegui("xdotool", "windowactivate", "--sync", str(finestra))

    def tasti(self, *tasti):
        for t in tasti:
            self.esegui("xdotool", "key", "--clearmodifiers", t)
            time.sleep(0.15)

    def scrivi(self, testo):
        # A letter the keyboard map lacks gets a free key of its own first: xdotool would map one
        # for each press and take it back at once, and a busy program may read the map after that.
        nuove = [c for c in dict.fromkeys(testo) if ord(c) > 126 and c not in getattr(self, "mappate", set())]
        if nuove:
            self.mappate = getattr(self, "mappate", set())
            liberi = [r.split()[1] for r in self.uscita(["xmodmap", "-pke"]).splitlines()
                      if r.startswith("keycode") and r.rstrip().endswith("=")]
            for c, tasto in zip(nuove, reversed(liberi)):
                simbolo = "0x%x" % ord(c) if ord(c) < 0x100 else "U%04X" % ord(c)
                self.esegui("xmodmap", "-e", "keycode %s = %s" % (tasto, simbolo))
                self.mappate.add(c)
            time.sleep(0.5)
        self.esegui("xdotool", "type", "--delay", "40", testo)

    def clic(self, x, y, pulsante=1):
        self.esegui("xdotool", "mousemove", "--sync", str(x), str(y))
        time.sleep(0.1)
        self.esegui("xdotool", "click", str(pulsante))
        time.sleep(0.2)

    def cattura(self, rettangolo=None):
        """The whole screen (or the rectangle (x, y, w, h) of it, as a picture of its own) as
        (width, height, rgb bytes), read in bands: one reply of the whole screen is slow to gather."""
        g = self.radice.get_geometry()
        x0, y0, larghezza, altezza = 0, 0, g.width, g.height
        if rettangolo:
            x0, y0 = max(0, rettangolo[0]), max(0, rettangolo[1])
            larghezza = max(1, min(g.width, rettangolo[0] + rettangolo[2]) - x0)
            altezza = max(1, min(g.height, rettangolo[1] + rettangolo[3]) - y0)
        rgb = bytearray(larghezza * altezza * 3)
        banda = 128
        for y in range(0, altezza, banda):
            h = min(banda, altezza - y)
            dati = self.radice.get_image(x0, y0 + y, larghezza, h, X.ZPixmap, 0xffffffff).data
            # A 24-bit screen gives four bytes a pixel, blue first.
            inizio, fine = y * larghezza * 3, (y + h) * larghezza * 3
            rgb[inizio:fine:3] = dati[2::4]
            rgb[inizio + 1:fine:3] = dati[1::4]
            rgb[inizio + 2:fine:3] = dati[0::4]
        return larghezza, altezza, bytes(rgb)

    def schermata(self, nome):
        """The screen saved as a PNG in the artefacts, for a person to look at; its pixels are kept
        for pixel()."""
        os.makedirs(ARTEFATTI, exist_ok=True)
        percorso = os.path.join(ARTEFATTI, nome + ".png")
        pixel = self.cattura()
        scrivi_png(percorso, pixel)
        stato = os.stat(percorso)
        self.ultima = ((percorso, stato.st_mtime_ns, stato.st_size), pixel)
        return percorso

    def pixel(self, png):
        """The screenshot as (width, height, rgb bytes): the last one's kept pixels, another
        picture converted once."""
        stato = os.stat(png)
        chiave = (png, stato.st_mtime_ns, stato.st_size)
        if getattr(self, "ultima", None) and self.ultima[0] == chiave:
            return self.ultima[1]
        dati = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE, check=True).stdout
        parti = dati.split(maxsplit=4)
        self.ultima = (chiave, (int(parti[1]), int(parti[2]), parti[4]))
        return self.ultima[1]

    def chiudi(self):
        if self.x:
            self.x.close()
            self.x = None
        for p in reversed(self.processi):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def scrivi_png(percorso, pixel):
    """An RGB picture (width, height, rgb bytes) as a PNG file."""
    larghezza, altezza, rgb = pixel
    riga = larghezza * 3
    grezzi = b"".join(b"\0" + rgb[y * riga:(y + 1) * riga] for y in range(altezza))

    def blocco(tipo, dati):
        return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati))
    with open(percorso, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + blocco(b"IHDR", struct.pack(">IIBBBBB", larghezza, altezza, 8, 2, 0, 0, 0)) +
                blocco(b"IDAT", zlib.compress(grezzi, 1)) + blocco(b"IEND", b""))


def colori_in(pixel, rettangolo):
    """The count of each colour inside the rectangle (x, y, w, h) of a screenshot."""
    larghezza, altezza, rgb = pixel
    x0, y0, w, h = rettangolo
    conti = collections.Counter()
    for y in range(max(0, y0), min(altezza, y0 + h)):
        riga = rgb[(y * larghezza + max(0, x0)) * 3:(y * larghezza + min(larghezza, x0 + w)) * 3]
        # Counted as (r, g, b) tuples in C, given back as the bytes of each colour.
        conti.update(zip(riga[0::3], riga[1::3], riga[2::3]))
    return {bytes(c): n for c, n in conti.items()}


def registro_utente(valori):
    """The user settings file ("HKEY_CURRENT_USER.reg" in the settings folder) with the given
    values under the program's key."""
    righe = ["VANTREL REGISTRY 1", "", "[HKEY_CURRENT_USER\\SOFTWARE\\Fendra]"]
    for nome, valore in valori.items():
        righe.append('"%s"="%s"' % (nome, valore.replace("\\", "\\\\").replace('"', '\\"')))
    return "\n".join(righe) + "\n"


# "Backup"/"Copia" = 1: the first save of a drawing keeps its old file as ".bak".
REGISTRO_BACKUP = ("VANTREL REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Fendra\\Vantrel\\Backup]\n"
                   "\"Copia\"=dword:00000001\n")


def righe_segmenti(percorso):
    """The segment records of a drawing file."""
    with open(percorso, errors="replace") as f:
        return [r.strip() for r in f if r.startswith("2,")]


# A drawing as the program writes one: two layers, four lines.
DISEGNO = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "200,2,43,1,0,12,Due\n"
           "2,0,0,400,0,14,1,1,1\n"
           "2,400,0,400,250,14,1,1,1\n"
           "2,400,250,0,250,14,1,1,1\n"
           "2,0,250,0,0,12,1,1,2\n")


# SANE's test backend: one colour scanner giving a small colour pattern.
SANE_DLL = "test\n"
SANE_TEST = ("number_of_devices 1\nmode Color\ndepth 8\nresolution 50\ntest-picture \"Color pattern\"\n"
             "tl_x 0\ntl_y 0\nbr_x 40\nbr_y 30\n")


def record(percorso):
    """The records of a comma-separated file (a cutting program), split in fields."""
    with open(percorso, errors="replace") as f:
        return [r.rstrip("\r\n").split(",") for r in f if r.strip()]


def in_iso(righe):
    """The CLF's moves as ISO code: rapid G0, line G1, arc G2/G3 with its centre as I, J."""
    iso, x, y = ["G21 G17 G90 G40 F1000"], 0.0, 0.0
    for c in righe:
        if c[0] in ("1", "2"):
            iso.append("%s X%s Y%s" % ("G0" if c[0] == "1" else "G1", c[2], c[3]))
            x, y = float(c[2]), float(c[3])
        elif c[0] == "3":
            iso.append("%s X%s Y%s I%.6f J%.6f" % ("G2" if float(c[6]) < 0 else "G3", c[2], c[3],
                                                 float(c[4]) - x, float(c[5]) - y))
            x, y = float(c[2]), float(c[3])
    return "\n".join(iso + ["M2"]) + "\n"


def pixel_in(pixel, x, y):
    larghezza, _, rgb = pixel
    i = (y * larghezza + x) * 3
    return tuple(rgb[i:i + 3])


def luce_telecamera(pixel, x, y, corpo=20):
    """Whether the screenshot's point is the red light of the image toolbar's camera button: grey
    just below it, the blue lens below on its right and at least `corpo` grey pixels of its body."""
    larghezza, altezza, _ = pixel
    return pixel_in(pixel, x, y) == (200, 0, 0) and any(
        pixel_in(pixel, x, y + k) == (90, 90, 90) for k in (2, 3, 4)) and any(
        pixel_in(pixel, x + dx, y + dy) == (0, 0, 170)
        for dx in range(0, 9) for dy in range(2, 10) if 0 <= y + dy < altezza and x + dx < larghezza) and sum(
        pixel_in(pixel, x + dx, y + dy) == (90, 90, 90)
        for dx in range(-1, 10) for dy in range(3, 10) if 0 <= y + dy < altezza and 0 <= x + dx < larghezza) >= corpo


def luci_telecamera(pixel, corpo=20):
    """The camera buttons' red lights in the screenshot's top 300 rows, row by row."""
    larghezza, altezza, _ = pixel
    for y in range(0, min(altezza - 5, 300)):
        for x in range(larghezza):
            if luce_telecamera(pixel, x, y, corpo):
                yield x, y


def righe_file(percorso):
    with open(percorso, errors="replace") as f:
        return f.read().splitlines()


class ProvaProgramma(unittest.TestCase):
    """One X server and one settings folder per test."""

    def configura_sane(self):
        """SANE reads its configuration from the test's own folder: only the test backend."""
        cartella = os.path.join(self.cartella, "sane")
        os.makedirs(cartella)
        for nome, testo in (("dll.conf", SANE_DLL), ("test.conf", SANE_TEST)):
            with open(os.path.join(cartella, nome), "w") as f:
                f.write(testo)
        self.schermo.env["SANE_CONFIG_DIR"] = cartella

    def setUp(self):
        if not PROGRAMMA or not os.access(PROGRAMMA, os.X_OK):
            self.skipTest("program not built: " + PROGRAMMA)
        for strumento in ("Xvfb", "openbox", "xdotool", "xprop", "import"):
            if not shutil.which(strumento):
                self.fail(strumento + " missing: run scripts/deps")
        self.cartella = tempfile.mkdtemp(prefix="vantrel-program-")
        self.schermo = Schermo()
        self.programmi = []
        self.avvisi_componente = []
        self.logs = []

    def tearDown(self):
        # The screen as the test left it, for a person to look at.
        self.schermo.schermata("program_fine_" + self._testMethodName)
        for p in self.programmi:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.schermo.chiudi()
        for log in self.logs:
            log.close()
        shutil.rmtree(self.cartella, ignore_errors=True)

    def file(self, nome, testo=None):
        percorso = os.path.join(self.cartella, nome)
        if testo is not None:
            with open(percorso, "w", newline="") as f:
                f.write(testo)
        return percorso

    def avvia(self, *argomenti):
        casa = os.path.join(self.cartella, "casa")
        os.makedirs(os.path.join(casa, "home"), exist_ok=True)
        env = dict(self.schermo.env, VANTREL_HOME=casa, XDG_STATE_HOME=os.path.join(casa, "stato"),
                   HOME=os.path.join(casa, "home"), XDG_CONFIG_HOME=os.path.join(casa, "config"),
                   QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   # Qt and the X libraries keep caches the leak check would report.
                   ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        self.log = open(os.path.join(self.cartella, "programma-%d.log" % len(self.programmi)), "w")
        self.logs.append(self.log)
        p = subprocess.Popen([PROGRAMMA] + list(argomenti), env=env, cwd=self.cartella, stdout=self.log,
                             stderr=subprocess.STDOUT)
        self.programmi.append(p)
        return p

    def cornice(self, p, titolo):
        """The main frame once its title names the drawing. The parameters component's own boxes
        at start (a fresh data folder has no texts database) are answered and kept as pictures."""
        def trovata():
            self.rispondi_componente(p)
            return self.schermo.finestre(titolo, p.pid)
        return attendi(trovata, "frame '%s'" % titolo)[0]

    def rispondi_componente(self, p):
        self.vivo(p)
        for componente in self.schermo.finestre("^ZEVparamset$", p.pid):
            self.schermo.schermata("program_componente_%d" % len(self.avvisi_componente))
            self.avvisi_componente.append(componente)
            self.schermo.attiva(componente)
            self.schermo.tasti("Return")

    def vivo(self, p):
        if p.poll() is not None:
            raise AssertionError("the program ended (%d): %s" % (p.returncode, self.registro()))
        return True

    def quieto(self, p=None, limite=None):
        """The program (every one started when none is named), the X server and the window manager
        idle: what the last keys and clicks asked is done and drawn."""
        programmi = [p] if p else [q for q in self.programmi if q.poll() is None]
        attendi_quiete([q.pid for q in programmi + self.schermo.processi], limite)

    def finestra_di_avvio(self, p):
        """The start picture shown (a 480 x 300 window titled with the program's name, up for three
        seconds): a list of it, empty once it has gone."""
        # Mapped or not yet: it takes the first input from its creation until it is destroyed. Its
        # title is only in _NET_WM_NAME, which xdotool's search does not read: every window of the
        # program, then its size and name.
        return [f for f in self.schermo.cerca("", p.pid) if (self.schermo.geometria(f) or (0, 0, 0, 0))[2:] == (480, 300)
                and self.schermo.titolo(f) == "Vantrel"]

    def avvio_chiuso(self, p):
        """The start picture gone: while it is up, the first key or click only closes it."""
        attendi(lambda: self.vivo(p) and not self.finestra_di_avvio(p), "the start picture closed")

    def pronto(self, p):
        """The program ready for input after its start: the start picture seen and gone, and the
        program idle. The picture comes up once the frame and the drawing are, for three seconds,
        and the frame's own first timers (one second) fire while it is up. It is looked for up to
        three seconds: it may have come and gone while the view was waited for."""
        inizio = time.monotonic()
        attendi(lambda: self.vivo(p) and (self.finestra_di_avvio(p) or time.monotonic() - inizio > 3),
                "the start picture")
        self.avvio_chiuso(p)
        self.quieto(p)

    def registro(self):
        self.log.flush()
        with open(self.log.name, errors="replace") as f:
            testo = f.read()
        # A sanitizer's report is kept whole from its first line: its first frames say where.
        rapporto = testo.find("ERROR: AddressSanitizer")
        if rapporto < 0:
            rapporto = testo.find("runtime error:")
        return testo[rapporto:rapporto + 20000] if rapporto >= 0 else testo[-3000:]

    def modale(self, finestra):
        return "_NET_WM_STATE_MODAL" in self.schermo.proprieta(finestra, "_NET_WM_STATE")

    def domande(self, p):
        """The program's message boxes: modal windows titled with its name alone."""
        return [f for f in self.schermo.finestre("^Vantrel$", p.pid) if self.modale(f)]

    def domanda(self, p):
        return attendi(lambda: self.vivo(p) and self.domande(p), "message box")[0]

    def nessuna_domanda(self, p, per=3.0):
        """No message box once the program has settled (at most `per` seconds of looking before that)."""
        fine = time.monotonic() + per
        while time.monotonic() < fine:
            if self.domande(p):
                return False
            if attendi_quiete([p.pid] + [q.pid for q in self.schermo.processi], 0.3):
                break
        return not self.domande(p)

    def punto_da_tastiera(self, p, x, y):
        """Enter opens "Posizione del cursore da tastiera"; X and Y typed, OK by Enter."""
        self.schermo.tasti("Return")
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Posizione d", p.pid),
                           "the keyboard point dialog")[0]
        self.schermo.attiva(finestra)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(str(x))
        self.schermo.tasti("Tab", "ctrl+a")
        self.schermo.scrivi(str(y))
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Posizione d", p.pid), "the dialog closed")
        self.quieto(p)

    def menu_aperti(self, p):
        """The program's drop-down menus and submenus shown. Qt maps them override-redirect, so
        they are children of the root with no frame, and names them only by _NET_WM_NAME, which
        xdotool's --name does not read. Their window type says menu only the first time a menu
        opens, so the root's visible override-redirect children of the program are taken, less
        those typed as something else (tool tips, combo lists)."""
        menu = []
        for f in self.schermo.cerca(pid=p.pid, visibili=True, profondita=1):
            attributi = self.schermo.attributi(f)
            if not attributi or not attributi.override_redirect:
                continue
            tipo = " ".join(self.schermo.proprieta(f, "_NET_WM_WINDOW_TYPE"))
            if not any(t in tipo for t in ("_TOOLTIP", "_COMBO", "_NOTIFICATION", "_SPLASH", "_DND")):
                menu.append(f)
        return menu

    def menu_aperto(self, p, quanti=1):
        """Waits until at least `quanti` menus of the program are shown (2: a menu and the submenu
        a key opened from it), so that the keys for a menu follow its showing, not a guessed wait."""
        def aperti():
            menu = self.vivo(p) and self.menu_aperti(p)
            return len(menu or []) >= quanti and menu
        return attendi(aperti, "%d open menus" % quanti)

    def apri_menu(self, p, cornice, tasto, clic=None):
        """The frame activated and the menu's key pressed until the menu shows: on a machine loaded
        far past its cores the key, sent just after a picture was loaded, was lost twice with the
        frame active. Then Esc (the menu bar left in its Alt mode) and the key again, and last a
        click on the menu's title (`clic`, from the frame's corner), as a user would."""
        def mostrato(limite):
            try:
                return attendi(lambda: self.vivo(p) and self.menu_aperti(p), "the menu shown", limite)
            except AssertionError:
                self.schermo.schermata("program_menu_non_aperto")
                return None
        self.schermo.attiva(cornice)
        self.schermo.tasti(tasto)
        if mostrato(20):
            return
        self.schermo.attiva(cornice)
        self.schermo.tasti("Escape", tasto)
        if mostrato(20) or not clic:
            return self.menu_aperto(p)
        x, y, _, _ = self.schermo.geometria(cornice)
        self.schermo.clic(x + clic[0], y + clic[1])
        self.menu_aperto(p)

    def menu_chiuso(self, p):
        """Waits until no menu of the program is shown: a click sent while one is still open on a
        loaded machine lands on the menu. A menu not yet open counts as closed: the keys that open
        it are best followed by menu_aperto."""
        attendi(lambda: self.vivo(p) and not self.menu_aperti(p), "the menu closed")

    def facce_menu(self, p):
        """The open menus as (rectangle on the screen, the colour of their face: the commonest in
        them), taken before the item is chosen, for lavoro_con_avanzamento."""
        facce = []
        for m in self.menu_aperti(p):
            r = self.schermo.assoluta(m)
            if r:
                conti = colori_in(self.schermo.cattura(r), (0, 0, r[2], r[3]))
                facce.append((r, max(conti, key=conti.get)))
        return facce

    def finestre_avanzamento(self, p, cornice):
        """The progress window: a small window of the program that is no message box, apart from
        the frame."""
        finestre = []
        for f in self.schermo.finestre("", p.pid):
            g = self.schermo.geometria(f)
            if f != cornice and g and 150 < g[2] < 700 and 30 < g[3] < 250 and not self.modale(f):
                finestre.append(f)
        return finestre

    def lavoro_con_avanzamento(self, p, cornice, nome, menu=()):
        """The screen judged while the work just started shows its progress: from the window's
        showing on, before the program has worked a tenth of a second more, the window is painted
        (its grey face with its text, not an empty frame) and none of the menus chosen from (`menu`,
        from facce_menu) is left drawn over the view around it. The screen then is kept as `nome`."""
        f = attendi(lambda: self.vivo(p) and self.finestre_avanzamento(p, cornice), "the progress window", 120)[0]
        prima = tempo_di_cpu(p.pid)[0]
        vista = self.area_vista(cornice, tutta=True)
        while True:
            g = self.schermo.assoluta(f)
            finestra = g and colori_in(self.schermo.cattura(g), (0, 0, g[2], g[3]))
            # The face of a Qt dialog and the dark pixels of its text.
            dipinta = bool(finestra) and (finestra.get(b"\xef\xef\xef", 0) > g[2] * g[3] // 3 and
                                          sum(n for c, n in finestra.items() if max(c) < 96) > 30)
            rimasti = []
            for r, faccia in menu:
                x0, y0 = max(r[0], vista[0]), max(r[1], vista[1])
                x1, y1 = min(r[0] + r[2], vista[0] + vista[2]), min(r[1] + r[3], vista[1] + vista[3])
                if x1 <= x0 or y1 <= y0:
                    continue
                pixel = self.schermo.cattura((x0, y0, x1 - x0, y1 - y0))
                dentro = colori_in(pixel, (0, 0, x1 - x0, y1 - y0)).get(faccia, 0)
                if g:
                    # The progress window (and its frame) may lie on the menu's place.
                    sx0, sy0 = max(x0, g[0] - 10), max(y0, g[1] - 30)
                    sx1, sy1 = min(x1, g[0] + g[2] + 10), min(y1, g[1] + g[3] + 10)
                    if sx1 > sx0 and sy1 > sy0:
                        dentro -= colori_in(pixel, (sx0 - x0, sy0 - y0, sx1 - sx0, sy1 - sy0)).get(faccia, 0)
                if dentro > (x1 - x0) * (y1 - y0) // 10:
                    rimasti.append(r)
            su = self.vivo(p) and f in self.finestre_avanzamento(p, cornice)
            lavoro = tempo_di_cpu(p.pid)[0] - prima
            # Painted, the window was on the screen when it was looked at.
            if dipinta and not rimasti:
                self.schermo.schermata(nome)
                return f
            if not su or lavoro > 10:
                self.schermo.schermata(nome)
                self.fail("%s: after %d ms of work the progress window %s%s" % (
                    nome, 10 * lavoro, "is still an empty frame" if not dipinta else "is painted",
                    ", a menu is still drawn over the view" if rimasti else "") +
                    ("" if su else " (it went meanwhile)"))

    def finito(self, p, limite=None):
        attendi(lambda: p.poll() is not None, "program ended", limite)
        return p.returncode

    def area_vista(self, cornice, tutta=False):
        x, y, w, h = self.schermo.geometria(cornice)
        if tutta:
            # Below the bars, right of the snap bar: the maximised child's view.
            return (x + 40, y + 150, w - 40, h - 190)
        # The lower middle of the view, clear of the drawing's outline.
        return (x + w // 4, y + h // 2, w // 2, h // 3)

    def vista_dipinta(self, p, titolo, nome):
        """The frame (found again each time: Qt may map it more than once while it starts) once
        a screenshot shows the drawing's green or white lines in its view (the background is a blue
        gradient, a blank view grey; black lines are drawn white on the dark background)."""
        def dipinta():
            self.rispondi_componente(p)
            trovate = self.schermo.finestre(titolo, p.pid)
            geometria = trovate and self.schermo.geometria(trovate[0])
            if not geometria:
                return None
            png = self.schermo.schermata(nome)
            conti = colori_in(self.schermo.pixel(png), self.area_vista(trovate[0], tutta=True))
            verdi = sum(n for c, n in conti.items() if (c[1] > c[0] + 60 and c[1] > c[2] + 60) or min(c) >= 250)
            return verdi > 200 and trovate[0]
        return attendi(dipinta, "a painted view in " + nome)

    def combo_livelli_scritto(self, cornice, nome):
        """The layer combo (the first row's fourth field) shows a layer's name: dark text pixels in it."""
        x, y, w, h = self.schermo.geometria(cornice)
        png = self.schermo.schermata(nome)
        conti = colori_in(self.schermo.pixel(png), (x + 264, y + 4, 80, 16))
        return sum(n for c, n in conti.items() if max(c) < 100) > 20

    def vista_a_tutto_campo(self, cornice, nome):
        """The child fills the frame: the lower right of the client is the view, not the empty
        grey of the MDI area."""
        x, y, w, h = self.schermo.geometria(cornice)
        png = self.schermo.schermata(nome)
        conti = colori_in(self.schermo.pixel(png), (x + w // 2, y + h // 2, w // 2 - 40, h // 2 - 60))
        grigi = sum(n for c, n in conti.items() if c[0] == c[1] == c[2] and 140 <= c[0] <= 180)
        return grigi < 100

    def apri_combo_livelli(self, cornice):
        x, y, w, h = self.schermo.geometria(cornice)
        self.schermo.clic(x + 300, y + 13)

    def disegna_linea(self, cornice, dx):
        x, y, w, h = self.area_vista(cornice)
        self.schermo.clic(x + w // 3 + dx, y + h // 3)
        self.schermo.clic(x + 2 * w // 3 + dx, y + 2 * h // 3)

    def linea_da_menu(self, cornice, dx):
        """Crea > Linee > Due punti by the keyboard, two clicks, Esc."""
        self.schermo.tasti("alt+c", "Down", "Right", "Return")
        self.disegna_linea(cornice, dx)
        self.schermo.tasti("Escape")

    def salva_e_leggi(self, leggi, condizione, descrizione):
        """Ctrl+S, then what `leggi` reads of the saved drawing once the condition holds of it."""
        self.schermo.tasti("ctrl+s")

        def letti():
            e = leggi()
            return condizione(e) and e
        return attendi(letti, descrizione)

    def salva_e_attendi(self, percorso, segmenti):
        self.schermo.tasti("ctrl+s")
        return attendi(lambda: len(righe_segmenti(percorso)) == segmenti and righe_segmenti(percorso),
                       "%d segments saved" % segmenti)


    def avvia_disegno(self, disegno, titolo, nome):
        """The program started on the drawing: its frame once the view is painted and the program
        ready (the start picture takes the first input to close itself), activated."""
        p = self.avvia(disegno)
        cornice = self.vista_dipinta(p, titolo, nome)
        self.pronto(p)
        self.schermo.attiva(cornice)
        return p, cornice

    def mostrata(self, p, titolo):
        """The program's first window whose title matches, once shown."""
        return attendi(lambda: self.vivo(p) and self.schermo.finestre(titolo, p.pid), titolo)[0]

    def conferma(self, p, titolo, descrizione):
        """The window titled so, once shown, answered by Enter; waits until it has gone."""
        self.schermo.attiva(self.mostrata(p, titolo))
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre(titolo, p.pid), descrizione)

    def punti_verdi(self, cornice, nome, passo=1):
        """The screen points of the drawing's green lines in the whole view, from a screenshot
        named so (every `passo`-th column)."""
        larghezza, altezza, rgb = self.schermo.pixel(self.schermo.schermata(nome))
        vx, vy, vw, vh = self.area_vista(cornice, tutta=True)
        verdi = []
        for y in range(max(vy, 0), min(vy + vh, altezza)):
            for x in range(max(vx, 0), min(vx + vw, larghezza), passo):
                i = 3 * (y * larghezza + x)
                if rgb[i + 1] > rgb[i] + 60 and rgb[i + 1] > rgb[i + 2] + 60:
                    verdi.append((x, y))
        return verdi

    def rettangolo_sullo_schermo(self, cornice, nome):
        """A function from drawing points to screen points: the drawing's green rectangle
        (0, 0)-(400, 250) found in a screenshot of the view."""
        verdi = self.punti_verdi(cornice, nome)
        self.assertTrue(verdi, "the rectangle drawn")
        fondo, cima = max(y for x, y in verdi), min(y for x, y in verdi)
        sinistra = min(x for x, y in verdi if y == fondo)
        destra = max(x for x, y in verdi if y == fondo)
        return lambda wx, wy: (round(sinistra + wx / 400 * (destra - sinistra)), round(fondo - wy / 250 * (fondo - cima)))

    def geometria_assoluta(self, finestra):
        """(x, y, width, height) of a window on the screen, whatever frame the window manager gave it."""
        geometria = self.schermo.assoluta(finestra)
        if geometria is None:
            raise KeyError("window gone: %s" % finestra)
        return geometria

    def menu_intarsio(self, cornice, giu):
        """Strumenti (seven menus right of Crea) > Intarsio (third from the end, above Navigator and
        Filo) > the entry `giu` rows down."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c", *(["Right"] * 7))
        self.quieto()
        self.schermo.tasti("Up", "Up", "Up", "Right")
        self.quieto()
        self.schermo.tasti(*(["Down"] * giu), "Return")

    def cartella_clf(self):
        """The cutting programs' folder, named in the user settings the program starts with."""
        casa = os.path.join(self.cartella, "casa")
        clf = os.path.join(self.cartella, "clf")
        for c in (casa, clf):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_cartella_clf(clf))
        return clf

    def clic_in_dialogo(self, finestra, larghezza_du, altezza_du, x_du, y_du):
        """A click at a point given in the dialog's own units (its template's width and height)."""
        x, y, w, h = self.geometria_assoluta(finestra)
        self.schermo.clic(x + int(x_du * w / larghezza_du), y + int(y_du * h / altezza_du))

    def chiudi_domande(self, p, nome):
        """Every message box answered with Return, each kept as a picture; their count."""
        n = 0
        while not self.nessuna_domanda(p, 2.0):
            self.schermo.schermata("%s_%d" % (nome, n))
            self.schermo.attiva(self.domande(p)[0])
            self.schermo.tasti("Return")
            n += 1
            self.quieto()
        return n

    def scrivi_valore(self, p, valore, schermata=None):
        """The program's value dialog (titled with its name alone) once shown, a picture of it when
        named, the value typed over its own, Enter; waits until it has gone."""
        finestra = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Vantrel$", p.pid), "the value dialog")[0]
        if schermata:
            self.schermo.schermata(schermata)
        self.schermo.attiva(finestra)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(valore)
        self.schermo.tasti("Return")
        attendi(lambda: not self.schermo.finestre("^Vantrel$", p.pid), "the value given")

    def linee_dall_immagine(self, p, cornice, soglia, nome, modulo=None):
        """Modifica > "Linee dall'immagine..." (the last item), the threshold typed (a picture of the
        form when named), OK; a picture of the lines, no message, the frame active again."""
        self.apri_menu(p, cornice, "alt+m", (85, -10))
        self.schermo.tasti("Up", "Return")
        finestra = self.mostrata(p, "^Vettorializzatore$")
        if modulo:
            self.quieto(p)
            self.schermo.schermata(modulo)
        self.schermo.attiva(finestra)
        self.schermo.tasti("ctrl+a")
        self.schermo.scrivi(soglia)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Vettorializzatore$", p.pid), "the form closed")
        self.quieto(p)
        self.schermo.schermata(nome)
        self.assertFalse(self.domande(p), "lines traced without a message")
        self.schermo.attiva(cornice)

    def elenco_blocchi(self, p):
        """Blocchi (four menus right of File) > "Elenco...", its last item: the block list, the window
        of that title the command opens (a tool bar may carry the same title)."""
        prima = set(self.schermo.finestre("^Blocchi$", p.pid))
        self.schermo.tasti("alt+f", "Right", "Right", "Right", "Right", "Up", "Return")
        return attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre("^Blocchi$", p.pid)
                                                 if f not in prima], "the block list")[0]

    def voce_modifica(self, p, giu, nome):
        """Modifica by the keyboard, `giu` rows below its first enabled item, a picture of the open
        menu, Enter."""
        self.schermo.tasti("alt+m", *(["Down"] * giu))
        self.menu_aperto(p)
        self.quieto(p)
        self.schermo.schermata(nome)
        self.schermo.tasti("Return")
        self.menu_chiuso(p)

    def voce_attacchi(self, p, cornice, giu):
        """Crea > Attacchi (the menu's last entry) > the entry `giu` rows below its first."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("alt+c")
        self.menu_aperto(p)
        self.schermo.tasti("Up", "Right")
        self.menu_aperto(p, 2)
        self.schermo.tasti(*(["Down"] * giu))
        self.schermo.tasti("Return")
        self.menu_chiuso(p)

    def parametri_attacco(self, p, valori=(), schermata=None):
        """The lead-in form: the values typed from its first field (Tab to the next), a picture when
        named, Enter for OK; waits until it has gone."""
        self.schermo.attiva(self.mostrata(p, "^Parametri dell'attacco$"))
        for valore in valori:
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi(valore)
            self.schermo.tasti("Tab")
        if schermata:
            self.schermo.schermata(schermata)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Parametri dell'attacco$", p.pid),
                "the form closed")

    def scegli(self, punto):
        """A click at the screen point, the pointer held there first (the program has seen it
        arrive); then what the click makes, done."""
        self.schermo.esegui("xdotool", "mousemove", "--sync", *map(str, punto))
        self.quieto()
        self.schermo.esegui("xdotool", "click", "1")
        self.quieto()

    def crea_attacchi(self, p, cornice, giu, punto, dove, valori=(), avvisi=False):
        """Crea > Attacchi, the entry `giu` rows below its first, the lead-in form with the values
        typed, a pick on each drawing point of `dove` (punto maps it to the screen; with `avvisi`
        an "Attenzione" notice after a pick is answered), Esc."""
        self.voce_attacchi(p, cornice, giu)
        self.parametri_attacco(p, valori)
        for x, y in dove:
            self.scegli(punto(x, y))
            if avvisi:
                for avviso in self.schermo.finestre("^Attenzione$", p.pid):
                    self.schermo.attiva(avviso)
                    self.schermo.tasti("Return")
                    self.quieto(p)
        self.schermo.tasti("Escape")

    def record_scritti(self, percorso):
        """The records of the cutting program once the file is there."""
        attendi(lambda: os.path.exists(percorso), os.path.basename(percorso) + " written", 30)
        return record(percorso)

    def davanti(self, finestra):
        """No window of the program lies over the window: the progress window stays above all
        others and the window manager does not place it, so it is a child of the root named
        "Vantrel"; one shown over the window covers it."""
        gx, gy, gw, gh = self.schermo.geometria(finestra)
        for f in self.schermo.figli(self.schermo.radice.id):
            if self.schermo.titolo(f) != "Vantrel":
                continue
            attributi = self.schermo.attributi(f)
            geometria = attributi and attributi.map_state == X.IsViewable and self.schermo.assoluta(f)
            if not geometria:
                continue
            x, y, w, h = geometria
            if x < gx + gw and gx < x + w and y < gy + gh and gy < y + h:
                return False
        return True

    def chiedi_kerf(self, p, cornice, kerf, nome=None):
        """"Scrive il CLF" (Crea > Attacchi, the thirteenth entry) and its kerf question, in plain
        sight over every other window (a picture of it when named), answered with the kerf typed
        (None: Esc); waits until it has gone."""
        self.voce_attacchi(p, cornice, 12)
        domanda = self.mostrata(p, "^Scrittura CLF$")
        self.quieto(p)
        if nome:
            self.schermo.schermata(nome)
        self.assertTrue(self.davanti(domanda), "the kerf question lies under another window")
        self.schermo.attiva(domanda)
        if kerf is None:
            self.schermo.tasti("Escape")
        else:
            self.schermo.tasti("ctrl+a")
            self.schermo.scrivi(kerf)
            self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Scrittura CLF$", p.pid), "the question closed")

    def scrivi_clf(self, p, cornice, kerf, nome=None, senza_attacco=0):
        """"Scrive il CLF" to the end: the kerf question answered with the kerf typed (None: a run
        that asks none, the table or the cylinder giving it); with `senza_attacco`, the message
        naming that many closed contours left without a lead-in, its text read, kept as a picture
        (`nome` + "_senza_attacco") and confirmed by OK; then the post-processor message, which
        comes once the files are in (no post-processor list in the CLF folder), answered. The
        records of QDX2.CLF in the CLF folder."""
        if kerf is None:
            self.voce_attacchi(p, cornice, 12)
        else:
            self.chiedi_kerf(p, cornice, kerf, nome)
        if senza_attacco:
            messaggio = self.domanda(p)
            self.schermo.schermata(nome + "_senza_attacco")
            testo = " ".join(testo_domanda(self, p, messaggio).split())
            self.assertIn("Contorni chiusi senza attacco: %d." % senza_attacco, testo)
            self.schermo.attiva(messaggio)
            self.schermo.tasti("Return")
        else:
            # A message instead of the post-processor's says what stopped or cut short the run.
            attendi(lambda: self.vivo(p) and (self.domande(p) or self.schermo.finestre("^Post-Processor$", p.pid)),
                    "the post-processor message")
            for messaggio in self.domande(p):
                self.fail("a message before the post-processor's: " + testo_domanda(self, p, messaggio))
        self.conferma(p, "^Post-Processor$", "the post-processor message closed")
        return self.record_scritti(os.path.join(self.clf, "QDX2.CLF"))

    def rs274_accetta(self, righe, nome):
        """The program as ISO code read by LinuxCNC's rs274, where it is installed: it must take it
        all. Its output (None without rs274)."""
        if not shutil.which("rs274"):
            return None
        ngc = os.path.join(self.cartella, nome)
        with open(ngc, "w") as f:
            f.write(in_iso(righe))
        esito = esegui_rs274(ngc)
        uscita = esito.stdout.decode(errors="replace")
        self.assertEqual(esito.returncode, 0, uscita[-2000:])
        return uscita


# What several program tests share: their drawings, the readers of the files the program writes for
# them, and the steps of the windows they drive.

# A 400 x 250 sheet whose lower right corner is rounded (radius 50), a hole of radius 30 at
# (100, 125) and a square hole 80 x 90 at (250, 80), all on layer 1.
LAMIERA = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,350,0,14,1,1,1\n"
           "3,350,50,50,270,360,14,1,1,1\n"
           "2,400,50,400,250,14,1,1,1\n"
           "2,400,250,0,250,14,1,1,1\n"
           "2,0,250,0,0,14,1,1,1\n"
           "4,100,125,30,14,1,1,1\n"
           "2,250,80,330,80,14,1,1,1\n"
           "2,330,80,330,170,14,1,1,1\n"
           "2,330,170,250,170,14,1,1,1\n"
           "2,250,170,250,80,14,1,1,1\n")

# A 400 x 250 sheet with a square hole 80 x 90 at (250, 80), all on layer 1.
LASTRA = ("*** MIRKOL v 2.0/1998 ***\n"
          "200,1,43,1,0,14,Uno\n"
          "2,0,0,400,0,14,1,1,1\n"
          "2,400,0,400,250,14,1,1,1\n"
          "2,400,250,0,250,14,1,1,1\n"
          "2,0,250,0,0,14,1,1,1\n"
          "2,250,80,330,80,14,1,1,1\n"
          "2,330,80,330,170,14,1,1,1\n"
          "2,330,170,250,170,14,1,1,1\n"
          "2,250,170,250,80,14,1,1,1\n")


def lati_coerenti(righe):
    """For each piece: whether its compensation side ("4,OFFSET" or "68,OFFSETCAM") is the side of
    its first cut element's travel where the lead-in starts (left of an arc: towards its centre
    when it runs counter-clockwise)."""
    esiti = []
    for i, c in enumerate(righe):
        if c[:3] != ["13", "DEF", "ON"]:
            continue
        rapido = max(j for j in range(i) if righe[j][0] == "1")
        rx, ry = float(righe[rapido][2]), float(righe[rapido][3])
        lato = next(r[2] for r in righe[i:] if r[0] in ("4", "68") and r[2] in ("LFT", "RGT"))
        n = int(next(r[2] for r in righe[i:] if r[0] == "30"))
        moto = [r for r in righe[i:] if r[0] in ("2", "3")]
        if moto[n][0] == "3":
            cx, cy, r = float(moto[n][4]), float(moto[n][5]), float(moto[n][6])
            dentro = (rx - cx) ** 2 + (ry - cy) ** 2 < r * r
            sinistra = dentro == (r > 0)
        else:
            sx, sy = float(moto[n - 1][2]), float(moto[n - 1][3])
            ex, ey = float(moto[n][2]), float(moto[n][3])
            sinistra = (ex - sx) * (ry - sy) - (ey - sy) * (rx - sx) > 0
        esiti.append(lato == ("LFT" if sinistra else "RGT"))
    return esiti


def entrate(percorso):
    with open(percorso, errors="replace") as f:
        return [r for r in f if r.startswith("99,-15,")]


class ProvaTaglio(ProvaProgramma):
    """The cutting program's steps: its folders, the sheet mapped to the screen, the lead-ins."""

    def prepara(self, testo, nome="lastra.qdx"):
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        self.postproc = os.path.join(self.cartella, "postproc")
        for c in (casa, self.clf, self.postproc):
            os.makedirs(c, exist_ok=True)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf, "PercorsoPostProc": self.postproc}))
        return self.file(nome, testo)

    def mappa(self, cornice, nome):
        """World to screen from the sheet's outline: its leftmost and rightmost green columns are
        x 0 and 400, its top and bottom green rows y 250 and 0."""
        verdi = self.punti_verdi(cornice, nome)
        self.assertTrue(verdi, "the sheet is not on screen")
        colonne, righe = {x for x, y in verdi}, {y for x, y in verdi}
        x0, x1, y1, y0 = min(colonne), max(colonne), min(righe), max(righe)
        return lambda x, y: (round(x0 + (x1 - x0) * x / 400), round(y0 - (y0 - y1) * y / 250))

    modulo = ProvaProgramma.mostrata

    def attacco_ad_arco(self, p, cornice, punto, dove, valori=()):
        """"Crea attacco ad arco" (Crea > Attacchi, the second entry) with the values typed (Tab to the
        next), a pick on each place (a circle's notice answered), Esc."""
        self.crea_attacchi(p, cornice, 1, punto, dove, valori, avvisi=True)


# A go-to point, then a cylindrical step round the rectangle (100,50)-(300,200) with its machining:
# one roughing pass, lead-in 5, on the machine "Prova".
SEZIONE_LAVORAZIONE = ("[EROSIONE]\n"
                       "Layer=0,\n"
                       "Data=30,0,0,0\n"
                       "Generali=0,0,2,0,\"Prova\"\n"
                       "Step0=2,0,Vai\n"
                       "    EnteXY=10,80,50,0,16777218,0,-2\n"
                       "Step1=1,1,0,1,Cilindrico\n"
                       "    EnteXY0=2,100,50,300,50,16,1,1,-2\n"
                       "    EnteXY1=2,300,50,300,200,16,1,1,-2\n"
                       "    EnteXY2=2,300,200,100,200,16,1,1,-2\n"
                       "    EnteXY3=2,100,200,100,50,16,1,1,-2\n"
                       "Lavorazione=Segue codice della lavorazione\n"
                       "\"Pezzo\",0,5,0,0,0,0,0,0,0,0,1,0,0,1\n"
                       "\"Sgrossatura\",0,0,1,acqua\n"
                       "Step2=-1\n"
                       "[FINE]\n")

# The post-processor: started with its own path alone, in the cutting programs' folder; it writes
# how it was started and what it found there.
POST_PROCESSORE = """#!/usr/bin/env python3
import os, sys
with open("Vishel.clf", "rb") as f:
    dati = f.read()
with open("uscita-post.txt", "w") as f:
    f.write("%d\\n%s\\n%s\\n%d\\n" % (len(sys.argv), sys.argv[0], os.getcwd(), len(dati)))
sys.exit(CODICE)
"""

# Two rectangles for a taper cut: the outer (100, 50)-(300, 200), the inner (150, 80)-(250, 170).
RETTANGOLI_CONICI = ("2,100,50,300,50,14,1,1,1\n2,300,50,300,200,14,1,1,1\n"
                     "2,300,200,100,200,14,1,1,1\n2,100,200,100,50,14,1,1,1\n"
                     "2,150,80,250,80,14,1,1,1\n2,250,80,250,170,14,1,1,1\n"
                     "2,250,170,150,170,14,1,1,1\n2,150,170,150,80,14,1,1,1\n")

RECORD_FILO = struct.Struct("<h30sh20d30s")


def record_clf(percorso):
    """The 224-byte records of a wire cutting program as (code, name, values, text)."""
    with open(percorso, "rb") as f:
        dati = f.read()
    assert len(dati) % RECORD_FILO.size == 0, "a whole number of records"
    uscita = []
    for i in range(0, len(dati), RECORD_FILO.size):
        codice, nome, n, *resto = RECORD_FILO.unpack_from(dati, i)
        valori, testo = resto[:20], resto[20]
        uscita.append((codice, nome.rstrip(b" \0").decode("cp1252"), list(valori[:max(0, min(n, 20))]),
                       testo.rstrip(b" \0").decode("cp1252")))
    return uscita


def sezione_salvata(percorso):
    with open(percorso, errors="replace") as f:
        testo = f.read()
    return testo[testo.find("[EROSIONE]"):] if "[EROSIONE]" in testo else ""


class FiloProva(ProvaProgramma):
    """Settings with a cutting programs' folder and a machine table, and the wire popup."""

    def prepara_filo(self, sezione, codice=0):
        """The settings with a cutting programs' folder and a data folder holding the machine
        table, whose one machine runs the test's post-processor; a drawing with the section."""
        casa = os.path.join(self.cartella, "casa")
        self.clf = os.path.join(self.cartella, "clf")
        dati = os.path.join(self.cartella, "db")
        for c in (casa, self.clf, dati):
            os.makedirs(c, exist_ok=True)
        self.post = self.file("post.py", POST_PROCESSORE.replace("CODICE", str(codice)))
        os.chmod(self.post, os.stat(self.post).st_mode | stat.S_IXUSR)
        with open(os.path.join(dati, "VishelM.dat"), "w", newline="") as f:
            f.write('"Prova",0,0,0,0,0,0,1,0.05,0.1,"%s"\n' % self.post)
        with open(os.path.join(casa, "HKEY_CURRENT_USER.reg"), "w") as f:
            f.write(registro_utente({"PercorsoCLF": self.clf, "PercorsoDBTornex": dati}))
        return self.file("pezzo.qdx", DISEGNO + "0\n\n" + sezione)

    def menu_filo(self, su):
        """Strumenti > Filo by the keyboard, then the item su places above the first (the menu wraps)."""
        self.schermo.tasti("alt+c", *(["Right"] * 7), "f")
        self.schermo.tasti(*(["Up"] * su), "Return")

    def generazione_post(self, p, cornice, schermata=None):
        """"Generazione file post-processor..." (fourth from the end of the wire popup) on the
        frame, the CLF tolerance reminder (a picture of it when named) answered Yes."""
        self.schermo.attiva(cornice)
        self.menu_filo(4)
        promemoria = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Attenzione$", p.pid),
                             "the CLF tolerance reminder")[0]
        if schermata:
            self.schermo.schermata(schermata)
        self.schermo.attiva(promemoria)
        self.schermo.tasti("Return")

    def punto_disegno(self, cornice, nome, x, y):
        """The screen point of drawing point (x, y): the drawing's green outline (0,0)-(400,250)
        found in a screenshot of the view."""
        verdi = self.punti_verdi(cornice, nome)
        self.assertTrue(verdi, "the drawing's lines seen")
        x0, x1 = min(v[0] for v in verdi), max(v[0] for v in verdi)
        y0, y1 = min(v[1] for v in verdi), max(v[1] for v in verdi)
        return (round(x0 + (x1 - x0) * x / 400.0), round(y1 - (y1 - y0) * y / 250.0))

    def geometria(self, finestra):
        """The client area's place on the screen as xwininfo gives it (xdotool counts the window
        manager's frame in twice), once it holds still."""
        def leggi():
            return self.schermo.assoluta(finestra)
        precedente = [None]

        def ferma():
            g = leggi()
            fermo = g is not None and g == precedente[0]
            precedente[0] = g
            if not fermo:
                time.sleep(0.3)
            return fermo and g
        return attendi(ferma, "the window in place", 30)

    def apri_sequenza(self, p, cornice, disegno):
        """"Visualizza sequenza": the window titled with the drawing's path."""
        self.schermo.attiva(cornice)
        self.menu_filo(2)
        finestra = attendi(lambda: self.vivo(p) and [f for f in self.schermo.finestre(r"pezzo\.qdx", p.pid)
                                                     if self.schermo.titolo(f) == disegno], "the sequence window")[0]
        self.schermo.attiva(finestra)
        return finestra


# The 292-byte records of the engraving program: code, count, label, 21 values, three texts.
RECORD_INCISIONE = struct.Struct("<hh30s21d30s30s30s")


def record_incisione(percorso):
    """The records of ZEVFRES.CLF as (code, label, values used)."""
    with open(percorso, "rb") as f:
        dati = f.read()
    assert len(dati) % RECORD_INCISIONE.size == 0, "a whole number of records"
    uscita = []
    for i in range(0, len(dati), RECORD_INCISIONE.size):
        codice, conta, etichetta, *resto = RECORD_INCISIONE.unpack_from(dati, i)
        valori = resto[:21]
        uscita.append((codice, etichetta.split(b"\0")[0].rstrip(b" ").decode("cp1252"),
                       list(valori[1:1 + max(0, min(conta, 20))])))
    return uscita


def registro_cartella_clf(cartella):
    """The user settings file naming the cutting programs' folder."""
    return ("VANTREL REGISTRY 1\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Fendra]\n"
            '"PercorsoCLF"="%s"\n' % cartella.replace("\\", "\\\\"))


# Two squares side by side and a square with a square hole: three closed regions.
REGIONI = ("*** MIRKOL v 2.0/1998 ***\n"
           "200,1,43,1,0,14,Uno\n"
           "2,0,0,100,0,14,1,1,1\n"
           "2,100,0,100,100,14,1,1,1\n"
           "2,100,100,0,100,14,1,1,1\n"
           "2,0,100,0,0,14,1,1,1\n"
           "2,110,0,210,0,14,1,1,1\n"
           "2,210,0,210,100,14,1,1,1\n"
           "2,210,100,110,100,14,1,1,1\n"
           "2,110,100,110,0,14,1,1,1\n"
           "2,140,30,180,30,14,1,1,1\n"
           "2,180,30,180,70,14,1,1,1\n"
           "2,180,70,140,70,14,1,1,1\n"
           "2,140,70,140,30,14,1,1,1\n")


def bmp_grigi(percorso, larghezza, altezza, valore):
    """An 8-bit grey BMP, as the vision product leaves its pictures: of one value, or of the value
    valore(x, y) gives for each pixel (rows counted from the bottom)."""
    riga = (larghezza + 3) // 4 * 4
    tavolozza = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    if callable(valore):
        dati = b"".join(bytes(valore(x, y) for x in range(larghezza)) + b"\0" * (riga - larghezza)
                        for y in range(altezza))
    else:
        dati = (bytes([valore]) * larghezza + b"\0" * (riga - larghezza)) * altezza
    inizio = 14 + 40 + len(tavolozza)
    with open(percorso, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", inizio + len(dati), 0, 0, inizio))
        f.write(struct.pack("<IiiHHIIiiII", 40, larghezza, altezza, 1, 8, 0, len(dati), 2835, 2835, 256, 0))
        f.write(tavolozza)
        f.write(dati)


def cartella_scambio(prova):
    """The temporary folder of the vision product's exchange files, made empty, the program's."""
    runtime = os.path.join(prova.cartella, "runtime")
    os.makedirs(runtime, mode=0o700)
    os.chmod(runtime, 0o700)
    scambio = os.path.join(runtime, "Vantrel")
    os.makedirs(scambio, mode=0o700)
    prova.schermo.env["XDG_RUNTIME_DIR"] = runtime
    return scambio


def scambio_pelle(prova):
    """The temporary folder of the vision product's exchange files: a confirmed outline (a 200 by
    100 rectangle), the grey photograph, no signs, one direction mark in the middle."""
    scambio = cartella_scambio(prova)
    with open(os.path.join(scambio, "SLBordo.kvr"), "w") as f:
        f.write("1\n5  20000  1\n100  100\n300  100\n300  200\n100  200\n100  100\n0\n")
    bmp_grigi(os.path.join(scambio, "SLPelle.bmp"), 400, 300, 90)
    bmp_grigi(os.path.join(scambio, "SLDifetti.bmp"), 400, 300, 0)
    with open(os.path.join(scambio, "SLDirezioni.txt"), "w") as f:
        f.write("1\n200 150\n")
    return scambio


class ProvaIncisione(ProvaProgramma):
    """The engraving wizard walked to its program; its pictures named from `immagini`."""

    immagini = "program_incisione"

    def prepara(self, nome, testo):
        self.cartella_clf()
        return self.file(nome, testo)

    def fino_al_programma(self, p, nome, clic=None, macchina=None, senza_profondita=False):
        """The drawing opened (a click on the drawing's point clic), Strumenti > Navigator >
        Incisione... and Next on the mode, profile and machine pages (macchina called on the
        machine page with the wizard): the wizard and the records of the program written.
        senza_profondita: plain outlines, so the program comes with the one notice that no
        point has a depth, read and closed here."""
        cornice = self.vista_dipinta(p, nome, self.immagini + "_avvio")
        self.pronto(p)
        self.schermo.attiva(cornice)
        if clic:
            schermo = self.rettangolo_sullo_schermo(cornice, self.immagini + "_vista")
            self.schermo.clic(*schermo(*clic))
            self.quieto()
            self.schermo.schermata(self.immagini + "_scelta")
        self.schermo.tasti("alt+f", "Left", "Left", "Left", "Up", "Up", "Right", "Up", "Return")
        procedura = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Incisione$", p.pid), "the engraving wizard")[0]
        self.quieto()
        for pagina in ("tipo", "profilo", "macchina"):
            if pagina == "macchina" and macchina:
                macchina(procedura)
            self.schermo.attiva(procedura)
            self.schermo.tasti("Return")
            self.quieto()
        programma = os.path.join(self.cartella, "clf", "ZEVFRES.CLF")
        attendi(lambda: self.vivo(p) and (os.path.exists(programma) or self.domande(p)), "ZEVFRES.CLF written")
        self.quieto()
        if senza_profondita:
            self.assertTrue(os.path.exists(programma), "a message instead of the program")
            avviso = self.domanda(p)
            self.assertIn("Z 0", " ".join(testo_domanda(self, p, avviso).split()))
            self.schermo.attiva(avviso)
            self.schermo.tasti("Return")
            attendi(lambda: self.vivo(p) and not self.domande(p), "the notice closed")
            self.quieto()
        self.assertEqual(self.domande(p), [], "a message instead of the program")
        return cornice, procedura, record_incisione(programma)


class ProvaPelle(ProvaProgramma):
    """A hide seen in the view: its outline and its toolbar found in screenshots."""

    def magenta(self, cornice, nome):
        """The hide outline's magenta pixels in the view: their bounding box (x0, y0, x1, y1)."""
        pixel = self.schermo.pixel(self.schermo.schermata(nome))
        x, y, w, h = self.area_vista(cornice, tutta=True)
        xs, ys = [], []
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                c = pixel_in(pixel, xx, yy)
                if c[0] > 200 and c[2] > 200 and c[1] < 80:
                    xs.append(xx)
                    ys.append(yy)
        return len(xs) > 100 and (min(xs), min(ys), max(xs), max(ys))

    def barra_pelle(self, nome):
        """The hide toolbar's layer buttons: the first pixel of the yellow, green, blue and red
        squares of one row; None while the bar is not shown."""
        pixel = self.schermo.pixel(self.schermo.schermata(nome))
        larghezza, altezza, _ = pixel
        for y in range(0, min(altezza, 400)):
            for x in range(larghezza - 100):
                if pixel_in(pixel, x, y) != (255, 255, 0) or pixel_in(pixel, x - 1, y) == (255, 255, 0):
                    continue
                colori = [(0, 255, 0), (0, 0, 255), (255, 0, 0)]
                trovati = [x]
                for c in colori:
                    dopo = next((xx for xx in range(trovati[-1] + 8, trovati[-1] + 50) if pixel_in(pixel, xx, y) == c), None)
                    if dopo is None:
                        break
                    trovati.append(dopo)
                if len(trovati) == 4:
                    return trovati, y
        return None


class FoglioPieno(ProvaProgramma):
    """Tests on a new drawing whose sheet fills the view as it opens."""

    def punto(self, cornice, x, y):
        """The screen point of a drawing point: the sheet fills the view as it opens."""
        fx, fy, _, _ = self.schermo.geometria(cornice)
        return fx + int(round(89 + x * 2.8365)), fy + int(round(902.4 - y * 2.838))

    def clic_disegno(self, cornice, x, y):
        self.schermo.clic(*self.punto(cornice, x, y))
        self.quieto()


def in_iso_con_torcia(righe, raggio):
    """The CLF's moves as ISO code for a torch of the radius: the program's compensation "4,OFFSET"
    becomes the machine's own (G41.1/G42.1 with the diameter, G40), and each cut definition the
    comment "(taglio)", "(marcatura)" or "(fermo)", which rs274 hands on with the moves."""
    iso, x, y = ["G21 G17 G90 G40 F1000"], 0.0, 0.0
    for c in righe:
        if c[0] == "4" and len(c) >= 3:
            if c[2] == "OFF":
                iso.append("G40")
            elif raggio > 0:
                iso.append("%s D%.6f" % ("G41.1" if c[2] == "LFT" else "G42.1", 2 * raggio))
        elif c[0] == "13" and len(c) >= 4:
            if c[2] == "OFF":
                iso.append("(fermo)")
            elif c[2] == "ON" and c[3] == "0" and len(c) == 4:
                iso.append("(marcatura)")
            else:
                iso.append("(taglio)")
        elif c[0] in ("1", "2"):
            iso.append("%s X%s Y%s" % ("G0" if c[0] == "1" else "G1", c[2], c[3]))
            x, y = float(c[2]), float(c[3])
        elif c[0] == "3":
            iso.append("%s X%s Y%s I%.6f J%.6f" % ("G2" if float(c[6]) < 0 else "G3", c[2], c[3],
                                                 float(c[4]) - x, float(c[5]) - y))
            x, y = float(c[2]), float(c[3])
    return "\n".join(iso + ["M2"]) + "\n"


def esegui_rs274(ngc):
    """LinuxCNC's rs274 on an ISO file, its home the file's folder: it truncates and maps its tool
    table in $HOME/.tool.mmap at every start, so runs side by side sharing one home break each other."""
    return subprocess.run(["rs274", "-g", ngc], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60,
                          env=dict(os.environ, HOME=os.path.dirname(os.path.abspath(ngc))))


def parte_caduta(cartella, righe, anelli, raggio, nome, zona=None):
    """The part a cutting program cuts out: its moves through LinuxCNC's rs274 for a torch of the
    radius, judged by tests/cam/giudice_parte.py against the drawn outlines (lists of points,
    combined even-odd); `zona` (rings) where the kerf may leave the part as it is not drawn. Gives
    (rs274's exit code, the judge's exit code, the judge's line); a picture of the sheet goes to
    the artefacts."""
    ngc = os.path.join(cartella, nome + ".ngc")
    with open(ngc, "w") as f:
        f.write(in_iso_con_torcia(righe, raggio))
    esito = esegui_rs274(ngc)
    if esito.returncode != 0:
        return esito.returncode, None, esito.stdout.decode(errors="replace")[-1500:]
    canonico = os.path.join(cartella, nome + ".canonico")
    with open(canonico, "wb") as f:
        f.write(esito.stdout)
    parte = os.path.join(cartella, nome + ".parte")
    with open(parte, "w") as f:
        for anello in anelli:
            f.write("anello\n" + "".join("%.6f %.6f\n" % p for p in anello))
    limiti = []
    if zona:
        limiti = ["--zona", os.path.join(cartella, nome + ".zona")]
        with open(limiti[1], "w") as f:
            for anello in zona:
                f.write("anello\n" + "".join("%.6f %.6f\n" % p for p in anello))
    os.makedirs(ARTEFATTI, exist_ok=True)
    giudice = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cam", "giudice_parte.py")
    g = subprocess.run(["/usr/bin/python3", giudice, "--canonico", canonico, "--parte", parte, "--raggio", str(raggio),
                        "--tolleranza", "0.02", "--immagine", os.path.join(ARTEFATTI, nome + ".png")] + limiti,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    return 0, g.returncode, g.stdout.decode(errors="replace").strip()


def esito_giudice(riga):
    """The judge's line ("chiave=valore ...") as a dictionary of numbers where they are numbers."""
    esito = {}
    for campo in riga.split():
        chiave, _, valore = campo.partition("=")
        try:
            esito[chiave] = float(valore)
        except ValueError:
            esito[chiave] = valore
    return esito


def scrivi_dxf(script, percorso):
    """The DXF the ezdxf script writes to the path, run by Debian's package under the system's
    Python when this one lacks ezdxf."""
    for python in (sys.executable, "/usr/bin/python3"):
        if os.access(python, os.X_OK) and subprocess.run([python, "-c", script, percorso],
                                                         stderr=subprocess.DEVNULL).returncode == 0:
            return
    raise AssertionError("python3-ezdxf missing: run scripts/deps")


# An ezdxf script: a 400 x 250 outline on layer "Contorno" of colour 7 (black on a light sheet) and
# a diagonal on layer 0, colour 7 by entity.
DXF_CONTORNO = """
import sys, ezdxf
doc = ezdxf.new("R2000")
msp = doc.modelspace()
doc.layers.add("Contorno", color=7)
for a, b in (((0, 0), (400, 0)), ((400, 0), (400, 250)), ((400, 250), (0, 250)), ((0, 250), (0, 0))):
    msp.add_line(a, b, dxfattribs={"layer": "Contorno"})
msp.add_line((0, 0), (400, 250), dxfattribs={"layer": "0", "color": 7})
doc.saveas(sys.argv[1])
"""

# The open dialog of Ctrl+D (a parametric figure).
SCELTA_FIGURA = "^File Parametrica$"

# A panel of four sides on one layer.
PANNELLO = ("*** MIRKOL v 2.0/1998 ***\n"
            "200,1,43,1,0,14,1\n"
            "2,0,0,400,0,14,1,1,1\n"
            "2,400,0,400,250,14,1,1,1\n"
            "2,400,250,0,250,14,1,1,1\n"
            "2,0,250,0,0,14,1,1,1\n")


def segmenti_attacchi(percorso):
    """The segment records of the lead-in layer (-5)."""
    with open(percorso, errors="replace") as f:
        return [r.strip() for r in f if r.startswith("2,") and r.strip().split(",")[-1] == "-5"]


def rapidi(percorso):
    """The rapid segments saved (the rapid colour's code is 15)."""
    with open(percorso, errors="replace") as f:
        return [r for r in f if r.startswith("2,") and r.rstrip().split(",")[5] == "15"]


class ProvaAttacchi(ProvaProgramma):
    """The "Attacchi" bar found on the screen and the lead-in values form."""

    def moduli(self, p, titolo="^Parametri dell'attacco$"):
        """The windows of the caption smaller than the frame (the lead-in values form by default)."""
        trovati = []
        for f in self.schermo.finestre(titolo, p.pid):
            g = self.schermo.geometria(f)
            if g and g[2] < 900:
                trovati.append(f)
        return trovati

    def conferma_modulo(self, p, modulo):
        """OK, the button in the middle of the form's bottom edge (Return in a value moves to the next)."""
        gx, gy, gw, gh = self.schermo.geometria(modulo)
        # The reported top lies a title bar's height (20) below the window's.
        self.schermo.clic(gx + gw // 2, gy + gh - 41)
        attendi(lambda: not self.moduli(p), "the form closed")

    def pulsanti_riga(self, png, y, x0=0, x1=None):
        """Centres of the coloured icons along a bar's row: runs of columns holding saturated pixels."""
        larghezza, altezza, rgb = self.schermo.pixel(png)
        x1 = x1 or larghezza
        colonne = []
        for x in range(x0, x1):
            colorato = False
            for yy in range(y - 6, y + 7):
                i = (yy * larghezza + x) * 3
                r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
                if max(r, g, b) - min(r, g, b) > 80:
                    colorato = True
                    break
            colonne.append(colorato)
        centri, inizio = [], None
        for k, c in enumerate(colonne + [False]):
            if c and inizio is None:
                inizio = k
            elif not c and inizio is not None:
                centri.append(x0 + (inizio + k - 1) // 2)
                inizio = None
        # Icons of one button come in pieces: merge runs closer than a button.
        uniti = []
        for c in centri:
            if uniti and c - uniti[-1][-1] < 12:
                uniti[-1].append(c)
            else:
                uniti.append([c])
        return [(g[0] + g[-1]) // 2 for g in uniti]

    def mostra_barra_attacchi(self, cornice, nome):
        """Visualizza > Barre > Attacchi; gives back the row (y) the bar's icons sit on and their
        centres: the first toolbar row when the bar fits there, else a row of its own."""
        x, y, w, h = self.schermo.geometria(cornice)
        righe = range(y + 8, y + 260, 4)
        prima = self.schermo.schermata(nome + "_senza_barra")
        senza = {r: self.pulsanti_riga(prima, r, x) for r in righe}
        # Each menu open before the keys for it: a key before it goes to the menu bar.
        programma = self.programmi[-1]
        self.schermo.tasti("alt+v")
        self.menu_aperto(programma)
        self.quieto()
        # Opened by its key, the menu has no item highlighted: the sixth is "Barre".
        self.schermo.tasti(*["Down"] * 6, "Right")
        self.menu_aperto(programma, 2)
        self.quieto()
        self.schermo.tasti(*["Down"] * 14, "Return")

        def cerca():
            png = self.schermo.schermata(nome + "_barra")
            migliore = None
            for r in righe:
                centri = self.pulsanti_riga(png, r, x)
                nuovi = [c for c in centri if all(abs(c - s) > 6 for s in senza[r])]
                if len(nuovi) >= 11 and (not migliore or len(nuovi) > len(migliore[1])):
                    migliore = (r, nuovi)
            return migliore
        # A bar squeezed in its row moves to a row of its own just after it shows: the place
        # counts once two looks a second apart agree.
        ultima = [None]

        def barra():
            trovata = cerca()
            ferma = trovata and ultima[0] and abs(trovata[0] - ultima[0][0]) <= 8 and trovata[1] == ultima[0][1]
            ultima[0] = trovata
            if not ferma:
                self.quieto()
            return trovata if ferma else None
        return attendi(barra, "the Attacchi bar")


def finche_vero(condizione, limite):
    """Polls the condition until it holds or the limit (seconds) has passed; gives its last value.
    For a look an assertion of its own judges afterwards."""
    fine = time.monotonic() + limite
    while True:
        valore = condizione()
        if valore or time.monotonic() > fine:
            return valore
        time.sleep(0.2)


LEGGI_APPUNTI = """
import tkinter
r = tkinter.Tk()
r.withdraw()
try:
    print(r.clipboard_get(), end="")
except tkinter.TclError:
    pass
"""


def testo_domanda(prova, p, finestra):
    """The text of a message box as a user copies it: Ctrl+C on the box, the clipboard read back
    (under the system's Python when this one has no tkinter)."""
    prova.schermo.attiva(finestra)
    prova.schermo.tasti("ctrl+c")

    def letto():
        prova.vivo(p)
        for python in ("/usr/bin/python3", sys.executable):
            if not os.access(python, os.X_OK):
                continue
            r = subprocess.run([python, "-c", LEGGI_APPUNTI], env=prova.schermo.env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, timeout=60)
            if r.returncode == 0:
                return r.stdout.decode("utf-8", "replace")
        raise AssertionError("python3-tk missing: run scripts/deps")
    return attendi(letto, "the message's text copied", 30)


def righe_di_testo(pixel, rettangolo):
    """The bands of rows with dark text in a rectangle of a screenshot, as (first, last) y: the
    lines of a message's text, counted without reading them."""
    larghezza, altezza, rgb = pixel
    x0, y0, w, h = rettangolo
    bande, inizio = [], None
    for y in range(max(y0, 0), min(y0 + h, altezza)):
        scura = any(max(rgb[3 * (y * larghezza + x):3 * (y * larghezza + x) + 3]) < 100
                    for x in range(max(x0, 0), min(x0 + w, larghezza)))
        if scura and inizio is None:
            inizio = y
        elif not scura and inizio is not None:
            bande.append((inizio, y - 1))
            inizio = None
    if inizio is not None:
        bande.append((inizio, min(y0 + h, altezza) - 1))
    return bande


class ProgrammaCondiviso(ProvaProgramma):
    """Tests of one class that share an X server, a settings folder and one started program: each
    takes the program as the last left it, its frame alone shown, and leaves it so. A test that
    ends with another window of the program up (a dialog a failure left open), or with the
    program gone, ends it: the next test starts it again."""

    condiviso = None

    @classmethod
    def setUpClass(cls):
        cls.condiviso = None

    @classmethod
    def tearDownClass(cls):
        stato, cls.condiviso = cls.condiviso, None
        if not stato:
            return
        for p in stato["programmi"]:
            if p.poll() is None:
                p.kill()
                p.wait()
        stato["schermo"].chiudi()
        for log in stato["logs"]:
            log.close()
        shutil.rmtree(stato["cartella"], ignore_errors=True)

    def setUp(self):
        stato = type(self).condiviso
        if stato is None:
            super().setUp()
            type(self).condiviso = {"schermo": self.schermo, "cartella": self.cartella, "programmi": self.programmi,
                                    "logs": self.logs, "avvisi": self.avvisi_componente, "aperto": None}
            return
        self.schermo, self.cartella, self.programmi = stato["schermo"], stato["cartella"], stato["programmi"]
        self.logs, self.avvisi_componente = stato["logs"], stato["avvisi"]
        if self.logs:
            self.log = self.logs[-1]

    def tearDown(self):
        self.schermo.schermata("program_fine_" + self._testMethodName)
        stato = type(self).condiviso
        aperto = stato and stato["aperto"]
        if not aperto:
            return
        p, cornice = aperto
        if p.poll() is None and self.schermo.finestre(".", p.pid) == [cornice]:
            return
        if p.poll() is None:
            p.kill()
            p.wait()
        stato["aperto"] = None

    def programma_condiviso(self, avvia):
        """(program, frame) as the last test left them, activated; started by `avvia()`, which
        gives them, when none is running."""
        stato = type(self).condiviso
        if stato["aperto"] and stato["aperto"][0].poll() is None:
            p, cornice = stato["aperto"]
            self.schermo.attiva(cornice)
            self.quieto(p)
            return p, cornice
        stato["aperto"] = avvia()
        return stato["aperto"]


def combo_livelli(prova, cornice, nome, lista=False):
    """The pixels of the layer combo's closed field (the current layer's name and line), or of its
    open list over it, from a screenshot named so: two equal pictures show the same layers."""
    x, y, w, h = prova.schermo.geometria(cornice)
    larghezza, altezza, rgb = prova.schermo.pixel(prova.schermo.schermata(nome))
    x0, y0, cx, cy = (x + 258, y, 156, 90) if lista else (x + 262, y + 3, 150, 19)
    if x0 < 0 or y0 < 0 or x0 + cx > larghezza or y0 + cy > altezza:
        return None
    righe = b"".join(rgb[((y0 + r) * larghezza + x0) * 3:((y0 + r) * larghezza + x0 + cx) * 3] for r in range(cy))
    if not lista:
        return righe
    # The open list's frame shades differ from one opening to the next: its text, lines and the
    # chosen item's highlight are compared.
    return bytes(1 if max(righe[i:i + 3]) < 100 else 2 if righe[i + 2] > righe[i] + 80 else 0
                 for i in range(0, len(righe), 3))


def vista_e_contorno(pixel, x, y):
    """From a screenshot, the view through the screen point (x, y), inside the view and clear of
    the drawing, and the drawing's green outline in it, each as (left, top, right, bottom): the
    view's dark background along the point's row and column as far as it runs, the
    outline's rows and columns as those with many green pixels."""
    larghezza, altezza, rgb = pixel

    def colore(u, v):
        i = 3 * (v * larghezza + u)
        return rgb[i], rgb[i + 1], rgb[i + 2]

    def fondo(u, v):
        # A blue gradient from black: red and green stay low, the bars are light grey.
        r, g, b = colore(u, v)
        return r < 100 and g < 100 and b >= max(r, g)

    def verde(u, v):
        r, g, b = colore(u, v)
        return g > r + 60 and g > b + 60

    def tratto(dentro, fino):
        # The run of background through the point, either way from it, across the lines drawn
        # over it (a pixel or two wide), not across a bar.
        if not dentro(0):
            return None
        meno, piu = 0, 0
        while True:
            salto = next((k for k in range(1, 4) if meno - k > -fino and dentro(meno - k)), None)
            if salto is None:
                break
            meno -= salto
        while True:
            salto = next((k for k in range(1, 4) if piu + k < fino and dentro(piu + k)), None)
            if salto is None:
                break
            piu += salto
        return meno, piu

    orizzontale = tratto(lambda d: 0 <= x + d < larghezza and fondo(x + d, y), larghezza)
    verticale = tratto(lambda d: 0 <= y + d < altezza and fondo(x, y + d), altezza)
    if not orizzontale or not verticale:
        return None, None
    vista = (x + orizzontale[0], y + verticale[0], x + orizzontale[1], y + verticale[1])
    x0, y0, x1, y1 = vista
    lunghe_x = [v for v in range(y0, y1 + 1) if sum(verde(u, v) for u in range(x0, x1 + 1, 2)) > (x1 - x0) // 6]
    lunghe_y = [u for u in range(x0, x1 + 1) if sum(verde(u, v) for v in range(y0, y1 + 1, 2)) > (y1 - y0) // 6]
    if not lunghe_x or not lunghe_y:
        return vista, None
    return vista, (min(lunghe_y), min(lunghe_x), max(lunghe_y), max(lunghe_x))


# A sheet of 400 x 250 drawn green all round: as it opens, it sets the view (FoglioPieno).
FOGLIO = ("*** MIRKOL v 2.0/1998 ***\n"
          "200,1,43,1,0,14,Uno\n"
          "2,0,0,400,0,14,1,1,1\n"
          "2,400,0,400,250,14,1,1,1\n"
          "2,400,250,0,250,14,1,1,1\n"
          "2,0,250,0,0,14,1,1,1\n")
