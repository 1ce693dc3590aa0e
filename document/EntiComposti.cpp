/*
 * Holds the program's single set of services, created on first use.
 */
#include "document/EntiComposti.h"

ServiziEntiComposti& EntiComposti()
{
    static ServiziEntiComposti servizi;
    return servizi;
}
