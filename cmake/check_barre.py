#!/usr/bin/env python3
"""Runs scripts/disegna_barre.py into a scratch folder and checks that every file it writes is
the tree's own, byte for byte: Barre.rc and the pictures never drift from their generator."""
import os, subprocess, sys, tempfile

radice = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
risorse = os.path.join(radice, 'app', 'resources')
with tempfile.TemporaryDirectory() as uscita:
    subprocess.run([sys.executable, os.path.join(radice, 'scripts', 'disegna_barre.py'), uscita], check=True)
    diversi = []
    for cartella, _, file in os.walk(uscita):
        for nome in file:
            fatto = os.path.join(cartella, nome)
            relativo = os.path.relpath(fatto, uscita)
            albero = os.path.join(risorse, relativo)
            with open(fatto, 'rb') as a:
                nuovo = a.read()
            try:
                with open(albero, 'rb') as b:
                    vecchio = b.read()
            except OSError:
                vecchio = None
            if nuovo != vecchio:
                diversi.append(relativo + (' (missing in the tree)' if vecchio is None else ''))
    for d in sorted(diversi):
        print('differs from scripts/disegna_barre.py:', d)
    sys.exit(1 if diversi else 0)
