/*
 * Produces a customer's contract as a filled Word document and, on request, a PDF. StampaContratto
 * reads the customer and the contract lines, checks them, opens the template, obtains a contract
 * number, fills and saves a copy, and only then records the number in the database. The number is
 * typed by the user or comes from a RichiestaProtocollo. The local implementation of that passes a
 * request file's path to another program over a local socket and waits for an answer file.
 * Failures are mostly told to the user through the prompt and end in an empty path.
 */
#include "inhouse/contracts/DocumentoContratto.h"

#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/report/Report.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEuro.h"
#include "inhouse/contracts/ModuloWord.h"
#include "inhouse/contracts/RegoleContratto.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMimeData>
#include <QProcess>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Esc pressed anywhere in the program while the answer is awaited.
class FiltroEsc : public QObject {
  public:
    bool premuto = false;
    QEventLoop* attesa = nullptr;

  protected:
    // Installed on the application object, it sees events before their targets do. Returning true
    // swallows the key, so Esc ends the wait without also closing a dialog. Setting premuto
    // matters even when attesa is null, as the caller tests it between two waits.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            premuto = true;
            if (attesa) attesa->quit();
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// The two lines of an answer file; none while it is not written whole.
std::optional<RichiestaProtocollo::Risposta> leggiRisposta(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QStringList righe = QString::fromLatin1(f.readAll()).split(u'\n');
    // The second line is what shows the answer is there: "45" and a line break split into "45" and
    // an empty text, so the caller tries again later. Trimming also removes a carriage return.
    if (righe.size() < 2 || righe[1].trimmed().isEmpty()) return std::nullopt;
    return RichiestaProtocollo::Risposta{righe[0].trimmed(), righe[1].trimmed()};
}

class RichiestaLocale : public RichiestaProtocollo {
  public:
    // The socket carries only the path of the request file; the answer comes back as a file with
    // the same name plus ".prot". An empty result covers every way of not getting one: name too
    // long, nobody listening, no application object, or Esc.
    std::optional<Risposta> Richiedi(const QString& titolo, const QString& fileRichiesta) override {
        bool mostrata = false;
        // Its destructor runs on every return, so the request file is always removed and
        // attesa(false) follows only when attesa(true) was reached. It holds references, so it
        // must be declared after mostrata.
        struct Pulizia {
            const QString& file;
            RichiestaLocale* r;
            bool& mostrata;
            ~Pulizia() {
                QFile::remove(file);
                if (mostrata && r->attesa) r->attesa(false);
            }
        } pulizia{fileRichiesta, this, mostrata};
        // The program takes the name in a buffer of 255 bytes.
        if (fileRichiesta.toLocal8Bit().size() > 254) {
            Seams::prompt().warning(
                u"Attenzione, il nome del file di richiesta supera i 254 caratteri: "
                "protocollazione non eseguita ("_s +
                fileRichiesta + u")"_s);
            return std::nullopt;
        }
        QLocalSocket s;
        s.connectToServer(Interna::NomeServerProtocollo(titolo));
        if (!s.waitForConnected(1000)) {
            Seams::prompt().warning(
                u"Per attivare la protocollazione automatica occorre aprire la finestra '"_s + titolo +
                u"'"_s);
            return std::nullopt;
        }
        // Only the answer to this request counts: one left over goes first,
        // and a file older than the request is never taken.
        const QString fileRisposta = fileRichiesta + u".prot"_s;
        QFile::remove(fileRisposta);
        QDateTime inviata = QDateTime::currentDateTime();
        // Cut to the whole second, because a file time may be stored without milliseconds: an
        // answer written at 10:00:05.900 and dated 10:00:05 would otherwise look older than a
        // request sent at 10:00:05.700.
        inviata = inviata.addMSecs(-inviata.time().msec());
        s.write(fileRichiesta.toUtf8() + '\n');
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();

        if (!QCoreApplication::instance()) return std::nullopt;
        if (attesa) attesa(true);
        mostrata = true;
        FiltroEsc esc;
        QCoreApplication::instance()->installEventFilter(&esc);
        std::optional<Risposta> risposta;
        // Looks for the answer about once a second and has no time limit: only a readable answer
        // or Esc ends it. An answer file still incomplete is simply read again on the next round.
        for (;;) {
            QCoreApplication::processEvents();
            if (esc.premuto) break;
            const QFileInfo fi(fileRisposta);
            if (fi.exists() && fi.lastModified() >= inviata) {
                risposta = leggiRisposta(fileRisposta);
                if (risposta) {
                    QFile::remove(fileRisposta);
                    break;
                }
            }
            QEventLoop ciclo;
            // The filter points at a loop that lives for one round only, so the pointer has to be
            // cleared before the loop is destroyed.
            esc.attesa = &ciclo;
            QTimer::singleShot(1000, &ciclo, &QEventLoop::quit);
            ciclo.exec();
            esc.attesa = nullptr;
            if (esc.premuto) break;
        }
        QCoreApplication::instance()->removeEventFilter(&esc);
        return risposta;
    }
};

// One contract line of the document. The first query fills all but Tipo and Contenuti, which the
// later pass over the services adds; Progressivo is the key used to write the number back.
struct RigaDocumento {
    qint32 Progressivo = 0;
    QString Descrizione, Prestazione, Tipo, CIG, Protocollo;
    Amount Prezzo, PrezzoLicenza;
    QDate Inizio, Fine;
    QStringList Contenuti;
};

// Formats are tried in order, day before month, so "05/03/2024" is 5 March. The last one accepts a
// date followed by a time. A text that fits none gives an invalid date, which StampaContratto
// refuses.
QDate dataRisposta(const QString& t) {
    for (const QString& f : {u"dd/MM/yyyy"_s, u"d/M/yyyy"_s, u"yyyy-MM-dd"_s, u"dd/MM/yyyy HH:mm:ss"_s}) {
        const QDate d = QDateTime::fromString(t, f).date();
        if (d.isValid()) return d;
        const QDate g = QDate::fromString(t, f);
        if (g.isValid()) return g;
    }
    return {};
}

// Blank codes are left out altogether rather than written as empty tags. The text is encoded as
// Latin-1, as the answer is read.
void scriviRichiesta(const QString& file, const QString& codiceFiscale, const QString& partitaIva) {
    QString testo;
    if (!codiceFiscale.trimmed().isEmpty()) testo += u"<CodiceFiscale>"_s + codiceFiscale + u"\r\n"_s;
    if (!partitaIva.trimmed().isEmpty()) testo += u"<PartitaIVA>"_s + partitaIva + u"\r\n"_s;
    testo += u"<Oggetto>CONTRATTO DI FORNITURA\r\n<Argomento>CLI Contratti*\r\n"_s;
    FilePrivati::ScriviSuDisco(file, testo.toLatin1());
}

// The filled copy converted by the office suite beside it; the PDF's path, or
// empty after telling the user why not.
QString convertiPdf(const QString& docx) {
    const QFileInfo info(docx);
    const QString cartella = info.absolutePath();
    // Only the last suffix is replaced, so "Contratto_A.B.docx" gives "Contratto_A.B.pdf", the
    // name under which the converter writes its output.
    const QString pdf = cartella + u"/"_s + info.completeBaseName() + u".pdf"_s;
    const QString programma =
        Impostazioni::leggi(u"Options"_s, QString::fromLatin1(Interna::kChiaveConvertitore), u"soffice"_s)
            .toString();
    const int secondi =
        Impostazioni::leggi(u"Options"_s, QString::fromLatin1(Interna::kChiaveTempoConvertitore), 120)
            .toInt();
    // An older PDF has to go first, or the existence check below could take it for the result of
    // this conversion.
    QFile::remove(pdf);
    QProcess p;
    p.setProgram(programma);
    // A profile of its own beside the document keeps the conversion apart from an office session
    // the user may have open, which could otherwise take over the request.
    p.setArguments(
        {u"--headless"_s, u"--norestore"_s,
         u"-env:UserInstallation="_s + QUrl::fromLocalFile(cartella + u"/profilo-office"_s).toString(),
         u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, cartella, docx});
    p.start();
    if (!p.waitForStarted()) {
        Seams::prompt().warning(
            u"Attenzione: conversione in PDF non disponibile, installare il pacchetto "
            u"libreoffice-writer-nogui "
            "(comando soffice). Il contratto compilato è in "_s +
            docx);
        return {};
    }
    QString errore;
    // The setting is in seconds: 120 waits 120000 milliseconds, while 0 or less becomes -1, which
    // waits without limit. The calling thread is blocked meanwhile.
    if (!p.waitForFinished(secondi > 0 ? secondi * 1000 : -1)) {
        p.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it is
        // still running.
        p.waitForFinished();
        errore = u"tempo scaduto"_s;
    } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        errore = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (errore.isEmpty()) errore = u"codice di uscita %1"_s.arg(p.exitCode());
    } else if (!QFileInfo::exists(pdf)) {
        // An exit code of 0 is not enough: the converter can end normally without having written a
        // file.
        errore = u"il PDF non è stato prodotto"_s;
    }
    if (!errore.isEmpty()) {
        Seams::prompt().warning(u"Attenzione: conversione in PDF non riuscita ("_s + errore +
                                u"). Il contratto compilato è in "_s + docx);
        return {};
    }
    return pdf;
}

}  // namespace

