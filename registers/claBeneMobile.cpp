/*
 * Loads, checks and saves one asset card and computes the figures of its depreciation rows. Carica
 * reads the card with its stamp, and Salva compares that stamp with the stored row before it
 * overwrites anything. The two check methods only build messages from what they are given, and
 * Salva calls neither, so a caller that wants them applied runs them first. Values and quotas come
 * from claBeniMobili, which keeps the card in step with the yearly run.
 */
#include "registers/claBeneMobile.h"

#include "common/db/Db.h"
#include "common/db/Revisione.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "registers/ValoriRegistri.h"
#include "registers/claBeniMobili.h"

using namespace Qt::StringLiterals;

namespace {

using valori_registri::kCRLF;

// Empty or impossible text such as 31/02/2024 gives an invalid date, which the checks test with
// isValid().
QDate dataTesto(const QString& t) {
    return QDate::fromString(t.trimmed(), u"dd/MM/yyyy"_s);
}

// An unset date becomes an empty variant, so the column receives no date instead of an invalid
// one.
QVariant data(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

}  // namespace

Amount claBeneMobile::Valore(int anno) const {
    return claBeniMobili::ValoreAnno(ImportoAcq, Quantita, DataCar, Carico, DataSca, Scarico, anno);
}

QString claBeneMobile::ControllaScheda(const Scheda& s, int annoLavoro) {
    QString m;
    // Looks only for blank text: a quantity typed as "0" counts as present.
    const auto manca = [&m](const QString& t, const QString& testo) {
        if (t.trimmed().isEmpty()) m += testo + kCRLF;
    };
    manca(s.Codice, u" Manca il Codice"_s);
    manca(s.Denominazione, u" Manca la Denominazione"_s);
    manca(s.Categoria, u" Manca la Categoria"_s);
    manca(s.Quantita, u" Manca la Quantità Iniziale"_s);
    manca(s.DataAcq, u" Manca la Data di Acquisto"_s);
    manca(s.ImportoAcq, u" Manca l'Importo Unitario di Acquisto"_s);
    const QDate acquisto = dataTesto(s.DataAcq);
    // Both date tests run, so one date can give two messages. With a purchase on 10/03/2024 and
    // working year 2024, a load on 05/01/2024 fails only the first, one on 05/01/2023 fails both.
    // An unreadable load or discharge date skips the comparison and gets the year message.
    const auto controlla = [&](const QString& t, const QString& nomeMinore, const QString& nome) {
        if (t.trimmed().isEmpty()) return;
        const QDate d = dataTesto(t);
        if (d.isValid() && acquisto.isValid() && d < acquisto)
            m += u"La data di "_s + nomeMinore + u" non può essere inferiore alla data di acquisto"_s + kCRLF;
        if (!d.isValid() || d.year() != annoLavoro)
            m += u"La data di "_s + nome + u" non è dell'anno di competenza"_s + kCRLF;
    };
    controlla(s.DataCar, u"carico"_s, u"Carico"_s);
    controlla(s.DataSca, u"Scarico"_s, u"Scarico"_s);
    return m;
}

claBeneMobile::EsitoSalva claBeneMobile::Salva(bool inserimento, db::Connection* cn, QString* motivo) {
    db::Connection& c = Globale::ConnessioneEnte(cn);
    // Opened before the lookup so that the existence test, the stamp check and the write belong to
    // one unit; the early returns below leave before anything is written.
    db::Transaction t(c);
    db::Query q =
        c.query(u"SELECT Categoria FROM BeniMobili WHERE Anno = ? AND Codice = ?"_s, {Anno, Codice});
    const bool esiste = q.next();
    const QString categoria = esiste ? q.text(0) : QString();
    q = db::Query();
    // Only an insert is refused on the key. With inserimento false and no stored row, the code
    // goes on and inserts the card.
    if (esiste && inserimento) return EsitoSalva::Duplicato;
    std::optional<qint64> revisione;
    if (esiste) {
        QString m;
        revisione = db::ControllaRevisione(c, u"BeniMobili"_s, u"Anno = ? AND Codice = ?"_s, {Anno, Codice},
                                           Revisione, u"il bene "_s + Codice, m, db::Genere::Maschile);
        if (!revisione) {
            if (motivo) *motivo = m;
            return EsitoSalva::Modificato;
        }
    }
    db::RecordWriter w(c, u"BeniMobili"_s);
    // The key is written only with a new row; the category (indexed) only when it
    // changed, so that a card saved as it was leaves its index entry alone.
    if (!esiste) w.set(u"Anno"_s, Anno).set(u"Codice"_s, Codice);
    if (!esiste || categoria != Categoria) w.set(u"Categoria"_s, Categoria);
    w.set(u"Denominazione"_s, Denominazione);
    w.set(u"Descrizione"_s, Descrizione).set(u"Ubicazione"_s, Ubicazione);
    w.set(u"Stato"_s, Stato).set(u"Quantita"_s, Quantita).set(u"DataAcq"_s, data(DataAcq));
    w.set(u"ImportoAcq"_s, QVariant::fromValue(ImportoAcq)).set(u"DataCar"_s, data(DataCar));
    w.set(u"Carico"_s, Carico).set(u"MotivoCarico"_s, MotivoCarico).set(u"DataSca"_s, data(DataSca));
    w.set(u"Scarico"_s, Scarico).set(u"MotivoScarico"_s, MotivoScarico);
    w.set(u"Consegnatario"_s, Consegnatario).set(u"Utilizzatore"_s, Utilizzatore);
    w.set(u"FlComodato"_s, FlComodato);
    if (esiste)
        w.update(u"Anno = ? AND Codice = ?"_s, {Anno, Codice});
    else
        w.insert();
    t.commit();
    // Taken over only after the commit: if the commit throws, the record still holds the stamp it
    // was read with. After an insert revisione is empty and the field stays as it was.
    if (revisione) Revisione = *revisione;
    return EsitoSalva::Salvato;
}

std::optional<claBeneMobile> claBeneMobile::Carica(int Anno, const QString& Codice, db::Connection* cn) {
    db::Query q = Globale::ConnessioneEnte(cn).query(
        u"SELECT Anno, Codice, Denominazione, Categoria, Descrizione, Ubicazione, Stato, Quantita, DataAcq, "
        u"ImportoAcq, DataCar, Carico, MotivoCarico, DataSca, Scarico, MotivoScarico, Consegnatario, "
        u"Utilizzatore, FlComodato, Revisione FROM BeniMobili WHERE Anno = ? AND Codice = ?"_s,
        {Anno, Codice});
    if (!q.next()) return std::nullopt;
    claBeneMobile b;
    // Read by position, so these indexes follow the order of the SELECT list; a column put in the
    // middle shifts all those after it.
    b.Anno = int(q.integer(0));
    b.Codice = q.text(1);
    b.Denominazione = q.text(2);
    b.Categoria = q.text(3);
    b.Descrizione = q.text(4);
    b.Ubicazione = q.text(5);
    b.Stato = q.text(6);
    b.Quantita = q.integer(7);
    b.DataAcq = q.date(8);
    b.ImportoAcq = q.amount(9);
    b.DataCar = q.date(10);
    b.Carico = q.integer(11);
    b.MotivoCarico = q.text(12);
    b.DataSca = q.date(13);
    b.Scarico = q.integer(14);
    b.MotivoScarico = q.text(15);
    b.Consegnatario = q.text(16);
    b.Utilizzatore = q.text(17);
    b.FlComodato = q.integer(18) != 0;
    b.Revisione = db::LeggiRevisione(q);
    return b;
}

QString claBeneMobile::ControllaRiga(const RigaAmmortamento& r, Amount valoreTotale, int annoLavoro) {
    QString m;
    // The tests don't stop at the first failure, so a row can collect several messages.
    if (r.AmmAnno == 0 || r.AmmAnno < 1900 || r.AmmAnno > annoLavoro)
        m += u"anno dell'ammortamento errato"_s + kCRLF;
    if (r.AmmDetrazione > r.AmmFondo) m += u"l'importo in detrazione supera l'importo ammortizzato"_s + kCRLF;
    if (r.AmmFondo > valoreTotale) m += u"l'importo ammortizzato supera il valore del bene"_s + kCRLF;
    // A sum of exactly 100 is accepted.
    if (r.AmmPercento + r.AmmPercentoAnt > Amount::fromUnits(100))
        m += u"la somma delle percentuali di ammortamento è superiore a 100"_s + kCRLF;
    if (r.AmmQuota.isZero() && !r.AmmQuotaAnt.isZero()) m += u"ammortamento ordinario non indicato"_s + kCRLF;
    // The end fund may reach the value but not pass it. With a value of 1000, a fund of 900, a
    // deduction of 100 and quotas of 150 and 50, the total is 1000 and passes; a quota of 151
    // fails.
    if (r.AmmFondo + r.AmmQuota + r.AmmQuotaAnt - r.AmmDetrazione > valoreTotale)
        m += u"l'importo totale ammortizzato supera il valore del bene"_s + kCRLF;
    return m;
}

std::optional<claBeneMobile::RigaAmmortamento> claBeneMobile::RicalcolaQuote(RigaAmmortamento r,
                                                                             int annoLavoro) const {
    // Without an ordinary rate there is no result, even when the accelerated rate is set. The row
    // is a copy, so the caller's own stays untouched.
    if (r.AmmPercento <= Amount()) return std::nullopt;
    // The deduction comes off the fund first, as in the yearly run. With a value of 1000, a fund
    // of 900, a deduction of 50 and a rate of 20, only 150 is left and becomes the quota.
    const auto q = claBeniMobili::RegolaQuote(Valore(annoLavoro), r.AmmFondo - r.AmmDetrazione, r.AmmPercento,
                                              r.AmmPercentoAnt);
    r.AmmQuota = q.AmmQuota;
    r.AmmQuotaAnt = q.AmmQuotaAnt;
    return r;
}

Amount claBeneMobile::DetrazioneScarico(Amount fondo) const {
    // Guards the division. The base is the initial quantity, without later loads: a fund of 500
    // with 2 of 10 units discharged gives 100.
    if (Quantita == 0) return Amount();
    return Globale::ArrotondaCentesimi(fondo.mulDiv(Scarico, Quantita, Rounding::HalfEven));
}

LavoroStampa claBeneMobile::LavoroScheda() const {
    LavoroStampa l;
    l.layout = NomiLayout::BeniMobiliSingolo;
    l.titolo = u"Stampa Beni Mobili"_s;
    l.didascalia = l.titolo;
    l.filtri.push_back({u"BeniMobili.Anno"_s, Anno});
    l.filtri.push_back({u"BeniMobili.Codice"_s, Codice});
    // These totals count the load and the discharge whatever their dates, unlike Valore, which
    // leaves out those after the given year.
    l.formule[u"ValoreTotale"_s] = Stampe::Letterale(Globale::TestoEuro(ValoreTotale()));
    l.formule[u"QtaTotale"_s] = Stampe::Letterale(QString::number(QuantitaTotale()));
    l.tabelle = 31;
    return l;
}
