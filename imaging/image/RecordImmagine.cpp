// Records 1200 (placement and sizes) and 1201 (the encoded image file in hexadecimal)
// of the native drawing file.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/Testi.h"
#include "imaging/image/CxImageZev.h"
#include "platform/core/Hooks.h"
#include "platform/core/LettoreTesto.h"
#include "platform/core/ScrittoreTesto.h"

namespace {

constexpr int VK_ESC = 0x1B;

// One whole line, whatever its length, without its ending. Beyond limite characters the
// rest is read and dropped, and troppo is set. false at the end of the file.
bool LeggiRigaIntera(std::FILE* file, std::string& riga, std::size_t limite, bool& troppo)
{
    riga.clear();
    troppo = false;
    char blocco[65536];
    bool letto = false;
    int lunghezza = 0;
    // Where each piece ends is known even when it holds a NUL (a damaged line, which then does not
    // decode): the line after it is not taken for its rest.
    while (LeggiRigaTesto(blocco, sizeof blocco, file, lunghezza)) {
        letto = true;
        std::size_t n = static_cast<std::size_t>(lunghezza);
        const bool fine = n > 0 && blocco[n - 1] == '\n';
        if (fine) --n;
        if (riga.size() + n > limite) {
            troppo = true;
            n = riga.size() < limite ? limite - riga.size() : 0;
        }
        riga.append(blocco, n);
        if (fine) break;
    }
    if (!riga.empty() && riga.back() == '\r') riga.pop_back();
    return letto;
}

} // namespace

bool CxImageZev::ScriviRecordImmagine(CScrittoreTesto& file, int tipo, int qualita)
{
    if (!IsValid()) return file.Scrivi("1200,%i,%i,%i\n", 0, 0, 0);
    SetJpegQuality(static_cast<BYTE>(qualita >= 1 ? (qualita > 100 ? 100 : qualita) : 90));
    std::vector<BYTE> codificata;
    if (!Encode(codificata, EstensioneImmagine(tipo, nullptr)) || codificata.empty()) return false;
    if (codificata.size() > static_cast<std::size_t>((INT_MAX - 1) / 2)) return false;
    const int dimensione = static_cast<int>(codificata.size());
    std::vector<char> cifre(static_cast<std::size_t>(dimensione) * 2 + 1);
    if (BinarioInEsadecimale(codificata.data(), dimensione, cifre.data(), static_cast<int>(cifre.size())) != dimensione * 2 + 1)
        return false;
    file.Scrivi("1200,%i,%i,%i,%lf,%lf,%lf,%lf,%lf,%i\n", 1, dimensione * 2, dimensione, Posizionamento.xmin,
                Posizionamento.ymin, Posizionamento.xmax, Posizionamento.ymax, Angolo, tipo);
    file.ScriviTesto("1201,");
    file.ScriviTesto(cifre.data());
    return file.ScriviRiga("");
}

// The record's own counts are checked against what the lines hold: a record that is cut
// short, carries more digits than it declares or declares inconsistent sizes is consumed
// and refused, never decoded.
bool CxImageZev::LeggiRecordImmagine(std::FILE* file, int righe, int cifre, int dimensione, bool decodifica, int tipo,
                                     const AvanzamentoLettura& documento)
{
    if (!file) return false;
    const bool contiCoerenti = cifre >= 0 && dimensione >= 0 && static_cast<long long>(cifre) == 2LL * dimensione &&
                               static_cast<unsigned long long>(dimensione) <= ByteMassimi;
    const std::size_t limite = contiCoerenti ? static_cast<std::size_t>(cifre) : 0;
    std::string testo;
    bool integro = contiCoerenti;
    std::string riga;
    bool troppo = false;
    if (righe > 1) {
        for (int i = 0; i < righe; ++i) {
            if (documento) documento(file);
            if (GetAsyncKeyState(VK_ESC) & 0x8000) {
                decodifica = false;
                break;
            }
            // Each line may carry at most what is still missing.
            if (!LeggiRigaIntera(file, riga, limite - testo.size() + 6, troppo)) {
                integro = false;
                break;
            }
            const std::size_t virgola = riga.find(',');
            if (virgola == std::string::npos) continue;
            const std::size_t n = riga.size() - virgola - 1;
            if (troppo || testo.size() + n > limite) {
                integro = false;
                continue;
            }
            testo.append(riga, virgola + 1, n);
        }
    } else if (righe == 1) {
        if (!LeggiRigaIntera(file, riga, limite + 16, troppo)) {
            integro = false;
        } else {
            const std::size_t virgola = riga.find(',');
            if (troppo || virgola == std::string::npos) integro = false;
            else testo.assign(riga, virgola + 1, std::string::npos);
        }
    }
    if (!decodifica || !integro || testo.size() != limite || limite == 0) return false;
    std::vector<BYTE> byte(static_cast<std::size_t>(dimensione));
    if (EsadecimaleInBinario(testo.data(), cifre, byte.data(), dimensione) != dimensione) return false;
    return Decode(byte.data(), static_cast<DWORD>(dimensione), EstensioneImmagine(tipo, nullptr));
}
