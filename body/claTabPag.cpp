/*
 * Turns a payment term into dated instalments. CalcolaRate reads the head with Cerca, then the
 * rules in row order, and adds for each rule an instalment whose amount comes from quota and whose
 * date comes from Scadenza. Scadenza relies on the head fields, so the head must be loaded before
 * it is called. claTabPags::Load reads the heads alone, without rules or instalments, and files
 * each under the key built by Chiave.
 */
#include "body/claTabPag.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"

#include <stdexcept>

namespace {

// A day of a month; a day the month lacks becomes its last day.
QDate giorno(int anno, int mese, int g) {
    // Day 31 in April gives 30 April. An impossible month has 0 days and yields an invalid date,
    // which CalcolaRate turns into Errore.
    const QDate primo(anno, mese, 1);
    return QDate(anno, mese, std::min(g, primo.daysInMonth()));
}

QDate fineMese(const QDate& d) {
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// Share of an amount at a percentage, rounded once to the cent, halves away from zero.
Amount quota(Amount importo, Amount perc) {
    // The raw quotient is a count of cents, hence fromCents below: 22.00 at 33.33 is 7.3326 and
    // becomes 7.33.
    const Amount centesimi =
        importo.mulDiv(perc.raw(), 100LL * Amount::Scale * 100, Rounding::HalfAwayFromZero);
    return Amount::fromCents(centesimi.raw());
}

// Cerca, Load and Clear share this map, so a new head column is added here once. The key and the
// instalments are not part of it.
const MappaRecord<claTabPag> kTesta("claTabPag", "TabPag",
                                    {
                                        {"Codice", &claTabPag::Codice},
                                        {"Descrizione", &claTabPag::Descrizione},
                                        {"FlAvvenuto", &claTabPag::FlAvvenuto},
                                        {"MeseNoEmi", &claTabPag::MeseNoEmi},
                                        {"MeseEmi", &claTabPag::MeseEmi},
                                        {"GiornoEmi", &claTabPag::GiornoEmi},
                                    });

const MappaRecord<claTabPagSca> kRegola("claTabPagSca", "TabPagSca",
                                        {
                                            {"Codice", &claTabPagSca::Codice},
                                            {"Riga", &claTabPagSca::Riga},
                                            {"TipSca", &claTabPagSca::TipSca},
                                            {"TipEff", &claTabPagSca::TipEff},
                                            {"GiornoFisso", &claTabPagSca::GiornoFisso},
                                            {"Giorni", &claTabPagSca::Giorni},
                                            {"PercRata", &claTabPagSca::PercRata},
                                            {"PercIVA", &claTabPagSca::PercIVA},
                                        });

void leggiTesta(claTabPag& t, db::Query& q) {
    (void)kTesta.leggi(q, t);
}

}  // namespace

void claTabPag::Clear() {
    kTesta.azzera(*this);
}

claTabPag::EsitoCerca claTabPag::Cerca(const QString& codice, db::Connection* cn) {
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(
            QStringLiteral("SELECT * FROM TabPag WHERE Codice = ?"), {codice});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        leggiTesta(*this, q);
        return EsitoCerca::Trovato;
    } catch (const std::exception&) {
        Clear();
        return EsitoCerca::Errore;
    }
}

int claTabPag::MaxRiga(const QString& codice, db::Connection* cn) {
    try {
        return int(Globale::ConnessioneEnte(cn).scalarInt(
            QStringLiteral("SELECT MAX(Riga) FROM TabPagSca WHERE Codice = ?"), {codice}));
    } catch (const std::exception&) {
        return -1;
    }
}

