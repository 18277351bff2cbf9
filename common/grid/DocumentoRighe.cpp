/*
 * Keeps a document's rows in a memory grid beside a snapshot of them as stored, and saves the
 * document in one transaction. leggiTesta and leggiRighe fill the stamp, the buffer and the
 * snapshot caricate_; nuova, cambiata, originale and righeTolte compare buffer and snapshot by
 * Progressivo, so an engine can tell what to insert, update or delete. salvaDocumento runs the
 * engine's callbacks in a fixed order but leaves the snapshot alone: the engine calls salvato or
 * reads the rows again afterwards. Scrittore passes the writes of an editor's grid to
 * scriviDaEditore.
 */
#include "common/grid/DocumentoRighe.h"

#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/grid/ValoriDocumento.h"
#include "common/run/claLogModifiche.h"

#include <QSet>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

const QString DocumentoRighe::kID = u"ID"_s;

// The grid's writes handed to the document; a grid that outlives the document
// is refused.
class DocumentoRighe::Scrittore final : public GridWriter {
  public:
    explicit Scrittore(DocumentoRighe* d) : documento(d) {}
    qint64 insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                  const QString& identity) override {
        return scrivi(conn, {table, RigaGriglia::Scrittura::Aggiunta, {}, values, identity});
    }
    void update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                const QVariantMap& values) override {
        // An update without changed columns ends here, so the document is not saved for it.
        if (values.isEmpty()) return;
        (void)scrivi(conn, {table, RigaGriglia::Scrittura::Modifica, keys, values, {}});
    }
    void remove(db::Connection& conn, const QString& table, const QVariantMap& keys) override {
        (void)scrivi(conn, {table, RigaGriglia::Scrittura::Eliminazione, keys, {}, {}});
    }
    // Plain back pointer, set to null by ~DocumentoRighe, because a band can hold the shared
    // writer longer than the document lives.
    DocumentoRighe* documento;

  private:
    qint64 scrivi(db::Connection& conn, const RigaGriglia& r) {
        if (!documento) throw InfrastructureError(u"Documento della griglia non più aperto"_s, r.tabella);
        return documento->scriviDaEditore(conn, r);
    }
};

namespace {
int pausaNumero = 0;  // set by tests before their sessions start
}  // namespace

void DocumentoRighe::ImpostaPausaDopoNumero(int millisecondi) {
    pausaNumero = millisecondi;
}

void DocumentoRighe::pausaDopoNumero() {
    if (pausaNumero > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pausaNumero));
}

// The writer just stores this, so handing it over during construction is fine. impostaRighe needs
// colonne_, hence the call in the body, after the members are set.
DocumentoRighe::DocumentoRighe(const QString& tabellaRighe)
    : scrittoreDocumento_(std::make_shared<Scrittore>(this)),
      scrittore_(scrittoreDocumento_),
      tabellaRighe_(tabellaRighe),
      colonne_(valori_documento::colonneRighe(tabellaRighe, kID)) {
    impostaRighe({});
}

DocumentoRighe::~DocumentoRighe() {
    scrittoreDocumento_->documento = nullptr;
}

// Written values come before the key, and presence decides: a column written as null returns that
// null and not the key's value. With keys {Id: 5} and values {Riga: 2}, valore("ID") gives 5.
QVariant DocumentoRighe::RigaGriglia::valore(const QString& colonna) const {
    for (const QVariantMap* m : {&valori, &chiave})
        for (auto it = m->cbegin(); it != m->cend(); ++it)
            if (it.key().compare(colonna, Qt::CaseInsensitive) == 0) return *it;
    return {};
}

GridRow DocumentoRighe::rigaNumero(int progressivo) {
    for (GridRow r : Righe.topRows())
        if (valori_documento::intero(r.value(u"Progressivo"_s)) == progressivo) return r;
    return {};
}

// The result carries the spelling of nomi: a value under "importo" comes out under "Importo" when
// nomi has it so. If valori holds two spellings of one name, the later in map order stays.
QVariantMap DocumentoRighe::perNome(const QVariantMap& valori, const QStringList& nomi) {
    QVariantMap m;
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        for (const QString& n : nomi)
            if (n.compare(it.key(), Qt::CaseInsensitive) == 0) {
                m.insert(n, *it);
                break;
            }
    return m;
}

