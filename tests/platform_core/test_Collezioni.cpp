#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/core/CArray.h"
#include "platform/core/CList.h"
#include "platform/core/CMap.h"

namespace {

class CCosa : public CObject
{
    DECLARE_DYNAMIC(CCosa)
public:
    explicit CCosa(int v = 0) : valore(v) {}
    int valore;
};
IMPLEMENT_DYNAMIC(CCosa, CObject)

} // namespace

TEST(CArray, InsertRemoveAndGrowKeepOrder)
{
    CArray<int, int> a;
    a.SetSize(0, 2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Add(i * 10), i);
    a.InsertAt(1, 5, 2);           // 0 5 5 10 20 30 40
    a.RemoveAt(4);                 // 0 5 5 10 30 40
    a.SetAtGrow(8, 99);            // grows with zeros
    a.InsertAt(12, 7);             // past the end: zeros up to 12
    const int atteso[] = {0, 5, 5, 10, 30, 40, 0, 0, 99, 0, 0, 0, 7};
    ASSERT_EQ(a.GetSize(), 13);
    EXPECT_EQ(a.GetUpperBound(), 12);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(a[i], atteso[i]) << i;
    a.Add(a[1]); // an element of the array itself
    EXPECT_EQ(a[13], 5);
    CArray<int, int> b;
    b.Copy(a);
    EXPECT_EQ(b.Append(b), 14);
    EXPECT_EQ(b.GetSize(), 28);
    EXPECT_EQ(b[27], 5);
    b.SetSize(3);
    EXPECT_EQ(b.GetCount(), 3);
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetData(), nullptr);
}

TEST(CArray, BadIndexesAndHugeSizesThrowTheLibrarysExceptions)
{
    CArray<double, double> a;
    a.Add(1.0);
    const auto provaArgomento = [](auto&& f) {
        try {
            f();
            ADD_FAILURE() << "no exception";
        } catch (CInvalidArgException* e) {
            e->Delete();
        }
    };
    provaArgomento([&] { (void)a.GetAt(1); });
    provaArgomento([&] { (void)a[-1]; });
    provaArgomento([&] { a.RemoveAt(0, 2); });
    provaArgomento([&] { a.SetSize(-1); });
    bool memoria = false;
    try {
        a.SetSize(std::numeric_limits<INT_PTR>::max() / 4);
    } catch (CMemoryException* e) {
        memoria = true;
        e->Delete();
    }
    EXPECT_TRUE(memoria);
    EXPECT_EQ(a.GetSize(), 1);
}

TEST(CArray, MillionAddsWithTinyGrowByMoveTheBlockRarely)
{
    CDWordArray a;
    a.SetSize(0, 1);
    CStringArray s;
    s.SetSize(0, 1);
    // Linear means the block moves a logarithmic number of times, however small the grow-by.
    int spostamentiA = 0, spostamentiS = 0;
    for (DWORD i = 0; i < 1000000; ++i) {
        const DWORD* prima = a.GetData();
        a.Add(i);
        spostamentiA += a.GetData() != prima;
    }
    for (int i = 0; i < 200000; ++i) {
        const CString* prima = s.GetData();
        s.Add("x");
        spostamentiS += s.GetData() != prima;
    }
    EXPECT_EQ(a.GetSize(), 1000000);
    EXPECT_EQ(a[999999], 999999u);
    EXPECT_LT(spostamentiA, 64);
    EXPECT_LT(spostamentiS, 64);
}

TEST(CTypedPtrArray, TypedAccessOverObjectAndPointerArrays)
{
    CCosa uno(1), due(2);
    CTypedPtrArray<CObArray, CCosa*> a;
    a.Add(&uno);
    a.Add(&due);
    CCosa* primo = a[0];
    EXPECT_EQ(primo->valore, 1);
    a[0] = &due;
    EXPECT_EQ(a.GetAt(0), &due);
    EXPECT_TRUE(a.GetAt(1)->IsKindOf(RUNTIME_CLASS(CCosa)));
    CTypedPtrArray<CPtrArray, CCosa*> p;
    p.SetAtGrow(2, &uno);
    EXPECT_EQ(p.GetSize(), 3);
    EXPECT_EQ(p[1], nullptr);
    EXPECT_EQ(p.GetData()[2], &uno);
}

