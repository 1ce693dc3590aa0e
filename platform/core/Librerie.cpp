#include "platform/core/Librerie.h"

#include <QLibrary>

void* CaricaLibreria(const char* nome)
{
    auto* libreria = new QLibrary(QString::fromUtf8(nome ? nome : ""));
    if (libreria->load()) return libreria;
    delete libreria;
    return nullptr;
}

void* SimboloLibreria(void* libreria, const char* simbolo)
{
    if (!libreria || !simbolo) return nullptr;
    return reinterpret_cast<void*>(static_cast<QLibrary*>(libreria)->resolve(simbolo));
}

void LiberaLibreria(void* libreria)
{
    if (!libreria) return;
    auto* l = static_cast<QLibrary*>(libreria);
    l->unload();
    delete l;
}
