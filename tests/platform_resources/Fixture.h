// The test script in tests/platform_resources/data and a reader of it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/resources/LettoreRisorse.h"

inline std::string CartellaDatiRisorse() { return VANTREL_DATI_RISORSE; }

// Reads data/fixture.rc from disk; fails the test on an error.
inline TabellaRisorse LeggiFixture()
{
    TabellaRisorse t;
    ErroreRisorse e;
    const bool ok = LeggiFileRisorse((CartellaDatiRisorse() + "/fixture.rc").c_str(), t, &e);
    EXPECT_TRUE(ok) << e.Testo().GetString();
    return t;
}
