/*
 * Checks, writes, deletes and selects the contract lines of a customer, together with their
 * contents, references and change log. A save first asks the user everything, then reads the old
 * row for the log, and only then opens the transaction that compares the revision and writes. The
 * partial updates, the grid's included, go through one helper that raises the same revision
 * number. Save, delete and renewal update catch exceptions and show them; the other functions let
 * them reach the caller.
 */
#include "inhouse/contracts/RegoleContratto.h"

#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/db/Revisione.h"
#include "common/grid/GridSource.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/claLogModifiche.h"
#include "common/values/TestoEuro.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse/contracts/claContratto.h"
#include "invoices/DocumentoRicevuta.h"

using namespace Qt::StringLiterals;

namespace Interna {

namespace {

const QString kProcedura = u"Contratti"_s;
const QStringList kImporti = {u"Prezzo"_s,      u"PrezzoLicenza"_s, u"PrezzoOld"_s,     u"PropPrezzo1"_s,
                              u"PropPrezzo2"_s, u"Rivalutazione"_s, u"CostoTrasferta"_s};
// Serves both the reading of the stored line and the log, so the values are bound as customer
// first, then Progressivo.
const QString kRigaCliente = u"SELECT * FROM Contratti WHERE CliFor = ? AND Progressivo = ?"_s;

// The kinds of service whose dates are checked; for any other, ControllaDateContratto passes
// without looking at anything.
bool tipoDatato(const QString& t) {
    return QStringList{u"M"_s, u"2"_s, u"1"_s, u"E"_s, u"R"_s, u"F"_s, u"G"_s}.contains(t);
}

// An invalid date is stored as NULL.
QVariant dataONull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// Anything but Yes counts as a refusal, including a message closed in another way. The last
// argument makes No the default answer, used for the riskier confirmations.
bool si(const QString& testo, Icon icona = Icon::Question, bool predefinitoNo = false) {
    return Seams::prompt().message(testo, Buttons::YesNo, icona, {},
                                   predefinitoNo ? std::optional(Answer::No) : std::nullopt) == Answer::Yes;
}

bool ok(const QString& testo) {
    return Seams::prompt().message(testo, Buttons::OkCancel, Icon::Warning) == Answer::Ok;
}

void errore(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

EsitoSalvataggio rifiuto(CampoContratto campo) {
    EsitoSalvataggio r;
    // Only the control to return to is set; Nessuno means that no single field is at fault.
    r.Campo = campo;
    return r;
}

// What the comparison with a renewal proposal left: the marks are one state.
enum class Segno { Nessuno, InizioDiverso, Difforme, EntrambiErrati };

// The renewal-proposal check of an existing line; false when the user stops
// the save (with the control in campo). azzera tells whether both proposal
// prices go to 0.
bool ControllaProposta(const DettaglioContratto& d, const db::Query& memorizzata, const QDate& oggi,
                       bool& azzera, CampoContratto& campo) {
    azzera = false;
    const Amount p1 = memorizzata.amount(u"PropPrezzo1"_s), p2 = memorizzata.amount(u"PropPrezzo2"_s);
    const QDate inizio = memorizzata.date(u"DataInizio"_s), fine = memorizzata.date(u"DataFine"_s);
    // Without a proposed price there is no open proposal, so nothing is asked and nothing reset.
    if (p1.isZero() && p2.isZero()) return true;
    // Dates and price are as stored, so the user is changing something else and the proposal stays
    // open without questions.
    if (inizio == d.DataInizio && fine == d.DataFine && memorizzata.amount(u"Prezzo"_s) == d.Prezzo)
        return true;
    Segno segno = Segno::Nessuno;
    if (d.DataFine.isValid()) {
        // The start must be the day after the new end's anniversary in the current year. With a
        // new end of 31/12/2027 and today in 2024, the anniversary is 31/12/2024 and the expected
        // start 01/01/2025. A line with no end skips this test.
        const QDate atteso = Anniversario(d.DataFine, oggi.year()).addDays(1);
        if (d.DataInizio != atteso) {
            if (!si(u"Attenzione, la data inizio contratto non corrisponde alla poposta di rinnovo ("_s +
                    atteso.toString(u"dd/MM/yyyy"_s) + u"). Continuare?"_s)) {
                campo = CampoContratto::DataInizio;
                return false;
            }
            segno = Segno::InizioDiverso;
        }
    }
    // Becomes true without a question only on a full match; otherwise the last question decides.
    bool chiusa = false;
    // The first proposed price stands for three years, the second for five, and they are tried in
    // that order.
    const struct {
        Amount prezzo;
        int anni;
    } proposte[] = {{p1, 3}, {p2, 5}};
    for (const auto& p : proposte) {
        if (p.prezzo.isZero()) continue;
        // Compares against the stored end, since the proposal was to extend that one. With a
        // stored end of 31/12/2024, today in 2024 and a first price of 300, a new price of 300 and
        // end of 31/12/2027 give "OK" at the first turn, and the second price is not looked at.
        const QString esito = ConfrontaProposta(d.Prezzo, fine, d.DataFine, p.prezzo, p.anni, oggi);
        const QString anni = QString::number(p.anni) + u" anni"_s;
        if (esito == u"OK") {
            // While the mark still says that the start differs, a match of price and end does not
            // close the proposal by itself.
            if (segno != Segno::InizioDiverso) chiusa = true;
            segno = Segno::Nessuno;
            break;
        }
        if (esito == u"PZ") {
            if (!si(u"Attenzione, il prezzo non corrisponde all'importo della proposta ("_s +
                    Globale::TestoEuro(p.prezzo, true) + u") per i "_s + anni + u"! Continuare?"_s)) {
                campo = CampoContratto::Prezzo;
                return false;
            }
            segno = Segno::Difforme;
        } else if (esito == u"DS") {
            if (!si(u"Attenzione, la data scadenza non corrisponde ai "_s + anni + u"! Continuare?"_s)) {
                campo = CampoContratto::DataFine;
                return false;
            }
            segno = Segno::Difforme;
        } else if (esito == u"KO" && segno == Segno::Nessuno) {
            segno = Segno::EntrambiErrati;
        }
    }
    if (segno == Segno::EntrambiErrati &&
        !si(u"Attenzione, Il prezzo e la data scadenza non corrispondono alla proposta di rinnovo. Continuare?"_s)) {
        campo = CampoContratto::DataFine;
        return false;
    }
    // A No here does not stop the save: the line is written and the proposal prices stay as they
    // are.
    if (!chiusa)
        chiusa =
            si(u"Confermi la chiusura della proposta di rinnovo sul contratto selezionato (con parametri "
               u"diversi "
               "da quelli proposti)?"_s);
    azzera = chiusa;
    return true;
}

void scriviRiga(db::Connection& c, db::RecordWriter& w, const DettaglioContratto& d, const QString& tipo,
                int numero) {
    // May insert a new reference, so this function must run inside the caller's transaction, or a
    // failed save would leave the reference behind.
    const std::optional<qint32> riferimento = RiferimentoContratto(c, d.CliFor, d.Riferimento);
    w.set(u"CliFor"_s, d.CliFor)
        .set(u"Contratto"_s, numero)
        .set(u"Prestazione"_s, d.Prestazione)
        .set(u"TipoPrestazione"_s, tipo)
        .set(u"Descrizione"_s, d.Descrizione)
        .set(u"ID_Riferimento"_s, riferimento ? QVariant(*riferimento) : QVariant())
        .set(u"DataContratto"_s, dataONull(d.DataContratto))
        .set(u"DataInizio"_s, dataONull(d.DataInizio))
        .set(u"DataFine"_s, dataONull(d.DataFine))
        .set(u"DataInstallazione"_s, dataONull(d.DataInstallazione))
        .set(u"FlRaggruppa"_s, d.FlRaggruppa)
        .set(u"Prezzo"_s, QVariant::fromValue(d.Prezzo))
        .set(u"PrezzoLicenza"_s, QVariant::fromValue(d.PrezzoLicenza))
        .set(u"FlISTAT"_s, d.FlISTAT);
    // Empty or unreadable text gives 0, which the test below turns into NULL. Without the ISTAT
    // flag the year is cleared and the revaluation goes to zero, whatever the form still holds.
    const int annoIstat = d.AnnoIstat.trimmed().toInt();
    w.set(u"AnnoIstat"_s, d.FlISTAT && annoIstat > 1900 ? QVariant(annoIstat) : QVariant())
        .set(u"Rivalutazione"_s, QVariant::fromValue(d.FlISTAT ? d.Rivalutazione : Amount()))
        .set(u"FlNoArrotIstat"_s, d.FlNoArrotIstat)
        .set(u"TempoTrasferta"_s, d.TempoTrasferta)
        .set(u"CostoTrasferta"_s, QVariant::fromValue(d.CostoTrasferta))
        .set(u"ResoData"_s, dataONull(d.ResoData))
        .set(u"ResoDescrizione"_s, d.ResoDescrizione)
        .set(u"ElaboratoreSito"_s, d.ElaboratoreSito)
        .set(u"ElaboratoreMarca"_s, d.ElaboratoreMarca)
        .set(u"ElaboratoreModello"_s, d.ElaboratoreModello)
        .set(u"IdCIG"_s, d.IdCIG ? QVariant(d.IdCIG) : QVariant())
        .set(u"Note"_s, d.Note)
        .set(u"Protocollo"_s, d.Protocollo.trimmed());
}

}  // namespace

// Moves a date to the same day of another year. Only 29 February can be missing there, hence the
// fixed 28: 29/02/2024 in 2025 gives 28/02/2025. An invalid date stays invalid.
QDate Anniversario(const QDate& data, int anno) {
    if (!data.isValid()) return {};
    const QDate a(anno, data.month(), data.day());
    return a.isValid() ? a : QDate(anno, data.month(), 28);
}

// A missing start or a bad ISTAT year is refused outright, while the other oddities are put to the
// user, who may go on. On false, campo, if given, names the control to return to; on true it is
// left untouched.
bool ControllaDateContratto(const QString& tipo, const QDate& inizio, const QDate& fine, bool istat,
                            const QString& annoIstat, bool noArrotondamento, const QDate& dataContratto,
                            const QDate& dataInstallazione, int annoLavoro, CampoContratto* campo) {
    auto rifiuta = [&](CampoContratto c) {
        if (campo) *campo = c;
        return false;
    };
    if (!tipoDatato(tipo)) return true;
    if (!inizio.isValid()) {
        Seams::prompt().warning(u"Occorre inserire la data di inizio contratto"_s);
        return rifiuta(CampoContratto::DataInizio);
    }
    if (inizio.year() < 2000 && !ok(u"La data inizio contratto è inferiore al 2000!"_s))
        return rifiuta(CampoContratto::DataInizio);
    // The last day of 9999 stands for a contract without end and, like an empty date, skips the
    // checks on the year.
    if (fine.isValid() && fine != QDate(9999, 12, 31)) {
        // With a working year of 2024, an end in 2029 passes in silence, while one in 2030 asks
        // and shows 6, the distance in years.
        if (fine.year() > annoLavoro + 5 &&
            !ok(u"La data fine contratto comprende "_s + QString::number(fine.year() - annoLavoro) + u"!"_s))
            return rifiuta(CampoContratto::DataFine);
        if (fine.year() < annoLavoro && !ok(u"La data fine contratto è inferiore all'esercizio in corso!"_s))
            return rifiuta(CampoContratto::DataFine);
    }
    // Compared only when both dates are there; the same day is accepted.
    if (dataInstallazione.isValid() && dataContratto.isValid() && dataInstallazione < dataContratto &&
        !si(u"Attenzione, la data installazione è antecedente alla data contratto, confermi?"_s))
        return rifiuta(CampoContratto::DataInstallazione);
    if (!istat) return true;
    bool numero = false;
    const int anno = annoIstat.trimmed().toInt(&numero);
    // Both bounds are allowed: with a working year of 2024, 2000 and 2024 pass while 1999, 2025
    // and text such as "24a" do not.
    if (!numero || anno < 2000 || anno > annoLavoro) {
        Seams::prompt().warning(u"Anno ISTAT non valorizzato correttamente!"_s);
        return rifiuta(CampoContratto::AnnoIstat);
    }
    if (noArrotondamento && !si(u"ISTAT non arrotondata! Confermi?"_s))
        return rifiuta(CampoContratto::AnnoIstat);
    return true;
}

// Tells how a line relates to one renewal proposal; the result is empty when that proposal has no
// price. It asks nothing, leaving the messages to ControllaProposta.
QString ConfrontaProposta(Amount prezzo, const QDate& fineMemorizzata, const QDate& fineNuova,
                          Amount prezzoProposta, int anni, const QDate& oggi) {
    if (prezzoProposta.isZero()) return {};
    // Counts from the current year, not from the year of the stored end: an end of 31/12/2022 with
    // today in 2024 and three years gives 31/12/2027.
    const QDate attesa = Anniversario(fineMemorizzata, oggi.year()).addYears(anni);
    const bool prezzoUguale = prezzo == prezzoProposta;
    // Two invalid dates compare equal, so without the validity test a line with no end, before and
    // after, would pass for a match.
    const bool fineUguale = fineNuova.isValid() && fineNuova == attesa;
    // "OK" means both agree, "DS" that only the price does, "PZ" that only the end does, "KO"
    // neither. The code thus names the part that is wrong.
    if (prezzoUguale && fineUguale) return u"OK"_s;
    if (prezzoUguale) return u"DS"_s;
    if (fineUguale) return u"PZ"_s;
    return u"KO"_s;
}

// A name counts as described wherever it occurs, even within a longer word. For the names "Paghe"
// and "Iva", the description "Canone paghe" gives back "Iva"; an empty result means that nothing
// is missing.
QString ContenutiNonDescritti(const QString& descrizione, const QStringList& nomi) {
    QStringList mancanti;
    for (const QString& n : nomi)
        if (!descrizione.contains(n, Qt::CaseInsensitive)) mancanti << n;
    return mancanti.join(u", "_s);
}

QString DescrizioneProposta(const QString& prestazione, const QStringList& nomi) {
    return prestazione + u": "_s + nomi.join(u", "_s);
}

// Finds the reference by its text among those of this customer, or adds it. An empty text means no
// reference and leaves the column NULL.
std::optional<qint32> RiferimentoContratto(db::Connection& c, qint32 CliFor, const QString& testo) {
    if (testo.isEmpty()) return std::nullopt;
    const QVariant id =
        c.scalar(u"SELECT ID_Riferimento FROM ContrattiRiferimenti WHERE CliFor = ? AND Descrizione = ?"_s,
                 {CliFor, testo});
    if (id.isValid() && !id.isNull()) return qint32(id.toLongLong());
    // The ids are counted per customer, so the same id may occur under another one, and every
    // lookup needs CliFor as well. With 4 as the highest, the new one is 5.
    const qint32 nuovo =
        qint32(c.scalarInt(
            u"SELECT MAX(ID_Riferimento) As MaxIDRiferimento FROM ContrattiRiferimenti WHERE CliFor = ?"_s,
            {CliFor})) +
        1;
    db::RecordWriter(c, u"ContrattiRiferimenti"_s)
        .set(u"CliFor"_s, CliFor)
        .set(u"ID_Riferimento"_s, nuovo)
        .set(u"Descrizione"_s, testo)
        .insert();
    return nuovo;
}

// One more than the customer's highest number, so gaps are not filled: 1, 2 and 7 give 8. The
// number is only read here, not reserved.
int ProssimoNumeroContratto(db::Connection& c, qint32 CliFor) {
    return int(c.scalarInt(u"SELECT MAX(Contratto) As MaxContratto FROM Contratti WHERE CliFor = ?"_s,
                           {CliFor})) +
           1;
}

std::optional<ContrattoEsistente> CercaNumeroContratto(db::Connection& c, qint32 CliFor, int numero) {
    if (numero <= 0) return std::nullopt;
    db::Query q = c.query(
        u"SELECT Contratti.*, ContrattiRiferimenti.Descrizione AS Riferimento FROM Contratti"_s +
            claContratto::JoinContrattiToContrattiRiferimenti() +
            u" WHERE Contratti.CliFor = ? AND Contratti.Contratto = ? ORDER BY Contratti.Progressivo"_s,
        {CliFor, numero});
    // Several lines may carry the same contract number; the one with the lowest Progressivo
    // supplies the common data.
    if (!q.next()) return std::nullopt;
    ContrattoEsistente e;
    e.DataContratto = q.date(u"DataContratto"_s);
    e.DataInizio = q.date(u"DataInizio"_s);
    e.DataFine = q.date(u"DataFine"_s);
    e.Riferimento = q.text(u"Riferimento"_s);
    e.ElaboratoreSito = q.text(u"ElaboratoreSito"_s);
    e.ElaboratoreMarca = q.text(u"ElaboratoreMarca"_s);
    e.ElaboratoreModello = q.text(u"ElaboratoreModello"_s);
    return e;
}

// A progressivo of 0 adds a line, any other value updates that line of the customer. The checks
// run from the cheapest to those that need the stored row, and the first refusal ends the save
// before anything is written.
EsitoSalvataggio SalvaContratto(db::Connection& c, const DettaglioContratto& d, qint32 progressivo,
                                int annoLavoro, const QDate& oggi) {
    Prompt& p = Seams::prompt();
    try {
        if (d.TestoPrestazione.trimmed().isEmpty()) {
            p.warning(u"Occorre inserire la Prestazione"_s);
            return rifiuto(CampoContratto::Prestazione);
        }
        // Of the service only its kind is needed: read alone.
        db::Query prestazione =
            c.query(u"SELECT TipoPrestazione FROM TabPrestazioni WHERE Codice = ?"_s, {d.Prestazione});
        // An unknown code is refused like a missing one, because the kind read here decides which
        // of the later checks apply.
        if (d.Prestazione.isEmpty() || !prestazione.next()) {
            p.warning(u"Prestazione mancante o non codificata"_s);
            return rifiuto(CampoContratto::Prestazione);
        }
        const QString tipo = prestazione.text(0).trimmed();
        // Ends this read before further statements run on the connection.
        prestazione = db::Query();
        bool numerico = false;
        // Unreadable text is refused just like a zero.
        const int numero = d.Numero.trimmed().toInt(&numerico);
        if (!numerico || numero == 0) {
            p.warning(u"Occorre inserire il numero del Contratto"_s);
            return rifiuto(CampoContratto::Numero);
        }
        if (!d.DataContratto.isValid()) {
            p.warning(u"Occorre inserire la data del Contratto"_s);
            return rifiuto(CampoContratto::DataContratto);
        }
        if (d.Descrizione.trimmed().isEmpty()) {
            p.warning(u"Occorre inserire la descrizione!"_s);
            return rifiuto(CampoContratto::Descrizione);
        }
        CampoContratto campo = CampoContratto::Nessuno;
        if (!ControllaDateContratto(tipo, d.DataInizio, d.DataFine, d.FlISTAT, d.AnnoIstat, d.FlNoArrotIstat,
                                    d.DataContratto, d.DataInstallazione, annoLavoro, &campo))
            return rifiuto(campo);
        // For these kinds a price below 50 must be confirmed, with No as the default answer;
        // exactly 50 passes.
        const bool canone = QStringList{u"M"_s, u"2"_s, u"E"_s, u"R"_s}.contains(tipo);
        if (canone && d.Prezzo < Amount::fromUnits(50) &&
            !si(u"Attenzione, confermi il prezzo inferiore a 50€?"_s, Icon::Information, true))
            return rifiuto(CampoContratto::Prezzo);
        if (d.CigChiuso && !si(u"Attenzione, confermi il CIG chiuso?"_s, Icon::Warning, true))
            return rifiuto(CampoContratto::CIG);
        // Only for these kinds must each ticked content be mentioned in the description, or the
        // user confirm the difference.
        if (QStringList{u"M"_s, u"2"_s, u"1"_s}.contains(tipo)) {
            const QString mancanti = ContenutiNonDescritti(d.Descrizione, d.NomiContenuti);
            if (!mancanti.isEmpty() && !si(u"Attenzione, i flags contenuti del contratto ["_s + mancanti +
                                               u"] non corrispondono alla sua descrizione, confermi?"_s,
                                           Icon::Warning, true))
                return rifiuto(CampoContratto::Descrizione);
        }

        // The log needs the row as it was, so Leggi comes before the write and Aggiungi after it.
        claLogModifiche log;
        bool azzeraProposte = false;
        if (progressivo == 0) {
            // The condition is never true, so no row comes back: a new line has no earlier state.
            if (!log.Leggi(u"SELECT * FROM Contratti WHERE 1=0"_s, kProcedura, u"I"_s, {}, kImporti))
                return rifiuto(CampoContratto::Nessuno);
        } else {
            db::Query memorizzata = c.query(kRigaCliente, {d.CliFor, progressivo});
            // The line may have been deleted since the form read it; the save then stops instead
            // of adding it again.
            if (!memorizzata.next()) {
                p.warning(
                    u"Attenzione, la riga contratto non è più selezionata, non è stato possibile aggiornarla"_s);
                return rifiuto(CampoContratto::Nessuno);
            }
            // Works on the stored prices and dates, so it must come before they are overwritten.
            if (!ControllaProposta(d, memorizzata, oggi, azzeraProposte, campo)) return rifiuto(campo);
            // Released before the log reads the same row: one prepared statement serves both.
            memorizzata = db::Query();
            if (!log.Leggi(kRigaCliente, kProcedura, u"M"_s, {d.CliFor, progressivo}, kImporti))
                return rifiuto(CampoContratto::Nessuno);
        }

        // The line, its change log, its contents and a new reference stand or
        // fall together.
        db::Transaction t(c);
        // A new line starts at revision 0, with nothing to compare.
        qint64 revisione = 0;
        // The revision the form was loaded with is checked in the same transaction as the write
        // that stores the new number, so a line changed by someone else in the meantime is not
        // overwritten.
        if (progressivo != 0) {
            QString motivo;
            const auto nuova = db::ControllaRevisione(
                c, u"Contratti"_s, u"CliFor = ? AND Progressivo = ?"_s, {d.CliFor, progressivo}, d.Revisione,
                u"la riga contratto nr. "_s + QString::number(numero), motivo);
            if (!nuova) {
                // Undone before the message, so that the transaction is not held open while the
                // user reads it.
                t.rollback();
                p.warning(motivo);
                return rifiuto(CampoContratto::Nessuno);
            }
            revisione = *nuova;
        }
        db::RecordWriter w(c, u"Contratti"_s);
        scriviRiga(c, w, d, tipo, numero);
        w.set(u"Revisione"_s, revisione)
            .set(u"ModUtente"_s, Globale::Run().UtenteCorrente.Nome)
            .set(u"ModData"_s, Seams::now());
        // Without the closure these columns are not part of the update, so the stored proposal
        // survives.
        if (azzeraProposte)
            w.set(u"PropPrezzo1"_s, QVariant::fromValue(Amount()))
                .set(u"PropPrezzo2"_s, QVariant::fromValue(Amount()));
        qint32 salvato = progressivo;
        if (progressivo == 0) {
            salvato = qint32(w.insert(u"Id"_s));
            // Progressivo equals the Id, which is known only after the insert, hence the second
            // statement.
            c.exec(u"UPDATE Contratti SET Progressivo = Id WHERE Id = ?"_s, {salvato});
        } else {
            w.update(u"CliFor = ? AND Progressivo = ?"_s, {d.CliFor, progressivo});
        }
        // Reads the row again, under its new key if it was just added. A failed log returns before
        // the commit.
        if (!log.Aggiungi(kRigaCliente, {d.CliFor, salvato})) return rifiuto(CampoContratto::Nessuno);
        // The contents are replaced as a whole: what is no longer ticked disappears without a
        // comparison. For a new line there is nothing to delete.
        c.exec(u"DELETE FROM ContrattiContenuti WHERE ProgressivoContratti = ?"_s, {salvato});
        for (const QString& contenuto : d.Contenuti)
            db::RecordWriter(c, u"ContrattiContenuti"_s)
                .set(u"ProgressivoContratti"_s, salvato)
                .set(u"Contenuto"_s, contenuto)
                .insert();
        t.commit();
        EsitoSalvataggio r;
        r.Salvato = true;
        // The caller needs the key and the new revision to save the same line again; with the old
        // ones it would add a second line or be refused.
        r.Progressivo = salvato;
        r.Revisione = revisione;
        return r;
    } catch (const std::exception& e) {
        // A failure of the database at any step ends up here and becomes a refusal that names no
        // field.
        errore(e);
        return rifiuto(CampoContratto::Nessuno);
    }
}

// False covers a refusal by the user, a line that is not there and a failure alike; each but the
// missing line has had its message or question.
bool EliminaContratto(db::Connection& c, qint32 progressivo, bool amministratore, int annoLavoro) {
    try {
        db::Query riga = c.query(
            u"SELECT CliFor, DataFine, ID_Riferimento FROM Contratti WHERE Progressivo = ?"_s, {progressivo});
        if (!riga.next()) return false;
        // Customer and reference are taken now because they are needed after the row is gone.
        const qint32 cliFor = qint32(riga.integer(u"CliFor"_s));
        const QDate fine = riga.date(u"DataFine"_s);
        const bool conRiferimento = !riga.isNull(u"ID_Riferimento"_s);
        const qint64 riferimento = riga.integer(u"ID_Riferimento"_s);
        const bool fatture =
            c.scalarInt(u"SELECT COUNT(*) FROM RicevuteRighe WHERE ProgressivoContratto = ?"_s,
                        {progressivo}) > 0;
        // Invoiced lines can be deleted only by an administrator, and only after a separate
        // confirmation.
        if (fatture) {
            if (!amministratore) {
                Seams::prompt().warning(
                    u"Impossibile annullare il Contratto selezionato perchè ha generato delle Fatture!"_s);
                return false;
            }
            if (!si(u"Atttenzione, il Contratto selezionato ha generato delle Fatture!\n"
                    "Verranno eliminati i riferimenti al contratto su tutte le fatture che ha generato!"_s,
                    Icon::Warning, true))
                return false;
        }
        QString domanda = u"Confermi la cancellazione del Contratto selezionato?"_s;
        // With a working year of 2024, an end in 2024 or later adds the warning to the question,
        // one in 2023 does not.
        if (fine.isValid() && fine.year() >= annoLavoro)
            domanda = u"Attenzione, il Contratto è attivo nell'anno in corso!\n\n"_s + domanda;
        if (!si(domanda, Icon::Question, true)) return false;
        claLogModifiche log;
        if (!log.Leggi(u"SELECT * FROM Contratti WHERE Progressivo = ?"_s, kProcedura, u"C"_s, {progressivo},
                       kImporti))
            return false;
        db::Transaction t(c);
        // What points to the line goes first, the line itself last.
        DocumentoRicevuta::ScollegaContratto(c, progressivo);
        c.exec(u"DELETE FROM ContrattiContenuti WHERE ProgressivoContratti = ?"_s, {progressivo});
        c.exec(u"DELETE FROM Contratti WHERE Progressivo = ?"_s, {progressivo});
        if (!log.Aggiungi()) return false;
        // The reference goes with its last user. The count must follow the delete, or it would
        // still include this line and never reach zero.
        if (conRiferimento &&
            c.scalarInt(u"SELECT COUNT(*) FROM Contratti WHERE CliFor = ? AND ID_Riferimento = ?"_s,
                        {cliFor, riferimento}) == 0)
            c.exec(u"DELETE FROM ContrattiRiferimenti WHERE CliFor = ? AND ID_Riferimento = ?"_s,
                   {cliFor, riferimento});
        t.commit();
        return true;
    } catch (const std::exception& e) {
        errore(e);
        return false;
    }
}

// Only empty dates are filled, so what the user typed stays. A duration that is not a number from
// 1 to 5 changes nothing.
void ProponiDateRinnovo(RinnovoHD& r, const QDate& inizioContratto, int annoLavoro, const QDate& oggi) {
    bool numero = false;
    const int anni = r.Anni.trimmed().toInt(&numero);
    if (!numero || anni < 1 || anni > 5) return;
    if (!r.DataScadenza.isValid()) {
        // A contract that starts in the working year counts it as its first: for 2024 and three
        // years the end is 31/12/2026, otherwise 31/12/2027.
        const int anno = inizioContratto.isValid() && inizioContratto.year() == annoLavoro
                             ? annoLavoro + anni - 1
                             : annoLavoro + anni;
        r.DataScadenza = QDate(anno, 12, 31);
    }
    if (!r.DataComunicazioneInterna.isValid()) r.DataComunicazioneInterna = oggi;
}

// Builds only the text of the query. The placeholders written here are bound in this order: the
// invoice year, the customer for the invoiced lines, and the customer again for the contracts.
QString SelectContrattiCliente(db::Connection& c, const QDate& oggi) {
    const QString categoria = Globale::SqlCategoriaFPA(c.dialect());
    // Only these kinds get the invoicing flag: a price of 100 with 80 invoiced gives ">>", with
    // 120 "<<", with 100 an empty text. A line without invoices counts as 0 invoiced.
    const QString canone = u"TabPrestazioni.TipoPrestazione IN ('M', '2', 'E', 'R')"_s;
    const QString tabella = TabellaRinnovi(c, oggi);
    // The group label as a select item of either kind ("expr AS name").
    const QString gruppi = Globale::SqlTipoPrestazioneDesc();
    // Drops whatever stands before the CASE, so that the column gets its name only from the AS
    // added here.
    const QString gruppo = u", "_s + gruppi.mid(gruppi.indexOf(u"CASE"_s)) + u" AS TipoPrestazioneDesc"_s;
    // Without a renewals table the same columns are still returned, as NULL, so readers of the
    // result need no second form.
    const QString rinnovo = tabella.isEmpty()
                                ? u", NULL AS ElencoProcedure, NULL AS Anni, NULL AS DataScadenza, "
                                  "NULL AS DataComunicazioneInterna, NULL AS LocalitaHD, NULL AS NoteHD"_s
                                : u", Rinnovi.ElencoProcedure, Rinnovi.Anni, Rinnovi.DataScadenza, "
                                  "Rinnovi.DataComunicazioneInterna, Rinnovi.Localita AS LocalitaHD, "
                                  "Rinnovi.Note AS NoteHD"_s;
    // What was invoiced is summed over the customer's own lines only, so that
    // the cost follows the customer, not the year's invoices.
    return u"SELECT Contratti.*, ContrattiCIG.CIG, ContrattiCIG.CodiceAppalto, ContrattiCIG.CUP, "
           "ContrattiRiferimenti.Descrizione AS Riferimento, DataFatt, NumFatt, ImpoFatt, "
           "TabPrestazioni.TipoPrestazione AS TipoPrestazioneServizio"_s +
           gruppo + rinnovo + u", "_s + categoria + u" AS CategoriaFPA"_s +
           u", CASE WHEN Contratti.Prezzo > COALESCE(ImpoFatt, 0) AND "_s + canone +
           u" THEN '>>' WHEN Contratti.Prezzo < COALESCE(ImpoFatt, 0) AND "_s + canone +
           u" THEN '<<' ELSE '' END AS FlagFatt"
           " FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice"
           " LEFT JOIN ContrattiCIG ON Contratti.IdCIG = ContrattiCIG.IdCIG"_s +
           claContratto::JoinContrattiToContrattiRiferimenti() +
           u" LEFT JOIN (SELECT RicevuteRighe.ProgressivoContratto, MAX(Ricevute.NumReg) AS NumFatt, "
           "MAX(Ricevute.DataReg) AS DataFatt, SUM(RicevuteRighe.Importo) AS ImpoFatt"
           " FROM RicevuteRighe LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND "
           "RicevuteRighe.Tipo = "
           "Ricevute.Tipo AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND RicevuteRighe.NumReg = "
           "Ricevute.NumReg"
           " WHERE RicevuteRighe.Anno = ? AND RicevuteRighe.ProgressivoContratto IN (SELECT Progressivo FROM "
           "Contratti WHERE CliFor = ?) GROUP BY RicevuteRighe.ProgressivoContratto) AS Fattura"
           " ON Contratti.Progressivo = Fattura.ProgressivoContratto"_s +
           (tabella.isEmpty()
                ? QString()
                : u" LEFT JOIN "_s + tabella + u" AS Rinnovi ON Contratti.CliFor = Rinnovi.CliFor"_s) +
           u" WHERE Contratti.CliFor = ?"_s;
}

// The renewals are kept in one table per year. A table name cannot be bound as a parameter, so it
// goes into the SQL text; an empty result means there is no table and callers must leave it out.
QString TabellaRinnovi(db::Connection& c, const QDate& oggi) {
    const QString anno = Globale::AnnoTabellaRinnovi(c, oggi);
    return anno.isEmpty() ? QString() : u"Rinnovi"_s + anno;
}

// False means the user said No or the write failed. A customer without a renewal row is told so
// and gives true, as nothing is left to do.
bool ConfermaRinnovo(db::Connection& c, qint32 CliFor, const RinnovoHD& r, const QDate& oggi) {
    if (!si(u"Confermi l'aggiornamento del rinnovo?"_s)) return false;
    try {
        const QString tabella = TabellaRinnovi(c, oggi);
        // The table is tested first, because with an empty name the count would not be valid SQL.
        // Rows are only updated here, never added.
        if (tabella.isEmpty() ||
            c.scalarInt(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE CliFor = ?"_s, {CliFor}) == 0) {
            Seams::prompt().info(u"Nessuna riga di rinnovo per il cliente: nessun aggiornamento."_s);
            return true;
        }
        auto testoONull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        db::Transaction t(c);
        db::RecordWriter(c, tabella)
            .set(u"ElencoProcedure"_s, testoONull(r.ElencoProcedure))
            .set(u"Anni"_s, r.Anni.trimmed().isEmpty() ? QVariant() : QVariant(r.Anni.trimmed().toInt()))
            .set(u"DataScadenza"_s, dataONull(r.DataScadenza))
            .set(u"DataComunicazioneInterna"_s, dataONull(r.DataComunicazioneInterna))
            .set(u"Localita"_s, r.Localita)
            .set(u"Note"_s, r.Note)
            .update(u"CliFor = ?"_s, {CliFor});
        t.commit();
        return true;
    } catch (const std::exception& e) {
        errore(e);
        return false;
    }
}

namespace {

// The columns of a write by their known names: those of the table only.
bool aggiorna(db::Connection& c, const QString& chiave, qint64 valore, const QVariantMap& valori) {
    // The values must line up with the question marks: the given columns in the map's order, then
    // user and time, and the key last.
    QStringList assegna;
    QVariantList binds;
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) {
        // Column names become part of the SQL text, so each must exist in the catalogue; an
        // unknown one throws before anything is written. The key column is not tested, so callers
        // pass a fixed name.
        if (!Catalogo::column(u"Contratti"_s, it.key()))
            throw InfrastructureError(u"Contratti: colonna sconosciuta "_s + it.key());
        assegna << it.key() + u" = ?"_s;
        binds << db::Connection::bindable(it.value());
    }
    // Raised by the database in the same statement, with NULL counting as 0, so a line without a
    // revision gets 1. A detail form loaded earlier then holds an outdated number.
    assegna << u"Revisione = COALESCE(Revisione, 0) + 1"_s << u"ModUtente = ?"_s << u"ModData = ?"_s;
    binds << Globale::Run().UtenteCorrente.Nome << Seams::now() << valore;
    // False when no row has that key.
    return c.exec(u"UPDATE Contratti SET "_s + assegna.join(u", "_s) + u" WHERE "_s + chiave + u" = ?"_s,
                  binds) > 0;
}

// Lets the grid change a few columns of existing lines and nothing else: adding and deleting
// throw, since those need the checks, the log and the linked tables handled by SalvaContratto and
// EliminaContratto.
class ScrittoreGriglia : public GridWriter {
  public:
    qint64 insert(db::Connection&, const QString&, const QVariantMap&, const QString&) override {
        throw InfrastructureError(u"Contratti: righe non inseribili dalla griglia dei contratti"_s);
    }
    void update(db::Connection& c, const QString&, const QVariantMap& keys,
                const QVariantMap& values) override {
        QVariant progressivo;
        // The grid may spell the column in another case, so the key is searched for and not looked
        // up directly.
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            if (it.key().compare(u"Progressivo"_s, Qt::CaseInsensitive) == 0) progressivo = it.value();
        if (!progressivo.isValid() || progressivo.isNull())
            throw InfrastructureError(GridSource::recordNonPresente());
        QVariantMap scritti;
        // Other changed columns are dropped without an error. The name is stored as spelled in the
        // list, whatever case the grid used.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            for (const QString& k : ColonneGrigliaContratti())
                if (k.compare(it.key(), Qt::CaseInsensitive) == 0) scritti.insert(k, it.value());
        // With nothing allowed left to write, the line is not touched and its revision does not
        // rise.
        if (scritti.isEmpty()) return;
        // A line deleted in the meantime gives the same message as a missing key.
        if (!AggiornaContrattoProgressivo(c, progressivo.toLongLong(), scritti))
            throw InfrastructureError(GridSource::recordNonPresente());
    }
    void remove(db::Connection&, const QString&, const QVariantMap&) override {
        throw InfrastructureError(u"Contratti: righe non eliminabili dalla griglia dei contratti"_s);
    }
};

}  // namespace

// Addresses the line by Id, the function after it by Progressivo; lines added by the code here
// have the same value in both.
bool AggiornaRigaContratto(db::Connection& c, qint64 id, const QVariantMap& valori) {
    return aggiorna(c, u"Id"_s, id, valori);
}

bool AggiornaContrattoProgressivo(db::Connection& c, qint64 progressivo, const QVariantMap& valori) {
    return aggiorna(c, u"Progressivo"_s, progressivo, valori);
}

qint64 InserisciRigaContratto(db::Connection& c, const QVariantMap& valori) {
    // The insert and the copy of the Id into Progressivo must stand together, or a line without
    // its key could remain. No question is asked and no log written here.
    db::Transaction t(c);
    db::RecordWriter w(c, u"Contratti"_s);
    for (auto it = valori.cbegin(); it != valori.cend(); ++it) w.set(it.key(), it.value());
    w.set(u"Revisione"_s, 0)
        .set(u"ModUtente"_s, Globale::Run().UtenteCorrente.Nome)
        .set(u"ModData"_s, Seams::now());
    const qint64 id = w.insert(u"Id"_s);
    c.exec(u"UPDATE Contratti SET Progressivo = Id WHERE Id = ?"_s, {id});
    t.commit();
    return id;
}

// A null amount is an error only where the user can edit the cell; elsewhere it is accepted. An
// empty result means the row is good.
QString ErroreRigaGrigliaContratti(bool rivalutazioneModificabile, const QVariant& rivalutazione) {
    if (rivalutazioneModificabile && rivalutazione.isNull())
        return u"Attenzione, la riga contiene errori:\r\nImporto Rivalutazione nullo!\r\n"_s;
    return {};
}

// The list the grid's writer filters by, so a column added here becomes writable from the grid. It
// is built once and the reference stays valid until the program ends.
const QStringList& ColonneGrigliaContratti() {
    static const QStringList k = {u"Rivalutazione"_s, u"PropPrezzo1"_s, u"PropPrezzo2"_s};
    return k;
}

std::shared_ptr<GridWriter> ScrittoreGrigliaContratti() {
    return std::make_shared<ScrittoreGriglia>();
}

}  // namespace Interna
