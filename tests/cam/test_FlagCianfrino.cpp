// The bevel flags word: the layout its writer and its readers share.
#include <gtest/gtest.h>

#include "document/FlagCianfrino.h"

namespace {

TEST(FlagCianfrino, DisposizioneDeiBit)
{
    namespace F = FlagCianfrino;
    // The default: offset by CAM on, compensation off, arc-voltage probing, first orders.
    EXPECT_EQ(F::Predefinito, F::SenzaCompensazione);
    EXPECT_EQ(F::Palpatura(F::Predefinito), 0);
    EXPECT_EQ(F::Palpatura(F::PalpaturaMeccanica), 1);
    EXPECT_EQ(F::Palpatura(F::PalpaturaSequenziale), 2);
    const unsigned f = (1u << F::ScartoSequenzaYX) | (5u << F::ScartoSequenzaK) | F::Laccio | (1u << 8) | (1u << 25);
    EXPECT_EQ(F::SequenzaYX(f), 1u);
    EXPECT_EQ(F::SequenzaK(f), 5u);
    // Bit 8 and bits 20-31 never stay.
    EXPECT_EQ(F::Ammessi(f), (1u << 12) | (5u << 16) | F::Laccio);
    // Every named bit is one of its own.
    const unsigned bit[] = {F::SenzaOffsetCam, F::PalpaturaMeccanica, F::PalpaturaSequenziale, F::Tangenziale,
                            F::Qualita, F::BloccaggioPalpatore, F::Discorde, F::AttaccoAutomatico, F::Laccio,
                            F::TangenzialeVerticali, F::SenzaCompensazione};
    unsigned tutti = 0;
    for (unsigned b : bit) {
        EXPECT_EQ(tutti & b, 0u);
        tutti |= b;
    }
    EXPECT_EQ(F::Ammessi(tutti), tutti);
}

} // namespace
