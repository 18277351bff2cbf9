// The protocol conservation service: the conservation contracts made from the
// protocol contracts, the invoicing of the service's first period from a flow
// file, the small services the billing class offers, and the rounding fix-up of
// a range of invoice rows. Every run checks and asks first, then writes in one
// transaction.

#include "body/claIvaReg.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "inhouse/billing/ScrittoreFatture.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RegoleContratto.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The last day the first period of the conservation service runs to.
const QDate kFinePeriodo(2016, 12, 31);

// A stop of a line of the flow: its message is shown, then the import ends.
struct StopRiga {
    // Counted from 1 with the header as row 1 and blank rows included, so it matches what a text
    // editor shows for the flow file.
    int riga;
    QString testo;
};

// The protocol contract of a customer: the contract with content 222 (register
// kept without digital signature), else with 223. Several rows: none chosen.
struct ContrattoProtocollo {
    // Number of distinct rows found for the chosen content: 0 means no contract, 1 a usable one,
    // more than 1 an ambiguous customer. The fields below describe the first row read, so a caller
    // has to test this count before using them.
    int righe = 0;
    QString contenuto;
    // Copied to each invoice row as ProgressivoContratto, which ties the row to its contract.
    qint32 progressivo = 0;
    QString descrizione, cig, riferimento;
};

// Tries the two contents in order of preference and stops at the first that has rows. A customer
// with one 222 contract and two 223 contracts therefore gets the 222 one with righe = 1; the 223
// contracts are not even queried.
ContrattoProtocollo contrattoProtocollo(db::Connection& c, qint32 cliFor) {
    ContrattoProtocollo r;
    for (const QString& contenuto : {u"222"_s, u"223"_s}) {
        // The filter on Contratti.CliFor drops contents without a contract despite the LEFT JOIN,
        // while a contract without CIG or reference still comes back, with those columns null.
        // DISTINCT keeps a content recorded twice on one contract from counting as two contracts.
        db::Query q = c.query(
            u"SELECT DISTINCT Contratti.Progressivo, Contratti.Descrizione, ContrattiCIG.CIG, "
            "ContrattiRiferimenti.Descrizione AS Riferimento FROM ((ContrattiContenuti LEFT JOIN Contratti "
            "ON "
            "ContrattiContenuti.ProgressivoContratti = Contratti.Progressivo) LEFT JOIN ContrattiRiferimenti "
            "ON "
            "Contratti.ID_Riferimento = ContrattiRiferimenti.ID_Riferimento AND Contratti.CliFor = "
            "ContrattiRiferimenti.CliFor) LEFT JOIN ContrattiCIG ON Contratti.IdCIG = ContrattiCIG.IdCIG "
            "WHERE Contratti.CliFor = ? AND ContrattiContenuti.Contenuto = ?"_s,
            {cliFor, contenuto});
        while (q.next()) {
            // Further rows are counted but not copied, so the fields keep the first row while the
            // count still reveals the ambiguity.
            if (++r.righe > 1) continue;
            r.contenuto = contenuto;
            r.progressivo = qint32(q.integer(0));
            r.descrizione = q.text(1).trimmed();
            r.cig = q.text(2).trimmed();
            r.riferimento = q.text(3).trimmed();
        }
        // Leaving here is what gives 222 its precedence; going on would mix the counts of both
        // contents.
        if (r.righe > 0) return r;
    }
    return r;
}

// The flow's lines: any of CR, LF or CR LF ends one; the double quotes dropped.
QStringList righeFlusso(const QString& testo) {
    QString t = testo;
    t.remove(u'"');
    // CR LF has to come first in the pattern. With a lone CR tried before it, each Windows line
    // end would split twice, adding a blank row and shifting the row numbers told to the user.
    return t.split(QRegularExpression(u"\r\n|\r|\n"_s));
}

}  // namespace

