// The run both ERP exports share: the documents, the checks of every customer
// and document, the lines and the VAT summary, the end of the run.

#include "inhouse/billing/EsportazioneSap.h"

#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string for an invalid date. The format is the same one that righe parses back
// when it turns a text period into an ISO date.
QString dataGMA(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

// The LEFT JOIN keeps a document whose customer has no CliFor row, so that controllaCliente can
// report it instead of the document silently dropping out of the run.
const QString kRicevuteConCliente = u"Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"_s;

}  // namespace

claFendriFatt::EsportazioneSap::EsportazioneSap(claFendriFatt& f, db::Connection& c,
                                                const DescrizioneEsportazioneSap& e,
                                                const Sap4H::Impostazioni* imp, bool fatture, bool debug,
                                                int stileOk)
    : f_(f),
      c_(c),
      p_(Seams::prompt()),
      e_(e),
      imp_(imp),
      fatture_(fatture),
      debug_(debug),
      stileOk_(stileOk),
      prestazioni_(c) {}

// One pass over the template, so that a value holding "%1" stays as it is.
QString claFendriFatt::EsportazioneSap::testo(const QString& modello, const QStringList& valori) const {
    // %1 stands for the current reference rif_, and %2 onwards for valori from its first entry:
    // "Conto %3" with valori {"A", "B"} gives "Conto B". Only one digit is read, so "%12" is the
    // reference followed by a "2". A placeholder past the end of the list disappears, and a % with
    // no digit after it is copied as it is.
    QString t;
    t.reserve(modello.size() + rif_.size());
    for (qsizetype i = 0; i < modello.size(); ++i) {
        const QChar ch = modello[i];
        if (ch == u'%' && i + 1 < modello.size() && modello[i + 1].isDigit()) {
            const int n = modello[++i].digitValue();
            if (n == 1)
                t += rif_;
            else if (n - 2 < valori.size())
                t += valori[n - 2];
            continue;
        }
        t += ch;
    }
    return t;
}

// Does not return: the exception unwinds to Esegui, which ends the whole run and not just this
// document. The cloud export logs the text at once, while the files export keeps it in
// conclusione_ so that it is shown after the postponed boxes.
void claFendriFatt::EsportazioneSap::stop(const TestoSap& m, const QStringList& valori) {
    if (e_.invio)
        log(testo(m.testo, valori), testo(m.contesto, valori), 16);
    else
        conclusione_ = testo(m.testo, valori);
    throw Interruzione{};
}

// For text that is already complete: no placeholder is replaced, and the log entry gets the
// reference as its context.
void claFendriFatt::EsportazioneSap::stop(const QString& t) {
    if (e_.invio)
        log(t, rif_, 16);
    else
        conclusione_ = t;
    throw Interruzione{};
}

// A warning lets the run go on. The files export queues it for Esegui to show at the end, but the
// text is composed now, because rif_ will have moved on to another document by then.
void claFendriFatt::EsportazioneSap::avviso(const TestoSap& m, const QStringList& valori) {
    if (e_.invio)
        log(testo(m.testo, valori), testo(m.contesto, valori), m.icona == Icon::Critical ? 16 : 64);
    else
        rinviati_.push_back({m.icona, testo(m.testo, valori)});
}

// Unlike avviso, the files export shows this at once, and unlike stop it returns. The caller
// decides whether to go on, as pagamento does by asking a question right after it.
void claFendriFatt::EsportazioneSap::errore(const TestoSap& m, const QStringList& valori) {
    if (e_.invio)
        log(testo(m.testo, valori), testo(m.contesto, valori), 16);
    else
        p_.error(testo(m.testo, valori));
}

// Any answer but Yes ends the run. conclusione_ is left untouched, so after a refusal the files
// export shows only the notice that the run was interrupted.
void claFendriFatt::EsportazioneSap::chiedi(const QString& t, Icon i, std::optional<Answer> predefinita) {
    if (p_.message(t, Buttons::YesNo, i, {}, predefinita) != Answer::Yes) throw Interruzione{};
}

// Both dates are assigned even when the result is false, so the caller must not use them then.
// With both missing, only the start date is reported.
bool claFendriFatt::EsportazioneSap::LeggiPeriodo(claFendriFatt& f, const DescrizioneEsportazioneSap& e,
                                                  const QVariant& DataInizio, const QVariant& DataFine,
                                                  QDate& dal, QDate& al) {
    dal = DataDaValore(DataInizio);
    al = DataDaValore(DataFine);
    const QString manca = !dal.isValid()  ? u"Manca periodo di inizio export!"_s
                          : !al.isValid() ? u"Manca periodo di fine export!"_s
                                          : QString();
    if (manca.isEmpty()) return true;
    if (e.invio)
        f.ScriviLogSap4H(manca, {}, 16);
    else
        Seams::prompt().error(manca);
    return false;
}

