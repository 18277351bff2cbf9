/*
 * Holds what the collections modes share: proportional shares of a payment, the record of files
 * already posted, the treasury codes and the exemption settings. It also keeps two callbacks, one
 * for the posting and one for the deletion of a receipt, so that the page can reach them without
 * depending on the code that supplies them. A file is looked up by its fingerprint before a
 * posting and recorded by the same fingerprint with it.
 */
#include "collections/Riscossioni.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEtichettato.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace Riscossioni {

// The caller starts assegnato at zero for each payment and passes the same variable for all its
// rows, since the correction of the last cent depends on what earlier rows took.
Amount RipartizioneProporzionale(const Amount& riga, const Amount& importo, const Amount& totale,
                                 Amount& assegnato) {
    Amount q = Globale::ArrotondaCentesimi(riga.mulDiv(importo, totale, Rounding::HalfAwayFromZero));
    assegnato += q;
    const Amount resto = importo - assegnato;
    // The difference can go either way. 100.00 over three equal rows gives 33.33, 33.33 and 33.34;
    // 200.00 gives 66.67, 66.67 and 66.66, the last one losing a cent. A larger remainder means
    // that other rows are still to come, so it is left alone.
    if (!resto.isZero() && resto.abs() <= Amount::fromCents(1)) {
        q += resto;
        assegnato += resto;
    }
    return q;
}

std::optional<QString> FileGiaContabilizzato(db::Connection& c, const QByteArray& impronta,
                                             const QByteArray& improntaFile) {
    if (impronta.isEmpty()) return std::nullopt;
    // Without a fingerprint of the file's bytes the first one is used twice, which keeps both
    // placeholders bound and matches nothing more.
    const QByteArray altra = improntaFile.isEmpty() ? impronta : improntaFile;
    db::Query q = c.query(
        u"SELECT NomeFile, Anno, NumRegPN, InsData, InsUtente FROM RiscossioniFile "
        u"WHERE Impronta = ? OR Impronta = ? ORDER BY InsData"_s,
        {QString::fromLatin1(impronta), QString::fromLatin1(altra)});
    // The rows come by InsData, so the message names the earliest posting found.
    if (!q.next()) return std::nullopt;
    return u"Attenzione, il file risulta già contabilizzato: "_s + q.text(u"NomeFile"_s) + u" del "_s +
           q.value(u"InsData"_s).toDate().toString(u"dd/MM/yyyy"_s) + u" ("_s + q.text(u"InsUtente"_s) +
           u"), registrazione nr."_s + q.text(u"NumRegPN"_s) + u" del "_s + q.text(u"Anno"_s) + u'!';
}

void RegistraFileContabilizzato(db::Connection& c, const FileRiscossioni& f, int anno, int numRegPN) {
    // Rows that came from no file leave no record, just as the lookup lets an empty fingerprint
    // through.
    if (f.impronta.isEmpty()) return;
    c.exec(
        u"INSERT INTO RiscossioniFile (Impronta, NomeFile, Anno, NumRegPN, InsData, InsUtente) "
        u"VALUES (?, ?, ?, ?, ?, ?)"_s,
        {QString::fromLatin1(f.impronta), f.nome.right(255), anno, numRegPN, Seams::clock().now(),
         Globale::Run().UtenteCorrente.Nome.left(50)});
}

QString TabellaLavoro(int modo) {
    switch (modo) {
        case 8:
            return u"TmpAccRisc"_s;
        case 9:
        case 10:
            return u"TmpAccRiscMAV"_s;
        case 11:
        case 16:
            return u"TmpAccRiscF24"_s;
        case 12:
            return u"TmpAccRiscPagoPA"_s;
        case 13:
            return u"TmpAccRiscKUVAS"_s;
        case 14:
            return u"TmpAccRiscVD"_s;
        default:
            return {};
    }
}

