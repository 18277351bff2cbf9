// The reader of received FatturaPA files: a signed file is unwrapped, the file
// parsed with the hostile-input rules (no document type, no network, size
// limit), one body chosen, and the header, the body and its collections copied
// into the transmission; the line VAT is recomputed against the summaries.

#include "common/db/Parametri.h"
#include "common/excel/ZipXml.h"
#include "common/run/DllCalls.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/FiltriInput.h"
#include "einvoice/FirmaDigitale.h"
#include "einvoice/claFPA.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kErroreFirma = u"Errore durante l'estrazione dal file firmato digitalmente: "_s;
const QString kNonCaricabile = u"Impossibile caricare il file XML"_s;

// The nodes a relative path ("DatiGenerali/DatiContratto") selects under a node:
// every child of each step's name, in document order.
std::vector<xmlNode*> nodi(xmlNode* base, const char* percorso) {
    // Works level by level: the children found for one step are the parents of the next. Two
    // DatiBeniServizi with 2 and 3 DettaglioLinee give five nodes.
    std::vector<xmlNode*> correnti{base};
    const QByteArray p(percorso);
    for (const QByteArray& passo : p.split('/')) {
        std::vector<xmlNode*> prossimi;
        for (xmlNode* n : correnti)
            for (xmlNode* f : ZipXml::figli(n, passo.constData())) prossimi.push_back(f);
        correnti.swap(prossimi);
        if (correnti.empty()) break;
    }
    return correnti;
}

xmlNode* nodo(xmlNode* base, const char* percorso) {
    xmlNode* n = base;
    const QByteArray p(percorso);
    for (const QByteArray& passo : p.split('/')) {
        n = ZipXml::figlio(n, passo.constData());
        if (!n) return nullptr;
    }
    return n;
}

// A missing node and an empty one both read as an empty string; LeggiNodo looks at the node first
// to tell them apart. libxml2 hands over an allocated buffer, hence the xmlFree.
QString testoNodo(const xmlNode* n) {
    if (!n) return {};
    xmlChar* c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(c));
    xmlFree(c);
    return t;
}

QString testo(xmlNode* base, const char* percorso) {
    return testoNodo(nodo(base, percorso));
}

// A new item of a collection: the last one (found by position, not by key:
// a key search would read the whole collection for each line).
template <class C>
auto& nuovo(C& collezione) {
    // Positions count from one, so Count() after AddNew is the item just made. The reference
    // points into the collection: the item is filled in place.
    collezione.AddNew();
    return collezione.Item(collezione.Count());
}

// An ISO date of the file (its first 10 characters); null when it is none.
QDate data(const QString& t) {
    // The cut drops a time zone: 2017-07-01+02:00 is read as 2017-07-01. Other text gives a null
    // date, which DatiDocumento refuses and the other callers store as it is.
    return QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
}

// A VAT rate of the summaries, with its taxable amount and tax.
struct Aliquota {
    Amount aliquota, imponibile, imposta;
};

// One reading of a received file: the messages that stop it or are noted, and
// the reading's steps, each filling its part of the transmission.
class LetturaFattura {
  public:
    LetturaFattura(claFPA& f, bool flMsgBox, bool silenzioso)
        : f_(f), flMsgBox_(flMsgBox), silenzioso_(silenzioso) {}

    // A message that stops the reading: a box, or a line of Errori in a silent run.
    bool ferma(const QString& t, Icon icona = Icon::Critical) {
        // The result is always false, so a step can report and stop in one statement, return
        // ferma(...). Outside a silent run Errori is left alone.
        if (silenzioso_)
            f_.Errori += t + u'\n';
        else
            Seams::prompt().message(t, Buttons::Ok, icona);
        return false;
    }
    void nota(const QString& t) {
        // Unlike ferma, this writes to Errori in every case and the reading goes on; the box is an
        // addition for interactive runs that ask for messages.
        f_.Errori += t + u'\n';
        if (flMsgBox_ && !silenzioso_) Seams::prompt().warning(t);
    }
    // The text of a node, with a warning when it is missing and asked for.
    QString LeggiNodo(xmlNode* base, const char* percorso, bool avviso, const QString& xpath) {
        xmlNode* n = nodo(base, percorso);
        if (!n && avviso) {
            const QString t = u"Nodo ["_s + xpath + u"] non trovato sulla fattura in formato XML"_s;
            if (silenzioso_)
                f_.Avvisi += t + u'\n';
            else
                Seams::prompt().warning(t);
        }
        return testoNodo(n);
    }
    bool mancante(const QString& xpath) {
        return ferma(u"Dati errati o non trovati in corrispondenza del nodo ["_s + xpath +
                     u"] sul documento XML!"_s);
    }

    bool Firmato(QString& FilePath, qint64 limite);
    bool NomeFattura(const QString& FilePath);
    bool Testata(xmlNode* radice);
    std::optional<int> Lotto(const std::vector<xmlNode*>& corpi, bool flControllaLotti);
    // From here on the order matters: Riepilogo reads the withholding and fund amounts left by
    // Ritenuta and Casse, and IvaLinee needs both the lines of Linee and the table of Riepilogo.
    bool DatiDocumento(xmlNode* gd, int candidato, claFPADocumento& d);
    void Ritenuta(xmlNode* gd, claFPADocumento& d);
    void Casse(xmlNode* gd, claFPADocumento& d);
    void Contratti(xmlNode* generali, claFPADocumento& d);
    void Linee(xmlNode* corpo, claFPADocumento& d);
    std::vector<Aliquota> Riepilogo(xmlNode* corpo, claFPADocumento& d);
    void IvaLinee(const std::vector<Aliquota>& tabella, claFPADocumento& d);
    void Pagamenti(xmlNode* corpo, claFPADocumento& d);
    void Allegati(xmlNode* corpo, claFPADocumento& d);

