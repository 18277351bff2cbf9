/*
 * Keeps an owned, ordered list of code table rows and fills it from the database. Load chooses a
 * statement by table name, replaces the items and builds each one with a key derived from its
 * code, while AddNew takes the key from a counter. Both add through the same step, which refuses a
 * duplicate key, so a lookup by key can match one item at the most.
 */
#include "lookups/claTabCods.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "lookups/TabelleCodici.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Pads to five digits but never cuts: 7 gives "R00007" and 123456 gives "R123456".
QString chiave(int numero) {
    return u"R"_s + QString::number(numero).rightJustified(5, u'0');
}

// A failure while reading the rows, shown as "Errore: " and its description.
struct ErroreLettura : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The code of a row as a whole number; a text that is not one is an error.
int codiceRiga(const db::Query& q) {
    const QVariant v = q.value(u"Codice"_s);
    if (v.isNull()) throw ErroreLettura("Utilizzo non valido di Null");
    bool ok = false;
    const qlonglong n = v.toString().trimmed().toLongLong(&ok);
    // The number is parsed in 64 bits so that the range can be checked before it is narrowed:
    // 3000000000 parses, but is refused here instead of wrapping round.
    if (!ok || n < INT32_MIN || n > INT32_MAX) throw ErroreLettura("Tipo non corrispondente");
    return int(n);
}

}  // namespace

QString claTabCods::AddNew() {
    if (contatore_ >= 32767) throw std::overflow_error("Overflow");
    ++contatore_;
    auto voce = std::make_unique<claTabCod>();
    voce->ID(chiave(contatore_));
    // The key is copied before the move, because afterwards voce is null and can no longer be
    // asked for it.
    const QString k = voce->ID();
    aggiungi(std::move(voce));
    return k;
}

// Takes ownership of the item. A key already in the list throws, which inside Load ends the
// reading at that row.
void claTabCods::aggiungi(std::unique_ptr<claTabCod> voce) {
    for (const auto& v : voci_)
        if (v->ID() == voce->ID()) throw ErroreLettura("Chiave già associata a un elemento dell'insieme");
    voci_.push_back(std::move(voce));
}

void claTabCods::Load(const QString& Tabella, bool FlTutti, db::Connection* cn) {
    static const QStringList kSenzaAnni{u"TabCollProf"_s, u"TabIvaReg"_s, u"TabIvaCod"_s, u"TabPag"_s,
                                        u"TabTipVar"_s};
    static const QStringList kConAnni{u"TabCdR"_s,          u"TabSerie"_s,       u"TabTipPag"_s, u"TabNote"_s,
                                      u"TabResponsabili"_s, u"TabPrestazioni"_s, u"TabSep"_s};
    static const QStringList kOrdinate{u"TabUPB"_s, u"TabFO"_s};
    const QString validita =
        u" WHERE (AnnoIni IS NULL OR AnnoIni <= ?) AND (AnnoFin IS NULL OR AnnoFin >= ?)"_s;

    // Cleared before the table name is checked, so an unknown name also resets the default while
    // the items stay.
    CodiceDefault = 0;
    // The table name comes only from the lists below; the year is a bound value.
    QString sql;
    QVariantList valori;
    const int anno = Globale::Run().AnnoCorrente;
    if (kSenzaAnni.contains(Tabella)) {
        sql = u"SELECT * FROM "_s + Tabella;
    } else if (kConAnni.contains(Tabella) || kOrdinate.contains(Tabella)) {
        sql = u"SELECT * FROM "_s + Tabella;
        if (!FlTutti) {
            sql += validita;
            // The same year fills both placeholders. For 2024, a row from 2020 with no end year is
            // kept, and one ending in 2023 is left out.
            valori = {anno, anno};
            if (kOrdinate.contains(Tabella)) sql += u" ORDER BY Codice"_s;
        }
    } else if (Tabella == u"TabTipPagOIM"_s || Tabella == u"TabTipPagOIR"_s) {
        sql =
            u"SELECT * FROM TabTipPag WHERE (FlagOI IS NOT NULL OR FlagOI <> '') AND (CodMR = 'T' OR CodMR = "_s +
            (Tabella == u"TabTipPagOIM"_s ? u"'M'"_s : u"'R'"_s) + u") ORDER BY Codice"_s;
    } else {
        Seams::prompt().error(TabelleCodici::kTabellaInesistente);
        return;
    }

    const bool separata = Tabella == u"TabSep"_s;
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(sql, valori);
        // Emptied only once the query has succeeded: a statement that fails leaves the previous
        // items in place.
        RemoveAll();
        while (q.next()) {
            auto voce = std::make_unique<claTabCod>();
            const int codice = codiceRiga(q);
            // Unlike a single search, a row without description stops the list here.
            if (q.isNull(u"Descrizione"_s)) throw ErroreLettura("Utilizzo non valido di Null");
            (void)TabelleCodici::mappa().leggi(q, *voce);
            // The code checked by codiceRiga is the one kept, and the key comes from it too, so
            // the two always agree.
            voce->Codice = codice;
            voce->ID(chiave(codice));
            aggiungi(std::move(voce));
            if (separata && q.flag(u"FlDefault"_s)) CodiceDefault = codice;
        }
    } catch (const std::exception& e) {
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
    }
}

claTabCod& claTabCods::Item(int indice) {
    if (indice < 1 || indice > Count()) throw std::out_of_range("claTabCods: posizione inesistente");
    return *voci_[size_t(indice - 1)];
}

claTabCod& claTabCods::Item(const QString& chiave) {
    for (auto& v : voci_)
        if (v->ID() == chiave) return *v;
    throw std::out_of_range("claTabCods: chiave inesistente");
}
