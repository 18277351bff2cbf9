/*
 * Loads accounts of the financial chart, parses their codes and creates the linked accounts for
 * split payments. Searches pass through kPianoPdcF, which reads the mapped columns into the object
 * and derives its texts. CreaContiSplitPayment works differently: it copies whole rows as maps
 * from column to value, so columns without a field in the class are carried over too. It inserts
 * four rows first, then completes the links of the two financial ones with updates, all in one
 * transaction.
 */
#include "charts/claPdcF.h"

#include "charts/LetturaCodici.h"
#include "charts/PianoConti.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The columns a search reads and their fields. The three display texts are not columns and are
// left to kPianoPdcF, which refers to this object and so must be defined after it.
const MappaRecord<claPdcF> kMappaPdcF("claPdcF", "PianoDeiContiF",
                                      {
                                          {"Tipo", &claPdcF::Tipo},
                                          {"Titolo", &claPdcF::Titolo},
                                          {"Categoria", &claPdcF::Categoria},
                                          {"Capitolo", &claPdcF::Capitolo},
                                          {"Voce", &claPdcF::Voce},
                                          {"Descrizione", &claPdcF::Descrizione},
                                          {"Natura", &claPdcF::Natura},
                                          {"Mastro", &claPdcF::Mastro},
                                          {"Conto", &claPdcF::Conto},
                                          {"Partita", &claPdcF::Partita},
                                          {"PdGTipo", &claPdcF::PdGTipo},
                                          {"PdGTitolo", &claPdcF::PdGTitolo},
                                          {"PdGCategoria", &claPdcF::PdGCategoria},
                                          {"PdGCapitolo", &claPdcF::PdGCapitolo},
                                          {"PdGVoce", &claPdcF::PdGVoce},
                                          {"FlNoPdGAuto", &claPdcF::FlNoPdGAuto},
                                          {"CFMastro", &claPdcF::CFMastro},
                                          {"CFConto", &claPdcF::CFConto},
                                          {"CFPartita", &claPdcF::CFPartita},
                                      });

const PianoConti<claPdcF> kPianoPdcF(
    kMappaPdcF,
    {{"DescrizioneExt", &claPdcF::DescrizioneExt},
     {"DescrizioneExtCapitolo", &claPdcF::DescrizioneExtCapitolo},
     {"CodiceExt", &claPdcF::CodiceExt}},
    [](claPdcF& r) {
        r.CodiceExt = claPdcF::CodiceConto(r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce);
        r.DescrizioneExt = r.CodiceExt + u" - "_s + r.Descrizione;
        r.DescrizioneExtCapitolo =
            claPdcF::CodiceCapitolo(r.Tipo, r.Titolo, r.Categoria, r.Capitolo) + u" - "_s + r.Descrizione;
    });

}  // namespace