  private:
    static Amount TextToCur(const QString& t) { return claFPA::TextToCur(t); }
    static double TextToDbl(const QString& t) { return claFPA::TextToDbl(t); }
    static bool ControllaCryptDLL() { return claFPA::ControllaCryptDLL(); }

    claFPA& f_;
    bool flMsgBox_, silenzioso_;
};

// 2. A signed file: its content beside it, without ".p7m".
bool LetturaFattura::Firmato(QString& FilePath, qint64 limite) {
    // FilePath is changed in the caller: on success it names the extracted XML, which the next
    // steps open in place of the signed file. Names without .p7m pass through untouched.
    if (FilePath.endsWith(u".p7m"_s, Qt::CaseInsensitive)) {
        if (!ControllaCryptDLL()) return false;
        QFile f(FilePath);
        if (!f.open(QIODevice::ReadOnly)) return ferma(kErroreFirma + f.errorString());
        if (f.size() > limite)
            return ferma(kErroreFirma + u"file oltre il limite di "_s + QString::number(limite) + u" byte"_s);
        const FirmaDigitale::Estrazione e = FirmaDigitale::EstraiContenuto(f.readAll());
        f.close();
        // Two outcomes stop here, and so does empty content whatever the outcome. NonVerificabile
        // goes on, its content extracted but its signature unproved, and is recorded further down.
        if (e.esito == FirmaDigitale::Esito::Errata || e.esito == FirmaDigitale::Esito::Illeggibile ||
            e.contenuto.isEmpty())
            return ferma(kErroreFirma + e.motivo);
        const QString xml = FilePath.left(FilePath.size() - 4);
        // With flNonSostituireEstratto a file already there is never overwritten: different
        // content stops the reading, any other result goes on with the file of that name.
        if (f_.flNonSostituireEstratto) {
            if (FilePrivati::ScriviFileNuovo(xml, e.contenuto) == FilePrivati::Scrittura::Diversa)
                return ferma(u"Il file "_s + xml +
                             u" è già presente con un contenuto diverso da quello di "_s + FilePath);
        } else {
            // The file written replaces an older one whole.
            FilePrivati::ScriviFile(xml, e.contenuto);
        }
        FilePath = xml;
        if (e.esito == FirmaDigitale::Esito::NonVerificabile) {
            // CaricaFattura resets the flag and Errori at its start, so both speak of this reading
            // only. They are how the caller learns of an unchecked signature, since the reading
            // itself may still succeed.
            f_.FirmaNonVerificabile = true;
            f_.Errori += u"Firma digitale non verificata ("_s + e.motivo +
                         u"): il contenuto del file firmato è stato estratto senza verifica\n"_s;
        }
    }
    return true;
}

// 5. The file read and the invoice's identifier: the file's name without its extension.
bool LetturaFattura::NomeFattura(const QString& FilePath) {
    f_.NomeFile = FilePath;
    const QString nome = Condivisa::EstraiNomeFile(FilePath);
    // The lowercase copy is only for the search; the cut is made on the name as written, at the
    // first .xml: IT01_1.XML gives IT01_1. Exactly 30 characters still pass.
    const qsizetype x = nome.toLower().indexOf(u".xml"_s);
    f_.IDFatturaPA = x >= 0 ? nome.left(x) : nome;
    if (f_.IDFatturaPA.size() > 30) return ferma(u"La lunghezza del nome del file eccede i 30 caratteri!"_s);
    return true;
}

