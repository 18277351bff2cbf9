/*
 * Imports subjects, and optionally their fees, from an Excel sheet in two steps joined by the work
 * table TmpXLS. Controlla() copies the first sheet into the table and marks each row as new,
 * matched to an existing record, or wrong; Banda() lays the result out in a grid. Importa() then
 * reads the table back, repeats the search of each row through cerca() and writes the registry in
 * one transaction, passing the fees to the work set only after the commit. Controlla() must come
 * first, and with the same fields ticked, since both steps number the fields by their place in
 * kCampi.
 */
#include "fees/ImportaXLS.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Valori.h"
#include "fees/TestiQuote.h"
#include "parties/claCliFor.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The sheet's fields: their list text, whether ticked at opening, their TmpXLS
// column and its length (0: not a text).
struct Campo {
    const char16_t* testo;
    bool selezionato;
    const char16_t* colonna;
    int lunghezza;
};
// A field's place here is its number throughout the code (12 to 14, 16 and 17 in the reading, 2 to
// 15 in the writing, the last member of each grid column), and also the order in which the sheet's
// columns are expected. Moving or inserting an entry means changing those numbers and the arrays
// sized 20. Fields 0 and 1 are read whether ticked or not.
constexpr std::array<Campo, 20> kCampi{{
    {u"Codice Fiscale *", true, u"CodiceFiscale", 20},
    {u"Denominazione *", true, u"Denominazione", 50},
    {u"Presso", false, u"Presso", 50},
    {u"Indirizzo", true, u"Indirizzo", 50},
    {u"CAP", true, u"CAP", 5},
    {u"Località", true, u"Localita", 30},
    {u"Provincia", true, u"Provincia", 2},
    {u"Partita IVA", true, u"PartitaIVA", 11},
    {u"Telefono", true, u"Telefono", 30},
    {u"Fax", true, u"Fax", 30},
    {u"Email", true, u"Email", 100},
    {u"Pec", true, u"Pec", 100},
    {u"Num.Iscrizione", false, u"NumIscrizione", 0},
    {u"Iscritto Albo", false, u"FlIscrittoAlbo", 0},
    {u"Iscritto E.S.", false, u"FlIscrittoElenco", 0},
    {u"Categoria", false, u"Categoria", 1},
    {u"Quota", false, u"Quota", 0},
    {u"QuotaCN", false, u"QuotaCN", 0},
    {u"DataScadenza", false, u"DataScadenza", 0},
    {u"Causale", false, u"Causale", 255},
}};

QString colonna(int campo) {
    return QString::fromUtf16(kCampi[size_t(campo)].colonna);
}

double numeroCella(const CellaExcel& c) {
    // Booleans and dates carry a number too. A text has its comma turned into a point, so "12,5"
    // gives 12.5, and a text that is no number gives 0, which the callers take as empty or off.
    if (c.tipo == CellaExcel::Tipo::Numero || c.tipo == CellaExcel::Tipo::Booleano ||
        c.tipo == CellaExcel::Tipo::Data)
        return c.numero;
    return c.testo.trimmed().replace(u',', u'.').toDouble();
}

// An amount cell as the shared amount-text rule reads it: a number as its
// Italian text, a text as typed ("€ 150,00").
Amount importoCella(const CellaExcel& c) {
    // Fixed notation with four decimals keeps exponents out, and the comma is the decimal sign the
    // text rule expects: 150.5 becomes "150,5000".
    if (c.tipo == CellaExcel::Tipo::Numero)
        return Globale::ImportoDaTesto(QString::number(c.numero, 'f', 4).replace(u'.', u','));
    return Globale::ImportoDaTesto(c.testo.trimmed());
}

QVariant dataCella(const CellaExcel& c) {
    // Only a cell that Excel holds as a date counts; anything else gives a null, and the fee then
    // has no due date.
    if (c.tipo == CellaExcel::Tipo::Data && c.data.isValid()) return c.data.date();
    return {};
}

bool vero(const QVariant& v) {
    // A null flag counts as off, as does 0.
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

QString testoDi(const db::Query& q, const QString& col) {
    return q.value(col).toString();
}

}  // namespace

QList<CampoXLS> CampiXLS(bool kuvas) {
    QList<CampoXLS> out;
    // The number given out with each field is its place in kCampi, the same one selezionato() is
    // asked with. Only the caption of field 0 depends on the kind of body.
    for (size_t i = 0; i < kCampi.size(); ++i)
        out << CampoXLS{int(i),
                        i == 0 && kuvas ? u"Codice Iscrizione *"_s : QString::fromUtf16(kCampi[i].testo),
                        kCampi[i].selezionato};
    return out;
}

