"""A file that is not a drawing, named ".qdx": random bytes opened by File > Apri, a picture or an
empty file given on the command line. Each is refused with a message and nothing is opened in its
name; the file keeps its bytes, whatever is saved afterwards. A damaged drawing (a record with a
NUL) loses that record alone, with a question, and is not written over without one."""

import os
import random
import struct
import unittest
import zlib

from programma import DISEGNO, ProvaProgramma, attendi, righe_segmenti


def byte_casuali(n, seme):
    r = random.Random(seme)
    # A letter first: the first line is no record, so no read-error question comes before.
    return b"Q" + bytes(r.randrange(256) for _ in range(n - 1))


def png_piccolo():
    """A real 4 x 4 red PNG."""
    def blocco(tipo, dati):
        return struct.pack(">I", len(dati)) + tipo + dati + struct.pack(">I", zlib.crc32(tipo + dati) & 0xFFFFFFFF)
    righe = b"".join(b"\0" + b"\xff\0\0" * 4 for _ in range(4))
    return (b"\x89PNG\r\n\x1a\n" + blocco(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0)) +
            blocco(b"IDAT", zlib.compress(righe)) + blocco(b"IEND", b""))


class FileNonDisegno(ProvaProgramma):

    def scrivi_byte(self, nome, dati):
        percorso = os.path.join(self.cartella, nome)
        with open(percorso, "wb") as f:
            f.write(dati)
        return percorso

    def leggi_byte(self, percorso):
        with open(percorso, "rb") as f:
            return f.read()

    def rispondi_tutte(self, p, nome):
        """Every message box answered with Return, the first kept as a picture; their count."""
        n = 0
        while not self.nessuna_domanda(p, 3.0):
            if n == 0:
                self.schermo.schermata(nome)
            domanda = self.domande(p)[0]
            self.schermo.attiva(domanda)
            self.schermo.tasti("Return")
            n += 1
            attendi(lambda: domanda not in self.domande(p), "the message answered")
        return n

    def ctrl_s_chiede_poi_salva_con_nome(self, p, cornice, nome):
        """Ctrl+S on a drawing read with errors: the question before writing over its file, kept as
        a picture and answered No (the default); the "Salva con nome" dialog it offers instead."""
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        domanda = self.domanda(p)
        self.quieto(p)
        self.schermo.schermata(nome)
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and domanda not in self.domande(p), "the save's question answered")
        salva = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Salva", p.pid), "the save-as dialog")[0]
        self.quieto(p)
        return salva

    def test_byte_casuali_da_apri(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        dati = byte_casuali(20000, 66)
        casuale = self.scrivi_byte("casuale.qdx", dati)
        p, cornice = self.avvia_disegno(disegno, r"pezzo\.qdx", "program_non_disegno_avvio")
        self.schermo.tasti("ctrl+o")
        dialogo = attendi(lambda: self.vivo(p) and self.schermo.finestre("^Apri", p.pid), "the open dialog")[0]
        self.schermo.attiva(dialogo)
        self.schermo.scrivi(casuale)
        self.schermo.tasti("Return")
        self.domanda(p)
        self.assertEqual(self.rispondi_tutte(p, "program_non_disegno_casuale"), 1, "one message, the refusal")
        # Nothing opened in its name; the drawing open before is still the one shown, as it was:
        # its view fills the frame.
        self.assertFalse(self.schermo.finestre("casuale", p.pid), "a window opened for the random bytes")
        self.assertIn("pezzo.qdx", self.schermo.titolo(cornice))
        attendi(lambda: self.vivo(p) and self.vista_a_tutto_campo(cornice, "program_non_disegno_dopo"),
                "the drawing's view filling the frame after the refusal")
        self.vista_dipinta(p, r"pezzo\.qdx", "program_non_disegno_dopo_dipinta")
        # Ctrl+S saves the drawing that is open (written again: its time changes), never the
        # refused file.
        os.utime(disegno, (1000000000, 1000000000))
        self.schermo.attiva(cornice)
        self.schermo.tasti("ctrl+s")
        attendi(lambda: self.vivo(p) and os.path.getmtime(disegno) > 1000000000, "the open drawing saved")
        self.assertEqual(len(righe_segmenti(disegno)), 4)
        self.assertEqual(self.leggi_byte(casuale), dati, "the random bytes were changed")
        self.vivo(p)

    def test_immagine_dalla_riga_di_comando(self):
        dati = png_piccolo()
        immagine = self.scrivi_byte("immagine.qdx", dati)
        p = self.avvia(immagine)
        self.domanda(p)
        self.assertEqual(self.rispondi_tutte(p, "program_non_disegno_png"), 1, "one message, the refusal")
        self.quieto(p)
        self.schermo.schermata("program_non_disegno_png_dopo")
        self.assertFalse(self.schermo.finestre("immagine", p.pid), "a window opened for the picture")
        # Whatever the program has open, a save does not reach the picture.
        cornici = self.schermo.finestre("^Vantrel", p.pid)
        if cornici:
            self.schermo.attiva(cornici[0])
            self.schermo.tasti("ctrl+s")
            self.quieto(p)
            self.schermo.tasti("Escape")
            self.quieto(p)
        self.assertEqual(self.leggi_byte(immagine), dati, "the picture was changed")
        self.vivo(p)

    def test_file_vuoto_dalla_riga_di_comando(self):
        vuoto = self.scrivi_byte("vuoto.qdx", b"")
        p = self.avvia(vuoto)
        self.domanda(p)
        self.assertEqual(self.rispondi_tutte(p, "program_non_disegno_vuoto"), 1, "one message, the refusal")
        self.quieto(p)
        self.assertFalse(self.schermo.finestre("vuoto", p.pid), "a window opened for the empty file")
        self.assertEqual(self.leggi_byte(vuoto), b"")
        self.vivo(p)

    def nul_perde_solo_il_suo_record(self, nome, testo):
        """The drawing with the damaged text record, then a fifth line: one question, answered
        Si; the drawing opens; Ctrl+S asks before writing over the file, No offers "Salva con
        nome", and the copy saved there holds the five lines (the one after the text is not lost)."""
        dati = DISEGNO.encode() + b"200,13,43,1,0,14,Testi\r\n" + testo + b"2,0,0,400,250,14,1,1,1\r\n0\r\n"
        guasto = self.scrivi_byte(nome + ".qdx", dati)
        p = self.avvia(guasto)
        self.domanda(p)
        self.assertEqual(self.rispondi_tutte(p, "program_%s_domanda_lettura" % nome), 1, "one question, the damaged text")
        cornice = self.vista_dipinta(p, nome + r"\.qdx", "program_%s_aperto" % nome)
        self.pronto(p)
        salva = self.ctrl_s_chiede_poi_salva_con_nome(p, cornice, "program_%s_domanda_salva" % nome)
        copia = os.path.join(self.cartella, nome + "_copia.qdx")
        self.schermo.attiva(salva)
        self.schermo.scrivi(copia)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and os.path.exists(copia) and len(righe_segmenti(copia)) == 5,
                "the copy saved with the five lines")
        self.assertEqual(self.leggi_byte(guasto), dati, "the damaged drawing was written over")
        self.vivo(p)

    def test_record_con_nul_perde_solo_se_stesso(self):
        """A NUL in the text line of a text record."""
        self.nul_perde_solo_il_suo_record("nul", b"14,10,10,5,0,0,1,7,16,13,1,7\r\nNo\0ta A\r\n")

    def test_nul_prima_del_codice_perde_solo_il_suo_record(self):
        """A NUL before the code of the text record: its text line goes with it rather than ending
        the drawing there."""
        self.nul_perde_solo_il_suo_record("nul_codice", b"\x0014,10,10,5,0,0,1,7,16,13,1,7\r\nNota A\r\n")

    def test_disegno_guasto_non_si_sovrascrive_con_ctrl_s(self):
        """A drawing's header and a segment, then a damaged record and 2 MB of junk: the read's
        question answered Si (the default), the drawing opens; Ctrl+S asks before writing over
        the file (No the default), and No offers "Salva con nome", which Esc leaves: the file
        keeps every byte."""
        dati = (b"*** MIRKOL v 2.0/1998 ***\r\n200,1,43,1,0,0,Uno\r\n2,0,0,100,0,16,1,1,1\r\n8,\r\n" +
                byte_casuali(2 * 1024 * 1024, 73))
        guasto = self.scrivi_byte("guasto.qdx", dati)
        p = self.avvia(guasto)
        domanda = self.domanda(p)
        self.schermo.schermata("program_guasto_domanda_lettura")
        self.schermo.attiva(domanda)
        self.schermo.tasti("Return")
        attendi(lambda: self.vivo(p) and domanda not in self.domande(p), "the read's question answered")
        cornice = self.vista_dipinta(p, r"guasto\.qdx", "program_guasto_aperto")
        self.pronto(p)
        salva = self.ctrl_s_chiede_poi_salva_con_nome(p, cornice, "program_guasto_domanda_salva")
        self.schermo.schermata("program_guasto_salva_con_nome")
        self.schermo.attiva(salva)
        self.schermo.tasti("Escape")
        attendi(lambda: self.vivo(p) and not self.schermo.finestre("^Salva", p.pid), "the save-as dialog closed")
        self.quieto(p)
        self.assertEqual(self.leggi_byte(guasto), dati, "the damaged drawing was written over")
        self.vivo(p)


if __name__ == "__main__":
    unittest.main()