// 6. The header: transmission, supplier and customer.
bool LetturaFattura::Testata(xmlNode* radice) {
    xmlNode* testata = ZipXml::figlio(radice, "FatturaElettronicaHeader");
    // The three blocks read below are required and stop the reading when absent. Single fields
    // inside them may be missing and become empty strings; of these only ProgressivoInvio gives a
    // warning.
    xmlNode* trasm = nodo(testata, "DatiTrasmissione");
    if (!trasm) return mancante(u"//FatturaElettronicaHeader/DatiTrasmissione"_s);
    f_.Invio = LeggiNodo(trasm, "ProgressivoInvio", true, u"ProgressivoInvio"_s);
    f_.Formato = testo(trasm, "FormatoTrasmissione");
    {
        const QString cod = testo(trasm, "CodiceDestinatario").trimmed();
        // The length decides: seven characters go to the SDI code, any other length, zero
        // included, to the office code. The trim keeps padding from changing the count. The field
        // not chosen is left as it was.
        if (cod.size() == 7)
            f_.Destinatario_CodiceSDI = cod;
        else
            f_.Destinatario_CodiceUfficio = cod;
    }
    f_.Destinatario_PEC = testo(trasm, "PECDestinatario");

    xmlNode* ced = nodo(testata, "CedentePrestatore");
    if (!ced) return mancante(u"//FatturaElettronicaHeader/CedentePrestatore"_s);
    f_.Mittente_PartitaIVA = testo(ced, "DatiAnagrafici/IdFiscaleIVA/IdCodice");
    f_.Mittente_CodiceFiscale = testo(ced, "DatiAnagrafici/CodiceFiscale");
    f_.Mittente_Denominazione = testo(ced, "DatiAnagrafici/Anagrafica/Denominazione");
    f_.Mittente_Nome = testo(ced, "DatiAnagrafici/Anagrafica/Nome");
    f_.Mittente_Cognome = testo(ced, "DatiAnagrafici/Anagrafica/Cognome");
    f_.Mittente_Titolo = testo(ced, "DatiAnagrafici/Anagrafica/Titolo");
    f_.Mittente_RegimeFiscale = testo(ced, "DatiAnagrafici/RegimeFiscale");
    f_.Mittente_Indirizzo = testo(ced, "Sede/Indirizzo");
    f_.Mittente_NumeroCivico = testo(ced, "Sede/NumeroCivico");
    f_.Mittente_CAP = testo(ced, "Sede/CAP");
    f_.Mittente_Comune = testo(ced, "Sede/Comune");
    f_.Mittente_Provincia = testo(ced, "Sede/Provincia");
    f_.Mittente_Telefono = testo(ced, "Contatti/Telefono");
    f_.Mittente_Fax = testo(ced, "Contatti/Fax");
    f_.Mittente_Email = testo(ced, "Contatti/Email");

    xmlNode* ces = nodo(testata, "CessionarioCommittente");
    if (!ces) return mancante(u"//FatturaElettronicaHeader/CessionarioCommittente"_s);
    f_.Destinatario_PartitaIVA = testo(ces, "DatiAnagrafici/IdFiscaleIVA/IdCodice");
    f_.Destinatario_CodiceFiscale = testo(ces, "DatiAnagrafici/CodiceFiscale");
    f_.Destinatario_Denominazione = testo(ces, "DatiAnagrafici/Anagrafica/Denominazione");
    f_.Destinatario_Nome = testo(ces, "DatiAnagrafici/Anagrafica/Nome");
    f_.Destinatario_Cognome = testo(ces, "DatiAnagrafici/Anagrafica/Cognome");
    f_.Destinatario_Titolo = testo(ces, "DatiAnagrafici/Anagrafica/Titolo");
    f_.Destinatario_Indirizzo = testo(ces, "Sede/Indirizzo");
    f_.Destinatario_CAP = testo(ces, "Sede/CAP");
    f_.Destinatario_Comune = testo(ces, "Sede/Comune");
    f_.Destinatario_Provincia = testo(ces, "Sede/Provincia");
    f_.Destinatario_Telefono = testo(ces, "Contatti/Telefono");
    f_.Destinatario_Fax = testo(ces, "Contatti/Fax");
    f_.Destinatario_Email = testo(ces, "Contatti/Email");

    // Checked after the header is copied, so a refused file still leaves its parties in the
    // transmission. A missing format is refused too.
    if (f_.Formato != u"SDI10"_s && f_.Formato != u"SDI11"_s && f_.Formato != u"FPA12"_s &&
        f_.Formato != u"FPR12"_s)
        return ferma(u"FormatoTrasmissione del file non previsto!"_s);
    return true;
}

// 7. The body to read: asked when the file holds several and no batch was
// chosen; nullopt when the user gives up.
std::optional<int> LetturaFattura::Lotto(const std::vector<xmlNode*>& corpi, bool flControllaLotti) {
    const int quanti = int(corpi.size());
    // Zero means that no body was chosen: CaricaFattura then reads the first one and the
    // document's Lotto is 0. A single body, or the check switched off, gives the same.
    int candidato = 0;
    if (flControllaLotti && quanti > 1) {
        candidato = f_.FatturaPA_Passiva.Lotto >= 1 ? f_.FatturaPA_Passiva.Lotto : 0;
        // Asks until the number lies between 1 and quanti. With three bodies a preset lot 5 opens
        // the question; the answers 0, 7 and abc open it again, 2 ends it. Cancelling or an empty
        // answer is the way out.
        while (candidato == 0 || candidato > quanti) {
            const std::optional<QString> r =
                Seams::prompt().input(u"La FatturaPA presenta "_s + QString::number(quanti) +
                                          u" lotti di fatture."_s + u'\n' + u"Quale lotto devo elaborare?"_s,
                                      u"FatturaPA"_s);
            if (!r || r->isEmpty()) return std::nullopt;
            bool ok = false;
            const int n = r->trimmed().toInt(&ok);
            candidato = ok && n >= 1 ? n : 0;
        }
    }
    return candidato;
}

// 9. The document.
bool LetturaFattura::DatiDocumento(xmlNode* gd, int candidato, claFPADocumento& d) {
    const QString dgd = u"//FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/"_s;
    d.TipoDocumento = LeggiNodo(gd, "TipoDocumento", true, dgd + u"TipoDocumento"_s);
    d.NumeroDocumento = LeggiNodo(gd, "Numero", true, dgd + u"Numero"_s);
    // A date that is not a date stops the reading: a legal document is never
    // recorded under a date it does not carry.
    d.DataDocumento = data(LeggiNodo(gd, "Data", true, dgd + u"Data"_s));
    if (!d.DataDocumento.isValid()) return mancante(dgd + u"Data"_s);
    d.ImportoTotale = TextToCur(testo(gd, "ImportoTotaleDocumento"));
    d.Arrotondamento = TextToCur(testo(gd, "Arrotondamento"));
    d.Causale = testo(gd, "Causale");
    // Protocol and registration come from FatturaPA_Passiva, not from the XML. The number decides
    // for its date as well: without a number neither field is touched.
    if (!f_.FatturaPA_Passiva.NumProt.isEmpty()) {
        d.IN_NumProt = f_.FatturaPA_Passiva.NumProt;
        d.IN_DataProt = f_.FatturaPA_Passiva.DataProt;
    }
    if (!f_.FatturaPA_Passiva.NumReg.isEmpty()) {
        d.NumReg = f_.FatturaPA_Passiva.NumReg;
        d.DataReg = f_.FatturaPA_Passiva.DataReg;
    }
    d.Lotto = candidato;
    return true;
}