// Fills documenti_ for Esegui and returns true only after the user has confirmed. On false the run
// must not be started.
bool claFendriFatt::EsportazioneSap::Prepara(const QDate& dal, const QDate& al, const SelezioneDocumenti& W,
                                             const QVariant& NumIni, const QVariant& NumFin) {
    dal_ = dal;
    al_ = al;
    const QString from = W.from.isEmpty() ? kRicevuteConCliente : W.from;
    // The parentheses keep an OR in the caller's condition together: "A OR B" with the extra check
    // C becomes "(A OR B) AND C". Without them, AND would bind first and the check would apply to
    // B alone. With neither part there is no WHERE at all.
    auto dove = [&](const QString& altro) {
        QString w = W.condizione.trimmed();
        if (!altro.isEmpty()) w = w.isEmpty() ? altro : u'(' + w + u") AND "_s + altro;
        return w.isEmpty() ? QString() : u" WHERE "_s + w;
    };
    try {
        // A period already exported.
        const QDate ultima = DataDaValore(c_.scalar(u"SELECT MAX(DataInizioExport) FROM "_s + e_.tabella));
        if (ultima.isValid() && ultima >= dal_ && ultima <= al_ &&
            p_.message(e_.giaEsportata + dataGMA(ultima) + u", Vuoi continuare?"_s, Buttons::YesNo,
                       Icon::Question, {}, Answer::No) != Answer::Yes)
            return false;
        // Italian customers without a full fiscal code on a document of register 4.
        QVariantList v = W.valori;
        // Parameters are positional: the 4 goes last because its placeholder follows those of the
        // caller's condition in the text built by dove.
        v << 4;
        // A NULL province is not counted here, because NULL <> 'EE' is not true in SQL. An empty
        // province is counted, and contoCliente also stops on it later.
        if (c_.scalarInt(u"SELECT COUNT(*) FROM "_s + from +
                             dove(u"Ricevute.IvaReg = ? AND ((Ricevute.CodFisc IS NULL OR "
                                  u"LENGTH(Ricevute.CodFisc) < 11) AND CliFor.Provincia <> 'EE')"_s),
                         v) > 0) {
            errore(e_.senzaCodice);
            if (e_.senzaCodiceFerma) return false;
        }
        // The documents are all read into memory, so this query is closed before the run starts
        // its own queries, questions and writes. The ORDER BY also sets the order in which they
        // are exported.
        db::Query q = c_.query(u"SELECT "_s + kColonneDocumentoSap + u" FROM "_s + from + dove({}) +
                                   u" ORDER BY Ricevute.Anno, Ricevute.IvaReg, Ricevute.NumReg"_s,
                               W.valori);
        while (q.next()) documenti_.push_back(LeggiDocumentoSap(q));
    } catch (const std::exception& e) {
        p_.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
    if (documenti_.empty()) {
        errore({u"Non esistono fatture selezionate da esportare!"_s});
        return false;
    }
    // The two numbers only shape the question. The documents were already chosen through W, so
    // changing them here would not change what is exported.
    auto numero = [](const QVariant& n) { return n.isValid() && !n.toString().trimmed().isEmpty(); };
    QString conferma = e_.conferma + u" dal "_s + dataGMA(dal_) + u" al "_s + dataGMA(al_);
    if (numero(NumIni))
        conferma += kCrLf + u" Dal Numero "_s + QString::number(NumIni.toString().trimmed().toLongLong());
    if (numero(NumFin))
        conferma += kCrLf + u" Al Numero "_s + QString::number(NumFin.toString().trimmed().toLongLong());
    return p_.yes(conferma + u'?');
}

// Works on the documents that Prepara loaded. The first Interruzione or other exception leaves the
// loop, so later documents are not handled.
void claFendriFatt::EsportazioneSap::Esegui() {
    const QDir cartella(
        Impostazioni::leggi(u"Interna"_s, u"CartellaSap"_s, Globale::Run().CartellaRadice).toString());
    // Only the files export creates these two files; the diagnostic file below is created in both
    // modes, because the checks of the lines' periods receive it.
    if (!e_.invio) {
        clienti_ = std::make_unique<FileSap>(cartella.filePath(e_.fileClienti));
        fattureFile_ = std::make_unique<FileSap>(cartella.filePath(e_.fileFatture));
    }
    diagnostica_ = std::make_unique<FileSap>(cartella.filePath(u"FileFattureFendri_Debug.txt"_s));
    // The cloud export's client for the whole run, unless one is set already.
    std::optional<Sap4H::ClienteErpHttps> clienteHttps;
    Sap4H::ClienteErp* precedente = Sap4H::ClienteCorrente();
    // A client that is already set is used and left in place. Otherwise imp_ is dereferenced, so
    // the cloud export needs it to be non-null.
    if (e_.invio && !precedente) Sap4H::ImpostaClienteCorrente(&clienteHttps.emplace(*imp_));
    // Puts the earlier client back on every way out, including the early return of the cloud
    // export. It must be declared after clienteHttps: locals are destroyed in reverse order, so
    // the global pointer is reset before the client it points to goes away.
    struct RipristinaCliente {
        Sap4H::ClienteErp* p;
        ~RipristinaCliente() { Sap4H::ImpostaClienteCorrente(p); }
    } ripristina{precedente};

    pivaMorvane_ = Impostazioni::leggi(u"Interna"_s, u"SapPivaMorvane"_s).toString();
    if (e_.rifilaPivaMorvane) pivaMorvane_ = pivaMorvane_.trimmed();
    if (!e_.contoSpeciale.isEmpty())
        pivaSpeciale_ = Impostazioni::leggi(u"Interna"_s, u"SapPivaContoSpeciale"_s).toString();
    bool completata = false;
    try {
        numerazione_ = Globale::Abilitazioni().NumerazioneFatture();
        if (!e_.invio) apriFile(cartella);
        for (const DocumentoSap& doc : documenti_) esportaDocumento(doc);
        // From here on messages concern the whole run, so they must not carry the last document's
        // reference.
        rif_.clear();
        if (e_.invio) {
            // The end of the cloud export: an ERP customer number held twice, or the summary.
            const QString doppio = clienteDuplicato();
            if (!doppio.isEmpty())
                log(doppio, {}, 16);
            else
                log(riepilogo(), {}, 64);
        } else {
            // Reached only when every document went through; an interruption jumps past it to the
            // handlers.
            salvaSapCliFor();
        }
        completata = true;
    } catch (const Interruzione&) {
    } catch (const std::exception& e) {
        // The cloud export both logs the error and shows it now. The files export stores it, so
        // that it comes out after the postponed warnings.
        const QString t = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
        if (e_.invio) {
            log(t, rif_, -1);
            p_.error(t);
        } else {
            conclusione_ = t;
        }
    }
    if (e_.invio) return;
    // The files export's boxes wait for the end of the run, then its end.
    for (const Box& b : rinviati_) p_.message(b.testo, Buttons::Ok, b.icona);
    // conclusione_ is empty when the run ended on a refused question or on a bare Interruzione,
    // and then only the closing notice appears.
    if (completata) {
        p_.info(riepilogo());
    } else {
        if (!conclusione_.isEmpty()) p_.error(conclusione_);
        p_.info(u"Attenzione! Elaborazione interrotta!!"_s);
    }
}

QString claFendriFatt::EsportazioneSap::riepilogo() const {
    return u"Esportazione completata per Clienti "_s + QString::number(nClienti_) + kCrLf +
           QString::number(nDocumenti_) + u" documenti (Totale: € "_s + totaleRun_.format(2) + u')';
}

// The message of an ERP customer number held twice; empty when none is.
QString claFendriFatt::EsportazioneSap::clienteDuplicato() {
    // Only the first duplicated number is reported, even if there are several. Two rows with code
    // 0051110027 give "0051110027 Nro=2".
    db::Query d = c_.query(u"SELECT CodiceSap, COUNT(*) AS NumRec FROM "_s + e_.tabella +
                           u" GROUP BY CodiceSap HAVING COUNT(*) > 1"_s);
    if (!d.next()) return {};
    return u"Attenzione, Cliente duplicato su SAP! "_s + d.text(u"CodiceSap"_s) + u" Nro="_s +
           QString::number(d.integer(u"NumRec"_s));
}

// The order matters: controllaCliente loads the customer and the codes, contoCliente derives the
// name, account and ERP code from them, and confrontaEsportati compares these with earlier exports
// and sets giaScritto. The customer goes out before its document, and only once per run for the
// same codes.
void claFendriFatt::EsportazioneSap::esportaDocumento(const DocumentoSap& doc) {
    // Starts from an empty state, so that no account, flag or line of the previous document
    // carries over.
    d_ = Corrente();
    controllaCliente(doc);
    contoCliente(doc);
    confrontaEsportati(doc);
    if (!d_.giaScritto) {
        if (e_.invio)
            inviaCliente(doc);
        else
            scriviCliente(doc);
    }
    documento(doc);
}

// The customer of the document, the reference of its messages, its fiscal
// code and VAT number.
void claFendriFatt::EsportazioneSap::controllaCliente(const DocumentoSap& doc) {
    claCliFor& cli = d_.cli;
    // The reference is built in two steps. The files export needs the document's part already for
    // the customer-not-found message, and the customer's name is put in front once it is known.
    // The cloud export has no reference until the customer is loaded.
    rif_ = e_.invio ? QString()
                    : kCrLf + u" (Rif. "_s + doc.Tipo + u'/' + QString::number(doc.NumReg) + u'/' +
                          QString::number(doc.IvaReg) + u" del "_s + dataGMA(doc.DataReg) + u')';
    if (cli.Cerca(doc.CliFor, &c_) != claCliFor::EsitoCerca::Trovato)
        stop(e_.nonTrovato, {QString::number(doc.CliFor)});
    QString &cf = d_.cf, &piva = d_.piva;
    cf = doc.CodFisc;
    piva = doc.Piva;
    if (e_.invio) {
        log(Ripeti(160, u"-"_s), {}, -1);
        rif_ = cli.RagSoc + u'|' + QString::number(cli.Codice) + u'|' + cli.CodFisc + u'|' + cli.Piva + u'|' +
               doc.Tipo + u'|' + QString::number(doc.NumReg) + u'|' + QString::number(doc.IvaReg) + u'|' +
               dataGMA(doc.DataReg) + u'|' + cf + u'|' + piva + kCrLf + cli.Travaso + kCrLf + doc.Travaso +
               u'|';
        log(rif_, {}, -1);
    } else {
        if (!f_.Warnings.isEmpty()) f_.Warnings += kCrLf;
        f_.Warnings += rif_ + kCrLf;
        rif_ = cli.RagSoc + kCrLf + rif_ + kCrLf;
    }
    // The customer's own codes are taken only when the document has neither. The comparison
    // further down still uses the document's fields, so a document completed this way also gets
    // the warning about differing codes if it reaches that check.
    if (e_.codiciDaAnagrafica && cf.isEmpty() && piva.isEmpty()) {
        cf = cli.CodFisc.trimmed();
        piva = cli.Piva.trimmed();
    }
    if (cf.isEmpty() && piva.isEmpty()) stop(e_.senzaCodici);
    // Codes of Italian length are checked formally. A foreign customer with a 9-character VAT
    // number and no fiscal code goes to the question instead.
    if (piva.size() == 11 || cf.size() > 10) {
        if (!Globale::ControllaCodiceFiscale(cf)) stop(e_.codiceFiscale);
        if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) stop(e_.partitaIva);
        if (cli.Piva.trimmed() != doc.Piva || cli.CodFisc.trimmed() != doc.CodFisc) avviso(e_.codiciDiversi);
    } else {
        // Asked with no transaction open: what was written of this run stays
        // only if the user goes on.
        chiedi(u"Cliente senza codice fiscale/partita iva "_s + rif_ + u" Confermi?"_s, Icon::Warning);
    }
}

