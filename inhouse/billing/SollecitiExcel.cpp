/*
 * Reads a sheet of invoices to be reminded and marks the matching type "F" documents of Ricevute
 * with a reminder to send. ImportaSolleciti leads the dialogue: it settles the reminders already
 * pending, takes the file, gives its first sheet to Leggi and passes the outcome to Scrivi. Leggi
 * only queries the database and gathers messages and matched invoices in a Lettura, so nothing
 * from the sheet is stored until Scrivi runs, after the user has accepted any row errors.
 */
#include "inhouse/billing/SollecitiExcel.h"

#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/DllCalls.h"
#include "common/run/Seams.h"
#include "common/values/Valori.h"
#include "invoices/DocumentoRicevuta.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Interna {

namespace {

// The number a text starts with (leading blanks skipped), 0 when none.
qint64 valore(const QString& testo) {
    const QString t = testo.trimmed();
    qsizetype i = 0;
    bool meno = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) meno = t[i++] == u'-';
    qint64 v = 0;
    // Reading stops at the first character that is not a digit, so "-12abc" gives -12. The bound
    // on v, tested before each digit, keeps the result under 10^15, so a long run of digits cannot
    // overflow.
    for (; i < t.size() && t[i].isDigit() && v < 100'000'000'000'000LL; ++i) v = v * 10 + t[i].digitValue();
    return meno ? -v : v;
}

QDate dataCella(const CellaExcel& c) {
    if (c.tipo == CellaExcel::Tipo::Data) return c.data.date();
    const QString t = c.testo.trimmed();
    // Text is read day first: "03/04/2024" is 3 April. Text that fits none of the formats gives an
    // invalid date, which Leggi reports.
    for (const QString& f :
         {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"yyyy-MM-dd"_s}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d;
    }
    return {};
}

Amount importoCella(const CellaExcel& c) {
    // A numeric cell is parsed in the C notation, with a decimal point, while a text cell goes
    // through the program's own reading of typed amounts.
    if (c.tipo == CellaExcel::Tipo::Numero) return Amount::parseC(c.testo.trimmed()).value_or(Amount());
    return Globale::ImportoDaTesto(c.testo.trimmed());
}

}  // namespace

// The text must start with a non-zero number, then its last four characters give the code:
// "10001234" gives 1234, "12" gives 12. Text starting with a letter gives 0, which Leggi takes as
// a missing customer.
int ImportazioneSolleciti::CodiceCliente(const QString& testo) {
    const QString t = testo.trimmed();
    if (valore(t) == 0) return 0;
    return int(valore(t.right(4)));
}

std::optional<int> ImportazioneSolleciti::NumeroFattura(const QString& testo) {
    // The order matters: "NR. 2018/" must come before "NR.", or "NR. 2018/123" would yield 2018
    // instead of 123. The remainder keeps the last five digits, so "N. 1200345" gives 345. A
    // marker with no number after it gives 0, no marker gives nullopt, and Leggi has a message for
    // each.
    for (const QString& m : {u"N."_s, u"NR. 2018/"_s, u"NR."_s}) {
        const qsizetype i = testo.indexOf(m);
        if (i >= 0) return int(valore(testo.mid(i + m.size())) % 100000);
    }
    return std::nullopt;
}

