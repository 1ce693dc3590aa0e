/*
 * Holds the one shared set of frame services, created on first call.
 */
#include "commands/ServiziCornice.h"

ServiziCornice& CorniceComandi()
{
    static ServiziCornice servizi;
    return servizi;
}
