// The FatturaPA writer of claFPA: the document built with libxml2, checked
// against its schema, written beside its target and renamed over it, then its
// view made by the stylesheet.

#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "comms/claXML.h"
#include "einvoice/claFPA.h"

#include <libxml/dict.h>
#include <libxml/tree.h>
#include <openssl/evp.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr const char* kNs11 = "http://www.fatturapa.gov.it/sdi/fatturapa/v1.1";
constexpr const char* kNs12 = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
constexpr const char* kNsDs = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";

// The schema's Latin text types accept the codes 32-126 and 160-255: every
// other character is dropped (accented letters stay).
QString latino(const QString& testo) {
    // Dropped characters leave no gap: "A", a line break and "B" give "AB". The euro sign is
    // U+20AC, above 255, so "10 €" keeps just "10 ". A character outside the basic plane is stored
    // as two surrogates, both above 255, and disappears whole.
    QString r;
    r.reserve(testo.size());
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        if ((u >= 32 && u <= 126) || (u >= 160 && u <= 255)) r += c;
    }
    return r;
}

// Shared by money and percentage rates, so a change here shows in prices, totals, VAT rates and
// withholding rates alike.
QString importo(Amount a) {
    return a.toPlain(2);
}

QString dataIso(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

// A date written as text: ISO, or day, month and year separated by '/', '-' or '.'.
QDate dataDaTesto(const QString& testo) {
    // The first format that gives a real date wins, and the day comes first in the last three:
    // "5/3/2024" is 5 March. Text that fits none, or an impossible day such as 2024-02-30, gives
    // an invalid date. The callers decide what follows: Linee leaves the element out.
    const QString t = testo.trimmed();
    for (const QString& f : {u"yyyy-MM-dd"_s, u"d/M/yyyy"_s, u"d-M-yyyy"_s, u"d.M.yyyy"_s}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid()) return d;
    }
    return {};
}

// Elements in no namespace (only the root has one), their text escaped by the
// library when saved.
class Scrittore {
  public:
    // The document is borrowed and must outlive the writer. Nodes hang from its tree and are freed
    // with it.
    explicit Scrittore(xmlDoc* doc) : doc_(doc) {}
    // Appends after the existing children, so the order of calls is the order in the file. The
    // schema fixes that order: moving a call in the methods below can make a correct invoice fail
    // validation.
    xmlNode* nodo(xmlNode* padre, const char* nome) {
        return xmlAddChild(padre,
                           xmlNewDocNode(doc_, nullptr, reinterpret_cast<const xmlChar*>(nome), nullptr));
    }
    xmlNode* testo(xmlNode* padre, const char* nome, const QString& valore) {
        return testo(padre, nome, valore.toUtf8());
    }
    // Takes bytes directly so that a large Base64 attachment is not converted to UTF-16 and back.
    // An empty value still leaves an empty element; where an element is optional, the caller must
    // test the value before calling.
    xmlNode* testo(xmlNode* padre, const char* nome, const QByteArray& utf8) {
        xmlNode* n = nodo(padre, nome);
        if (!utf8.isEmpty())
            xmlAddChild(n, xmlNewDocTextLen(doc_, reinterpret_cast<const xmlChar*>(utf8.constData()),
                                            int(utf8.size())));
        return n;
    }

  private:
    xmlDoc* doc_;
};