namespace {
namespace contiSplit {

// A refusal that rolls the transaction back after its message.
struct Mancante {
    // The message CreaContiSplitPayment returns after the rollback.
    QString testo;
};

// Binds must follow this order, Tipo first and Voce last, as chiaveF and the key lists of
// CreaContiSplitPayment do.
const QString kChiaveF = u"Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;
const QString kChiaveEP = u"Mastro = ? AND Conto = ? AND Partita = ?"_s;

// Every column of one row, or nothing.
std::optional<QVariantMap> leggi(db::Connection& c, const QString& tabella, const QString& chiave,
                                 const QVariantList& valori) {
    // Only the first row is used. Table and condition become part of the statement text, while the
    // values go as binds.
    db::Query q = c.query(u"SELECT * FROM "_s + tabella + u" WHERE "_s + chiave, valori);
    if (!q.next()) return std::nullopt;
    QVariantMap m;
    for (int i = 0; i < q.columnCount(); ++i) m.insert(q.columnName(i), q.value(i));
    return m;
}

// The value of a column whatever the case the database reports its name in.
QVariant campo(const QVariantMap& m, const QString& nome) {
    // An absent column gives an invalid QVariant rather than an error.
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

// Replaces the value under the name the database gave. Inserting under another spelling, such as
// capitolo beside Capitolo, would leave two entries for one column in the row that inserisci
// writes.
void imposta(QVariantMap& m, const QString& nome, const QVariant& v) {
    for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key().compare(nome, Qt::CaseInsensitive) == 0) {
            it.value() = v;
            return;
        }
    m.insert(nome, v);
}

void inserisci(db::Connection& c, const QString& tabella, const QVariantMap& m) {
    db::RecordWriter w(c, tabella);
    // Every column of the map is written, so whatever was not changed after leggi keeps the
    // model's value.
    for (auto it = m.begin(); it != m.end(); ++it) w.set(it.key(), it.value());
    w.insert();
}

QVariantList chiaveF(const QVariantMap& m) {
    return {campo(m, u"Tipo"_s), campo(m, u"Titolo"_s), campo(m, u"Categoria"_s), campo(m, u"Capitolo"_s),
            campo(m, u"Voce"_s)};
}

QVariantList collegamentoEP(const QVariantMap& f) {
    return {campo(f, u"Mastro"_s), campo(f, u"Conto"_s), campo(f, u"Partita"_s)};
}

// ep holds its parts in the order collegamentoEP gives them; three empty QVariants clear the link.
void collegaEP(QVariantMap& f, const QVariantList& ep) {
    imposta(f, u"Mastro"_s, ep.value(0));
    imposta(f, u"Conto"_s, ep.value(1));
    imposta(f, u"Partita"_s, ep.value(2));
}

// k is a five-part key in the order of chiaveF; each part goes to the PdG column at the same
// position.
void gemello(QVariantMap& f, const QVariantList& k) {
    static const QStringList nomi = {u"PdGTipo"_s, u"PdGTitolo"_s, u"PdGCategoria"_s, u"PdGCapitolo"_s,
                                     u"PdGVoce"_s};
    for (int i = 0; i < nomi.size(); ++i) imposta(f, nomi[i], k.value(i));
}

// The names match chiaveF position by position; another order would put a part of the key in the
// wrong column.
void collegaF(QVariantMap& ep, const QVariantList& k) {
    static const QStringList nomi = {u"Tipo"_s, u"Titolo"_s, u"Categoria"_s, u"Capitolo"_s, u"Voce"_s};
    for (int i = 0; i < nomi.size(); ++i) imposta(ep, nomi[i], k.value(i));
}

}  // namespace contiSplit
}  // namespace

QString claPdcF::CodiceConto(const QString& tipo, int titolo, int categoria, int capitolo, int voce) {
    // The item is appended to the chapter code, so the two forms always agree in their first
    // parts.
    return CodiceCapitolo(tipo, titolo, categoria, capitolo) + u'.' + QString::number(voce);
}

QString claPdcF::CodiceCapitolo(const QString& tipo, int titolo, int categoria, int capitolo) {
    return u"%1 %2.%3.%4"_s.arg(tipo).arg(titolo).arg(categoria).arg(capitolo);
}

claPdcF::EsitoCerca claPdcF::Cerca(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                   int iVoce, db::Connection* ExtDbAdo) {
    return kPianoPdcF.Cerca<EsitoCerca>(DoveCodiceF(), {sTipo, iTitolo, iCategoria, iCapitolo, iVoce}, *this,
                                        ExtDbAdo);
}

QVariantMap claPdcF::Valori() const {
    return kPianoPdcF.Valori(*this);
}

void claPdcF::Clear() {
    kPianoPdcF.Azzera(*this);
}

claPdcF::EsitoDecodifica claPdcF::Decodifica(const QString& Codice) {
    using namespace LetturaCodici;
    Clear();
    // Only the first character is taken, and it must be a capital E or U to pass the test at the
    // end.
    Tipo = Codice.left(1);
    // The blank after the side is skipped; the item follows the third dot.
    int livelli[3] = {0, 0, 0};
    int punto = 0;
    if (!LeggiLivelli(Codice, 3, livelli, 3, punto)) return EsitoDecodifica::NonValido;
    const auto voce = InByte(NumeroIniziale(Parte(Codice, punto + 1)));
    if (!voce) {
        Seams::prompt().error(MessaggioOverflow());
        return EsitoDecodifica::NonValido;
    }
    // Copied only once every level fits, so a refusal leaves the four numbers at 0 and just Tipo
    // filled.
    Titolo = livelli[0];
    Categoria = livelli[1];
    Capitolo = livelli[2];
    Voce = *voce;
    const bool valido = (Tipo == u"E"_s || Tipo == u"U"_s) && Titolo != 0 && Categoria != 0 && Capitolo != 0;
    return valido ? EsitoDecodifica::Valido : EsitoDecodifica::NonValido;
}

