// The competence period of an invoice line as the ERP exports carry it: read
// from the line's description for invoices before October 2019, from the line's
// two period columns afterwards, with the operator told about periods that do
// not fit the service or the year, and a trace in the run's diagnostic file.

#include "body/claTabPrestazione.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"

using namespace Qt::StringLiterals;

namespace {

// Written last in a trace block, so the blocks of successive lines stay apart in the diagnostic
// file.
const QString kTratteggio = QString(72, u'-');

// Tries the day-first forms in turn, then ISO: "1/3/2019" fails the two-digit form and is read by
// the second as 1 March 2019. Text that fits no form gives an invalid date, which callers must
// test with isValid.
QDate comeData(const QString& testo) {
    const QString t = testo.trimmed();
    for (const QString& f : {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"dd-MM-yyyy"_s, u"dd.MM.yyyy"_s}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d;
    }
    return QDate::fromString(t, Qt::ISODate);
}

bool eData(const QString& testo) {
    return comeData(testo).isValid();
}

int annoGestione() {
    return Globale::Run().AnnoCorrente;
}

}  // namespace

// Takes up to lunghezza characters after the first occurrence of chiave, skipping blanks in
// between. The match is case-sensitive. Without the key valore keeps its old content; with the key
// at the very end of the text the result is true and valore empty.
bool claFendriFatt::EstraiDopo(const QString& testo, const QString& chiave, QString& valore, int lunghezza) {
    const qsizetype p = testo.indexOf(chiave);
    if (p < 0) return false;
    qsizetype i = p + chiave.size();
    while (i < testo.size() && testo.at(i) == u' ') ++i;
    valore = testo.mid(i, lunghezza).trimmed();
    return true;
}

// Empty text passes through and unreadable text comes back empty, so later checks see a missing
// date. "01.03.2019" becomes "01/03/2019"; the other readable forms stay as written, so "1/3/2019"
// keeps its single digits.
QString claFendriFatt::NormalizzaData(const QString& testo) {
    if (testo.trimmed().isEmpty()) return testo;
    if (!eData(testo)) return {};
    if (testo.size() >= 3 && testo.at(2) == u'.') {
        const QDate d(testo.mid(6, 4).toInt(), testo.mid(3, 2).toInt(), testo.mid(0, 2).toInt());
        return d.isValid() ? d.toString(u"dd/MM/yyyy"_s) : QString();
    }
    return testo;
}

// Finds the two dates in one of three ways chosen by service type and run year, then checks them.
// A service without a period returns true at once, dates empty and nothing traced. A problem
// replaces both dates with kCampoVuoto and returns false.
bool claFendriFatt::PeriodoDaDescrizione(const QString& tipoRiga, const QString& tipoPrestazione,
                                         bool flPeriodo, int anniPeriodo, QString& inizio, QString& fine,
                                         int annoRiga, const QString& descrizione, const QString& riferimento,
                                         FileSap* diagnostica) {
    QString testo = descrizione.toUpper();
    // Built before testo is cut at the end-date wording, so messages and trace show the whole
    // description.
    const QString testa = riferimento + kCrLf + testo + kCrLf;
    inizio.clear();
    fine.clear();
    QString problemi;
    if (!flPeriodo) return true;

    bool controlli = true;
    if (tipoPrestazione == u"F"_s && annoGestione() <= 2018) {
        // Conservation of electronic invoices: ten years from the line's year.
        if (tipoRiga == u"F"_s) {
            inizio = QDate(annoRiga, 1, 1).toString(u"dd/MM/yyyy"_s);
            // The first year counts as one of the ten: a line of 2018 runs from 01/01/2018 to
            // 31/12/2027.
            fine = QDate(annoRiga + 9, 12, 31).toString(u"dd/MM/yyyy"_s);
        } else if (tipoRiga == u"N"_s) {
            problemi = u"<Impossibile determinare periodo su Nota Credito>"_s;
        }
        controlli = false;
    } else if (tipoPrestazione == u"Z"_s) {
        QString giorno;
        // A service of this type has a single day, used as both start and end.
        if (EstraiDopo(testo, u" DEL "_s, giorno, 10)) inizio = fine = giorno;
    } else {
        for (const QString& k : {u"FINO AL "_s, u"SINO AL "_s}) {
            const qsizetype p = testo.indexOf(k);
            if (p < 0) continue;
            fine = testo.mid(p + k.size(), 10).trimmed();
            // Cutting the text here keeps the search for the start date in front of the end-date
            // wording.
            testo = testo.left(p).trimmed();
            break;
        }
        const bool fineTrovata = !fine.isEmpty();
        for (const QString& k : {u" DAL "_s, u" DALL'"_s, u" DAL  "_s})
            if (EstraiDopo(testo, k, inizio, 10)) break;
        if (!fineTrovata) {
            QString f;
            // The form with two blanks is tried first and must yield a date: in "ASSISTENZA AL
            // COMUNE DAL 01/01/2019 AL  31/12/2019" it skips the earlier "AL COMUNE". The plain
            // form takes whatever follows, and NormalizzaData empties it if it is no date.
            if (EstraiDopo(testo, u" AL  "_s, f, 10) && eData(f))
                fine = f;
            else if (EstraiDopo(testo, u" AL "_s, f, 10))
                fine = f;
        }
        // "SINO AL 30/06/2019" on a line of 2019 thus starts on 01/01/2019. A plain "AL" gives no
        // such default.
        if (fineTrovata && inizio.isEmpty()) inizio = QDate(annoRiga, 1, 1).toString(u"dd/MM/yyyy"_s);
    }
    if (controlli) {
        inizio = NormalizzaData(inizio);
        fine = NormalizzaData(fine);
        bool avanti = true;
        const QDate di = comeData(inizio), df = comeData(fine);
        // The question comes up only when the years differ. A refusal is itself the problem
        // recorded, and the remaining checks are skipped.
        if (di.isValid() && di.year() != annoRiga &&
            Seams::prompt().message(u"<Anno di INIZIO diverso da anno fattura>"_s + kCrLf +
                                        u"[DataInizio="_s + inizio + u"]/[DataFine="_s + fine + u"]"_s +
                                        kCrLf + u"Vuoi esportare comunque il periodo di validità?"_s,
                                    Buttons::YesNo, Icon::Question) != Answer::Yes) {
            problemi += u"<Anno di INIZIO diverso da anno fattura>"_s;
            avanti = false;
        }
        if (avanti) {
            if (!di.isValid() && tipoPrestazione == u"Z"_s) problemi += u"<Manca data INIZIO>"_s + kCrLf;
            // With both dates known, anniPeriodo counts the first year: 3 years from 2019 must end
            // in 2021, and 0 turns the check off. Without a start, the end must fall in the run's
            // year.
            if (!df.isValid())
                problemi += u"<Manca data FINE>"_s + kCrLf;
            else if (di.isValid() && anniPeriodo != 0 && df.year() != di.year() + anniPeriodo - 1)
                problemi += u"<Anno di FINE incoerente con periodo>"_s;
            else if (!di.isValid() && df.year() != annoGestione())
                problemi += u"<Anno di FINE diverso da anno in corso>"_s;
        }
    }
    const bool esito = problemi.isEmpty();
    if (!esito) {
        Seams::prompt().error(
            testa + problemi + kCrLf + u"[DataInizio="_s + inizio + u"]/[DataFine="_s + fine + u"]"_s +
            kCrLf +
            u"(SEGNALARE A PELMORA che tolgo export delle date e che sono da gestire manualmente!)"_s);
        // Replaced after the message, so the operator still reads the dates found while the trace
        // below gets the placeholder.
        inizio = fine = kCampoVuoto;
    }
    if (diagnostica) {
        diagnostica->scrivi(testa);
        diagnostica->scrivi(u"DataInizio="_s + inizio);
        diagnostica->scrivi(u"Data  Fine="_s + fine);
        if (!problemi.isEmpty()) diagnostica->scrivi(u"ERRORE= "_s + problemi);
        diagnostica->scrivi(u"flPeriodo="_s + (flPeriodo ? u"True"_s : u"False"_s));
        diagnostica->scrivi(u"Prestazione="_s + tipoPrestazione);
        diagnostica->scrivi(u"TipoDoc="_s + tipoRiga);
        diagnostica->scrivi(u"Anno="_s + QString::number(annoRiga));
        diagnostica->scrivi(kTratteggio);
    }
    return esito;
}

