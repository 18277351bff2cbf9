/*
 * Holds the register of mapping tables and compares mappings with the column catalogue.
 * MappaRecord objects enter through registra when built and leave through rimuovi when destroyed,
 * so the register holds pointers it does not own.
 */
#include "common/db/MappaRecord.h"

#include "common/db/Catalogo.h"

namespace Mappa {

namespace {

// Built on first use, so static mapping tables can register in whatever order files are
// initialised. It is complete before their constructors end, hence destroyed after them, and
// rimuovi still finds it.
QVector<const Descrizione*>& registro() {
    static QVector<const Descrizione*> r;
    return r;
}

bool adatto(Genere g, FieldType t) {
    switch (g) {
        case Genere::Testo:
            return t == FieldType::Text || t == FieldType::Memo || t == FieldType::Guid;
        case Genere::Importo:
            return t == FieldType::Currency;
        case Genere::SiNo:
            return t == FieldType::Boolean;
        case Genere::Intero:
            return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long;
        case Genere::Data:
        case Genere::DataOra:
            return t == FieldType::DateTime;
        case Genere::Reale:
            return t == FieldType::Single || t == FieldType::Double;
    }
    // Reached only by a value outside the enumeration, which fits no column.
    return false;
}

}  // namespace

void registra(const Descrizione* d) {
    registro().push_back(d);
}

void rimuovi(const Descrizione* d) {
    registro().removeAll(d);
}

QVector<const Descrizione*> tutte() {
    return registro();
}

// A missing table gives one line and its columns are skipped; otherwise each column is checked, so
// one run lists several faults.
QStringList controlla(const QVector<const Descrizione*>& mappe) {
    QStringList out;
    for (const Descrizione* d : mappe) {
        const Catalogo::Tabella* t = Catalogo::table(d->tabella);
        if (!t) {
            out << d->classe + QStringLiteral(": tabella ") + d->tabella + QStringLiteral(" inesistente");
            continue;
        }
        for (const auto& [colonna, genere] : d->colonne) {
            const Catalogo::Colonna* c = t->column(colonna);
            if (!c)
                out << d->classe + QStringLiteral(": campo ") + d->tabella + u'.' + colonna +
                           QStringLiteral(" inesistente");
            else if (!adatto(genere, c->type))
                out << d->classe + QStringLiteral(": campo ") + d->tabella + u'.' + colonna +
                           QStringLiteral(" di tipo incompatibile");
        }
    }
    return out;
}

}  // namespace Mappa