// The customer's name, country, account and ERP code, split payment and payment terms.
void claFendriFatt::EsportazioneSap::contoCliente(const DocumentoSap& doc) {
    const claCliFor& cli = d_.cli;
    const QString &cf = d_.cf, &piva = d_.piva;
    d_.nomeSap = AbbreviaRagSoc(cli.RagSoc.toUpper());
    d_.ricerca = FiltraCaratteri(d_.nomeSap, true);
    // An Italian fiscal code of 16 characters belongs to a natural person, while companies have 11
    // digits. A person needs both surname and first name.
    d_.persona = cf.size() == 16;
    if (d_.persona && (cli.Cognome.trimmed().isEmpty() || cli.Nome.trimmed().isEmpty())) stop(e_.persona);
    // Province "EE" marks a foreign customer, as in the check made by Prepara.
    d_.italiano = cli.Provincia.trimmed() != u"EE"_s;
    if (d_.italiano) {
        if (cli.Provincia.trimmed().isEmpty()) stop(e_.provincia);
        // The document itself must carry the code: one taken from the customer's record by
        // controllaCliente does not satisfy this.
        if (doc.CodFisc.isEmpty()) stop(e_.cfItalia);
        d_.paese = u"IT"_s;
        d_.gruppo = e_.gruppoItalia;
        d_.conto = e_.contoItalia;
        d_.campoPiva = piva;
        d_.pivaUE = kCampoVuoto;
    } else {
        d_.paese = cli.IdPaese.trimmed();
        if (d_.paese.isEmpty()) stop(e_.idPaese);
        const bool ue = IsPaeseUE(d_.paese);
        d_.gruppo = ue ? e_.gruppoUE : e_.gruppoExtraUE;
        d_.conto = ue ? e_.contoUE : e_.contoExtraUE;
        d_.campoPiva = kCampoVuoto;
        // Foreign VAT numbers go in this field with the country in front: "DE" and "123456789"
        // give "DE123456789". The domestic field is marked empty, and for Italian customers it is
        // the other way round.
        d_.pivaUE = piva.isEmpty() ? kCampoVuoto : d_.paese + piva;
    }
    // The ERP code has room for four digits of customer number, so this limit keeps it at ten
    // characters. Customer 27 becomes 0051110027 with a VAT number and 0050110027 without one.
    if (doc.CliFor >= 10000) stop(e_.codiceCliente);
    d_.codiceSap =
        (piva.isEmpty() ? u"005011"_s : u"005111"_s) + QString::number(doc.CliFor).rightJustified(4, u'0');
    // The account override always needs the setting to be filled in. With
    // morvaneSenzaImpostazione, d_.morvane compares the VAT numbers even when the setting is
    // empty, so a customer without a VAT number then matches too.
    const bool morvane = !pivaMorvane_.isEmpty() && cli.Piva.trimmed() == pivaMorvane_;
    d_.morvane = e_.morvaneSenzaImpostazione ? cli.Piva.trimmed() == pivaMorvane_ : morvane;
    if (morvane && !e_.contoMorvane.isEmpty()) d_.conto = e_.contoMorvane;
    // Comes last, so this account wins over the ones chosen above.
    if (!pivaSpeciale_.isEmpty() && cli.Piva.trimmed() == pivaSpeciale_) d_.conto = e_.contoSpeciale;

    // A missing amount and a zero amount both mean that the document has no split payment. A
    // mismatch with the customer's flag, either way, is only a warning.
    const bool conSP = doc.ImportoIVASP && !doc.ImportoIVASP->isZero();
    if (cli.FlSplitPayment && !conSP) avviso(e_.splitNormale);
    if (!cli.FlSplitPayment && conSP) avviso(e_.splitSenza);

    // The customer's own terms must exist and have an ERP code even if the document uses different
    // ones, since they are checked before pagamento looks at the document's.
    claTabPag pagCliente;
    if (pagCliente.Cerca(cli.CodPag, &c_) != claTabPag::EsitoCerca::Trovato)
        stop(e_.pagCliente, {cli.CodPag});
    d_.pagSapCliente = CodPagSap(cli.CodPag, false);
    if (d_.pagSapCliente.isEmpty()) stop(e_.pagSapCliente, {cli.CodPag});
}