// 10. Withholding: the first block only.
void LetturaFattura::Ritenuta(xmlNode* gd, claFPADocumento& d) {
    for (xmlNode* r : ZipXml::figli(gd, "DatiRitenuta")) {
        // A nonzero amount in d marks an earlier block as read, so the next block only adds its
        // note and ends the loop.
        if (!d.RA_ImportoRitenuta.isZero()) {
            f_.Errori +=
                u"La fattura presenta più ritenute d'acconto di cui solo la prima è stata conteggiata\n"_s;
            break;
        }
        d.RA_TipoRitenuta = testo(r, "TipoRitenuta");
        d.RA_ImportoRitenuta = TextToCur(testo(r, "ImportoRitenuta"));
        d.RA_AliquotaRitenuta = TextToCur(testo(r, "AliquotaRitenuta"));
        d.RA_CausalePagamento = testo(r, "CausalePagamento");
    }
}

// 11. Pension funds.
void LetturaFattura::Casse(xmlNode* gd, claFPADocumento& d) {
    // 999.99 is a marker for funds with different rates, not a rate. It is stable: after 4 and 2
    // the field holds 999.99, and a third fund at 4 differs from that and gives 999.99 again. A
    // zero in the field counts as not yet set.
    const Amount diverse = Amount::fromCents(99999);
    for (xmlNode* c : ZipXml::figli(gd, "DatiCassaPrevidenziale")) {
        d.CP_ImponibileCassa = TextToCur(testo(c, "ImponibileCassa"));
        d.CP_Ritenuta = testo(c, "Ritenuta");
        d.CP_Natura = testo(c, "Natura");
        d.CP_TipoCassa = testo(c, "TipoCassa");
        const Amount al = TextToCur(testo(c, "AlCassa"));
        const Amount iva = TextToCur(testo(c, "AliquotaIVA"));
        const Amount contributo = TextToCur(testo(c, "ImportoContributoCassa"));
        // TC22 is the INPS fund, kept in fields of its own. The contributions of the other funds
        // are added together: 40.00 and 20.00 become 60.00, and Errori says they were merged.
        if (d.CP_TipoCassa != u"TC22"_s) {
            d.CP_AlCassa = !d.CP_AlCassa.isZero() && d.CP_AlCassa != al ? diverse : al;
            d.CP_AliquotaIVA = !d.CP_AliquotaIVA.isZero() && d.CP_AliquotaIVA != iva ? diverse : iva;
            if (!d.CP_ImportoContributoCassa.isZero())
                f_.Errori +=
                    u"La fattura presenta più contributi alla cassa di previdenza che sono stati accorpati in un unico importo\n"_s;
            d.CP_ImportoContributoCassa += contributo;
            if (d.CP_Ritenuta == u"SI"_s)
                f_.Errori +=
                    u"Nel documento è presente la cassa di previdenza non INPS assoggettata a RA!\n"_s;
        } else {
            if (!d.CP_ImportoContributoCassaINPS.isZero()) {
                f_.Errori +=
                    u"La fattura presenta più contributi alla cassa di previdenza INPS di cui solo il primo è stato conteggiato\n"_s;
                break;
            }
            d.CP_AlCassaINPS = al;
            d.CP_ImportoContributoCassaINPS = contributo;
            d.CP_AliquotaIVA = iva;
        }
    }
}

// 12. Linked documents, by kind.
void LetturaFattura::Contratti(xmlNode* generali, claFPADocumento& d) {
    // The kind is the outer loop, so items are grouped by kind and follow the document only inside
    // a kind. OrdineAcquisto looks for DatiOrdineAcquisto; IN_Tipo keeps the kind without the
    // prefix.
    for (const char* tipo : {"Contratto", "OrdineAcquisto", "Convenzione", "Ricezione"}) {
        const QByteArray nome = QByteArray("Dati") + tipo;
        for (xmlNode* n : ZipXml::figli(generali, nome.constData())) {
            claFPAContratto& c = nuovo(d.Contratti);
            c.RifContratto = testo(n, "IdDocumento");
            c.DataContratto = data(testo(n, "Data"));
            c.CUP = testo(n, "CodiceCUP");
            c.CIG = testo(n, "CodiceCIG");
            c.CodiceCommessaConvenzione = testo(n, "CodiceCommessaConvenzione");
            c.IN_Tipo = QString::fromLatin1(tipo);
        }
    }
}

