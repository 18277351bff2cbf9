// The export of the listed documents' customers, and on request of the
// documents, to the cloud ERP: every document and its customer checked, each
// customer sent once per run, each send made through the queue of calls with
// no transaction open (so that every question is asked outside one), the
// answers stored with SapCliFor4H and the Travaso of customer and document.
// The run is the one both ERP exports share (EsportazioneSap.cpp), told how
// this export differs by DescrizioniSap.cpp; here are its messages.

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
#include "inhouse/billing/EsportazioneSap.h"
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

// Day-first form, used in texts that people read; the message's date fields take iso() instead.
QString gma(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}
// An invalid date becomes an empty field, so a missing date reaches the message as no value.
QString iso(const QDate& d) {
    return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : QString();
}
QString euro(const Amount& a) {
    return u"€ "_s + a.format(2);
}

}  // namespace

// A zero or negative count gives an empty string.
QString claFendriFatt::Ripeti(int n, const QString& testo) {
    return n > 0 ? testo.repeated(n) : QString();
}

// The sign comes from segno alone: abs() drops the amount's own, and segno is put after the
// digits. An amount of 100 with segno "-" ends in a minus, and with an empty segno it has no sign,
// so the caller must choose segno by document type and by side of the entry.
QString claFendriFatt::ImportoSap4H(const Amount& importo, const QString& segno) {
    return (importo.abs().toPlain(2) + segno).trimmed();
}

// Builds the trace of a send as tagged text: time, outcome, user and machine.
QString claFendriFatt::EsitoInvio(const QString& esito, int lunghezza) {
    const QString r = u"<DataInvio>"_s + Seams::now().toString(u"yyyy-MM-dd HH:mm"_s) +
                      u"</DataInvio><Esito>"_s + esito.trimmed() + u"</Esito><Utente>"_s +
                      Globale::Run().UtenteCorrente.Nome + u"</Utente><CurMachine>"_s +
                      DllCalls::GetNomeComputer() + u"</CurMachine>"_s;
    // When the text is too long its end is kept, so the date and the start of the outcome go first
    // and the user and machine survive. The qMax matters because QString::right returns the whole
    // string for a negative length; here a negative length gives an empty one.
    return r.right(qMax(0, lunghezza));
}

// Builds and creates the folder root/Sap4Hana/entity/subfolder and returns it with a final slash:
// root "/dati", entity "3" and no subfolder give "/dati/Sap4Hana/3/". An empty result means only
// that the entity code is blank. When a folder can't be made the error is shown and the path down
// to that level is still returned, so a caller can't take a non-empty result as proof that the
// folder exists.
QString claFendriFatt::CartellaSap4H(const QString& codiceEnte, const QString& sottocartella) {
    if (codiceEnte.trimmed().isEmpty()) {
        Seams::prompt().error(u"Attenzione, codice ente non configurato!"_s);
        return {};
    }
    // With an empty root no slash is put in front, so the path stays relative to the working
    // directory instead of starting at the file system's root.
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

// Adds a message to Warnings and to the log file, if one is set, and shows a box for two styles
// only: 16 as an error, 64 as information. With another style, such as the -1 used for debug
// messages and silent successes, nothing interrupts the user.
void claFendriFatt::ScriviLogSap4H(const QString& messaggio, const QString& contesto, int stile) {
    const QString riga = Seams::now().toString(u"dd/MM/yy HH:mm"_s) + u" - "_s + messaggio;
    Warnings += riga + kCrLf;
    if (!fileLogSap4H_.isEmpty()) {
        QFile f(fileLogSap4H_);
        // A log that cannot be written is skipped: the message still reaches Warnings and its box.
        if (f.open(QIODevice::Append)) f.write((riga + kCrLf).toUtf8());
    }
    // The box comes after the file write, so the line is already on disk while the user has yet to
    // answer.
    if (stile == 16 || stile == 64)
        Seams::prompt().message(messaggio + kCrLf + kCrLf + contesto, Buttons::Ok,
                                stile == 16 ? Icon::Critical : Icon::Information);
    // This runs for every style: Warnings gets the message a second time, now with the context
    // that the stamped line lacks.
    Warnings += messaggio + kCrLf + kCrLf + contesto;
}

// Finds the partner by customer code, tax code and VAT number together, so a customer whose tax
// data changed is not matched to its older row. COALESCE lets a NULL column match an empty value,
// and the lowest Id wins among several rows.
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
        // A failed read looks the same as a customer not found; intestaDocumento stops on the
        // empty result in both cases.
        return {};
    }
}

