#include <gtest/gtest.h>

#include "platform/com/SafeArray.h"

namespace {

constexpr HRESULT kIndiceErrato = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT kArrayBloccato = static_cast<HRESULT>(0x8002000Du);

TEST(SafeArray, VectorBoundsElementsAndLocks)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_R8, -2, 5);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(psa), 8u);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), kIndiceErrato);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);

    for (LONG i = -2; i <= 2; ++i) {
        const double v = i * 1.5;
        EXPECT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
    }
    LONG fuori = 3;
    double v = 0;
    EXPECT_EQ(SafeArrayGetElement(psa, &fuori, &v), kIndiceErrato);
    fuori = -3;
    EXPECT_EQ(SafeArrayPutElement(psa, &fuori, &v), kIndiceErrato);

    void* dati = nullptr;
    ASSERT_EQ(SafeArrayAccessData(psa, &dati), S_OK);
    EXPECT_EQ(psa->cLocks, 1u);
    EXPECT_DOUBLE_EQ(static_cast<double*>(dati)[0], -3.0);
    EXPECT_DOUBLE_EQ(static_cast<double*>(dati)[4], 3.0);
    EXPECT_EQ(SafeArrayDestroy(psa), kArrayBloccato);
    const SAFEARRAYBOUND piu{8, -2};
    EXPECT_EQ(SafeArrayRedim(psa, &piu), kArrayBloccato);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);

    ASSERT_EQ(SafeArrayRedim(psa, &piu), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(hi, 5);
    LONG i = 2;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &v), S_OK);
    EXPECT_DOUBLE_EQ(v, 3.0);
    i = 5;
    EXPECT_EQ(SafeArrayGetElement(psa, &i, &v), S_OK);
    EXPECT_DOUBLE_EQ(v, 0.0);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, TwoDimensionsStoreTheLastBoundFirstAndDataColumnMajor)
{
    const SAFEARRAYBOUND limiti[2] = {{3, 1}, {2, 10}};
    SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, limiti);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(psa->rgsabound[0].cElements, 2u);
    EXPECT_EQ(psa->rgsabound[0].lLbound, 10);
    EXPECT_EQ(psa->rgsabound[1].cElements, 3u);
    LONG lo = 0, hi = 0;
    SafeArrayGetLBound(psa, 1, &lo);
    SafeArrayGetUBound(psa, 1, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    SafeArrayGetLBound(psa, 2, &lo);
    SafeArrayGetUBound(psa, 2, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 11);

    const LONG indici[2] = {2, 11};
    const LONG valore = 77;
    ASSERT_EQ(SafeArrayPutElement(psa, indici, &valore), S_OK);
    EXPECT_EQ(static_cast<LONG*>(psa->pvData)[(2 - 1) + 3 * (11 - 10)], 77);
    const LONG sbagliati[2] = {4, 10};
    EXPECT_EQ(SafeArrayPutElement(psa, sbagliati, &valore), kIndiceErrato);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, DescriptorBuiltByHandAndFixedSize)
{
    SAFEARRAY* psa = nullptr;
    ASSERT_EQ(SafeArrayAllocDescriptor(1, &psa), S_OK);
    EXPECT_EQ(SafeArrayAllocData(psa), E_INVALIDARG);
    psa->cbElements = 2;
    psa->rgsabound[0] = {4, 0};
    ASSERT_EQ(SafeArrayAllocData(psa), S_OK);
    VARTYPE vt;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), E_INVALIDARG);
    psa->fFeatures = FADF_FIXEDSIZE;
    const SAFEARRAYBOUND altro{9, 0};
    EXPECT_NE(SafeArrayRedim(psa, &altro), S_OK);
    EXPECT_EQ(psa->rgsabound[0].cElements, 4u);
    psa->fFeatures = 0;
    EXPECT_EQ(SafeArrayDestroyData(psa), S_OK);
    EXPECT_EQ(psa->pvData, nullptr);
    EXPECT_EQ(SafeArrayDestroyDescriptor(psa), S_OK);
    EXPECT_EQ(SafeArrayAllocDescriptor(0, &psa), E_INVALIDARG);
}

int g_liberati = 0;

TEST(SafeArray, OwningElementTypesNeedTheirHandler)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 3), nullptr);
    static const GESTORE_ELEMENTI_SAFEARRAY gestore{
        16, FADF_VARIANT, [](void*) { ++g_liberati; },
        [](void* d, const void* o) {
            static_cast<long long*>(d)[0] = static_cast<const long long*>(o)[0];
            return S_OK;
        }};
    SafeArrayRegistraGestore(VT_VARIANT, &gestore);
    SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(psa->fFeatures, FADF_HAVEVARTYPE | FADF_VARIANT);
    EXPECT_EQ(psa->cbElements, 16u);
    LONG i = 1;
    const long long v[2] = {42, 0};
    EXPECT_EQ(SafeArrayPutElement(psa, &i, v), S_OK);
    EXPECT_EQ(g_liberati, 1);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(g_liberati, 4);
    SafeArrayRegistraGestore(VT_VARIANT, nullptr);
}

} // namespace
