// A shell item list: the chain of names from the root of the file system to an item, built from a
// path. There is no shell namespace here, so the items are the path's folders and file.
#pragma once

#include <vector>

#include "platform/core/CString.h"

class CItemIDList
{
public:
    // The root (an empty list).
    CItemIDList() = default;
    // From a path to an existing item; a path that does not name one leaves the list invalid
    // with its error text (nothing is thrown).
    explicit CItemIDList(const char* percorso);
    CItemIDList(const CItemIDList&) = default;
    CItemIDList& operator=(const CItemIDList&) = default;

    bool Valido() const { return m_errore.IsEmpty(); }
    const CString& Errore() const { return m_errore; }
    // Shows the error, when there is one, and answers whether there was none.
    bool MostraErrore() const;

    int NumeroElementi() const { return static_cast<int>(m_elementi.size()); }
    // This list followed by the other's items (relative to this one).
    CItemIDList Concatena(const CItemIDList& altro) const;
    CItemIDList operator+(const CItemIDList& altro) const { return Concatena(altro); }
    bool operator==(const CItemIDList& altro) const;
    bool operator!=(const CItemIDList& altro) const { return !(*this == altro); }
    // The full path; empty for an invalid list.
    CString Percorso() const;
    // The item's own name: the last element, "/" for the root.
    CString NomeVisualizzato() const;

private:
    std::vector<CString> m_elementi;
    CString m_errore;
};