// Compares the partners in SapCliFor4H with those of the customer list and reports the
// differences; it writes to neither table.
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
        // The partner is taken from the row with the lowest Id for the code, while N counts all
        // rows with that code. N is needed because the partner alone is empty both for a code that
        // SapCliFor4H lacks and for a row without a partner.
        db::Query q = c->query(
            u"SELECT L.CodiceSap, L.Cliente, (SELECT S.BusinessPartner FROM SapCliFor4H S WHERE S.CodiceSap "
            u"= "
            u"L.CodiceSap AND S.Id = (SELECT MIN(T.Id) FROM SapCliFor4H T WHERE T.CodiceSap = L.CodiceSap)) "
            u"AS BusinessPartner, (SELECT COUNT(*) FROM SapCliFor4H U WHERE U.CodiceSap = L.CodiceSap) AS N "
            u"FROM SapCliFor4HClientiItaliani L WHERE SUBSTR(L.CodiceSap, 1, 3) = '005' ORDER BY L.Id"_s);
        while (q.next()) {
            // Codes that SapCliFor4H doesn't hold are passed over; a row held with no partner goes
            // on and is reported as "(vuoto)" if the list has one.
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

// The customer's message sent (or logged in debug mode) and its answer judged.
void claFendriFatt::EsportazioneSap::inviaCliente(const DocumentoSap& doc) {
    const QString& rif = rif_;
    const QString &cf = d_.cf, &piva = d_.piva;
    ++nClienti_;
    // The customer is noted as handled before the send, so debug mode, which returns early, counts
    // it and notes it too.
    scritti_.push_back({doc.CliFor, cf.left(16), piva.left(11)});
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
        // Whether SapCliFor4H already holds this customer decides between a change (XD02) and a
        // creation (XD01). The key and order are those of TrovaBusinessPartner, so both settle on
        // the same row.
        db::Query s = c_.query(
            u"SELECT Id, BusinessPartner FROM SapCliFor4H WHERE Codice = ? AND COALESCE(CodFisc, "
            u"'') = ? "
            u"AND COALESCE(Piva, '') = ? ORDER BY Id"_s,
            {doc.CliFor, cf, piva});
        if (s.next()) {
            invio.azione = u"XD02"_s;
            invio.idRiga = s.integer(u"Id"_s);
            invio.partnerPrecedente = s.text(u"BusinessPartner"_s).trimmed();
            // The Id and partner are copied out above because the row can't be read once the query
            // is replaced.
            s = db::Query();
            // A change message must name the partner it changes, so a stored row without one can't
            // be sent.
            if (invio.partnerPrecedente.isEmpty()) stop(u"Attenzione, Business Partner mancante"_s);
        } else {
            invio.azione = u"XD01"_s;
        }
    }
    // A reference into invio: what componiCliente fills in here is what InviaCliente sends.
    Sap4H::MessaggioCliente& m = invio.messaggio;
    m.Operazione = invio.azione == u"XD01"_s ? u"C"_s : u"M"_s;
    m.BusinessPartner = invio.partnerPrecedente;
    componiCliente(m);

    // Debug leaves only after the message is composed, so the checks in componiCliente apply there
    // as well.
    if (debug_) {
        log(u"[DEBUG] Messaggio cliente non inviato: "_s + QString::fromUtf8(m.Json()), rif, -1);
        return;
    }
    const Sap4H::EsitoInvio e = Sap4H::InviaCliente(c_, invio);
    // No answer at all is an exception, unlike an answer that reports a refusal, which is logged
    // and judged below.
    if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
    const QString testo = Sap4H::TestoRisposta(e.voci, true);
    const Sap4H::EsitoCliente v = Sap4H::ValutaCliente(e.voci, invio.azione, invio.partnerPrecedente);
    // On a creation the partner is the key just returned by the ERP; on a change it is the one
    // already held.
    const QString bp = invio.azione == u"XD01"_s ? v.chiave : invio.partnerPrecedente;
    // A differing partner is tested first, so it is reported as such whatever the return code
    // says.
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
    // The reason is already logged, so the exception carries no text. Nothing after this point
    // runs for a customer that was refused.
    if (!v.riuscito) {
        log(travaso(doc), rif, -1);
        throw Interruzione{};
    }
    log(u"[InvioAnagrafica] |"_s + invio.azione + u'|' + bp + u'|' + testo, rif, stileOk_);
}

