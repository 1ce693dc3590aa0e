// How collections compare, hash and archive their elements. Specialise SerializeElements,
// CompareElements or HashKey for a type of your own, as the class library allows.
#pragma once

#include <cstring>
#include <type_traits>

#include "platform/core/CArchive.h"
#include "platform/core/CException.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

namespace collezioni {

template <class T>
inline constexpr bool kPuntatoreOggetto =
    std::is_pointer_v<T> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Bytes an element takes at least in an archive: bounds counts read from files.
template <class T>
constexpr ULONGLONG MinimoByte()
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) return sizeof(T);
    else if constexpr (kPuntatoreOggetto<T>) return 2;
    else return 1;
}

template <class T>
concept Archiviabile = requires(CArchive& ar, T& t, const T& c) {
    ar << c;
    ar >> t;
};

inline UINT Mescola(ULONGLONG v)
{
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    return static_cast<UINT>(v);
}

inline UINT HashTesto(const char* s)
{
    UINT h = 2166136261u;
    if (s)
        for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}

} // namespace collezioni

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    using namespace collezioni;
    if constexpr (std::is_enum_v<TYPE>) {
        using U = std::underlying_type_t<TYPE>;
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                ar << static_cast<U>(pElements[i]);
            } else {
                U v;
                ar >> v;
                pElements[i] = static_cast<TYPE>(v);
            }
        }
    } else if constexpr (kPuntatoreOggetto<TYPE>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                ar.WriteObject(pElements[i]);
            } else {
                CObject* letto = ar.ReadObject(nullptr);
                auto* tipizzato = dynamic_cast<TYPE>(letto);
                if (letto && !tipizzato) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
                pElements[i] = tipizzato;
            }
        }
    } else if constexpr (Archiviabile<TYPE>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else {
        // Arrays of types without an archive form can still be kept in memory; archiving one
        // needs a SerializeElements specialisation.
        if (nCount > 0) AfxThrowNotSupportedException();
    }
}

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}

template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_same_v<K, CString>) {
        return collezioni::HashTesto(key.GetString());
    } else if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        return collezioni::HashTesto(key);
    } else if constexpr (std::is_pointer_v<K>) {
        return collezioni::Mescola(reinterpret_cast<ULONGLONG>(key));
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        return collezioni::Mescola(static_cast<ULONGLONG>(key));
    } else if constexpr (std::is_floating_point_v<K>) {
        const double d = key == 0 ? 0.0 : static_cast<double>(key);
        ULONGLONG bit;
        std::memcpy(&bit, &d, sizeof bit);
        return collezioni::Mescola(bit);
    } else {
        static_assert(std::is_pointer_v<K>, "Specialise HashKey for this key type");
        return 0;
    }
}