// Works on the line's two date columns and changes neither: remarks go to the operator and, given
// a file, to the trace. Without remarks nothing is shown or written.
void claFendriFatt::ControllaPeriodoCompetenza(const RigaPeriodo& riga, const claTabPrestazione& p,
                                               const QString& riferimento, FileSap* diagnostica) {
    // An invalid date formats as empty text, so a missing one shows as a label with nothing after
    // it.
    const QString inizio = riga.DataInizioPeriodo.toString(u"dd/MM/yyyy"_s);
    const QString fine = riga.DataFinePeriodo.toString(u"dd/MM/yyyy"_s);
    const QString testa = riferimento + kCrLf + riga.Descrizione + kCrLf + u"DataInizioPeriodo="_s + inizio +
                          u" DataFinePeriodo="_s + fine;
    QString testi;
    if (p.FlPeriodoPelmora) {
        // Earlier years alone are remarked on: in a run of 2025 a start in 2024 is reported, one
        // in 2026 is not.
        if (riga.DataInizioPeriodo.isValid() && riga.DataInizioPeriodo.year() < annoGestione())
            testi +=
                u"L'anno del periodo di inizio competenza non corrisponde a quello in corso, segnalarlo "
                u"perchè "
                u"verrà esportato comunque!"_s;
        if (!riga.DataInizioPeriodo.isValid())
            testi += u"Attenzione, manca il periodo di inizio competenza!"_s;
        if (riga.DataFinePeriodo.isValid() && riga.DataFinePeriodo.year() < annoGestione())
            testi +=
                u"L'anno del periodo di fine competenza non corrisponde a quello in corso, segnalarlo perchè "
                u"verrà esportato comunque!"_s;
        if (!riga.DataFinePeriodo.isValid()) testi += u"Attenzione, manca il periodo di fine competenza!"_s;
    } else if (riga.DataInizioPeriodo.isValid() || riga.DataFinePeriodo.isValid()) {
        testi += u"Periodo di competenza non previsto per la prestazione ["_s + p.Codice +
                 u"], attenzione perchè verrà esportato comunque!"_s + kCrLf;
    }
    if (testi.isEmpty()) return;
    Seams::prompt().error(testa + kCrLf + testi);
    if (!diagnostica) return;
    diagnostica->scrivi(testi);
    diagnostica->scrivi(u"DataInizio="_s + inizio);
    diagnostica->scrivi(u"Data  Fine="_s + fine);
    diagnostica->scrivi(u"flPeriodo="_s + (p.FlPeriodoPelmora ? u"True"_s : u"False"_s));
    diagnostica->scrivi(u"Prestazione="_s + p.TipoPrestazione);
    diagnostica->scrivi(u"TipoDoc="_s + riga.Tipo);
    diagnostica->scrivi(u"Anno="_s + QString::number(riga.Anno));
    diagnostica->scrivi(kTratteggio);
}