// The customer message's fields after its operation and partner.
void claFendriFatt::EsportazioneSap::componiCliente(Sap4H::MessaggioCliente& m) {
    const claCliFor& cli = d_.cli;
    const QString &cf = d_.cf, &piva = d_.piva, &paese = d_.paese;
    // Only Italy and San Marino are handled; the two-way choices below rely on this, treating
    // whatever isn't IT as San Marino.
    if (paese != u"IT"_s && paese != u"SM"_s) stop(u"IDPaese del cliente non previsto"_s);
    m.ClasseCliente = paese == u"IT"_s ? u"CNAZ"_s : u"CEUE"_s;
    m.Raggruppamento = m.ClasseCliente;
    m.NumeroEsterno = d_.codiceSap;
    // The name is split over two fields of 40 characters and the rest is dropped: a name of 95
    // fills both and loses its last 15.
    m.Nome1 = d_.nomeSap.left(40);
    m.Nome2 = d_.nomeSap.mid(40, 40).trimmed();
    m.TermineRicerca1 = d_.ricerca.left(20);
    m.Via = cli.Indirizzo;
    // San Marino customers get the fixed postcode "0" and, below, no region.
    m.Cap = paese == u"SM"_s ? u"0"_s : cli.Cap;
    m.Citta = cli.Localita;
    m.Paese = paese;
    m.Regione = paese == u"SM"_s ? QString() : cli.Provincia;
    // Each number goes with its type, and blank ones are left out. An Italian customer can have
    // three: VAT number with the IT prefix, tax code as it stands, and office code. San Marino has
    // just the VAT number, with prefix SM and type "SM0".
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
    // Checked last but still before the send, since inviaCliente composes the whole message first.
    if (m.CondizioniPagamento.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag);
}

// The document's payment terms, its lines read and the customer item's key.
// The document's partner, number and header, then its instalments.
void claFendriFatt::EsportazioneSap::intestaDocumento(const DocumentoSap& doc) {
    // The partner is read back from SapCliFor4H, so the customer must have been sent and stored
    // before its document is composed.
    d_.bp = f_.TrovaBusinessPartner(doc.CliFor, d_.cf, d_.piva);
    if (d_.bp.isEmpty()) stop(u"Business Partner non valorizzato!"_s);
    d_.numero = Globale::NumeroFattura(c_, doc.Anno, doc.NumReg, doc.IvaReg, numerazione_).trimmed();
    // The year is that of the registration date, not doc.Anno: a date in 2024 and number 123 give
    // "2024123".
    d_.riferimento = QString::number(doc.DataReg.year()) + d_.numero;
    Sap4H::InvioDocumento& invio = d_.invio;
    invio.partner = d_.bp;
    invio.documento = d_.chiaveDoc;
    Sap4H::MessaggioFattura& m = invio.messaggio;
    m.NumeroDocumento = d_.numero;
    m.TipoDocumento = doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s;
    m.DataDocumento = m.DataRegistrazione = iso(doc.DataReg);
    m.Riferimento = d_.riferimento;
    // Must stay last: the instalments copy the partner, number and reference set above.
    componiRate(doc);
}

