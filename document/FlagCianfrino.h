// The bevel flags word (section "Attacchi", key "CianfrinoPar", and attribute -51 of a lead-in):
// one layout for the bevel technology dialog that writes it and the bevel passes and cutting
// program that read it.
#pragma once

namespace FlagCianfrino {

inline constexpr unsigned SenzaOffsetCam = 1u << 0;      // "Offset da CAM" not ticked
inline constexpr unsigned PalpaturaMeccanica = 1u << 1;  // probing: neither bit is arc voltage
inline constexpr unsigned PalpaturaSequenziale = 1u << 2;
inline constexpr unsigned Tangenziale = 1u << 3;         // tangential tracking
inline constexpr unsigned Qualita = 1u << 4;             // cut quality 1
inline constexpr unsigned BloccaggioPalpatore = 1u << 5;
inline constexpr unsigned Discorde = 1u << 6;            // climb milling off
inline constexpr unsigned AttaccoAutomatico = 1u << 7;   // on inner closed profiles
inline constexpr unsigned Laccio = 1u << 9;              // loop on straight cuts
inline constexpr unsigned TangenzialeVerticali = 1u << 10;
inline constexpr unsigned SenzaCompensazione = 1u << 11; // "Calcolo compensazione" not ticked
inline constexpr int ScartoSequenzaYX = 12;               // bits 12-15: "1,2" or "2,1"
inline constexpr int ScartoSequenzaK = 16;                // bits 16-19: the six orders of three passes
inline constexpr unsigned Predefinito = 2048;

inline unsigned SequenzaYX(unsigned f) { return (f >> ScartoSequenzaYX) & 0xF; }
inline unsigned SequenzaK(unsigned f) { return (f >> ScartoSequenzaK) & 0xF; }
// The bits the dialog keeps: bit 8 and bits 20-31 are always cleared.
inline unsigned Ammessi(unsigned f) { return f & 0x000FFEFFu; }
// Probing code of the cutting program: 0 arc voltage, 1 mechanical, 2 sequential.
inline int Palpatura(unsigned f) { return (f & PalpaturaMeccanica) ? 1 : (f & PalpaturaSequenziale) ? 2 : 0; }

} // namespace FlagCianfrino
