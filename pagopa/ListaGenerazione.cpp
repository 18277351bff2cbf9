/*
 * Keeps the state of the generation list and applies its checks around the work table tmpPD. A
 * calculation validates the date filters, clears totals and flags, then hands over to a loader
 * that recreates tmpPD and fills it through the column list and row writer defined here. Row
 * checks then record errors back into tmpPD, while instalment checks only set a flag in memory.
 * The final go-ahead reads both, so it means something only after the checks have run. Totals are
 * taken again from the table after exclusions, which keeps the caption and the rows in step.
 */
#include "pagopa/ListaGenerazione.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Dates.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "common/values/claNazioni.h"
#include "comms/claEmail.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

void erroreGenerico(const std::exception& e) {
    Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
}

// A cell of the grid or a column of tmpPD read as a date; invalid when it is none.
QDate comeData(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return {};
    // Text is tried first as a typed date and only then as a stored value, so grid cells and
    // database columns can share this reading.
    if (auto d = Date::parse(t)) return *d;
    return Date::fromStored(v);
}

}  // namespace

ListaGenerazione::ListaGenerazione(db::Connection& c) : c_(c) {}

// A failure is shown here and turned into false, so callers just stop: the loaders return 0
// without touching the list any further.
bool ListaGenerazione::CreaTmpPD() {
    try {
        db::creaTabellaLavoro(c_, u"tmpPD"_s);
        return true;
    } catch (const std::exception& e) {
        erroreGenerico(e);
        return false;
    }
}

bool ListaGenerazione::CreaTmpRate() {
    try {
        db::creaTabellaLavoro(c_, u"tmpRate"_s);
        return true;
    } catch (const std::exception& e) {
        erroreGenerico(e);
        return false;
    }
}

// Leaves flRateizza and flRiferimentiEsterni alone: these describe the source of the list, and the
// assessment loaders set them themselves.
void ListaGenerazione::Azzera() {
    TotaleGenera = Amount();
    TotaleEsclusi = Amount();
    flDataScaMancante = false;
    flAnomalie = false;
    flRateizzazione = false;
    flErrRate = false;
}

int ListaGenerazione::CalcolaPosizioni(const FiltriAccertamenti& f) {
    const auto dataValida = [](const QString& t) {
        return t.trimmed().isEmpty() || Date::parse(t.trimmed());
    };
    // Both dates are checked before anything is cleared, so a refused filter leaves the current
    // list, totals and flags as they were. A blank date passes and means no bound.
    if (!dataValida(f.dataDal)) {
        Seams::prompt().error(u"Attenzione, la data iniziale non è corretta!"_s);
        return -1;
    }
    if (!dataValida(f.dataAl)) {
        Seams::prompt().error(u"Attenzione, la data finale non è corretta!"_s);
        return -1;
    }
    // Must come before the load, because CaricaAccertamenti adds each amount onto TotaleGenera.
    Azzera();
    return ProdottoGemello ? CaricaAccertamentiImpAcc(f) : CaricaAccertamenti(f);
}

// This column order is a contract with the value lists given to inserisci, which match by position
// alone. A column added, removed or moved here needs the same change in each of those lists.
std::unique_ptr<db::BulkInsert> ListaGenerazione::scrittura() {
    return std::make_unique<db::BulkInsert>(c_, u"tmpPD"_s,
                                            QStringList{u"ID"_s,
                                                        u"Anno"_s,
                                                        u"Accertamento"_s,
                                                        u"CodiceRiferimento"_s,
                                                        u"DataScadenza"_s,
                                                        u"Importo"_s,
                                                        u"Causale"_s,
                                                        u"CodiceFiscale"_s,
                                                        u"Denominazione"_s,
                                                        u"Indirizzo"_s,
                                                        u"NumeroCivico"_s,
                                                        u"CAP"_s,
                                                        u"Localita"_s,
                                                        u"Provincia"_s,
                                                        u"Nazione"_s,
                                                        u"NazioneISO"_s,
                                                        u"Telefono"_s,
                                                        u"Email"_s,
                                                        u"PEC"_s,
                                                        u"CliFor"_s,
                                                        u"flErr"_s});
}

void ListaGenerazione::inserisci(db::BulkInsert& b, const QVariantList& valori) {
    for (const QVariant& v : valori) b.value(v);
    b.endRow();
}

int ListaGenerazione::Righe() {
    return int(c_.scalarInt(u"SELECT COUNT(*) FROM tmpPD"_s));
}