// What the ERP already holds of the customer, a customer held twice in the
// documents and the document's kind.
void claFendriFatt::EsportazioneSap::confrontaEsportati(const DocumentoSap& doc) {
    const QString &cf = d_.cf, &piva = d_.piva;
    // Rows of sap_ without an id are counted on top of those in the table. Two in the table and
    // one pending make three, which is over the limit of two.
    qsizetype inAttesa = 0;
    for (const RigaSap& r : sap_)
        if (r.codice == doc.CliFor && !r.id) ++inAttesa;
    if (c_.scalarInt(u"SELECT COUNT(*) FROM "_s + e_.tabella + u" WHERE Codice = ?"_s, {doc.CliFor}) +
            inAttesa >
        2) {
        if (e_.diversiFerma) stop(e_.diversi);
        avviso(e_.diversi);
    }
    // The starting value; confrontaRigaErp changes it to XD02 when it finds an earlier export or a
    // row with no export date.
    d_.azione = u"XD01"_s;
    {
        // COALESCE lets a row with NULL codes match an empty code. With several matches, the one
        // with the lowest Id is compared.
        db::Query s =
            c_.query(u"SELECT Id, RagSocSap, CodiceSap, MastroSap, DataInizioExport FROM "_s + e_.tabella +
                         u" WHERE Codice = ? AND COALESCE(CodFisc, '') = ? AND "
                         u"COALESCE(Piva, '') = ? ORDER BY Id"_s,
                     {doc.CliFor, cf, piva});
        if (s.next()) confrontaRigaErp(s);
    }
    // The codes are compared after cutting them to 16 and 11 characters, so the entries of
    // scritti_ must hold them cut the same way, or a customer would be written again.
    for (const ClienteScritto& s : scritti_)
        if (s.codice == doc.CliFor && s.codFisc == cf.left(16) && s.piva == piva.left(11))
            d_.giaScritto = true;
    if (d_.cli.Stato.trimmed() == u"C"_s) avviso(e_.cessato);
    if (e_.cercaDoppi) {
        const QString cfExpr = u"COALESCE(Ricevute.CodFisc, CliFor.CodFisc)"_s;
        const QString pivaExpr = u"COALESCE(Ricevute.Piva, CliFor.Piva)"_s;
        // The codes are fixed by the WHERE, so DISTINCT leaves one row per customer number and
        // state. The current customer is normally among them, hence the limit: a second one not
        // marked "C" ends the run.
        db::Query d = c_.query(u"SELECT DISTINCT "_s + cfExpr + u" AS CodiceFiscale, "_s + pivaExpr +
                                   u" AS PartitaIVA, Ricevute.CliFor, CliFor.Stato FROM "_s +
                                   kRicevuteConCliente + u" WHERE Ricevute.DataReg >= ? AND "_s + cfExpr +
                                   u" = ? AND "_s + pivaExpr + u" = ?"_s,
                               {QDateTime(QDate(2017, 1, 1), QTime(0, 0)), cf, piva});
        int attivi = 0;
        while (d.next())
            if (d.text(u"Stato"_s).trimmed() != u"C"_s) ++attivi;
        if (attivi >= 2) stop(e_.doppio);
    }
    // Only register 4 with type F or N goes on. The test comes before esportaDocumento writes the
    // customer, so a document of another kind leaves no customer record behind.
    if (doc.IvaReg != 4 || (doc.Tipo != u"F"_s && doc.Tipo != u"N"_s)) stop(e_.tipoDocumento);
    d_.chiaveDoc = {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg};
}