// 13. Lines.
void LetturaFattura::Linee(xmlNode* corpo, claFPADocumento& d) {
    for (xmlNode* l : nodi(corpo, "DatiBeniServizi/DettaglioLinee")) {
        claFPADettaglio& r = nuovo(d.Dettagli);
        r.NumeroLinea = testo(l, "NumeroLinea").trimmed().toInt();
        r.Descrizione = testo(l, "Descrizione");
        // The unit price stays a double because it may carry more decimals than the two that
        // TextToCur keeps; the line total is rounded to cents.
        r.PrezzoUnitario = TextToDbl(testo(l, "PrezzoUnitario"));
        r.PrezzoTotale = TextToCur(testo(l, "PrezzoTotale"));
        r.AliquotaIVA = TextToCur(testo(l, "AliquotaIVA"));
        r.Natura = testo(l, "Natura");
        r.TipoCessionePrestazione = testo(l, "TipoCessionePrestazione");
        // SC and AB are discount and allowance lines, which lower the total. Either sign in the
        // file is accepted: 10.00 becomes -10.00 and -10.00 stays, so the sums in IvaLinee
        // subtract them.
        if ((r.TipoCessionePrestazione == u"SC"_s || r.TipoCessionePrestazione == u"AB"_s) &&
            r.PrezzoTotale.sign() > 0)
            r.PrezzoTotale = -r.PrezzoTotale;
        // A line without VAT gets its total here, since Riepilogo keeps zero rates out of the
        // table that IvaLinee works from. This must follow the change of sign above.
        if (r.AliquotaIVA.isZero()) r.TotaleCalcolato = r.PrezzoTotale;
        for (xmlNode* a : ZipXml::figli(l, "AltriDatiGestionali")) {
            QString t = u"Tipo Dato: "_s + testo(a, "TipoDato");
            const QString rt = testo(a, "RiferimentoTesto"), rn = testo(a, "RiferimentoNumero"),
                          rd = testo(a, "RiferimentoData");
            if (!rt.isEmpty()) t += u" - Testo rif: "_s + rt;
            if (!rn.isEmpty()) t += u" - Numero rif: "_s + rn;
            if (!rd.isEmpty()) t += u" - Data rif: "_s + rd;
            r.AltriDatiGestionali += t + u'\n';
        }
    }
}

// 14-15. VAT summaries: split payment, the part not subject to withholding and
// the table of rates.
std::vector<Aliquota> LetturaFattura::Riepilogo(xmlNode* corpo, claFPADocumento& d) {
    QString split;
    // Without a connection split stays empty because it is unknown, not because the entity has no
    // split payment. The flag keeps the two cases apart, so that no warning rests on an unknown
    // parameter.
    bool tuttiIParametri = Parametri::connessioneEnte() != nullptr;
    if (tuttiIParametri) split = claAbilitazioni().SplitPayment();
    // Both dates are inclusive: split payment is expected from 1 July 2017, and professionals are
    // outside it from 14 July 2018, so an invoice of theirs dated 13 July 2018 is still under the
    // earlier rule.
    const QDate luglio2017(2017, 7, 1), luglio2018(2018, 7, 14);
    // A positive withholding or fund rate is taken as the sign of a professional. The marker
    // 999.99 of Casse is positive too and gives the same answer.
    const bool professionista = d.RA_AliquotaRitenuta.sign() > 0 || d.CP_AlCassa.sign() > 0;
    const bool rf = f_.Mittente_RegimeFiscale == u"RF02"_s || f_.Mittente_RegimeFiscale == u"RF19"_s;
    const bool conRitenuta = !d.RA_ImportoRitenuta.isZero() || !d.CP_ImportoContributoCassa.isZero() ||
                             !d.CP_ImportoContributoCassaINPS.isZero();
    // Shared by the whole loop: once a warning has been given, the two that depend on the entity's
    // parameter are not repeated for the remaining summaries.
    bool avvisato = false;
    std::vector<Aliquota> tabella;
    for (xmlNode* s : nodi(corpo, "DatiBeniServizi/DatiRiepilogo")) {
        claFPADettaglioIVA& v = nuovo(d.DettagliIVA);
        v.AliquotaIVA = TextToCur(testo(s, "AliquotaIVA"));
        v.Natura = testo(s, "Natura");
        v.ImponibileImporto = TextToCur(testo(s, "ImponibileImporto"));
        v.Imposta = TextToCur(testo(s, "Imposta"));
        v.RiferimentoNormativo = testo(s, "RiferimentoNormativo");
        v.Esigibilita = testo(s, "EsigibilitaIVA");

        // 14.1 Split payment.
        if (v.Esigibilita != u"S"_s) {
            // A professional's invoice from 14 July 2018 on is expected without split payment, so
            // its absence is not reported. A summary without tax is passed over as well, there
            // being nothing to split.
            const bool esente = professionista && d.DataDocumento >= luglio2018;
            if (!esente && !v.Imposta.isZero() && d.DataDocumento >= luglio2017 && !split.isEmpty() &&
                !avvisato) {
                nota(
                    u"Attenzione, scissione dei pagamenti (split payment) non indicata nel dettaglio IVA!"_s);
                avvisato = true;
            }
        } else {
            f_.FlSplitPayment = true;
            if (!avvisato && split.isEmpty() && tuttiIParametri) {
                nota(
                    u"Attenzione, scissione dei pagamenti (split payment) presente sul documento ma non prevista per l'ente!"_s);
                avvisato = true;
            }
            if (d.DataDocumento < luglio2017) {
                nota(
                    u"Attenzione, scissione dei pagamenti (split payment) presente su documento antecedente il 1° luglio 2017!"_s);
                avvisato = true;
            }
            if (professionista && d.DataDocumento >= luglio2018) {
                nota(
                    u"Attenzione, scissione dei pagamenti (split payment) presente per il professionista su documento successivo il 13/07/2018!"_s);
                avvisato = true;
            }
        }
        // 14.2 The part not subject to withholding.
        if (!rf) {
            // Only N1 and N2 count here, and only when the document has a withholding or a fund
            // contribution: 100.00 under N2 on an invoice with withholding adds 100.00 to
            // RA_NonSoggetto.
            if ((v.Natura == u"N1"_s || v.Natura == u"N2"_s) && conRitenuta)
                d.RA_NonSoggetto += v.ImponibileImporto;
        } else if (d.RA_ImportoRitenuta.isZero() && v.Imposta.isZero()) {
            // For RF02 and RF19 the nature is not looked at: without a withholding, each summary
            // free of tax counts. Step 15 then takes the fund contribution off once: 1040.00 with
            // a contribution of 40.00 leaves 1000.00.
            d.RA_NonSoggetto += v.ImponibileImporto;
        }
        // 14.3 The rate table.
        if (!v.AliquotaIVA.isZero()) {
            // Summaries of the same rate are merged, because IvaLinee compares the table with all
            // the lines of a rate: 100.00 plus 22.00 and 50.00 plus 11.00 at 22 become 150.00 and
            // 33.00.
            auto it = std::find_if(tabella.begin(), tabella.end(),
                                   [&](const Aliquota& a) { return a.aliquota == v.AliquotaIVA; });
            // At most 99 rates are kept. Those already in the table go on adding up after that; a
            // new one is left out, and its lines end in step 17.
            if (it == tabella.end() && tabella.size() < 99) {
                tabella.push_back({v.AliquotaIVA, {}, {}});
                // push_back may move the elements and invalidate the iterator, so it is taken
                // again.
                it = tabella.end() - 1;
            }
            if (it != tabella.end()) {
                it->imponibile += v.ImponibileImporto;
                it->imposta += v.Imposta;
            }
        }
    }
    // 15.
    if (rf && !d.RA_NonSoggetto.isZero()) d.RA_NonSoggetto -= d.CP_ImportoContributoCassa;
    return tabella;
}