void DocumentoRighe::assegnaRiga(GridRow r, const QVariantMap& valori) {
    const QVariantMap m = perNome(valori, colonne_);
    // kID is skipped because it identifies the row within the buffer and must not be replaced by a
    // value from outside.
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key() != kID) (void)r.setValue(it.key(), *it);
}

// Rows must list their values in the order of colonne_. The band is described again on each call
// and loaded without a connection, since its rows are already in memory.
void DocumentoRighe::impostaRighe(const QVector<QVariantList>& righe) {
    Righe.setBands({[&] {
        GridBand b = GridBand::inMemory(u"Righe"_s, colonne_, righe);
        b.keyColumns = {kID};
        b.identityColumn = kID;
        return b;
    }()});
    // The engine asks nothing: a deletion is the caller's decision.
    Righe.events().beforeRowsDeleted = [](const QVector<GridRow>&, bool&, bool& domanda) { domanda = false; };
    Righe.load(nullptr);
}

void DocumentoRighe::svuotaRighe() {
    FlNuovo = true;
    revisione_ = 0;
    // With no snapshot, rows added from here on count as new and righeTolte has nothing to report.
    caricate_.clear();
    impostaRighe({});
}

QVariantMap DocumentoRighe::leggiTesta(const db::Query& q, const Mappa::Descrizione& d) {
    revisione_ = db::LeggiRevisione(q);
    QVariantMap valori;
    for (const auto& [colonna, genere] : d.colonne) {
        // Null columns get no entry, so a caller tells Null from zero or empty text by the key's
        // absence.
        if (q.isNull(colonna)) continue;
        switch (genere) {
            case Mappa::Genere::Testo:
                valori.insert(colonna, q.text(colonna));
                break;
            case Mappa::Genere::Importo:
                valori.insert(colonna, QVariant::fromValue(q.amount(colonna)));
                break;
            case Mappa::Genere::SiNo:
                valori.insert(colonna, q.flag(colonna));
                break;
            case Mappa::Genere::Intero:
                valori.insert(colonna, int(q.integer(colonna)));
                break;
            case Mappa::Genere::Data:
                valori.insert(colonna, q.date(colonna));
                break;
            case Mappa::Genere::DataOra:
                valori.insert(colonna, q.dateTime(colonna));
                break;
            case Mappa::Genere::Reale:
                valori.insert(colonna, q.real(colonna));
                break;
        }
    }
    return valori;
}

void DocumentoRighe::leggiRighe(db::Connection& c, const QString& sql, const QVariantList& binds) {
    QVector<QVariantList> righe;
    caricate_.clear();
    // The row table must have a column spelled exactly "Progressivo": the position found here is
    // used unchecked as the snapshot's key.
    const qsizetype progressivo = colonne_.indexOf(u"Progressivo"_s);
    db::Query q = c.query(sql, binds);
    qint64 id = 0;
    while (q.next()) {
        // Two parallel lists per row: r goes to the buffer, letti to the snapshot, both in the
        // order of colonne_ so that originale can find a column by its position.
        QVariantList r, letti;
        for (const QString& k : colonne_) {
            if (k == kID) {
                // IDs are counted 1, 2, 3 on each load and do not come from the query.
                r << ++id;
                letti << id;
                continue;
            }
            const Catalogo::Colonna* col = Catalogo::column(tabellaRighe_, k);
            // The buffer keeps amounts in their stored units.
            if (q.isNull(k))
                r << QVariant();
            else if (col && col->isAmount())
                r << QVariant(qint64(q.amount(k).raw()));
            else if (col && col->isDate())
                r << QVariant(q.date(k));
            else
                r << q.value(k);
            // cambiata passes the buffer's value through the same conversion, so both sides
            // compare in one form and an untouched row does not look changed.
            letti << valori_documento::memorizzato(tabellaRighe_, k, r.back());
        }
        caricate_.insert(valori_documento::intero(r.at(progressivo)), letti);
        righe << r;
    }
    impostaRighe(righe);
    FlNuovo = false;
}

// The row number alone decides. With 1, 2 and 3 loaded, a row numbered 4 is new; renumbering row 2
// to 7 makes it new as well, and 2 then appears among righeTolte.
bool DocumentoRighe::nuova(const GridRow& r) const {
    return !caricate_.contains(valori_documento::intero(r.value(u"Progressivo"_s)));
}