QString claPdcF::CreaContiSplitPayment(db::Connection& c, int titolo, int categoria, int capitolo, int voce,
                                       int n, const QString& descrizione) {
    using namespace contiSplit;
    const QVariantList nuovoE{u"E"_s, titolo, categoria, n, voce};
    db::Transaction tr(c);
    try {
        const QVariantList chiaveModello{u"E"_s, titolo, categoria, capitolo, voce};
        auto entrata = leggi(c, u"PianoDeiContiF"_s, kChiaveF, chiaveModello);
        if (!entrata) throw Mancante{u"Attenzione, conto di partenza mancante!"_s};
        // Taken before collegaEP empties these columns, since it is the key that finds the model's
        // balance-sheet account below.
        const QVariantList epModello = collegamentoEP(*entrata);
        imposta(*entrata, u"Capitolo"_s, n);
        imposta(*entrata, u"Descrizione"_s, descrizione);
        // Both links are null at this insert, because the accounts they will name are inserted
        // later; the first update at the end fills them.
        collegaEP(*entrata, {QVariant(), QVariant(), QVariant()});
        gemello(*entrata, {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        imposta(*entrata, u"FlNoPdGAuto"_s, true);
        inserisci(c, u"PianoDeiContiF"_s, *entrata);

        auto passivo = leggi(c, u"PianoDeiContiEP"_s, kChiaveEP, epModello);
        if (!passivo) throw Mancante{u"Attenzione, conto passivo mancante!"_s};
        // Mastro and Conto stay those of the model: 4.1.2 with n 50 becomes 4.1.50.
        imposta(*passivo, u"Partita"_s, n);
        imposta(*passivo, u"Descrizione"_s, descrizione);
        collegaF(*passivo, nuovoE);
        inserisci(c, u"PianoDeiContiEP"_s, *passivo);
        const QVariantList nuovoPassivo = collegamentoEP(*passivo);

        // The expense model has the same four numbers as the revenue one, under U.
        const QVariantList chiaveUscita{u"U"_s, titolo, categoria, capitolo, voce};
        auto uscita = leggi(c, u"PianoDeiContiF"_s, kChiaveF, chiaveUscita);
        if (!uscita) throw Mancante{u"Attenzione, conto di uscita mancante!"_s};
        const QVariantList epUscita = collegamentoEP(*uscita);
        imposta(*uscita, u"Capitolo"_s, n);
        imposta(*uscita, u"Descrizione"_s, descrizione);
        collegaEP(*uscita, {QVariant(), QVariant(), QVariant()});
        // The new revenue row is already inserted, so this link is written at once; the one in the
        // other direction waits for the update.
        gemello(*uscita, nuovoE);
        imposta(*uscita, u"FlNoPdGAuto"_s, true);
        inserisci(c, u"PianoDeiContiF"_s, *uscita);
        // Taken after Capitolo was set to n, so it is the key of the new expense row and not of
        // its model.
        const QVariantList nuovoU = chiaveF(*uscita);

        auto attivo = leggi(c, u"PianoDeiContiEP"_s, kChiaveEP, epUscita);
        if (!attivo) throw Mancante{u"Attenzione, conto attivo mancante!"_s};
        imposta(*attivo, u"Partita"_s, n);
        imposta(*attivo, u"Descrizione"_s, descrizione);
        collegaF(*attivo, nuovoU);
        inserisci(c, u"PianoDeiContiEP"_s, *attivo);
        const QVariantList nuovoAttivo = collegamentoEP(*attivo);

        // The thirteen binds follow the placeholders: three for the passive account, five for the
        // expense twin and five to find the new revenue row.
        c.exec(
            u"UPDATE PianoDeiContiF SET Mastro = ?, Conto = ?, Partita = ?, PdGTipo = ?, PdGTitolo = ?, "
            u"PdGCategoria = ?, PdGCapitolo = ?, PdGVoce = ? WHERE "_s +
                kChiaveF,
            nuovoPassivo + nuovoU + nuovoE);
        // The expense row got its PdG link when inserted, so only its balance-sheet link is still
        // to be written.
        c.exec(u"UPDATE PianoDeiContiF SET Mastro = ?, Conto = ?, Partita = ? WHERE "_s + kChiaveF,
               nuovoAttivo + nuovoU);
        tr.commit();
    } catch (const Mancante& e) {
        // Undoes the rows inserted before the refusal. Only Mancante is caught; a database
        // exception leaves the method before the commit.
        tr.rollback();
        return e.testo;
    }
    return {};
}
