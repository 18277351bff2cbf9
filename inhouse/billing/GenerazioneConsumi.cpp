// The usage invoices: the work table's lines not excluded turned into invoices
// through the shared invoice writer, the usage rows stamped with the invoice
// number when their customer's head is written, the kind's other rows still to
// invoice closed as "ESCLUSO" at the end; all in one transaction, where no box
// waits for the user. A stop rolls everything back and returns its text.
//
// Also the correction of the June 2016 usage invoices billed to 30/06 instead
// of 31/05, with its log file written only when the correction is stored.

#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/NumToWord.h"
#include "common/values/NumeroFattura.h"
#include "common/values/Valori.h"
#include "inhouse/billing/ScrittoreFatture.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QSaveFile>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Both long methods below throw this inside their transaction to leave it before the commit. It
// does not derive from std::exception, so it has a catch of its own that returns testo as it
// stands, while the other catch puts "Errore: " in front of the exception's text.
struct StopGenerazioneConsumi {
    QString testo;
};

// A line of the work table as the generation reads it.
struct LineaFattura {
    bool flEscludi = false;
    qint32 Codice = 0;
    QString RagSoc, CategoriaFPA, CIG, Riferimento, Prestazione, DescrizioneFattura, CodIVA;
    Amount ImportoTotale;
    bool SoggettoFPA = false;
    qint32 ProgressivoContratto = 0;
    qint64 IDNamirial = 0;
};

}  // namespace