ImportazioneSolleciti::Lettura ImportazioneSolleciti::Leggi(const FoglioExcel& f) {
    Lettura l;
    // Columns by name, trimmed and without regard to case.
    int cRagSoc = -1, cTesto = -1, cCliente = -1, cData = -1, cImporto = -1;
    static const QRegularExpression data(u"^DT.*DOC.*$"_s);
    for (int k = 0; k < f.colonne; ++k) {
        // The heading is upper-cased before the comparisons, so "Dt.Doc." fits the DT…DOC pattern.
        // When a heading occurs twice, the first column is kept.
        const QString n = f.cella(0, k).testo.trimmed().toUpper();
        if (n == u"RAGIONE SOCIALE" && cRagSoc < 0)
            cRagSoc = k;
        else if (n == u"TESTO POSIZIONE" && cTesto < 0)
            cTesto = k;
        else if (n == u"CLIENTE" && cCliente < 0)
            cCliente = k;
        else if (n == u"IMPORTO" && cImporto < 0)
            cImporto = k;
        else if (cData < 0 && data.match(n).hasMatch())
            cData = k;
    }
    if (cRagSoc < 0) l.mancanti += u"Campo 'Ragione Sociale' non presente!\r\n"_s;
    if (cTesto < 0) l.mancanti += u"Campo 'Testo posizione' non presente!\r\n"_s;
    if (cCliente < 0) l.mancanti += u"Campo 'Cliente' non presente!\r\n"_s;
    if (cData < 0) l.mancanti += u"Campo 'Dt.Doc.' non presente!\r\n"_s;
    if (cImporto < 0) l.mancanti += u"Campo 'Importo' non presente!\r\n"_s;
    // Without all five columns the cell reads below would use index -1, so the rows are not
    // touched.
    if (!l.mancanti.isEmpty()) return l;

    for (int r = 1; r < f.righe; ++r) {
        bool vuota = true;
        for (int k = 0; k < f.colonne && vuota; ++k)
            if (!f.cella(r, k).vuota() && !f.cella(r, k).testo.trimmed().isEmpty()) vuota = false;
        if (vuota) continue;
        // r counts from 0 with the headings at 0, so the first data row is reported as "Riga 2",
        // as a spreadsheet numbers it.
        const QString riga = u"Riga "_s + QString::number(r + 1) + u": "_s;
        auto errore = [&](const QString& m) { l.errori += riga + m + u"\r\n"_s; };

        const CellaExcel& cd = f.cella(r, cData);
        QDate giorno;
        if (cd.vuota() || cd.testo.trimmed().isEmpty()) {
            errore(u"Data fattura mancante"_s);
        } else {
            giorno = dataCella(cd);
            if (!giorno.isValid()) errore(u"Data fattura errata"_s);
        }
        const Amount importo = importoCella(f.cella(r, cImporto));
        if (importo.isZero()) errore(u"Importo mancante"_s);
        // A row without its customer is listed and not looked up.
        const int cliente = CodiceCliente(f.cella(r, cCliente).testo);
        if (cliente == 0) {
            errore(u"Codice cliente mancante"_s);
        } else if (c_.scalarInt(u"SELECT COUNT(*) FROM CliFor WHERE Codice = ?"_s, {cliente}) == 0) {
            errore(u"Cliente non trovato con codice "_s + QString::number(cliente));
        }
        const std::optional<int> numero = NumeroFattura(f.cella(r, cTesto).testo.trimmed());
        if (!numero) {
            errore(u"Numero fattura mancante"_s);
            continue;
        }
        if (*numero == 0) {
            errore(u"Numero fattura non valorizzato"_s);
            continue;
        }
        if (cliente == 0) continue;
        QVector<std::tuple<int, int, int>> trovate;
        // With no valid date the query is skipped and the row also gets the "Nessuna fattura
        // trovata" message. The search does not fix year or register, so the same number in two
        // registers can match twice; such a row is refused rather than guessed.
        if (giorno.isValid()) {
            db::Query q = c_.query(
                u"SELECT Anno, IvaReg, NumReg FROM Ricevute WHERE Tipo = 'F' AND CliFor = ? AND DataReg = ? "
                "AND NumReg = ?"_s,
                {cliente, giorno, *numero});
            while (q.next())
                trovate.push_back({q.toInt(u"Anno"_s), q.toInt(u"IvaReg"_s), q.toInt(u"NumReg"_s)});
        }
        if (trovate.isEmpty()) {
            errore(u"Nessuna fattura trovata"_s);
        } else if (trovate.size() > 1) {
            errore(u"Troppe fatture trovate"_s);
        } else {
            // The key is Anno, IvaReg, NumReg, the order Scrivi unpacks. All three are int, so a
            // swap would still compile.
            l.fatture.insert(trovate.first(), importo);
            ++l.contati;
        }
    }
    return l;
}