// What cerca() found for one code, in rising order of Codice. Empty means no such record, which
// makes the row a new subject and not an error.
struct ImportazioneXLS::Trovati {
    std::vector<std::pair<int, QString>> record;  // Codice, RagSoc
};

ImportazioneXLS::ImportazioneXLS(InsiemeQuote& quote, db::Connection* cn) : quote_(quote), cn_(cn) {}

QString ImportazioneXLS::Didascalia() const {
    return u"Elaborate nr. "_s + QString::number(righe_) + u" righe"_s;
}

void ImportazioneXLS::progresso(const QString& testo, int n, int di) {
    // A total of 0 stands for an unknown length and avoids the division; 25 of 200 gives 12. An
    // empty text with zeros clears the display at the end.
    if (Progresso) Progresso(testo, di > 0 ? n * 100 / di : 0);
}

bool ImportazioneXLS::cerca(const QString& codice, const QVariant& codiceTrovato, Trovati& t, QString& nota) {
    // Returns false only when the code itself is unacceptable, with the reason in nota; finding
    // nothing is a true with an empty list. Controlla() and Importa() both search through here, so
    // they judge a code by the same rule.
    db::Connection& c = Globale::ConnessioneEnte(cn_);
    const QString cf = codice.trimmed().toUpper();
    QString sql;
    QVariantList valori{cf};
    // This body's subjects are found by their registration code, which is no tax code, so the
    // length and check tests do not apply.
    if (claCliFor::EnteKUVAS()) {
        sql = u"SELECT Codice, RagSoc FROM CliFor WHERE CodiceIscrizione = ?"_s;
    } else {
        // An Italian tax code has 16 characters for a person and 11 digits for an organisation.
        // Length is tested first, to give it a message of its own.
        if (cf.length() != 11 && cf.length() != 16) {
            nota = u"Codice fiscale non valido"_s;
            return false;
        }
        if (!Globale::ControllaCodiceFiscale(cf)) {
            nota = u"Codice fiscale errato"_s;
            return false;
        }
        // Records with NOAGGALBO in their notes are kept out of the match. The IS NULL part is
        // needed because NOT LIKE on a null is not true in SQL, so records without notes would
        // drop out as well.
        sql =
            u"SELECT Codice, RagSoc FROM CliFor WHERE CodFisc = ? AND (Note IS NULL OR UPPER(Note) NOT LIKE "
            u"'%NOAGGALBO%')"_s;
    }
    // Importa() passes the record chosen by Controlla(), so that a code shared by several subjects
    // comes down to the one already picked by name.
    if (!codiceTrovato.isNull() && codiceTrovato.isValid()) {
        sql += u" AND Codice = ?"_s;
        valori << codiceTrovato;
    }
    // Sorted here, not by the statement: with an ORDER BY Codice the server, whose plan was cached
    // while the registry was still empty, walks the key index and filters every row, so each
    // look-up grows with the members already imported.
    db::Query q = c.query(sql, valori);
    t.record.clear();
    while (q.next()) t.record.emplace_back(int(q.toInt(u"Codice"_s)), testoDi(q, u"RagSoc"_s));
    std::sort(t.record.begin(), t.record.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

bool ImportazioneXLS::Controlla(const QString& file) {
    db::Connection& c = Globale::ConnessioneEnte(cn_);
    // The counters start again on each check; righe_ is set only once the rows are in the table.
    righe_ = errate_ = 0;
    try {
        db::creaTabellaLavoro(c, u"TmpXLS"_s);
        progresso(u"Lettura del file excel in corso ..."_s, 0, 0);
        QString errore;
        const auto libro = LettoreExcel::Apri(file, &errore);
        if (!libro) {
            Seams::prompt().error(errore.isEmpty() ? u"Errore nella lettura del file Excel!"_s : errore);
            return false;
        }
        if (libro->fogli().isEmpty()) {
            Seams::prompt().error(u"Errore nella lettura del file Excel!"_s);
            return false;
        }
        // Only the first sheet of the workbook is read.
        const FoglioExcel& f = libro->fogli().front();
        // The sheet's column of each field ticked, in list order (-1: not ticked).
        std::array<int, 20> posizione;
        posizione.fill(-1);
        int n = 0;
        // The sheet is expected to hold just the ticked fields, side by side in list order. With
        // Presso (2) unticked, Indirizzo (3) sits in column 2 and CAP (4) in column 3. The first
        // two fields always have a place.
        for (size_t i = 0; i < kCampi.size(); ++i)
            if (int(i) <= 1 || selezionato(int(i))) posizione[i] = n++;
        // A wider sheet is accepted and its extra columns are ignored; a narrower one is refused,
        // since cells would be read past its edge. The fields ticked at opening need 11 columns.
        if (f.colonne < n) {
            Seams::prompt().error(
                u"Il numero dei campi selezionato non corrisponde ai campi trovati nel foglio!"_s);
            return false;
        }
        // The rows read first, then the structure question, then the inserts.
        const int prima = Intestazione ? 1 : 0;
        std::vector<QVariantList> letti;
        bool chiesto = false;
        for (int r = prima; r < f.righe; ++r) {
            progresso(u"Lettura del file excel in corso ..."_s, r, f.righe);
            // To be called only for fields that have a column: an unticked one has position -1,
            // which is why the loop below tests posizione first.
            const auto cella = [&](int campo) -> const CellaExcel& {
                return f.cella(r, posizione[size_t(campo)]);
            };
            const QString cf = cella(0).testo.trimmed();
            const QString nome = cella(1).testo.trimmed();
            // A row is dropped only when code and name are both blank. With one of them present it
            // is kept, and the matching decides on it.
            if (cf.isEmpty() && nome.isEmpty()) continue;
            // Only the first row with content is tested, as a sign of whether the columns are in
            // the right order, so the user is asked once at most. Nothing has been inserted yet if
            // the answer is No.
            if (!chiesto) {
                chiesto = true;
                if (!claCliFor::EnteKUVAS() && cf.length() != 16 && cf.length() != 11 &&
                    Seams::prompt().message(
                        u"Attenzione: dal controllo della prima colonna dati (CF) il foglio non "
                        u"sembra avere la struttura richiesta. Vuoi continuare?"_s,
                        Buttons::YesNo, Icon::Warning) != Answer::Yes)
                    return false;
            }
            // IDs count the rows kept, from 1, so blank rows leave no gaps and an ID is not the
            // row number in the sheet.
            QVariantList v{int(letti.size()) + 1};
            // Values are bound by position, so they must be added in the order of the column list
            // below: the ID, the 20 fields, then FlNew and FlErr, 23 in all.
            for (size_t i = 0; i < kCampi.size(); ++i) {
                const int campo = int(i);
                if (posizione[i] < 0) {
                    // Unticked amounts are stored as a default Amount and not as null, the other
                    // unticked fields as null.
                    v << (campo == 16 || campo == 17 ? QVariant::fromValue(Amount()) : QVariant());
                    continue;
                }
                const CellaExcel& x = cella(campo);
                if (kCampi[i].lunghezza > 0) {
                    // Cut to the length given in kCampi, so a longer text loses its end and does
                    // not fail the insert.
                    v << x.testo.trimmed().left(kCampi[i].lunghezza);
                } else if (campo == 12) {
                    const double d = numeroCella(x);
                    // A registration number is a whole number above 0: 12.7 is stored as 12, while
                    // 0, a negative or a text without a number becomes null.
                    v << (d > 0 ? QVariant(qint64(d)) : QVariant());
                } else if (campo == 13 || campo == 14) {
                    v << (numeroCella(x) > 0 ? 1 : 0);
                } else if (campo == 16 || campo == 17) {
                    v << QVariant::fromValue(importoCella(x));
                } else {
                    // Of the fields without a text length, only the due date (18) gets this far.
                    v << dataCella(x);
                }
            }
            v << 0 << 0;
            letti.push_back(std::move(v));
        }
        if (letti.empty()) {
            Seams::prompt().error(u"Attenzione, il file Excel non contiene righe valide!"_s);
            return false;
        }
        QStringList colonne{u"ID"_s};
        for (size_t i = 0; i < kCampi.size(); ++i) colonne << colonna(int(i));
        colonne << u"FlNew"_s << u"FlErr"_s;
        const QString inserisci = u"INSERT INTO TmpXLS ("_s + colonne.join(u", "_s) + u") VALUES ("_s +
                                  QStringList(colonne.size(), u"?"_s).join(u", "_s) + u')';
        for (const QVariantList& v : letti) c.exec(inserisci, v);
        righe_ = int(letti.size());

        // Matching, in name order.
        db::Query q =
            c.query(u"SELECT ID, CodiceFiscale, Denominazione FROM TmpXLS ORDER BY Denominazione, ID"_s);
        // The list is read to its end before the loop, so that the updates do not run on TmpXLS
        // while it is still being read.
        std::vector<std::tuple<qint64, QString, QString>> righe;
        while (q.next())
            righe.emplace_back(q.toInt(u"ID"_s), testoDi(q, u"CodiceFiscale"_s),
                               testoDi(q, u"Denominazione"_s));
        int pos = 0;
        for (const auto& [id, cf, nome] : righe) {
            ++pos;
            progresso(u"Controllo anagrafiche in corso ... "_s + QString::number(pos), pos, righe_);
            Trovati t;
            QString nota;
            // A wrong row stays in the table with its reason, to be shown in the grid; Importa()
            // leaves it out.
            if (!cerca(cf, {}, t, nota)) {
                c.exec(u"UPDATE TmpXLS SET FlErr = 1, Nota = ? WHERE ID = ?"_s, {nota, id});
                ++errate_;
                continue;
            }
            if (t.record.empty()) {
                c.exec(u"UPDATE TmpXLS SET FlNew = 1 WHERE ID = ?"_s, {id});
                continue;
            }
            // A single record is taken whatever its name. Among several, the name must be equal
            // apart from case, and the first in order of code wins: with records 10 and 25 sharing
            // a code, a row named like 25 takes 25.
            const std::pair<int, QString>* scelto = t.record.size() == 1 ? &t.record.front() : nullptr;
            for (size_t k = 0; !scelto && k < t.record.size(); ++k)
                if (t.record[k].second.toUpper() == nome.toUpper()) scelto = &t.record[k];
            if (!scelto) {
                c.exec(u"UPDATE TmpXLS SET FlErr = 1, Nota = ? WHERE ID = ?"_s,
                       {u"Troppe anagrafiche trovate per questo codice fiscale"_s, id});
                ++errate_;
                continue;
            }
            // The existing name is stored beside the sheet's name so that the user can compare
            // them in the grid before importing.
            c.exec(u"UPDATE TmpXLS SET Codice = ?, RagSoc = ?, FlNew = 0 WHERE ID = ?"_s,
                   {scelto->first, scelto->second.left(50), id});
        }
        progresso({}, 0, 0);
        // Wrong rows do not make the check fail: it still returns true and the good rows can be
        // imported.
        if (errate_ > 0)
            Seams::prompt().warning(u"Attenzione, sono state riscontrate "_s + QString::number(errate_) +
                                    u" righe errate!\r\nN.B. Le righe errate non saranno importate."_s);
        return true;
    } catch (const std::exception& e) {
        TestiQuote::MostraErroreImportazione(e);
        return false;
    }
}

bool ImportazioneXLS::Importa() {
    // Cleared first, so that each early return leaves it false.
    conQuote_ = false;
    if (Seams::prompt().message(u"Confermi l'importazione delle anagrafiche elaborate?"_s, Buttons::YesNo,
                                Icon::Question) != Answer::Yes)
        return false;
    // The rows are added only after the commit, so after a stop or an error the work set stays
    // empty.
    quote_.InizializzaQuote();
    db::Connection& c = Globale::ConnessioneEnte(cn_);
    const bool kuvas = claCliFor::EnteKUVAS();
    QStringList avvisi;
    std::vector<RigaQuota> quote;
    QString differenze;
    try {
        // All the records of the sheet are written or none. Warnings and errors are collected
        // inside and shown after the transaction has ended, so that no message box keeps it open.
        db::Transaction tx(c);
        qint64 prossimo = 0;
        db::Query q = c.query(u"SELECT * FROM TmpXLS ORDER BY Denominazione, ID"_s);
        std::vector<QVariantMap> righe;
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.columnCount(); ++i) m.insert(q.columnName(i), q.value(i));
            // These three are read again through the typed getters, since the fee below takes them
            // out as an Amount and a date.
            m.insert(u"Quota"_s, QVariant::fromValue(q.amount(u"Quota"_s)));
            m.insert(u"QuotaCN"_s, QVariant::fromValue(q.amount(u"QuotaCN"_s)));
            m.insert(u"DataScadenza"_s,
                     q.value(u"DataScadenza"_s).isNull() ? QVariant() : QVariant(q.date(u"DataScadenza"_s)));
            righe.push_back(std::move(m));
        }
        // Column names as the connection gives them back, without regard to case.
        const auto val = [](const QVariantMap& m, const QString& k) {
            for (auto it = m.begin(); it != m.end(); ++it)
                if (it.key().compare(k, Qt::CaseInsensitive) == 0) return it.value();
            return QVariant();
        };
        int pos = 0;
        for (const QVariantMap& r : righe) {
            ++pos;
            progresso(u"Importazione anagrafiche in corso ... "_s + QString::number(pos), pos,
                      int(righe.size()));
            const QString cf = val(r, u"CodiceFiscale"_s).toString().trimmed();
            const QString nome = val(r, u"Denominazione"_s).toString();
            Trovati t;
            QString nota;
            // Rows with an unacceptable code are passed over without a message, as Controlla() has
            // already counted and reported them. The same goes for those marked FlErr on the next
            // line.
            if (!cerca(cf, val(r, u"Codice"_s), t, nota)) continue;
            if (vero(val(r, u"FlErr"_s))) continue;
            claCliFor s;
            bool nuovo = vero(val(r, u"FlNew"_s));
            if (!nuovo) {
                // The registry may have changed since the check. If the chosen record no longer
                // comes out as the only match, the whole run is undone, because the other results
                // may be out of date too.
                if (t.record.size() != 1 ||
                    s.Cerca(t.record.front().first, cn_) != claCliFor::EsitoCerca::Trovato) {
                    differenze =
                        u"Sono state riscontrate differenze rispetto all'elaborazione precedente! Occorre "
                        u"rifare l'elaborazione!"_s;
                    break;
                }
            } else {
                // The code was unknown at the check but is found now, either added since or
                // written by an earlier row of this same sheet, which the open transaction already
                // sees. Of two new rows with one code the first is written and the second only
                // gives a warning.
                if (!t.record.empty()) {
                    avvisi << u"Attenzione, l'anagrafica "_s + nome + u" ("_s + cf +
                                  u") risulta già inserita!"_s;
                    continue;
                }
                if (kuvas)
                    s.CodiceIscrizione = cf.toUpper();
                else
                    s.CodFisc = cf;
            }
            // From here on new and existing records are treated alike, so an existing record also
            // takes its name and person flag from the sheet.
            s.FlPersonaFisica = cf.length() == 16;
            s.RagSoc = nome;
            // An unticked field leaves an existing record's value alone, while a ticked one
            // overwrites it even when the cell was blank.
            const auto testo = [&](int campo, QString& dove) {
                if (selezionato(campo)) dove = val(r, colonna(campo)).toString();
            };
            testo(2, s.Presso);
            testo(3, s.Indirizzo);
            testo(4, s.Cap);
            testo(5, s.Localita);
            testo(6, s.Provincia);
            testo(7, s.Piva);
            testo(8, s.Telefono);
            testo(9, s.Fax);
            testo(10, s.email);
            testo(11, s.PEC);
            // A null registration number becomes 0 here.
            if (selezionato(12)) s.NumIscrizione = val(r, u"NumIscrizione"_s).toInt();
            if (selezionato(13)) s.FlIscrittoAlbo = vero(val(r, u"FlIscrittoAlbo"_s));
            if (selezionato(14)) s.FlIscrittoElenco = vero(val(r, u"FlIscrittoElenco"_s));
            if (selezionato(15)) s.Categoria = val(r, u"Categoria"_s).toString().trimmed();
            // New codes: the first taken from the counter, which stays locked by this
            // transaction, the next ones following it (moving the counter's row again
            // for every record of one long transaction slows the server kind down).
            int codice = s.Codice;
            // A prossimo of 0 means that no code has been taken yet. If the counter gives 120, the
            // next new records get 121 and 122; an existing record keeps its own code.
            if (nuovo) codice = int(prossimo == 0 ? (prossimo = claCliFor::NuovoCodice(c)) : ++prossimo);
            if (s.Aggiorna(nuovo, codice, cn_) != claCliFor::EsitoAggiorna::Scritto) {
                differenze = u"Errore nell'aggiornamento dell'anagrafica "_s + nome;
                break;
            }
            // A new record of the body coded KUVAS keeps its registration code
            // where the next import looks for it.
            if (nuovo && kuvas) claCliFor::ImpostaCodiceIscrizione(c, s.Codice, s.CodiceIscrizione);
            // The row is made whenever the amount field is ticked, whatever the amount. The
            // subject's code is read after the record is written, when a new one has its code.
            if (selezionato(16)) {
                RigaQuota f;
                f.CliFor = s.Codice;
                f.DesCliFor = nome;
                f.FlOrdine = false;
                f.Importo = val(r, u"Quota"_s).value<Amount>();
                f.ImportoCN = val(r, u"QuotaCN"_s).value<Amount>();
                const QVariant d = val(r, u"DataScadenza"_s);
                if (!d.isNull() && d.isValid()) f.DataSca = d.toDate();
                f.Causale = val(r, u"Causale"_s).toString();
                f.Progressivo = 0;
                quote.push_back(std::move(f));
            }
        }
        // The text doubles as the failure flag: any message means that the records written so far
        // are undone.
        if (!differenze.isEmpty()) {
            tx.rollback();
        } else {
            tx.commit();
        }
    } catch (const std::exception& e) {
        progresso({}, 0, 0);
        TestiQuote::MostraErroreImportazione(e);
        return false;
    }
    progresso({}, 0, 0);
    if (!differenze.isEmpty()) {
        Seams::prompt().error(differenze);
        return false;
    }
    // Past the commit the subjects surely exist, so no fee can be offered for a record that was
    // rolled back.
    for (const RigaQuota& f : quote) quote_.AggiungiRiga(f);
    conQuote_ = !quote.empty();
    for (const QString& a : avvisi) Seams::prompt().warning(a);
    Seams::prompt().info(u"Elaborazione terminata!"_s);
    return true;
}