// Returns an empty string when the run is stored, otherwise the text of what stopped it. The work
// table is first read whole into linee; then consecutive lines are gathered into fattura and
// written by scrivi(). minNumRegN_, maxNumRegN_ and warningDoc_ are results for the caller,
// cleared at the start and again on failure so that they do not describe invoices that were rolled
// back.
QString claFendriFatt::GeneraFattureNamirial(int CodIvaReg, const QDate& DataRegFatt, const QString& Tipo,
                                             const QString& Descrizione, qint32 /*CliFor: not used*/) {
    minNumRegN_ = maxNumRegN_ = 0;
    nrCliFor_ = 0;
    warningDoc_.clear();
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    const int anno = Globale::Run().AnnoCorrente;
    if (CodIvaReg == 0) return u"Registro IVA non corretto!"_s;
    std::vector<LineaFattura> linee;
    try {
        const QDate ultima = claRicevute(&c).MaxDataReg(QString(), CodIvaReg);
        // The date may equal the last one registered but not precede it: after 31/03, a new 31/03
        // passes and 30/03 is refused. Its year must be the working year because anno is used
        // further down to number the invoice and to find its rows.
        if (!DataRegFatt.isValid() || ultima > DataRegFatt || DataRegFatt.year() != anno)
            return u"La data di registrazione non è corretta (Registro IVA Vendite)!"_s;
        if (Tipo != u"F" && Tipo != u"P" && Tipo != u"S")
            return u"Tipo Fatturazione (FatturaPA/Versamo) non corretto!"_s;
        // The loop further down compares a line only with the one before it, so this order is what
        // keeps the lines of one customer, CategoriaFPA and CIG next to each other. Without it
        // they would be split over several invoices. The last columns only settle the order of the
        // rows inside an invoice.
        db::Query q = c.query(
            u"SELECT * FROM TmpFattNamirial ORDER BY COALESCE(DescrizioneCategoria, ''), COALESCE(RagSoc, "
            u"''), "
            "COALESCE(CodiceFiscale, ''), Codice, COALESCE(CategoriaFPA, ''), COALESCE(CIG, ''), "
            "COALESCE(TipoRiga, '') DESC, ImportoUnitario, ID"_s);
        while (q.next()) {
            LineaFattura l;
            l.flEscludi = q.flag(u"flEscludi"_s);
            l.Codice = qint32(q.integer(u"Codice"_s));
            l.RagSoc = q.text(u"RagSoc"_s);
            l.CategoriaFPA = q.text(u"CategoriaFPA"_s);
            l.CIG = q.text(u"CIG"_s).trimmed();
            l.Riferimento = q.text(u"Riferimento"_s);
            l.Prestazione = q.text(u"Prestazione"_s).trimmed();
            l.DescrizioneFattura = q.text(u"DescrizioneFattura"_s);
            l.CodIVA = q.text(u"CodIVA"_s).trimmed();
            l.ImportoTotale = q.amount(u"ImportoTotale"_s);
            l.SoggettoFPA = q.flag(u"SoggettoFPA"_s);
            l.ProgressivoContratto = qint32(q.integer(u"ProgressivoContratto"_s));
            l.IDNamirial = q.integer(u"IDNamirial"_s);
            linee.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    if (linee.empty()) return u"Non ci sono fattura da generare!"_s;

    const QString numerazione = Globale::Abilitazioni().NumerazioneFatture();
    const bool perCig = Tipo != u"F";
    try {
        db::Transaction t(c);
        Interna::ScrittoreFatture scrittore(c);
        claCliFor cli;
        qint32 ultimoCliFor = 0;
        QString ultimaCategoria, ultimoCig;
        // Stays false until a customer has been loaded into cli, so the first line is looked up
        // even if its Codice is 0, the starting value of ultimoCliFor.
        bool cliente = false;
        // The invoice being gathered: its head, rows and the lines behind them.
        std::vector<const LineaFattura*> fattura;
        // Writes the gathered lines as one invoice, stamps the usage rows and empties fattura for
        // the next one. It takes the payment code from cli, so it must run while cli still holds
        // the customer of those lines. With nothing gathered it returns at once, which is what
        // happens at the first customer.
        auto scrivi = [&]() {
            if (fattura.empty()) return;
            const LineaFattura& prima = *fattura.front();
            if (cli.CodPag.trimmed().isEmpty())
                throw StopGenerazioneConsumi{u"Attenzione, Cliente "_s + prima.RagSoc +
                                             u" senza codice di pagamento!"_s};
            claRicevute testa =
                Interna::ScrittoreFatture::Testa(CodIvaReg, DataRegFatt, prima.Codice, cli.CodPag);
            // The head takes its own fields from the first gathered line; SoggettoFPA and
            // Riferimento of the following lines are not looked at. Up to 2018 the document type
            // is set only for a line with SoggettoFPA, from 2019 on every invoice.
            if (anno > 2018 || prima.SoggettoFPA) testa.TipoDocumentoFPA = u"TD01"_s;
            testa.Descrizione = Descrizione;
            testa.Riferimento = prima.Riferimento;
            testa.CIG = prima.CIG;
            QVector<RigaRicevuta> righe;
            for (const LineaFattura* l : fattura) {
                RigaRicevuta r;
                r.Codice = l->Prestazione;
                // Text beyond 255 characters is dropped without stopping the run.
                r.Descrizione = l->DescrizioneFattura.left(255);
                r.Importo = l->ImportoTotale;
                r.CodIVA = l->CodIVA;
                r.ProgressivoContratto = l->ProgressivoContratto;  // 0 is written as Null
                righe << r;
            }
            const Interna::FatturaScritta s = scrittore.Scrivi(testa, righe);
            const QString numero = Globale::NumeroFattura(c, anno, s.NumReg, CodIvaReg, numerazione);
            // The customer's usage rows of the kind still to invoice (for Dravenz
            // those of the grouping key and tender code) take the number.
            QString sql =
                u"UPDATE FatturazioneNamirial SET DataFattura = ?, NumeroFattura = CASE WHEN "
                "COALESCE(TipoFatturazione, '') = 'ESCLUSO' THEN 'ESCLUSO manuale' ELSE ? END "
                "WHERE CliFor = ? AND DataFattura IS NULL AND NumeroFattura IS NULL AND Tipo = ?"_s;
            // The values follow the order of the question marks: date, number, customer, kind,
            // then the two added for "S". Asking for both fields to be null keeps rows already
            // invoiced out of the update. A row whose TipoFatturazione is 'ESCLUSO' gets the date
            // too, but 'ESCLUSO manuale' in place of the number.
            QVariantList v{DataRegFatt, numero, prima.Codice, Tipo};
            // COALESCE stands on both sides because NULL = NULL is not true in SQL: without it,
            // rows with no key or no code would not match a line where these are empty.
            if (Tipo == u"S") {
                sql +=
                    u" AND COALESCE(DatiXml, '') = COALESCE(?, '') AND COALESCE(CIG, '') = COALESCE(?, '')"_s;
                v << prima.CategoriaFPA << prima.CIG;
            }
            nrCliFor_ = c.exec(sql, v);
            // Dravenz rows point at the invoice row that bills them.
            std::vector<qint64> progressivi;
            {
                // The i-th row read back is paired with the i-th gathered line, which holds as
                // long as Scrivi() numbers the rows in the order of righe. The inner block closes
                // the query before the updates start.
                db::Query r = c.query(
                    u"SELECT Progressivo FROM RicevuteRighe WHERE Anno = ? AND Tipo = 'F' AND IvaReg = ? AND "
                    "NumReg = ? ORDER BY Progressivo"_s,
                    {anno, CodIvaReg, s.NumReg});
                while (r.next()) progressivi.push_back(r.integer(0));
            }
            // With rows 1, 2 and 3 read back, the second line's usage row gets 2. The second bound
            // keeps the index inside progressivi should fewer rows come back, and a line with
            // IDNamirial 0 names no single usage row, so it is passed over.
            for (std::size_t i = 0; i < fattura.size() && i < progressivi.size(); ++i)
                if (fattura[i]->IDNamirial != 0)
                    c.exec(u"UPDATE FatturazioneNamirial SET ProgressivoFattura = ? WHERE Id = ?"_s,
                           {progressivi[i], fattura[i]->IDNamirial});
            // Zero means that no number has been taken yet: the first invoice sets the minimum and
            // each one moves the maximum, so 41, 42 and 43 end as the range 41 to 43.
            if (minNumRegN_ == 0) minNumRegN_ = s.NumReg;
            maxNumRegN_ = s.NumReg;
            fattura.clear();
        };
        for (const LineaFattura& l : linee) {
            // An excluded line is skipped before the checks, so an unknown customer or a zero
            // amount on it does not stop the run. Its usage rows are closed by the last update,
            // unless an invoice of the same customer has already stamped them.
            if (l.flEscludi) continue;
            if (!cliente || l.Codice != ultimoCliFor) {
                // The invoice being gathered is written with its own customer first.
                scrivi();
                if (cli.Cerca(l.Codice, &c) != claCliFor::EsitoCerca::Trovato)
                    throw StopGenerazioneConsumi{u"Attenzione, Cliente "_s + l.RagSoc + u" inesistente!"_s};
                cliente = true;
                // One of the four filled in is enough. Having none only adds a notice to
                // warningDoc_ and the invoice is still written.
                if (cli.CodiceUfficioFPA.trimmed().isEmpty() && cli.CodiceSDI.trimmed().isEmpty() &&
                    cli.PEC.trimmed().isEmpty() && cli.PecFattura.trimmed().isEmpty())
                    warningDoc_ +=
                        u"Attenzione, Cliente "_s + l.RagSoc +
                        u" senza nessun parametro per invio fattura a SDI (CodiceUfficioFPA, CodiceSDI, "
                        "PEC e PEC fattura)!"_s +
                        kCrLf;
            }
            claTabIvaCod iva(&c);
            if (iva.Cerca(l.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
                throw StopGenerazioneConsumi{u"Attenzione, codice IVA non trovato! "_s + l.CodIVA};
            // The customer's flag and the VAT code must agree in both directions: a code of type
            // "P" needs FlSplitPayment, and a code of another type needs it off. It is checked
            // line by line because each line carries its own code.
            const bool split = iva.Tipo.trimmed() == u"P";
            if (cli.FlSplitPayment && !split)
                throw StopGenerazioneConsumi{u"Attenzione, IVA non split payment per cliente "_s +
                                             cli.RagSoc};
            if (!cli.FlSplitPayment && split)
                throw StopGenerazioneConsumi{u"Attenzione, IVA split payment per cliente "_s + cli.RagSoc};
            // Amounts are judged per line and not on the invoice total: lines of 100 and -20 stop
            // the run and are not billed as 80.
            if (l.ImportoTotale.isZero())
                throw StopGenerazioneConsumi{u"Attenzione, Cliente "_s + l.RagSoc +
                                             u" con imponibile = 0!"_s};
            if (l.ImportoTotale.sign() < 0)
                throw StopGenerazioneConsumi{u"Attezione, importi negativi in fattura per cliente "_s +
                                             cli.RagSoc};
            const QString cig = perCig ? l.CIG : QString();
            if (!fattura.empty() &&
                (l.Codice != ultimoCliFor || l.CategoriaFPA != ultimaCategoria || l.CIG != ultimoCig))
                scrivi();
            // fattura holds pointers into linee, which stay valid because linee is not changed
            // after the reading.
            fattura.push_back(&l);
            ultimoCliFor = l.Codice;
            ultimaCategoria = l.CategoriaFPA;
            ultimoCig = cig;
        }
        // Inside the loop an invoice is written only when a later line starts another one, so the
        // last is still waiting here.
        scrivi();
        // This must come after the last scrivi(): the rows stamped there no longer have both
        // fields null, so only the remaining ones are closed. It also runs when every line was
        // excluded; no invoice is written then and the number range stays at 0.
        c.exec(
            u"UPDATE FatturazioneNamirial SET DataFattura = ?, NumeroFattura = 'ESCLUSO' "
            "WHERE DataFattura IS NULL AND NumeroFattura IS NULL AND Tipo = ?"_s,
            {DataRegFatt, Tipo});
        t.commit();
    } catch (const StopGenerazioneConsumi& s) {
        minNumRegN_ = maxNumRegN_ = 0;
        warningDoc_.clear();
        return s.testo;
    } catch (const std::exception& e) {
        minNumRegN_ = maxNumRegN_ = 0;
        warningDoc_.clear();
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    if (warningDoc_.endsWith(kCrLf)) warningDoc_.chop(2);
    return {};
}

namespace {

// "###.00": no leading zero before the decimal comma.
QString senzaZero(const Amount& a) {
    // 0,15 becomes ,15 while 1,20 and 10,20 do not begin with "0," and stay as they are.
    QString t = a.format(2, false);
    if (t.startsWith(u"0,"_s)) t.remove(0, 1);
    return t;
}

}  // namespace

// For each June 2016 usage row, its quantity is taken off the first row of the invoice that billed
// it, and the change is noted in testo. The loop reads, checks and corrects one invoice at a time
// in a single transaction, so a stop at any of them also undoes those before it. An empty string
// means that the correction was stored.
QString claFendriFatt::DecrementaFattureNamirial(int registro, const QString& cartella) {
    if (registro == 0) return u"Registro IVA non corretto!"_s;
    minNumRegPA_ = maxNumRegPA_ = 0;
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    // The invoices of 2016 in the register they were issued in: the working
    // year is never switched, the year and register go to the totals.
    constexpr int kAnno = 2016, kRegistro = 3;
    struct Uso {
        QString CodiceFiscale, NumeroFattura, RagSoc;
        int Anno = 0, Mese = 0;
        qint64 Quantita = 0;
    };
    std::vector<Uso> usi;
    try {
        db::Query q = c.query(
            u"SELECT CodiceFiscale, NumeroFattura, RagSoc, Anno, Mese, Quantita FROM FatturazioneNamirial "
            "WHERE Anno = 2016 AND Mese = 6 AND NumeroFattura LIKE '%2016%' ORDER BY NumeroFattura, Id"_s);
        while (q.next())
            usi.push_back(
                {q.text(0), q.text(1), q.text(2), int(q.integer(3)), int(q.integer(4)), q.integer(5)});
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    if (usi.empty()) return u"Attenzione, nessuna fattura di giugno 2016 da correggere!"_s;

    const QString kFine = u"\r\n"_s;
    const QString tab = u"\t"_s;
    QStringList avvisi;
    // QSaveFile writes to a temporary file and gives it the final name only in commit(), so a
    // stopped run leaves no half-written log. Opening it before the transaction lets a folder that
    // cannot be written end the run with the invoices untouched.
    QSaveFile file(QDir(cartella).filePath(u"Namirial Giugno2016.txt"_s));
    if (!file.open(QIODevice::WriteOnly)) return u"Errore: "_s + file.errorString();
    QString testo;
    try {
        db::Transaction t(c);
        for (const Uso& u : usi) {
            bool ok = false;
            // The invoice number is taken from three characters at a fixed place: 2016/045 would
            // give "045" and so 45. Text that is too short or not numeric leaves ok false and ends
            // in the same "not found" stop as a missing invoice.
            const int numero = u.NumeroFattura.mid(5, 3).toInt(&ok);
            const QString nonTrovata = u"Attenzione, fattura "_s + u.NumeroFattura.mid(5, 3) +
                                       u"/2016 (registro 3) "
                                       "non trovata: nessuna modifica effettuata!"_s;
            if (!ok) throw StopGenerazioneConsumi{nonTrovata};
            struct Riga {
                qint64 Progressivo;
                QString Descrizione;
                Amount Importo;
            };
            std::vector<Riga> righe;
            {
                db::Query r = c.query(
                    u"SELECT Progressivo, Descrizione, Importo FROM RicevuteRighe WHERE Anno = ? AND Tipo = "
                    u"'F' AND "
                    "IvaReg = ? AND NumReg = ? ORDER BY Progressivo"_s,
                    {kAnno, kRegistro, numero});
                while (r.next()) righe.push_back({r.integer(0), r.text(1), r.amount(2)});
            }
            QString ragSoc, codFisc;
            {
                db::Query h = c.query(
                    u"SELECT CliFor.RagSoc, CliFor.CodFisc FROM Ricevute LEFT JOIN CliFor ON Ricevute.CliFor "
                    u"= "
                    "CliFor.Codice WHERE Ricevute.Anno = ? AND Ricevute.Tipo = 'F' AND Ricevute.IvaReg = ? "
                    "AND "
                    "Ricevute.NumReg = ?"_s,
                    {kAnno, kRegistro, numero});
                // A head without rows counts as not found too, which also makes righe.front()
                // further down valid. The LEFT JOIN lets an invoice pass when its customer is
                // missing; the name and tax code are then empty.
                if (!h.next() || righe.empty()) throw StopGenerazioneConsumi{nonTrovata};
                ragSoc = h.text(0);
                codFisc = h.text(1);
            }
            // A different tax code is only reported at the end; the invoice is corrected all the
            // same.
            if (codFisc.trimmed() != u.CodiceFiscale.trimmed())
                avvisi << u"Attenzione! Codice fiscale incongruente!"_s + u.CodiceFiscale + u" "_s + codFisc;
            const Riga& r = righe.front();
            const QString marca = u" al costo unitario di Euro "_s;
            const QString dopo = u"Numero Fatture: "_s;
            const int inizio = r.Descrizione.indexOf(dopo), fine = r.Descrizione.indexOf(marca);
            // The three tests recognise a row still in its first wording. A missing marca gives
            // fine = -1, which is below inizio and so is caught as well. Rows that fail are
            // reported and left out of both the correction and the log.
            if (!r.Descrizione.contains(u"al 30/06/2016"_s) || inizio < 0 || fine < inizio) {
                avvisi << u"Attenzione! Riga fattura già modificata!"_s + QString::number(numero) + u" "_s +
                              u.RagSoc + u" "_s + ragSoc;
                continue;
            }
            // The unit price is the last five characters, so the description has to end with it;
            // 12,50 just fits.
            const Amount prezzo = Globale::ImportoDaTesto(r.Descrizione.right(5));
            const qint64 vecchia =
                r.Descrizione.mid(inizio + dopo.size(), fine - inizio - dopo.size()).trimmed().toLongLong();
            // The log is built in memory and written once after the loop. Each corrected invoice
            // adds a rule of dashes, the usage row, the invoice row as it was and the row as it
            // becomes.
            testo += QString(120, u'-') + kFine;
            testo += QStringList{u.CodiceFiscale,
                                 u.NumeroFattura,
                                 QString::number(u.Anno),
                                 QString::number(u.Mese),
                                 QString::number(u.Quantita),
                                 u.RagSoc}
                         .join(tab) +
                     kFine;
            testo +=
                QStringList{QString::number(vecchia),   u"imp"_s, r.Importo.format(2, false), r.Descrizione,
                            r.Importo.format(2, false), ragSoc,   QString::number(kAnno),     codFisc,
                            QString::number(numero)}
                    .join(tab) +
                kFine;
            // With "Numero Fatture: 120", a usage of 20 and a price of 12,50, vecchia is 120,
            // nuova is 100 and importo is 1250,00.
            const qint64 nuova = vecchia - u.Quantita;
            const Amount importo = prezzo * nuova;
            // The new text no longer contains "al 30/06/2016", the words tested above, so running
            // the correction again skips this invoice and does not subtract the usage twice.
            const QString descrizione = u"Fatture in conservazione fino al 31/05/2016 - Numero Fatture: "_s +
                                        QString::number(nuova) + marca + senzaZero(prezzo);
            testo +=
                QStringList{
                    QString::number(u.Quantita), u"imp"_s, importo.format(2, false), descrizione, u"Un"_s,
                    prezzo.format(2, false)}
                    .join(tab) +
                kFine;
            // The row and the head's totals from its rows, year and register given.
            if (!DocumentoRicevuta::CorreggiRiga(c, kAnno, kRegistro, numero, r.Progressivo, descrizione,
                                                 importo))
                throw StopGenerazioneConsumi{u"Errore sull'aggiornamento del totale fattura!"_s};
        }
        // The result of write() needs no test here, because QSaveFile::commit() returns false
        // after a failed write. The file is committed before the transaction so that a failure on
        // disk can still roll the database back.
        file.write(testo.toUtf8());
        if (!file.commit()) throw StopGenerazioneConsumi{u"Errore: "_s + file.errorString()};
        t.commit();
    } catch (const StopGenerazioneConsumi& s) {
        file.cancelWriting();
        return s.testo;
    } catch (const std::exception& e) {
        file.cancelWriting();
        // When t.commit() is what fails, the log already has its final name and cancelWriting()
        // can no longer withdraw it, so it is removed along with the correction it describes.
        QFile::remove(file.fileName());
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
    Prompt& p = Seams::prompt();
    // The notices wait until the commit is done, so no open box holds the transaction; after a
    // failure they are not shown at all.
    for (const QString& a : avvisi) p.error(a);
    p.info(u"fine aggiornamento"_s);
    return {};
}