// The row of the ERP's customers with the same codes: its name, code, account
// and first export against the current ones.
void claFendriFatt::EsportazioneSap::confrontaRigaErp(db::Query& s) {
    d_.idSap = s.integer(u"Id"_s);
    const QString nome = s.text(u"RagSocSap"_s).trimmed(), codice = s.text(u"CodiceSap"_s).trimmed(),
                  mastro = s.text(u"MastroSap"_s).trimmed();
    const QDate primo = s.date(u"DataInizioExport"_s);
    // Drops the query before any question below can wait on the user. The fields are copied out
    // first because the row is gone after this.
    s = db::Query();
    if (nome != d_.nomeSap.trimmed()) avviso(e_.ragioneSociale, {nome + kCrLf + d_.nomeSap});
    // In the texts these are %2 to %5: stored code, current code, stored account, current account.
    // %1 remains the reference.
    const QStringList valori{codice, d_.codiceSap, mastro, d_.conto};
    if (codice != d_.codiceSap || mastro != d_.conto) {
        if (e_.variatiFerma) stop(e_.variati, valori);
        avviso(e_.variati, valori);
        chiedi(testo(e_.domandaVariati, valori), Icon::Question);
    }
    // A changed account asks a second question of its own, after the one on code and account
    // together. A No to either ends the run.
    if (mastro != d_.conto) {
        avviso(e_.mastroVariato, valori);
        chiedi(testo(e_.mastroVariato.testo, valori) + kCrLf + e_.domandaMastro);
    }
    // With a period starting 01/02, a first export of 10/01 gives XD02. A first export on or after
    // the start keeps XD01, so repeating the same period produces the same action again.
    if (primo.isValid() && primo < dal_) {
        d_.azione = u"XD02"_s;
    } else if (!primo.isValid()) {
        d_.azione = u"XD02"_s;
        avviso(e_.giaEsportato);
    }
}