void ListaGenerazione::RicalcolaTotale() {
    TotaleGenera = c_.scalarAmount(u"SELECT SUM(Importo) FROM tmpPD"_s);
}

QString ListaGenerazione::DidascaliaTotale() const {
    return u"Totale: "_s + Globale::TestoEuro(TotaleGenera);
}

QString ListaGenerazione::DidascaliaAccertamenti() {
    return u"Elenco Accertamenti trovati ("_s + QString::number(Righe()) + u")"_s;
}

void ListaGenerazione::Escludi(const QVector<int>& ids) {
    if (ids.isEmpty()) return;
    db::Transaction t(c_);
    for (int id : ids) {
        // The amount has to be read while the row still exists. With a total of 100 and rows of 30
        // and 20 excluded, TotaleEsclusi reaches 50, TotaleGenera drops to 50 and TotaleEsclusi
        // goes back to zero.
        TotaleEsclusi += c_.scalarAmount(u"SELECT Importo FROM tmpPD WHERE ID = ?"_s, {id});
        c_.exec(u"DELETE FROM tmpPD WHERE ID = ?"_s, {id});
    }
    t.commit();
    TotaleGenera -= TotaleEsclusi;
    TotaleEsclusi = Amount();
    // The figure shown is the rows' own: a refresh in between never counts a row twice.
    RicalcolaTotale();
}

// Warnings do not block: only flErr marks in tmpPD and flErrRate do. An empty list also answers
// true, since it has no marked row.
bool ListaGenerazione::Generabile() {
    if (flErrRate) return false;
    return c_.scalarInt(u"SELECT COUNT(*) FROM tmpPD WHERE flErr <> 0"_s) == 0;
}

RigaPD ListaGenerazione::LeggiRiga(int id) {
    RigaPD r;
    auto q = c_.query(u"SELECT * FROM tmpPD WHERE ID = ?"_s, {id});
    // An unknown ID gives a default row whose ID stays 0, which ControllaRiga takes as a row it
    // must not write back.
    if (!q.next()) return r;
    r.ID = id;
    r.DataScadenza = q.value(u"DataScadenza"_s);
    r.Importo = q.amount(u"Importo"_s);
    r.CodiceFiscale = q.text(u"CodiceFiscale"_s);
    r.Denominazione = q.text(u"Denominazione"_s);
    r.Indirizzo = q.text(u"Indirizzo"_s);
    r.NumeroCivico = q.text(u"NumeroCivico"_s);
    r.Provincia = q.text(u"Provincia"_s);
    r.Nazione = q.text(u"Nazione"_s);
    r.NazioneISO = q.text(u"NazioneISO"_s);
    r.Email = q.text(u"Email"_s);
    r.PEC = q.text(u"PEC"_s);
    r.flErr = q.flag(u"flErr"_s);
    return r;
}