// Reads a number in Italian or English notation by scanning from the right: the last comma or
// point is the decimal separator, and earlier ones are dropped as thousands marks. "1.234,56" and
// "1,234.56" both give 1234.56, but "1.234" gives 1.234. Other characters, such as a currency sign
// or spaces, are ignored. Text that makes no number gives 0, so a caller cannot tell it from a
// real zero.
double claFendriFatt::StrToDouble(const QString& Stringa) {
    const QString s = Stringa.trimmed();
    QString intera, decimali;
    bool separatore = false;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar ch = s.at(i);
        if ((ch == u',' || ch == u'.') && !separatore) {
            // What was collected so far lay to the right of the separator, so it becomes the
            // decimals and the collection starts again for the integer part.
            separatore = true;
            decimali = intera;
            intera.clear();
            continue;
        }
        // A minus is kept wherever it stands, so that the check after the loop can refuse one that
        // is out of place: "12-" gives 0.
        if (ch.isDigit() || ch == u'-') intera.prepend(ch);
    }
    // A minus sign only in front, and some digit.
    const bool negativo = intera.startsWith(u'-');
    const QString cifre = negativo ? intera.mid(1) : intera;
    if (cifre.contains(u'-') || decimali.contains(u'-') || (cifre.isEmpty() && decimali.isEmpty())) return 0;
    bool ok = true;
    // Either side may be missing: ",5" has no integer digits and gives 0.5, "7," has no decimals
    // and gives 7.
    const double parte = cifre.isEmpty() ? 0 : cifre.toDouble(&ok);
    if (!ok) return 0;
    double frazione = 0;
    if (!decimali.isEmpty()) {
        // The digit count sets the scale, so leading zeros matter: "05" is 5 / 100 = 0.05.
        frazione = decimali.toDouble(&ok) / std::pow(10.0, double(decimali.size()));
        if (!ok) return 0;
    }
    const double v = parte + frazione;
    // The sign is applied after the two parts are added, so "-12,5" gives -12.5 and not -11.5.
    return negativo ? -v : v;
}

// Gives the highest contract number, not the next free one: the caller adds 1. Without a
// connection the result is 0.
qint32 claFendriFatt::MaxContratto(qint32 CliFor) const {
    db::Connection* c = connessione();
    if (!c) return 0;
    return qint32(
        c->scalarInt(u"SELECT MAX(Contratto) AS MaxContratto FROM Contratti WHERE CliFor = ?"_s, {CliFor}));
}

QString claFendriFatt::TrovaCodiceIva(qint32 CliFor, const QString& Prestazione) const {
    db::Connection* c = connessione();
    if (!c) return {};
    Prompt& p = Seams::prompt();
    claCliFor cf;
    if (cf.Cerca(CliFor, c) != claCliFor::EsitoCerca::Trovato) {
        p.error(u"Attenzione, Cliente "_s + QString::number(CliFor) + u" inesistente!"_s);
        return {};
    }
    claTabPrestazione prest(c);
    if (prest.Cerca(Prestazione) != claTabPrestazione::EsitoCerca::Trovato)
        return u"Attenzione, elaborazione interrotta: prestazione non trovata ["_s + Prestazione + u"]!"_s;
    // The customer's split payment flag picks which of the two VAT codes of the service applies.
    // The code is then looked up in the VAT table, so one configured on the service but absent
    // there is told as an error.
    const QString codice = (cf.FlSplitPayment ? prest.CodIVASP : prest.CodIVA).trimmed();
    claTabIvaCod iva(c);
    if (iva.Cerca(codice) != claTabIvaCod::EsitoCerca::Trovato) {
        p.error(u"Attenzione, codice IVA non trovato! "_s + codice);
        return {};
    }
    // For a split payment customer the code must also be of type "P". This catches a service whose
    // split payment column holds an ordinary VAT code.
    if (cf.FlSplitPayment && iva.Tipo.trimmed() != u"P"_s) {
        p.error(u"Attenzione, IVA non split payment su prestazione "_s + Prestazione);
        return {};
    }
    return codice;
}

// Only picks and reads the file, as UTF-8; the checks and the writing belong to
// GeneraFattureProtocolloDaTesto, which can be called with a text directly. A cancelled choice
// returns empty without a message, a file that does not open is told here.
QString claFendriFatt::GeneraFattureProtocollo(int CodIvaRegN, int CodIvaRegPA, const QDate& DataReg) {
    const std::optional<QString> file = Seams::files().openFile(
        u"Apri documento contenente il flusso delle fatture"_s, {}, u"File CSV (*.csv)"_s);
    if (!file || file->isEmpty()) return {};
    QFile f(*file);
    if (!f.open(QIODevice::ReadOnly)) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + f.errorString());
        return {};
    }
    return GeneraFattureProtocolloDaTesto(QString::fromUtf8(f.readAll()), CodIvaRegN, CodIvaRegPA, DataReg);
}