namespace Interna {

// Both programs must arrive at the same name. A configured one wins; otherwise the title
// "Protocollo" and the user "banco" give "Protocollo-banco". USERNAME serves where USER is not
// set, as on Windows.
QString NomeServerProtocollo(const QString& titolo) {
    const QString impostato =
        Impostazioni::leggi(u"Options"_s, QString::fromLatin1(kChiaveServerProtocollo)).toString().trimmed();
    if (!impostato.isEmpty()) return impostato;
    QString utente = qEnvironmentVariable("USER");
    if (utente.isEmpty()) utente = qEnvironmentVariable("USERNAME");
    return titolo + u"-"_s + utente;
}

std::unique_ptr<RichiestaProtocollo> RichiestaProtocolloPredefinita() {
    return std::make_unique<RichiestaLocale>();
}

QString ArticoloRagSoc(const QString& ragSoc, const QString& codiceFiscale) {
    const QString nome = ragSoc.trimmed().toLower();
    if (nome.startsWith(u"ordine")) return u"L'"_s;
    if (nome.startsWith(u"collegio")) return u"Il "_s;
    const QString cf = codiceFiscale.trimmed();
    // A personal fiscal code has 16 characters, with the day of birth at positions 10 and 11,
    // raised by 40 for women: "41" means a woman born on the 1st, "01" a man. Other lengths, such
    // as a company's 11 digits, fall through to the feminine article.
    if (cf.size() == 16) return cf.mid(9, 2).toInt() > 31 ? u"La signora "_s : u"Il signor "_s;
    return u"La "_s;
}

// Returns the path of the Word copy, also when a PDF was made from it, and an empty text when it
// stops early. Customer, lines, services and template are all checked before the number is asked
// for, so a document that cannot be made uses up no protocol number. With annoLavoro 2024, lines
// ending on or after 1 January 2024 are taken.
QString StampaContratto(db::Connection& c, qint32 CliFor, bool pdf, int annoLavoro,
                        RichiestaProtocollo* protocollo) {
    Prompt& p = Seams::prompt();
    try {
        db::Query cli = c.query(u"SELECT * FROM CliFor WHERE Codice = ?"_s, {CliFor});
        if (!cli.next()) return {};
        auto campo = [&](const char* n) { return cli.text(QString::fromLatin1(n)); };
        const QString ragSoc = campo("RagSoc"), codFisc = campo("CodFisc"), piva = campo("Piva");
        const QStringList valori = {campo("Indirizzo"),
                                    campo("Cap"),
                                    campo("Localita"),
                                    campo("Provincia"),
                                    campo("CodiceUfficioFPA"),
                                    campo("Rappresentante"),
                                    campo("email"),
                                    campo("PEC")};
        // A second row for the same code ends the print. The call moves off the first row, which
        // is why all fields were copied before it.
        if (cli.next()) return {};
        if (valori[3].trimmed() != u"EE" &&
            (codFisc.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(codFisc.trimmed()))) {
            p.error(u"Attenzione: codice fiscale non inserito o non valido!"_s);
            return {};
        }

        std::vector<RigaDocumento> righe;
        {
            db::Query q = c.query(
                u"SELECT Contratti.*, TabPrestazioni.TipoPrestazione AS TipoServizio, ContrattiCIG.CIG AS "
                u"CodiceCIG "
                "FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice "
                "LEFT JOIN ContrattiCIG ON ContrattiCIG.IdCIG = Contratti.IdCIG "
                "WHERE Contratti.CliFor = ? AND Contratti.DataFine >= ? ORDER BY Contratti.Contratto, "
                "Contratti.Progressivo"_s,
                {CliFor, QDate(annoLavoro, 1, 1)});
            while (q.next()) {
                RigaDocumento r;
                r.Progressivo = qint32(q.integer(u"Progressivo"_s));
                r.Descrizione = q.text(u"Descrizione"_s);
                r.Prestazione = q.text(u"Prestazione"_s);
                r.CIG = q.text(u"CodiceCIG"_s).trimmed();
                r.Protocollo = q.text(u"Protocollo"_s).trimmed();
                r.Prezzo = q.amount(u"Prezzo"_s);
                r.PrezzoLicenza = q.amount(u"PrezzoLicenza"_s);
                r.Inizio = q.date(u"DataInizio"_s);
                r.Fine = q.date(u"DataFine"_s);
                righe.push_back(r);
            }
        }
        if (righe.empty()) {
            p.warning(u"Attenzione, nessun contratto valido trovato!"_s);
            return {};
        }
        // A line whose service is gone stops the document before anything is asked.
        claTabPrestazione servizio(&c);
        for (RigaDocumento& r : righe) {
            if (servizio.Cerca(r.Prestazione) != claTabPrestazione::EsitoCerca::Trovato) {
                p.warning(u"Attenzione, elaborazione interrotta: prestazione non trovata ["_s +
                          r.Prestazione + u"]!"_s);
                return {};
            }
            r.Tipo = servizio.TipoPrestazione.trimmed();
            db::Query q = c.query(
                u"SELECT TabCoContenuti.Descrizione FROM TabCoContenuti INNER JOIN ContrattiContenuti ON "
                "TabCoContenuti.Contenuto = ContrattiContenuti.Contenuto WHERE "
                "ContrattiContenuti.ProgressivoContratti "
                "= ? ORDER BY TabCoContenuti.Descrizione"_s,
                {r.Progressivo});
            while (q.next())
                if (!q.text(0).trimmed().isEmpty()) r.Contenuti << q.text(0).trimmed().toUpper();
        }
        QString proposto;
        bool conCig = false;
        // The greatest Protocollo, compared as text, becomes the default for manual entry. A
        // single line with a CIG is enough to switch the whole document to the template with the
        // CIG column.
        for (const RigaDocumento& r : righe) {
            if (!r.Protocollo.isEmpty() && r.Protocollo > proposto) proposto = r.Protocollo;
            conCig = conCig || !r.CIG.isEmpty();
        }
        const QString nomeModello = conCig ? u"CONTRATTO_LICENZADUSO_CIG"_s : u"CONTRATTO_LICENZADUSO"_s;
        const QString modello = Globale::PercorsoFileStampa(nomeModello, u".docx"_s);
        if (modello.isEmpty()) {
            QString cartella = Globale::Run().CartellaReport;
            if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
            p.error(u"Attenzione, report non trovato ("_s + cartella + nomeModello + u".docx)"_s);
            return {};
        }
        QString errore;
        std::unique_ptr<ModuloWord> documento = ModuloWord::Apri(modello, &errore);
        if (!documento) {
            p.error(u"Si è verificato un errore: "_s + modello + u": "_s + errore);
            return {};
        }

        QString numero;
        if (p.message(u"Vuoi inserire un nuovo protocollo da assegnare al contratto?"_s, Buttons::YesNo,
                      Icon::Question) == Answer::Yes) {
            if (!protocollo) return {};
            const QString richiesta =
                FilePrivati::CartellaDellaRun() + u"/Contratto"_s + QString::number(CliFor) + u".txt"_s;
            scriviRichiesta(richiesta, codFisc, piva);
            const std::optional<RichiestaProtocollo::Risposta> r =
                protocollo->Richiedi(QString::fromLatin1(kTitoloProtocollo), richiesta);
            if (!r) return {};
            const QDate data = dataRisposta(r->Data);
            // toInt gives 0 for a text that is not a number, so "12/A" is refused like a missing
            // one. An accepted "0045" dated 05/03/2024 becomes "45/2024".
            if (r->Numero.toInt() <= 0 || !data.isValid()) {
                p.warning(u"Attenzione, risposta del protocollo non valida ("_s + r->Numero + u" "_s +
                          r->Data + u")"_s);
                return {};
            }
            numero = QString::number(r->Numero.toInt()) + u"/"_s +
                     QString::number(data.year()).rightJustified(4, u'0');
        } else {
            // Cancelling and leaving the field blank both end as an empty number, which stops the
            // print without a message.
            const std::optional<QString> t =
                p.input(u"Inserisci il numero del contratto: "_s, u"Stampa contratto"_s, proposto);
            numero = t ? t->trimmed() : QString();
        }
        if (numero.isEmpty()) return {};
        if (numero.size() > 12) {
            p.warning(u"Attenzione, il numero del contratto non può superare i 12 caratteri!"_s);
            return {};
        }

        documento->ImpostaCampi(u"Contratto"_s, numero);
        documento->ImpostaCampi(u"DataContratto"_s, Seams::today().toString(u"dd/MM/yyyy"_s));
        documento->ImpostaCampi(u"RagSoc"_s, ragSoc);
        documento->ImpostaCampi(u"Indirizzo"_s, valori[0]);
        documento->ImpostaCampi(u"Cap"_s, valori[1]);
        documento->ImpostaCampi(u"LocalitaProvincia"_s, valori[2] + u" - "_s + valori[3]);
        documento->ImpostaCampi(u"CodiceFiscale"_s, codFisc);
        documento->ImpostaCampi(u"PartitaIva"_s, piva);
        documento->ImpostaCampi(u"CodiceUfficio"_s, valori[4]);
        documento->ImpostaCampi(u"Presidente"_s, valori[5]);
        documento->ImpostaCampi(u"Email"_s, valori[6]);
        documento->ImpostaCampi(u"Pec"_s, valori[7]);
        documento->ImpostaCampi(u"ArticoloRagSoc"_s, ArticoloRagSoc(ragSoc, codFisc));

        const bool tabella = documento->TrovaTabella(u"APPLICATIVI"_s);
        if (tabella) {
            // The CIG column pushes the later ones right by one, and types G, F and 1 use a
            // different pair of price columns. Without CIG an ordinary line has its prices in 2
            // and 3 and its dates in 5; with CIG a type G line has them in 4 and 5 and in 6.
            const int s = conCig ? 1 : 0;
            int riga = 2;
            for (const RigaDocumento& r : righe) {
                documento->ScriviCella(
                    riga, 1, r.Contenuti.isEmpty() ? r.Descrizione.toUpper() : r.Contenuti.join(u" - "_s));
                if (conCig) documento->ScriviCella(riga, 2, r.CIG.toUpper());
                const bool consumo = QStringList{u"G"_s, u"F"_s, u"1"_s}.contains(r.Tipo);
                documento->ScriviCella(riga, (consumo ? 3 : 2) + s,
                                       Globale::TestoEuro(r.PrezzoLicenza, true));
                documento->ScriviCella(riga, (consumo ? 4 : 3) + s, Globale::TestoEuro(r.Prezzo, true));
                if (r.Inizio.isValid() && r.Fine.isValid())
                    documento->ScriviCella(riga, 5 + s,
                                           u"DAL "_s + r.Inizio.toString(u"dd/MM/yyyy"_s) + u"\nAL "_s +
                                               r.Fine.toString(u"dd/MM/yyyy"_s));
                else
                    p.warning(u"Attenzione, data inizio o fine contratto non inserite!"_s);
                ++riga;
            }
        }
        const QString copia = FilePrivati::CartellaDellaRun() + u"/Contratto_"_s +
                              Condivisa::FiltraCaratteri(ragSoc, u"FN"_s) + u".docx"_s;
        if (!documento->Salva(copia, &errore)) {
            p.error(u"Si è verificato un errore: "_s + copia + u": "_s + errore);
            return {};
        }
        // The number on every listed line, together.
        if (tabella) {
            // Reached only once the copy is on disk, so a failed save leaves the contract lines
            // unchanged. One transaction covers them all, so they never end up with different
            // numbers. Without the table in the template, no line is updated.
            db::Transaction t(c);
            for (const RigaDocumento& r : righe)
                AggiornaContrattoProgressivo(c, r.Progressivo, {{u"Protocollo"_s, numero}});
            t.commit();
        }
        if (!pdf) {
            Seams::desktop().open(copia);
            return copia;
        }
        const QString filePdf = convertiPdf(copia);
        // convertiPdf has already told the user; the Word copy and the recorded number remain
        // valid, so its path is still returned.
        if (filePdf.isEmpty()) return copia;
        // The clipboard needs a GUI application, so the cast skips this step under a plain
        // QCoreApplication. setMimeData takes ownership of dati, which must not be deleted here.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            auto* dati = new QMimeData;
            dati->setUrls({QUrl::fromLocalFile(filePdf)});
            QGuiApplication::clipboard()->setMimeData(dati);
        }
        p.info(u"Contratto esportato in formato PDF ["_s + filePdf + u"] e copiato negli appunti"_s);
        return copia;
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

}  // namespace Interna
