/*
 * Stores payments reported to the entity and later marks them as settled.
 * LeggiFlussoRendicontazione turns fixed-length text records or web service records into Pagamento
 * values, which registra checks and inserts; LeggiFlussoRiversamento then walks an XML transfer
 * file and completes those stored payments, found by IUV. Both tie their work to a row of PagoPA
 * that rigaFlusso finds or creates by file name. State passes between steps through members:
 * transazioni_ must be filled before registra runs, and avvisi_ collects the notice removals to
 * carry out once the payments are stored. For files the work is all or nothing, as one refused
 * record rolls everything back.
 */
#include "pagopa/LetturaFlussi.h"

#include "commitments/DocumentoImpAcc.h"
#include "common/excel/ZipXml.h"
#include "common/report/Report.h"
#include "common/run/CodaChiamate.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/TestoEuro.h"
#include "comms/claXML.h"
#include "pagopa/EsportazioniAlbo.h"
#include "pagopa/FlussoPosizioni.h"
#include "pagopa/IdentificativiPagoPA.h"
#include "pagopa/LogPagoPA.h"
#include "pagopa/OpzioniPagoPA.h"
#include "pagopa/PubblicazioneWS.h"
#include "pagopa/RoutinePagoPA.h"
#include "pagopa/StornoPosizioni.h"
#include "pagopa/claPagoPA.h"
#include "pagopa/claPagoPaCfg.h"
#include "shell/claAbilitazioni.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// A transfer file's text made ready for the parser, in place of the bytes read:
// a file in UTF-16 (by its byte-order mark, or by the first character "<"
// written in two bytes) decoded to UTF-8; then, as for every transfer file, the
// encoding declarations of UTF-8 and UTF-16 dropped and the control characters
// made blanks. False when the UTF-16 text does not decode.
bool testoRiversamento(QByteArray& dati) {
    // The byte-order mark is tried first. Without one, the two bytes of the opening angle bracket
    // tell the order: 3C 00 is little endian and 00 3C big endian. Anything else leaves utf16
    // empty and the bytes are not decoded.
    std::optional<QStringConverter::Encoding> utf16;
    if (dati.startsWith("\xFF\xFE"))
        utf16 = QStringConverter::Utf16LE;
    else if (dati.startsWith("\xFE\xFF"))
        utf16 = QStringConverter::Utf16BE;
    else if (dati.size() >= 2 && dati[0] == '<' && dati[1] == '\0')
        utf16 = QStringConverter::Utf16LE;
    else if (dati.size() >= 2 && dati[0] == '\0' && dati[1] == '<')
        utf16 = QStringConverter::Utf16BE;
    if (utf16) {
        QStringDecoder decodifica(*utf16);
        const QString testo = decodifica(dati);
        if (decodifica.hasError()) return false;
        // The declaration may name UTF-16 in any form: the copy is UTF-8.
        static const QRegularExpression dichiarazione(
            uR"(^(\s*<\?xml[^>]*?)\s+encoding\s*=\s*(["'])[^"']*\2)"_s);
        // The first group keeps what precedes the encoding attribute, so a declaration with
        // version 1.0 and encoding UTF-16 keeps its version alone. Left in, the attribute would
        // announce UTF-16 over bytes that are now UTF-8.
        dati = QString(testo).replace(dichiarazione, u"\\1"_s).toUtf8();
    }
    dati = Condivisa::SostituisciInTesto(dati, {u"encoding=\"UTF-8\""_s, u"encoding=\"UTF-16\""_s},
                                         {QString(), QString()}, true);
    return true;
}

// True for an empty string too. The record reader relies on this: a blank progressive or
// commission passes and becomes 0, while the paid amount has its own check for emptiness.
bool soloCifre(const QString& s) {
    for (QChar ch : s)
        if (!ch.isDigit()) return false;
    return true;
}

// An invalid date becomes SQL NULL. The COALESCE in the transfer's update depends on that to keep
// the date already stored.
QVariant dataOVuoto(const QDate& d) {
    return d.isValid() ? QVariant(d.startOfDay()) : QVariant();
}

QVariant testoOVuoto(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The ISO date of an XML element ("yyyy-MM-dd", a time part ignored).
QDate dataIso(const QString& s) {
    // Takes the first ten characters, so "2024-03-05T10:30:00" gives 5 March 2024. Empty or
    // malformed text gives an invalid date, which the caller must tell apart.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QString testoNodo(xmlNode* n) {
    // libxml2 allocates this string and the caller owns it, hence the xmlFree once it has been
    // copied into a QString.
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
    xmlFree(t);
    return s;
}

QString spazioNomi(xmlNode* n) {
    // A node without a namespace gives an empty string, so in a file without namespaces every
    // element still compares equal to the root.
    return n->ns && n->ns->href ? QString::fromUtf8(reinterpret_cast<const char*>(n->ns->href)) : QString();
}

// The validator's first reason, on one line.
QString primoMotivo(const QString& esito) {
    // Skips blank lines and the general heading, and returns the first line that says something.
    // When there is none, the whole text is returned.
    for (const QString& r : esito.split(u'\n')) {
        const QString t = r.trimmed();
        if (!t.isEmpty() && !t.startsWith(u"XML non valido"_s)) return t;
    }
    return esito.trimmed();
}

}  // namespace

// One payment as the reader takes it from a record.
struct LetturaFlussi::Pagamento {
    int riga = 0;  // line of the file (0: web service)
    int Progressivo = 0;
    // ValoriChiave is a row of 35-character slots, one for each detail, while Parametri holds the
    // same details as free text. TipoRiferimento and CodiceRiferimento may arrive empty and are
    // given defaults in registra.
    QString TipoRiferimento, CodiceRiferimento, NumeroAvviso, IUV, ValoriChiave, Parametri;
    QDate DataPagamento, DataRegistrazione, DataEsitoVersamento, DataRegolamento;
    Amount ImportoPagato, ImportoCommissione;
    QString Causale, TipoDebitore, CodiceFiscale, Denominazione, CanalePagamento, IdentificativoFlusso;
    // Filled by the web service only; a payment read from a file leaves it empty, and registra
    // then does not use it to tell payments apart.
    QString IdRiscossione;
};

