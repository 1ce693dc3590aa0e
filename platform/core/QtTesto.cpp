#include "platform/core/detail/QtTesto.h"
#include "platform/core/Utf8.h"

namespace {

// 0x80-0x9F of Windows-1252; the five unassigned codes map to themselves, as Windows does.
constexpr char16_t kAlti[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t UnicodeDaCP1252(unsigned char c) noexcept
{
    if (c >= 0x80 && c <= 0x9F) return kAlti[c - 0x80];
    return c;
}

unsigned char CP1252DaUnicode(char16_t c) noexcept
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (int i = 0; i < 32; ++i)
        if (kAlti[i] == c) return static_cast<unsigned char>(0x80 + i);
    return 0;
}

QString InQString(const char* testo)
{
    QString r;
    if (!testo) return r;
    for (const char* p = testo; *p; ++p) r.append(QChar(UnicodeDaCP1252(static_cast<unsigned char>(*p))));
    return r;
}

CString DaQString(const QString& testo)
{
    std::string r;
    r.reserve(static_cast<size_t>(testo.size()));
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t u = testo.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < testo.size() && QChar::isLowSurrogate(testo.at(i + 1).unicode())) {
            r += '?';
            ++i;
            continue;
        }
        const unsigned char c = CP1252DaUnicode(u);
        if (c == 0 && u != 0) r += '?';
        else if (c != 0) r += static_cast<char>(c);
    }
    return CString(std::move(r));
}

std::string Utf8DaCP1252(const char* testo) { return InQString(testo).toUtf8().toStdString(); }

CString CP1252DaUtf8(std::string_view testo)
{
    return DaQString(QString::fromUtf8(testo.data(), static_cast<qsizetype>(testo.size())));
}