// 16-17. The VAT of the lines, rate by rate, the rounding remainder carried; a
// rate without a summary.
void LetturaFattura::IvaLinee(const std::vector<Aliquota>& tabella, claFPADocumento& d) {
    const Amount cento = Amount::fromUnits(100);
    bool differenza = false;
    for (const Aliquota& a : tabella) {
        // The two sums start anew for each rate, while d.RestoIVA runs on through the whole
        // document.
        Amount sommaRighe, sommaCalcolati;
        for (auto& p : d.Dettagli) {
            claFPADettaglio& r = *p;
            if (r.AliquotaIVA != a.aliquota) continue;
            if (!r.PrezzoTotale.isZero()) {
                // The remainder of a line goes into the next, so that rounding does not pile up.
                // From a zero remainder, three lines of 0.33 at 22 give 0.0726 each: the first is
                // rounded to 0.07 and leaves 0.0026; the second makes 0.0752, so 0.08 and -0.0048;
                // the third 0.0678, so 0.07. Together 0.22, as for 0.99 at once.
                const Amount t = r.PrezzoTotale.mulDiv(a.aliquota, cento, Rounding::HalfEven);
                const Amount z = t + d.RestoIVA;
                const Amount c = Globale::ArrotondaCentesimi(z);
                d.RestoIVA = z - c;
                r.TotaleCalcolato = r.PrezzoTotale + c;
            }
            sommaRighe += r.PrezzoTotale;
            sommaCalcolati += r.TotaleCalcolato;
            // When the running sum meets the summary's taxable amount, the line just read absorbs
            // the difference. With those three lines sommaCalcolati is 1.21; against a summary of
            // 0.99 and 0.21 diff is -0.01, and the last line goes from 0.40 to 0.39.
            if (sommaRighe == a.imponibile) {
                const Amount diff = a.imponibile + a.imposta - sommaCalcolati;
                // One cent either way passes as rounding. A tax of 0.25 in that example gives a
                // diff of 0.03, which is still applied to the line but reported.
                if (diff > Amount::fromCents(1) || diff < Amount::fromCents(-1)) differenza = true;
                r.TotaleCalcolato += diff;
                // Keeps the sum in step with the corrected line: should a later line bring the
                // running sum to the same amount again, the difference is not applied twice.
                sommaCalcolati += diff;
            }
        }
    }
    if (differenza) nota(u"Attenzione, l'importo IVA calcolato non corrisponde fra dettagli e riepilogo!"_s);

    // 17. A rate without a summary.
    bool erroreIva = false;
    for (auto& p : d.Dettagli) {
        claFPADettaglio& r = *p;
        // A line whose rate is not in the table was skipped above and its total is still zero. It
        // gets its price without VAT: 100.00 at 10 with a summary only at 22 gives 100.00. One
        // note covers all such lines.
        if (r.TotaleCalcolato.isZero() && !r.AliquotaIVA.isZero() && !r.PrezzoTotale.isZero()) {
            r.TotaleCalcolato = r.PrezzoTotale;
            erroreIva = true;
        }
    }
    if (erroreIva) nota(u"Attenzione, è stato riscontrato un errore nel calcolo dell'IVA sul dettaglio!"_s);
}

// 18. Payments: the first detail of each block.
void LetturaFattura::Pagamenti(xmlNode* corpo, claFPADocumento& d) {
    for (xmlNode* b : ZipXml::figli(corpo, "DatiPagamento")) {
        xmlNode* dp = ZipXml::figlio(b, "DettaglioPagamento");
        // Each DatiPagamento makes an item, even when its date is missing or unreadable; the date
        // is then null and the reading goes on.
        claFPAPagamento& p = nuovo(d.Pagamenti);
        p.DataScadenza = data(testo(dp, "DataScadenzaPagamento"));
        if (p.DataScadenza.isValid() && d.IN_DataSca.isNull()) d.DataPrimaScadenza = p.DataScadenza;
        p.ImportoPagamento = TextToCur(testo(dp, "ImportoPagamento"));
        p.ModalitaPagamento = testo(dp, "ModalitaPagamento");
        p.IstitutoFinanziario = testo(dp, "IstitutoFinanziario");
        p.IBAN = testo(dp, "IBAN");
        p.ABI = testo(dp, "ABI");
        p.CAB = testo(dp, "CAB");
        if (f_.Mittente_IBAN.isEmpty())
            f_.Mittente_IBAN = p.IBAN;
        else if (f_.Mittente_IBAN != p.IBAN)
            f_.Mittente_IBAN.clear();
    }
}