// The codes are text and their leading zeros count: with both flows on the list has seven items,
// and "001" and "1" are two different codes.
QVector<Voce> CodiciBollo(bool t2000, bool oi) {
    QVector<Voce> v;
    if (t2000)
        v << Voce{u"Esente da Bollo"_s, u"025"_s} << Voce{u"A carico Cliente"_s, u"001"_s}
          << Voce{u"A carico Ente"_s, u"026"_s} << Voce{u"A carico Tesoriere"_s, u"027"_s};
    if (oi)
        v << Voce{u"Esente"_s, u"1"_s} << Voce{u"A carico Ente"_s, u"2"_s}
          << Voce{u"A carico Versante"_s, u"3"_s};
    return v;
}

QVector<Voce> CodiciSpese(bool t2000) {
    QVector<Voce> v;
    if (t2000)
        v << Voce{u"A Carico Cliente"_s, u"070"_s} << Voce{u"Esente"_s, u"075"_s}
          << Voce{u"A carico Ente"_s, u"077"_s};
    return v;
}

QVector<TipoPagamento> TipiPagamentoOI(db::Connection& c) {
    QVector<TipoPagamento> t;
    db::Query q = c.query(
        u"SELECT Codice, Descrizione, FlagOI FROM TabTipPag WHERE FlagOI IS NOT NULL AND FlagOI <> '' "
        u"AND (CodMR = 'T' OR CodMR = 'R') ORDER BY Codice"_s);
    // FlagOI is trimmed here so that later comparisons are not upset by padding in the column.
    while (q.next())
        t << TipoPagamento{q.text(u"Codice"_s), q.text(u"Descrizione"_s), q.text(u"FlagOI"_s).trimmed()};
    return t;
}

bool RichiedeProvvisorio(const QString& flagOI) {
    // Trimmed again because the flag may come from elsewhere than TipiPagamentoOI; the comparison
    // is case-sensitive.
    const QString f = flagOI.trimmed();
    return f == u"RE"_s || f == u"PR"_s;
}

EsenzioniOI LeggiEsenzioniOI() {
    EsenzioniOI e;
    claAbilitazioni& abil = Globale::Abilitazioni();
    (void)abil.LeggiParametro(u"OI"_s, nullptr, true);
    // The note is copied right after the parameter is read, because abil is a shared object and
    // its Note belongs to the last reading.
    const QString nota = abil.Note;
    QString v;
    if (Condivisa::LeggiTag(nota, u"BolloEsente"_s, v)) {
        // Finding the tag is enough to set the flag; the causal may still be empty after trimming.
        e.bolloEsente = true;
        e.causale = v.trimmed();
    }
    // Emptied so that the text of the first tag is not carried into the second search, where only
    // the presence of the tag matters.
    v.clear();
    if (Condivisa::LeggiTag(nota, u"SpeseEsente"_s, v)) e.speseEsente = true;
    return e;
}

namespace {
// A static inside the function is built at first use, so a registration made during program
// start-up finds it ready whatever the order of initialisation.
Contabilizzazione& contabilizzazione() {
    static Contabilizzazione f;
    return f;
}
CancellazioneRicevuta& cancellazione() {
    static CancellazioneRicevuta f;
    return f;
}
}  // namespace

// One callback is held at a time: a later registration replaces the earlier one, and an empty
// function removes it.
void RegistraCancellazioneRicevuta(CancellazioneRicevuta cancella) {
    cancellazione() = std::move(cancella);
}

const CancellazioneRicevuta& CancellazioneRicevutaRegistrata() {
    return cancellazione();
}

void RegistraContabilizzazione(Contabilizzazione posting) {
    contabilizzazione() = std::move(posting);
}

// Test the result before calling it: until a posting is registered it is empty, and calling an
// empty std::function throws std::bad_function_call.
const Contabilizzazione& ContabilizzazioneRegistrata() {
    return contabilizzazione();
}

}  // namespace Riscossioni
