#include "app/Instradamento.h"

#include "commands/CGestoreComandi.h"
#include "commands/RegistroComandi.h"

bool InstradaAlMotore(CGestoreComandi& motore, UINT id)
{
    if (id == 0 || !TrovaComando(static_cast<int>(id))) return false;
    motore.AvviaComando(static_cast<int>(id));
    return true;
}