// The instalments of the payment terms, whose sum must be the document's.
void claFendriFatt::EsportazioneSap::componiRate(const DocumentoSap& doc) {
    Sap4H::MessaggioFattura& m = d_.invio.messaggio;
    // The customer's side has a minus on credit notes only; componiRiga uses the opposite sign for
    // revenue.
    const QString segnoCliente = doc.Tipo == u"N"_s ? u"-"_s : QString();
    const Amount ivaSP = doc.ImportoIVASP.value_or(Amount());
    claTabPag rate;
    // Split-payment VAT isn't owed by the customer, so it is left out of the instalments: taxable
    // 100, VAT 22, all of it split payment, gives instalments that must add up to 100, not 122.
    const Amount ivaRate = doc.ImportoIVA.value_or(Amount()) - ivaSP;
    (void)rate.CalcolaRate(doc.CodPag, doc.DataReg, doc.Imponibile.value_or(Amount()), ivaRate, &c_);
    Amount somma;
    const QString testo = (doc.Tipo == u"N"_s ? u"Nota Credito"_s : u"Fattura"_s) + u" Nr. "_s + d_.numero +
                          u" del "_s + gma(doc.DataReg);
    // Instalments are numbered from 1, so the loop includes Count().
    for (int i = 1; i <= rate.Count(); ++i) {
        const claTabPagRiga& r = rate.Item(i);
        Sap4H::VoceRata& v = m.NuovaRata();
        v.BusinessPartner = d_.bp;
        v.Testo = testo;
        v.Importo = v.ImportoDivisaLocale = ImportoSap4H(r.Importo, segnoCliente);
        v.Scadenza = iso(r.Scadenza);
        v.Riferimento = d_.riferimento;
        // The sum uses the amounts with their own sign, not the unsigned text put in the message.
        somma += r.Importo;
    }
    // The comparison is exact, with no rounding tolerance. Terms that yield no instalments leave
    // the sum at zero, which also stops any document whose amount isn't zero.
    if (doc.Imponibile.value_or(Amount()) + ivaRate != somma)
        stop(u"Attenzione, il totale documento ["_s + euro(doc.Totale.value_or(Amount())) +
             u"] non corrisponde al totale pagamenti ["_s + euro(somma) + u']');
}

