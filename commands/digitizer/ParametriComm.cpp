/*
 * Turns list indexes into the serial fields of a Win32 DCB, and swaps indexes outside their lists
 * for defaults.
 */
#include "commands/digitizer/ParametriComm.h"

ParametriComm LimitaParametri(const ParametriComm& l, const ParametriComm& d)
{
    // Each index is judged alone: a BaudRate of 19 or -1 takes the default while its valid
    // neighbours stay. The default itself is not checked.
    auto in = [](std::int32_t v, int n, std::int32_t predefinito) { return (v >= 0 && v < n) ? v : predefinito; };
    ParametriComm p;
    p.Porta = in(l.Porta, kNumeroPorteComm, d.Porta);
    p.BaudRate = in(l.BaudRate, kNumeroBaudRate, d.BaudRate);
    p.Stop = in(l.Stop, kNumeroStop, d.Stop);
    p.Parita = in(l.Parita, kNumeroParita, d.Parita);
    p.HandShake = in(l.HandShake, kNumeroHandShake, d.HandShake);
    p.Bit = in(l.Bit, kNumeroBit, d.Bit);
    return p;
}

void ImpostaHandShake(DCB& dcb, int handShake)
{
    switch (handShake) {
    case 0:
    case 2:
        dcb.fOutxCtsFlow = 0;
        dcb.fOutxDsrFlow = 0;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        // The only difference between the two cases: 0 turns on XON/XOFF in both directions, 2
        // leaves no flow control.
        dcb.fOutX = dcb.fInX = handShake == 0 ? 1 : 0;
        break;
    case 1:
        dcb.fOutxCtsFlow = 1;
        dcb.fOutxDsrFlow = 1;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutX = dcb.fInX = 0;
        break;
    default: break;
    }
}

void ImpostaDCB(DCB& dcb, const ParametriComm& p)
{
    if (p.BaudRate >= 0 && p.BaudRate < kNumeroBaudRate) dcb.BaudRate = kBaudRateComm[p.BaudRate];
    // Index 3 gives 7 data bits, index 4 gives 8.
    dcb.ByteSize = static_cast<BYTE>(p.Bit + 4);
    dcb.Parity = static_cast<BYTE>(p.Parita);
    dcb.StopBits = static_cast<BYTE>(p.Stop);
    ImpostaHandShake(dcb, p.HandShake);
}
