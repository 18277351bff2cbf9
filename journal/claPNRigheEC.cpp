/*
 * Adds due-date rows under a second key series, S00001 onwards.
 */
#include "journal/claPNRigheEC.h"

#include <stdexcept>

claPNRigaEC& claPNRigheEC::AddShort(int CliFor, const Amount& Importo, const QString& Segno,
                                    const QString& CodPag) {
    // Checked before the increment, so a refused call changes neither counter nor collection;
    // S32767 is the last key.
    if (contatoreS_ >= 32767) throw std::overflow_error("claPNRigheEC: troppe scadenze");
    ++contatoreS_;
    claPNRigaEC& r = aggiungi(u'S' + QString::number(contatoreS_).rightJustified(5, u'0'));
    r.CliFor = CliFor;
    r.Importo = Importo;
    r.Segno = Segno;
    r.CodPag = CodPag;
    return r;
}
