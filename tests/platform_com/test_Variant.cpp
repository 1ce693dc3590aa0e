#include <gtest/gtest.h>

#include "platform/com/Variant.h"

TEST(BStr, LunghezzaPrefissoERitornoCP1252)
{
    BSTR b = AllocaBstr("caf\xE9 \x80 5");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 8u);
    EXPECT_EQ(SysStringByteLen(b), 16u);
    EXPECT_EQ(b[3], u'\u00E9');
    EXPECT_EQ(b[5], u'\u20AC');
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(TestoDaBstr(b), "caf\xE9 \x80 5");
    SysFreeString(b);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(TestoDaBstr(nullptr), "");
    const char16_t fuori[] = {u'a', 0x4E2D, 0};
    EXPECT_EQ(TestoDaBstr(fuori), "a?");
}

TEST(Variant, CopiaEPulizia)
{
    CVariant a = CVariant::Testo("uno");
    CVariant b(a);
    ASSERT_EQ(b.vt, VT_BSTR);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(b.ComeTesto(), "uno");
    b = CVariant::Lungo(7);
    EXPECT_EQ(b.vt, VT_I4);
    BSTR esterno = AllocaBstr("rif");
    CVariant r = CVariant::RiferimentoTesto(&esterno);
    CVariant valore;
    ASSERT_EQ(VariantCopyInd(&valore, &r), S_OK);
    EXPECT_EQ(valore.vt, VT_BSTR);
    EXPECT_EQ(TestoDaBstr(valore.bstrVal), "rif");
    SysFreeString(esterno);
    VARIANT cattivo;
    VariantInit(&cattivo);
    cattivo.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&cattivo), DISP_E_BADVARTYPE);
}

TEST(Variant, ArrayCopiatoInProfondita)
{
    SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(sa, nullptr);
    BSTR* dati = nullptr;
    ASSERT_EQ(SafeArrayAccessData(sa, reinterpret_cast<void**>(&dati)), S_OK);
    dati[1] = AllocaBstr("due");
    SafeArrayUnaccessData(sa);
    CVariant v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = sa;
    CVariant copia(v);
    ASSERT_NE(copia.parray, sa);
    BSTR* copiati = nullptr;
    ASSERT_EQ(SafeArrayAccessData(copia.parray, reinterpret_cast<void**>(&copiati)), S_OK);
    EXPECT_EQ(copiati[0], nullptr);
    ASSERT_NE(copiati[1], nullptr);
    EXPECT_NE(copiati[1], dati[1]);
    EXPECT_EQ(TestoDaBstr(copiati[1]), "due");
    SafeArrayUnaccessData(copia.parray);
}

struct CasoConversione
{
    CVariant (*crea)();
    VARTYPE verso;
    HRESULT atteso;
    const char* testo; // expected text of the result
};

TEST(Variant, ConversioniNelLocaleC)
{
    const CasoConversione casi[] = {
        {[] { return CVariant::Doppio(1234.5); }, VT_BSTR, S_OK, "1234.5"},
        {[] { return CVariant::Singolo(0.25f); }, VT_BSTR, S_OK, "0.25"},
        {[] { return CVariant::Intero(-5); }, VT_BSTR, S_OK, "-5"},
        {[] { return CVariant::Booleano(true); }, VT_BSTR, S_OK, "-1"},
        {[] { return CVariant::Testo(" 2.5 "); }, VT_R8, S_OK, "2.5"},
        {[] { return CVariant::Testo("2,5"); }, VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return CVariant::Testo(""); }, VT_I2, DISP_E_TYPEMISMATCH, nullptr},
        {[] { return CVariant::Testo("40000"); }, VT_I2, DISP_E_OVERFLOW, nullptr},
        {[] { return CVariant::Testo("2.5"); }, VT_I2, S_OK, "2"},   // half to even
        {[] { return CVariant::Testo("3.5"); }, VT_I4, S_OK, "4"},
        {[] { return CVariant::Testo("True"); }, VT_BOOL, S_OK, "-1"},
        {[] { return CVariant::Lungo(7); }, VT_BOOL, S_OK, "-1"},
        {[] { return CVariant::Lungo(0); }, VT_BOOL, S_OK, "0"},
        {[] { return CVariant(); }, VT_BSTR, S_OK, ""},
        {[] { return CVariant::Omesso(); }, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
    };
    for (const auto& c : casi) {
        CVariant origine = c.crea();
        CVariant risultato;
        const HRESULT hr = VariantChangeType(&risultato, &origine, 0, c.verso);
        EXPECT_EQ(hr, c.atteso) << c.verso;
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(risultato.vt, c.verso);
            EXPECT_EQ(risultato.ComeTesto(), c.testo);
        } else {
            EXPECT_EQ(risultato.vt, VT_EMPTY);
        }
    }
}

TEST(Guid, TestoEConfronto)
{
    GUID g{};
    ASSERT_TRUE(LeggiGuid("{8e9c2b51-3f47-4d2a-9c61-5a0e7b1d4c21}", &g));
    EXPECT_EQ(TestoGuid(g), "{8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C21}");
    OLECHAR testo[39];
    EXPECT_EQ(StringFromGUID2(g, testo, 39), 39);
    EXPECT_EQ(StringFromGUID2(g, testo, 38), 0);
    GUID h{};
    const std::u16string t = TestoOle("{8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C21}");
    EXPECT_EQ(CLSIDFromString(t.c_str(), &h), S_OK);
    EXPECT_TRUE(IsEqualGUID(g, h));
    for (const char* cattivo : {"", "{}", "8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C21", "{8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C2}",
                                "{8E9C2B51-3F47-4D2A-9C61-5A0E7B1D4C21}x", "{8E9C2B51+3F47-4D2A-9C61-5A0E7B1D4C21}"})
        EXPECT_FALSE(LeggiGuid(cattivo, &h)) << cattivo;
}