// Splits a name of the form REND.entity.service.date.progressive.N001 by position, after a check
// on the number of parts. The fields of out may already be written when it returns false, so they
// count only on true.
bool LeggiNomeRendicontazione(const QString& nome, const QString& codiceEnte, NomeRendicontazione& out) {
    const QStringList parti = nome.split(u'.');
    if (parti.size() < 6 || parti.first() != u"REND"_s || !nome.endsWith(u".N001"_s)) return false;
    // The entity's length comes from the configured code when there is one, otherwise from the
    // name's second part. Only the length is used: the code found in the name is handed back in
    // out.
    const qsizetype l = codiceEnte.trimmed().isEmpty() ? parti.at(1).size() : codiceEnte.trimmed().size();
    // "REND." ente "." servizio(7) "." data(8) "."
    const qsizetype s = 5 + l + 1, d = s + 7 + 1;
    // With an entity code of 11 characters s is 17 and d is 25: the service takes positions 17 to
    // 23, the date 25 to 32, and dots are required at 16, 24 and 33. The name must therefore have
    // at least 34 characters before it is indexed.
    if (l == 0 || nome.size() < d + 9 || nome.at(5 + l) != u'.' || nome.at(s + 7) != u'.' ||
        nome.at(d + 8) != u'.')
        return false;
    out.CodiceEnte = nome.mid(5, l);
    out.CodiceServizio = nome.mid(s, 7);
    // The last two characters of the service code are the management id.
    out.IdGestionale = out.CodiceServizio.right(2);
    out.Data = LeggiDataFlusso(nome.mid(d, 8));
    bool ok = false;
    out.Progressivo = parti.at(4).toInt(&ok);
    return out.Data.isValid() && ok;
}

LetturaFlussi::LetturaFlussi(db::Connection& c, LogPagoPA& log, const claPagoPaCfg& cfg)
    : c_(c), log_(log), cfg_(cfg) {
    // The default asks the node through PubblicazioneWS. It is a replaceable function member, and
    // since it captures this it must not be used after the reader is gone.
    LeggiPosizione = [this](const QString& iuv) -> std::optional<PosizioneNodo> {
        PubblicazioneWS ws(c_, log_);
        if (!ws.LeggiPosizioneWS(iuv)) return std::nullopt;
        return ws.PosizioneLetta();
    };
}

// Compares by prefix, and entries shorter than three characters are ignored so that a blank or
// very short one does not exclude nearly everything. An entry "012" excludes every IUV starting
// with 012, while "01" excludes none.
bool LetturaFlussi::escluso(const QString& iuv) const {
    for (const QString& p : EscludiIUV) {
        const QString t = p.trimmed();
        if (t.size() >= 3 && iuv.startsWith(t)) {
            log_.AggLog(u"IUV escluso dall'elaborazione per impostazione pagoPA ["_s + iuv + u"]!"_s);
            return true;
        }
    }
    return false;
}

bool LetturaFlussi::spontaneo(const QString& iuv) const {
    if (!cfg_.flPosizioniSpontanee) return false;
    // The management id opens a 15-character IUV and otherwise starts at the third character. For
    // "021234567890123" it is "02"; for the 17-character "01051234567890123" it is "05".
    const QString gestionale = iuv.size() == 15 ? iuv.left(2) : iuv.mid(2, 2);
    const QString tipo = cfg_.GetTipoServizio(gestionale);
    return tipo == u"FPC"_s || tipo == u"SPO"_s || tipo == u"OPI"_s;
}

// Returns the flow's row for a file name, creating it in state 'I' when there is none. Reading the
// same name again therefore adds to the same flow instead of making a second one.
int LetturaFlussi::rigaFlusso(const QString& nome, const QString& descrizione, const QDate& data,
                              int progressivo, bool ws) {
    {
        // The braces end the query before the id is drawn and the insert is made on the same
        // connection.
        db::Query q = c_.query(u"SELECT IdPagoPA FROM PagoPA WHERE NomeFile = ?"_s, {nome});
        if (q.next()) return q.toInt(u"IdPagoPA"_s);
    }
    const int id = NuovoId(c_, Identificativo::IdPagoPA);
    c_.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, DataFineValidita, "
        u"Descrizione, NomeFile, flWS, InsData, InsUtente, InsComputer) "
        u"VALUES (?, 'R', 'I', ?, ?, NULL, ?, ?, ?, ?, ?, ?)"_s,
        {id, data.startOfDay(), progressivo, descrizione, nome, ws ? 1 : 0, Seams::now(),
         Globale::Run().UtenteCorrente.Nome.left(50), Seams::workstation().name().left(50)});
    return id;
}

