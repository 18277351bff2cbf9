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
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <map>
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

struct DocumentoSap4H {
    int Anno = 0, IvaReg = 0;
    qint64 NumReg = 0;
    QString Tipo, CodFisc, Piva, CodPag, Travaso;
    QDate DataReg;
    qint32 CliFor = 0;
    std::optional<Amount> Totale, Imponibile, ImportoIVA, ImportoIVASP;
};

struct RigaDocumentoSap4H {
    QString Codice, Descrizione, CodIVA, Tipo;
    int Anno = 0;
    Amount Importo;
    QDate DataInizioPeriodo, DataFinePeriodo;
};

std::optional<Amount> importo(db::Query& q, const QString& colonna) {
    if (q.isNull(colonna)) return std::nullopt;
    return q.amount(colonna);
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

QString claFendriFatt::EsportaSap4H(const QVariant& DataInizio, const QVariant& DataFine, bool FlFatture,
                                    const QVariant& NumIni, const QVariant& NumFin,
                                    const SelezioneDocumenti& W) {
    Prompt& p = Seams::prompt();
    db::Connection* cp = connessione();
    if (!cp) return {};
    db::Connection& c = *cp;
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

    // 3. The period.
    const QDate dal = DataDaValore(DataInizio), al = DataDaValore(DataFine);
    if (!dal.isValid()) {
        ScriviLogSap4H(u"Manca periodo di inizio export!"_s, {}, 16);
        return {};
    }
    if (!al.isValid()) {
        ScriviLogSap4H(u"Manca periodo di fine export!"_s, {}, 16);
        return {};
    }

    const QString from =
        W.from.isEmpty() ? u"Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"_s : W.from;
    auto dove = [&](const QString& altro) {
        QString w = W.condizione.trimmed();
        if (!altro.isEmpty()) w = w.isEmpty() ? altro : u'(' + w + u") AND "_s + altro;
        return w.isEmpty() ? QString() : u" WHERE "_s + w;
    };

    std::vector<DocumentoSap4H> documenti;
    try {
        // 4. A period already exported.
        const QDate ultima = DataDaValore(c.scalar(u"SELECT MAX(DataInizioExport) FROM SapCliFor4H"_s));
        if (ultima.isValid() && ultima >= dal && ultima <= al &&
            p.message(
                u"Attenzione, esportazione già effettuata dal "_s + gma(ultima) + u", Vuoi continuare?"_s,
                Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return {};
        // 5. Italian customers without a full fiscal code on a document of register 4.
        QVariantList v = W.valori;
        v << 4;
        db::Query senzaCF =
            c.query(u"SELECT DISTINCT Ricevute.CliFor, Ricevute.CodFisc, Ricevute.Piva FROM "_s + from +
                        dove(u"Ricevute.IvaReg = ? AND ((Ricevute.CodFisc IS NULL OR "
                             u"LENGTH(Ricevute.CodFisc) < 11) AND CliFor.Provincia <> 'EE')"_s),
                    v);
        if (senzaCF.next()) {
            ScriviLogSap4H(u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s, {}, 16);
            return {};
        }
        senzaCF = db::Query();
        // 6. The documents.
        db::Query q = c.query(
            u"SELECT Ricevute.Anno, Ricevute.Tipo, Ricevute.IvaReg, Ricevute.NumReg, Ricevute.DataReg, "
            u"Ricevute.CliFor, Ricevute.CodFisc, Ricevute.Piva, Ricevute.CodPag, Ricevute.Totale, "
            u"Ricevute.Imponibile, Ricevute.ImportoIVA, Ricevute.ImportoIVASP, Ricevute.Travaso FROM "_s +
                from + dove({}) + u" ORDER BY Ricevute.Anno, Ricevute.IvaReg, Ricevute.NumReg"_s,
            W.valori);
        while (q.next()) {
            DocumentoSap4H d;
            d.Anno = q.toInt(u"Anno"_s);
            d.Tipo = q.text(u"Tipo"_s);
            d.IvaReg = q.toInt(u"IvaReg"_s);
            d.NumReg = q.integer(u"NumReg"_s);
            d.DataReg = q.date(u"DataReg"_s);
            d.CliFor = q.toInt(u"CliFor"_s);
            d.CodFisc = q.text(u"CodFisc"_s).trimmed();
            d.Piva = q.text(u"Piva"_s).trimmed();
            d.CodPag = q.text(u"CodPag"_s);
            d.Travaso = q.text(u"Travaso"_s);
            d.Totale = importo(q, u"Totale"_s);
            d.Imponibile = importo(q, u"Imponibile"_s);
            d.ImportoIVA = importo(q, u"ImportoIVA"_s);
            d.ImportoIVASP = importo(q, u"ImportoIVASP"_s);
            documenti.push_back(d);
        }
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
    if (documenti.empty()) {
        ScriviLogSap4H(u"Non esistono fatture selezionate da esportare!"_s, {}, 16);
        return {};
    }
    // 7. The confirmation.
    auto numero = [](const QVariant& n) { return n.isValid() && !n.toString().trimmed().isEmpty(); };
    QString conferma = u"Confermi l'esportazione per SAP di tutte le ANAGRAFICHE "_s +
                       (FlFatture ? u" + FATTURE "_s : QString()) + u" dal "_s + gma(dal) + u" al "_s +
                       gma(al);
    if (numero(NumIni))
        conferma += kCrLf + u" Dal Numero "_s + QString::number(NumIni.toString().trimmed().toLongLong());
    if (numero(NumFin))
        conferma += kCrLf + u" Al Numero "_s + QString::number(NumFin.toString().trimmed().toLongLong());
    if (p.message(conferma + u'?', Buttons::YesNo, Icon::Question) != Answer::Yes) return {};

    // 8. The diagnostic file, the client for the whole run.
    const QDir cartella(
        Impostazioni::leggi(u"Interna"_s, u"CartellaSap"_s, Globale::Run().CartellaRadice).toString());
    FileSap diagnostica(cartella.filePath(u"FileFattureFendri_Debug.txt"_s));
    Sap4H::ClienteErpHttps clienteHttps(imp);
    Sap4H::ClienteErp* precedente = Sap4H::ClienteCorrente();
    if (!precedente) Sap4H::ImpostaClienteCorrente(&clienteHttps);
    struct RipristinaCliente {
        Sap4H::ClienteErp* p;
        ~RipristinaCliente() { Sap4H::ImpostaClienteCorrente(p); }
    } ripristina{precedente};

    const QString pivaMorvane = Impostazioni::leggi(u"Interna"_s, u"SapPivaMorvane"_s).toString().trimmed();
    struct Inviato {
        qint32 codice;
        QString codFisc, piva;
    };
    std::vector<Inviato> inviati;
    int nClienti = 0, nDocumenti = 0;
    Amount totaleRun;
    QString rif;

    try {
        const QString numerazione = Globale::Abilitazioni().NumerazioneFatture();
        auto stop = [&](const QString& t) {
            ScriviLogSap4H(t, rif, 16);
            throw InterruzioneEsportaSap4H{};
        };
        auto chiedi = [&](const QString& t, Icon i = Icon::Question, std::optional<Answer> predefinita = {}) {
            if (p.message(t, Buttons::YesNo, i, {}, predefinita) != Answer::Yes)
                throw InterruzioneEsportaSap4H{};
        };
        std::map<QString, std::optional<claTabPrestazione>> prestazioni;
        auto prestazione = [&](const QString& codice) -> const claTabPrestazione* {
            auto it = prestazioni.find(codice);
            if (it == prestazioni.end()) {
                claTabPrestazione s(&c);
                const bool trovata = s.Cerca(codice) == claTabPrestazione::EsitoCerca::Trovato;
                it = prestazioni.emplace(codice, trovata ? std::optional<claTabPrestazione>(s) : std::nullopt)
                         .first;
            }
            return it->second ? &*it->second : nullptr;
        };

        for (const DocumentoSap4H& doc : documenti) {
            rif.clear();
            // 1-2. The customer and the reference text of every message of the document.
            claCliFor cli;
            if (cli.Cerca(doc.CliFor, &c) != claCliFor::EsitoCerca::Trovato)
                stop(u"Cliente non trovato ("_s + QString::number(doc.CliFor) + u')');
            const QString cf = doc.CodFisc, piva = doc.Piva;
            ScriviLogSap4H(Ripeti(160, u"-"_s), {}, -1);
            rif = cli.RagSoc + u'|' + QString::number(cli.Codice) + u'|' + cli.CodFisc + u'|' + cli.Piva +
                  u'|' + doc.Tipo + u'|' + QString::number(doc.NumReg) + u'|' + QString::number(doc.IvaReg) +
                  u'|' + gma(doc.DataReg) + u'|' + cf + u'|' + piva + kCrLf + cli.Travaso + kCrLf +
                  doc.Travaso + u'|';
            ScriviLogSap4H(rif, {}, -1);
            // 3-4. Fiscal code and VAT number.
            if (cf.isEmpty() && piva.isEmpty())
                stop(u"Codice Fiscale e Partita IVA mancanti su testata FatturaPA!"_s);
            if (piva.size() == 11 || cf.size() > 10) {
                if (!Globale::ControllaCodiceFiscale(cf)) stop(u"Errore nel codice fiscale"_s);
                if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) stop(u"Errore nella partita iva"_s);
                if (cli.Piva.trimmed() != piva || cli.CodFisc.trimmed() != cf)
                    ScriviLogSap4H(u"CF e/o Piva anagrafici <> da fattura!"_s, rif, 64);
            } else {
                chiedi(u"Cliente senza codice fiscale/partita iva "_s + rif + u" Confermi?"_s, Icon::Warning);
            }
            // 5-7. The customer's values.
            const QString nomeSap = AbbreviaRagSoc(cli.RagSoc.toUpper());
            const QString ricerca = FiltraCaratteri(nomeSap, true);
            if (cf.size() == 16 && (cli.Cognome.trimmed().isEmpty() || cli.Nome.trimmed().isEmpty()))
                stop(u"Cognome e/o Nome mancanti per 'Persona Fisica'!"_s);
            const bool italiano = cli.Provincia.trimmed() != u"EE"_s;
            QString paese, conto;
            if (italiano) {
                if (cli.Provincia.trimmed().isEmpty()) stop(u"Provincia mancante"_s);
                if (cf.isEmpty()) stop(u"Codice Fiscale mancante su Cliente Italia"_s);
                paese = u"IT"_s;
                conto = u"0173000000"_s;
            } else {
                paese = cli.IdPaese.trimmed();
                if (paese.isEmpty()) stop(u"IdPese vuoto"_s);
                conto = IsPaeseUE(paese) ? u"0173005000"_s : u"0173006000"_s;
            }
            if (doc.CliFor >= 10000) stop(u"Errore codice cliente > 9999"_s);
            const QString codiceSap = (piva.isEmpty() ? u"005011"_s : u"005111"_s) +
                                      QString::number(doc.CliFor).rightJustified(4, u'0');
            const bool morvane = !pivaMorvane.isEmpty() && cli.Piva.trimmed() == pivaMorvane;
            // 8. Split payment.
            const bool conSP = doc.ImportoIVASP && !doc.ImportoIVASP->isZero();
            const QString contestoSP = rif + kCrLf + u"Segnalare a Pelmora per sicurezza"_s;
            if (cli.FlSplitPayment && !conSP)
                ScriviLogSap4H(u"Attenzione, Cliente Split Payment (su anagrafica) con IVA 'normale'"_s,
                               contestoSP, 64);
            if (!cli.FlSplitPayment && conSP)
                ScriviLogSap4H(
                    u"Attenzione, Cliente senza Split Payment (su anagrafica) con IVA Split Payment"_s,
                    contestoSP, 64);
            // 9. The customer's payment terms.
            claTabPag pagCliente;
            if (pagCliente.Cerca(cli.CodPag, &c) != claTabPag::EsitoCerca::Trovato)
                stop(u"CodPag cliente mancante! "_s + cli.CodPag);
            const QString pagSapCliente = CodPagSap(cli.CodPag, false);
            if (pagSapCliente.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag);
            // 10-11. What the ERP already holds of the customer.
            if (c.scalarInt(u"SELECT COUNT(*) FROM SapCliFor4H WHERE Codice = ?"_s, {doc.CliFor}) > 2)
                stop(u"Attenzione, cliente esportato con CF e/o Piva diversi!"_s);
            QString azione = u"XD01"_s;
            {
                db::Query s = c.query(
                    u"SELECT RagSocSap, CodiceSap, MastroSap, DataInizioExport FROM SapCliFor4H WHERE Codice "
                    u"= ? "
                    u"AND COALESCE(CodFisc, '') = ? AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
                    {doc.CliFor, cf, piva});
                if (s.next()) {
                    const QString nome = s.text(u"RagSocSap"_s).trimmed(),
                                  codice = s.text(u"CodiceSap"_s).trimmed(),
                                  mastro = s.text(u"MastroSap"_s).trimmed();
                    const QDate primo = s.date(u"DataInizioExport"_s);
                    s = db::Query();
                    if (nome != nomeSap.trimmed())
                        ScriviLogSap4H(u"La ragione sociale del cliente è variata dall'ultimo export"_s +
                                           kCrLf + nome + kCrLf + nomeSap,
                                       rif, 16);
                    if (codice != codiceSap || mastro != conto) {
                        ScriviLogSap4H(
                            u"CodiceClienteSap e/o MastroSap variati dall'ultimo export impossibile esportare"_s +
                                kCrLf + codice + u'-' + codiceSap + kCrLf + mastro + u'-' + conto,
                            rif, 16);
                        chiedi(u"CodCliEsterno calcolato "_s + codiceSap +
                                   u" incoerente con il primo inviato "_s + codice + kCrLf +
                                   u"Vuoi continuare l'invio a Sap4H?"_s,
                               Icon::Question);
                    }
                    if (mastro != conto) {
                        const QString t =
                            u"MastroSap variati dall'ultimo export"_s + kCrLf + mastro + u'-' + conto;
                        ScriviLogSap4H(t, rif, 16);
                        chiedi(t + kCrLf + u"Vuoi continuare l'invio fatture a Sap4H?"_s);
                    }
                    if (primo.isValid() && primo < dal) {
                        azione = u"XD02"_s;
                    } else if (!primo.isValid()) {
                        azione = u"XD02"_s;
                        ScriviLogSap4H(u"Attenzione, il cliente è già stato esportato "_s, rif, 64);
                    }
                }
            }
            // 12-14.
            bool giaInviato = false;
            for (const Inviato& i : inviati)
                if (i.codice == doc.CliFor && i.codFisc == cf.left(16) && i.piva == piva.left(11))
                    giaInviato = true;
            if (cli.Stato.trimmed() == u"C"_s) ScriviLogSap4H(u"Cliente CESSATO! "_s, rif, 64);
            if (doc.IvaReg != 4 || (doc.Tipo != u"F"_s && doc.Tipo != u"N"_s))
                stop(u"Manca tipo documento Sap"_s);
            const QString tipoDoc = doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s;
            const Sap4H::ChiaveDocumento chiaveDoc{doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg};

            // 15. The customer's send.
            if (!giaInviato) {
                ++nClienti;
                inviati.push_back({doc.CliFor, cf.left(16), piva.left(11)});
                Sap4H::InvioCliente invio;
                invio.codice = doc.CliFor;
                invio.codFisc = cf;
                invio.piva = piva;
                invio.ragSoc = cli.RagSoc;
                invio.ragSocSap = nomeSap;
                invio.codiceSap = codiceSap;
                invio.mastroSap = conto;
                invio.dataInizioExport = dal;
                invio.documento = chiaveDoc;
                invio.travasoDocumento = doc.Travaso;
                {
                    db::Query s = c.query(
                        u"SELECT Id, BusinessPartner FROM SapCliFor4H WHERE Codice = ? AND COALESCE(CodFisc, "
                        u"'') = ? "
                        u"AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
                        {doc.CliFor, cf, piva});
                    if (s.next()) {
                        invio.azione = u"XD02"_s;
                        invio.idRiga = s.integer(u"Id"_s);
                        invio.partnerPrecedente = s.text(u"BusinessPartner"_s).trimmed();
                        s = db::Query();
                        if (invio.partnerPrecedente.isEmpty())
                            stop(u"Attenzione, Business Partner mancante"_s);
                    } else {
                        invio.azione = u"XD01"_s;
                    }
                }
                Sap4H::MessaggioCliente& m = invio.messaggio;
                m.Operazione = invio.azione == u"XD01"_s ? u"C"_s : u"M"_s;
                m.BusinessPartner = invio.partnerPrecedente;
                if (paese != u"IT"_s && paese != u"SM"_s) stop(u"IDPaese del cliente non previsto"_s);
                m.ClasseCliente = paese == u"IT"_s ? u"CNAZ"_s : u"CEUE"_s;
                m.Raggruppamento = m.ClasseCliente;
                m.NumeroEsterno = codiceSap;
                m.Nome1 = nomeSap.left(40);
                m.Nome2 = nomeSap.mid(40, 40).trimmed();
                m.TermineRicerca1 = ricerca.left(20);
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
                m.CondizioniPagamento = pagSapCliente;
                m.ContoRiconciliazione = conto;
                if (m.CondizioniPagamento.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag);

                if (debug) {
                    ScriviLogSap4H(u"[DEBUG] Messaggio cliente non inviato: "_s + QString::fromUtf8(m.Json()),
                                   rif, -1);
                } else {
                    const Sap4H::EsitoInvio e = Sap4H::InviaCliente(c, invio);
                    if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
                    const QString testo = Sap4H::TestoRisposta(e.voci, true);
                    const Sap4H::EsitoCliente v =
                        Sap4H::ValutaCliente(e.voci, invio.azione, invio.partnerPrecedente);
                    const QString bp = invio.azione == u"XD01"_s ? v.chiave : invio.partnerPrecedente;
                    if (v.partnerDiverso)
                        ScriviLogSap4H(u"BP attuale (Sap) ["_s + v.chiave +
                                           u"] diverso da BP precedente (Fendri) ["_s +
                                           invio.partnerPrecedente + u']',
                                       rif, 16);
                    else if (v.riuscito)
                        ScriviLogSap4H(u"[AnagOK]:|"_s + invio.azione + u'|' + bp + u'|' + testo, rif,
                                       stileOk);
                    else if (v.codice == u"001"_s)
                        ScriviLogSap4H(u"[ErroreAnag] "_s + testo, rif, 16);
                    else
                        ScriviLogSap4H(u"[ErroreAnag] ReturnCode non valorizzato! "_s + testo, rif, 16);
                    if (!v.riuscito) {
                        ScriviLogSap4H(
                            c.scalar(u"SELECT Travaso FROM Ricevute WHERE Anno = ? AND Tipo = ? AND "
                                     u"IvaReg = ? AND NumReg = ?"_s,
                                     {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg})
                                .toString(),
                            rif, -1);
                        throw InterruzioneEsportaSap4H{};
                    }
                    ScriviLogSap4H(u"[InvioAnagrafica] |"_s + invio.azione + u'|' + bp + u'|' + testo, rif,
                                   stileOk);
                }
            }

            // 16. The document's payment terms.
            claTabPag pag;
            if (pag.Cerca(doc.CodPag, &c) != claTabPag::EsitoCerca::Trovato)
                stop(u"CodPag documento mancante|"_s + doc.CodPag + u'|');
            if (CodPagSap(doc.CodPag, true).isEmpty()) {
                ScriviLogSap4H(u"CodPagSap documento mancante|"_s + doc.CodPag + u'|', rif, 16);
                chiedi(u"Confermi l'export del codice di pagamento anagrafico?"_s);
                if (CodPagSap(cli.CodPag, true).isEmpty())
                    stop(u"CodPagSap cliente (sostituito al documento) mancante|"_s + cli.CodPag + u'|');
            }
            // 17. The lines.
            std::vector<RigaDocumentoSap4H> righe;
            {
                db::Query q = c.query(
                    u"SELECT Codice, Descrizione, CodIVA, Tipo, Anno, Importo, DataInizioPeriodo, "
                    u"DataFinePeriodo "
                    u"FROM RicevuteRighe WHERE Anno = ? AND Tipo = ? AND NumReg = ? AND IvaReg = ? AND "
                    u"Importo <> 0 "
                    u"ORDER BY Progressivo"_s,
                    {doc.Anno, doc.Tipo, doc.NumReg, doc.IvaReg});
                while (q.next())
                    righe.push_back({q.text(u"Codice"_s), q.text(u"Descrizione"_s), q.text(u"CodIVA"_s),
                                     q.text(u"Tipo"_s), q.toInt(u"Anno"_s), q.amount(u"Importo"_s),
                                     q.date(u"DataInizioPeriodo"_s), q.date(u"DataFinePeriodo"_s)});
            }
            if (righe.empty()) stop(u"Documento senza righe"_s);
            // 18. The customer item's key.
            const Amount ivaSP = doc.ImportoIVASP.value_or(Amount());
            Amount importoCliente = doc.Totale.value_or(Amount()) - ivaSP;
            if (ChiaveContabile(importoCliente, true, doc.Tipo).isEmpty() || importoCliente < Amount())
                ScriviLogSap4H(u"Importi incoerenti con tipo documento"_s, rif, 16);
            // 19.
            if (!FlFatture) continue;

            // The document's send.
            const QString bp = TrovaBusinessPartner(doc.CliFor, cf, piva);
            if (bp.isEmpty()) stop(u"Business Partner non valorizzato!"_s);
            const QString numeroDoc =
                Globale::NumeroFattura(c, doc.Anno, doc.NumReg, doc.IvaReg, numerazione).trimmed();
            const QString riferimento = QString::number(doc.DataReg.year()) + numeroDoc;
            Sap4H::InvioDocumento invio;
            invio.partner = bp;
            invio.documento = chiaveDoc;
            Sap4H::MessaggioFattura& m = invio.messaggio;
            m.NumeroDocumento = numeroDoc;
            m.TipoDocumento = tipoDoc;
            m.DataDocumento = m.DataRegistrazione = iso(doc.DataReg);
            m.Riferimento = riferimento;
            const QString segnoCliente = doc.Tipo == u"N"_s ? u"-"_s : QString();
            const QString segnoRicavo = doc.Tipo == u"N"_s ? QString() : u"-"_s;
            {
                claTabPag rate;
                const Amount ivaRate = doc.ImportoIVA.value_or(Amount()) - ivaSP;
                (void)rate.CalcolaRate(doc.CodPag, doc.DataReg, doc.Imponibile.value_or(Amount()), ivaRate,
                                       &c);
                Amount somma;
                const QString testo = (doc.Tipo == u"N"_s ? u"Nota Credito"_s : u"Fattura"_s) + u" Nr. "_s +
                                      numeroDoc + u" del "_s + gma(doc.DataReg);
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
            (void)CalcolaTotaleIVA(doc.Anno, doc.Tipo, doc.IvaReg, int(doc.NumReg), false);
            if (RiepilogoIVA.isEmpty()) stop(u"Nessun dettaglio IVA per il documento"_s);
            const bool colonne = doc.Anno > 2019 || (doc.Anno == 2019 && doc.DataReg.month() >= 10);
            Amount totaleRighe;
            for (const RigaDocumentoSap4H& rg : righe) {
                const claTabPrestazione* ps = prestazione(rg.Codice);
                if (!ps) stop(u"Prestazione inesistente sulla fattura"_s);
                const claTabPrestazione& s = *ps;
                if (s.CodicePelmora.trimmed().isEmpty()) stop(u"Codice PdC Sap inesistente sulla fattura"_s);
                if (!s.CodiceMorvane.trimmed().isEmpty() && !morvane)
                    chiedi(u"Attenzione, Conto di ricavo di Morvane su altro cliente!"_s + rif + kCrLf +
                               s.Codice + u' ' + s.Descrizione +
                               u". Vuoi continuare l'export? (ATTENZIONE: FATTURA ZOPPA SU SAP\?\?\?)"_s,
                           Icon::Question, Answer::No);
                Amount imp = rg.Importo;
                const QString chiaveRiga = ChiaveContabile(imp, false, doc.Tipo);
                QString inizio, fine;
                if (colonne) {
                    ControllaPeriodoCompetenza(
                        {rg.Tipo, rg.Descrizione, rg.Anno, rg.DataInizioPeriodo, rg.DataFinePeriodo}, s, rif,
                        &diagnostica);
                    inizio = iso(rg.DataInizioPeriodo);
                    fine = iso(rg.DataFinePeriodo);
                } else {
                    QString i, f;
                    (void)PeriodoDaDescrizione(rg.Tipo, s.TipoPrestazione, s.FlPeriodoPelmora,
                                               s.AnniPeriodoPelmora, i, f, rg.Anno, rg.Descrizione, rif,
                                               &diagnostica);
                    inizio = isoDaTesto(i);
                    fine = isoDaTesto(f);
                }
                if (chiaveRiga.isEmpty() || imp < Amount())
                    ScriviLogSap4H(u"Importi incoerenti con tipo documento"_s, rif, 16);
                const QString codIva = CodIvaSap(rg.CodIVA);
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
                    stop(
                        u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione "_s +
                        coda);
                claTabIvaCod codiceIva(&c);
                if (codiceIva.Cerca(rg.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
                    stop(u"Codice IVA inesistente sul documento"_s);
                Amount ivaRiga;
                for (const RigaRiepilogoIVA& r : RiepilogoIVA)
                    if (r.CodIVA == rg.CodIVA)
                        ivaRiga = codiceIva.Tipo == u"P"_s ? r.TotaleIVASP : r.TotaleIVA;
                Sap4H::VoceRiga& v = m.NuovaRiga();
                v.ContoRicavo = s.CodiceSap4H.trimmed().isEmpty()
                                    ? QString()
                                    : s.CodiceSap4H.trimmed().rightJustified(10, u'0');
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
            Amount totaleIva, totaleSP;
            for (const RigaRiepilogoIVA& r : RiepilogoIVA) {
                claTabIvaCod codiceIva(&c);
                if (codiceIva.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
                    stop(u"Codice IVA inesistente"_s);
                totaleIva += r.TotaleIVA;
                if (codiceIva.Tipo == u"P"_s) totaleSP += r.TotaleIVA;
            }
            if (doc.Totale && *doc.Totale != totaleRighe + totaleIva) stop(u"Totale documento errato"_s);
            if (doc.Imponibile && *doc.Imponibile != totaleRighe) stop(u"Imponibile errato"_s);
            if (doc.ImportoIVA && *doc.ImportoIVA != totaleIva) stop(u"Totale IVA errato"_s);
            if (doc.ImportoIVASP && *doc.ImportoIVASP != totaleSP) stop(u"Totale IVA Split Payment errato"_s);
            ++nDocumenti;
            totaleRun += totaleRighe + totaleIva;

            if (debug) {
                ScriviLogSap4H(u"[DEBUG] Messaggio documento non inviato: "_s + QString::fromUtf8(m.Json()),
                               rif, -1);
                continue;
            }
            const Sap4H::EsitoInvio e = Sap4H::InviaDocumento(c, invio);
            if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
            const QString testo = Sap4H::TestoRisposta(e.voci, false);
            const Sap4H::EsitoDocumento v = Sap4H::ValutaDocumento(e.voci, numeroDoc);
            if (v.codice == u"000"_s || v.codice == u"002"_s) {
                if (v.numeroErp.isEmpty()) ScriviLogSap4H(u"Numero documento Sap non restituito"_s, rif, 16);
            } else if (v.codice == u"001"_s) {
                ScriviLogSap4H(u"[Errore Invio Fattura] "_s + testo, rif, 16);
            } else {
                ScriviLogSap4H(u"[Errore Invio Fattura] ReturnCode non valorizzato! "_s + testo, rif, 16);
            }
            if (v.riuscito) {
                ScriviLogSap4H(u"[Invio Fattura]"_s + azione + u'|' + bp + u'|' + testo, rif, stileOk);
            } else {
                ScriviLogSap4H(
                    c.scalar(u"SELECT Travaso FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND "
                             u"NumReg = ?"_s,
                             {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg})
                        .toString(),
                    rif, -1);
                chiedi(u"Attenzione, errore in invio fattura "_s + kCrLf + testo +
                           u"Vuoi continuare con la prossima fattura?"_s,
                       Icon::Question);
            }
        }
        // The end of the run: an ERP customer number held twice.
        rif.clear();
        db::Query d = c.query(
            u"SELECT CodiceSap, COUNT(*) AS NumRec FROM SapCliFor4H GROUP BY CodiceSap HAVING COUNT(*) > 1"_s);
        if (d.next()) {
            const QString t = u"Attenzione, Cliente duplicato su SAP! "_s + d.text(u"CodiceSap"_s) +
                              u" Nro="_s + QString::number(d.integer(u"NumRec"_s));
            d = db::Query();
            ScriviLogSap4H(t, {}, 16);
        } else {
            d = db::Query();
            ScriviLogSap4H(u"Esportazione completata per Clienti "_s + QString::number(nClienti) + kCrLf +
                               QString::number(nDocumenti) + u" documenti (Totale: "_s + euro(totaleRun) +
                               u')',
                           {}, 64);
        }
    } catch (const InterruzioneEsportaSap4H&) {
    } catch (const std::exception& e) {
        const QString t = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        ScriviLogSap4H(t, rif, -1);
        p.error(t);
    }
    return {};
}