// The Base64 text of a regular file; nullopt when there is none at the path.
std::optional<QByteArray> base64DelFile(const QString& percorso, QString& errore) {
    // Three outcomes must be told apart: nullopt with errore empty means no regular file at the
    // path, nullopt with errore filled means the file could not be opened, and an empty array
    // means the file is there but holds nothing.
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || !info.exists() || !info.isFile()) return std::nullopt;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = f.errorString();
        return std::nullopt;
    }
    const QByteArray dati = f.readAll();
    if (dati.isEmpty()) return QByteArray();
    // Four characters for each group of three bytes, rounded up, plus the closing NUL that
    // EVP_EncodeBlock writes. For 10 bytes: 4 * (12 / 3) + 1 = 17, of which 16 are text. The
    // truncation then removes the NUL, which would not be legal in XML.
    QByteArray out(4 * ((dati.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(dati.constData()), int(dati.size()));
    out.truncate(n);
    return out;
}

// The schema file for the layout and format: a file of the Part's name in the
// installation's report folder when the user put one there; for layout 1.2,
// the shipped FatturaPA 1.2.2 schema otherwise. Empty, with the name looked
// for, when there is none.
QString percorsoSchema(int versione, const QString& formato, QString& cercato) {
    const RunState& r = Globale::Run();
    // Layout 1.1 has a single candidate and no fallback: without that file the validation cannot
    // run.
    if (versione != 2) {
        cercato = u"fatturapa_v1.1.xsd"_s;
        return Globale::PercorsoFileStampa(u"fatturapa_v1.1"_s, u".xsd"_s);
    }
    QString p;
    // FlFPA123 wins over FlFE16. With it on and format FPR12, the names tried are
    // fattura_fpa_fpr_v1.2.3_FPR12, fattura_fpa_fpr_v1.2.3 and at last the 1.2.2 schema below.
    if (r.FlFPA123) {
        // The 1.2.3 schema comes as one file per format.
        p = Globale::PercorsoFileStampa(u"fattura_fpa_fpr_v1.2.3_"_s + formato, u".xsd"_s);
        if (p.isEmpty()) p = Globale::PercorsoFileStampa(u"fattura_fpa_fpr_v1.2.3"_s, u".xsd"_s);
    } else {
        p = Globale::PercorsoFileStampa(r.FlFE16 ? u"FE16_fatturapa_v1.2"_s : u"fatturapa_v1.2"_s, u".xsd"_s);
    }
    if (p.isEmpty()) p = Globale::PercorsoFileStampa(u"Schema_del_file_xml_FatturaPA_v1.2.2"_s, u".xsd"_s);
    // Names the last candidate alone, since the message is needed when that one is missing too.
    cercato = u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s;
    return p;
}

// The view's stylesheet by format and switches: a file of the Part's name in
// the report folder when the user put one there, else the program's own.
QString percorsoFoglioStile(const QString& formato) {
    // The format is tested before the switches, so SDI11 ignores both of them. For the 1.2 formats
    // FlFPA123 comes before FlFE16. The result may still be empty, when the fallback view is
    // missing as well; GeneraFattura then warns and keeps the invoice.
    const RunState& r = Globale::Run();
    QString nome;
    if (formato == u"SDI11"_s)
        nome = u"fatturapa_v1.1"_s;
    else if (r.FlFPA123)
        nome = u"fattura_fpa_fpr_v1.2.3"_s;
    else if (formato == u"FPA12"_s)
        nome = r.FlFE16 ? u"FE16_fatturapa_v1.2.1"_s : u"fatturapa_v1.2.1"_s;
    else
        nome = r.FlFE16 ? u"FE16_fatturaordinaria_v1.2.1"_s : u"fatturaordinaria_v1.2.1"_s;
    const QString p = Globale::PercorsoFileStampa(nome, u".xsl"_s);
    return p.isEmpty() ? Globale::PercorsoFileStampa(u"VistaFatturaElettronica"_s, u".xsl"_s) : p;
}

// The integration of a TD17/TD18/TD19 document: the supplier becomes the
// cedente, the body the cessionario.
void scambiaParti(claFPA& f_, bool v12) {
    // Works on the claFPA itself and is not undone, so the object leaves GeneraFattura with its
    // parties exchanged. A party field added to one side needs its line here, or the document
    // would mix data of the two.
    std::swap(f_.Mittente_CodiceFiscale, f_.Destinatario_CodiceFiscale);
    std::swap(f_.Mittente_PartitaIVA, f_.Destinatario_PartitaIVA);
    std::swap(f_.Mittente_Denominazione, f_.Destinatario_Denominazione);
    std::swap(f_.Mittente_Cognome, f_.Destinatario_Cognome);
    std::swap(f_.Mittente_Nome, f_.Destinatario_Nome);
    std::swap(f_.Mittente_Titolo, f_.Destinatario_Titolo);
    std::swap(f_.Mittente_Indirizzo, f_.Destinatario_Indirizzo);
    std::swap(f_.Mittente_CAP, f_.Destinatario_CAP);
    std::swap(f_.Mittente_Comune, f_.Destinatario_Comune);
    std::swap(f_.Mittente_Provincia, f_.Destinatario_Provincia);
    std::swap(f_.Mittente_Nazione, f_.Destinatario_Nazione);
    std::swap(f_.Mittente_Telefono, f_.Destinatario_Telefono);
    std::swap(f_.Mittente_Fax, f_.Destinatario_Fax);
    std::swap(f_.Mittente_Email, f_.Destinatario_Email);
    std::swap(f_.Mittente_CodiceUfficio, f_.Destinatario_CodiceUfficio);
    // After the swap the cedente is the supplier, and the regime stored so far was the body's. It
    // is replaced by the one given for the integration, or RF01.
    f_.Mittente_RegimeFiscale =
        f_.RegimeFiscaleAutofattura.isEmpty() ? u"RF01"_s : f_.RegimeFiscaleAutofattura;
    // These fields still describe the party that held each role before the swap. Left in place,
    // the body's company register data and capital would be printed under the supplier's name, and
    // the supplier's addressee codes would stay on the body.
    f_.Mittente_UfficioREA.clear();
    f_.Mittente_NumeroREA.clear();
    f_.Mittente_IBAN.clear();
    f_.Destinatario_CodiceSDI.clear();
    f_.Destinatario_PEC.clear();
    f_.Destinatario_RifAmm.clear();
    f_.Mittente_CapitaleSociale = Amount();
    f_.Mittente_SocioUnico = false;
    f_.Mittente_Liquidazione = false;
    if (f_.Destinatario_Nazione.isEmpty()) f_.Destinatario_Nazione = u"IT"_s;
    // The office code now tested is the body's own, brought here by the swap. Without one,
    // Trasmissione takes CodiceSDI, just cleared, so it needs this value; the cleared PEC keeps
    // PECDestinatario out of the file.
    if (v12 && f_.Destinatario_CodiceUfficio.isEmpty()) f_.Destinatario_CodiceSDI = u"0000000"_s;
}

// The writing of a transmission's elements, from the invoice's data.
class ScritturaFPA {
  public:
    // Both references must outlive the object. GeneraFattura calls Trasmissione, Cedente,
    // Cessionario and then Corpo for the documents, the order in which the elements must stand.
    ScritturaFPA(claFPA& f, Scrittore& w, bool v12, bool scambio) : f_(f), w(w), v12(v12), scambio(scambio) {}
    void Trasmissione(xmlNode* testata, const QString& trasmittente, const QString& formato);
    void Cedente(xmlNode* testata);
    void Cessionario(xmlNode* testata);
    // One body; false when an attachment is missing (told in Errori).
    bool Corpo(xmlNode* radice, const claFPADocumento& d);

  private:
    void DatiGenerali(xmlNode* corpo, const claFPADocumento& d);
    void Linee(xmlNode* bs, const claFPADocumento& d);
    void Riepilogo(xmlNode* bs, const claFPADocumento& d);
    void Pagamenti(xmlNode* corpo, const claFPADocumento& d);
    bool Allegati(xmlNode* corpo, const claFPADocumento& d);

    // Not const, because the writing reports back through it: Avvisi for data left out of a file
    // that is still made, Errori for what stops it.
    claFPA& f_;
    Scrittore& w;
    bool v12, scambio;
};

// The transmission data: sender, progressive, format and addressee.
void ScritturaFPA::Trasmissione(xmlNode* testata, const QString& trasmittente, const QString& formato) {
    // The sender's code comes as a parameter because, after a swap, Mittente_CodiceFiscale is no
    // longer that of the body sending the file.
    xmlNode* dt = w.nodo(testata, "DatiTrasmissione");
    xmlNode* id = w.nodo(dt, "IdTrasmittente");
    w.testo(id, "IdPaese", u"IT"_s);
    w.testo(id, "IdCodice", trasmittente);
    w.testo(dt, "ProgressivoInvio", f_.Invio);
    w.testo(dt, "FormatoTrasmissione", formato);
    // Layout 1.1 takes the office code even when it is empty. Layout 1.2 prefers it too, but falls
    // back to CodiceSDI.
    w.testo(dt, "CodiceDestinatario",
            !v12 || !f_.Destinatario_CodiceUfficio.isEmpty() ? f_.Destinatario_CodiceUfficio
                                                             : f_.Destinatario_CodiceSDI);
    // A PEC address held together with another CodiceSDI is not written.
    if (v12 && f_.Destinatario_CodiceSDI == u"0000000"_s && !f_.Destinatario_PEC.isEmpty())
        w.testo(dt, "PECDestinatario", f_.Destinatario_PEC);
}

// The supplier (cedente / prestatore).
void ScritturaFPA::Cedente(xmlNode* testata) {
    xmlNode* cp = w.nodo(testata, "CedentePrestatore");
    xmlNode* da = w.nodo(cp, "DatiAnagrafici");
    xmlNode* iva = w.nodo(da, "IdFiscaleIVA");
    w.testo(iva, "IdPaese", f_.Mittente_Nazione);
    w.testo(iva, "IdCodice", f_.Mittente_PartitaIVA);
    // After a swap this would be the supplier's code; the supplier is then identified by country
    // and VAT number alone.
    if (!scambio) w.testo(da, "CodiceFiscale", f_.Mittente_CodiceFiscale);
    xmlNode* an = w.nodo(da, "Anagrafica");
    // A company name wins over first name and surname here, while Cessionario prefers the person's
    // names when both are filled.
    if (!f_.Mittente_Denominazione.isEmpty()) {
        w.testo(an, "Denominazione", latino(f_.Mittente_Denominazione));
    } else {
        w.testo(an, "Nome", latino(f_.Mittente_Nome));
        w.testo(an, "Cognome", latino(f_.Mittente_Cognome));
    }
    // Cut to the ten characters the schema allows, so a longer title does not make the whole
    // invoice fail.
    if (!f_.Mittente_Titolo.isEmpty()) w.testo(an, "Titolo", f_.Mittente_Titolo.left(10));
    w.testo(da, "RegimeFiscale", f_.Mittente_RegimeFiscale);
    xmlNode* sede = w.nodo(cp, "Sede");
    w.testo(sede, "Indirizzo", latino(f_.Mittente_Indirizzo));
    w.testo(sede, "CAP", latino(f_.Mittente_CAP));
    w.testo(sede, "Comune", latino(f_.Mittente_Comune));
    if (!f_.Mittente_Provincia.isEmpty()) w.testo(sede, "Provincia", latino(f_.Mittente_Provincia));
    w.testo(sede, "Nazione", f_.Mittente_Nazione.isEmpty() ? u"IT"_s : f_.Mittente_Nazione);
    // The register office decides for the whole block. After a swap it has been cleared, so the
    // block is absent.
    if (!f_.Mittente_UfficioREA.isEmpty()) {
        xmlNode* rea = w.nodo(cp, "IscrizioneREA");
        w.testo(rea, "Ufficio", f_.Mittente_UfficioREA);
        w.testo(rea, "NumeroREA", f_.Mittente_NumeroREA);
        // Capital and sole-shareholder flag go together: without a positive capital neither is
        // written, while the liquidation state still is.
        if (f_.Mittente_CapitaleSociale > Amount()) {
            w.testo(rea, "CapitaleSociale", importo(f_.Mittente_CapitaleSociale));
            w.testo(rea, "SocioUnico", f_.Mittente_SocioUnico ? u"SU"_s : u"SM"_s);
        }
        w.testo(rea, "StatoLiquidazione", f_.Mittente_Liquidazione ? u"LS"_s : u"LN"_s);
    }
    xmlNode* contatti = w.nodo(cp, "Contatti");
    if (!f_.Mittente_Telefono.isEmpty()) w.testo(contatti, "Telefono", f_.Mittente_Telefono);
    if (!f_.Mittente_Fax.isEmpty()) w.testo(contatti, "Fax", f_.Mittente_Fax);
    if (!f_.Mittente_Email.isEmpty()) w.testo(contatti, "Email", f_.Mittente_Email);
    // The reference belongs to the customer's data, but the layout places it at the end of the
    // supplier's block.
    if (!f_.Destinatario_RifAmm.isEmpty()) w.testo(cp, "RiferimentoAmministrazione", f_.Destinatario_RifAmm);
}

// The customer (cessionario / committente).
void ScritturaFPA::Cessionario(xmlNode* testata) {
    xmlNode* cc = w.nodo(testata, "CessionarioCommittente");
    xmlNode* da = w.nodo(cc, "DatiAnagrafici");
    // VAT number and fiscal code are written independently, so a customer with one of them gets
    // that one and no empty element for the other.
    if (!f_.Destinatario_PartitaIVA.isEmpty()) {
        xmlNode* iva = w.nodo(da, "IdFiscaleIVA");
        w.testo(iva, "IdPaese", f_.Destinatario_Nazione);
        w.testo(iva, "IdCodice", f_.Destinatario_PartitaIVA);
    }
    if (!f_.Destinatario_CodiceFiscale.isEmpty()) w.testo(da, "CodiceFiscale", f_.Destinatario_CodiceFiscale);
    xmlNode* an = w.nodo(da, "Anagrafica");
    // Both names must hold more than blanks. With just one of them filled, the customer is written
    // through Denominazione.
    if (!f_.Destinatario_Nome.trimmed().isEmpty() && !f_.Destinatario_Cognome.trimmed().isEmpty()) {
        w.testo(an, "Nome", latino(f_.Destinatario_Nome));
        w.testo(an, "Cognome", latino(f_.Destinatario_Cognome));
    } else {
        w.testo(an, "Denominazione", latino(f_.Destinatario_Denominazione));
    }
    if (!f_.Destinatario_Titolo.isEmpty()) w.testo(an, "Titolo", f_.Destinatario_Titolo.left(10));
    xmlNode* sede = w.nodo(cc, "Sede");
    w.testo(sede, "Indirizzo", latino(f_.Destinatario_Indirizzo));
    w.testo(sede, "CAP", latino(f_.Destinatario_CAP));
    w.testo(sede, "Comune", latino(f_.Destinatario_Comune));
    // "EE" is handled as if no province were given.
    if (!f_.Destinatario_Provincia.isEmpty() && f_.Destinatario_Provincia != u"EE"_s)
        w.testo(sede, "Provincia", latino(f_.Destinatario_Provincia));
    w.testo(sede, "Nazione", f_.Destinatario_Nazione);
}

// The general data, goods, payments and attachments follow the schema's order. Only the
// attachments can fail; a false result leaves a partial body in the tree, and GeneraFattura then
// drops the entire document.
bool ScritturaFPA::Corpo(xmlNode* radice, const claFPADocumento& d) {
    xmlNode* corpo = w.nodo(radice, "FatturaElettronicaBody");
    DatiGenerali(corpo, d);
    xmlNode* bs = w.nodo(corpo, "DatiBeniServizi");
    Linee(bs, d);
    Riepilogo(bs, d);
    Pagamenti(corpo, d);
    return Allegati(corpo, d);
}

// The document's general data, its linked documents and transport document.
void ScritturaFPA::DatiGenerali(xmlNode* corpo, const claFPADocumento& d) {
    xmlNode* dg = w.nodo(corpo, "DatiGenerali");
    xmlNode* dgd = w.nodo(dg, "DatiGeneraliDocumento");
    w.testo(dgd, "TipoDocumento", d.TipoDocumento);
    w.testo(dgd, "Divisa", u"EUR"_s);
    w.testo(dgd, "Data", dataIso(d.DataDocumento));
    w.testo(dgd, "Numero", d.NumeroDocumento);
    // The amount, not the rate, decides whether a withholding exists: a rate with a zero amount
    // writes nothing.
    if (!d.RA_ImportoRitenuta.isZero()) {
        xmlNode* ra = w.nodo(dgd, "DatiRitenuta");
        w.testo(ra, "TipoRitenuta", d.RA_TipoRitenuta);
        w.testo(ra, "ImportoRitenuta", importo(d.RA_ImportoRitenuta));
        w.testo(ra, "AliquotaRitenuta", importo(d.RA_AliquotaRitenuta));
        w.testo(ra, "CausalePagamento", d.RA_CausalePagamento);
    }
    if (!d.ImportoBollo.isZero()) {
        xmlNode* bollo = w.nodo(dgd, "DatiBollo");
        w.testo(bollo, "BolloVirtuale", u"SI"_s);
        w.testo(bollo, "ImportoBollo", importo(d.ImportoBollo));
    }
    w.testo(dgd, "ImportoTotaleDocumento", importo(d.ImportoTotale));
    if (!d.Causale.isEmpty()) w.testo(dgd, "Causale", latino(d.Causale));

    // The linked documents in the schema's order of kinds (orders,
    // contracts, linked invoices), each kind in collection order.
    for (int giro = 0; giro < 3; ++giro) {
        for (const auto& pc : d.Contratti) {
            const claFPAContratto& c = *pc;
            // Type 1 is an order, type 2 a linked invoice, anything else a contract. With types 2,
            // 1, 3 in the collection, the three passes write the order, then the contract, then
            // the linked invoice. Repeating the loop keeps the collection's order within a kind
            // and leaves the collection itself unsorted.
            const int genere = c.TipoContratto == 1 ? 0 : c.TipoContratto == 2 ? 2 : 1;
            if (genere != giro) continue;
            xmlNode* n = w.nodo(dg, genere == 0   ? "DatiOrdineAcquisto"
                                    : genere == 2 ? "DatiFattureCollegate"
                                                  : "DatiContratto");
            w.testo(n, "IdDocumento", c.RifContratto);
            if (c.DataContratto.isValid()) w.testo(n, "Data", dataIso(c.DataContratto));
            if (!c.CodiceCommessaConvenzione.isEmpty())
                w.testo(n, "CodiceCommessaConvenzione", c.CodiceCommessaConvenzione);
            if (!c.CUP.isEmpty()) w.testo(n, "CodiceCUP", c.CUP);
            if (!c.CIG.isEmpty()) w.testo(n, "CodiceCIG", c.CIG);
        }
    }
    // A transport document needs both number and date. With the number alone the block is left out
    // and the caller is told through Avvisi; the invoice is still produced.
    if (!d.NumeroDDT.isEmpty()) {
        if (d.DataDDT.isValid()) {
            xmlNode* ddt = w.nodo(dg, "DatiDDT");
            w.testo(ddt, "NumeroDDT", d.NumeroDDT);
            w.testo(ddt, "DataDDT", dataIso(d.DataDDT));
        } else {
            f_.Avvisi += u"Documento di trasporto "_s + d.NumeroDDT + u" senza data sul documento "_s +
                         d.NumeroDocumento + u": DatiDDT non scritti\n"_s;
        }
    }
}

// The lines.
void ScritturaFPA::Linee(xmlNode* bs, const claFPADocumento& d) {
    for (const auto& pr : d.Dettagli) {
        const claFPADettaglio& r = *pr;
        xmlNode* l = w.nodo(bs, "DettaglioLinee");
        // The number is written with a space before it, as " 1". The schema's integer type
        // collapses white space, so the value still validates as 1.
        w.testo(l, "NumeroLinea", u' ' + QString::number(r.NumeroLinea));
        if (!r.CodiceArticoloTipo.isEmpty()) {
            xmlNode* ca = w.nodo(l, "CodiceArticolo");
            w.testo(ca, "CodiceTipo", r.CodiceArticoloTipo);
            w.testo(ca, "CodiceValore", r.CodiceArticoloValore);
        }
        w.testo(l, "Descrizione", latino(r.Descrizione));
        // Pairs each element name with its field so that both dates go through the same checks,
        // start before end as the schema wants. Pointers avoid copying the strings; they refer to
        // the line being written.
        const std::pair<const char*, const QString*> periodo[] = {{"DataInizioPeriodo", &r.DataInizioPeriodo},
                                                                  {"DataFinePeriodo", &r.DataFinePeriodo}};
        for (const auto& [nome, valore] : periodo) {
            if (valore->isEmpty()) continue;
            const QDate dt = dataDaTesto(*valore);
            if (dt.isValid()) {
                w.testo(l, nome, dataIso(dt));
            } else {
                // The file is written without the element; the caller is told.
                const bool inizio = std::string_view(nome) == "DataInizioPeriodo";
                f_.Avvisi += (inizio ? u"2.2.1.7 - DataInizioPeriodo - data non valida: "_s
                                     : u"2.2.1.8 - DataFinePeriodo - data non valida: "_s) +
                             *valore + u" (documento "_s + d.NumeroDocumento + u", riga "_s +
                             QString::number(r.NumeroLinea) + u")\n"_s;
            }
        }
        // The unit price is held as a real number, so it is first rounded to an Amount, halves
        // away from zero, and then formatted like the other amounts.
        w.testo(l, "PrezzoUnitario", importo(Amount::fromReal(r.PrezzoUnitario, Rounding::HalfAwayFromZero)));
        w.testo(l, "PrezzoTotale", importo(r.PrezzoTotale));
        w.testo(l, "AliquotaIVA", importo(r.AliquotaIVA));
        // A nature code explains why there is no VAT, so a line with a rate leaves it out even if
        // the field is filled. Riepilogo applies a wider rule.
        if (r.AliquotaIVA.isZero()) w.testo(l, "Natura", r.Natura);
        // Twenty characters is the schema's limit for this field.
        if (!r.RiferimentoAmministrazione.isEmpty())
            w.testo(l, "RiferimentoAmministrazione", r.RiferimentoAmministrazione.left(20));
        // TipoDato decides for the whole block. Once inside, the number is written even when zero,
        // while an empty text or an unreadable date is left out, the date without the notice given
        // for the period dates above.
        if (!r.TipoDato.isEmpty()) {
            xmlNode* ag = w.nodo(l, "AltriDatiGestionali");
            w.testo(ag, "TipoDato", r.TipoDato);
            if (!r.RiferimentoTesto.isEmpty()) w.testo(ag, "RiferimentoTesto", r.RiferimentoTesto);
            w.testo(ag, "RiferimentoNumero", importo(r.RiferimentoNumero));
            const QDate rd = dataDaTesto(r.RiferimentoData);
            if (rd.isValid()) w.testo(ag, "RiferimentoData", dataIso(rd));
        }
    }
}

// The VAT summaries.
void ScritturaFPA::Riepilogo(xmlNode* bs, const claFPADocumento& d) {
    for (const auto& pi : d.DettagliIVA) {
        const claFPADettaglioIVA& v = *pi;
        xmlNode* rie = w.nodo(bs, "DatiRiepilogo");
        w.testo(rie, "AliquotaIVA", importo(v.AliquotaIVA));
        // Codes starting with N6, such as N6.1, are kept in the summary even at a rate above zero,
        // where the lines omit them. Other codes appear at rate zero.
        if (v.Natura.startsWith(u"N6"_s) || v.AliquotaIVA.isZero()) w.testo(rie, "Natura", v.Natura);
        w.testo(rie, "ImponibileImporto", importo(v.ImponibileImporto));
        w.testo(rie, "Imposta", importo(v.Imposta));
        if (!v.Esigibilita.isEmpty()) w.testo(rie, "EsigibilitaIVA", v.Esigibilita);
        // An empty legal reference is not written: the schema refuses it.
        if ((v.AliquotaIVA.isZero() || v.Esigibilita == u"S"_s) && !v.RiferimentoNormativo.isEmpty())
            w.testo(rie, "RiferimentoNormativo", v.RiferimentoNormativo);
    }
}

// The payment terms and their details.
void ScritturaFPA::Pagamenti(xmlNode* corpo, const claFPADocumento& d) {
    // Without payments the block is missing altogether, so CondizioniPagamento is not written
    // either. The terms are stated once for the document, and the details follow in collection
    // order.
    if (d.Pagamenti.Count() > 0) {
        xmlNode* dp = w.nodo(corpo, "DatiPagamento");
        w.testo(dp, "CondizioniPagamento", d.CondizioniPagamento);
        for (const auto& pp : d.Pagamenti) {
            const claFPAPagamento& p = *pp;
            xmlNode* det = w.nodo(dp, "DettaglioPagamento");
            if (!p.ModalitaPagamento.isEmpty()) w.testo(det, "ModalitaPagamento", p.ModalitaPagamento);
            if (p.DataScadenza.isValid()) w.testo(det, "DataScadenzaPagamento", dataIso(p.DataScadenza));
            w.testo(det, "ImportoPagamento", importo(p.ImportoPagamento));
            if (!p.IBAN.isEmpty()) w.testo(det, "IBAN", p.IBAN);
        }
    }
}

// The attachments, each read from its file.
bool ScritturaFPA::Allegati(xmlNode* corpo, const claFPADocumento& d) {
    // Stops at the first attachment that cannot be read, so Errori names that one and not those
    // after it. An empty file counts as present and gives an empty Attachment element. The name
    // shown to the recipient is NomeAllegato, not the file's name on disk.
    for (const auto& pa : d.Allegati) {
        const claFPAAllegato& a = *pa;
        QString errore;
        const std::optional<QByteArray> contenuto = base64DelFile(a.PathName, errore);
        if (!contenuto) {
            f_.Errori += u"Allegato non presente nel percorso indicato "_s + a.PathName +
                         (errore.isEmpty() ? QString() : u" ("_s + errore + u')') + u'\n';
            return false;
        }
        xmlNode* al = w.nodo(corpo, "Allegati");
        w.testo(al, "NomeAttachment", a.NomeAllegato);
        if (!a.Descrizione.isEmpty()) w.testo(al, "DescrizioneAttachment", a.Descrizione);
        w.testo(al, "Attachment", *contenuto);
    }
    return true;
}

// The document checked against the format's schema, when the option asks for it;
// false with the reason in Errori.
bool valida(claFPA& f_, xmlDoc* doc, int Versione, const QString& formato) {
    // Validation is on when the setting is absent; a stored 0 turns it off, and then no schema
    // file has to exist.
    if (Impostazioni::leggi(u"Options"_s, u"ValidaFatturaXSD"_s, 1).toInt() != 0) {
        QString cercato;
        const QString schema = percorsoSchema(Versione, formato, cercato);
        if (schema.isEmpty()) {
            f_.Errori += u"Schema di validazione non trovato: "_s + cercato + u'\n';
            return false;
        }
        QString rapporto;
        if (!claXML().Validation(doc, schema, rapporto)) {
            // An empty report means the schema itself could not be used; otherwise the report says
            // what the document got wrong.
            f_.Errori += rapporto.isEmpty() ? u"Schema di validazione non leggibile: "_s + schema + u'\n'
                                            : rapporto + u'\n';
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns true once the invoice file is in place, whatever happens to its view. Data problems are
// collected in Errori, while exceptions are shown to the user. The order matters: the fields are
// checked before the swap of the parties, the format is chosen after it, and the schema check
// comes before any file is touched.
bool claFPA::GeneraFattura(bool flNewProg, bool flSilenzioso, int Versione) {
    // Becomes true after the file is committed, so an exception thrown while the view is made does
    // not report a written invoice as failed.
    bool risultato = false;
    try {
        if (Documenti.Count() == 0) {
            Errori += u"Nessun documento presente nella struttura dati\n"_s;
            return false;
        }
        // Done before the check and the swap, so both parties carry a country whichever role they
        // end up in.
        if (Mittente_Nazione.isEmpty()) Mittente_Nazione = u"IT"_s;
        if (Destinatario_Nazione.isEmpty()) Destinatario_Nazione = u"IT"_s;
        // Copied before scambiaParti can replace it with the supplier's code. Both the
        // transmitter's id and the file name rest on this copy.
        const QString trasmittente = Mittente_CodiceFiscale;
        if (!ControllaCampi(Versione)) return false;
        // Fixed once here because the same value goes into ProgressivoInvio and into the file
        // name, which must agree.
        Invio = GetInvio();
        const bool v12 = Versione == 2;

        // A TD17/TD18/TD19 integration: the supplier is the cedente, the body the
        // cessionario.
        bool scambio = false;
        for (const auto& d : Documenti)
            if (d->TipoDocumento == u"TD17"_s || d->TipoDocumento == u"TD18"_s ||
                d->TipoDocumento == u"TD19"_s)
                scambio = true;
        // The header holds one pair of parties for all the bodies, so a single document of these
        // types swaps them for the whole file. The flag also makes sure the swap runs once,
        // however many such documents there are: a second one would bring the old parties back.
        if (scambio) scambiaParti(*this, v12);
        // Read after the swap, so for an integration it is the body's own office code that chooses
        // between FPA12 and FPR12.
        const QString formato = !v12                                   ? u"SDI11"_s
                                : Destinatario_CodiceUfficio.isEmpty() ? u"FPR12"_s
                                                                       : u"FPA12"_s;

        // Owns the whole tree: the early returns below and any exception free it together with its
        // nodes.
        std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")),
                                                       xmlFreeDoc);
        // Element names interned in the document's dictionary, as a parsed
        // document has them: one copy of each name, compared by address when the
        // view's stylesheet walks the tree.
        doc->dict = xmlDictCreate();
        if (!doc->dict) throw std::bad_alloc();
        xmlNode* radice = xmlNewDocNode(doc.get(), nullptr,
                                        reinterpret_cast<const xmlChar*>("FatturaElettronica"), nullptr);
        xmlDocSetRootElement(doc.get(), radice);
        // The root alone gets the "p" prefix. The two declarations added further on are just made
        // available, and no element uses them.
        xmlSetNs(radice, xmlNewNs(radice, reinterpret_cast<const xmlChar*>(v12 ? kNs12 : kNs11),
                                  reinterpret_cast<const xmlChar*>("p")));
        // In layout 1.2 the attribute repeats the transmission format, for example "FPR12", and
        // must match FormatoTrasmissione.
        xmlNewProp(radice, reinterpret_cast<const xmlChar*>("versione"),
                   reinterpret_cast<const xmlChar*>(v12 ? formato.toLatin1().constData() : "1.1"));
        xmlNewNs(radice, reinterpret_cast<const xmlChar*>(kNsDs), reinterpret_cast<const xmlChar*>("ds"));
        xmlNewNs(radice, reinterpret_cast<const xmlChar*>(kNsXsi), reinterpret_cast<const xmlChar*>("xsi"));

        Scrittore w(doc.get());
        ScritturaFPA s(*this, w, v12, scambio);
        xmlNode* testata = w.nodo(radice, "FatturaElettronicaHeader");
        s.Trasmissione(testata, trasmittente, formato);
        s.Cedente(testata);
        s.Cessionario(testata);
        // The documents share the header and get one body each. A failed body ends the method
        // before anything reaches the disk.
        for (const auto& pd : Documenti)
            if (!s.Corpo(radice, *pd)) return false;
        if (!valida(*this, doc.get(), Versione, formato)) return false;

        const QString cartella = PathAttive();
        if (cartella.isEmpty()) {
            Errori += u"Anno non valorizzato\n"_s;
            return false;
        }
        // With code 01234567890 and progressive 00001 the name is IT01234567890_00001.xml.
        const QString nomeFile = cartella + u"IT"_s + trasmittente + u'_' + Invio + u".xml"_s;
        // A new progressive must not replace an earlier invoice. Without flNewProg the invoice is
        // being made again, and the existing file is overwritten.
        if (flNewProg && QFileInfo::exists(nomeFile)) {
            const QString m = u"Attenzione esiste già un file con lo stesso progressivo di invio!"_s;
            Seams::prompt().error(m);
            Errori += m + u'\n';
            return false;
        }
        xmlChar* buffer = nullptr;
        int lunghezza = 0;
        // The library allocates the buffer, so it is released with xmlFree through the pointer
        // below. The length counts bytes of UTF-8, the unit the write compares against. The last
        // argument asks for indented output.
        xmlDocDumpFormatMemoryEnc(doc.get(), &buffer, &lunghezza, "UTF-8", 1);
        std::unique_ptr<xmlChar, void (*)(void*)> liberaBuffer(buffer, xmlFree);
        if (!buffer) throw std::runtime_error("serializzazione del documento XML non riuscita");
        // Written beside the target, renamed over it only once complete.
        QSaveFile f(nomeFile);
        // A short write counts as a failure like a failed open or commit. Without a successful
        // commit QSaveFile discards its temporary file, and an earlier invoice of that name stays
        // intact.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(buffer), lunghezza) != lunghezza || !f.commit()) {
            Errori +=
                u"Errore durante la scrittura del file "_s + nomeFile + u": "_s + f.errorString() + u'\n';
            return false;
        }
        // Set after the commit, so NomeFile does not point to a file whose writing failed.
        NomeFile = nomeFile;
        if (!flSilenzioso) Seams::prompt().info(u"Creato il file "_s + nomeFile);
        risultato = true;

        const QString foglio = percorsoFoglioStile(formato);
        // Replaces the four characters of ".xml", which puts the view beside the invoice under the
        // same name.
        const QString vista = nomeFile.left(nomeFile.size() - 4) + u".htm"_s;
        // The view from the document in memory: the file just written is not read again.
        if (foglio.isEmpty() || !claXML().Transformation(doc.get(), nomeFile, foglio, vista))
            Seams::prompt().warning(u"Attenzione, creazione della visualizzazione non riuscita!"_s);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return risultato;
    }
}
