/*
 * Moves a contract and its participants between memory and their two tables, and guards the same
 * rows when a grid edits them. Two column maps drive both reading and writing, while the keys are
 * handled by hand: a key of 0 means insert, any other means update. Salva checks first, then
 * writes the contract, removes the dropped participants and stores the rest, in that order. The
 * grid writer applies its own checks and passes the row on to TableGridWriter.
 */
#include "registers/claContrattoCIG.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Carica and scriviContratto both go through this map, so a new column needs a member and one
// entry here. The key IdCIG is listed apart: Carica sets it from its argument and Salva from the
// insert.
const MappaRecord<claContrattoCIG> kContratto("claContrattoCIG", "ContrattiCIG",
                                              {
                                                  {"CIG", &claContrattoCIG::CIG},
                                                  {"CUP", &claContrattoCIG::CUP},
                                                  {"CliFor", &claContrattoCIG::CliFor},
                                                  {"Descrizione", &claContrattoCIG::Descrizione},
                                                  {"DataSca", &claContrattoCIG::DataSca},
                                                  {"DataDis", &claContrattoCIG::DataDis},
                                                  {"FlChiuso", &claContrattoCIG::FlChiuso},
                                                  {"NumCon", &claContrattoCIG::NumCon},
                                                  {"DataCon", &claContrattoCIG::DataCon},
                                                  {"DataInizio", &claContrattoCIG::DataInizio},
                                                  {"DataUltimazione", &claContrattoCIG::DataUltimazione},
                                                  {"Importo", &claContrattoCIG::Importo},
                                                  {"CodIVA", &claContrattoCIG::CodIVA},
                                                  {"ImportoNetto", &claContrattoCIG::ImportoNetto},
                                                  {"ImportoLiquidato", &claContrattoCIG::ImportoLiquidato},
                                                  {"CodiceAppalto", &claContrattoCIG::CodiceAppalto},
                                                  {"DataCIG", &claContrattoCIG::DataCIG},
                                                  {"Disdetta", &claContrattoCIG::Disdetta},
                                                  {"SceltaContraente", &claContrattoCIG::SceltaContraente},
                                                  {"RuoloCliFor", &claContrattoCIG::RuoloCliFor},
                                                  {"IBan", &claContrattoCIG::IBan},
                                                  {"Annotazioni", &claContrattoCIG::Annotazioni},
                                                  {"flImpLiqManuale", &claContrattoCIG::flImpLiqManuale},
                                              },
                                              {{"IdCIG", Mappa::Genere::Intero}});

// Both keys stand apart from the mapped members: Carica reads Progressivo by itself, and Salva
// sets IdCIG from the contract.
const MappaRecord<claPartecipanteCIG> kPartecipante(
    "claPartecipanteCIG", "ContrattiCigCliFor",
    {
        {"CliFor", &claPartecipanteCIG::CliFor},
        {"Ruolo", &claPartecipanteCIG::Ruolo},
        {"FlPartecipante", &claPartecipanteCIG::FlPartecipante},
        {"FlAggiudicatario", &claPartecipanteCIG::FlAggiudicatario},
    },
    {{"Progressivo", Mappa::Genere::Intero}, {"IdCIG", Mappa::Genere::Intero}});

// Empty texts and dates are stored as Null, as the grid stores an emptied cell.
void scriviContratto(db::RecordWriter& w, const claContrattoCIG& r) {
    for (auto [k, v] : kContratto.valori(r).asKeyValueRange()) {
        // CliFor is the one number turned into Null, since 0 in memory means no supplier. Other
        // numbers go in as they are, so a NumCon of 0 is stored as 0.
        const bool vuoto = (v.typeId() == QMetaType::QString && v.toString().isEmpty()) ||
                           (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) ||
                           (k == u"CliFor"_s && v.toInt() == 0);
        w.set(k, vuoto ? QVariant() : v);
    }
}

}  // namespace

bool DocumentoContrattoCIG::Carica(db::Connection& c, int IdCIG) {
    db::Query q = c.query(u"SELECT * FROM ContrattiCIG WHERE IdCIG = ?"_s, {IdCIG});
    // Leaves before anything is reset: a contract not found keeps the document as it was.
    if (!q.next()) return false;
    Contratto = {};
    kContratto.leggiMembri(q, Contratto);
    Contratto.IdCIG = IdCIG;
    Partecipanti.clear();
    q = c.query(u"SELECT * FROM ContrattiCigCliFor WHERE IdCIG = ? ORDER BY Progressivo"_s, {IdCIG});
    while (q.next()) {
        claPartecipanteCIG p;
        kPartecipante.leggiMembri(q, p);
        // Salva tells a stored row from a new one by this key, so a row loaded without it would be
        // deleted and inserted again.
        p.Progressivo = int(q.integer(u"Progressivo"_s));
        Partecipanti.push_back(p);
    }
    return true;
}

// The missing party is tested first: with both arguments 0 the message is that no party was
// entered, not that it is already on the contract.
QString DocumentoContrattoCIG::ControllaPartecipante(int CliFor, int CliForContratto) {
    if (CliFor == 0) return u"Anagrafica non inserita!"_s;
    if (CliFor == CliForContratto) return u"Anagrafica già presente sul contratto!"_s;
    return {};
}