TEST(CList, PositionsWalkInsertFindAndRemove)
{
    CList<int, int> l;
    l.AddTail(2);
    l.AddTail(4);
    l.AddHead(1);
    POSITION p4 = l.Find(4);
    ASSERT_NE(p4, nullptr);
    l.InsertBefore(p4, 3);
    l.InsertAfter(p4, 5);
    l.InsertBefore(nullptr, 0); // null: at the head
    std::vector<int> avanti;
    for (POSITION p = l.GetHeadPosition(); p;) avanti.push_back(l.GetNext(p));
    EXPECT_EQ(avanti, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    std::vector<int> indietro;
    for (POSITION p = l.GetTailPosition(); p;) indietro.push_back(l.GetPrev(p));
    EXPECT_EQ(indietro, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(l.GetAt(l.FindIndex(3)), 3);
    EXPECT_EQ(l.FindIndex(6), nullptr);
    EXPECT_EQ(l.Find(4, p4), nullptr); // search starts after the position
    l.SetAt(p4, 40);
    l.RemoveAt(l.Find(3));
    EXPECT_EQ(l.RemoveHead(), 0);
    EXPECT_EQ(l.RemoveTail(), 5);
    EXPECT_EQ(l.GetHead(), 1);
    EXPECT_EQ(l.GetTail(), 40);
    EXPECT_EQ(l.GetCount(), 3);
    l.AddTail(&l); // a list onto itself doubles once
    EXPECT_EQ(l.GetCount(), 6);
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
    try {
        l.RemoveHead();
        ADD_FAILURE();
    } catch (CInvalidArgException* e) {
        e->Delete();
    }
}

TEST(CList, TypedListsAndAMillionNodes)
{
    CCosa a(1), b(2);
    CTypedPtrList<CObList, CCosa*> l;
    l.AddTail(&a);
    l.AddTail(&b);
    POSITION p = l.GetHeadPosition();
    CCosa* primo = l.GetNext(p);
    EXPECT_EQ(primo->valore, 1);
    EXPECT_EQ(l.GetAt(p)->valore, 2);
    EXPECT_EQ(l.RemoveTail(), &b);

    CStringList s;
    s.AddTail("uno");
    EXPECT_NE(s.Find("uno"), nullptr);

    CList<int, int> grande;
    for (int i = 0; i < 1000000; ++i) grande.AddTail(i);
    EXPECT_EQ(grande.GetCount(), 1000000);
    EXPECT_EQ(grande.GetTail(), 999999);
    while (!grande.IsEmpty()) grande.RemoveHead();
}

TEST(CMap, LookupSetRemoveAndIterateEveryKeyOnce)
{
    CMap<int, int, CString, const CString&> m;
    for (int i = 0; i < 1000; ++i) m.SetAt(i, CString('a', i % 7));
    m[5] = "cinque";
    EXPECT_EQ(m.GetCount(), 1000);
    CString v;
    EXPECT_TRUE(m.Lookup(5, v));
    EXPECT_STREQ(v, "cinque");
    EXPECT_FALSE(m.Lookup(1000, v));
    EXPECT_TRUE(m.RemoveKey(7));
    EXPECT_FALSE(m.RemoveKey(7));
    std::set<int> viste;
    POSITION p = m.GetStartPosition();
    while (p) {
        int k;
        m.GetNextAssoc(p, k, v);
        EXPECT_TRUE(viste.insert(k).second);
    }
    EXPECT_EQ(viste.size(), 999u);
    m.RemoveAll();
    EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMap, StringAndPointerMapsAgreeOnKeysOfEitherForm)
{
    CMapStringToString s;
    s["chiave"] = "valore";
    s.SetAt(CString("altra"), "due");
    CString v;
    EXPECT_TRUE(s.Lookup(CString("chiave"), v));
    EXPECT_STREQ(v, "valore");
    EXPECT_FALSE(s.Lookup("CHIAVE", v)); // keys compare exactly

    CCosa a(1);
    CTypedPtrMap<CMapStringToPtr, CString, CCosa*> t;
    t.SetAt("a", &a);
    CCosa* trovato = nullptr;
    EXPECT_TRUE(t.Lookup("a", trovato));
    EXPECT_EQ(trovato, &a);
    POSITION p = t.GetStartPosition();
    CString k;
    t.GetNextAssoc(p, k, trovato);
    EXPECT_STREQ(k, "a");
    EXPECT_EQ(p, nullptr);

    CMapPtrToPtr pp;
    pp.InitHashTable(3);
    pp[&a] = &k;
    void* r = nullptr;
    EXPECT_TRUE(pp.Lookup(&a, r));
    EXPECT_EQ(r, &k);
    CMapWordToPtr w;
    w[7] = &a;
    EXPECT_TRUE(w.Lookup(7, r));
}

TEST(CMap, AMillionAlignedKeys)
{
    CMap<DWORD, DWORD, DWORD, DWORD> m;
    // Speed with aligned keys is measured by bench_platform_core (CMapChiaviAllineate).
    for (DWORD i = 0; i < 1000000; ++i) m[i * 16] = i;
    DWORD v = 0;
    for (DWORD i = 0; i < 1000000; ++i) {
        ASSERT_TRUE(m.Lookup(i * 16, v));
        ASSERT_EQ(v, i);
    }
    EXPECT_FALSE(m.Lookup(8, v));
    EXPECT_EQ(m.GetCount(), 1000000);
}
