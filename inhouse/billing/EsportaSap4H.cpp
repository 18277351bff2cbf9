// The export of the listed documents' customers, and on request of the
// documents, to the cloud ERP: every document and its customer checked, each
// customer sent once per run, each send made through the queue of calls with
// no transaction open (so that every question is asked outside one), the
// answers stored with SapCliFor4H and the Travaso of customer and document.

#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/NumeroFattura.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse/billing/ClienteErp.h"
#include "inhouse/billing/RigheDocumentoSap.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A stop of the export: its message was logged and shown.
struct InterruzioneEsportaSap4H {};

QString gma(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}
QString iso(const QDate& d) {
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}
// A period text of the competence rules ("dd/mm/yyyy", the no-data marker or empty) as "yyyy-mm-dd".
QString isoDaTesto(const QString& t) {
    return iso(QDate::fromString(t, u"dd/MM/yyyy"_s));
}
QString euro(const Amount& a) {
    return u"€ "_s + a.format(2);
}

}  // namespace

QString claFendriFatt::Ripeti(int n, const QString& testo) {
    return n > 0 ? testo.repeated(n) : QString();
}

QString claFendriFatt::ImportoSap4H(const Amount& importo, const QString& segno) {
    return (importo.abs().toPlain(2) + segno).trimmed();
}

QString claFendriFatt::EsitoInvio(const QString& esito, int lunghezza) {
    const QString r = u"<DataInvio>"_s + Seams::now().toString(u"yyyy-MM-dd HH:mm"_s) +
                      u"</DataInvio><Esito>"_s + esito.trimmed() + u"</Esito><Utente>"_s +
                      Globale::Run().UtenteCorrente.Nome + u"</Utente><CurMachine>"_s +
                      DllCalls::GetNomeComputer() + u"</CurMachine>"_s;
    return r.right(qMax(0, lunghezza));
}

QString claFendriFatt::CartellaSap4H(const QString& codiceEnte, const QString& sottocartella) {
    if (codiceEnte.trimmed().isEmpty()) {
        Seams::prompt().error(u"Attenzione, codice ente non configurato!"_s);
        return {};
    }
    QString percorso = Globale::Run().CartellaRadice;
    if (!percorso.isEmpty() && !percorso.endsWith(u'/')) percorso += u'/';
    QStringList livelli{u"Sap4Hana"_s, codiceEnte.trimmed()};
    if (!sottocartella.trimmed().isEmpty()) livelli << sottocartella.trimmed();
    for (const QString& l : livelli) {
        percorso += l + u'/';
        if (!QDir().mkpath(percorso)) {
            Seams::prompt().error(u"Si è verificato un errore: impossibile creare la cartella "_s + percorso);
            return percorso;
        }
    }
    return percorso;
}

void claFendriFatt::ScriviLogSap4H(const QString& messaggio, const QString& contesto, int stile) {
    const QString riga = Seams::now().toString(u"dd/MM/yy HH:mm"_s) + u" - "_s + messaggio;
    Warnings += riga + kCrLf;
    if (!fileLogSap4H_.isEmpty()) {
        QFile f(fileLogSap4H_);
        // A log that cannot be written is skipped: the message still reaches Warnings and its box.
        if (f.open(QIODevice::Append)) f.write((riga + kCrLf).toUtf8());
    }
    if (stile == 16 || stile == 64)
        Seams::prompt().message(messaggio + kCrLf + kCrLf + contesto, Buttons::Ok,
                                stile == 16 ? Icon::Critical : Icon::Information);
    Warnings += messaggio + kCrLf + kCrLf + contesto;
}

