/*
 * Holds one shared callback, empty until the program assigns it.
 */
#include "platform/ui/TestiPulsanti.h"

std::function<bool(UINT, CString&, CString&)>& TestiPulsanti()
{
    static std::function<bool(UINT, CString&, CString&)> testi;
    return testi;
}