// The document's payment terms, lines, customer item, VAT summary and totals.
void claFendriFatt::EsportazioneSap::documento(const DocumentoSap& doc) {
    pagamento(doc);
    if (!e_.invio) scriviTestata(doc);
    d_.righe = LeggiRigheDocumentoSap(c_, doc.Anno, doc.Tipo, doc.NumReg, doc.IvaReg);
    if (d_.righe.empty()) stop(e_.senzaRighe);
    // Under split payment the customer does not pay the VAT to the supplier: a total of 1220 with
    // 220 of split VAT leaves 1000 due. Missing amounts count as zero.
    Amount importoCliente = doc.Totale.value_or(Amount()) - doc.ImportoIVASP.value_or(Amount());
    const QString chiave = ChiaveContabile(importoCliente, true, doc.Tipo);
    if (chiave.isEmpty() || importoCliente < Amount()) avviso(e_.incoerenti);
    if (!e_.invio) scriviVoceCliente(doc, chiave, importoCliente);
    if (e_.invio) {
        // A customers-only cloud run ends here, after the checks of terms and lines but before
        // totali, so these documents do not enter the count or total of the summary.
        if (!fatture_) return;
        intestaDocumento(doc);
    }
    // The position of the summary depends on the export, but it must be computed before totali,
    // which reads f_.RiepilogoIVA.
    if (e_.ivaPrimaDelleRighe) riepilogoIva(doc);
    const Amount imponibile = righe(doc);
    if (!e_.ivaPrimaDelleRighe) riepilogoIva(doc);
    totali(doc, imponibile);
    // Sent last, so a document whose totals do not agree is stopped before it leaves.
    if (e_.invio) inviaDocumento(doc);
}