QString claFendriFatt::TrovaBusinessPartner(qint32 Codice, const QString& CodFisc, const QString& Piva) {
    try {
        db::Connection* c = connessione();
        if (!c) return {};
        db::Query q = c->query(
            u"SELECT BusinessPartner FROM SapCliFor4H WHERE Codice = ? AND COALESCE(CodFisc, '') = ? "
            u"AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
            {Codice, CodFisc, Piva});
        return q.next() ? q.text(u"BusinessPartner"_s).trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

QString claFendriFatt::ImportaClientiSap4H() {
    Prompt& p = Seams::prompt();
    if (p.message(u"Confermi l'importazione dei clienti di Sap Cedacri fino al 16/06/2022?"_s, Buttons::YesNo,
                  Icon::Question) == Answer::No)
        return {};
    try {
        db::Connection* c = connessione();
        if (!c) return {};
        // Every mismatch in one summary, not a box each.
        QStringList diversi;
        db::Query q = c->query(
            u"SELECT L.CodiceSap, L.Cliente, (SELECT S.BusinessPartner FROM SapCliFor4H S WHERE S.CodiceSap "
            u"= "
            u"L.CodiceSap AND S.Id = (SELECT MIN(T.Id) FROM SapCliFor4H T WHERE T.CodiceSap = L.CodiceSap)) "
            u"AS BusinessPartner, (SELECT COUNT(*) FROM SapCliFor4H U WHERE U.CodiceSap = L.CodiceSap) AS N "
            u"FROM SapCliFor4HClientiItaliani L WHERE SUBSTR(L.CodiceSap, 1, 3) = '005' ORDER BY L.Id"_s);
        while (q.next()) {
            if (q.integer(u"N"_s) == 0) continue;
            const QString nostro = q.text(u"BusinessPartner"_s).trimmed(),
                          loro = q.text(u"Cliente"_s).trimmed();
            if (nostro != loro)
                diversi << q.text(u"CodiceSap"_s).trimmed() + u": "_s + loro + u" <> "_s +
                               (nostro.isEmpty() ? u"(vuoto)"_s : nostro);
        }
        if (!diversi.isEmpty())
            p.warning(u"Business Partner diversi da quelli dell'elenco clienti ("_s +
                      QString::number(diversi.size()) + u"):"_s + kCrLf + diversi.join(kCrLf));
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    return {};
}

// One run of the export: the period's documents read and confirmed, then for
// each document its customer checked and sent once, then (on request) the
// document checked and sent.
class claFendriFatt::EsportazioneErp {
  public:
    EsportazioneErp(claFendriFatt& f, db::Connection& c, const Sap4H::Impostazioni& imp, bool fatture,
                    bool debug, int stileOk)
        : f_(f),
          c_(c),
          p_(Seams::prompt()),
          imp_(imp),
          fatture_(fatture),
          debug_(debug),
          stileOk_(stileOk),
          prestazioni_(c) {}
    // The period and the documents of the selection read, the run confirmed;
    // false: nothing to do.
    bool Prepara(const QVariant& DataInizio, const QVariant& DataFine, const QVariant& NumIni,
                 const QVariant& NumFin, const SelezioneDocumenti& W);
    // Every document sent, then the closing message.
    void Esegui();

  private:
    // What the checks of the current document found.
    struct Corrente {
        QString cf, piva, nomeSap, ricerca, paese, conto, codiceSap, pagSapCliente, azione, tipoDoc;
        bool morvane = false, giaInviato = false;
        claCliFor cli;
        Sap4H::ChiaveDocumento chiaveDoc;
        std::vector<RigaDocumentoSap> righe;
    };
    struct Inviato {
        qint32 codice;
        QString codFisc, piva;
    };

    [[noreturn]] void stop(const QString& t);
    void chiedi(const QString& t, Icon i = Icon::Question, std::optional<Answer> predefinita = {});
    void log(const QString& messaggio, const QString& contesto, int stile) {
        f_.ScriviLogSap4H(messaggio, contesto, stile);
    }
    void esportaDocumento(const DocumentoSap& doc);
    void controllaCliente(const DocumentoSap& doc);
    void confrontaEsportati(const DocumentoSap& doc);
    void inviaCliente(const DocumentoSap& doc);
    void componiCliente(Sap4H::MessaggioCliente& m);
    void controllaDocumento(const DocumentoSap& doc);
    void inviaDocumento(const DocumentoSap& doc);
    void componiRate(const DocumentoSap& doc, Sap4H::MessaggioFattura& m, const QString& bp,
                     const QString& numeroDoc, const QString& riferimento);
    Amount componiRighe(const DocumentoSap& doc, Sap4H::MessaggioFattura& m, const QString& riferimento);
    void controllaTotali(const DocumentoSap& doc, const Amount& totaleRighe);
    QString travaso(const DocumentoSap& doc);

    claFendriFatt& f_;
    db::Connection& c_;
    Prompt& p_;
    const Sap4H::Impostazioni& imp_;
    const bool fatture_, debug_;
    const int stileOk_;
    QDate dal_, al_;
    std::vector<DocumentoSap> documenti_;
    std::vector<Inviato> inviati_;
    PrestazioniSap prestazioni_;
    int nClienti_ = 0, nDocumenti_ = 0;
    Amount totaleRun_;
    QString rif_, pivaMorvane_, numerazione_;
    std::unique_ptr<FileSap> diagnostica_;
    Corrente d_;
};

void claFendriFatt::EsportazioneErp::stop(const QString& t) {
    log(t, rif_, 16);
    throw InterruzioneEsportaSap4H{};
}

void claFendriFatt::EsportazioneErp::chiedi(const QString& t, Icon i, std::optional<Answer> predefinita) {
    if (p_.message(t, Buttons::YesNo, i, {}, predefinita) != Answer::Yes) throw InterruzioneEsportaSap4H{};
}

bool claFendriFatt::EsportazioneErp::Prepara(const QVariant& DataInizio, const QVariant& DataFine,
                                             const QVariant& NumIni, const QVariant& NumFin,
                                             const SelezioneDocumenti& W) {
    db::Connection& c = c_;
    Prompt& p = p_;
    // 3. The period.
    dal_ = DataDaValore(DataInizio);
    al_ = DataDaValore(DataFine);
    if (!dal_.isValid()) {
        log(u"Manca periodo di inizio export!"_s, {}, 16);
        return false;
    }
    if (!al_.isValid()) {
        log(u"Manca periodo di fine export!"_s, {}, 16);
        return false;
    }

    const QString from =
        W.from.isEmpty() ? u"Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"_s : W.from;
    auto dove = [&](const QString& altro) {
        QString w = W.condizione.trimmed();
        if (!altro.isEmpty()) w = w.isEmpty() ? altro : u'(' + w + u") AND "_s + altro;
        return w.isEmpty() ? QString() : u" WHERE "_s + w;
    };

    try {
        // 4. A period already exported.
        const QDate ultima = DataDaValore(c.scalar(u"SELECT MAX(DataInizioExport) FROM SapCliFor4H"_s));
        if (ultima.isValid() && ultima >= dal_ && ultima <= al_ &&
            p.message(
                u"Attenzione, esportazione già effettuata dal "_s + gma(ultima) + u", Vuoi continuare?"_s,
                Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return false;
        // 5. Italian customers without a full fiscal code on a document of register 4.
        QVariantList v = W.valori;
        v << 4;
        db::Query senzaCF =
            c.query(u"SELECT DISTINCT Ricevute.CliFor, Ricevute.CodFisc, Ricevute.Piva FROM "_s + from +
                        dove(u"Ricevute.IvaReg = ? AND ((Ricevute.CodFisc IS NULL OR "
                             u"LENGTH(Ricevute.CodFisc) < 11) AND CliFor.Provincia <> 'EE')"_s),
                    v);
        if (senzaCF.next()) {
            log(u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s, {}, 16);
            return false;
        }
        senzaCF = db::Query();
        // 6. The documents.
        db::Query q = c.query(u"SELECT "_s + kColonneDocumentoSap + u" FROM "_s + from + dove({}) +
                                  u" ORDER BY Ricevute.Anno, Ricevute.IvaReg, Ricevute.NumReg"_s,
                              W.valori);
        while (q.next()) documenti_.push_back(LeggiDocumentoSap(q));
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
    if (documenti_.empty()) {
        log(u"Non esistono fatture selezionate da esportare!"_s, {}, 16);
        return false;
    }
    // 7. The confirmation.
    auto numero = [](const QVariant& n) { return n.isValid() && !n.toString().trimmed().isEmpty(); };
    QString conferma = u"Confermi l'esportazione per SAP di tutte le ANAGRAFICHE "_s +
                       (fatture_ ? u" + FATTURE "_s : QString()) + u" dal "_s + gma(dal_) + u" al "_s +
                       gma(al_);
    if (numero(NumIni))
        conferma += kCrLf + u" Dal Numero "_s + QString::number(NumIni.toString().trimmed().toLongLong());
    if (numero(NumFin))
        conferma += kCrLf + u" Al Numero "_s + QString::number(NumFin.toString().trimmed().toLongLong());
    return p.message(conferma + u'?', Buttons::YesNo, Icon::Question) == Answer::Yes;
}

void claFendriFatt::EsportazioneErp::Esegui() {
    // 8. The diagnostic file, the client for the whole run.
    const QDir cartella(
        Impostazioni::leggi(u"Interna"_s, u"CartellaSap"_s, Globale::Run().CartellaRadice).toString());
    diagnostica_ = std::make_unique<FileSap>(cartella.filePath(u"FileFattureFendri_Debug.txt"_s));
    Sap4H::ClienteErpHttps clienteHttps(imp_);
    Sap4H::ClienteErp* precedente = Sap4H::ClienteCorrente();
    if (!precedente) Sap4H::ImpostaClienteCorrente(&clienteHttps);
    struct RipristinaCliente {
        Sap4H::ClienteErp* p;
        ~RipristinaCliente() { Sap4H::ImpostaClienteCorrente(p); }
    } ripristina{precedente};

    pivaMorvane_ = Impostazioni::leggi(u"Interna"_s, u"SapPivaMorvane"_s).toString().trimmed();
    try {
        numerazione_ = Globale::Abilitazioni().NumerazioneFatture();
        for (const DocumentoSap& doc : documenti_) esportaDocumento(doc);
        // The end of the run: an ERP customer number held twice.
        rif_.clear();
        db::Query d = c_.query(
            u"SELECT CodiceSap, COUNT(*) AS NumRec FROM SapCliFor4H GROUP BY CodiceSap HAVING COUNT(*) > 1"_s);
        if (d.next()) {
            const QString t = u"Attenzione, Cliente duplicato su SAP! "_s + d.text(u"CodiceSap"_s) +
                              u" Nro="_s + QString::number(d.integer(u"NumRec"_s));
            d = db::Query();
            log(t, {}, 16);
        } else {
            d = db::Query();
            log(u"Esportazione completata per Clienti "_s + QString::number(nClienti_) + kCrLf +
                    QString::number(nDocumenti_) + u" documenti (Totale: "_s + euro(totaleRun_) + u')',
                {}, 64);
        }
    } catch (const InterruzioneEsportaSap4H&) {
    } catch (const std::exception& e) {
        const QString t = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        log(t, rif_, -1);
        p_.error(t);
    }
}

void claFendriFatt::EsportazioneErp::esportaDocumento(const DocumentoSap& doc) {
    rif_.clear();
    d_ = Corrente();
    controllaCliente(doc);
    confrontaEsportati(doc);
    // 15. The customer's send.
    if (!d_.giaInviato) inviaCliente(doc);
    controllaDocumento(doc);
    // 19.
    if (!fatture_) return;
    inviaDocumento(doc);
}

// The customer of the document, its fiscal code and VAT number, its ERP
// account and payment terms.
void claFendriFatt::EsportazioneErp::controllaCliente(const DocumentoSap& doc) {
    claCliFor& cli = d_.cli;
    QString& rif = rif_;
    // 1-2. The customer and the reference text of every message of the document.
    if (cli.Cerca(doc.CliFor, &c_) != claCliFor::EsitoCerca::Trovato)
        stop(u"Cliente non trovato ("_s + QString::number(doc.CliFor) + u')');
    d_.cf = doc.CodFisc;
    d_.piva = doc.Piva;
    const QString &cf = d_.cf, &piva = d_.piva;
    log(Ripeti(160, u"-"_s), {}, -1);
    rif = cli.RagSoc + u'|' + QString::number(cli.Codice) + u'|' + cli.CodFisc + u'|' + cli.Piva + u'|' +
          doc.Tipo + u'|' + QString::number(doc.NumReg) + u'|' + QString::number(doc.IvaReg) + u'|' +
          gma(doc.DataReg) + u'|' + cf + u'|' + piva + kCrLf + cli.Travaso + kCrLf + doc.Travaso + u'|';
    log(rif, {}, -1);
    // 3-4. Fiscal code and VAT number.
    if (cf.isEmpty() && piva.isEmpty())
        stop(u"Codice Fiscale e Partita IVA mancanti su testata FatturaPA!"_s);
    if (piva.size() == 11 || cf.size() > 10) {
        if (!Globale::ControllaCodiceFiscale(cf)) stop(u"Errore nel codice fiscale"_s);
        if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) stop(u"Errore nella partita iva"_s);
        if (cli.Piva.trimmed() != piva || cli.CodFisc.trimmed() != cf)
            log(u"CF e/o Piva anagrafici <> da fattura!"_s, rif, 64);
    } else {
        chiedi(u"Cliente senza codice fiscale/partita iva "_s + rif + u" Confermi?"_s, Icon::Warning);
    }
    // 5-7. The customer's values.
    d_.nomeSap = AbbreviaRagSoc(cli.RagSoc.toUpper());
    d_.ricerca = FiltraCaratteri(d_.nomeSap, true);
    if (cf.size() == 16 && (cli.Cognome.trimmed().isEmpty() || cli.Nome.trimmed().isEmpty()))
        stop(u"Cognome e/o Nome mancanti per 'Persona Fisica'!"_s);
    const bool italiano = cli.Provincia.trimmed() != u"EE"_s;
    if (italiano) {
        if (cli.Provincia.trimmed().isEmpty()) stop(u"Provincia mancante"_s);
        if (cf.isEmpty()) stop(u"Codice Fiscale mancante su Cliente Italia"_s);
        d_.paese = u"IT"_s;
        d_.conto = u"0173000000"_s;
    } else {
        d_.paese = cli.IdPaese.trimmed();
        if (d_.paese.isEmpty()) stop(u"IdPese vuoto"_s);
        d_.conto = IsPaeseUE(d_.paese) ? u"0173005000"_s : u"0173006000"_s;
    }
    if (doc.CliFor >= 10000) stop(u"Errore codice cliente > 9999"_s);
    d_.codiceSap =
        (piva.isEmpty() ? u"005011"_s : u"005111"_s) + QString::number(doc.CliFor).rightJustified(4, u'0');
    d_.morvane = !pivaMorvane_.isEmpty() && cli.Piva.trimmed() == pivaMorvane_;
    // 8. Split payment.
    const bool conSP = doc.ImportoIVASP && !doc.ImportoIVASP->isZero();
    const QString contestoSP = rif + kCrLf + u"Segnalare a Pelmora per sicurezza"_s;
    if (cli.FlSplitPayment && !conSP)
        log(u"Attenzione, Cliente Split Payment (su anagrafica) con IVA 'normale'"_s, contestoSP, 64);
    if (!cli.FlSplitPayment && conSP)
        log(u"Attenzione, Cliente senza Split Payment (su anagrafica) con IVA Split Payment"_s, contestoSP,
            64);
    // 9. The customer's payment terms.
    claTabPag pagCliente;
    if (pagCliente.Cerca(cli.CodPag, &c_) != claTabPag::EsitoCerca::Trovato)
        stop(u"CodPag cliente mancante! "_s + cli.CodPag);
    d_.pagSapCliente = CodPagSap(cli.CodPag, false);
    if (d_.pagSapCliente.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag);
}

// What the ERP already holds of the customer, and the document's kind.
void claFendriFatt::EsportazioneErp::confrontaEsportati(const DocumentoSap& doc) {
    const QString& rif = rif_;
    const QString &cf = d_.cf, &piva = d_.piva, &codiceSap = d_.codiceSap, &conto = d_.conto;
    // 10-11. What the ERP already holds of the customer.
    if (c_.scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H WHERE Codice = ?"_s, {doc.CliFor}) > 2)
        stop(u"Attenzione, cliente esportato con CF e/o Piva diversi!"_s);
    d_.azione = u"XD01"_s;
    {
        db::Query s = c_.query(
            u"SELECT RagSocSap, CodiceSap, MastroSap, DataInizioExport FROM SapCliFor4H WHERE Codice "
            u"= ? "
            u"AND COALESCE(CodFisc, '') = ? AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
            {doc.CliFor, cf, piva});
        if (s.next()) {
            const QString nome = s.text(u"RagSocSap"_s).trimmed(), codice = s.text(u"CodiceSap"_s).trimmed(),
                          mastro = s.text(u"MastroSap"_s).trimmed();
            const QDate primo = s.date(u"DataInizioExport"_s);
            s = db::Query();
            if (nome != d_.nomeSap.trimmed())
                log(u"La ragione sociale del cliente è variata dall'ultimo export"_s + kCrLf + nome + kCrLf +
                        d_.nomeSap,
                    rif, 16);
            if (codice != codiceSap || mastro != conto) {
                log(u"CodiceClienteSap e/o MastroSap variati dall'ultimo export impossibile esportare"_s +
                        kCrLf + codice + u'-' + codiceSap + kCrLf + mastro + u'-' + conto,
                    rif, 16);
                chiedi(u"CodCliEsterno calcolato "_s + codiceSap + u" incoerente con il primo inviato "_s +
                           codice + kCrLf + u"Vuoi continuare l'invio a Sap4H?"_s,
                       Icon::Question);
            }
            if (mastro != conto) {
                const QString t = u"MastroSap variati dall'ultimo export"_s + kCrLf + mastro + u'-' + conto;
                log(t, rif, 16);
                chiedi(t + kCrLf + u"Vuoi continuare l'invio fatture a Sap4H?"_s);
            }
            if (primo.isValid() && primo < dal_) {
                d_.azione = u"XD02"_s;
            } else if (!primo.isValid()) {
                d_.azione = u"XD02"_s;
                log(u"Attenzione, il cliente è già stato esportato "_s, rif, 64);
            }
        }
    }
    // 12-14.
    for (const Inviato& i : inviati_)
        if (i.codice == doc.CliFor && i.codFisc == cf.left(16) && i.piva == piva.left(11))
            d_.giaInviato = true;
    if (d_.cli.Stato.trimmed() == u"C"_s) log(u"Cliente CESSATO! "_s, rif, 64);
    if (doc.IvaReg != 4 || (doc.Tipo != u"F"_s && doc.Tipo != u"N"_s)) stop(u"Manca tipo documento Sap"_s);
    d_.tipoDoc = doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s;
    d_.chiaveDoc = {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg};
}

// The customer's message sent (or logged in debug mode) and its answer judged.
void claFendriFatt::EsportazioneErp::inviaCliente(const DocumentoSap& doc) {
    const QString& rif = rif_;
    const QString &cf = d_.cf, &piva = d_.piva;
    ++nClienti_;
    inviati_.push_back({doc.CliFor, cf.left(16), piva.left(11)});
    Sap4H::InvioCliente invio;
    invio.codice = doc.CliFor;
    invio.codFisc = cf;
    invio.piva = piva;
    invio.ragSoc = d_.cli.RagSoc;
    invio.ragSocSap = d_.nomeSap;
    invio.codiceSap = d_.codiceSap;
    invio.mastroSap = d_.conto;
    invio.dataInizioExport = dal_;
    invio.documento = d_.chiaveDoc;
    invio.travasoDocumento = doc.Travaso;
    {
        db::Query s = c_.query(
            u"SELECT Id, BusinessPartner FROM SapCliFor4H WHERE Codice = ? AND COALESCE(CodFisc, "
            u"'') = ? "
            u"AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
            {doc.CliFor, cf, piva});
        if (s.next()) {
            invio.azione = u"XD02"_s;
            invio.idRiga = s.integer(u"Id"_s);
            invio.partnerPrecedente = s.text(u"BusinessPartner"_s).trimmed();
            s = db::Query();
            if (invio.partnerPrecedente.isEmpty()) stop(u"Attenzione, Business Partner mancante"_s);
        } else {
            invio.azione = u"XD01"_s;
        }
    }
    Sap4H::MessaggioCliente& m = invio.messaggio;
    m.Operazione = invio.azione == u"XD01"_s ? u"C"_s : u"M"_s;
    m.BusinessPartner = invio.partnerPrecedente;
    componiCliente(m);

    if (debug_) {
        log(u"[DEBUG] Messaggio cliente non inviato: "_s + QString::fromUtf8(m.Json()), rif, -1);
        return;
    }
    const Sap4H::EsitoInvio e = Sap4H::InviaCliente(c_, invio);
    if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
    const QString testo = Sap4H::TestoRisposta(e.voci, true);
    const Sap4H::EsitoCliente v = Sap4H::ValutaCliente(e.voci, invio.azione, invio.partnerPrecedente);
    const QString bp = invio.azione == u"XD01"_s ? v.chiave : invio.partnerPrecedente;
    if (v.partnerDiverso)
        log(u"BP attuale (Sap) ["_s + v.chiave + u"] diverso da BP precedente (Fendri) ["_s +
                invio.partnerPrecedente + u']',
            rif, 16);
    else if (v.riuscito)
        log(u"[AnagOK]:|"_s + invio.azione + u'|' + bp + u'|' + testo, rif, stileOk_);
    else if (v.codice == u"001"_s)
        log(u"[ErroreAnag] "_s + testo, rif, 16);
    else
        log(u"[ErroreAnag] ReturnCode non valorizzato! "_s + testo, rif, 16);
    if (!v.riuscito) {
        log(travaso(doc), rif, -1);
        throw InterruzioneEsportaSap4H{};
    }
    log(u"[InvioAnagrafica] |"_s + invio.azione + u'|' + bp + u'|' + testo, rif, stileOk_);
}

// The customer message's fields after its operation and partner.
void claFendriFatt::EsportazioneErp::componiCliente(Sap4H::MessaggioCliente& m) {
    const claCliFor& cli = d_.cli;
    const QString &cf = d_.cf, &piva = d_.piva, &paese = d_.paese;
    if (paese != u"IT"_s && paese != u"SM"_s) stop(u"IDPaese del cliente non previsto"_s);
    m.ClasseCliente = paese == u"IT"_s ? u"CNAZ"_s : u"CEUE"_s;
    m.Raggruppamento = m.ClasseCliente;
    m.NumeroEsterno = d_.codiceSap;
    m.Nome1 = d_.nomeSap.left(40);
    m.Nome2 = d_.nomeSap.mid(40, 40).trimmed();
    m.TermineRicerca1 = d_.ricerca.left(20);
    m.Via = cli.Indirizzo;
    m.Cap = paese == u"SM"_s ? u"0"_s : cli.Cap;
    m.Citta = cli.Localita;
    m.Paese = paese;
    m.Regione = paese == u"SM"_s ? QString() : cli.Provincia;
    if (paese == u"IT"_s) {
        if (!piva.isEmpty()) m.AggiungiNumeroFiscale(u"IT"_s + piva, u"IT0"_s);
        if (!cf.isEmpty()) m.AggiungiNumeroFiscale(cf, u"IT1"_s);
        if (!cli.CodiceUfficioFPA.trimmed().isEmpty())
            m.AggiungiNumeroFiscale(cli.CodiceUfficioFPA.trimmed(), u"IT4"_s);
    } else if (!piva.isEmpty()) {
        m.AggiungiNumeroFiscale(u"SM"_s + piva, paese + u'0');
    }
    m.CondizioniPagamento = d_.pagSapCliente;
    m.ContoRiconciliazione = d_.conto;
    if (m.CondizioniPagamento.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag);
}

// The document's payment terms, its lines read and the customer item's key.
void claFendriFatt::EsportazioneErp::controllaDocumento(const DocumentoSap& doc) {
    const QString& rif = rif_;
    // 16. The document's payment terms.
    claTabPag pag;
    if (pag.Cerca(doc.CodPag, &c_) != claTabPag::EsitoCerca::Trovato)
        stop(u"CodPag documento mancante|"_s + doc.CodPag + u'|');
    if (CodPagSap(doc.CodPag, true).isEmpty()) {
        log(u"CodPagSap documento mancante|"_s + doc.CodPag + u'|', rif, 16);
        chiedi(u"Confermi l'export del codice di pagamento anagrafico?"_s);
        if (CodPagSap(d_.cli.CodPag, true).isEmpty())
            stop(u"CodPagSap cliente (sostituito al documento) mancante|"_s + d_.cli.CodPag + u'|');
    }
    // 17. The lines.
    d_.righe = LeggiRigheDocumentoSap(c_, doc.Anno, doc.Tipo, doc.NumReg, doc.IvaReg);
    if (d_.righe.empty()) stop(u"Documento senza righe"_s);
    // 18. The customer item's key.
    const Amount ivaSP = doc.ImportoIVASP.value_or(Amount());
    Amount importoCliente = doc.Totale.value_or(Amount()) - ivaSP;
    if (ChiaveContabile(importoCliente, true, doc.Tipo).isEmpty() || importoCliente < Amount())
        log(u"Importi incoerenti con tipo documento"_s, rif, 16);
}

QString claFendriFatt::EsportazioneErp::travaso(const DocumentoSap& doc) {
    return c_
        .scalar(
            u"SELECT Travaso FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND "
            u"NumReg = ?"_s,
            {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg})
        .toString();
}

// The document's message composed, checked, then sent (or logged in debug mode)
// and its answer judged.
void claFendriFatt::EsportazioneErp::inviaDocumento(const DocumentoSap& doc) {
    const QString& rif = rif_;
    const QString bp = f_.TrovaBusinessPartner(doc.CliFor, d_.cf, d_.piva);
    if (bp.isEmpty()) stop(u"Business Partner non valorizzato!"_s);
    const QString numeroDoc =
        Globale::NumeroFattura(c_, doc.Anno, doc.NumReg, doc.IvaReg, numerazione_).trimmed();
    const QString riferimento = QString::number(doc.DataReg.year()) + numeroDoc;
    Sap4H::InvioDocumento invio;
    invio.partner = bp;
    invio.documento = d_.chiaveDoc;
    Sap4H::MessaggioFattura& m = invio.messaggio;
    m.NumeroDocumento = numeroDoc;
    m.TipoDocumento = d_.tipoDoc;
    m.DataDocumento = m.DataRegistrazione = iso(doc.DataReg);
    m.Riferimento = riferimento;
    componiRate(doc, m, bp, numeroDoc, riferimento);
    (void)f_.CalcolaTotaleIVA(doc.Anno, doc.Tipo, doc.IvaReg, int(doc.NumReg), false);
    if (f_.RiepilogoIVA.isEmpty()) stop(u"Nessun dettaglio IVA per il documento"_s);
    const Amount totaleRighe = componiRighe(doc, m, riferimento);
    controllaTotali(doc, totaleRighe);

    if (debug_) {
        log(u"[DEBUG] Messaggio documento non inviato: "_s + QString::fromUtf8(m.Json()), rif, -1);
        return;
    }
    const Sap4H::EsitoInvio e = Sap4H::InviaDocumento(c_, invio);
    if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
    const QString testo = Sap4H::TestoRisposta(e.voci, false);
    const Sap4H::EsitoDocumento v = Sap4H::ValutaDocumento(e.voci, numeroDoc);
    if (v.codice == u"000"_s || v.codice == u"002"_s) {
        if (v.numeroErp.isEmpty()) log(u"Numero documento Sap non restituito"_s, rif, 16);
    } else if (v.codice == u"001"_s) {
        log(u"[Errore Invio Fattura] "_s + testo, rif, 16);
    } else {
        log(u"[Errore Invio Fattura] ReturnCode non valorizzato! "_s + testo, rif, 16);
    }
    if (v.riuscito) {
        log(u"[Invio Fattura]"_s + d_.azione + u'|' + bp + u'|' + testo, rif, stileOk_);
    } else {
        log(travaso(doc), rif, -1);
        chiedi(u"Attenzione, errore in invio fattura "_s + kCrLf + testo +
                   u"Vuoi continuare con la prossima fattura?"_s,
               Icon::Question);
    }
}

// The instalments of the payment terms, whose sum must be the document's.
void claFendriFatt::EsportazioneErp::componiRate(const DocumentoSap& doc, Sap4H::MessaggioFattura& m,
                                                 const QString& bp, const QString& numeroDoc,
                                                 const QString& riferimento) {
    const QString segnoCliente = doc.Tipo == u"N"_s ? u"-"_s : QString();
    const Amount ivaSP = doc.ImportoIVASP.value_or(Amount());
    claTabPag rate;
    const Amount ivaRate = doc.ImportoIVA.value_or(Amount()) - ivaSP;
    (void)rate.CalcolaRate(doc.CodPag, doc.DataReg, doc.Imponibile.value_or(Amount()), ivaRate, &c_);
    Amount somma;
    const QString testo = (doc.Tipo == u"N"_s ? u"Nota Credito"_s : u"Fattura"_s) + u" Nr. "_s + numeroDoc +
                          u" del "_s + gma(doc.DataReg);
    for (int i = 1; i <= rate.Count(); ++i) {
        const claTabPagRiga& r = rate.Item(i);
        Sap4H::VoceRata& v = m.NuovaRata();
        v.BusinessPartner = bp;
        v.Testo = testo;
        v.Importo = v.ImportoDivisaLocale = ImportoSap4H(r.Importo, segnoCliente);
        v.Scadenza = iso(r.Scadenza);
        v.Riferimento = riferimento;
        somma += r.Importo;
    }
    if (doc.Imponibile.value_or(Amount()) + ivaRate != somma)
        stop(u"Attenzione, il totale documento ["_s + euro(doc.Totale.value_or(Amount())) +
             u"] non corrisponde al totale pagamenti ["_s + euro(somma) + u']');
}

// The revenue line of every document line; the sum of their amounts.
Amount claFendriFatt::EsportazioneErp::componiRighe(const DocumentoSap& doc, Sap4H::MessaggioFattura& m,
                                                    const QString& riferimento) {
    const QString& rif = rif_;
    const QString segnoRicavo = doc.Tipo == u"N"_s ? QString() : u"-"_s;
    const bool colonne = doc.Anno > 2019 || (doc.Anno == 2019 && doc.DataReg.month() >= 10);
    Amount totaleRighe;
    for (const RigaDocumentoSap& rg : d_.righe) {
        const claTabPrestazione* ps = prestazioni_.Trova(rg.Codice);
        if (!ps) stop(u"Prestazione inesistente sulla fattura"_s);
        const claTabPrestazione& s = *ps;
        if (s.CodicePelmora.trimmed().isEmpty()) stop(u"Codice PdC Sap inesistente sulla fattura"_s);
        if (!s.CodiceMorvane.trimmed().isEmpty() && !d_.morvane)
            chiedi(u"Attenzione, Conto di ricavo di Morvane su altro cliente!"_s + rif + kCrLf + s.Codice +
                       u' ' + s.Descrizione +
                       u". Vuoi continuare l'export? (ATTENZIONE: FATTURA ZOPPA SU SAP\?\?\?)"_s,
                   Icon::Question, Answer::No);
        Amount imp = rg.Importo;
        const QString chiaveRiga = ChiaveContabile(imp, false, doc.Tipo);
        QString inizio, fine;
        if (colonne) {
            f_.ControllaPeriodoCompetenza(
                {rg.Tipo, rg.Descrizione, rg.Anno, rg.DataInizioPeriodo, rg.DataFinePeriodo}, s, rif,
                diagnostica_.get());
            inizio = iso(rg.DataInizioPeriodo);
            fine = iso(rg.DataFinePeriodo);
        } else {
            QString i, f;
            (void)f_.PeriodoDaDescrizione(rg.Tipo, s.TipoPrestazione, s.FlPeriodoPelmora,
                                          s.AnniPeriodoPelmora, i, f, rg.Anno, rg.Descrizione, rif,
                                          diagnostica_.get());
            inizio = isoDaTesto(i);
            fine = isoDaTesto(f);
        }
        if (chiaveRiga.isEmpty() || imp < Amount()) log(u"Importi incoerenti con tipo documento"_s, rif, 16);
        const QString codIva = f_.CodIvaSap(rg.CodIVA);
        if (codIva.isEmpty()) stop(u"Manca CodiceIVA"_s);
        QString cdc = LeggiTagDatiFPA(s, u"BBSEG.KOSTL"_s, false, 10, 10);
        if (cdc.isEmpty()) throw InterruzioneEsportaSap4H{};
        QString ordine = LeggiTagDatiFPA(s, u"BBSEG.AUFNR"_s, false, 12, 12);
        if (ordine.isEmpty()) throw InterruzioneEsportaSap4H{};
        if (cdc == kCampoVuoto) cdc.clear();
        if (ordine == kCampoVuoto) ordine.clear();
        const QString coda = s.Codice + u' ' + kCrLf + s.DatiFPA;
        if (cdc.isEmpty() && ordine.isEmpty())
            stop(u"Atenzione, mancano CdC e Ordine Interno sulla prestazione "_s + coda);
        if (!cdc.isEmpty() && !ordine.isEmpty())
            stop(u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione "_s +
                 coda);
        claTabIvaCod codiceIva(&c_);
        if (codiceIva.Cerca(rg.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
            stop(u"Codice IVA inesistente sul documento"_s);
        Amount ivaRiga;
        for (const RigaRiepilogoIVA& r : f_.RiepilogoIVA)
            if (r.CodIVA == rg.CodIVA) ivaRiga = codiceIva.Tipo == u"P"_s ? r.TotaleIVASP : r.TotaleIVA;
        Sap4H::VoceRiga& v = m.NuovaRiga();
        v.ContoRicavo =
            s.CodiceSap4H.trimmed().isEmpty() ? QString() : s.CodiceSap4H.trimmed().rightJustified(10, u'0');
        v.Testo = FiltraCaratteri(rg.Descrizione, false).left(50);
        v.Importo = v.ImportoDivisaLocale = ImportoSap4H(rg.Importo, segnoRicavo);
        v.OrdineInterno = ordine;
        v.CentroCosto = cdc;
        v.CodiceIva = codIva;
        v.ImportoIva = ImportoSap4H(ivaRiga, segnoRicavo);
        v.InizioCompetenza = inizio;
        v.FineCompetenza = fine;
        v.Riferimento = riferimento;
        if (v.ContoRicavo.isEmpty()) stop(u"Manca PdC ricavo"_s);
        totaleRighe += rg.Importo;
    }
    return totaleRighe;
}

// The document's totals checked against its lines and VAT summary.
void claFendriFatt::EsportazioneErp::controllaTotali(const DocumentoSap& doc, const Amount& totaleRighe) {
    Amount totaleIva, totaleSP;
    for (const RigaRiepilogoIVA& r : f_.RiepilogoIVA) {
        claTabIvaCod codiceIva(&c_);
        if (codiceIva.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato) stop(u"Codice IVA inesistente"_s);
        totaleIva += r.TotaleIVA;
        if (codiceIva.Tipo == u"P"_s) totaleSP += r.TotaleIVA;
    }
    if (doc.Totale && *doc.Totale != totaleRighe + totaleIva) stop(u"Totale documento errato"_s);
    if (doc.Imponibile && *doc.Imponibile != totaleRighe) stop(u"Imponibile errato"_s);
    if (doc.ImportoIVA && *doc.ImportoIVA != totaleIva) stop(u"Totale IVA errato"_s);
    if (doc.ImportoIVASP && *doc.ImportoIVASP != totaleSP) stop(u"Totale IVA Split Payment errato"_s);
    ++nDocumenti_;
    totaleRun_ += totaleRighe + totaleIva;
}

QString claFendriFatt::EsportaSap4H(const QVariant& DataInizio, const QVariant& DataFine, bool FlFatture,
                                    const QVariant& NumIni, const QVariant& NumFin,
                                    const SelezioneDocumenti& W) {
    Prompt& p = Seams::prompt();
    db::Connection* cp = connessione();
    if (!cp) return {};
    QString erroreSegreto;
    const Sap4H::Impostazioni imp = Sap4H::Impostazioni::Leggi(&erroreSegreto);
    if (imp.Host.isEmpty()) {
        p.error(
            u"Manca l'indirizzo del servizio ERP (impostazione Sap4HHost): esportazione non possibile."_s);
        return {};
    }
    if (!erroreSegreto.isEmpty()) {
        p.error(erroreSegreto);
        return {};
    }

    // 1-2. The mode and the boxes of the successes.
    const bool debug = Impostazioni::leggi(u"Options"_s, u"Debug"_s, u"False"_s)
                           .toString()
                           .trimmed()
                           .compare(u"True"_s, Qt::CaseInsensitive) == 0;
    if (p.message(u"Attenzione, sei in modalità "_s + (debug ? u"DEBUG"_s : u"definitiva"_s) +
                      u". I dati "_s + (debug ? u"NON "_s : QString()) +
                      u"verranno aggiornati. Vuoi continuare?"_s,
                  Buttons::YesNo, Icon::Question) != Answer::Yes)
        return {};
    const bool soloErrori =
        p.message(u"Segnalo solo gli errori?"_s, Buttons::YesNo, Icon::Question) == Answer::Yes;
    const int stileOk = soloErrori ? -1 : 64;

    const QString codiceEnte =
        Globale::Run().AziendaCorrenteTesto.trimmed().isEmpty()
            ? (Globale::Run().AziendaCorrente > 0 ? QString::number(Globale::Run().AziendaCorrente)
                                                  : QString())
            : Globale::Run().AziendaCorrenteTesto.trimmed();
    const QString cartellaLog = CartellaSap4H(codiceEnte, {});
    fileLogSap4H_ = cartellaLog.isEmpty()
                        ? QString()
                        : cartellaLog + (debug ? u"Sap4Hana_debug.log"_s : u"Sap4Hana.log"_s);
    struct FineLog {
        QString& f;
        ~FineLog() { f.clear(); }
    } fineLog{fileLogSap4H_};

    EsportazioneErp run(*this, *cp, imp, FlFatture, debug, stileOk);
    if (run.Prepara(DataInizio, DataFine, NumIni, NumFin, W)) run.Esegui();
    return {};
}
