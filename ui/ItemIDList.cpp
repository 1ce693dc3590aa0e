/*
 * Turns a path into a list of names and back again. The constructor checks that the item exists,
 * makes the path absolute and splits it; a failure is kept as text in m_errore, which decides
 * whether the list is valid.
 */
#include "ui/ItemIDList.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Hooks.h"

CItemIDList::CItemIDList(const char* percorso)
{
    std::error_code errore;
    const std::filesystem::path p(percorso ? percorso : "");
    if (p.empty() || !std::filesystem::exists(p, errore)) {
        m_errore = "ParseDisplayName failed!";
        return;
    }
    const std::filesystem::path assoluto = std::filesystem::absolute(p, errore).lexically_normal();
    if (errore) {
        m_errore = "Construct CItemIDList failed!";
        return;
    }
    // "/a/./b/../c" has been normalised to "/a/c" and gives the items a and c. A trailing slash
    // yields an empty last part, which is skipped.
    for (const std::filesystem::path& parte : assoluto.relative_path())
        if (!parte.empty() && parte != ".") m_elementi.emplace_back(parte.string().c_str());
}

bool CItemIDList::MostraErrore() const
{
    if (Valido()) return true;
    AfxMessageBox(m_errore, MB_ICONSTOP);
    return false;
}

CItemIDList CItemIDList::Concatena(const CItemIDList& altro) const
{
    CItemIDList r(*this);
    // The left list's error takes precedence over the right one's.
    if (!altro.Valido() && r.Valido()) r.m_errore = altro.m_errore;
    r.m_elementi.insert(r.m_elementi.end(), altro.m_elementi.begin(), altro.m_elementi.end());
    return r;
}

bool CItemIDList::operator==(const CItemIDList& altro) const
{
    // Error texts are not compared, so two failed lists with equal items are equal.
    return Valido() == altro.Valido() && m_elementi == altro.m_elementi;
}

CString CItemIDList::Percorso() const
{
    if (!Valido()) return CString();
    if (m_elementi.empty()) return "/";
    CString t;
    for (const CString& e : m_elementi) t += "/" + e;
    return t;
}

CString CItemIDList::NomeVisualizzato() const
{
    if (!Valido()) return CString();
    return m_elementi.empty() ? CString("/") : m_elementi.back();
}
