// A stand-in for the outside capture program: it waits for the grab line in "ZevCap.in" of the
// folder given as its argument, keeps the line it got in "ZevCap.ricevuto", and answers as the
// file "ZevCap.modo" says: "ok" a 40 x 30 picture in the colour of the gains and "ok"; "errore"
// the picture and an error line; "niente" exits at once; "resta" leaves "ZevCap.in" in place and
// answers nothing but the picture. Then it waits for the quit line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Leggi(const std::string& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Attendi(const std::string& percorso, const char* inizio, std::string& riga)
{
    for (int i = 0; i < 1000; ++i) {
        const std::string t = Leggi(percorso);
        if (t.rfind(inizio, 0) == 0) {
            riga = t.substr(0, t.find_first_of("\r\n"));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void Scrivi16(std::vector<unsigned char>& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Scrivi32(std::vector<unsigned char>& b, unsigned v)
{
    Scrivi16(b, v & 0xFFFF);
    Scrivi16(b, v >> 16);
}

void ScriviBmp(const std::string& percorso, int w, int h, unsigned char r, unsigned char g, unsigned char bl)
{
    const int riga = (w * 3 + 3) & ~3;
    std::vector<unsigned char> b;
    b.push_back('B');
    b.push_back('M');
    Scrivi32(b, static_cast<unsigned>(54 + riga * h));
    Scrivi32(b, 0);
    Scrivi32(b, 54);
    Scrivi32(b, 40);
    Scrivi32(b, static_cast<unsigned>(w));
    Scrivi32(b, static_cast<unsigned>(h));
    Scrivi16(b, 1);
    Scrivi16(b, 24);
    for (int i = 0; i < 6; ++i) Scrivi32(b, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < riga; ++x) b.push_back(x < w * 3 ? (x % 3 == 0 ? bl : x % 3 == 1 ? g : r) : 0);
    std::ofstream(percorso, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    const std::string cartella = argv[1];
    std::string modo = Leggi(cartella + "ZevCap.modo");
    modo = modo.substr(0, modo.find_first_of("\r\n"));
    if (modo == "niente") return 0;
    std::string riga;
    if (!Attendi(cartella + "ZevCap.in", "grab,", riga)) return 3;
    std::ofstream(cartella + "ZevCap.ricevuto") << riga << "\n";
    if (modo != "resta") std::remove((cartella + "ZevCap.in").c_str());
    // Fields: grab, exposure, frequency, correction, offsets R G B, gains R G B, "path".
    std::vector<std::string> campi;
    std::stringstream s(riga);
    for (std::string c; std::getline(s, c, ',');) campi.push_back(c);
    if (campi.size() < 11) return 4;
    std::string bmp = campi[10];
    if (bmp.size() >= 2 && bmp.front() == '"') bmp = bmp.substr(1, bmp.size() - 2);
    ScriviBmp(bmp, 40, 30, static_cast<unsigned char>(std::atoi(campi[7].c_str())),
              static_cast<unsigned char>(std::atoi(campi[8].c_str())), static_cast<unsigned char>(std::atoi(campi[9].c_str())));
    if (modo == "ok") std::ofstream(cartella + "ZevCap.out") << "OK\n";
    if (modo == "errore") std::ofstream(cartella + "ZevCap.out") << "Luce insufficiente\n";
    Attendi(cartella + "ZevCap.in", "quit,", riga);
    return 0;
}