// 19-20. The attachments in files of their own (owner-only, each written whole)
// in the run's private folder, named by a stamp and the filtered name (shortened
// to what the file system takes, its extension kept): names
// that the filter makes equal ("a.pdf", "a/.pdf") or that a file of the folder
// already has get a counter before the extension, so no attachment takes
// another's place.
// A name whose UTF-8 takes at most `byte` bytes: the part before the extension
// shortened (whole characters), the extension kept when it is short.
QString nomeAccorciato(const QString& nome, qsizetype byte) {
    if (nome.toUtf8().size() <= byte) return nome;
    const qsizetype punto = nome.lastIndexOf(u'.');
    // A dot in first place does not start an extension, and an ending of more than 16 characters,
    // dot included, is treated as part of the name.
    const bool conEstensione = punto > 0 && nome.size() - punto <= 16;
    const QString estensione = conEstensione ? nome.mid(punto) : QString();
    QString base = conEstensione ? nome.left(punto) : nome;
    const qsizetype resto = byte - estensione.toUtf8().size();
    // The base gives way to the extension: relazione.pdf, 13 bytes, with a limit of 10 leaves six
    // bytes to the base and becomes relazi.pdf. Bytes are counted because an accented letter takes
    // more than one.
    while (!base.isEmpty() && base.toUtf8().size() > resto) {
        base.chop(1);
        // QString counts UTF-16 units. Chopping the second half of a pair leaves a lone high
        // surrogate, which is no character and must go as well.
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
    }
    return base + estensione;
}

void LetturaFattura::Allegati(xmlNode* corpo, claFPADocumento& d) {
    // A file name takes at most 255 bytes: the stamp, room for the counter of a
    // name already taken ("_99999") and for the suffix of the file being
    // written (".nuovo") come out of them.
    constexpr qsizetype kNomeMassimo = 255;
    constexpr qsizetype kContatore = 6 + 6;
    // One stamp serves all the attachments of the invoice, so it does not tell them apart; usati
    // and NomeLibero do. It takes 16 bytes, which leaves 255 - 16 - 12 = 227 for the filtered
    // name.
    const QString stampa = Seams::now().toString(u"yyyyMMdd_hhmmss_"_s);
    const QString cartellaAllegati = FilePrivati::CartellaDellaRun();
    QStringList usati;
    for (xmlNode* a : ZipXml::figli(corpo, "Allegati")) {
        const QString nome = Condivisa::FiltraCaratteri(testo(a, "NomeAttachment"), u"FN"_s);
        // By default fromBase64 skips characters outside its alphabet, so line breaks inside the
        // XML text do not spoil the content.
        const QByteArray contenuto = QByteArray::fromBase64(testo(a, "Attachment").toLatin1());
        const QString libero = FilePrivati::NomeLibero(
            cartellaAllegati,
            stampa + nomeAccorciato(nome, kNomeMassimo - stampa.toUtf8().size() - kContatore), usati);
        usati << libero;
        const QString file = cartellaAllegati + u'/' + libero;
        // Written before the item is added: if writing throws, the collection holds no item
        // without a file.
        FilePrivati::ScriviFile(file, contenuto);
        claFPAAllegato& al = nuovo(d.Allegati);
        al.NomeAllegato = nome;
        al.PathName = file;
    }
}

}  // namespace

// Text that is not a number gives a default Amount rather than an error, so an absent element and
// an unreadable one look the same to the reading's steps.
Amount claFPA::TextToCur(const QString& testo) {
    try {
        const QString t = testo.trimmed();
        const qsizetype punto = t.indexOf(u'.');
        // Two decimals, halves away from zero, decided on the digits as written
        // (no intermediate rounding to four decimals).
        QString due = t;
        bool su = false;
        // Up to two decimals the text goes to parseC unchanged. Beyond that two are kept and the
        // third decides: 10.124 stays 10.12 and 10.125 becomes 10.13.
        if (punto >= 0 && t.size() - punto - 1 > 2) {
            due = t.left(punto + 3);
            const QString resto = t.mid(punto + 3);
            // parseC sees only the part that was kept, so the rest is checked here: otherwise
            // 1.23E5 would pass as 1.23.
            for (QChar c : resto)
                if (!c.isDigit()) return {};
            su = resto.at(0) >= u'5';
        }
        const std::optional<Amount> a = Amount::parseC(due);
        if (!a) return {};
        if (!su) return *a;
        const Amount cent = Amount::fromCents(1);
        // The sign of the text is needed besides that of the amount: -0.005 is cut to -0.00, whose
        // amount has no sign, and must still become -0.01.
        return a->sign() < 0 || due.startsWith(u'-') ? *a - cent : *a + cent;
    } catch (const std::exception&) {
        return {};
    }
}

