// The export of a period's customers and invoices to the ERP's batch-input
// files: every document and its customer checked before they are written,
// SapCliFor (the customers the ERP already holds) written in one transaction
// that any stop rolls back; the files keep what was written.

#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/NumeroFattura.h"
#include "inhouse/billing/RigheDocumentoSap.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "parties/claCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QLocale>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A stop of the export: its message was shown.
struct InterruzioneEsportaSap {};

QString testoData(const QDate& d) {
    return d.toString(u"dd/MM/yyyy"_s);
}

QString cartellaSap() {
    return Impostazioni::leggi(u"Interna"_s, u"CartellaSap"_s, Globale::Run().CartellaRadice).toString();
}

struct ClienteScritto {
    int codice;
    QString codFisc, piva;
};

// A row of SapCliFor waiting for the end of the run.
struct RigaSap {
    std::optional<qint64> id;  // an existing row whose name changes
    int codice;
    QString codFisc, piva, ragSoc, ragSocSap, codiceSap, mastroSap;
};

// The file records a null amount as zero.
Amount importo(const std::optional<Amount>& a) {
    return a.value_or(Amount());
}

const QString kDaRicevute = u" FROM Ricevute LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice"_s;

}  // namespace

Amount claFendriFatt::CalcolaTotaleIVA(int Anno, const QString& Tipo, int IvaReg, int NumReg, bool soloSP) {
    RiepilogoIVA.clear();
    try {
        claRicevute r(connessione());
        const Amount totale = r.CalcolaTotaleIVA(Tipo, IvaReg, NumReg, soloSP, Anno);
        RiepilogoIVA = r.rstIVA;
        return totale;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

// One run of the export: the preparation (nothing written), then every
// document checked and written to the files, then SapCliFor in one transaction.
class claFendriFatt::EsportazioneFile {
  public:
    EsportazioneFile(claFendriFatt& f, db::Connection& c, const QDate& dal, const QDate& al)
        : f_(f), c_(c), p_(Seams::prompt()), dal_(dal), al_(al), prestazioni_(c) {}
    // The documents of the period read and the run confirmed; false: nothing to do.
    bool Prepara();
    // The files and SapCliFor written, then the boxes and the closing message.
    void Esegui();

  private:
    // The boxes of the documents wait for the transaction's end.
    struct Box {
        Icon icona;
        QString testo;
    };
    // What the checks of the current document found.
    struct Corrente {
        QString rif, cf, piva, nomeSap, ricerca, paese, gruppo, conto, campoPiva, pivaUE, codiceSap,
            pagSapCliente, transazione, numero, riferimento, codPag, pagSap;
        bool persona = false, italiano = false, nuovo = true;
        std::optional<qint64> idSap;
        claCliFor cli;
        std::vector<RigaDocumentoSap> righe;
    };

    [[noreturn]] void stop(const QString& t);
    void chiedi(const QString& t, Icon i = Icon::Question);
    void avviso(Icon i, const QString& t) { rinviati_.push_back({i, t}); }
    void esportaDocumento(const DocumentoSap& doc);
    void controllaCliente(const DocumentoSap& doc);
    void confrontaEsportati(const DocumentoSap& doc);
    void scriviCliente(const DocumentoSap& doc);
    void scriviTestata(const DocumentoSap& doc);
    Amount scriviRighe(const DocumentoSap& doc);
    void scriviIva(const DocumentoSap& doc, const Amount& imponibile);
    void salvaSapCliFor();
    QString ivaSap(const QString& codice);

    claFendriFatt& f_;
    db::Connection& c_;
    Prompt& p_;
    const QDate dal_, al_;
    std::vector<DocumentoSap> documenti_;
    std::vector<Box> rinviati_;
    std::vector<ClienteScritto> scritti_;
    std::vector<RigaSap> sap_;
    PrestazioniSap prestazioni_;
    std::map<QString, QString> codiciIva_;
    int nClienti_ = 0, nDocumenti_ = 0;
    Amount totaleRun_;
    QString conclusione_, pivaMorvane_, pivaSpeciale_, numerazione_;
    std::unique_ptr<FileSap> clienti_, fatture_, diagnostica_;
    Corrente d_;
};

void claFendriFatt::EsportazioneFile::stop(const QString& t) {
    conclusione_ = t;
    throw InterruzioneEsportaSap{};
}

void claFendriFatt::EsportazioneFile::chiedi(const QString& t, Icon i) {
    if (p_.message(t, Buttons::YesNo, i) != Answer::Yes) throw InterruzioneEsportaSap{};
}

bool claFendriFatt::EsportazioneFile::Prepara() {
    const QVariantList periodo{QDateTime(dal_, QTime(0, 0)), QDateTime(al_.addDays(1), QTime(0, 0))};
    const QString condizione = u" WHERE Ricevute.DataReg >= ? AND Ricevute.DataReg < ?"_s;
    const QString& da = kDaRicevute;
    db::Connection& c = c_;
    Prompt& p = p_;
    try {
        const QDate ultima = DataDaValore(c.scalar(u"SELECT MAX(DataInizioExport) FROM SapCliFor"_s));
        if (ultima.isValid() && ultima >= dal_ && ultima <= al_ &&
            p.message(u"Attenzione, l'esportazione è già stata effettuata dal "_s + testoData(ultima) +
                          u", Vuoi continuare?"_s,
                      Buttons::YesNo, Icon::Question, {}, Answer::No) != Answer::Yes)
            return false;
        QVariantList v = periodo;
        v << 4;
        if (c.scalarInt(u"SELECT COUNT(*)"_s + da + condizione +
                            u" AND Ricevute.IvaReg = ? AND (Ricevute.CodFisc IS NULL OR "
                            u"LENGTH(Ricevute.CodFisc) < 11) "
                            u"AND CliFor.Provincia <> 'EE'"_s,
                        v) > 0)
            p.error(u"Aggiornare CodFisc e Piva da .XML per fatturePA!"_s);
        db::Query q = c.query(u"SELECT "_s + kColonneDocumentoSap + da + condizione +
                                  u" ORDER BY Ricevute.Anno, Ricevute.IvaReg, Ricevute.NumReg"_s,
                              periodo);
        while (q.next()) documenti_.push_back(LeggiDocumentoSap(q));
    } catch (const std::exception& e) {
        p.error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
    if (documenti_.empty()) {
        p.error(u"Non esistono fatture selezionate da esportare!"_s);
        return false;
    }
    return p.yes(u"Confermi l'esportazione per SAP di tutte le fatture dal "_s + testoData(dal_) + u" al "_s +
                 testoData(al_) + u'?');
}

void claFendriFatt::EsportazioneFile::Esegui() {
    const QDir cartella(cartellaSap());
    clienti_ = std::make_unique<FileSap>(cartella.filePath(u"401-1944-ANAG-CLIENTI.txt"_s));
    fatture_ = std::make_unique<FileSap>(cartella.filePath(u"401-1944-FATTCLIENTI.txt"_s));
    diagnostica_ = std::make_unique<FileSap>(cartella.filePath(u"FileFattureFendri_Debug.txt"_s));
    pivaMorvane_ = Impostazioni::leggi(u"Interna"_s, u"SapPivaMorvane"_s).toString();
    pivaSpeciale_ = Impostazioni::leggi(u"Interna"_s, u"SapPivaContoSpeciale"_s).toString();
    numerazione_ = Globale::Abilitazioni().NumerazioneFatture();
    bool completata = false;
    try {
        if (!clienti_->aperto() || !fatture_->aperto())
            throw std::runtime_error("impossibile creare i file di esportazione in " +
                                     cartella.absolutePath().toStdString());
        f_.ScriviTestataSessione(*clienti_, u"X1944ANACLI"_s);
        f_.ScriviTestataSessione(*fatture_, u"X1944FATCLI"_s);
        // The documents are checked and written to the files with no transaction
        // open, so that the questions may be asked; SapCliFor's rows wait in memory
        // and are written together at the end.
        for (const DocumentoSap& doc : documenti_) esportaDocumento(doc);
        salvaSapCliFor();
        completata = true;
        QLocale it(QLocale::Italian, QLocale::Italy);
        conclusione_ = u"Esportazione completata per Clienti "_s + QString::number(nClienti_) + kCrLf +
                       QString::number(nDocumenti_) + u" documenti (Totale: € "_s +
                       it.toString(totaleRun_.toDouble(), 'f', 2) + u')';
    } catch (const InterruzioneEsportaSap&) {
    } catch (const std::exception& e) {
        conclusione_ = u"Si è verificato un errore: "_s + QString::fromUtf8(e.what());
    }
    for (const Box& b : rinviati_) p_.message(b.testo, Buttons::Ok, b.icona);
    if (completata)
        p_.info(conclusione_);
    else {
        if (!conclusione_.isEmpty()) p_.error(conclusione_);
        p_.info(u"Attenzione! Elaborazione interrotta!!"_s);
    }
}

void claFendriFatt::EsportazioneFile::esportaDocumento(const DocumentoSap& doc) {
    d_ = Corrente();
    controllaCliente(doc);
    confrontaEsportati(doc);
    if (d_.nuovo) scriviCliente(doc);
    scriviTestata(doc);
    const Amount imponibile = scriviRighe(doc);
    scriviIva(doc, imponibile);
}

// The customer of the document, its fiscal code and VAT number, its ERP
// account and payment terms.
void claFendriFatt::EsportazioneFile::controllaCliente(const DocumentoSap& doc) {
    db::Connection& c = c_;
    QString& rif = d_.rif;
    claCliFor& cli = d_.cli;
    rif = kCrLf + u" (Rif. "_s + doc.Tipo + u'/' + QString::number(doc.NumReg) + u'/' +
          QString::number(doc.IvaReg) + u" del "_s + testoData(doc.DataReg) + u')';
    if (cli.Cerca(doc.CliFor, &c) != claCliFor::EsitoCerca::Trovato)
        stop(u"Cliente non trovato ("_s + QString::number(doc.CliFor) + u')' + rif);
    if (!f_.Warnings.isEmpty()) f_.Warnings += kCrLf;
    f_.Warnings += rif + kCrLf;
    rif = cli.RagSoc + kCrLf + rif + kCrLf;

    QString &cf = d_.cf, &piva = d_.piva;
    cf = doc.CodFisc;
    piva = doc.Piva;
    if (cf.isEmpty() && piva.isEmpty()) {
        cf = cli.CodFisc.trimmed();
        piva = cli.Piva.trimmed();
    }
    if (cf.isEmpty() && piva.isEmpty()) stop(u"Codice Fiscale e Partita IVA mancanti su FatturaPA!"_s + rif);
    if (piva.size() == 11 || cf.size() > 10) {
        if (!Globale::ControllaCodiceFiscale(cf)) stop(u"Errore nel codice fiscale ("_s + rif + u")!"_s);
        if (!Globale::ControllaPartitaIva(piva, u"IT"_s))
            stop(u"Errore nella partita iva ("_s + rif + u")!"_s);
        if (cli.Piva.trimmed() != doc.Piva || cli.CodFisc.trimmed() != doc.CodFisc)
            avviso(Icon::Information, u"Il CF/Piva anagrafico <> da fattura PA!"_s + kCrLf + rif);
    } else {
        // Asked now, the transaction holding no question: what was written
        // of this run stays only if the user goes on.
        chiedi(u"Cliente senza codice fiscale/partita iva "_s + rif + u" Confermi?"_s, Icon::Warning);
    }
    d_.nomeSap = AbbreviaRagSoc(cli.RagSoc.toUpper());
    d_.ricerca = FiltraCaratteri(d_.nomeSap, true);
    d_.persona = cf.size() == 16;
    if (d_.persona && (cli.Cognome.trimmed().isEmpty() || cli.Nome.trimmed().isEmpty()))
        stop(u"Errore: Cognome e/o Nome mancanti per 'Persona Fisica'! ("_s + rif + u")!"_s);
    d_.italiano = cli.Provincia.trimmed() != u"EE"_s;
    if (d_.italiano) {
        if (cli.Provincia.trimmed().isEmpty()) stop(u"Provincia mancante ("_s + rif + u")!"_s);
        d_.paese = u"IT"_s;
        if (doc.CodFisc.isEmpty()) stop(u"Codice Fiscale mancante su Cliente Italia ("_s + rif + u")!"_s);
        d_.gruppo = u"C05I"_s;
        d_.conto = u"112310101"_s;
        d_.campoPiva = piva;
        d_.pivaUE = kCampoVuoto;
    } else {
        d_.paese = cli.IdPaese.trimmed();
        if (d_.paese.isEmpty()) stop(u"IdPese ("_s + rif + u")!"_s);
        const bool ue = IsPaeseUE(d_.paese);
        d_.gruppo = ue ? u"C05S"_s : u"C05X"_s;
        d_.conto = ue ? u"112360121"_s : u"112365101"_s;
        d_.campoPiva = kCampoVuoto;
        d_.pivaUE = piva.isEmpty() ? kCampoVuoto : d_.paese + piva;
    }
    if (doc.CliFor >= 10000) stop(u"Errore codice cliente > 9999 ("_s + rif + u")!"_s);
    d_.codiceSap =
        (piva.isEmpty() ? u"005011"_s : u"005111"_s) + QString::number(doc.CliFor).rightJustified(4, u'0');
    if (!pivaMorvane_.isEmpty() && cli.Piva.trimmed() == pivaMorvane_) d_.conto = u"112330105"_s;
    if (!pivaSpeciale_.isEmpty() && cli.Piva.trimmed() == pivaSpeciale_) d_.conto = u"112340101"_s;

    const QString splitTesto = kCrLf + rif + kCrLf + u"Segnalare a Pelmora per sicurezza"_s;
    if (cli.FlSplitPayment && importo(doc.ImportoIVASP).isZero())
        avviso(Icon::Information,
               u"Attenzione, Cliente Split Payment (su anagrafica) con IVA 'normale'"_s + splitTesto);
    if (!cli.FlSplitPayment && !importo(doc.ImportoIVASP).isZero())
        avviso(
            Icon::Information,
            u"Attenzione, Cliente senza Split Payment (su anagrafica) con IVA Split Payment"_s + splitTesto);

    claTabPag pagCliente;
    if (pagCliente.Cerca(cli.CodPag, &c) != claTabPag::EsitoCerca::Trovato)
        stop(u"CodPag mancante! "_s + cli.CodPag + kCrLf + rif);
    d_.pagSapCliente = CodPagSap(cli.CodPag, false);
    if (d_.pagSapCliente.isEmpty()) stop(u"CodPagSap mancante! "_s + cli.CodPag + kCrLf + rif);
}

// What SapCliFor already holds of the customer, a customer held twice in the
// documents and the document's kind.
void claFendriFatt::EsportazioneFile::confrontaEsportati(const DocumentoSap& doc) {
    db::Connection& c = c_;
    const QString& rif = d_.rif;
    const QString &cf = d_.cf, &piva = d_.piva;
    qsizetype inAttesa = 0;
    for (const RigaSap& r : sap_)
        if (r.codice == doc.CliFor && !r.id) ++inAttesa;
    if (c.scalarInt(u"SELECT COUNT(*) FROM SapCliFor WHERE Codice = ?"_s, {doc.CliFor}) + inAttesa > 2)
        avviso(Icon::Critical,
               u"Attenzione, il cliente è stato esportato con CodFisc e/o Piva diversi .... controllare!!"_s +
                   kCrLf + rif);
    d_.transazione = u"XD01"_s;
    {
        db::Query s = c.query(
            u"SELECT Id, RagSocSap, MastroSap, CodiceSap, DataInizioExport FROM SapCliFor "
            u"WHERE Codice = ? AND COALESCE(CodFisc, '') = ? AND COALESCE(Piva, '') = ?"_s,
            {doc.CliFor, cf, piva});
        if (s.next()) {
            d_.idSap = s.integer(u"Id"_s);
            const QString nomeStored = s.text(u"RagSocSap"_s).trimmed();
            if (nomeStored != d_.nomeSap.trimmed())
                avviso(Icon::Critical, u"La ragione sociale del cliente è variata dall'ultimo export"_s +
                                           kCrLf + nomeStored + kCrLf + d_.nomeSap + kCrLf + rif);
            const QString mastro = s.text(u"MastroSap"_s).trimmed(),
                          codice = s.text(u"CodiceSap"_s).trimmed();
            if (mastro != d_.conto || codice != d_.codiceSap)
                stop(u"CodiceClienteSap e/o MastroSap variati dall'ultimo export, impossibile esportare"_s +
                     kCrLf + codice + kCrLf + mastro + kCrLf + rif);
            const QDate primo = s.date(u"DataInizioExport"_s);
            if (!primo.isValid()) {
                d_.transazione = u"XD02"_s;
                avviso(Icon::None, u"Attenzione, il cliente è già stato esportato "_s);
            } else if (primo < dal_) {
                d_.transazione = u"XD02"_s;
            }
        }
    }
    for (const ClienteScritto& s : scritti_)
        if (s.codice == doc.CliFor && s.codFisc == cf.left(16) && s.piva == piva.left(11)) d_.nuovo = false;
    if (d_.cli.Stato.trimmed() == u"C"_s)
        avviso(Icon::None, u"Cliente CESSATO! "_s + kCrLf + kCrLf + rif + kCrLf);
    {
        const QString cfExpr = u"COALESCE(Ricevute.CodFisc, CliFor.CodFisc)"_s;
        const QString pivaExpr = u"COALESCE(Ricevute.Piva, CliFor.Piva)"_s;
        db::Query d = c.query(u"SELECT DISTINCT "_s + cfExpr + u" AS CodiceFiscale, "_s + pivaExpr +
                                  u" AS PartitaIVA, Ricevute.CliFor, CliFor.Stato"_s + kDaRicevute +
                                  u" WHERE Ricevute.DataReg >= ? AND "_s + cfExpr + u" = ? AND "_s +
                                  pivaExpr + u" = ?"_s,
                              {QDateTime(QDate(2017, 1, 1), QTime(0, 0)), cf, piva});
        int attivi = 0;
        while (d.next())
            if (d.text(u"Stato"_s).trimmed() != u"C"_s) ++attivi;
        if (attivi >= 2) stop(u"Cliente DOPPIO!"_s + kCrLf + rif);
    }
    if (doc.IvaReg != 4 || (doc.Tipo != u"F"_s && doc.Tipo != u"N"_s))
        stop(u"Manca tipo documento per fatture Normali e PA"_s + kCrLf + rif);
}

// The customer's records, written once per run.
void claFendriFatt::EsportazioneFile::scriviCliente(const DocumentoSap& doc) {
    const QString &cf = d_.cf, &piva = d_.piva;
    scritti_.push_back({doc.CliFor, cf.left(16), piva.left(11)});
    ++nClienti_;
    QString r(51, u' ');
    int pos = 1;
    f_.ScriviCampo(r, u"1"_s, pos, 1);
    f_.ScriviCampo(r, d_.transazione, pos, 20);
    f_.ScriviCampo(r, d_.codiceSap, pos, 10);
    f_.ScriviCampo(r, u"1940"_s, pos, 4);
    for (int l : {4, 2, 2}) f_.ScriviCampo(r, kCampoVuoto, pos, l);
    f_.ScriviCampo(r, d_.gruppo, pos, 4);
    f_.ScriviCampo(r, kCampoVuoto, pos, 4);
    clienti_->scrivi(r);
    f_.scriviBKNA1(*clienti_, d_.cli, d_.nomeSap, d_.ricerca, d_.persona, d_.italiano, d_.paese, cf,
                   d_.campoPiva, d_.pivaUE);
    f_.scriviBKNB1(*clienti_, d_.transazione == u"XD01"_s ? d_.conto : kCampoVuoto, d_.pagSapCliente);
    sap_.push_back({d_.idSap, doc.CliFor, cf, piva, d_.cli.RagSoc, d_.nomeSap, d_.codiceSap, d_.conto});
}

// The document's payment terms, its header, its lines read and the customer's item.
void claFendriFatt::EsportazioneFile::scriviTestata(const DocumentoSap& doc) {
    db::Connection& c = c_;
    const QString& rif = d_.rif;
    QString &codPag = d_.codPag, &pagSap = d_.pagSap;
    codPag = doc.CodPag;
    claTabPag pag;
    if (pag.Cerca(codPag, &c) != claTabPag::EsitoCerca::Trovato)
        stop(u"CodPag mancante! "_s + codPag + kCrLf + rif);
    pagSap = CodPagSap(codPag, true);
    if (pagSap.isEmpty()) {
        p_.error(u"CodPagSap mancante! "_s + codPag + kCrLf + rif);
        chiedi(u"Confermi l'export del codice di pagamento anagrafico?"_s);
        codPag = d_.cli.CodPag;
        pagSap = CodPagSap(codPag, true);
        if (pagSap.isEmpty()) stop(u"CodPagSap mancante! "_s + codPag + kCrLf + rif);
    }
    const QString anno4 = QString::number(doc.DataReg.year());
    d_.numero = Globale::NumeroFattura(c, doc.Anno, doc.NumReg, doc.IvaReg, numerazione_).trimmed();
    d_.riferimento = anno4 + d_.numero;
    f_.scriviBBKPF(*fatture_, doc.DataReg, doc.Tipo == u"F"_s ? u"G7"_s : u"G8"_s,
                   u"12"_s + anno4.right(2) + u"1"_s + QString::number(doc.NumReg).rightJustified(5, u'0'),
                   d_.riferimento);

    d_.righe = LeggiRigheDocumentoSap(c, doc.Anno, doc.Tipo, doc.NumReg, doc.IvaReg);
    if (d_.righe.empty()) stop(u"Nessun dettaglio inserito per la fattura!"_s + rif);

    VoceBBSEG& BBSEG = f_.BBSEG;
    Amount importoCliente = importo(doc.Totale) - importo(doc.ImportoIVASP);
    BBSEG = {};
    BBSEG.Chiave = ChiaveContabile(importoCliente, true, doc.Tipo);
    if (BBSEG.Chiave.isEmpty() || importoCliente < Amount())
        avviso(Icon::Critical, u"Importi incoerenti con tipo documento!"_s + rif);
    BBSEG.Importo = FormattaImportoSap(importoCliente);
    BBSEG.CodIva = BBSEG.CdC = BBSEG.Ordine = BBSEG.Data1 = kCampoVuoto;
    BBSEG.Data2 = f_.PrimaScadenza(codPag, doc.DataReg);
    BBSEG.Assegnazione = d_.riferimento;
    BBSEG.Testo = (doc.Tipo == u"F"_s ? u"Fattura"_s : u"Nota di Credito"_s) + u" Nr. "_s + d_.numero +
                  u" del "_s + testoData(doc.DataReg);
    BBSEG.CodPag = pagSap;
    BBSEG.Flag = u"N"_s;
    BBSEG.Conto = d_.codiceSap;
    f_.ScriviRigaBBSEG(*fatture_);
}

// VAT codes are read once per run, not once per line.
QString claFendriFatt::EsportazioneFile::ivaSap(const QString& codice) {
    auto it = codiciIva_.find(codice);
    if (it == codiciIva_.end()) it = codiciIva_.emplace(codice, f_.CodIvaSap(codice)).first;
    return it->second;
}

// The revenue item of every line; the sum of the lines' amounts.
Amount claFendriFatt::EsportazioneFile::scriviRighe(const DocumentoSap& doc) {
    const QString& rif = d_.rif;
    VoceBBSEG& BBSEG = f_.BBSEG;
    Amount imponibile;
    const bool colonne = doc.Anno > 2019 || (doc.Anno == 2019 && doc.DataReg.month() >= 10);
    for (const RigaDocumentoSap& rg : d_.righe) {
        const claTabPrestazione* ps = prestazioni_.Trova(rg.Codice);
        if (!ps) stop(u"Prestazione inesistente sulla fattura!"_s + rif);
        const claTabPrestazione& s = *ps;
        if (s.CodicePelmora.trimmed().isEmpty()) stop(u"Codice PdC Sap inesistente sulla fattura!"_s + rif);
        if (!s.CodiceMorvane.trimmed().isEmpty() && d_.cli.Piva.trimmed() != pivaMorvane_)
            chiedi(u"Attenzione, Conto di ricavo di Morvane su altro cliente!"_s + rif + kCrLf + s.Codice +
                   u' ' + s.Descrizione + u". Vuoi continuare l'export?"_s);
        Amount importo = rg.Importo;
        const QString chiave = ChiaveContabile(importo, false, doc.Tipo);
        QString inizio, fineP;
        if (colonne) {
            f_.ControllaPeriodoCompetenza(
                {rg.Tipo, rg.Descrizione, rg.Anno, rg.DataInizioPeriodo, rg.DataFinePeriodo}, s, rif,
                diagnostica_.get());
            inizio = rg.DataInizioPeriodo.isValid() ? testoData(rg.DataInizioPeriodo) : kCampoVuoto;
            fineP = rg.DataFinePeriodo.isValid() ? testoData(rg.DataFinePeriodo) : kCampoVuoto;
        } else {
            (void)f_.PeriodoDaDescrizione(rg.Tipo, s.TipoPrestazione, s.FlPeriodoPelmora,
                                          s.AnniPeriodoPelmora, inizio, fineP, rg.Anno, rg.Descrizione, rif,
                                          diagnostica_.get());
        }
        f_.controllaConservazione(s, rg.Descrizione, fineP, rif);
        if (chiave.isEmpty() || importo < Amount())
            avviso(Icon::Critical, u"Importi incoerenti con tipo documento!"_s + rif);
        const QString codIva = ivaSap(rg.CodIVA);
        if (codIva.isEmpty()) stop(u"Manca CodiceIVA!"_s + rif);
        const QString cdc = LeggiTagDatiFPA(s, u"BBSEG.KOSTL"_s, false, 10, 10);
        if (cdc.isEmpty()) throw InterruzioneEsportaSap{};
        const QString ordine = LeggiTagDatiFPA(s, u"BBSEG.AUFNR"_s, false, 12, 12);
        if (ordine.isEmpty()) throw InterruzioneEsportaSap{};
        const QString coda = s.Codice + u' ' + kCrLf + s.DatiFPA + kCrLf + rif;
        if (cdc == kCampoVuoto && ordine == kCampoVuoto)
            stop(u"Atenzione, manca CdC e Ordine Interno su DatiFattPA della prestazione "_s + coda);
        if (cdc != kCampoVuoto && ordine != kCampoVuoto)
            stop(u"Atenzione, CdC e Ordine Interno inseriti entrambi su DatiFattPA della prestazione "_s +
                 coda);
        BBSEG = {};
        BBSEG.Chiave = chiave;
        BBSEG.Importo = FormattaImportoSap(importo);
        BBSEG.CodIva = codIva;
        BBSEG.CdC = cdc;
        BBSEG.Ordine = ordine;
        BBSEG.Data1 = inizio;
        BBSEG.Data2 = fineP;
        BBSEG.Assegnazione = BBSEG.CodPag = BBSEG.Flag = kCampoVuoto;
        BBSEG.Testo = rg.Descrizione;
        BBSEG.Conto = s.CodicePelmora.trimmed().rightJustified(10, u'0');
        f_.ScriviRigaBBSEG(*fatture_);
        imponibile += rg.Importo;
    }
    return imponibile;
}

// The tax lines, then the document's totals checked against what was written.
void claFendriFatt::EsportazioneFile::scriviIva(const DocumentoSap& doc, const Amount& imponibile) {
    const QString& rif = d_.rif;
    Amount iva, ivaSP;
    (void)f_.CalcolaTotaleIVA(doc.Anno, doc.Tipo, doc.IvaReg, int(doc.NumReg), false);
    if (f_.RiepilogoIVA.isEmpty()) stop(u"Nessun dettaglio IVA per il documento "_s + rif);
    for (const RigaRiepilogoIVA& r : f_.RiepilogoIVA) {
        claTabIvaCod codice(&c_);
        if (codice.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
            stop(u"Codice IVA inesistente per il documento "_s + rif);
        const bool negativa = r.TotaleIVA < Amount();
        f_.BBTAX = {negativa ? u"40"_s : u"50"_s, negativa ? -r.TotaleIVA : r.TotaleIVA, r.CodIVA};
        f_.ScriviRigaBBTAX(*fatture_);
        if (codice.Tipo == u"P"_s) {
            f_.BBTAX.Chiave = negativa ? u"50"_s : u"40"_s;
            f_.ScriviRigaBBTAX(*fatture_);
            ivaSP += r.TotaleIVA;
        }
        iva += r.TotaleIVA;
    }
    if (importo(doc.Totale) != imponibile + iva) stop(u"Totale errato su fattura!"_s + kCrLf + rif);
    if (importo(doc.Imponibile) != imponibile) stop(u"Imponibile errato su fattura!"_s + kCrLf + rif);
    if (importo(doc.ImportoIVA) != iva) stop(u"Totale IVA errato su fattura!"_s + kCrLf + rif);
    if (importo(doc.ImportoIVASP) != ivaSP)
        stop(u"Totale IVA Split Payment errato su fattura!"_s + kCrLf + rif);
    ++nDocumenti_;
    totaleRun_ += imponibile + iva;
}

// SapCliFor in one transaction; a customer number held twice undoes it.
void claFendriFatt::EsportazioneFile::salvaSapCliFor() {
    db::Connection& c = c_;
    QString doppio;
    {
        db::Transaction tr(c);
        db::RecordWriter w(c, u"SapCliFor"_s);
        for (const RigaSap& r : sap_) {
            if (r.id) {
                c.exec(u"UPDATE SapCliFor SET RagSocSap = ? WHERE Id = ?"_s, {r.ragSocSap, *r.id});
                continue;
            }
            w.set(u"Codice"_s, r.codice)
                .set(u"CodFisc"_s, r.codFisc)
                .set(u"Piva"_s, r.piva)
                .set(u"RagSoc"_s, r.ragSoc)
                .set(u"RagSocSap"_s, r.ragSocSap)
                .set(u"CodiceSap"_s, r.codiceSap)
                .set(u"MastroSap"_s, r.mastroSap)
                .set(u"DataInizioExport"_s, QDateTime(dal_, QTime(0, 0)))
                .insert();
        }
        db::Query d = c.query(
            u"SELECT CodiceSap, COUNT(*) AS NumRec FROM SapCliFor GROUP BY CodiceSap "
            u"HAVING COUNT(*) > 1"_s);
        if (d.next())
            doppio = u"Attenzione, Cliente duplicato su SAP! "_s + d.text(u"CodiceSap"_s) + u" Nro="_s +
                     QString::number(d.integer(u"NumRec"_s));
        d = db::Query();
        if (doppio.isEmpty()) tr.commit();
    }
    if (!doppio.isEmpty()) stop(doppio);
}

QString claFendriFatt::EsportaSap(const QVariant& DataInizio, const QVariant& DataFine) {
    Prompt& p = Seams::prompt();
    const QDate dal = DataDaValore(DataInizio), al = DataDaValore(DataFine);
    if (!dal.isValid()) {
        p.error(u"Manca periodo di inizio export!"_s);
        return {};
    }
    if (!al.isValid()) {
        p.error(u"Manca periodo di fine export!"_s);
        return {};
    }
    db::Connection* cp = connessione();
    if (!cp) return {};
    EsportazioneFile run(*this, *cp, dal, al);
    if (run.Prepara()) run.Esegui();
    return {};
}