// Stores one payment and returns 1 when it was inserted, 0 when it was skipped as excluded or
// already known, and -1 when the whole reading must stop. It also completes p on the way, which is
// why p is not const.
int LetturaFlussi::registra(int idFlusso, Pagamento& p, bool ws) {
    // A file's excluded IUV is not looked at; a day of the web service first
    // completes a known payment.
    if (!ws && escluso(p.IUV)) return 0;
    // Known payment, or a second real one of the same notice or IUV.
    bool altri = false;
    {
        // Looks among all payments of the notice or IUV. A row with the same payment date and no
        // conflicting IdRiscossione is this very payment; rows that differ only set altri, so a
        // notice really paid twice is stored twice with a warning.
        db::Query q = c_.query(
            u"SELECT IdPagoPaVersamento, ImportoPagato, DataPagamento, IdRiscossione, DataRegolamento "
            u"FROM PagoPaVersamenti WHERE NumeroAvviso = ? OR IUV = ?"_s,
            {p.NumeroAvviso, p.IUV});
        int noto = 0;
        Amount pagato;
        bool regolato = false;
        while (q.next()) {
            altri = true;
            const QString rid = q.text(3).trimmed();
            if (q.date(2) != p.DataPagamento) continue;
            // The ids tell two payments apart only when both are filled. A payment first read from
            // a file, thus without an id, is still recognised when the web service reports it with
            // one.
            if (!rid.isEmpty() && !p.IdRiscossione.isEmpty() && rid != p.IdRiscossione) continue;
            noto = int(q.integer(0));
            pagato = q.amount(1);
            regolato = q.date(4).isValid();
            break;
        }
        // Releases the finished SELECT before the UPDATE that may follow on the same connection.
        q = db::Query();
        if (noto > 0) {
            // A different amount is only logged: the stored payment is left as it is and the new
            // one is not inserted. With equal amounts, the web service may add a settlement date
            // that was still missing, and one already present is not replaced.
            if (pagato != p.ImportoPagato)
                log_.AggLog(u"ATTENZIONE: incasso IUV ["_s + p.IUV +
                                u"] già registrato ma con importo diverso ["_s +
                                Globale::TestoEuro(p.ImportoPagato) + u"]!"_s,
                            kStileErrore);
            else if (ws && !regolato && p.DataRegolamento.isValid())
                c_.exec(
                    u"UPDATE PagoPaVersamenti SET DataRegolamento = ?, DataEsitoVersamento = ? "
                    u"WHERE IdPagoPaVersamento = ?"_s,
                    {p.DataRegolamento.startOfDay(), dataOVuoto(p.DataEsitoVersamento), noto});
            return 0;
        }
    }
    if (ws && escluso(p.IUV)) return 0;
    if (altri) log_.AggLog(u"Attenzione, pagamento doppio per lo IUV ["_s + p.IUV + u"]!"_s, kStileErrore);

    // A result of 0 or more marks a reference to the portal. Its position is inserted first so
    // that the search by notice number just below comes after it. A refusal gives -1 and stops the
    // reading.
    if (TransazionePortale(p.CodiceRiferimento) >= 0 && !registraPortale(p)) return -1;
    const bool spo = spontaneo(p.IUV);
    claPagoPA pp;
    pp.flAggiornamentiAutomatici = true;
    bool riscosso = false;
    const int riga = pp.TrovaIdPagoPaRiga(p.NumeroAvviso, riscosso);
    // For a spontaneous payment of the web service the details come from the node, not from the
    // record. Both fields are cleared first, so when the node returns no position they stay empty.
    if (ws && spo && LeggiPosizione) {
        p.ValoriChiave.clear();
        p.Parametri.clear();
        if (const std::optional<PosizioneNodo> pos = LeggiPosizione(p.IUV)) {
            QString chiave;
            for (const QString& d : pos->Dettagli) {
                // Each detail is cut or padded to exactly 35 characters so that the slots line up:
                // with details "A" and "B" the B lands at index 35. Parametri takes the
                // untruncated text, one detail on each line, without the blank ones.
                chiave += d.left(35).leftJustified(35, u' ');
                if (!d.trimmed().isEmpty()) p.Parametri += d.trimmed() + u"\r\n"_s;
            }
            p.ValoriChiave = chiave.trimmed();
        }
    }
    // Only a message: the payment is stored all the same, with a null IdPagoPaRiga. A spontaneous
    // payment is expected to have no position, so nothing is logged for it.
    if (riga == 0 && !spo)
        log_.AggLog(u"Numero Avviso non trovato fra le posizioni debitorie ["_s + p.NumeroAvviso + u"]!"_s,
                    kStileErrore);
    // Matters for files, where the value is read from the record; the web service branch derives
    // it and can give nothing but these two.
    if (p.TipoDebitore != u"CF"_s && p.TipoDebitore != u"PI"_s) {
        log_.AggLog(u"Formato del TipoDebitore non riconosciuto ("_s + p.TipoDebitore + u")"_s, kStileErrore);
        return -1;
    }
    // A second slot starting with "00" is taken as empty, and everything from index 35 on is
    // dropped, leaving the first slot alone.
    if (p.ValoriChiave.mid(35, 2) == u"00"_s) p.ValoriChiave = p.ValoriChiave.left(35);
    if (p.TipoRiferimento.isEmpty()) p.TipoRiferimento = spo ? u"INCASSO SPONTANEO"_s : u"INCASSO GENERICO"_s;
    if (p.CodiceRiferimento.isEmpty()) p.CodiceRiferimento = u"-"_s;

    const int id = NuovoId(c_, Identificativo::IdPagoPaVersamento);
    // Texts are cut to the lengths given here before they are stored. ImportoPN starts at 0, the
    // state at 'I' and flChiuso at 0.
    c_.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, Progressivo, "
        u"TipoRiferimento, CodiceRiferimento, NumeroAvviso, IUV, DataPagamento, DataRegistrazione, "
        u"ImportoPagato, Causale, TipoDebitore, CodiceFiscale, Denominazione, ImportoCommissione, "
        u"CanalePagamento, IdentificativoFlusso, DataEsitoVersamento, DataRegolamento, ValoriChiave, "
        u"Parametri, IdRiscossione, ImportoPN, Stato, flChiuso) "
        u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'I', 0)"_s,
        {id,
         idFlusso,
         riga > 0 ? QVariant(riga) : QVariant(),
         p.Progressivo,
         p.TipoRiferimento.left(50),
         p.CodiceRiferimento.left(35),
         p.NumeroAvviso.left(35),
         p.IUV.left(35),
         dataOVuoto(p.DataPagamento),
         dataOVuoto(p.DataRegistrazione),
         QVariant::fromValue(p.ImportoPagato),
         p.Causale.left(255),
         p.TipoDebitore,
         p.CodiceFiscale.left(16),
         p.Denominazione.left(255),
         QVariant::fromValue(p.ImportoCommissione),
         p.CanalePagamento.left(255),
         p.IdentificativoFlusso.left(255),
         dataOVuoto(p.DataEsitoVersamento),
         dataOVuoto(p.DataRegolamento),
         p.ValoriChiave.left(255),
         testoOVuoto(p.Parametri.trimmed().isEmpty() ? QString() : p.Parametri),
         p.IdRiscossione.left(255)});
    // Needs the row just inserted, since it works from its id. Returning -1 makes a file's
    // transaction roll back that row together with all the others.
    if (!pp.AggiornaPagoPaVersamenti(id)) {
        log_.AggLog(u"Errore durante l'aggiornamento delle posizioni debitorie: "_s + p.IUV + u"!"_s,
                    kStileErrore);
        return -1;
    }
    // Only queued here. The queue is run after the payments are stored, so no notice is removed
    // for a payment that ends up rolled back.
    if (riga > 0 && delAvvisi_) accodaEliminaAvviso(riga);
    return 1;
}

