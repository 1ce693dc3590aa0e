#include <gtest/gtest.h>

#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"

namespace {

struct Contato final : IUnknown
{
    int riferimenti = 1;
    HRESULT QueryInterface(REFIID, void** o) override
    {
        *o = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++riferimenti; }
    ULONG Release() override { return --riferimenti; }
};

// Strings and interfaces are put by value, variants and plain types through a pointer, as
// callers written for the platform pass them; a pointer to a BSTR must not be taken for one.
TEST(SafeArrayElementi, StringheEInterfacceSiPassanoPerValore)
{
    SAFEARRAY* testi = SafeArrayCreateVector(VT_BSTR, 1, 2);
    ASSERT_NE(testi, nullptr);
    BSTR uno = AllocaBstr("uno");
    LONG i = 1;
    ASSERT_EQ(SafeArrayPutElement(testi, &i, uno), S_OK);
    SysFreeString(uno); // the array keeps its own copy
    BSTR letto = nullptr;
    ASSERT_EQ(SafeArrayGetElement(testi, &i, &letto), S_OK);
    EXPECT_EQ(TestoDaBstr(letto), "uno");
    SysFreeString(letto);
    // A null string is a valid element and replaces the previous one without leaking it.
    ASSERT_EQ(SafeArrayPutElement(testi, &i, nullptr), S_OK);
    BSTR* dati = nullptr;
    ASSERT_EQ(SafeArrayAccessData(testi, reinterpret_cast<void**>(&dati)), S_OK);
    EXPECT_EQ(dati[0], nullptr);
    SafeArrayUnaccessData(testi);
    LONG fuori = 3;
    BSTR due = AllocaBstr("due");
    EXPECT_NE(SafeArrayPutElement(testi, &fuori, due), S_OK);
    SysFreeString(due);
    EXPECT_EQ(SafeArrayDestroy(testi), S_OK);

    Contato oggetto;
    SAFEARRAY* interfacce = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    ASSERT_NE(interfacce, nullptr);
    LONG zero = 0;
    ASSERT_EQ(SafeArrayPutElement(interfacce, &zero, static_cast<IUnknown*>(&oggetto)), S_OK);
    EXPECT_EQ(oggetto.riferimenti, 2);
    ASSERT_EQ(SafeArrayPutElement(interfacce, &zero, static_cast<IUnknown*>(&oggetto)), S_OK);
    EXPECT_EQ(oggetto.riferimenti, 2);
    EXPECT_EQ(SafeArrayDestroy(interfacce), S_OK);
    EXPECT_EQ(oggetto.riferimenti, 1);
}

TEST(SafeArrayElementi, VariantiENumeriSiPassanoPerPuntatore)
{
    SAFEARRAY* varianti = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    ASSERT_NE(varianti, nullptr);
    CVariant v = CVariant::Testo("tre");
    LONG zero = 0;
    ASSERT_EQ(SafeArrayPutElement(varianti, &zero, &v), S_OK);
    CVariant letto;
    ASSERT_EQ(SafeArrayGetElement(varianti, &zero, &letto), S_OK);
    EXPECT_EQ(letto.ComeTesto(), "tre");
    EXPECT_EQ(SafeArrayPutElement(varianti, &zero, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(varianti), S_OK);

    SAFEARRAY* numeri = SafeArrayCreateVector(VT_R8, 0, 1);
    ASSERT_NE(numeri, nullptr);
    const double d = 2.5;
    ASSERT_EQ(SafeArrayPutElement(numeri, &zero, &d), S_OK);
    double r = 0;
    ASSERT_EQ(SafeArrayGetElement(numeri, &zero, &r), S_OK);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(SafeArrayPutElement(numeri, &zero, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(numeri), S_OK);
}

} // namespace