// Null can mean a new row, a column not in colonne_ or a stored Null; use nuova to tell the first
// case apart.
QVariant DocumentoRighe::originale(const GridRow& r, const QString& colonna) const {
    const auto it = caricate_.constFind(valori_documento::intero(r.value(u"Progressivo"_s)));
    if (it == caricate_.cend()) return {};
    const qsizetype i = colonne_.indexOf(colonna);
    return i < 0 ? QVariant() : it->value(i);
}

bool DocumentoRighe::cambiata(const GridRow& r) const {
    if (nuova(r)) return true;
    for (const QString& k : colonne_)
        if (k != kID && !valori_documento::uguali(valori_documento::memorizzato(tabellaRighe_, k, r.value(k)),
                                                  originale(r, k)))
            return true;
    return false;
}

// Stored numbers minus those still in the buffer: with 1, 2, 3 stored and 1, 3, 4 present, 4 is
// ignored as new and the result is 2. The sort is needed because QHash has no defined order.
QVector<int> DocumentoRighe::righeTolte() {
    QSet<int> presenti;
    for (const GridRow& r : Righe.topRows())
        if (!nuova(r)) presenti.insert(valori_documento::intero(r.value(u"Progressivo"_s)));
    QVector<int> tolte;
    for (auto it = caricate_.cbegin(); it != caricate_.cend(); ++it)
        if (!presenti.contains(it.key())) tolte << it.key();
    std::sort(tolte.begin(), tolte.end());
    return tolte;
}

// Call it once the rows have their final numbers, as these become the snapshot's keys; afterwards
// nuova and cambiata answer false until a row is edited.
void DocumentoRighe::salvato(qint64 revisione) {
    caricate_.clear();
    for (const GridRow& r : Righe.topRows()) {
        QVariantList letti;
        for (const QString& k : colonne_)
            letti << (k == kID ? r.value(k) : valori_documento::memorizzato(tabellaRighe_, k, r.value(k)));
        caricate_.insert(valori_documento::intero(r.value(u"Progressivo"_s)), letti);
    }
    FlNuovo = false;
    revisione_ = revisione;
}

// Returns false with Msg for a refusal and rethrows other failures of the write. FlNuovo and
// revisione_ are not updated here, so after true the caller still has to record the new state.
bool DocumentoRighe::salvaDocumento(db::Connection& c, const Salvataggio& s, QString& Msg,
                                    qint64& revisione) {
    QString righe;
    if (s.controlla && !s.controlla(righe)) {
        Msg = righe;
        return false;
    }
    // Read once before the callbacks in the transaction, so the steps below agree on whether the
    // document is new.
    const bool nuovo = FlNuovo;
    // Own transaction, or a savepoint inside the caller's: nothing of a refused or
    // failed save is left.
    db::Transaction t(c);
    if (s.prima && !s.prima(Msg)) return false;
    revisione = 0;
    std::optional<claLogModifiche> log;
    if (!nuovo) {
        // A stored document saved by another session since this one loaded it is
        // not written over.
        QString motivo;
        const std::optional<qint64> aggiornata = db::ControllaRevisione(c, s.tabella, s.condizione, s.chiave,
                                                                        revisione_, s.nome, motivo, s.genere);
        if (!aggiornata) {
            Msg = motivo;
            return false;
        }
        revisione = *aggiornata;
    }
    if (!nuovo && s.registra) {
        // The header is read before s.scrivi changes it, and Aggiungi follows the writes but
        // precedes the commit. If Leggi returns false the save goes on without a log.
        log.emplace();
        if (!log->Leggi(u"SELECT * FROM "_s + s.tabella + u" WHERE "_s + s.condizione, s.tabella, u"M"_s,
                        s.chiave))
            log.reset();
    }
    try {
        // Unlike the other callbacks, scrivi is not tested first and must be set. The commit sits
        // in the same try, so its failure is handled like a failed write.
        s.scrivi();
        if (log) (void)log->Aggiungi();
        t.commit();
    } catch (const std::exception&) {
        // Undone before fallito runs, so the engine gives back its own state with the database
        // already restored. Stored rows keep their numbers, as these are still in the snapshot.
        t.rollback();
        // Row numbers given back with the transaction are taken again at the next attempt.
        for (GridRow r : Righe.topRows())
            if (nuova(r)) (void)r.setValue(u"Progressivo"_s, QVariant());
        // True from fallito turns the exception into a refusal with Msg; otherwise the original
        // exception goes on to the caller.
        if (s.fallito && s.fallito(Msg)) return false;
        throw;
    }
    return true;
}