EsitoRiga ListaGenerazione::ControllaRiga(const RigaPD& r) {
    EsitoRiga e;
    // The appearance decides the severity: "Annulla" makes the row an error, any other value a
    // warning. Messages accumulate, so one row can report several problems, while a column keeps
    // just its last appearance.
    const auto segnala = [&](const QString& colonna, const QString& aspetto, const QString& messaggio) {
        if (!colonna.isEmpty()) e.aspetti.insert(colonna, aspetto);
        e.segnalazioni += messaggio + u"\r\n"_s;
        if (aspetto == u"Annulla"_s)
            e.errore = true;
        else
            e.avviso = true;
    };

    const QDate scadenza = comeData(r.DataScadenza);
    // A missing date only asks for the due-date box and adds no message, whereas a past date does
    // both and is an error. A date equal to today passes.
    if (!scadenza.isValid()) {
        e.dataMancante = true;
    } else if (scadenza < Seams::clock().today()) {
        e.dataMancante = true;
        segnala(u"DataScadenza"_s, u"Annulla"_s, u"Data scadenza nel passato!"_s);
    }
    const QString cf = r.CodiceFiscale.trimmed();
    if (cf.isEmpty() || !Globale::ControllaCodiceFiscale(cf))
        segnala(u"CodiceFiscale"_s, u"Annulla"_s, u"Codice fiscale assente o errato!"_s);
    if (!r.Email.trimmed().isEmpty() && !Condivisa::ControllaEmail(r.Email.trimmed()))
        segnala(u"Email"_s, u"Annulla"_s, u"Email errata!"_s);
    if (!r.PEC.trimmed().isEmpty() && !Condivisa::ControllaEmail(r.PEC.trimmed()))
        segnala(u"PEC"_s, u"Annulla"_s, u"PEC errata!"_s);
    if (DaPostalizzare) {
        // The assessment loader cuts names to 50 characters, so a name of exactly 50 may already
        // be a shortened one; the limit therefore includes 50.
        if (r.Denominazione.size() >= 50)
            segnala(u"Denominazione"_s, u"Attenzione"_s, u"Denominazione eccede 49 caratteri!"_s);
        if (r.Indirizzo.size() > 48)
            segnala(u"Indirizzo"_s, u"Attenzione"_s, u"Indirizzo eccede 48 caratteri!"_s);
        if (r.NumeroCivico.size() > 4)
            segnala(u"NumeroCivico"_s, u"Attenzione"_s, u"N. civico eccede 4 caratteri!"_s);
    }
    // Province "EE" marks a foreign address, and the country is checked for those rows only.
    if (r.Provincia.trimmed().compare(u"EE"_s, Qt::CaseInsensitive) == 0) {
        const QString iso = r.NazioneISO.trimmed();
        if (!iso.isEmpty()) {
            claNazioni n(&c_);
            if (!n.CercaNazione({}, iso))
                segnala(u"Nazione"_s, u"Annulla"_s,
                        SoloPagoPA ? u"Nazione non presente nell'elenco ISO 3166!"_s
                                   : u"IdPaese (codice ISO) anagrafico non corretto!"_s);
        } else {
            // Without an ISO code the row is an error when it is to be posted, otherwise a warning
            // that leaves it free to be generated. SoloPagoPA changes only the wording.
            segnala(u"Nazione"_s, DaPostalizzare ? u"Annulla"_s : u"Attenzione"_s,
                    SoloPagoPA ? u"Nazione non presente nell'elenco ISO 3166!"_s
                               : u"IdPaese (codice ISO) anagrafico non indicato!"_s);
        }
    }
    if (e.dataMancante) flDataScaMancante = true;
    if (e.avviso) flAnomalie = true;
    // Rows already marked are not written again, and rows with ID 0 have no record to mark. If the
    // update fails the error is shown, but the result of the check is still returned.
    if (e.errore && !r.flErr && r.ID > 0) {
        try {
            c_.exec(u"UPDATE tmpPD SET flErr = 1 WHERE ID = ?"_s, {r.ID});
        } catch (const std::exception& x) {
            erroreGenerico(x);
        }
    }
    return e;
}

EsitoRate ListaGenerazione::ControllaRate(const QVector<RataGriglia>& rate, const Amount& totale) {
    EsitoRate e;
    Amount somma;
    const QDate oggi = Seams::clock().today();
    for (const RataGriglia& r : rate) {
        // Amounts and dates arrive as text, so typed cells and rows read back from tmpRate go
        // through the same check.
        somma += Globale::ImportoDaTesto(r.Importo);
        const QDate d = comeData(r.DataScadenza);
        if (!d.isValid())
            e.segnalazioni += u"La data scadenza non è inserita correttamente!\r\n"_s;
        else if (d < oggi)
            e.segnalazioni += u"La data scadenza è nel passato!\r\n"_s;
    }
    // The comparison is exact, with no tolerance: a difference of one cent is reported.
    if (somma != totale)
        e.segnalazioni += u"Il totale calcolato ("_s + Globale::TestoEuro(somma) +
                          u") non corrisponde alla somma degli importi esigibili!\r\n"_s;
    // Overwrites the flag with this debtor's result alone; ControllaTutteLeRate sets it again
    // after checking all the groups.
    flErrRate = e.errore();
    return e;
}

QVector<Amount> Rate(const Amount& totale, int n) {
    QVector<Amount> out;
    if (n < 1) return out;
    const Amount r = totale.dividedBy(n, Rounding::HalfAwayFromZero).rounded(2, Rounding::HalfAwayFromZero);
    // The rounding difference can have either sign. 100 in 3 gives 33.33, 33.33 and 33.34; 200 in
    // 3 gives 66.67, 66.67 and 66.66. In both cases the amounts add up to the total again, which
    // ControllaRate requires.
    const Amount d = totale - r * n;
    for (int i = 1; i <= n; ++i) out << (i == n ? r + d : r);
    return out;
}

}  // namespace PagoPA
