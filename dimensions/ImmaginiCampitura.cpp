// The images of image-filled hatches, loaded once per file and shared by every hatch naming it.
#include <string>
#include <unordered_map>

#include "dimensions/CStileCampitura.h"
#include "imaging/image/CxImageZev.h"

namespace {

struct VoceImmagine
{
    CString nome; // as first asked for
    std::shared_ptr<CxImageZev> immagine;
    // Starts at 1 when the file is loaded. A later lookup that hits leaves it alone, and
    // RiferisciImmagineCampitura raises it.
    int riferimenti = 0;
};

using CacheImmagini = std::unordered_map<std::string, VoceImmagine>;

CacheImmagini& Cache()
{
    // Never destroyed: styles destroyed at exit still release their names here.
    static auto* cache = new CacheImmagini;
    return *cache;
}

std::string Chiave(const char* percorso)
{
    // Lower case makes the key independent of case, so "Legno.BMP" and "legno.bmp" share one
    // entry. A null path gives the empty key.
    CString chiave = percorso ? percorso : "";
    chiave.MakeLower();
    return std::string(static_cast<const char*>(chiave));
}

} // namespace

std::shared_ptr<CxImageZev> OttieniImmagineCampitura(const char* percorso)
{
    if (!percorso || !*percorso) return nullptr;
    CacheImmagini& cache = Cache();
    const std::string chiave = Chiave(percorso);
    const auto it = cache.find(chiave);
    if (it != cache.end()) return it->second.immagine;
    auto immagine = std::make_shared<CxImageZev>();
    // A failed load leaves no entry behind, so the next request for the same name tries the file
    // again.
    if (immagine->Carica(percorso) == 0) return nullptr;
    cache.emplace(chiave, VoceImmagine{percorso, immagine, 1});
    return immagine;
}

void RiferisciImmagineCampitura(const char* percorso)
{
    if (!percorso || !*percorso) return;
    const auto it = Cache().find(Chiave(percorso));
    if (it != Cache().end()) ++it->second.riferimenti;
}

void RilasciaImmagineCampitura(const char* percorso)
{
    if (!percorso || !*percorso) return;
    CacheImmagini& cache = Cache();
    const auto it = cache.find(Chiave(percorso));
    if (it == cache.end()) return;
    // At zero the cache gives up its share of the image, but a caller still holding the shared_ptr
    // keeps it alive. With a count of 1, one release erases the entry and the next lookup loads
    // the file again.
    if (--it->second.riferimenti <= 0) cache.erase(it);
}

int RiferimentiImmagineCampitura(const char* percorso)
{
    if (!percorso || !*percorso) return 0;
    const auto it = Cache().find(Chiave(percorso));
    return it == Cache().end() ? 0 : it->second.riferimenti;
}