// Works in two phases: the whole flow is checked and turned into a plan in memory, then the plan
// is written. A stop at any row of the flow therefore leaves the database untouched. Wrong
// parameters come back as the returned text; problems of the flow or of the writing are shown at
// once and the return is empty, as it is after a success.
QString claFendriFatt::GeneraFattureProtocolloDaTesto(const QString& testo, int CodIvaRegN, int CodIvaRegPA,
                                                      const QDate& DataReg) {
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    const int anno = Globale::Run().AnnoCorrente;
    Prompt& p = Seams::prompt();
    try {
        // The registration date must fall in the current year and must not precede the last "F"
        // document of the register; the same day is accepted. This keeps dates from going
        // backwards within a register.
        auto dataValida = [&](int registro) {
            const QDate ultima = claRicevute(&c).MaxDataReg(u"F"_s, registro);
            return DataReg.isValid() && ultima <= DataReg && DataReg.year() == anno;
        };
        if (CodIvaRegN == 0) return u"Registro IVA non corretto!"_s;
        if (!dataValida(CodIvaRegN))
            return u"La data di registrazione non è corretta (Registro IVA Vendite)!"_s;
        if (CodIvaRegPA == 0) return u"Registro IVA Vendite PA non corretto!"_s;
        if (!dataValida(CodIvaRegPA))
            return u"La data di registrazione non è corretta (Registro IVA Vendite PA)!"_s;
        // Customers flagged SoggettoFPA and the others are invoiced in separate registers, so one
        // register given for both is refused.
        if (CodIvaRegN == CodIvaRegPA) return u"Registri IVA non corretti!"_s;
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }

    // An invoice of the plan: the lines of one customer that follow each other.
    struct Fattura {
        claRicevute testa;
        QVector<RigaRicevuta> righe;
    };
    std::vector<Fattura> piano;
    const QStringList righe = righeFlusso(testo);
    try {
        if (righe.isEmpty()) return {};
        // The header sets the least number of fields a row needs: with 14 columns in the header, a
        // row of 13 stops the import, while a longer one passes.
        const qsizetype campiTestata = righe.first().split(u';').size();
        // Customer of the invoice being filled. It starts unset, so the first accepted row opens
        // an invoice whatever its customer code.
        std::optional<qint32> corrente;
        for (qsizetype i = 1; i < righe.size(); ++i) {
            const int n = int(i) + 1;
            // A line end at the close of the file leaves an empty last row, which must not be
            // taken for an incomplete one.
            if (righe.at(i).trimmed().isEmpty()) continue;
            const QStringList campi = righe.at(i).split(u';');
            if (campi.size() < campiTestata) throw StopRiga{n, u"Attenzione, riga %1 incompleta!"_s.arg(n)};
            // Positions count from 1, as columns do: campo(8) reads campi.at(7). A position past
            // the end gives an empty text instead of an index out of range, which matters when the
            // header has fewer columns than those read below.
            auto campo = [&](int posizione) {
                return posizione <= campi.size() ? campi.at(posizione - 1).trimmed() : QString();
            };
            // Rows without a valid date in field 8, or with "N" in field 5, are passed over
            // silently. The test comes before the customer lookup, so such a row cannot stop the
            // import for an unknown customer.
            const QDate riferimento = QDate::fromString(campo(8), u"dd/MM/yyyy"_s);
            if (!riferimento.isValid() || campo(5) == u"N"_s) continue;

            claCliFor cf;
            const qint32 codice = campo(1).toInt();
            if (cf.Cerca(codice, &c) != claCliFor::EsitoCerca::Trovato)
                throw StopRiga{n, u"Attenzione, Cliente "_s + campo(2) + u" inesistente!"_s};
            int registro = CodIvaRegN;
            // The flag and the office code must agree in both directions: a flagged customer
            // without a code stops the import, and so does a code on a customer without the flag.
            // The flag also decides the register.
            if (cf.SoggettoFPA) {
                if (cf.CodiceUfficioFPA.trimmed().isEmpty()) throw StopRiga{n, u"Manca codice ufficio PA"_s};
                registro = CodIvaRegPA;
            } else if (!cf.CodiceUfficioFPA.trimmed().isEmpty()) {
                throw StopRiga{n, u"Codice ufficio PA incoerente con flag"_s};
            }
            // Repeated on each row because the register depends on the customer just read. An
            // empty message from ControllaData means the date is accepted.
            const QDate ultimaProt = claIvaReg(&c).LastDataProt(anno, registro);
            const QString msgData = Globale::ControllaData(ultimaProt.toString(u"dd/MM/yyyy"_s),
                                                           u"La data dell'ultima fattura inserita"_s, anno,
                                                           {}, DataReg.toString(u"dd/MM/yyyy"_s));
            if (!msgData.isEmpty()) throw StopRiga{n, msgData.trimmed()};

            const ContrattoProtocollo contratto = contrattoProtocollo(c, codice);
            if (contratto.righe == 0)
                throw StopRiga{
                    n, u"Attenzione, manca il contratto del protocollo per il cliente "_s + cf.RagSoc};
            if (contratto.righe > 1)
                throw StopRiga{
                    n, u"Attenzione, ci sono più contratti del protocollo per il cliente "_s + cf.RagSoc};

            // The period begins the day after the reference date: with 30/06/2016 the description
            // says DAL 01/07/2016.
            const QString dal = riferimento.addDays(1).toString(u"dd/MM/yyyy"_s);
            const QString conservazione =
                u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO DAL "_s;
            QString servizio = campo(11), descrizione;
            // These two services take the contract's own description with the period added; the
            // conservation services below use a fixed text.
            if (servizio == u"M"_s || servizio == u"MAN"_s) {
                descrizione = contratto.descrizione + u" DAL "_s + dal + u" AL 31/12/2016"_s;
            } else if (servizio == u"MPSF"_s) {
                descrizione = conservazione + dal + u" AL 31/12/2016 - SENZA FIRMA DIGITALE"_s;
            } else if (servizio == u"MPCF"_s) {
                // The contract prevails over the flow: when it has content 222, a row asking for
                // MPCF is invoiced as MPSF and described as SENZA FIRMA DIGITALE. The code must
                // change before the lookup below, which checks the service actually invoiced.
                const bool senza = contratto.contenuto == u"222"_s;
                if (senza) servizio = u"MPSF"_s;
                descrizione = conservazione + dal + u" AL 31/12/2016 - "_s + (senza ? u"SENZA"_s : u"CON"_s) +
                              u" FIRMA DIGITALE"_s;
            } else {
                throw StopRiga{n, u"Attenzione, prestazione non prevista sul file excel"_s};
            }
            claTabPrestazione prest(&c);
            if (prest.Cerca(servizio) != claTabPrestazione::EsitoCerca::Trovato)
                throw StopRiga{n, u"Attenzione, codice prestazione inesistente!"_s};
            const QString codIva = campo(14);
            claTabIvaCod iva(&c);
            if (iva.Cerca(codIva) != claTabIvaCod::EsitoCerca::Trovato)
                throw StopRiga{n, u"attenzione, codice iva inesistente!"_s};
            // Reached when the VAT table does hold the code, so a code "0" is refused even if the
            // table has an entry for it.
            if (codIva.isEmpty() || codIva == u"0"_s) throw StopRiga{n, u"Attenzione, codice iva nullo!"_s};

            // Field 10 holds the yearly amount and field 13 stands in when it is zero. StrToDouble
            // gives 0 for unreadable text too, so that case also falls back to field 13; if both
            // yield zero the import stops.
            Amount annuo = Amount::fromReal(StrToDouble(campo(10)));
            if (annuo.isZero()) annuo = Amount::fromReal(StrToDouble(campo(13)));
            if (annuo.isZero()) throw StopRiga{n, u"Attenzione, riga %1: importo nullo!"_s.arg(n)};
            // Counts the days after the reference date up to and including the end of the period,
            // in step with the DAL date of the description: from 30/06/2016 it gives 184. A
            // reference date of 31/12/2016 gives 0 and stops the import.
            const qint64 giorni = riferimento.daysTo(kFinePeriodo);
            if (giorni <= 0)
                throw StopRiga{n, u"Attenzione, riga %1: periodo da fatturare nullo o negativo!"_s.arg(n)};
            // Length of the year that ends on the reference date, so leap days count where they
            // fall: 366 for 30/06/2016, 365 for 31/01/2016. A yearly 366.00 from 30/06/2016 makes
            // 1.00 a day and 184.00 for the 184 days. The daily amount is rounded first and the
            // product is then brought to cents, so changing the order of the steps can change the
            // result.
            const qint64 lunghezzaAnno = riferimento.addYears(-1).daysTo(riferimento);
            const Amount giornaliero = annuo.dividedBy(lunghezzaAnno, Rounding::HalfEven);
            const Amount importo =
                Globale::ArrotondaCentesimi(giornaliero.mulDiv(giorni, 1, Rounding::HalfEven));

            // The comparison is with the previous accepted row only, so the order of the flow
            // decides the grouping: customers A, A, B, A give three invoices. Register, reference
            // and CIG derive from the customer, so the head made from the first row holds for the
            // rows that follow.
            if (corrente != codice) {
                corrente = codice;
                Fattura f;
                f.testa = Interna::ScrittoreFatture::Testa(registro, DataReg, codice, cf.CodPag);
                if (cf.SoggettoFPA) f.testa.TipoDocumentoFPA = u"TD01"_s;
                f.testa.Riferimento = contratto.riferimento;
                f.testa.CIG = contratto.cig;
                f.testa.Travaso = u"PROTOCOLLO"_s;
                piano.push_back(std::move(f));
            }
            RigaRicevuta r;
            r.Codice = servizio;
            r.Descrizione = descrizione;
            r.Importo = importo;
            r.CodIVA = codIva;
            r.ProgressivoContratto = contratto.progressivo;
            // The plan cannot be empty here, since the first accepted row has just opened an
            // invoice.
            piano.back().righe << r;
        }
    } catch (const StopRiga& s) {
        // StopRiga is not a std::exception, so it needs a handler of its own; this one can also
        // tell the row where the import ended.
        p.error(s.testo);
        p.error(u"Importazione interrotta!"_s + kCrLf + u"Riga %1 del flusso."_s.arg(s.riga));
        return {};
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        p.error(u"Importazione interrotta!"_s);
        return {};
    }

    try {
        // The commit follows the last invoice, so a failure on one of them skips it for the whole
        // plan.
        db::Transaction t(c);
        Interna::ScrittoreFatture scrittore(c);
        for (const Fattura& f : piano) (void)scrittore.Scrivi(f.testa, f.righe);
        t.commit();
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        p.error(u"Importazione interrotta!"_s);
        return {};
    }
    p.info(u"Importazione terminata correttamente, generate "_s + QString::number(piano.size()) +
           u" fatture"_s);
    return {};
}