void ImportazioneSolleciti::Scrivi(const Lettura& l, const QDateTime& ora) {
    // One transaction spans all the invoices, and commit is reached only when each has been set.
    db::Transaction t(c_);
    for (auto it = l.fatture.cbegin(); it != l.fatture.cend(); ++it) {
        const auto& [anno, ivaReg, numReg] = it.key();
        DocumentoRicevuta::ImpostaSollecitoDaInviare(c_, int(anno), u"F"_s, int(ivaReg), int(numReg), ora,
                                                     it.value());
    }
    t.commit();
}

int ImportazioneSolleciti::ImportaSolleciti(const std::function<void(const QString&)>& mostraErrori) {
    Prompt& p = Seams::prompt();
    const qint64 pendenti = c_.scalarInt(
        u"SELECT COUNT(*) AS Solleciti FROM Ricevute WHERE Tipo = 'F' AND SollecitoDaInviare IS NOT NULL"_s);
    if (pendenti != 0) {
        if (p.message(u"Attenzione, sono presenti "_s + QString::number(pendenti) +
                          u" solleciti da inviare in archivio! Vuoi continuare?"_s,
                      Buttons::YesNo, Icon::Warning) != Answer::Yes)
            return 0;
        if (p.message(u"Vuoi aggiungere i solleciti a quelli esistenti?"_s, Buttons::YesNo, Icon::Warning) !=
            Answer::Yes) {
            if (p.message(u"Confermi l'eliminazione dei solleciti da inviare presenti?"_s, Buttons::YesNo,
                          Icon::Warning, {}, Answer::No) != Answer::Yes)
                return 0;
            {
                // This clearing is committed before a file is chosen: leaving at a later step
                // returns 0 with the earlier reminders already removed.
                db::Transaction t(c_);
                DocumentoRicevuta::AzzeraSollecitiDaInviare(c_, u"F"_s);
                t.commit();
            }
            p.info(u"Solleciti da inviare eliminati!"_s);
        }
    }
    QString file;
    if (!Condivisa::ScegliFileExcel(file, u"Apri il file contenente l'elenco delle fatture da sollecitare"_s,
                                    true))
        return 0;
    const QString basso = file.toLower();
    if (!basso.endsWith(u".xls") && !basso.endsWith(u".xlsx")) {
        p.error(u"Estensione non prevista!"_s);
        return 0;
    }
    QString motivo;
    const std::optional<LettoreExcel> cartella = LettoreExcel::Apri(file, &motivo);
    // The test for an empty list of sheets must precede the call to first() below.
    if (!cartella || cartella->fogli().isEmpty()) {
        p.error(u"Errore nella lettura del file Excel!"_s);
        return 0;
    }
    const Lettura l = Leggi(cartella->fogli().first());
    if (!l.mancanti.isEmpty()) {
        p.error(u"Attenzione, campi obbligatori non presenti: "_s + u"\r\n"_s + l.mancanti);
        return 0;
    }
    // Row errors do not stop the import: the matched rows are already in l.fatture, and the user
    // decides whether to store them. The callback may be empty, hence the test before calling it.
    if (!l.errori.isEmpty()) {
        if (mostraErrori)
            mostraErrori(u"ATTENZIONE: sono stati riscrontrati errori durante l'elaborazione del file:"_s +
                         u"\r\n"_s + l.errori + u"\r\n"_s);
        if (p.message(u"Vuoi procedere con l'aggiornamento dei solleciti da inviare per le fatture elaborate "
                      "correttamente?"_s,
                      Buttons::YesNo, Icon::Warning, {}, Answer::No) != Answer::Yes)
            return 0;
    }
    // Checked after the errors are shown, so the user has seen why no row was usable.
    if (l.contati == 0) {
        p.error(u"Attenzione, il file Excel non contiene righe valide!"_s);
        return 0;
    }
    Scrivi(l, Seams::clock().now());
    p.info(QString::number(l.contati) + u" solleciti inseriti"_s);
    return l.contati;
}

}  // namespace Interna