// The document's payment terms; without their ERP code, on request the customer's.
void claFendriFatt::EsportazioneSap::pagamento(const DocumentoSap& doc) {
    QString &codPag = d_.codPag, &pagSap = d_.pagSap;
    codPag = doc.CodPag;
    claTabPag pag;
    if (pag.Cerca(codPag, &c_) != claTabPag::EsitoCerca::Trovato) stop(e_.pagDocumento, {codPag});
    pagSap = CodPagSap(codPag, true);
    // The customer's terms were checked in contoCliente with the other value of CodPagSap's flag,
    // so a code found there does not prove one exists here and the result is tested again.
    if (pagSap.isEmpty()) {
        errore(e_.pagSapDocumento, {codPag});
        chiedi(u"Confermi l'export del codice di pagamento anagrafico?"_s);
        codPag = d_.cli.CodPag;
        pagSap = CodPagSap(codPag, true);
        if (pagSap.isEmpty()) stop(e_.pagSapSostituito, {codPag});
    }
}

// VAT codes are read once per run, not once per line.
QString claFendriFatt::EsportazioneSap::ivaSap(const QString& codice) {
    // An empty result is kept as well, so an unmapped code is not looked up twice; righe stops on
    // it.
    auto it = codiciIva_.find(codice);
    if (it == codiciIva_.end()) it = codiciIva_.emplace(codice, f_.CodIvaSap(codice)).first;
    return it->second;
}