// Makes one conservation contract per customer from the protocol contract, carrying over its
// dates, references and notes. Unlike the import of the flow, a success here is told through the
// returned text, with the count and the total.
QString claFendriFatt::InsertContrattiManutenzioneProtocollo() {
    Prompt& p = Seams::prompt();
    if (p.message(u"Confermi la generazione automatica dei contratti di conservazione protocollo per tutti i "
                  "clienti con Protocollo?"_s,
                  Buttons::YesNo, Icon::Question) != Answer::Yes)
        return {};
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    try {
        struct Sorgente {
            QVariantMap campi;
            QString contenuto;
            Amount prezzo;
        };
        // The sources are copied to memory and the query ends with its block before the first
        // insert, so contracts added to the same table cannot turn up among the rows being read.
        std::vector<Sorgente> sorgenti;
        {
            db::Query q = c.query(
                u"SELECT CliFor.RagSoc, ContrattiContenuti.Contenuto, Contratti.* FROM (((ContrattiContenuti "
                "LEFT JOIN Contratti ON ContrattiContenuti.ProgressivoContratti = Contratti.Progressivo) "
                "LEFT JOIN "
                "ContrattiRiferimenti ON Contratti.ID_Riferimento = ContrattiRiferimenti.ID_Riferimento AND "
                "Contratti.CliFor = ContrattiRiferimenti.CliFor) LEFT JOIN ContrattiCIG ON Contratti.IdCIG = "
                "ContrattiCIG.IdCIG) LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice WHERE "
                "ContrattiContenuti.Contenuto IN ('222', '223') ORDER BY Contratti.CliFor, Contratti.Progressivo"_s);
            // A customer met twice, or a content with no contract, is told and left out.
            std::optional<qint64> precedente;
            // Comparing with the previous row is enough to find a repeated customer because the
            // query sorts by customer. The second sort key makes the contract with the lowest
            // Progressivo the one kept.
            while (q.next()) {
                const QString ragSoc = q.text(u"RagSoc"_s).trimmed();
                const QString codice =
                    q.isNull(u"CliFor"_s) ? QString() : QString::number(q.integer(u"CliFor"_s));
                if (q.isNull(u"CliFor"_s)) {
                    p.error(u"Attenzione, Contratto mancante per il cliente "_s + codice + u" "_s + ragSoc);
                    continue;
                }
                const qint64 cliFor = q.integer(u"CliFor"_s);
                if (precedente == cliFor) {
                    p.error(u"Attenzione, Contratto duplicato per il cliente "_s + codice + u" "_s + ragSoc);
                    continue;
                }
                precedente = cliFor;
                Sorgente s;
                // These columns pass unchanged to the new contract; its number, service,
                // description, prices and Travaso are set in the writing loop. A column in neither
                // place is not handed to InserisciRigaContratto.
                for (const char* col : {"CliFor", "ID_Riferimento", "DataContratto", "DataInizio", "DataFine",
                                        "FlISTAT", "AnnoIstat", "IdCIG", "FlNoArrotIstat", "Note",
                                        "ElaboratoreSito", "ElaboratoreMarca", "ElaboratoreModello"})
                    s.campi.insert(QString::fromLatin1(col), q.value(QString::fromLatin1(col)));
                s.contenuto = q.text(u"Contenuto"_s).trimmed();
                s.prezzo = q.amount(u"Prezzo"_s);
                sorgenti.push_back(std::move(s));
            }
        }
        int contati = 0;
        Amount totale;
        db::Transaction t(c);
        for (const Sorgente& s : sorgenti) {
            const qint32 cliFor = s.campi.value(u"CliFor"_s).toInt();
            // The query admits just 222 and 223, so whatever is not 223 is the service without
            // digital signature.
            const bool firma = s.contenuto == u"223"_s;
            QVariantMap campi = s.campi;
            const Amount prezzo = s.prezzo;
            // The new contract takes the customer's next number, 4 when the highest is 3. Each
            // customer occurs once among the sources, so no two contracts of this run compete for
            // a number.
            campi.insert(u"Contratto"_s, MaxContratto(cliFor) + 1);
            campi.insert(u"Prestazione"_s, firma ? u"MPCF"_s : u"MPSF"_s);
            campi.insert(
                u"Descrizione"_s,
                firma
                    ? u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO - CON FIRMA DIGITALE"_s
                    : u"CANONE SERVIZIO DI CONSERVAZIONE REGISTRO GIORNALIERO DI PROTOCOLLO"_s);
            campi.insert(u"TipoPrestazione"_s, u"R"_s);
            // The contract is created with a zero price, and the price of the protocol contract is
            // kept in PrezzoOld.
            campi.insert(u"Prezzo"_s, QVariant::fromValue(Amount()));
            campi.insert(u"PrezzoOld"_s, QVariant::fromValue(prezzo));
            campi.insert(u"Travaso"_s, u"ConsProt"_s);
            Interna::InserisciRigaContratto(c, campi);
            ++contati;
            // Sums the prices of the source contracts, so the total told at the end is not that of
            // the new contracts, whose price is zero.
            totale += prezzo;
        }
        t.commit();
        return u"Elaborati Nr "_s + QString::number(contati) + u" contratti con Prezzo Totale "_s +
               Globale::TestoEuro(totale, false);
    } catch (const std::exception& e) {
        return u"Errore: "_s + QString::fromUtf8(e.what());
    }
}