void LetturaFlussi::accodaEliminaAvviso(int IdPagoPaRiga) {
    // An id of 0 means there is nothing to carry out later, so it is not added to avvisi_.
    if (const qint64 id = AccodaEliminaAvviso(c_, IdPagoPaRiga)) avvisi_.push_back(id);
}

// An access object set from outside takes precedence; otherwise one is created at the first use,
// owned by portaleDb_ and kept for later calls.
PortaleVelbrino& LetturaFlussi::portale() {
    if (Portale) return *Portale;
    if (!portaleDb_) portaleDb_ = std::make_unique<PortaleVelbrinoDb>();
    return *portaleDb_;
}

// Creates the already paid position of a portal transaction and links its IUV to the assessments
// named by the portal's rows. A refusal can come after the position was inserted, so undoing that
// insert is up to the transaction around the call.
bool LetturaFlussi::registraPortale(const Pagamento& p) {
    auto rifiuta = [&](const QString& testo) {
        log_.AggLog(testo, kStileErrore);
        return false;
    };
    const qint64 n = TransazionePortale(p.CodiceRiferimento);
    // Zero is a portal reference without a usable number; it passes the test in registra and is
    // refused here.
    if (n <= 0)
        return rifiuta(u"IDTransPagoPA non trovata nel campo 'CodiceRiferimento' del versamento Velbrino "_s +
                       p.CodiceRiferimento);
    if (cfg_.PagoPaFtpServerAvv.trimmed().toUpper() != u"VELBRINO"_s)
        return rifiuta(u"Attenzione, configurazione del server ftp diversa da VELBRINO!"_s);
    // Filled by LeggiFlussoRendicontazione before the first write, so the portal is not contacted
    // from here. An unknown number gives an empty list and is refused.
    const QList<RigaTransazionePortale> righe = transazioni_.value(n);
    if (righe.isEmpty()) return rifiuta(u"IDTransPagoPA non trovata nel Velbrino "_s + QString::number(n));

    // The spontaneous position it pays, already paid.
    const int riga = NuovoId(c_, Identificativo::IdPagoPaRiga);
    // The position belongs to no flow (null IdPagoPA) and is born collected: Importo and
    // ImportoRiscosso both hold the amount paid and flRiscosso is 1. Its due date is that of the
    // first portal row.
    c_.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Progressivo, TipoRiferimento, CodiceRiferimento, "
        u"NumeroAvviso, IUV, Causale, DataScadenza, Importo, ImportoRiscosso, ImportoCN, ImportoPN, "
        u"flRiscosso, "
        u"TipoQuota, CodiceFiscale, TipoDebitore, Denominazione, Indirizzo, Cap, Localita, Provincia, "
        u"Nazione, "
        u"Telefono, email, PEC, NrAccertamenti, DataOraPub, flDaCancellare, flStornato, flPubblicato, "
        u"flInviato) "
        u"VALUES (?, NULL, 0, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1, '', ?, ?, ?, '', '', '', '', '', '', '', '', "
        u"0, ?, "
        u"0, 0, 0, 0)"_s,
        {riga, p.TipoRiferimento.left(50), p.CodiceRiferimento.left(35), p.NumeroAvviso.left(35),
         p.IUV.left(35), p.Causale.left(100), dataOVuoto(righe.first().DataScadenzaPosDeb),
         QVariant::fromValue(p.ImportoPagato), QVariant::fromValue(p.ImportoPagato), p.CodiceFiscale.left(16),
         p.TipoDebitore, p.Denominazione.left(50), Seams::now()});

    const int anno = Globale::Run().AnnoCorrente;
    for (const RigaTransazionePortale& r : righe) {
        // Checked row by row: a transaction belonging to another customer of the portal must not
        // touch this entity's assessments.
        if (r.CodCliente != cfg_.PagoPaFtpUserAvv.trimmed())
            return rifiuta(u"Attenzione, il codice cliente della transazione ("_s + r.CodCliente +
                           u") non corrisponde a quello configurato!"_s);
        for (const QString& rif : r.IDRiferimentoAlbo.split(u'|')) {
            bool ok = false;
            const qint64 numero = rif.trimmed().toLongLong(&ok);
            // The references come in one string split on the bar. From "120|x|121" the parts 120
            // and 121 are used and "x" is skipped, as are blank and non-positive parts.
            if (!ok || numero <= 0) continue;
            int numReg = 0, cliFor = 0;
            {
                // The link is the text "Albo" plus the reference in Travaso, so reference 120 is
                // searched as "Albo120" in the current year. If several assessments match, the one
                // with the lowest NumReg is taken.
                db::Query q = c_.query(
                    u"SELECT NumReg, CliFor FROM Accertamenti WHERE Anno = ? AND NumReg IN "
                    u"(SELECT NumReg FROM AccertamentiRighe WHERE Anno = ? AND Travaso = ?) "
                    u"ORDER BY NumReg"_s,
                    {anno, anno, u"Albo"_s + rif.trimmed()});
                if (q.next()) {
                    numReg = int(q.integer(0));
                    cliFor = int(q.integer(1));
                }
            }
            if (numReg == 0)
                return rifiuta(u"Attenzione, accertamento non trovato per il progressivo Velbrino->Albo ("_s +
                               rif.trimmed() + u") !"_s);
            // The tax code is compared only when the assessment names a registry entry. A missing
            // entry or a different code refuses the payment, so the IUV is not attached to someone
            // else's assessment.
            if (cliFor > 0) {
                db::Query q = c_.query(u"SELECT CodFisc FROM CliFor WHERE Codice = ?"_s, {cliFor});
                if (!q.next())
                    return rifiuta(u"Attenzione, anagrafica non trovata sull'accertamento "_s +
                                   QString::number(numReg) + u"!"_s);
                const QString cf = q.text(0).trimmed();
                if (cf != r.CodiceFiscale)
                    return rifiuta(u"Attenzione, il codice fiscale dell'anagrafica velbrino ("_s +
                                   r.CodiceFiscale + u") è diverso da quello relativo all'accertamento "_s +
                                   QString::number(numReg) + u" ("_s + cf + u") !"_s);
            }
            (void)DocumentoImpAcc::ImpostaPagoPA(c_, anno, numReg, p.IUV, riga, 0);
        }
    }
    return true;
}