GridBand ImportazioneXLS::Banda() const {
    GridBand b = GridBand::workTable(u"dbgXLS"_s, u"TmpXLS"_s, {u"ID"_s});
    b.orderBy = u"Denominazione"_s;
    // The grid only displays: the rows must reach Importa() as Controlla() left them.
    b.allowAdd = b.allowDelete = b.allowUpdate = false;
    struct Col {
        const char16_t* chiave;
        const char16_t* didascalia;
        int larghezza;
        int campo;  // -1: always shown
    };
    // The order here is the order on screen. The last member ties a column to its field in kCampi,
    // so that a field not ticked has its column hidden; the keys, the existing name and the
    // outcome columns have -1 and stay visible.
    static constexpr std::array<Col, 24> kColonne{{
        {u"CodiceFiscale", u"Cod.Fiscale", 16, -1},
        {u"Denominazione", u"Denominazione", 30, -1},
        {u"RagSoc", u"Anagrafica Esistente", 30, -1},
        {u"Presso", u"Presso", 20, 2},
        {u"Indirizzo", u"Indirizzo", 20, 3},
        {u"CAP", u"CAP", 5, 4},
        {u"Localita", u"Località", 20, 5},
        {u"Provincia", u"Prov.", 6, 6},
        {u"PartitaIVA", u"Partita IVA", 15, 7},
        {u"Telefono", u"Telefono", 15, 8},
        {u"Fax", u"Fax", 15, 9},
        {u"Email", u"Email", 20, 10},
        {u"Pec", u"Pec", 20, 11},
        {u"NumIscrizione", u"NumIscrizione", 10, 12},
        {u"FlIscrittoAlbo", u"Iscr. Albo", 10, 13},
        {u"FlIscrittoElenco", u"Iscr. E.S.", 10, 14},
        {u"Categoria", u"Categoria", 8, 15},
        {u"Quota", u"Quota", 12, 16},
        {u"QuotaCN", u"Quota C.N.", 12, 17},
        {u"DataScadenza", u"Data Scad.", 12, 18},
        {u"Causale", u"Causale", 30, 19},
        {u"FlNew", u"Nuovo", 8, -1},
        {u"FlErr", u"Errato", 8, -1},
        {u"Nota", u"Motivo", 30, -1},
    }};
    for (size_t i = 0; i < kColonne.size(); ++i) {
        const Col& k = kColonne[i];
        GridColumn col(QString::fromUtf16(k.chiave), QString::fromUtf16(k.didascalia), k.larghezza);
        col.position(int(i)).hide(k.campo >= 0 && !selezionato(k.campo)).readOnly();
        // These tests go by field number: 16 and 17 are the amounts, 18 the due date.
        if (k.campo == 16 || k.campo == 17) col.importo().valuta();
        if (k.campo == 18) col.data();
        if (i >= 13 && i <= 15) col.flag();
        // 21 and 22 are places in this list, FlNew and FlErr, and not field numbers.
        if (i == 21 || i == 22) col.flag();
        b.columns << col;
    }
    return b;
}