// Gathers every fault instead of stopping at the first, so the user sees them together. An empty
// text means the contract may be saved.
QString DocumentoContrattoCIG::Controlla() const {
    QString m;
    const auto riga = [&m](const QString& t) { m += t + u"\r\n"_s; };
    const claContrattoCIG& k = Contratto;
    if (k.CIG.trimmed().isEmpty()) riga(u"Codice CIG non inserito correttamente!"_s);
    if (k.CIG.size() > 10) riga(u"Il CIG ha più di 10 caratteri!"_s);
    if (k.CUP.size() > 15) riga(u"Il CUP ha più di 15 caratteri!"_s);
    // 999999999 passes and 1000000000 is refused; a negative number is refused with the same
    // message.
    if (k.NumCon < 0 || k.NumCon > 999999999) riga(u"Il numero del contratto ha più di 9 cifre!"_s);
    for (const claPartecipanteCIG& p : Partecipanti) {
        const QString e = ControllaPartecipante(p.CliFor, k.CliFor);
        if (!e.isEmpty()) riga(e);
    }
    return m;
}

bool DocumentoContrattoCIG::Salva(db::Connection& c, QString& messaggi) {
    const QString errori = Controlla();
    if (!errori.isEmpty()) {
        messaggi += errori;
        return false;
    }
    db::Transaction t(c);
    {
        db::RecordWriter w(c, u"ContrattiCIG"_s);
        scriviContratto(w, Contratto);
        // The update has to hit exactly one row. A contract deleted in the meantime gives 0 and
        // throws here, before any participant is touched.
        if (Contratto.IdCIG == 0)
            Contratto.IdCIG = int(w.insert(u"IdCIG"_s));
        else if (w.update(u"IdCIG = ?"_s, {Contratto.IdCIG}) != 1)
            throw InfrastructureError(u"Contratto non presente"_s, QString::number(Contratto.IdCIG));
    }
    // Keys of the stored participants still in the list. With 11, 12 and 13 in the table and 11,
    // 13 and a new row in the list, the set is 11 and 13, so 12 is deleted. This must come before
    // the inserts: a row just inserted would not be in the set and would be deleted too.
    QSet<int> tenuti;
    for (const claPartecipanteCIG& p : Partecipanti)
        if (p.Progressivo != 0) tenuti.insert(p.Progressivo);
    {
        // The keys are collected and the query dropped before the first delete, so no row is
        // removed while the result is still being read.
        QVector<int> via;
        db::Query q =
            c.query(u"SELECT Progressivo FROM ContrattiCigCliFor WHERE IdCIG = ?"_s, {Contratto.IdCIG});
        while (q.next())
            if (!tenuti.contains(int(q.integer(0)))) via.push_back(int(q.integer(0)));
        q = db::Query();
        for (int p : via) c.exec(u"DELETE FROM ContrattiCigCliFor WHERE Progressivo = ?"_s, {p});
    }
    // The rows are taken by reference because an insert writes the new key back: a second Salva of
    // the same document then updates them instead of inserting them twice.
    for (claPartecipanteCIG& p : Partecipanti) {
        db::RecordWriter w(c, u"ContrattiCigCliFor"_s);
        w.set(u"IdCIG"_s, Contratto.IdCIG);
        for (auto [k, v] : kPartecipante.valori(p).asKeyValueRange())
            w.set(k, v.typeId() == QMetaType::QString && v.toString().isEmpty() ? QVariant() : v);
        if (p.Progressivo == 0)
            p.Progressivo = int(w.insert(u"Progressivo"_s));
        else
            w.update(u"Progressivo = ?"_s, {p.Progressivo});
    }
    t.commit();
    return true;
}

void DocumentoContrattoCIG::Elimina(db::Connection& c, int IdCIG) {
    db::Transaction t(c);
    // Participants go first, so at no step do they refer to a contract already deleted.
    c.exec(u"DELETE FROM ContrattiCigCliFor WHERE IdCIG = ?"_s, {IdCIG});
    c.exec(u"DELETE FROM ContrattiCIG WHERE IdCIG = ?"_s, {IdCIG});
    t.commit();
}

// --- the grid's writer ------------------------------------------------------------------

namespace {
bool partecipanti(const QString& table) {
    return table.compare(u"ContrattiCigCliFor"_s, Qt::CaseInsensitive) == 0;
}
// Looks at the values it is given and accepts a row without CliFor among them, as when another
// cell was changed. An emptied CliFor converts to 0 and is refused.
void controllaRiga(const QVariantMap& values) {
    for (auto [k, v] : values.asKeyValueRange())
        if (k.compare(u"CliFor"_s, Qt::CaseInsensitive) == 0 && v.toInt() == 0)
            throw InfrastructureError(u"Anagrafica non inserita!"_s);
}
}  // namespace

qint64 ScrittoreContrattiCIG::insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                                     const QString& identity) {
    // An insert is stricter than an update: CliFor must be present and not 0, because there is no
    // stored value to fall back on.
    if (partecipanti(table)) {
        bool conParte = false;
        for (auto [k, v] : values.asKeyValueRange())
            conParte = conParte || (k.compare(u"CliFor"_s, Qt::CaseInsensitive) == 0 && v.toInt() != 0);
        if (!conParte) throw InfrastructureError(u"Anagrafica non inserita!"_s);
    }
    return TableGridWriter::insert(conn, table, values, identity);
}

void ScrittoreContrattiCIG::update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                                   const QVariantMap& values) {
    if (partecipanti(table)) controllaRiga(values);
    TableGridWriter::update(conn, table, keys, values);
}

void ScrittoreContrattiCIG::remove(db::Connection& conn, const QString& table, const QVariantMap& keys) {
    // Any table other than the participants' is treated as the contract's. Its participants are
    // deleted by the IdCIG found in the row's keys, before the base class removes the contract
    // itself.
    if (!partecipanti(table))
        for (auto [k, v] : keys.asKeyValueRange())
            if (k.compare(u"IdCIG"_s, Qt::CaseInsensitive) == 0)
                conn.exec(u"DELETE FROM ContrattiCigCliFor WHERE IdCIG = ?"_s, {v});
    TableGridWriter::remove(conn, table, keys);
}