// The days, the excluded month and the fixed day are applied in this order, each to the date the
// step before left. Giorni 0 keeps the reference date, even with TipSca 1.
QDate claTabPag::Scadenza(const QDate& DataRif, int Giorni, int TipSca, int GiornoFisso) const {
    QDate d = DataRif;
    if (Giorni > 0) {
        // With TipSca 1 and 30 days, 31 January 2023 goes to 28 February, where plain days would
        // give 2 March. 45 is no multiple of 30 and stays a count of plain days.
        d = DataRif.addDays(Giorni);
        // End of month: whole months of 30 days are calendar months, then the
        // month's last day (February follows leap years).
        if (TipSca == 1 && Giorni % 30 == 0) d = fineMese(DataRif.addMonths(Giorni / 30));
    }
    // A date in MeseNoEmi moves to MeseEmi, of the next year when that month is earlier in the
    // calendar: with 12, 1 and GiornoEmi 10, 20 December 2023 becomes 10 January 2024. Either
    // month at 0 turns the step off; GiornoEmi 0 keeps the day, cut to the month's length.
    if (MeseNoEmi != 0 && MeseEmi != 0 && d.month() == MeseNoEmi) {
        const int anno = d.year() + (MeseEmi < MeseNoEmi ? 1 : 0);
        d = giorno(anno, MeseEmi, GiornoEmi > 0 ? GiornoEmi : d.day());
    }
    // Moves forward to the next fixed day, never back: with 15, 10 March becomes 15 March and 20
    // March becomes 15 April.
    if (GiornoFisso > 0) {
        if (d.day() > GiornoFisso) d = d.addMonths(1);
        d = giorno(d.year(), d.month(), GiornoFisso);
    }
    return d;
}

claTabPag::EsitoCalcolo claTabPag::CalcolaRate(const QString& CodPag, const QString& DataRif,
                                               Amount Imponibile, Amount ImportoIVA, db::Connection* cn) {
    const std::optional<QDate> d = Date::parse(DataRif);
    if (!d || !d->isValid()) {
        // The instalments of an earlier calculation go here too, as in the other overload, so an
        // unreadable date leaves none.
        RemoveAll();
        return EsitoCalcolo::Errore;
    }
    return CalcolaRate(CodPag, *d, Imponibile, ImportoIVA, cn);
}

claTabPag::EsitoCalcolo claTabPag::CalcolaRate(const QString& CodPag, const QDate& DataRif, Amount Imponibile,
                                               Amount ImportoIVA, db::Connection* cn) {
    RemoveAll();
    try {
        if (!DataRif.isValid()) return EsitoCalcolo::Errore;
        // Cerca replaces the head held by this object. A code not found and a failed read both
        // leave codice empty, which leads to the single instalment and not to Errore.
        const QString codice = Cerca(CodPag, cn) == EsitoCerca::Trovato ? CodPag : QString();
        std::vector<claTabPagSca> regole;
        if (!codice.isEmpty()) {
            // In their row order: the first rule takes the rounding remainder.
            db::Query q = Globale::ConnessioneEnte(cn).query(
                QStringLiteral("SELECT * FROM TabPagSca WHERE Codice = ? ORDER BY Riga"), {codice});
            while (q.next()) (void)kRegola.leggi(q, regole.emplace_back());
        }
        if (codice.isEmpty() || (FlAvvenuto && regole.empty())) {
            Add(Imponibile + ImportoIVA, DataRif, 0, 0);
            return EsitoCalcolo::RataUnica;
        }
        // A term without rules and without FlAvvenuto ends here with no instalment at all.
        if (regole.empty()) return EsitoCalcolo::DaRegole;
        const Amount totale = Imponibile + ImportoIVA;
        Amount somma;
        for (const claTabPagSca& r : regole) {
            // Taxable amount and VAT have their own percentages and are rounded apart: PercRata 50
            // and PercIVA 100 on 100.00 plus 22.00 give 72.00.
            const Amount a = quota(Imponibile, r.PercRata);
            const Amount b = quota(ImportoIVA, r.PercIVA);
            const QDate scad = Scadenza(DataRif, r.Giorni, r.TipSca, r.GiornoFisso);
            if (!scad.isValid()) throw std::runtime_error("data di scadenza non valida");
            Add(a + b, scad, r.TipEff, r.TipSca);
            somma += a + b;
        }
        // Three rules at 33.33 on 100.00 plus 22.00 give 40.66 each, 121.98 in all; the missing
        // 0.02 makes the first 40.68. A gap from percentages that do not total 100 lands there
        // too. Each rule has added an instalment, so front() exists.
        const Amount resto = totale - somma;
        if (!resto.isZero()) rate_.front().Importo += resto;
        return EsitoCalcolo::DaRegole;
    } catch (const std::exception&) {
        return EsitoCalcolo::Errore;
    }
}

