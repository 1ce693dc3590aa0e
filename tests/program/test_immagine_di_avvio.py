"""The start picture: shown over the program at the end of its start, gone three seconds after it
is first seen, without any key or click. The frame the start shows: maximised by the window
manager however late the manager gets to it, with the drawing fitted to the view it ends with."""

import signal
import time
import unittest

from programma import DISEGNO, FOGLIO, ProvaProgramma, attendi, attendi_quiete, vista_e_contorno


class ImmagineDiAvvio(ProvaProgramma):

    def test_chiusa_entro_tre_secondi_da_quando_si_vede(self):
        disegno = self.file("pezzo.qdx", DISEGNO)
        p = self.avvia(disegno)
        finestra = attendi(lambda: self.vivo(p) and self.finestra_di_avvio(p), "the start picture shown")[0]
        vista = time.monotonic()
        # Polled without pause, one look at the window a time: it has gone once it has no geometry.
        while self.vivo(p) and self.schermo.geometria(finestra):
            self.assertLess(time.monotonic() - vista, 3.5, "the start picture still up")
        self.assertLess(time.monotonic() - vista, 3.5, "the start picture closed late")
        self.assertFalse(self.finestra_di_avvio(p))
        self.vista_dipinta(p, r"pezzo\.qdx", "program_immagine_di_avvio_chiusa")

    def test_massimizzata_dal_gestore_anche_se_lento(self):
        # The window manager held, as a loaded machine may keep it, from before the program asks
        # for its maximised frame until well after the program's own look at it (the program fills
        # the screen itself only where no manager would): taking the frame for unmanaged, the
        # program sized it and the manager framed it then as a plain window, its title bar above
        # the screen and the view taller than a maximised one's.
        gestore = self.schermo.processi[-1]
        self.assertEqual(gestore.args[0], "openbox")
        disegno = self.file("foglio.qdx", FOGLIO)
        gestore.send_signal(signal.SIGSTOP)
        try:
            p = self.avvia(disegno)

            def chiesta():
                return self.vivo(p) and [f for f in self.schermo.cerca(pid=p.pid, profondita=1)
                                         if "_NET_WM_STATE_MAXIMIZED_VERT" in self.schermo.proprieta(f, "_NET_WM_STATE")]
            attendi(chiesta, "the maximised frame asked for")
            attendi_quiete([p.pid])
            # The manager's delay itself, well past the program's own look (0.4 s after asking).
            time.sleep(1.5)
        finally:
            gestore.send_signal(signal.SIGCONT)
        cornice = self.vista_dipinta(p, r"foglio\.qdx", "program_immagine_di_avvio_gestore_lento")
        self.pronto(p)
        # The frame painted, so the manager has framed it: maximised.
        stato = self.schermo.proprieta(cornice, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", stato)
        self.assertIn("_NET_WM_STATE_MAXIMIZED_HORZ", stato)
        # The frame with its title bar on the screen, down to the screen's bottom.
        x, y, w, h = self.geometria_assoluta(cornice)
        sinistra, destra, alto, basso = self.schermo.proprieta(cornice, "_NET_FRAME_EXTENTS")
        self.assertEqual((x - sinistra, y - alto, x + w + destra, y + h + basso), (0, 0, 1280, 1024))
        # The sheet fitted to the view as it is now: as far from both sides, from the top as from
        # the bottom, and a twentieth of the drawing's width or height from the nearer pair.
        png = self.schermo.schermata("program_immagine_di_avvio_gestore_lento_pronta")
        vista, contorno = vista_e_contorno(self.schermo.pixel(png), x + w - 30, y + h // 2)
        self.assertTrue(vista and contorno, (vista, contorno))
        margini = (contorno[0] - vista[0], contorno[1] - vista[1], vista[2] - contorno[2], vista[3] - contorno[3])
        self.assertLessEqual(abs(margini[0] - margini[2]), 2, (vista, contorno))
        self.assertLessEqual(abs(margini[1] - margini[3]), 2, (vista, contorno))
        larghezza, altezza = contorno[2] - contorno[0], contorno[3] - contorno[1]
        stretto = min((margini[0] + margini[2]) / larghezza, (margini[1] + margini[3]) / altezza)
        self.assertAlmostEqual(stretto, 0.1, delta=0.01, msg=(vista, contorno))


if __name__ == "__main__":
    unittest.main()
