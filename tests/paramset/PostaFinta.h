// A fake mail client first on PATH: each start records its arguments in a file of its own.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/File.h"

class PostaFinta
{
public:
    using Chiamata = std::vector<std::string>;

    explicit PostaFinta(const char* nome)
    {
        const CString cartella = CartellaTest() + nome + "/";
        m_registro = std::string(cartella) + "chiamate/";
        std::filesystem::create_directories(m_registro);
        ScriviFile(cartella + "xdg-email", "#!/bin/sh\nf=\"" + m_registro
                                                + "$$\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f.tmp\"\n"
                                                  "mv \"$f.tmp\" \"$f\"\n");
        chmod(cartella + "xdg-email", 0755);
        const char* vecchio = std::getenv("PATH");
        m_percorsoPrima = vecchio ? vecchio : "";
        setenv("PATH", (std::string(cartella) + ":" + m_percorsoPrima).c_str(), 1);
    }
    ~PostaFinta() { setenv("PATH", m_percorsoPrima.c_str(), 1); }
    PostaFinta(const PostaFinta&) = delete;
    PostaFinta& operator=(const PostaFinta&) = delete;

    // No client anywhere on PATH.
    void Togli() { setenv("PATH", "/nessuna-cartella-vantrel", 1); }

    // The calls recorded, waiting (a bounded number of rounds) until there are at least attese.
    std::set<Chiamata> Chiamate(size_t attese)
    {
        std::set<Chiamata> chiamate;
        for (int giro = 0; giro < 1000; ++giro) {
            chiamate.clear();
            for (const auto& voce : std::filesystem::directory_iterator(m_registro)) {
                if (voce.path().extension() == ".tmp") continue;
                const std::string b = LeggiFile(voce.path().c_str());
                Chiamata argomenti;
                for (size_t i = 0, j; i < b.size(); i = j + 1) {
                    j = b.find('\0', i);
                    if (j == std::string::npos) break;
                    argomenti.push_back(b.substr(i, j - i));
                }
                chiamate.insert(argomenti);
            }
            if (chiamate.size() >= attese) break;
            usleep(10000);
        }
        return chiamate;
    }

private:
    std::string m_registro;
    std::string m_percorsoPrima;
};