// Exports a stored flow when the AlboLumo parameter allows it. Empty and "M" export nothing, "A"
// always exports, and any other value exports only when the program runs with FlSoloPagoPA.
void LetturaFlussi::esportaAlbo(int idFlusso, bool riversamento) {
    const QString albo = Globale::Abilitazioni().LeggiParametro(u"AlboLumo"_s).trimmed();
    if (albo.isEmpty() || albo == u"M"_s) return;
    if (!Globale::Run().FlSoloPagoPA && albo != u"A"_s) return;
    QString percorso, msg;
    // The flow is committed: a failing export keeps its file waiting in
    // "DaInviare" and the next export sends it.
    if (!EsportaAlboLumo(c_, log_, idFlusso, percorso, riversamento, msg))
        log_.AggLog(u"Attenzione, esportazione AlboLumo non riuscita, sarà ritentata: "_s + msg,
                    kStileErrore);
}

// Reads one reporting flow from a file or, with flWS, from RecordWS, where PathName is the flow's
// name and not a path. Records are parsed first, portal data is fetched next and the database is
// written last, so an early refusal leaves nothing behind. NuoviVersamenti is increased only when
// the reading succeeds.
bool LetturaFlussi::LeggiFlussoRendicontazione(const QString& PathName, bool flWS, const QString& AuxDigit,
                                               const QString& ApplicationCode, int& NuoviVersamenti) {
    const QString nome = flWS ? PathName : QFileInfo(PathName).fileName();
    // Declared outside the try block so that the catch can still roll it back. It stays empty
    // until writing starts, and for the web service throughout, in which case annulla just returns
    // false.
    std::optional<db::Transaction> t;
    int nuovi = 0;
    auto annulla = [&]() {
        if (t) {
            t->rollback();
            log_.AggLog(u"Elaborazione flusso di rendicontazione ANNULLATA!"_s);
        }
        return false;
    };
    // Notice ids left by an earlier reading with the same object must not be run again.
    avvisi_.clear();
    delAvvisi_ = OpzioniPagoPA::Leggi().DelAvvisi && AvvisiDaEliminare(cfg_);
    try {
        QList<Pagamento> pagamenti;
        QDate data;
        int progressivo = 0;
        if (!flWS) {
            NomeRendicontazione n;
            if (!LeggiNomeRendicontazione(nome, cfg_.PagoPaCodEnte, n)) {
                log_.AggLog(u"Il nome del file di rendicontazione ["_s + nome +
                                u"] non è conforme alle specifiche!"_s,
                            kStileErrore);
                return false;
            }
            data = n.Data;
            progressivo = n.Progressivo;
            log_.AggLog(u"Lettura flusso di rendicontazione ["_s + nome + u"]"_s, -1, true);
            // The records are read and checked before anything is written.
            QFile f(PathName);
            if (!f.open(QIODevice::ReadOnly)) {
                log_.AggLog(u"Impossibile aprire il file "_s + PathName, kStileErrore);
                return false;
            }
            QTextStream in(&f);
            // Latin-1 maps each byte to one character, so the column positions of the record hold
            // even with accented letters, and the length check below counts bytes.
            in.setEncoding(QStringConverter::Latin1);
            int numero = 0;
            while (!in.atEnd()) {
                const QString r = in.readLine();
                ++numero;
                if (r.trimmed().isEmpty()) continue;
                // Fields are found by column alone, so a record of any other length would be read
                // shifted. It refuses the whole file, while blank lines are skipped but still
                // counted in the line number.
                if (r.size() != kLunghezzaRecord) {
                    log_.AggLog(
                        u"Lunghezza del record errata sulla riga n. "_s + QString::number(numero) + u"!"_s,
                        kStileErrore);
                    log_.AggLog(u"Elaborazione flusso di rendicontazione ANNULLATA!"_s);
                    return false;
                }
                // Takes the column as counted from 1: campo(11, 35) reads indexes 10 to 45
                // excluded, and trims the result.
                auto campo = [&](int inizio, int lunghezza) {
                    return r.mid(inizio - 1, lunghezza).trimmed();
                };
                auto rifiuta = [&](const QString& cosa) {
                    log_.AggLog(cosa + u" non valido sulla riga n. "_s + QString::number(numero) + u"!"_s,
                                kStileErrore);
                    log_.AggLog(u"Elaborazione flusso di rendicontazione ANNULLATA!"_s);
                    return false;
                };
                Pagamento p;
                p.riga = numero;
                const QString prog = campo(1, 10);
                if (!soloCifre(prog)) return rifiuta(u"Progressivo"_s);
                p.Progressivo = prog.toInt();
                p.TipoRiferimento = campo(11, 35);
                p.CodiceRiferimento = campo(46, 35);
                p.NumeroAvviso = campo(81, 35);
                p.IUV = campo(116, 35);
                // The 210 characters are six slots of 35. Parametri starts as a copy, and stays
                // whole when registra shortens ValoriChiave.
                p.ValoriChiave = campo(151, 210);
                p.Parametri = p.ValoriChiave;
                struct {
                    int inizio;
                    QDate* dove;
                    const char* nome;
                } date[] = {{361, &p.DataPagamento, "Data pagamento"},
                            {369, &p.DataRegistrazione, "Data registrazione"},
                            {813, &p.DataEsitoVersamento, "Data esito"},
                            {821, &p.DataRegolamento, "Data regolamento"}};
                // A blank date is accepted and will be stored as NULL, whereas one that is filled
                // in but cannot be read refuses the file. The name in each entry serves for the
                // message.
                for (auto& d : date) {
                    const QString s = campo(d.inizio, 8);
                    if (s.isEmpty()) continue;
                    *d.dove = LeggiDataFlusso(s);
                    if (!d.dove->isValid()) return rifiuta(QString::fromLatin1(d.nome));
                }
                const QString pagato = campo(377, 12), commissione = campo(616, 12);
                // The amount paid is required, while a blank commission counts as 0 because
                // soloCifre accepts an empty string.
                if (pagato.isEmpty() || !soloCifre(pagato)) return rifiuta(u"Importo pagato"_s);
                if (!soloCifre(commissione)) return rifiuta(u"Importo commissione"_s);
                // The file gives amounts in cents without a separator: "000000012345" becomes
                // 123.45.
                p.ImportoPagato = Amount::fromCents(pagato.toLongLong());
                p.ImportoCommissione = Amount::fromCents(commissione.toLongLong());
                p.Causale = campo(389, 140);
                p.TipoDebitore = campo(529, 2);
                p.CodiceFiscale = campo(531, 35);
                p.Denominazione = campo(566, 50);
                p.CanalePagamento = campo(628, 100);
                p.IdentificativoFlusso = campo(778, 35);
                pagamenti.push_back(p);
            }
        } else {
            // In the web service's flow name the date takes the eight characters from index 11.
            data = LeggiDataFlusso(nome.mid(11, 8));
            // Without this digit no notice number can be built, and payments could then not be
            // matched to their positions by that number.
            if (AuxDigit.trimmed().isEmpty()) {
                log_.AggLog(u"ATTENZIONE: AuxDigit mancante nella configurazione dei servizi!"_s,
                            kStileErrore);
                return false;
            }
            const int anno = Globale::Run().AnnoCorrente;
            for (const RecordReportNodo& r : RecordWS) {
                Pagamento p;
                p.TipoRiferimento = r.TipoRiferimento.trimmed();
                p.CodiceRiferimento = r.CodiceRiferimento.trimmed();
                p.IUV = r.IUV.trimmed();
                // With digit 3 the notice number is the digit and the IUV, so 1 + 17 characters
                // make 18. With any other digit the application code goes between them: 1 + 2 + 15
                // characters again make 18.
                p.NumeroAvviso = AuxDigit.trimmed() == u"3"_s
                                     ? AuxDigit.trimmed() + p.IUV
                                     : AuxDigit.trimmed() + ApplicationCode.trimmed() + p.IUV;
                p.Causale = r.Causale.trimmed();
                p.CodiceFiscale = r.CodiceFiscalePagatore.trimmed();
                // The service gives no debtor type, so it follows from the length of the tax code:
                // 11 characters make "PI", any other length "CF".
                p.TipoDebitore = p.CodiceFiscale.size() == 11 ? u"PI"_s : u"CF"_s;
                p.Denominazione = r.NomePagatore.trimmed();
                p.ImportoPagato = Amount::fromCents(r.ImportoCentesimi);
                // Cut here to the length stored, so that when the same payment is read again its
                // id equals the stored one in registra's comparison.
                p.IdRiscossione = r.IdRiscossione.trimmed().left(255);
                p.DataPagamento = QDate::fromString(r.DataPagamento.trimmed(), u"dd/MM/yyyy"_s);
                p.DataRegistrazione = QDate::fromString(r.DataRegistrazione.trimmed(), u"dd/MM/yyyy"_s);
                // These records bring no outcome date of their own, so the payment date stands in
                // for it.
                p.DataEsitoVersamento = p.DataPagamento;
                p.DataRegolamento = QDate::fromString(r.DataRegolamento.trimmed(), u"dd/MM/yyyy"_s);
                p.CanalePagamento = r.CanalePagamento.trimmed();
                p.IdentificativoFlusso = r.IdFlussoRiversamento.trimmed();
                // In this installation mode a payment of a year after the current one is left out
                // unless it was settled by the end of the current year. Working in 2024, one paid
                // in January 2025 without a settlement date is skipped.
                if (Condivisa::FlBrenvik() && p.DataPagamento.year() > anno &&
                    (!p.DataRegolamento.isValid() || p.DataRegolamento.year() > anno))
                    continue;
                pagamenti.push_back(p);
            }
        }

        // What the records need from the portal is read before anything is written.
        transazioni_.clear();
        bool verificato = false;
        for (const Pagamento& p : pagamenti) {
            const qint64 n = TransazionePortale(p.CodiceRiferimento);
            // Each transaction is read once even when several records name it. Negative results
            // are no portal references, and 0 is left for registraPortale to refuse.
            if (n <= 0 || transazioni_.contains(n)) continue;
            // The in-house server decides where the portal may be reached from.
            if (!verificato && !Portale) {
                // The call creates portaleDb_, which the next line dereferences. The test on
                // Portale keeps this to the reader's own access object, and verificato makes the
                // server check happen once in a reading.
                portale();
                portaleDb_->ServerInterno = ServerInternoRaggiungibile();
                verificato = true;
            }
            QList<RigaTransazionePortale> righe;
            // A portal that cannot be read stops the flow here, before the transaction is opened,
            // so the file can be read again later as if new.
            if (!portale().Transazione(n, righe)) {
                log_.AggLog(
                    u"Attenzione, si sono verificati errori sull'accesso all'area Velbrino per la ricerca "
                    u"dei contributi versati!"_s,
                    kStileErrore);
                if (!flWS) log_.AggLog(u"Elaborazione flusso di rendicontazione ANNULLATA!"_s);
                return false;
            }
            transazioni_.insert(n, righe);
        }
        // Only a file gets a transaction of its own; the web service branch writes on c_ in
        // whatever state the caller left it.
        if (!flWS) t.emplace(c_);
        const int idFlusso = rigaFlusso(nome, u"RENDICONTAZIONE"_s, data, progressivo, flWS);
        for (Pagamento& p : pagamenti) {
            const int esito = registra(idFlusso, p, flWS);
            // One refused payment gives up the entire flow, including the payments registered
            // before it in this loop.
            if (esito < 0) return annulla();
            nuovi += esito;
        }
        // The web service may report a day already known: with nothing new there is no count to
        // raise, no notice to remove and no export to make. A file goes on to its commit even
        // then, so its flow row is kept.
        if (flWS && nuovi == 0) return true;
        NuoviVersamenti += nuovi;
        if (t) {
            t->commit();
            log_.AggLog(u"Flusso di rendicontazione "_s + nome + u" elaborato correttamente!"_s,
                        kStileInformazione);
        }
        // The notices of the positions paid, once the payments are stored.
        if (!avvisi_.empty()) (void)EseguiCodaChiamate(c_, avvisi_);
        esportaAlbo(idFlusso, false);
        return true;
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        return annulla();
    }
}