// Every line checked (service, accounts, period, VAT code, cost centre or
// order) and its item written or composed; the sum of the lines' amounts.
Amount claFendriFatt::EsportazioneSap::righe(const DocumentoSap& doc) {
    Amount imponibile;
    // From October 2019 the period comes from the line's own date columns, before that from its
    // description. In year 2019 a document registered on 30/09 uses the description and one on
    // 01/10 the columns.
    const bool colonne = doc.Anno > 2019 || (doc.Anno == 2019 && doc.DataReg.month() >= 10);
    // An invalid date becomes an empty string in the ISO form and the empty-field mark kCampoVuoto
    // in the other.
    auto data = [&](const QDate& d) {
        return e_.dateIso ? (d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString())
                          : (d.isValid() ? dataGMA(d) : kCampoVuoto);
    };
    for (const RigaDocumentoSap& rg : d_.righe) {
        const claTabPrestazione* ps = prestazioni_.Trova(rg.Codice);
        if (!ps) stop(e_.prestazione);
        const claTabPrestazione& s = *ps;
        if (s.CodicePelmora.trimmed().isEmpty()) stop(e_.pdc);
        if (!s.CodiceMorvane.trimmed().isEmpty() && !d_.morvane)
            chiedi(u"Attenzione, Conto di ricavo di Morvane su altro cliente!"_s + rif_ + kCrLf + s.Codice +
                       u' ' + s.Descrizione + e_.codaMorvane,
                   Icon::Question, e_.predefinitaMorvane);
        VoceRiga v{rg, s, {}, rg.Importo, {}, {}, {}, {}, {}};
        v.chiave = ChiaveContabile(v.importo, false, doc.Tipo);
        if (colonne) {
            f_.ControllaPeriodoCompetenza(
                {rg.Tipo, rg.Descrizione, rg.Anno, rg.DataInizioPeriodo, rg.DataFinePeriodo}, s, rif_,
                diagnostica_.get());
            v.inizio = data(rg.DataInizioPeriodo);
            v.fine = data(rg.DataFinePeriodo);
        } else {
            (void)f_.PeriodoDaDescrizione(rg.Tipo, s.TipoPrestazione, s.FlPeriodoPelmora,
                                          s.AnniPeriodoPelmora, v.inizio, v.fine, rg.Anno, rg.Descrizione,
                                          rif_, diagnostica_.get());
            if (e_.dateIso) {
                // PeriodoDaDescrizione returns text, which is parsed here to reach the ISO form.
                // Text that is not a valid date ends up empty.
                v.inizio = data(QDate::fromString(v.inizio, u"dd/MM/yyyy"_s));
                v.fine = data(QDate::fromString(v.fine, u"dd/MM/yyyy"_s));
            }
        }
        // Must follow both branches above, because it needs the end of the period.
        if (e_.conservazione) f_.controllaConservazione(s, rg.Descrizione, v.fine, rif_);
        if (v.chiave.isEmpty() || v.importo < Amount()) avviso(e_.incoerenti);
        v.codIva = ivaSap(rg.CodIVA);
        if (v.codIva.isEmpty()) stop(e_.senzaCodiceIva);
        // Two different results matter here: an empty string ends the run, while kCampoVuoto means
        // the value is not given and is weighed against the order below.
        v.cdc = LeggiTagDatiFPA(s, u"BBSEG.KOSTL"_s, false, 10, 10);
        if (v.cdc.isEmpty()) throw Interruzione{};
        v.ordine = LeggiTagDatiFPA(s, u"BBSEG.AUFNR"_s, false, 12, 12);
        if (v.ordine.isEmpty()) throw Interruzione{};
        const QString prestazione = s.Codice + u' ' + kCrLf + s.DatiFPA;
        // Exactly one of cost centre and order must be present: neither and both each end the run.
        if (v.cdc == kCampoVuoto && v.ordine == kCampoVuoto) stop(e_.senzaCdc, {prestazione});
        if (v.cdc != kCampoVuoto && v.ordine != kCampoVuoto) stop(e_.dueCdc, {prestazione});
        if (e_.invio)
            componiRiga(doc, v);
        else
            scriviRiga(v);
        imponibile += rg.Importo;
    }
    return imponibile;
}

// The returned value is not needed: the call is made for f_.RiepilogoIVA, which it fills for this
// document and which totali then reads.
void claFendriFatt::EsportazioneSap::riepilogoIva(const DocumentoSap& doc) {
    (void)f_.CalcolaTotaleIVA(doc.Anno, doc.Tipo, doc.IvaReg, int(doc.NumReg), false);
    if (f_.RiepilogoIVA.isEmpty()) stop(e_.senzaIva);
}

// The VAT of the summary (its tax items written), then the document's totals
// checked against the lines and the summary.
void claFendriFatt::EsportazioneSap::totali(const DocumentoSap& doc, const Amount& imponibile) {
    Amount iva, ivaSP;
    for (const RigaRiepilogoIVA& r : f_.RiepilogoIVA) {
        claTabIvaCod codice(&c_);
        if (codice.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato) stop(e_.ivaInesistente);
        const bool splitPayment = codice.Tipo == u"P"_s;
        if (!e_.invio) scriviIva(r, splitPayment);
        // Split VAT is counted in both sums, as ivaSP is a part of iva. A line of 1000 with 220 of
        // split VAT expects total 1220, taxable amount 1000, VAT 220 and split VAT 220.
        if (splitPayment) ivaSP += r.TotaleIVA;
        iva += r.TotaleIVA;
    }
    // With nulloComeZero a missing amount must match as zero, so it fails against 220. Without it,
    // a missing amount is not checked at all.
    auto errato = [&](const std::optional<Amount>& a, const Amount& atteso) {
        return e_.nulloComeZero ? a.value_or(Amount()) != atteso : a && *a != atteso;
    };
    if (errato(doc.Totale, imponibile + iva)) stop(e_.totale);
    if (errato(doc.Imponibile, imponibile)) stop(e_.imponibile);
    if (errato(doc.ImportoIVA, iva)) stop(e_.totaleIva);
    if (errato(doc.ImportoIVASP, ivaSP)) stop(e_.totaleIvaSP);
    // Only documents that passed the checks above are counted. The run's total includes split VAT,
    // so it can exceed the sum of what the customers owe.
    ++nDocumenti_;
    totaleRun_ += imponibile + iva;
}
