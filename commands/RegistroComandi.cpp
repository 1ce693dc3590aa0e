/*
 * Keeps one program-wide map from id to behaviour, built on first use; registering an id again
 * replaces its entry, and a found pointer lasts until TogliComando erases that id.
 */
#include "commands/RegistroComandi.h"

#include <map>

namespace {

std::map<int, ComportamentoComando>& Registro()
{
    static std::map<int, ComportamentoComando> registro;
    return registro;
}

} // namespace

void RegistraComando(int id, ComportamentoComando comportamento) { Registro()[id] = std::move(comportamento); }

void TogliComando(int id) { Registro().erase(id); }

const ComportamentoComando* TrovaComando(int id)
{
    auto it = Registro().find(id);
    return it == Registro().end() ? nullptr : &it->second;
}