// Reads a transfer file, marks its payments as settled and links them to the transfer's row. With
// flRielabora the file must have been read before, and its existing row is used again. A false
// result means that nothing of the file was stored.
bool LetturaFlussi::LeggiFlussoRiversamento(const QString& PathName, bool flRielabora) {
    const QString nome = QFileInfo(PathName).fileName();
    std::optional<db::Transaction> t;
    auto annulla = [&]() {
        if (t) t->rollback();
        log_.AggLog(u"Elaborazione flusso di riversamento ANNULLATA!"_s);
        return false;
    };
    try {
        log_.AggLog(u"Lettura flusso di riversamento ["_s + nome + u"]"_s, -1, true);
        // Checked before readAll, so an oversized file is not loaded into memory.
        if (QFileInfo(PathName).size() > kMaxRiversamento) {
            log_.AggLog(u"Il file di riversamento "_s + nome + u" supera i 64 MB e non viene letto"_s,
                        kStileErrore);
            return annulla();
        }
        QFile f(PathName);
        if (!f.open(QIODevice::ReadOnly)) {
            log_.AggLog(u"Impossibile caricare il file "_s + PathName, kStileErrore);
            return annulla();
        }
        QByteArray dati = f.readAll();
        f.close();
        // The received file is never rewritten: a copy of its text is read.
        if (!testoRiversamento(dati)) {
            log_.AggLog(u"Impossibile caricare il file "_s + PathName + u"\r\ntesto UTF-16 non valido"_s,
                        kStileErrore);
            return annulla();
        }
        QString motivo;
        // doc owns the whole tree: every xmlNode pointer used below is valid only while it lives.
        ZipXml::Documento doc = ZipXml::Analizza(dati, &motivo);
        if (!doc) {
            log_.AggLog(u"Impossibile caricare il file "_s + PathName + u"\r\n"_s + motivo, kStileErrore);
            return annulla();
        }
        xmlNode* radice = xmlDocGetRootElement(doc.get());
        if (!radice) {
            log_.AggLog(u"Nessun tag XML nel file "_s + PathName, kStileErrore);
            return annulla();
        }
        // Compares the end of the local name, so a root with a longer name ending in
        // FlussoRiversamento is accepted as well.
        if (!QString::fromUtf8(reinterpret_cast<const char*>(radice->name))
                 .endsWith(u"FlussoRiversamento"_s)) {
            log_.AggLog(u"Tag <FlussoRiversamento> non trovato nel file "_s + PathName, kStileErrore);
            return annulla();
        }
        const QString ns = spazioNomi(radice);
        // The schema is applied only to files of the expected namespace and only when it is found.
        // A mismatch is logged as a warning and the reading goes on, as the values needed are
        // checked one by one below.
        if (ns == kNamespaceRiversamento) {
            const QString xsd = Globale::PercorsoFileStampa(u"FlussoRiversamento_1_0_4"_s, u".xsd"_s);
            QString esito;
            claXML x;
            if (!xsd.isEmpty() && !x.Validation(doc.get(), xsd, esito))
                log_.AggLog(u"Attenzione, il riversamento "_s + nome + u" non è conforme allo schema: "_s +
                                primoMotivo(esito),
                            kStileAvviso);
        }
        // An element counts only in the root's own namespace. Text and comment nodes fail the type
        // test first, before their name is looked at.
        auto elemento = [&](xmlNode* n, const char* locale) {
            return n->type == XML_ELEMENT_NODE && spazioNomi(n) == ns &&
                   qstrcmp(reinterpret_cast<const char*>(n->name), locale) == 0;
        };
        auto rifiuta = [&](const QString& elementoNome, const QString& valore) {
            log_.AggLog(u"Valore non valido dell'elemento "_s + elementoNome + u" ("_s + valore +
                            u") nel file "_s + PathName,
                        kStileErrore);
            return annulla();
        };

        // Opened before the flow row is made, so a file refused further on does not leave an empty
        // transfer behind.
        t.emplace(c_);
        int idRiv = 0;
        if (flRielabora) {
            // Transfers are stored with "R-" before the file name, which keeps them apart from
            // reporting flows in the same table. Reprocessing requires exactly one such row; none
            // or several refuse the file.
            db::Query q = c_.query(u"SELECT IdPagoPA FROM PagoPA WHERE NomeFile = ?"_s, {u"R-"_s + nome});
            int quanti = 0;
            while (q.next()) {
                idRiv = q.toInt(u"IdPagoPA"_s);
                ++quanti;
            }
            if (quanti != 1) {
                // The query is released before annulla rolls back the transaction it was read in.
                q = db::Query();
                log_.AggLog(
                    u"File non trovato nella tabella PagoPA durante la rielaborazione del riversamento "_s +
                        nome,
                    kStileErrore);
                return annulla();
            }
        } else {
            idRiv = rigaFlusso(u"R-"_s + nome, u"RIVERSAMENTO"_s, Seams::today(), 0, false);
        }

        QString idFlusso;
        QDate regolamento;
        // Starts at -1, a value no count can equal, so a file without numeroTotalePagamenti is
        // refused at the end.
        qint64 dichiarati = -1;
        // contati counts every payment element of the file, applicati only those that updated a
        // stored payment. The first is for the check against the declared total, the second for
        // deciding on the export.
        int contati = 0, applicati = 0;
        bool mancanti = false;
        const QDate oggi = Seams::today();
        // The elements are taken in file order, so a payment is updated with the flow id and
        // settlement date met before it.
        for (xmlNode* n = radice->children; n; n = n->next) {
            if (elemento(n, "identificativoFlusso")) {
                idFlusso = testoNodo(n);
            } else if (elemento(n, "dataRegolamento")) {
                const QString s = testoNodo(n);
                regolamento = dataIso(s);
                if (!regolamento.isValid()) return rifiuta(u"dataRegolamento"_s, s);
            } else if (elemento(n, "numeroTotalePagamenti")) {
                const QString s = testoNodo(n);
                bool ok = false;
                dichiarati = s.toLongLong(&ok);
                if (!ok || dichiarati < 0) return rifiuta(u"numeroTotalePagamenti"_s, s);
            } else if (elemento(n, "datiSingoliPagamenti")) {
                QString iuv, sImporto, sEsito;
                for (xmlNode* m = n->children; m; m = m->next) {
                    if (elemento(m, "identificativoUnivocoVersamento"))
                        iuv = testoNodo(m);
                    else if (elemento(m, "singoloImportoPagato"))
                        sImporto = testoNodo(m);
                    else if (elemento(m, "dataEsitoSingoloPagamento"))
                        sEsito = testoNodo(m);
                }
                // These are the only two lengths accepted. A missing element leaves iuv empty and
                // is refused here too.
                if (iuv.size() != 15 && iuv.size() != 17)
                    return rifiuta(u"identificativoUnivocoVersamento"_s, iuv);
                const QDate esito = dataIso(sEsito);
                // A missing outcome date is allowed and leaves the stored one unchanged, while one
                // that is present but unreadable refuses the file.
                if (!sEsito.isEmpty() && !esito.isValid())
                    return rifiuta(u"dataEsitoSingoloPagamento"_s, sEsito);
                const std::optional<Amount> importo = Amount::parseC(sImporto);
                if (!sImporto.isEmpty() && !importo) return rifiuta(u"singoloImportoPagato"_s, sImporto);
                // Counted before the exclusion, since the total declared in the file includes the
                // excluded payments too.
                ++contati;
                if (escluso(iuv)) continue;

                // The payment of the IUV; of two, the one whose amount and
                // outcome date agree.
                struct Candidato {
                    int id;
                    Amount importo;
                    QDate esito;
                };
                QList<Candidato> candidati;
                {
                    db::Query q = c_.query(
                        u"SELECT IdPagoPaVersamento, ImportoPagato, DataEsitoVersamento, "
                        u"DataPagamento FROM PagoPaVersamenti WHERE IUV = ?"_s,
                        {iuv});
                    // A payment stored without an outcome date is compared by its payment date
                    // instead.
                    while (q.next())
                        candidati.push_back(
                            {int(q.integer(0)), q.amount(1), q.date(2).isValid() ? q.date(2) : q.date(3)});
                }
                // A single candidate is taken without comparing amount or date. With none or
                // several, scelto stays 0 for now.
                int scelto = candidati.size() == 1 ? candidati.first().id : 0;
                if (candidati.size() > 1) {
                    // With two payments of 50.00 and 80.00 and a file amount of 80.00, the second
                    // is chosen. An amount or date missing from the file excludes no one, and if
                    // two candidates still fit neither is taken: guessing could settle the wrong
                    // payment.
                    QList<Candidato> adatti;
                    for (const Candidato& k : candidati)
                        if ((!importo || k.importo == *importo) && (!esito.isValid() || k.esito == esito))
                            adatti.push_back(k);
                    if (adatti.size() == 1) scelto = adatti.first().id;
                }
                if (scelto > 0) {
                    // COALESCE keeps the stored dates when the file gives none, whereas the flow
                    // id and the link to the transfer are overwritten.
                    c_.exec(
                        u"UPDATE PagoPaVersamenti SET IdentificativoFlusso = ?, "
                        u"DataEsitoVersamento = COALESCE(?, DataEsitoVersamento), "
                        u"DataRegolamento = COALESCE(?, DataRegolamento), IdPagoPaRiversamento = ? "
                        u"WHERE IdPagoPaVersamento = ?"_s,
                        {idFlusso.left(255), dataOVuoto(esito), dataOVuoto(regolamento), idRiv, scelto});
                    ++applicati;
                    continue;
                }
                // No payment was chosen, yet the IUV belongs to a known position: its payment may
                // still have to arrive. The transfer is marked 'X' and kept, so that it can be
                // reprocessed later.
                if (c_.scalarInt(u"SELECT COUNT(*) FROM PagoPaRighe WHERE IUV = ?"_s, {iuv}) > 0) {
                    c_.exec(u"UPDATE PagoPA SET Stato = 'X' WHERE IdPagoPA = ?"_s, {idRiv});
                    mancanti = true;
                    // Logged only once two days have passed since the settlement, or when its date
                    // is unknown. A settlement of 10 March stays silent until the 12th and is
                    // reported from the 13th.
                    if (!regolamento.isValid() || regolamento.addDays(2) < oggi)
                        log_.AggLog(u"Attenzione: IUV non trovato fra i versamenti registrati! ("_s + iuv +
                                        u") - versamento del "_s + esito.toString(u"dd/MM/yyyy"_s),
                                    kStileErrore);
                } else {
                    log_.AggLog(u"Lo IUV non sembra far parte delle posizioni debitorie pubblicate! ("_s +
                                    iuv + u")"_s,
                                kStileAvviso);
                }
            }
        }
        // A reprocessed transfer may carry the 'X' of an earlier reading; it returns to 'I' only
        // when no payment is missing any more. A new row already has 'I' from rigaFlusso.
        if (flRielabora && !mancanti) c_.exec(u"UPDATE PagoPA SET Stato = 'I' WHERE IdPagoPA = ?"_s, {idRiv});
        // Run after the walk, because the declared total may stand anywhere among the elements. If
        // the file declares 10 payments and 9 were found, the updates already made for those 9 are
        // rolled back.
        if (contati == 0 || contati != dichiarati) {
            log_.AggLog(
                u"Il numero dei versamenti elaborati non corrisponde al NumeroTotalePagamenti presente nel file"_s,
                kStileErrore);
            return annulla();
        }
        t->commit();
        log_.AggLog(u"Flusso di riversamento elaborato correttamente!"_s);
        // The export follows the commit, and only for a transfer that is complete and updated at
        // least one payment. One with missing payments waits for its reprocessing.
        if (!mancanti && applicati > 0) esportaAlbo(idRiv, true);
        return true;
    } catch (const std::exception& e) {
        log_.AggLog(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()), kStileErrore);
        // t is declared before the try block, so the rollback still reaches it here; if the
        // exception came before it was opened, only the message is logged.
        return annulla();
    }
}

}  // namespace PagoPA
