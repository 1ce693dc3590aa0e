// The serial settings of a tablet: six indexes into the lists the port dialog shows.
#pragma once

#include <cstdint>

#include "platform/core/Seriale.h"

struct ParametriComm
{
    std::int32_t Porta = 0;     // "COM1".."COM8"
    std::int32_t BaudRate = 10; // index into kBaudRateComm
    std::int32_t Stop = 0;      // the Win32 StopBits value
    std::int32_t Parita = 2;    // the Win32 Parity value
    std::int32_t HandShake = 2; // "Xon/Xoff", "Hardware", "None"
    std::int32_t Bit = 3;       // data bits - 4
    bool operator==(const ParametriComm&) const = default;
};

constexpr int kNumeroPorteComm = 8;
constexpr int kNumeroBaudRate = 19;
constexpr DWORD kBaudRateComm[kNumeroBaudRate] = {75,   110,   134,   150,   300,   600,    1200,   1800,   2400,  4800,
                                                  9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr int kNumeroStop = 3, kNumeroParita = 5, kNumeroHandShake = 3, kNumeroBit = 5;

// Indexes read from outside (the registry) that fall outside their lists take the defaults.
ParametriComm LimitaParametri(const ParametriComm& letti, const ParametriComm& predefiniti);

// The flow-control fields by the handshake index; any other index leaves them.
void ImpostaHandShake(DCB& dcb, int handShake);
// The DCB fields the settings give; a baud index outside the list keeps the rate the port had.
void ImpostaDCB(DCB& dcb, const ParametriComm& p);
