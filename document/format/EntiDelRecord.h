// The entities a record being read adds to the drawing, wherever they go (a record may add several,
// or one to a layer other than its number's): a record found damaged after its reading takes them
// all back.
#pragma once

#include <vector>

class CEnte;
class CVantrelDoc;

class EntiDelRecord
{
public:
    explicit EntiDelRecord(const CVantrelDoc& documento);
    ~EntiDelRecord();
    EntiDelRecord(const EntiDelRecord&) = delete;
    EntiDelRecord& operator=(const EntiDelRecord&) = delete;

    // A new record starts: what the last one added stays.
    void Nuovo() { m_enti.clear(); }
    // What the record added taken off its layers and deleted.
    void TogliTutti(CVantrelDoc& documento);
    // Told by the document of each entity added to a layer.
    static void Annota(const CVantrelDoc& documento, CEnte* ente);

private:
    const CVantrelDoc& m_documento;
    std::vector<CEnte*> m_enti;
    EntiDelRecord* m_prima;
};