double claFPA::TextToDbl(const QString& testo) {
    bool ok = false;
    const double d = testo.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

// Returns true once the last step has run. A false leaves behind what earlier steps copied, so the
// transmission is then no complete invoice. FilePath may come back as the extracted file;
// PathNameOriginale keeps the path given.
bool claFPA::CaricaFattura(QString& FilePath, bool flControllaLotti, bool flMsgBox, bool silenzioso) {
    silenzioso_ = silenzioso;
    LetturaFattura lettura(*this, flMsgBox, silenzioso);
    try {
        // 1.
        Errori.clear();
        PathNameOriginale = FilePath;
        FirmaNonVerificabile = false;
        const qint64 limite = ZipXml::LimitiArchivio().parte;
        if (FilePath.endsWith(u".p7m"_s, Qt::CaseInsensitive) && !lettura.Firmato(FilePath, limite))
            return false;

        // 3-4. The file, a version 1.1 declaration read as 1.0 (the file on disk
        // stays as it came).
        QFile f(FilePath);
        // The limit is applied here too, because a plain XML never passed through the check in
        // Firmato.
        if (!f.open(QIODevice::ReadOnly) || f.size() > limite) return lettura.ferma(kNonCaricabile);
        QByteArray byte = f.readAll();
        f.close();
        {
            // Only the first line is searched, where the declaration stands, so the same words on
            // a later line are not touched. In xml version="1.1" the last digit is 15 places after
            // the x; it is changed in memory.
            const qsizetype fineRiga = byte.indexOf('\n');
            const QByteArray prima = byte.left(fineRiga < 0 ? byte.size() : fineRiga);
            const qsizetype v = prima.indexOf("xml version=\"1.1\"");
            if (v >= 0) byte[v + 15] = '0';
        }
        const ZipXml::Documento doc = ZipXml::Analizza(byte, nullptr);
        byte.clear();
        if (!doc) return lettura.ferma(kNonCaricabile);
        // The nodes belong to doc and are valid only while it lives, so the transmission must take
        // copies of their text, never the pointers.
        xmlNode* radice = xmlDocGetRootElement(doc.get());

        if (!lettura.NomeFattura(FilePath)) return false;
        if (!lettura.Testata(radice)) return false;

        // 7. The body.
        const std::vector<xmlNode*> corpi = ZipXml::figli(radice, "FatturaElettronicaBody");
        const std::optional<int> lotto = lettura.Lotto(corpi, flControllaLotti);
        if (!lotto) return false;
        const int candidato = *lotto;
        // Lots count from 1 and the vector from 0: lot 2 is corpi[1]. Lotto has already kept a
        // chosen number within range.
        xmlNode* corpo = corpi.empty() ? nullptr : corpi[size_t(candidato > 0 ? candidato - 1 : 0)];

        // 8.
        xmlNode* generali = nodo(corpo, "DatiGenerali");
        if (!generali) return lettura.mancante(u"//FatturaElettronicaBody/DatiGenerali"_s);
        xmlNode* gd = nodo(generali, "DatiGeneraliDocumento");

        claFPADocumento& d = nuovo(Documenti);
        if (!lettura.DatiDocumento(gd, candidato, d)) return false;
        lettura.Ritenuta(gd, d);
        lettura.Casse(gd, d);
        lettura.Contratti(generali, d);
        lettura.Linee(corpo, d);
        // The argument is evaluated first, so Riepilogo has finished before the lines are
        // computed.
        lettura.IvaLinee(lettura.Riepilogo(corpo, d), d);
        lettura.Pagamenti(corpo, d);
        lettura.Allegati(corpo, d);
        return true;
    } catch (const std::exception& e) {
        // A standard exception thrown by any step ends as a stop with its message, so it does not
        // reach the caller.
        lettura.ferma(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

bool claFPA::SalvaFattura() {
    // NomeFile is set by CaricaFattura, which must come first; for a signed invoice it is the
    // extracted XML that gets copied.
    if (!QFileInfo(NomeFile).isFile()) {
        Seams::prompt().error(u"Il file ["_s + NomeFile + u"] non esiste!"_s);
        return false;
    }
    try {
        const QString cartella = PathPassive();
        if (cartella.isEmpty()) return false;
        QString nome = Condivisa::EstraiNomeFile(NomeFile);
        // The underscore gives the copy another name, IT01_1_.xml for IT01_1.xml, so that it does
        // not replace a file of the plain name.
        if (FlIDFatturaEsistente) {
            const qsizetype x = nome.toLower().indexOf(u".xml"_s);
            if (x >= 0) nome = nome.left(x) + u"_.xml"_s;
        }
        const QString destinazione = cartella + nome;
        // Canonical paths see through links and relative parts, so a file already in place is not
        // rewritten onto itself. A destination that does not exist yet has an empty canonical path
        // and cannot equal the source.
        if (QFileInfo(destinazione).canonicalFilePath() == QFileInfo(NomeFile).canonicalFilePath())
            return true;
        QFile f(NomeFile);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(f.errorString().toStdString());
        // The copy replaces an older one in one step.
        FilePrivati::ScriviFile(destinazione, f.readAll());
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}

bool claFPA::CercaFattura(const QString& cliente, const QString& password) {
    // The lists of the e-invoicing service and of the certified mailbox are
    // windows of their own; until one is registered the invoice is chosen as a
    // file, which every installation can do.
    Q_UNUSED(cliente);
    Q_UNUSED(password);
    try {
        // Only the path is stored, in FatturaPA_Passiva; nothing is opened or read here.
        // Cancelling returns false without a message.
        const std::optional<QString> file =
            Seams::files().openFile(u"Apri Fattura PA"_s, QString(),
                                    u"Fattura PA (IT*_*.xml IT*_*.xml.p7m);;File P7M/XML (*.xml *.p7m)"_s);
        if (!file || file->isEmpty()) return false;
        FatturaPA_Passiva.NomeFile = *file;
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}
