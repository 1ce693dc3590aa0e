// The simulation's own message pump: the view keeps painting and its pan and zoom keys work,
// while every other key, the right button and closing wait until the simulation ends.
#include "platform/ui/PompaMessaggi.h"
#include "platform/ui/VirtualKeys.h"
#include "profiles/CProfilo.h"

namespace {

bool TastoAmmesso(int tasto)
{
    switch (tasto) {
    case 'A':
    case 'D':
    case 'F':
    case 'H':
    case 'K':
    case 'R':
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
    }
}

} // namespace

bool CProfilo::PompaMessaggi(int) { return ElaboraMessaggiConTastiAmmessi(TastoAmmesso); }