// Rounds to cents the amounts of invoice rows and saves the documents again, after a question
// whose default answer is No. The outcome is shown here and the return is empty; an error is both
// shown and returned.
QString claFendriFatt::ElaboraFatture() {
    Prompt& p = Seams::prompt();
    if (p.message(
            u"Attenzione, CONFERMI L'ARROTONDAMENTO E IL RICALCOLO IVA SULLE RIGHE FATTURE ANNO IN CORSO E "
            "<Round(Importo, 2) <> Importo)>?"_s,
            Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
        return {};
    db::Connection* cp = connessione();
    if (!cp) return u"Errore: nessun ente aperto"_s;
    db::Connection& c = *cp;
    const int anno = Globale::Run().AnnoCorrente;
    struct Documento {
        QString tipo;
        int ivaReg, numReg;
        // True when the document has a non-blank EsitoSdI. Such a document is listed in the final
        // message and its rows stay as they are.
        bool inviato;
    };
    std::vector<Documento> documenti;
    QStringList inviati;
    int ricalcolati = 0;
    try {
        {
            // The range of numbers is fixed in the query and applies to each type and register of
            // the current year. The list is read to its end before the transaction opens.
            db::Query q = c.query(
                u"SELECT DISTINCT R.Tipo, R.IvaReg, R.NumReg, T.EsitoSdI FROM RicevuteRighe R LEFT JOIN "
                u"Ricevute T "
                "ON R.Anno = T.Anno AND R.Tipo = T.Tipo AND R.IvaReg = T.IvaReg AND R.NumReg = T.NumReg "
                "WHERE R.Anno = ? AND R.NumReg >= 3576 AND R.NumReg <= 3959 ORDER BY R.Tipo, R.IvaReg, R.NumReg"_s,
                {anno});
            while (q.next())
                documenti.push_back({q.text(0).trimmed(), int(q.integer(1)), int(q.integer(2)),
                                     !q.text(3).trimmed().isEmpty()});
        }
        db::Transaction t(c);
        for (const Documento& d : documenti) {
            const QString nome =
                d.tipo + u"/"_s + QString::number(d.ivaReg) + u"/"_s + QString::number(d.numReg);
            if (d.inviato) {
                inviati << nome;
                continue;
            }
            DocumentoRicevuta doc(LatoDelTipo(d.tipo), &c);
            // A document that does not load is passed over without a message and is not counted.
            if (!doc.Carica(d.tipo, d.ivaReg, d.numReg)) continue;
            bool cambiato = false;
            // The rows are taken by reference, so setValue changes the document that Salva writes;
            // a copy would lose the rounding.
            for (GridRow& r : doc.Righe.topRows()) {
                const Amount importo = GridBuffer::amountOf(r.value(u"Importo"_s));
                const Amount arrotondato = Globale::ArrotondaCentesimi(importo);
                // An amount already at cents is left alone: 12.34 stays, 12.3401 becomes 12.34 and
                // marks the document as changed.
                if (arrotondato == importo) continue;
                (void)r.setValue(u"Importo"_s, QVariant::fromValue(arrotondato));
                cambiato = true;
            }
            // A document with no amount to round is not saved, so the final count covers the
            // documents really rewritten.
            if (!cambiato) continue;
            QString msg;
            // A refused save becomes an exception, which leaves the loop before the commit: one
            // failing document ends the run for those already saved in it as well. The name in the
            // message tells which one it was.
            if (!doc.Salva(msg)) throw InfrastructureError(u"documento "_s + nome + u": "_s + msg.trimmed());
            ++ricalcolati;
        }
        t.commit();
    } catch (const std::exception& e) {
        const QString testo = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        p.error(testo);
        return testo;
    }
    QString fine =
        u"Elaborazione terminata!"_s + kCrLf + u"Documenti ricalcolati: "_s + QString::number(ricalcolati);
    if (!inviati.isEmpty())
        fine += kCrLf + u"Documenti già inviati, lasciati invariati: "_s + inviati.join(u", "_s);
    p.info(fine);
    return {};
}