claTabPagRiga& claTabPag::Add(Amount Importo, const QDate& Scadenza, int TipEff, int TipSca) {
    // RemoveAll and Delete do not reset the counter, so a key is not reused within one object:
    // after three instalments, the first of a new calculation is R00004.
    ++contatore_;
    claTabPagRiga r;
    r.Importo = Importo;
    r.Scadenza = Scadenza;
    r.TipEff = TipEff;
    r.TipSca = TipSca;
    r.ID(QStringLiteral("R%1").arg(contatore_, 5, 10, QChar(u'0')));
    rate_.push_back(r);
    // The reference points into the vector; a later Add may move the elements and end it.
    return rate_.back();
}

claTabPagRiga& claTabPag::Item(int indice) {
    if (indice < 1 || indice > Count()) throw std::out_of_range("rata inesistente");
    return rate_[size_t(indice - 1)];
}

claTabPagRiga& claTabPag::Item(const QString& chiave) {
    for (auto& r : rate_)
        if (r.ID() == chiave) return r;
    throw std::out_of_range("rata inesistente");
}

void claTabPag::Delete(int indice) {
    // Called only for its range check, which throws before erase can get a bad position.
    Item(indice);
    rate_.erase(rate_.begin() + (indice - 1));
}

void claTabPag::Delete(const QString& chiave) {
    for (auto it = rate_.begin(); it != rate_.end(); ++it)
        if (it->ID() == chiave) {
            rate_.erase(it);
            return;
        }
    throw std::out_of_range("rata inesistente");
}

QString claTabPags::Chiave(const QString& codice) {
    bool numero = false;
    // Numeric codes lose spaces and leading zeros: "7" and "007" both give R00007, while "A1"
    // gives RA1. Item by text expects this key, not the bare code.
    const qlonglong n = codice.trimmed().toLongLong(&numero);
    return numero ? QStringLiteral("R%1").arg(n, 5, 10, QChar(u'0')) : QStringLiteral("R") + codice;
}

void claTabPags::Load(db::Connection* cn) {
    RemoveAll();
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(QStringLiteral("SELECT * FROM TabPag"));
        while (q.next()) {
            // Each head is allocated on its own, so references from Item survive the growth of the
            // list, until RemoveAll or a new Load.
            auto t = std::make_unique<claTabPag>();
            leggiTesta(*t, q);
            if (t->Codice.isEmpty() || t->Descrizione.isEmpty())
                throw std::runtime_error("Codice o descrizione mancante in TabPag");
            const QString chiave = Chiave(t->Codice);
            // Codes "7" and "007" meet in one key; the second stops the load.
            for (const auto& v : voci_)
                if (v->ID() == chiave) throw std::runtime_error("Chiave duplicata nella collezione");
            t->ID(chiave);
            voci_.push_back(std::move(t));
        }
    } catch (const std::exception& e) {
        Seams::prompt().message(QStringLiteral("Errore: ") + QString::fromUtf8(e.what()), Buttons::Ok,
                                Icon::None);
    }
}

claTabPag& claTabPags::Item(int indice) {
    if (indice < 1 || indice > Count()) throw std::out_of_range("termine inesistente");
    return *voci_[size_t(indice - 1)];
}

claTabPag& claTabPags::Item(const QString& chiave) {
    for (auto& v : voci_)
        if (v->ID() == chiave) return *v;
    throw std::out_of_range("termine inesistente");
}
