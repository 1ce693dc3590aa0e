// A drawing with a wire sequence of every step kind, for the section's and the steps' tests.
#pragma once

#include <string>

#include "document/CVantrelDoc.h"
#include "entities/CArco.h"
#include "entities/CPunto.h"
#include "entities/CSegmento.h"
#include "support/File.h"
#include "wire/CDialogoSequenzaFilo.h"
#include "wire/CFiloStepCopia.h"
#include "wire/PassiContorno.h"
#include "wire/PassiPunto.h"
#include "wire/Registra.h"

struct DocumentoFilo
{
    DocumentoFilo()
    {
        // The member doc is already constructed when this body runs; the wire registration still
        // has to come before OnNewDocument.
        RegistraFilo();
        doc.disegnoModello = false;
        doc.OnNewDocument();
        doc.avvisaErroriLettura = false;
    }
    CDialogoSequenzaFilo& Sequenza()
    {
        // The sequence is created first because SequenzaDi gives null for a document without one,
        // and the result is dereferenced unchecked.
        doc.CreaSequenzaFilo();
        return *SequenzaDi(doc);
    }
    // An entity of the wire layer, which owns it.
    template <class T>
    T* Ente(T* e, int ruolo = -1)
    {
        // The default -1 leaves the flag as the entity's constructor set it; a role of 0 or more
        // replaces it.
        if (ruolo >= 0) e->geometria.flag = ruolo;
        // Set before the add, which files the entity by its own layer number.
        e->numeroLivello = doc.numeroLivelloFilo;
        doc.AggiungiEnteNelSuoLivello(e);
        return e;
    }
    CPunto* Punto(double x, double y, int ruolo, double z = 0) { return Ente(new CPunto(x, y, z), ruolo); }
    CVantrelDoc doc;
};

// Every step kind: a taper step with paired contours and a pause sub-step, a cylindrical step
// with a stop sub-step and a machining, free point steps and a copy block.
inline void RiempiSequenza(DocumentoFilo& d)
{
    CDialogoSequenzaFilo& s = d.Sequenza();
    s.spessore = 12.3456789;
    s.offsetAbilitato = true;
    s.distanzaOffset = 0.0333333333333333;
    s.divisioneProporzionale = 1;
    s.lunghezzaAttacco = 2.5;
    s.strategia = 4;
    s.macchina.nome = "Agie 1";
    s.livelliDefiniti = 1;
    s.numeroSuperiore = 2;
    s.numeroInferiore = 1;

    CArrayEnti xy, uv;
    xy.Add(d.Ente(new CSegmento(0, 0, 0, 10, 0, 0)));
    // The pause point is a contour member of its own, at the joint: the segment ends at (10, 0),
    // and the arc of centre (10, 5) and radius 5 starts there at -90 degrees. The UV contour has
    // its pause in the same second place, at (9, 1), so members pair by index.
    CPunto* pausaXY = d.Punto(10, 0, RUOLO_PAUSA);
    xy.Add(pausaXY);
    xy.Add(d.Ente(new CArco(10, 5, 0, 5, -1.5707963267948966, 1.5707963267948966)));
    uv.Add(d.Ente(new CSegmento(1, 1, -12, 9, 1, -12)));
    CPunto* pausaUV = d.Punto(9, 1, RUOLO_PAUSA, -12);
    uv.Add(pausaUV);
    uv.Add(d.Ente(new CArco(9, 5, -12, 4, -1.5707963267948966, 1.5707963267948966)));
    auto* conico = new CFiloStepConico(CPuntoXYZ(5, -1, 0), CPuntoXYZ(5, 2, 0), xy, uv, 2);
    auto* pausa = new CFiloStepPausa(CPuntoXYZ(10, 0, 0), pausaXY, pausaUV, 3, 2);
    // The link is set in both directions, the parent's list here and the owner on the next line;
    // the same entities also serve as contour members.
    conico->AggiungiSottoPasso(pausa);
    pausa->ImpostaProprietario(conico);
    conico->nome = "Conico, primo";
    s.AggiungiPasso(conico);

    CArrayEnti c;
    c.Add(d.Ente(new CSegmento(20, 0, 0, 30, 0, 0)));
    CPunto* stopXY = d.Punto(30, 0, RUOLO_STOP);
    c.Add(stopXY);
    c.Add(d.Ente(new CSegmento(30, 0, 0, 30, 10, 0)));
    auto* cilindrico = new CFiloStepCilindrico(CPuntoXYZ(25, 5, 0), c, 2);
    // No UV point: a cylindrical step has one contour only.
    auto* stop = new CFiloStepStop(CPuntoXYZ(30, 0, 0), stopXY, nullptr, 2);
    cilindrico->AggiungiSottoPasso(stop);
    stop->ImpostaProprietario(cilindrico);
    cilindrico->lavorazione.nome = "Pezzo";
    // A value with no exact decimal form, so digits dropped in writing show up when it is read
    // back.
    cilindrico->lavorazione.spessore = 0.7 / 3;
    auto passata = std::make_unique<CDatiPassata>();
    passata->nome = "Sgrossatura";
    passata->tipo = 1;
    passata->messaggio = "acqua, alta";
    cilindrico->lavorazione.passate.push_back(std::move(passata));
    s.AggiungiPasso(cilindrico);

    s.AggiungiPasso(new CFiloStepVai(d.Punto(-5, -5, RUOLO_VAI), d.Punto(-4, -4, RUOLO_VAI, -12), 1));
    s.AggiungiPasso(new CFiloStepStop(CPuntoXYZ(40, 0, 0), d.Punto(40, 0, RUOLO_STOP), nullptr, 1));
    s.AggiungiPasso(new CFiloStepStub(CPuntoXYZ(41, 0, 0), d.Punto(41, 0, RUOLO_STUB)));
    s.AggiungiPasso(
        new CFiloStepSincronismo(CPuntoXYZ(42, 0, 0), d.Punto(42, 0, RUOLO_SINCRONISMO), d.Punto(43, 1, RUOLO_SINCRONISMO, -12), 2));
    CArrayEnti copie;
    copie.Add(d.Punto(100, 0, RUOLO_COPIA));
    copie.Add(d.Punto(200, 0, RUOLO_COPIA));
    // The block takes two steps: the one built with true carries the two points, the one built
    // with false carries none.
    s.AggiungiPasso(new CFiloStepCopia(true, &copie));
    s.AggiungiPasso(new CFiloStepCopia(false));
    // Numbered last, when the list is complete, so that each position equals the step's index;
    // sub-steps are not numbered here.
    for (INT_PTR i = 0; i < s.passi.GetSize(); ++i) s.passi[i]->posizione = static_cast<int>(i);
}

// The text from "[EROSIONE]" to the end, without CR.
inline std::string SezioneErosione(const std::string& file)
{
    // A file without the section gives an empty string, so a caller that needs the section must
    // check for that.
    const size_t i = file.find("[EROSIONE]");
    return i == std::string::npos ? std::string() : SenzaCR(file.substr(i));
}