// The revenue line of a document line, its VAT from the summary.
void claFendriFatt::EsportazioneSap::componiRiga(const DocumentoSap& doc, const VoceRiga& v) {
    const QString segnoRicavo = doc.Tipo == u"N"_s ? QString() : u"-"_s;
    claTabIvaCod codiceIva(&c_);
    if (codiceIva.Cerca(v.rg.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
        stop(u"Codice IVA inesistente sul documento"_s);
    // Codes of type P take the split-payment total, others the ordinary one; a code absent from
    // the summary leaves zero. The summary is refilled by each CalcolaTotaleIVA call, so it must
    // still be this document's.
    Amount ivaRiga;
    for (const RigaRiepilogoIVA& r : f_.RiepilogoIVA)
        if (r.CodIVA == v.rg.CodIVA) ivaRiga = codiceIva.Tipo == u"P"_s ? r.TotaleIVASP : r.TotaleIVA;
    const QString codiceSap4H = v.s.CodiceSap4H.trimmed();
    Sap4H::VoceRiga& r = d_.invio.messaggio.NuovaRiga();
    // An empty account is left empty instead of padded: ten zeros would look like an account and
    // get past the check at the end. "4100012" becomes "0004100012".
    r.ContoRicavo = codiceSap4H.isEmpty() ? QString() : codiceSap4H.rightJustified(10, u'0');
    // Cut after the filter, so the limit of 50 applies to the text as sent.
    r.Testo = FiltraCaratteri(v.rg.Descrizione, false).left(50);
    r.Importo = r.ImportoDivisaLocale = ImportoSap4H(v.rg.Importo, segnoRicavo);
    // kCampoVuoto is the empty-field mark of the batch files; here an empty field is an empty
    // string.
    r.OrdineInterno = v.ordine == kCampoVuoto ? QString() : v.ordine;
    r.CentroCosto = v.cdc == kCampoVuoto ? QString() : v.cdc;
    r.CodiceIva = v.codIva;
    r.ImportoIva = ImportoSap4H(ivaRiga, segnoRicavo);
    r.InizioCompetenza = v.inizio;
    r.FineCompetenza = v.fine;
    r.Riferimento = d_.riferimento;
    if (r.ContoRicavo.isEmpty()) stop(u"Manca PdC ricavo"_s);
}

// The document's message sent (or logged in debug mode) and its answer judged.
void claFendriFatt::EsportazioneSap::inviaDocumento(const DocumentoSap& doc) {
    const QString& rif = rif_;
    const Sap4H::MessaggioFattura& m = d_.invio.messaggio;
    if (debug_) {
        log(u"[DEBUG] Messaggio documento non inviato: "_s + QString::fromUtf8(m.Json()), rif, -1);
        return;
    }
    const Sap4H::EsitoInvio e = Sap4H::InviaDocumento(c_, d_.invio);
    if (!e.risposta) throw std::runtime_error(e.errore.toStdString());
    const QString testo = Sap4H::TestoRisposta(e.voci, false);
    const Sap4H::EsitoDocumento v = Sap4H::ValutaDocumento(e.voci, d_.numero);
    // These branches only choose what to log; whether the document went through is decided by
    // v.riuscito below.
    if (v.codice == u"000"_s || v.codice == u"002"_s) {
        if (v.numeroErp.isEmpty()) log(u"Numero documento Sap non restituito"_s, rif, 16);
    } else if (v.codice == u"001"_s) {
        log(u"[Errore Invio Fattura] "_s + testo, rif, 16);
    } else {
        log(u"[Errore Invio Fattura] ReturnCode non valorizzato! "_s + testo, rif, 16);
    }
    if (v.riuscito) {
        log(u"[Invio Fattura]"_s + d_.azione + u'|' + d_.bp + u'|' + testo, rif, stileOk_);
    } else {
        // Unlike a refused customer, a refused document doesn't end the run outright: the user is
        // asked whether to go on with the next one.
        log(travaso(doc), rif, -1);
        chiedi(u"Attenzione, errore in invio fattura "_s + kCrLf + testo +
                   u"Vuoi continuare con la prossima fattura?"_s,
               Icon::Question);
    }
}
// Reads Travaso again from the table by the document's full key, instead of using doc.Travaso,
// which was loaded before the send.
QString claFendriFatt::EsportazioneSap::travaso(const DocumentoSap& doc) {
    return c_
        .scalar(
            u"SELECT Travaso FROM Ricevute WHERE Anno = ? AND Tipo = ? AND IvaReg = ? AND "
            u"NumReg = ?"_s,
            {doc.Anno, doc.Tipo, doc.IvaReg, doc.NumReg})
        .toString();
}

// The document's message composed, checked, then sent (or logged in debug mode)
// and its answer judged.
QString claFendriFatt::EsportaSap4H(const QVariant& DataInizio, const QVariant& DataFine, bool FlFatture,
                                    const QVariant& NumIni, const QVariant& NumFin,
                                    const SelezioneDocumenti& W) {
    Prompt& p = Seams::prompt();
    db::Connection* cp = connessione();
    if (!cp) return {};
    QString erroreSegreto;
    // The settings are checked before any question is put, so the user doesn't confirm an export
    // that can't start.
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
    // With errors only, successes get style -1 and are still logged, but without a box.
    const int stileOk = soloErrori ? -1 : 64;

    // The entity's text code wins over its number, and a number that isn't positive counts as
    // none. With neither, CartellaSap4H shows an error and the export goes on without a log file.
    const QString codiceEnte =
        Globale::Run().AziendaCorrenteTesto.trimmed().isEmpty()
            ? (Globale::Run().AziendaCorrente > 0 ? QString::number(Globale::Run().AziendaCorrente)
                                                  : QString())
            : Globale::Run().AziendaCorrenteTesto.trimmed();
    const QString cartellaLog = CartellaSap4H(codiceEnte, {});
    fileLogSap4H_ = cartellaLog.isEmpty()
                        ? QString()
                        : cartellaLog + (debug ? u"Sap4Hana_debug.log"_s : u"Sap4Hana.log"_s);
    // Clears the log path on every way out, exceptions included, so later calls to ScriviLogSap4H
    // don't write to this run's file. It is declared before run and so destroyed after it, which
    // keeps the path set for the run's whole life.
    struct FineLog {
        QString& f;
        ~FineLog() { f.clear(); }
    } fineLog{fileLogSap4H_};

    const DescrizioneEsportazioneSap e = DescrizioneErpSap(FlFatture);
    QDate dal, al;
    if (!EsportazioneSap::LeggiPeriodo(*this, e, DataInizio, DataFine, dal, al)) return {};
    // run gets the address of imp, which therefore has to outlive it.
    EsportazioneSap run(*this, *cp, e, &imp, FlFatture, debug, stileOk);
    if (run.Prepara(dal, al, W, NumIni, NumFin)) run.Esegui();
    // The result is empty on every path; the outcome reaches the user through the boxes, Warnings
    // and the log.
    return {};
}
