#pragma once
// What the sheets of an .xls declare, read from the file without the reading
// library: the workbook stream is followed through the compound file and its
// sheet and dimensions records are added up, so that a small file declaring a
// vast area is refused before the library makes room for it.

#include <QByteArray>

namespace DichiaratoXls {

struct Dichiarato {
    quint64 celle = 0;  // rows x columns declared, all sheets together
    quint32 fogli = 0;  // sheet entries of the workbook
};

// False when the container cannot be followed (the library then judges the file).
bool Leggi(const QByteArray& file, Dichiarato& d);

}  // namespace DichiaratoXls
