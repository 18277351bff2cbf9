// The invoice-data communication: the gathering of a period's documents into
// TmpFatture with their checks, the control print, the files of issued and
// received invoices with their proof and marks, and the cancellation file.
//
// No question or message waits with the transaction open, which holds only the
// marks on the journal heads and on the settlement row, written once every file
// proved right. The files are written beside their names and proved there (read
// back); they take their names only after the marks are committed, and a failure
// anywhere removes every file of the run.

#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/LavoroStampa.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/DoveSiImposta.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/TestoEuro.h"
#include "comms/claXML.h"
#include "journal/claPN.h"
#include "vat/FineRiga.h"
#include "vat/claIva2017.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const char* const kNamespace = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v2.0";

// A refusal: its message is shown once nothing is locked.
struct Rifiuto {
    // Thrown by the checks and the writing steps and caught in the two public methods that write
    // files. By then the stack is unwound, so open queries and the transaction are gone before the
    // user has to answer a message.
    QString testo;
};

using DocXml = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

// An element without namespace (libxml would give a child its parent's), with
// the bytes of its text when they are given.
xmlNode* elemento(xmlNode* padre, const char* nome, const char* testo) {
    // xmlNewDocNode gets no content because it would read entity references in it;
    // xmlNodeAddContent takes raw text, so "A & B" goes in as it is and is escaped by the dump.
    // The text is copied, which lets callers reuse one buffer for successive elements.
    xmlNode* n = xmlNewDocNode(padre->doc, nullptr, BAD_CAST nome, nullptr);
    if (testo) xmlNodeAddContent(n, BAD_CAST testo);
    xmlAddChild(padre, n);
    return n;
}

xmlNode* elemento(xmlNode* padre, const char* nome) {
    return elemento(padre, nome, static_cast<const char*>(nullptr));
}

// An element with a text; a null text gives none.
xmlNode* elemento(xmlNode* padre, const char* nome, const QString& testo) {
    if (testo.isNull()) return elemento(padre, nome);
    // Short ASCII text, the common case, without a conversion of its own.
    char corto[128];
    const qsizetype l = testo.size();
    if (l < qsizetype(sizeof corto)) {
        const QChar* c = testo.constData();
        qsizetype i = 0;
        for (; i < l && c[i].unicode() < 0x80; ++i) corto[i] = char(c[i].unicode());
        if (i == l) {
            corto[l] = 0;
            return elemento(padre, nome, corto);
        }
    }
    return elemento(padre, nome, testo.toUtf8().constData());
}

// An amount as the files write it, "1234.50", into the buffer.
const char* importoXml(const Amount& a, char (&b)[32]) {
    // Rounding comes first so that the integer division by Scale / 100 leaves exact cents: -1234.5
    // gives cent = -123450 and the text "-1234.50". An amount such as -0.004 rounds to zero and is
    // written "0.00" with no minus sign. The magnitude is taken in unsigned arithmetic, which
    // stays defined even for the smallest qint64.
    const qint64 cent = a.rounded(2, Rounding::HalfAwayFromZero).raw() / (Amount::Scale / 100);
    const unsigned long long assoluto =
        cent < 0 ? 0ULL - static_cast<unsigned long long>(cent) : static_cast<unsigned long long>(cent);
    std::snprintf(b, sizeof b, "%s%llu.%02llu", cent < 0 ? "-" : "", assoluto / 100, assoluto % 100);
    return b;
}

// A date as "yyyy-MM-dd" into the buffer; null for no date.
const char* dataXml(const QDate& d, char (&b)[32], QByteArray& altro) {
    // The result points into b or, for years that do not have four digits, into altro, so it holds
    // only until the next call with the same buffers. An invalid date gives null, which elemento
    // turns into an element without text.
    if (!d.isValid()) return nullptr;
    const int anno = d.year();
    if (anno >= 1000 && anno <= 9999) {
        std::snprintf(b, sizeof b, "%04d-%02d-%02d", anno, d.month(), d.day());
        return b;
    }
    altro = d.toString(u"yyyy-MM-dd"_s).toUtf8();
    return altro.constData();
}

// The root ns2:DatiFattura of a new document (standalone, version DAT20).
DocXml nuovoDocumento(xmlNode** radice) {
    // The root is created without a namespace and receives ns2 afterwards; a prefix, unlike a
    // default namespace, does not reach the children, which elemento leaves unqualified. The
    // caller must keep the returned DocXml as long as it uses radice, since xmlFreeDoc frees the
    // whole tree.
    DocXml d(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    d->standalone = 1;
    // Element names kept once in the document's dictionary, not once per element.
    d->dict = xmlDictCreate();
    *radice = xmlNewDocNode(d.get(), nullptr, BAD_CAST "DatiFattura", nullptr);
    xmlDocSetRootElement(d.get(), *radice);
    xmlNs* ns = xmlNewNs(*radice, BAD_CAST kNamespace, BAD_CAST "ns2");
    xmlSetNs(*radice, ns);
    xmlNewProp(*radice, BAD_CAST "versione", BAD_CAST "DAT20");
    return d;
}

// The document in UTF-8, indented, by the library's own dump.
QByteArray serializza(xmlDoc* d) {
    xmlChar* testo = nullptr;
    int lunghezza = 0;
    // The library allocates the buffer, so its bytes are copied into dati before xmlFree gives it
    // back. A null buffer is the sign of a failed dump and becomes an exception that ends the run.
    xmlDocDumpFormatMemoryEnc(d, &testo, &lunghezza, "UTF-8", 1);
    if (!testo) throw InfrastructureError(u"Documento della comunicazione non serializzabile"_s);
    QByteArray dati(reinterpret_cast<const char*>(testo), lunghezza);
    xmlFree(testo);
    return dati;
}

bool chiamato(const xmlNode* n, const char* nome) {
    return n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome);
}

// An element with no children gives a null string. Several children, for example text split by a
// CDATA section, are joined by xmlNodeGetContent, whose copy is freed here.
QString testoNodo(const xmlNode* n) {
    // An element of text alone is read in place.
    const xmlNode* t = n->children;
    if (!t) return {};
    if (!t->next && t->type == XML_TEXT_NODE)
        return QString::fromUtf8(reinterpret_cast<const char*>(t->content));
    xmlChar* c = xmlNodeGetContent(n);
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
    xmlFree(c);
    return s;
}

// The first element of that local name at or under n, in document order.
const xmlNode* primo(const xmlNode* n, const char* nome) {
    // The loop also runs over the siblings that follow n, which is how the recursive call on
    // c->children covers all the children. Each element's subtree is searched before its next
    // sibling, and a null n gives null.
    for (const xmlNode* c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (chiamato(c, nome)) return c;
        if (const xmlNode* t = primo(c->children, nome)) return t;
    }
    return nullptr;
}

// Declared here because LeggiNodo needs it; the body stands in the second unnamed namespace
// further down, which is the same namespace within one source file.
const xmlNode* nodoA(const xmlNode* n, const char* percorso);

// The text of the first node at a relative path ("DatiGenerali/Numero") under n.
QString LeggiNodo(const xmlNode* n, const char* percorso) {
    const xmlNode* c = nodoA(n, percorso);
    return c ? testoNodo(c) : QString();
}

// The document types that the files can carry: contenutoFile refuses a row whose type is not a key
// here. For purchases from the EU, aggiungiDocumento accepts these same types except 1, so a new
// type touches both places.
const std::map<int, QString>& codiciDocumento() {
    static const std::map<int, QString> m{
        {1, u"TD01"_s}, {4, u"TD04"_s}, {5, u"TD05"_s}, {10, u"TD10"_s}, {11, u"TD11"_s}};
    return m;
}

bool paeseUE(const QString& paese) {
    Dizionario& d = Condivisa::DizPaesiUE();
    if (d.Count() == 0) Condivisa::CaricaTabelleFisse();
    return !paese.isEmpty() && d.Exists(paese);
}

bool caricaValida(int c) {
    return (c >= 1 && c <= 9) || (c >= 11 && c <= 15);
}

// The body's codes and the declarant's checked before anything is gathered or
// written: a wrong code is refused with its message; false when the user does not
// confirm sending without a declarant.
bool controllaIdentita(const claIva2017& c, Prompt& p) {
    if (c.CodiceFiscaleEnte.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(c.CodiceFiscaleEnte))
        throw Rifiuto{u"Attenzione: codice fiscale dell'ente non inserito o non corretto!"_s};
    if (c.PartitaIvaEnte.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(c.PartitaIvaEnte))
        throw Rifiuto{u"Attenzione: partita IVA dell'ente non inserita o non corretta!"_s};
    // Without a declarant the answer to the question settles the result, and CodiceCarica is not
    // looked at.
    if (c.CodiceFiscaleDichiarante.trimmed().isEmpty())
        return p.yes(u"Confermi l'invio della comunicazione senza il dichiarante?"_s);
    if (c.CodiceFiscaleDichiarante.size() != 16 ||
        !Globale::ControllaCodiceFiscale(c.CodiceFiscaleDichiarante))
        throw Rifiuto{u"Attenzione: codice fiscale del dichiarante non inserito o non corretto!"_s};
    if (!caricaValida(c.CodiceCarica))
        throw Rifiuto{u"Attenzione: codice carica del dichiarante non inserito o non corretto!"_s};
    return true;
}

// The schema of the report folder (or the program's copy) by base name; fails
// closed naming the file when it is found nowhere.
QString schema(const QString& nome) {
    const QString s = Globale::PercorsoFileStampa(nome, u".xsd"_s);
    if (s.isEmpty())
        throw Rifiuto{u"Errore: schema non trovato ("_s + Globale::Run().CartellaReport + nome + u".xsd)"_s};
    return s;
}

// The schema a run of the year names, when the installation has it (put in its
// report folder); else the shipped 2.0 schema, which the files of the run
// satisfy. With the line that says which one was used. The 2.0 schema requires
// the other identifying data of the supplier of a received invoice, which the
// later ones let the run leave out.
struct SchemaRun {
    // percorso is what Validation receives and riga the line added to the closing message.
    // altriDatiCedente is true only with the fallback schema, and makes contenutoFile write the
    // supplier's data even when flEscludi asks to leave them out.
    QString percorso, riga;
    bool altriDatiCedente = false;
};
SchemaRun schemaDellaRun(const QString& nome) {
    QString percorso = Globale::PercorsoFileStampa(nome, u".xsd"_s);
    // An empty path means that the installation lacks the named schema. The fallback goes through
    // schema(), which refuses the run if that one is missing too.
    const bool spedito = percorso.isEmpty();
    if (spedito) percorso = schema(u"DatiFattura_v2.0"_s);
    const bool delProgramma = percorso.startsWith(QString::fromLatin1(Globale::kCartellaFileProgramma));
    return {percorso,
            u"Validazione con lo schema "_s +
                (delProgramma ? QFileInfo(percorso).fileName() + u" fornito con il programma"_s
                              : QDir::toNativeSeparators(percorso)),
            spedito};
}

// One row of TmpFatture as the writer reads it.
struct RigaFattura {
    int riga = 0;  // 1-based among the rows of its kind
    qint32 NumReg = 0;
    QDate DataReg, DataDoc;
    int TipoDocumento = 0;
    QString NumDoc, Denominazione, CodiceFiscale, PartitaIVA, IdPaese, Indirizzo, Comune, Provincia;
    Amount Imponibile, Imposta, Aliquota, Detraibile;
    QString Natura, Esigibilita;
    qint32 Posizione = 0;
    QString chiave;  // the party's: its fiscal code in Italy, else country and VAT number

    // To be called once IdPaese, CodiceFiscale and PartitaIVA are set. A foreign party, and an
    // Italian one without fiscal code, is known by country and VAT number: DE with 123456789 gives
    // "DE123456789". The grouping compares this key with that of the row before, not across the
    // whole list.
    void chiaveParte() {
        chiave = IdPaese == u"IT"_s && !CodiceFiscale.isEmpty() ? CodiceFiscale : IdPaese + PartitaIVA;
    }
};

// A file's rows: [da, a) of the rows of its kind.
struct FileFatture {
    // The end is exclusive: rows 0 to 2 are da = 0 and a = 3. primaRiga is the 1-based number of
    // the first row and feeds the letter in the preceding file's name; parti counts the parties
    // against the limit of 1000.
    std::size_t da = 0, a = 0;
    int primaRiga = 0;
    int parti = 0;
};

}  // namespace

// --- values -------------------------------------------------------------------------

QString claIva2017::FormattaImporto(const Amount& a) {
    char b[32];
    return QString::fromLatin1(importoXml(a, b));
}

// Reduces a text to plain capitals: permitted characters stay, a mapped one becomes its base
// letter, and anything else vanishes. "Caffè & Co., S.r.l." becomes "CAFFE E CO. S.R.L.": the
// ampersand turns into E and the comma is dropped. A text of unmapped signs alone ends up empty,
// so emptiness has to be tested on the result.
QString claIva2017::NormalizzaTesto(const QString& testo) {
    static const QHash<QChar, QChar> sostituzioni = [] {
        QHash<QChar, QChar> h;
        const auto metti = [&h](const QString& da, QChar a) {
            for (QChar c : da) h.insert(c, a);
        };
        metti(u"èéêëÈÉÊË&"_s, u'E');
        metti(u"àáâãäåÀÁÂÃÄÅ"_s, u'A');
        metti(u"ìíîïÌÍÎÏ"_s, u'I');
        metti(u"ðòóôõöÒÓÔÕÖ"_s, u'O');
        metti(u"ùúûüÙÚÛÜ"_s, u'U');
        metti(u"çÇ"_s, u'C');
        metti(u"ñÑ"_s, u'N');
        metti(u"ýÿÝŸ"_s, u'Y');
        metti(u"šŠ"_s, u'S');
        metti(u"žŽ"_s, u'Z');
        return h;
    }();
    QString r;
    const QString t = testo.trimmed();
    r.reserve(t.size());
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' ||
            u == u'-' || u == u'.' || u == u':' || u == u'\'')
            r += c;
        else if (auto it = sostituzioni.constFind(c); it != sostituzioni.constEnd())
            r += *it;
    }
    return r.toUpper();
}

// --- the work table and its lines ----------------------------------------------------

bool claIva2017::CreaTmpFatture() {
    try {
        db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpFatture"_s);
        // The counter and the cached writer belong to the table just replaced. Numbering restarts,
        // so the next row gets Progressivo 1, and that row also makes a new writer.
        progressivoFatture_ = 0;
        scrittoreFatture_.reset();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

bool claIva2017::AddDocumento(const DocumentoFattura& d, bool flDatoAssente,
                              bool flEscludiAltriDatiIdentificativi) {
    // Only an InfrastructureError becomes a message and false. What the checks find in the
    // document does not come back through the result; it is stored in the row.
    try {
        aggiungiDocumento(d, flDatoAssente, flEscludiAltriDatiIdentificativi);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Writes a row whatever the checks find. The flags FlErrCF, FlErrPIVA and FlErr mark findings that
// block the sending, and the note says why; some findings leave a note only. controllaRighe later
// refuses the run while an included row has a flag set, and StampaFatture can print just those
// rows.
void claIva2017::aggiungiDocumento(const DocumentoFattura& d, bool flDatoAssente, bool flEscludi) {
    QString note;
    const auto nota = [&note](const QString& t) { note += t + kCrLf; };
    bool errCF = false, errPIVA = false, err = false;

    QString paese = d.IdPaese.trimmed().isEmpty() ? u"IT"_s : d.IdPaese.trimmed().toUpper();
    QString indirizzo = d.Indirizzo, comune = d.Comune, provincia = d.Provincia;
    // The filler goes in before the checks below, so a blank address passes them with a note only.
    // DA has the two letters that the test on the province wants.
    if (flDatoAssente) {
        if (indirizzo.trimmed().isEmpty()) {
            indirizzo = u"DATO ASSENTE"_s;
            nota(u"Indirizzo dell'anagrafica non presente"_s);
        }
        if (comune.trimmed().isEmpty()) {
            comune = u"DATO ASSENTE"_s;
            nota(u"Località dell'anagrafica non presente"_s);
        }
        if (provincia.trimmed().isEmpty()) {
            provincia = u"DA"_s;
            nota(u"Provincia dell'anagrafica non presente"_s);
        }
    }
    const QString denominazione = NormalizzaTesto(d.Denominazione).left(255);
    const QString cognome = NormalizzaTesto(d.Cognome).left(30);
    const QString nome = NormalizzaTesto(d.Nome).left(30);
    indirizzo = NormalizzaTesto(indirizzo).left(60);
    comune = NormalizzaTesto(comune).left(60);
    provincia = NormalizzaTesto(provincia).left(2);
    const QString cf = d.CodiceFiscale.trimmed().toUpper().left(16);
    const QString piva = d.PartitaIVA.trimmed().toUpper();
    const bool acquisto = d.TipoOperazione == 2;

    if (!flEscludi) {
        // These tests see the normalised texts, so an address made of signs alone, which the
        // filler above does not replace, is found empty here. An empty province draws both notes.
        if (indirizzo.isEmpty() || comune.isEmpty() || provincia.isEmpty()) {
            nota(u"Indirizzo e/o comune/provincia dell'anagrafica non inseriti"_s);
            err = true;
        }
        if (provincia.size() != 2) {
            nota(u"Provincia dell'anagrafica errata"_s);
            err = true;
        }
    }
    bool intra = false;
    int tipoDocumento = d.TipoDocumento;
    if (paese != u"IT"_s) {
        // A foreign party needs a VAT number without its country prefix: with DE, "123456789"
        // passes and "DE123456789" is a blocking error. The fiscal code is not checked in this
        // branch.
        if (piva.isEmpty()) {
            nota(u"Operazione all'estero: partita IVA dell'anagrafica non definita"_s);
            err = true;
        } else if (piva.startsWith(paese)) {
            nota(u"Operazione all'estero: il codice IVA deve essere indicato SENZA il codice del paese"_s);
            err = true;
        }
        // The flag is set for sales and purchases alike, while the stricter rules hold for
        // purchases only: a type other than 1 from the list, a tax amount, and no split payment.
        intra = paeseUE(paese);
        if (intra && acquisto) {
            if (tipoDocumento != 4 && tipoDocumento != 5 && tipoDocumento != 10 && tipoDocumento != 11) {
                nota(
                    u"Operazione Intrastat: tipo fattura non definito correttamente sul movimento di primanota"_s);
                err = true;
            }
            if (d.Imposta.isZero()) {
                nota(
                    u"Operazione Intrastat: importo IVA non valorizzato sulla registrazione dell'acquisto"_s);
                err = true;
            }
            if (d.EsigibilitaIVA == u"S"_s) {
                nota(u"Operazione Intrastat: Split Payment non previsto sulla registrazione dell'acquisto"_s);
                err = true;
            }
        }
    } else {
        if (piva.isEmpty()) {
            nota(u"Partita IVA mancante"_s);
            if (acquisto) errPIVA = true;
        } else if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) {
            nota(u"Partita IVA ERRATA"_s);
            errPIVA = true;
        }
        bool cfErrato = false;
        if (cf.isEmpty()) {
            nota(u"Codice Fiscale mancante"_s);
            cfErrato = true;
        } else if (!Globale::ControllaCodiceFiscale(cf)) {
            nota(u"Codice Fiscale ERRATO"_s);
            cfErrato = true;
        }
        // A bad fiscal code blocks only when the VAT number cannot identify the party. A sale with
        // no VAT number and a good fiscal code passes, and so does one with a good VAT number and
        // no fiscal code; with neither, FlErrCF is set.
        if (cfErrato && (piva.isEmpty() || errPIVA)) errCF = true;
    }
    // The same day passes, and a missing date skips the comparison; such a date is stored as null
    // below.
    if (d.DataReg.isValid() && d.DataDoc.isValid() && d.DataReg < d.DataDoc) {
        nota(u"La data di registrazione è precedente la data del documento"_s);
        err = true;
    }
    Amount imponibile = d.ImponibileImporto, imposta = d.Imposta;
    // A negative credit note is stored with positive amounts, because contenutoFile and
    // leggiFatture subtract this type when they add up: -100.00 with tax -22.00 is kept as 100.00
    // and 22.00 and counts as -100.00 and -22.00. On other types a negative line is accepted while
    // the whole document is not negative, as with a line of -10.00 in a document of 90.00.
    if (imponibile < Amount()) {
        if (tipoDocumento == 4) {
            imponibile = -imponibile;
            imposta = -imposta;
        } else if (d.TotDoc < Amount()) {
            nota(u"Importo del documento negativo"_s);
            err = true;
        }
    }
    // A taxable amount with zero tax needs a Natura, or the row is blocked; with both at zero
    // there is just a note.
    if (imposta.isZero()) {
        if (imponibile.isZero())
            nota(u"Imponibile e imposta non valorizzati"_s);
        else if (d.Natura.trimmed().isEmpty()) {
            nota(u"Natura non valorizzata sul movimento di primanota"_s);
            err = true;
        }
    }

    db::Connection& c = Globale::ConnessioneEnte();
    // A negative counter means that no number is known yet, so numbering goes on from the highest
    // Progressivo in the table. CreaTmpFatture sets it to zero instead and spares this read.
    if (progressivoFatture_ < 0)
        progressivoFatture_ = c.scalarInt(u"SELECT MAX(Progressivo) FROM TmpFatture"_s);
    if (!scrittoreFatture_ || cnFatture_ != &c) {
        scrittoreFatture_ = std::make_shared<db::RecordWriter>(c, u"TmpFatture"_s);
        cnFatture_ = &c;
    }
    db::RecordWriter& w = *scrittoreFatture_;
    // The counter moves on only after insert() has returned, so a failed row leaves its number to
    // the next one. Nota is cut to 200 characters, which is why the outcome of the checks rests on
    // the flags and not on the text.
    w.set(u"Progressivo"_s, progressivoFatture_ + 1)
        .set(u"NumReg"_s, d.NumReg)
        .set(u"DataReg"_s, d.DataReg.isValid() ? QVariant(d.DataReg) : QVariant())
        .set(u"TipoOperazione"_s, d.TipoOperazione)
        .set(u"TipoDocumento"_s, tipoDocumento)
        .set(u"NumDoc"_s, d.NumDoc.left(20))
        .set(u"CliFor"_s, d.CliFor)
        .set(u"Denominazione"_s, denominazione)
        .set(u"Cognome"_s, cognome)
        .set(u"Nome"_s, nome)
        .set(u"CodiceFiscale"_s, cf)
        .set(u"PartitaIVA"_s, piva.left(28))
        .set(u"IdPaese"_s, paese.left(2))
        .set(u"FlIntra"_s, intra)
        .set(u"Indirizzo"_s, indirizzo)
        .set(u"Comune"_s, comune)
        .set(u"Provincia"_s, provincia)
        .set(u"FlErrCF"_s, errCF)
        .set(u"FlErrPIVA"_s, errPIVA)
        .set(u"FlErrCN"_s, false)
        .set(u"FlErr"_s, err)
        .set(u"FlRettifica"_s, false)
        .set(u"Posizione"_s, 0)
        .set(u"FlEscluso"_s, !d.MotivoEsclusione.trimmed().isEmpty())
        .set(u"MotivoEsclusione"_s, d.MotivoEsclusione)
        .set(u"Nota"_s, note.left(200))
        .set(u"DataDoc"_s, d.DataDoc.isValid() ? QVariant(d.DataDoc) : QVariant())
        .set(u"ImponibileImporto"_s, QVariant::fromValue(imponibile))
        .set(u"Imposta"_s, QVariant::fromValue(imposta))
        .set(u"Aliquota"_s, QVariant::fromValue(d.Aliquota))
        .set(u"Natura"_s, d.Natura.left(4))
        .set(u"Detraibile"_s, QVariant::fromValue(d.Detraibile))
        .set(u"EsigibilitaIVA"_s, d.EsigibilitaIVA.left(1));
    w.insert();
    ++progressivoFatture_;
}

// --- the control print ---------------------------------------------------------------

bool claIva2017::StampaFatture(int Anno, bool flSoloIncluse) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        QString selezione = u"1=1"_s;
        if (flSoloIncluse) selezione += u" AND {TmpFatture.flEscluso}=False"_s;
        // Only included rows are counted, and the question comes up only if at least one of them
        // is blocked. Without flSoloIncluse a yes also prints excluded rows with a flag set, since
        // the selection then has no condition on flEscluso.
        const qint64 bloccanti = c.scalarInt(
            u"SELECT COUNT(*) FROM TmpFatture WHERE FlEscluso = ? AND (FlErrCF = ? OR FlErrPIVA = ? OR "
            u"FlErrCN = ? OR FlErr = ?)"_s,
            {false, true, true, true, true});
        if (bloccanti > 0 && Seams::prompt().yes(u"Vuoi stampare solo le fatture con errori bloccanti?"_s))
            selezione +=
                u" AND ({TmpFatture.FlErrCF}=True OR {TmpFatture.FlErrPIVA}=True OR {TmpFatture.FlErrCN}=True OR {TmpFatture.flErr}=True)"_s;
        LavoroStampa l;
        l.layout = NomiLayout::ElencoIva2017;
        l.titolo = u"Stampa Elenco Fatture IVA"_s;
        l.didascalia = l.titolo;
        l.formule[u"Anno"_s] = QString::number(Anno);
        QString denominazione =
            DenominazioneEnte + u" - C.F. "_s + CodiceFiscaleEnte + u" P.IVA "_s + PartitaIvaEnte;
        l.formule[u"Denominazione"_s] = Stampe::Letterale(denominazione);
        QString motivo;
        std::unique_ptr<report::Report> r = Stampe::PreparaLavoro(l, motivo);
        if (!r) {
            if (!motivo.isEmpty()) Seams::prompt().error(motivo);
            return true;
        }
        r->setSelection(selezione);
        if (MostraReport) MostraReport(std::move(r));
        return true;
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        Seams::prompt().error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return true;
    }
}

// --- reading a file back -----------------------------------------------------------

namespace {

// The element at a relative path ("DatiGenerali/Numero") under n, or null.
const xmlNode* nodoA(const xmlNode* n, const char* percorso) {
    // Each round takes one step of the path and the first child of that name, without going back:
    // with two DatiIVA under a summary, only the first is searched for Imposta. An empty path
    // gives n itself; a null n or a missing step gives null.
    const xmlNode* c = n;
    for (const char* p = percorso; c && *p;) {
        const char* fine = std::strchr(p, '/');
        // A step is not zero-terminated inside the path, so its length is measured: 12 for the
        // first step of "DatiGenerali/Numero". The test name[l] == 0 below keeps a longer name
        // with the same beginning from matching.
        const int l = int(fine ? fine - p : qsizetype(std::strlen(p)));
        const xmlNode* trovato = nullptr;
        for (const xmlNode* f = c->children; f && !trovato; f = f->next)
            if (f->type == XML_ELEMENT_NODE && xmlStrncmp(f->name, BAD_CAST p, l) == 0 && f->name[l] == 0)
                trovato = f;
        c = trovato;
        p = fine ? fine + 1 : p + l;
    }
    return c;
}

// The text of an element as its bytes (read in place when it is text alone);
// null for no element.
class TestoByte {
  public:
    // Three cases are kept apart: no element leaves dati_ null, an element without children gives
    // an empty text, and otherwise dati_ points to the content. For text alone it points into the
    // tree, so the document has to outlive this object.
    explicit TestoByte(const xmlNode* n) {
        if (!n) return;
        const xmlNode* t = n->children;
        if (!t) {
            dati_ = "";
        } else if (!t->next && t->type == XML_TEXT_NODE) {
            dati_ = reinterpret_cast<const char*>(t->content);
        } else {
            libera_ = xmlNodeGetContent(n);
            dati_ = libera_ ? reinterpret_cast<const char*>(libera_) : "";
        }
    }
    ~TestoByte() { xmlFree(libera_); }
    TestoByte(const TestoByte&) = delete;
    TestoByte& operator=(const TestoByte&) = delete;
    bool vuoto() const { return !dati_ || !*dati_; }
    bool uguale(const char* t) const { return dati_ && std::strcmp(dati_, t) == 0; }
    // The amount of the text, read with a dot; nullopt when it is no amount.
    std::optional<Amount> importo() const {
        if (!dati_) return Amount::parseC(QStringView());
        // The bytes are widened on the stack to spare a QString; a text of more than 64
        // characters, or with a byte outside ASCII, takes the full conversion instead. The cast to
        // unsigned matters because char may be signed, which would make such bytes negative.
        char16_t corto[64];
        qsizetype l = 0;
        for (const char* c = dati_; *c; ++c, ++l) {
            if (l == qsizetype(std::size(corto)) || static_cast<unsigned char>(*c) >= 0x80)
                return Amount::parseC(QString::fromUtf8(dati_));
            corto[l] = char16_t(*c);
        }
        return Amount::parseC(QStringView(corto, l));
    }

  private:
    const char* dati_ = nullptr;
    xmlChar* libera_ = nullptr;
};

// What reading a file back found: its block (issued or received invoices) and
// the totals of its summaries, credit notes subtracted.
struct LetturaFatture {
    bool blocco = false;  // a DTE or DTR block was found
    bool emesse = false;
    bool valida = true;  // every amount was readable
    Amount imponibile, imposta;
};

// Reads the parties of the document's block; the listing goes to elenco when one
// is given.
LetturaFatture leggiFatture(const xmlDoc* d, QString* elenco) {
    // Looks for the block of issued invoices first, then for that of received ones; a file with
    // neither returns with blocco false and totals at zero. The block found decides the names of
    // the party and document elements, so one loop serves both kinds.
    LetturaFatture l;
    const xmlNode* radice = xmlDocGetRootElement(d);
    const xmlNode* blocco = primo(radice, "DTE");
    l.emesse = blocco != nullptr;
    if (!blocco) blocco = primo(radice, "DTR");
    if (!blocco) return l;
    l.blocco = true;
    const char* parte = l.emesse ? "CessionarioCommittenteDTE" : "CedentePrestatoreDTR";
    const char* corpo = l.emesse ? "DatiFatturaBodyDTE" : "DatiFatturaBodyDTR";
    for (const xmlNode* p = blocco->children; p; p = p->next) {
        if (!chiamato(p, parte)) continue;
        const QString nome = elenco ? LeggiNodo(p, "AltriDatiIdentificativi/Denominazione") : QString();
        for (const xmlNode* b = p->children; b; b = b->next) {
            if (!chiamato(b, corpo)) continue;
            const TestoByte tipo(nodoA(b, "DatiGenerali/TipoDocumento"));
            const bool notaCredito = tipo.uguale("TD04");
            if (elenco)
                *elenco += kCrLf + nome + u'|' + LeggiNodo(b, "DatiGenerali/TipoDocumento") + u'|' +
                           LeggiNodo(b, "DatiGenerali/Numero") + u'|' + LeggiNodo(b, "DatiGenerali/Data") +
                           kCrLf;
            for (const xmlNode* r = b->children; r; r = r->next) {
                if (!chiamato(r, "DatiRiepilogo")) continue;
                const TestoByte imponibile(nodoA(r, "ImponibileImporto"));
                const TestoByte imposta(nodoA(r, "DatiIVA/Imposta"));
                if (elenco)
                    *elenco += LeggiNodo(r, "ImponibileImporto") + u'|' + LeggiNodo(r, "DatiIVA/Imposta") +
                               u'|' + LeggiNodo(r, "DatiIVA/Aliquota") + u'|' + LeggiNodo(r, "Natura") +
                               u'|' + LeggiNodo(r, "Detraibile") + u'|' + LeggiNodo(r, "EsigibilitaIVA") +
                               kCrLf;
                const std::optional<Amount> a = imponibile.importo();
                // An absent or empty tax counts as zero. An amount that cannot be read clears
                // valida and adds zero, and the loop goes on, so the listing still shows the
                // remaining summaries.
                const std::optional<Amount> b2 = imposta.vuoto() ? Amount() : imposta.importo();
                if (!a || !b2) l.valida = false;
                if (notaCredito) {
                    l.imponibile -= a.value_or(Amount());
                    l.imposta -= b2.value_or(Amount());
                } else {
                    l.imponibile += a.value_or(Amount());
                    l.imposta += b2.value_or(Amount());
                }
            }
        }
    }
    return l;
}

DocXml leggiXml(const QString& percorso, int opzioni = 0) {
    // A file that cannot be opened and one that does not parse both give a null document.
    // XML_PARSE_NONET keeps the parser from fetching anything over the network.
    QFile f(percorso);
    QByteArray dati;
    if (f.open(QIODevice::ReadOnly)) dati = f.readAll();
    return DocXml(f.isOpen() ? xmlReadMemory(dati.constData(), int(dati.size()), nullptr, nullptr,
                                             XML_PARSE_NONET | opzioni)
                             : nullptr,
                  xmlFreeDoc);
}

}  // namespace

QString claIva2017::LeggiComunicazioneFatture(const QString& PathName) {
    // The totals are cleared first, so after a cancelled choice or an unreadable file they are
    // zero and not those of an earlier reading.
    TotImponibile = Amount();
    TotImposta = Amount();
    QString percorso = PathName;
    if (percorso.isEmpty()) {
        const auto scelto =
            Seams::files().openFile(u"Apri Comunicazione Fattura"_s, PathFlussi(Globale::Run().AnnoCorrente),
                                    u"Comunicazione Fatture IVA (IT*_DF_*.xml)"_s);
        if (!scelto || scelto->isEmpty() || !QFileInfo::exists(*scelto)) return {};
        percorso = *scelto;
    }
    const DocXml d = leggiXml(percorso);
    if (!d) {
        Seams::prompt().error(u"Impossibile caricare il file "_s + percorso);
        return {};
    }
    QString s;
    const LetturaFatture l = leggiFatture(d.get(), &s);
    if (!l.blocco) return {};
    TotImponibile = l.imponibile;
    TotImposta = l.imposta;
    return (l.emesse ? u"COMUNICAZIONE FATTURE EMESSE"_s : u"COMUNICAZIONE FATTURE RICEVUTE"_s) + kCrLf + s +
           kCrLf + kCrLf + Globale::TestoEuro(TotImponibile) + kCrLf + Globale::TestoEuro(TotImposta);
}

// --- the files -----------------------------------------------------------------------

namespace {

// One run of the invoices' communication: its choices and period, the files of
// the run beside their final names, and what the proof and the marks need.
struct InvioFatture {
    // The context handed to the steps of one run. It refers to the caller's objects, so it must
    // not outlive ComunicazioneFatture. The list scritti lives outside it because the cleanup
    // still needs the names after an exception has destroyed this object.
    InvioFatture(claIva2017& i, Prompt& pr, db::Connection& cn, std::vector<std::pair<QString, QString>>& s)
        : iva(i), p(pr), c(cn), scritti(s) {}
    claIva2017& iva;
    Prompt& p;
    db::Connection& c;
    int Anno = 0;
    bool flRettifica = false, flEscludi = false;
    QString stampo, idFile, cartella;
    // The month itself for settlement type M, the quarter for type T, where month 6 gives (6 - 1)
    // / 3 + 1 = 2.
    int periodo = 0;
    bool dichiarante = false;
    SchemaRun schemaRun;
    struct Marca {
        qint32 NumReg;
        QString id;
        qint32 pos;
    };
    std::vector<Marca> marche;
    // The files to prove, with the totals they were written with.
    struct Atteso {
        // Entry k belongs to entry k of scritti: scriviFile adds to both lists, and provaFile
        // relies on the shared index.
        QString file;
        Amount imponibile, imposta;
    };
    std::vector<Atteso> attesi;
    QStringList chiusura;
    QSet<QString> presi;  // the names of this run
    bool siGiaDetto = false;
    // The files of this run, each beside its final name until the marks are committed.
    std::vector<std::pair<QString, QString>>& scritti;  // (beside, final)
};

// 4. The settlement's row: initialised and printed for good.
void controllaLiquidazione(InvioFatture& r, const QString& TipoLiquidazione) {
    db::Connection& c = r.c;
    const int Anno = r.Anno;
    const int periodo = r.periodo;
    {
        // A CodSep of 0 and a null one are treated alike. segnaInvio updates with the same
        // condition, so what is checked here is what gets marked; keep the two in step.
        db::Query q = c.query(
            u"SELECT FlStampa FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ? AND (CodSep = 0 "
            u"OR "
            u"CodSep IS NULL)"_s,
            {Anno, TipoLiquidazione, periodo});
        if (!q.next())
            throw Rifiuto{u"Attenzione: totali IVA non inizializzati!\r\n"_s +
                          DoveSiImposta::ProgressiviIva()};
        if (q.integer(0) == 0)
            throw Rifiuto{
                u"Attenzione, la liquidazione IVA non è stata stampata in definitivo per il periodo indicato!"_s};
    }
}

// 5. Blocking errors, and something to send.
void controllaRighe(db::Connection& c) {
    {
        // The included lines and those of them with errors, in one read.
        db::Query q = c.query(
            u"SELECT COUNT(*), SUM(CASE WHEN FlErrCF = ? OR FlErrPIVA = ? OR FlErrCN = ? OR FlErr = ? "
            u"THEN 1 "
            u"ELSE 0 END) FROM TmpFatture WHERE FlEscluso = ?"_s,
            {true, true, true, true, false});
        // The counts are copied out and the query is released before any refusal. Excluded rows
        // enter neither figure, so an error on them does not stop the run. Errors are reported
        // before the case of nothing to send.
        const bool letto = q.next();
        const qint64 incluse = letto ? q.integer(0) : 0, errate = letto ? q.integer(1) : 0;
        q = db::Query();
        if (errate > 0)
            throw Rifiuto{
                u"Attenzione: sono stati riscontrati documenti non corretti!"_s + kCrLf +
                u"Procedere con la stampa di controllo per verificare gli errori e provvedere alla correzione."_s};
        if (incluse == 0)
            throw Rifiuto{u"Attenzione: non esistono fatture da inserire nella comunicazione!"_s};
    }
}

// 7. The lines of both kinds, issued invoices then received ones, read in one
// statement.
std::array<std::vector<RigaFattura>, 2> righeDeiTipi(db::Connection& c, bool flRettifica) {
    std::array<std::vector<RigaFattura>, 2> righePerTipo;
    {
        QString sql =
            u"SELECT TipoOperazione, NumReg, DataReg, DataDoc, TipoDocumento, NumDoc, Denominazione, "
            u"CodiceFiscale, PartitaIVA, IdPaese, Indirizzo, Comune, Provincia, ImponibileImporto, "
            u"Imposta, Aliquota, Detraibile, Natura, EsigibilitaIVA, Posizione FROM TmpFatture WHERE "
            u"TipoOperazione IN (?, ?) AND FlEscluso = ?"_s;
        QVariantList binds{1, 2, false};
        // A correction run takes only the rows with FlRettifica set. aggiungiDocumento stores it
        // as false, so the choice has to be recorded in the table before this read.
        if (flRettifica) {
            sql += u" AND FlRettifica = ?"_s;
            binds << true;
        }
        // The grouping rests on this order: fileDelTipo, posizioni and contenutoFile compare a row
        // only with the one before it, so the rows of a party, and of a document within it, must
        // be adjacent. A party whose rows are separated is counted again as a new one.
        sql += u" ORDER BY TipoOperazione, Denominazione, NumReg, Progressivo"_s;
        db::Query q = c.query(sql, binds);
        while (q.next()) {
            std::vector<RigaFattura>& righe = righePerTipo[q.integer(0) == 1 ? 0 : 1];
            RigaFattura r;
            r.riga = int(righe.size()) + 1;
            r.NumReg = qint32(q.integer(1));
            r.DataReg = q.date(2);
            r.DataDoc = q.date(3);
            r.TipoDocumento = int(q.integer(4));
            r.NumDoc = q.text(5);
            r.Denominazione = q.text(6);
            r.CodiceFiscale = q.text(7).trimmed();
            r.PartitaIVA = q.text(8).trimmed();
            r.IdPaese = q.text(9);
            r.Indirizzo = q.text(10);
            r.Comune = q.text(11);
            r.Provincia = q.text(12);
            r.Imponibile = q.amount(13);
            r.Imposta = q.amount(14);
            r.Aliquota = q.amount(15);
            r.Detraibile = q.amount(16);
            r.Natura = q.text(17);
            r.Esigibilita = q.text(18);
            r.Posizione = qint32(q.integer(19));
            r.chiaveParte();
            righe.push_back(std::move(r));
        }
    }
    return righePerTipo;
}

// The files of a kind: at most 1000 parties each; one document each in a
// correction run.
std::vector<FileFatture> fileDelTipo(const std::vector<RigaFattura>& righe, bool flRettifica, Prompt& p) {
    // An ordinary run opens another file only when a new party meets a file that already has 1000:
    // 1001 parties give files of 1000 and 1, and adjacent rows of one party stay together. A
    // correction run opens one at every document, so registrations 10 and 11 of the same party
    // give two files. No rows give no files.
    std::vector<FileFatture> files;
    bool avvisato = false;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const RigaFattura& r = righe[i];
        const bool nuovaParte = i == 0 || r.chiave != righe[i - 1].chiave;
        const bool nuovoDocumento = nuovaParte || r.NumReg != righe[i - 1].NumReg;
        bool nuovoFile = files.empty();
        if (!nuovoFile && flRettifica && nuovoDocumento) nuovoFile = true;
        if (!nuovoFile && !flRettifica && nuovaParte && files.back().parti == 1000) {
            nuovoFile = true;
            if (!avvisato) {
                p.info(
                    u"Attenzione, la comunicazione ha raggiunto il numero massimo di anagrafiche (1000): procedo con la creazione di un altro file!"_s);
                avvisato = true;
            }
        }
        if (nuovoFile) {
            files.push_back({});
            files.back().da = i;
            files.back().primaRiga = r.riga;
        }
        // A document that opens a file counts its party even if the previous file had it, because
        // each file starts with a party block of its own.
        if (nuovoFile || nuovaParte) ++files.back().parti;
        files.back().a = i + 1;
    }
    return files;
}

// The positions: documents numbered from 1 in each file.
void posizioni(InvioFatture& r, const std::vector<RigaFattura>& righe, const std::vector<FileFatture>& files,
               bool emesse) {
    // A document gets one mark however many rows it has: registrations 5, 5 and 8 of one party
    // give positions 1 and 2. The tests are those by which contenutoFile opens a document body, so
    // the numbers follow the order in the file; change both sides together. A correction run
    // collects no marks, and segnaInvio then updates only the settlement row.
    const QString marcaTipo = u"TMP_"_s + r.stampo + (emesse ? u"_E"_s : u"_R"_s);
    const bool flRettifica = r.flRettifica;
    auto& marche = r.marche;
    if (!flRettifica)
        for (const FileFatture& ff : files) {
            int posizione = 0;
            for (std::size_t i = ff.da; i < ff.a; ++i)
                if (i == ff.da || righe[i].chiave != righe[i - 1].chiave ||
                    righe[i].NumReg != righe[i - 1].NumReg)
                    marche.push_back({righe[i].NumReg, marcaTipo, ++posizione});
        }
}

// The content of one file: the header, the body and, for each party, its
// documents and their summaries; the totals it was written with.
std::pair<Amount, Amount> contenutoFile(InvioFatture& r, xmlNode* radice, bool emesse,
                                        const std::vector<RigaFattura>& righe, const FileFatture& ff) {
    // These copies serve the loop below, where the row is also called r and hides the run's
    // context.
    const bool flRettifica = r.flRettifica;
    const bool flEscludi = r.flEscludi;
    const QString& stampo = r.stampo;
    const QString& idFile = r.idFile;
    const bool dichiarante = r.dichiarante;
    const SchemaRun& schemaRun = r.schemaRun;
    xmlNode* testa = elemento(radice, "DatiFatturaHeader");
    // All the files of a run carry the same stampo. segnaInvio stores it too, behind TMP_, which
    // links the marked rows to the sending.
    elemento(testa, "ProgressivoInvio", stampo);
    if (dichiarante) {
        xmlNode* di = elemento(testa, "Dichiarante");
        elemento(di, "CodiceFiscale", r.iva.CodiceFiscaleDichiarante);
        elemento(di, "Carica", QString::number(r.iva.CodiceCarica));
    }
    xmlNode* blocco = elemento(radice, emesse ? "DTE" : "DTR");
    xmlNode* ente = elemento(blocco, emesse ? "CedentePrestatoreDTE" : "CessionarioCommittenteDTR");
    xmlNode* idEnte = elemento(ente, "IdentificativiFiscali");
    xmlNode* ivaEnte = elemento(idEnte, "IdFiscaleIVA");
    elemento(ivaEnte, "IdPaese", u"IT"_s);
    elemento(ivaEnte, "IdCodice", r.iva.PartitaIvaEnte);
    elemento(idEnte, "CodiceFiscale", r.iva.CodiceFiscaleEnte);
    elemento(elemento(ente, "AltriDatiIdentificativi"), "Denominazione", r.iva.DenominazioneEnte.left(80));

    // The totals add the rows' amounts as they are, while the file holds them rounded to cents.
    // provaFile compares for equality, so the rows must carry whole cents.
    Amount totImponibile, totImposta;
    qint32 posizioneRettifica = 0;
    xmlNode* parte = nullptr;
    xmlNode* corpo = nullptr;
    // One buffer serves the amounts and the dates in turn, which works because elemento copies the
    // text before the next call overwrites it.
    char cifre[32];
    QByteArray altreCifre;
    for (std::size_t i = ff.da; i < ff.a; ++i) {
        const RigaFattura& r = righe[i];
        const bool nuovaParte = i == ff.da || r.chiave != righe[i - 1].chiave;
        if (nuovaParte) {
            parte = elemento(blocco, emesse ? "CessionarioCommittenteDTE" : "CedentePrestatoreDTR");
            xmlNode* ids = elemento(parte, "IdentificativiFiscali");
            // A VAT number of one character counts as none, and the party is then identified by
            // its fiscal code. When a number is written, the fiscal code is left out.
            if (r.PartitaIVA.size() > 1) {
                xmlNode* iva = elemento(ids, "IdFiscaleIVA");
                elemento(iva, "IdPaese", r.IdPaese);
                elemento(iva, "IdCodice", r.PartitaIVA);
            } else {
                elemento(ids, "CodiceFiscale", r.CodiceFiscale);
            }
            // flEscludi drops these data, except for the suppliers of received invoices when the
            // run fell back to the 2.0 schema, which requires them.
            if (!flEscludi || (!emesse && schemaRun.altriDatiCedente)) {
                xmlNode* altri = elemento(parte, "AltriDatiIdentificativi");
                elemento(altri, "Denominazione", r.Denominazione.left(80));
                xmlNode* sede = elemento(altri, "Sede");
                elemento(sede, "Indirizzo", r.Indirizzo);
                elemento(sede, "Comune", r.Comune);
                if (r.IdPaese == u"IT"_s) elemento(sede, "Provincia", r.Provincia);
                elemento(sede, "Nazione", r.IdPaese);
            }
        }
        const auto codice = codiciDocumento().find(r.TipoDocumento);
        if (codice == codiciDocumento().end())
            throw Rifiuto{u"Tipo documento non previsto! (Reg."_s + QString::number(r.NumReg) + u')'};
        // The rows of one registration share a body and each adds a summary: registration 5 with
        // rates 22 and 10 gives one body with two DatiRiepilogo.
        if (nuovaParte || r.NumReg != righe[i - 1].NumReg) {
            corpo = elemento(parte, emesse ? "DatiFatturaBodyDTE" : "DatiFatturaBodyDTR");
            xmlNode* gen = elemento(corpo, "DatiGenerali");
            elemento(gen, "TipoDocumento", codice->second);
            elemento(gen, "Data", dataXml(r.DataDoc, cifre, altreCifre));
            elemento(gen, "Numero", r.NumDoc.left(20));
            if (!emesse) elemento(gen, "DataRegistrazione", dataXml(r.DataReg, cifre, altreCifre));
        }
        if (flRettifica) {
            // The position must have been put on the row beforehand, since aggiungiDocumento
            // stores 0. A correction file holds one document, so its rows lead to the single
            // Rettifica element written after the loop.
            if (r.Posizione <= 0)
                throw Rifiuto{u"Attenzione, posizione non corretta per la fattura - primanota n. "_s +
                              QString::number(r.NumReg)};
            posizioneRettifica = r.Posizione;
        }
        xmlNode* riep = elemento(corpo, "DatiRiepilogo");
        elemento(riep, "ImponibileImporto", importoXml(r.Imponibile, cifre));
        xmlNode* datiIva = elemento(riep, "DatiIVA");
        elemento(datiIva, "Imposta", importoXml(r.Imposta, cifre));
        elemento(datiIva, "Aliquota", importoXml(r.Aliquota, cifre));
        // Natura goes with zero tax. A received invoice whose Natura starts with N6 keeps it even
        // with a tax amount, while an issued one with tax is written without it.
        if ((!r.Natura.isEmpty() && r.Imposta.isZero()) || (!emesse && r.Natura.startsWith(u"N6"_s)))
            elemento(riep, "Natura", r.Natura);
        elemento(riep, "Detraibile", importoXml(r.Detraibile, cifre));
        elemento(riep, "EsigibilitaIVA", r.Esigibilita);
        if (r.TipoDocumento == 4) {
            totImponibile -= r.Imponibile;
            totImposta -= r.Imposta;
        } else {
            totImponibile += r.Imponibile;
            totImposta += r.Imposta;
        }
    }
    if (flRettifica) {
        xmlNode* rett = elemento(blocco, "Rettifica");
        elemento(rett, "IdFile", idFile);
        elemento(rett, "Posizione", QString::number(posizioneRettifica));
    }
    return {totImponibile, totImposta};
}

// 10. The file's name: the period's, with a letter that no file of the run nor
// of the folder has (asked once before a new sending of the period).
QString nomeFile(InvioFatture& r, bool emesse, const std::vector<FileFatture>& files, std::size_t k) {
    const bool seguito = k + 1 < files.size();
    Prompt& p = r.p;
    const int Anno = r.Anno;
    const bool flRettifica = r.flRettifica;
    const QString& cartella = r.cartella;
    const int periodo = r.periodo;
    QSet<QString>& presi = r.presi;
    bool& siGiaDetto = r.siGiaDetto;
    // For March 2024 the issued invoices give IT, the fiscal code and _DF_24E3, then the letter.
    // Periods 10, 11 and 12 become K, L and M, which keeps the period to one character. cartella
    // is joined without a separator, so it has to end with one.
    const QString base = cartella + u"IT"_s + r.iva.CodiceFiscaleEnte + u"_DF_"_s +
                         QString::number(Anno - 2000) +
                         (flRettifica ? (emesse ? u"X"_s : u"Y"_s) : (emesse ? u"E"_s : u"R"_s)) +
                         (periodo < 10 ? QString::number(periodo) : QString(QChar(u'K' + (periodo - 10))));
    char16_t lettera = u'a';
    if (seguito) {
        // A file that has a successor starts from a letter taken from the successor's first row:
        // row 1200 gives 1.2, rounded to 1, hence b; row 1501 gives 2, hence c. The last file of a
        // kind starts from a.
        const double n = double(files[k + 1].primaRiga) / 1000.0;
        lettera = char16_t(u'a' + int(std::nearbyint(n)));
    }
    const auto nome = [&] { return base + QChar(lettera) + u".xml"_s; };
    // Looking in the folder is not enough: the files of this run still lie under their .nuovo
    // names, so presi is what tells which final names they will take.
    while (presi.contains(nome()) || QFileInfo::exists(nome())) {
        bool avanti = seguito || siGiaDetto || presi.contains(nome());
        if (!avanti) {
            if (p.message(u"Attenzione esiste già un file di invio per lo stesso periodo!"_s + kCrLf +
                              u"Vuoi generare un nuovo flusso di invio?"_s,
                          Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes) {
                siGiaDetto = true;
                avanti = true;
            }
        }
        if (!avanti) break;  // the earlier file is replaced once this run succeeds
        if (lettera == u'z') throw Rifiuto{u"Errore: troppi file di invio per lo stesso periodo!"_s};
        ++lettera;
    }
    const QString finale = nome();
    presi.insert(finale);
    return finale;
}

// One file of a kind: written, checked against the schema (false: cancelled,
// the report shown), named and put beside its name to be proved.
bool scriviFile(InvioFatture& r, bool emesse, const std::vector<RigaFattura>& righe,
                const std::vector<FileFatture>& files, std::size_t k) {
    const FileFatture& ff = files[k];
    xmlNode* radice = nullptr;
    DocXml doc = nuovoDocumento(&radice);
    const auto [totImponibile, totImposta] = contenutoFile(r, radice, emesse, righe, ff);
    const SchemaRun& schemaRun = r.schemaRun;
    // 9. The schema.
    QString esito;
    // The check works on the tree in memory, before a name is chosen or anything is written for
    // this file. Returning false does not pass through the caller's catch blocks, so the files
    // written earlier in the run are removed here.
    if (!claXML().Validation(doc.get(), schemaRun.percorso, esito)) {
        for (const auto& f : r.scritti) QFile::remove(f.first);
        if (!esito.isEmpty())
            FinestraTesto::mostra(u"... Generazione XML annullata!"_s + kCrLf + esito, true);
        return false;
    }
    const QString finale = nomeFile(r, emesse, files, k);
    auto& attesi = r.attesi;
    QStringList& chiusura = r.chiusura;
    auto& scritti = r.scritti;
    // 11. Written beside its name, to be proved below.
    const QString accanto = finale + u".nuovo"_s;
    QFile::remove(accanto);
    // Entered in the list before writing, so that a write that fails halfway still leaves its file
    // known to the cleanup.
    scritti.emplace_back(accanto, finale);
    FilePrivati::ScriviSuDisco(accanto, serializza(doc.get()));
    if (r.iva.PrimaDellaVerifica) r.iva.PrimaDellaVerifica(accanto);
    attesi.push_back({accanto, totImponibile, totImposta});
    chiusura << u"Creato il file "_s + QDir::toNativeSeparators(finale);
    return true;
}

// 12-13. The proof: every file read back from the disk and its totals summed.
void provaFile(InvioFatture& r) {
    Prompt& p = r.p;
    auto& attesi = r.attesi;
    auto& scritti = r.scritti;
    // 12. The proof: every file read back from the disk and its totals summed.
    // The indentation between elements is not kept in the tree: the proof reads
    // only the texts of elements.
    struct Prova {
        bool caricato = false;
        LetturaFatture lettura;
    };
    const auto leggiProve = [&attesi] {
        std::vector<Prova> v;
        for (const InvioFatture::Atteso& a : attesi) {
            const DocXml d = leggiXml(a.file, XML_PARSE_NOBLANKS | XML_PARSE_COMPACT);
            Prova prova;
            prova.caricato = d != nullptr;
            if (d) prova.lettura = leggiFatture(d.get(), nullptr);
            v.push_back(prova);
        }
        return v;
    };
    const auto giusto = [&](std::size_t k, const Prova& prova) {
        const LetturaFatture& l = prova.lettura;
        // All four must hold: a block found, all amounts readable, and both totals exactly equal,
        // with no tolerance.
        return l.blocco && l.valida && l.imponibile == attesi[k].imponibile && l.imposta == attesi[k].imposta;
    };

    // 13. The proof; then the marks on the settlement row and on the heads, in
    // one transaction that commits only once every head was marked; then the
    // names.
    const std::vector<Prova> provati = leggiProve();
    for (std::size_t k = 0; k < provati.size(); ++k) {
        // These members follow the file under test, so after a good run they hold the totals of
        // the last file, not of the whole run.
        r.iva.TotImponibile = provati[k].lettura.imponibile;
        r.iva.TotImposta = provati[k].lettura.imposta;
        if (giusto(k, provati[k])) continue;
        // A file that could not be read gets a message of its own, then the same refusal as one
        // with wrong totals. Either way the run ends before any mark is written.
        if (!provati[k].caricato) p.error(u"Impossibile caricare il file "_s + attesi[k].file);
        throw Rifiuto{u"Errore riscontrato sui totali presenti nell'elaborazione del file "_s +
                      QDir::toNativeSeparators(scritti[k].second) + u'!'};
    }
}

// 13. The marks on the settlement row and on the heads, in one transaction that
// commits only once every head was marked.
void segnaInvio(InvioFatture& r, const QString& TipoLiquidazione) {
    db::Connection& c = r.c;
    const int Anno = r.Anno;
    const QString& stampo = r.stampo;
    const int periodo = r.periodo;
    auto& marche = r.marche;
    {
        // One head that cannot be marked throws before commit() is reached, so the settlement row
        // and the heads are marked together or not at all.
        db::Transaction t(c);
        c.exec(
            u"UPDATE TotaleIVA SET IdInvioCF = ? WHERE Anno = ? AND Tipo = ? AND Periodo = ? AND "
            u"(CodSep = 0 OR CodSep IS NULL)"_s,
            {u"TMP_"_s + stampo, Anno, TipoLiquidazione, periodo});
        for (const InvioFatture::Marca& m : marche)
            if (!claPN::ImpostaInvioCF(c, Anno, m.NumReg, m.id, m.pos))
                throw Rifiuto{
                    u"Attenzione, errore durante l'aggiornamento della posizione della fattura - primanota n. "_s +
                    QString::number(m.NumReg)};
        t.commit();
    }
}

}  // namespace

// The order of the steps protects the data: checks and choices first, then the files beside their
// names, the proof, the marks, and the renaming last. A failure before the commit leaves neither a
// mark nor a new file under a final name. False covers refusals, errors and the user's own
// cancelling; true comes only once the names are in place.
bool claIva2017::ComunicazioneFatture(int Anno, const QString& TipoLiquidazione, int UltimoMese,
                                      bool flRettifica, bool flEscludi) {
    fileScritti_.clear();
    Prompt& p = Seams::prompt();
    std::vector<std::pair<QString, QString>> scritti;  // (beside, final)
    const auto pulisci = [&scritti] {
        for (const auto& f : scritti) QFile::remove(f.first);
    };
    try {
        // 1-2. The body and the declarant.
        if (!controllaIdentita(*this, p)) return false;
        InvioFatture r(*this, p, Globale::ConnessioneEnte(), scritti);
        r.Anno = Anno;
        r.flRettifica = flRettifica;
        r.flEscludi = flEscludi;
        r.dichiarante = !CodiceFiscaleDichiarante.trimmed().isEmpty();

        // 3-4. The settlement period and its row.
        if (TipoLiquidazione == u"M"_s)
            r.periodo = UltimoMese;
        else if (TipoLiquidazione == u"T"_s)
            r.periodo = (UltimoMese - 1) / 3 + 1;
        else
            return false;
        // Taken once, so that the files and marks of the run share it: ten digits for day, month,
        // hour, minute and second, such as 0503101530 for 5 March at 10:15:30.
        r.stampo = Seams::now().toString(u"ddMMHHmmss"_s);
        controllaLiquidazione(r, TipoLiquidazione);
        controllaRighe(r.c);

        // 6. The correction window.
        if (flRettifica) {
            // The correction window is a function set from outside, and without it the run is
            // refused. Leaving the window without generating ends the run quietly, before any file
            // exists.
            if (!ApriRettifica)
                throw Rifiuto{
                    u"Genera Comunicazione di Rettifica: funzione non disponibile in questa versione."_s};
            const SceltaRettifica s = ApriRettifica(Anno);
            if (!s.FlGenera) return false;
            r.idFile = s.IdFile;
        }

        r.cartella = PathFlussi(Anno);
        if (r.cartella.isEmpty()) return false;
        r.schemaRun = schemaDellaRun(Anno >= 2021 ? u"DatiFattura_v2.1.1"_s : u"DatiFattura_v2.1"_s);
        const std::array<std::vector<RigaFattura>, 2> righePerTipo = righeDeiTipi(r.c, flRettifica);

        // 8-12. The files of issued invoices, then of received ones.
        for (int tipo = 1; tipo <= 2; ++tipo) {
            const bool emesse = tipo == 1;
            const std::vector<RigaFattura>& righe = righePerTipo[tipo - 1];
            const std::vector<FileFatture> files = fileDelTipo(righe, flRettifica, p);
            // One kind may have no rows; that only adds a line to the closing message.
            if (files.empty()) {
                r.chiusura << u"Non sono presenti fatture "_s + (emesse ? u"emesse"_s : u"ricevute"_s);
                continue;
            }
            posizioni(r, righe, files, emesse);
            // On false scriviFile has already removed the run's files and shown the report, so
            // there is nothing left to clean up.
            for (std::size_t k = 0; k < files.size(); ++k)
                if (!scriviFile(r, emesse, righe, files, k)) return false;
        }

        provaFile(r);
        segnaInvio(r, TipoLiquidazione);
        // Then the names.
        for (const auto& [accanto, finale] : scritti) FilePrivati::Rinomina(accanto, finale);
        for (const auto& f : scritti) fileScritti_ << f.second;
        if (!scritti.empty()) r.chiusura << r.schemaRun.riga;
        p.info(r.chiusura.join(kCrLf));
        return true;
    } catch (const Rifiuto& r) {
        pulisci();
        p.error(r.testo);
        return false;
    } catch (const std::exception& e) {
        pulisci();
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return false;
    }
}

// --- the cancellation ----------------------------------------------------------------

bool claIva2017::ComunicazioneAnnullamentoFatture(int Anno) {
    // Works without a transaction and without marks: it asks for an identifier, builds one
    // document around it, validates it and writes it. The rows of TmpFatture and the settlement
    // row are neither read nor changed.
    fileScritti_.clear();
    Prompt& p = Seams::prompt();
    try {
        if (!controllaIdentita(*this, p)) return false;
        const bool dichiarante = !CodiceFiscaleDichiarante.trimmed().isEmpty();
        const auto risposta = p.input(
            u"Identificativo del file contenente i dati fattura che si vogliono annullare. E' l'identificativo comunicato dal sistema in fase di trasmissione del file"_s);
        // A cancelled box and a blank answer both end without a message; more than 18 characters
        // after trimming are refused with one.
        if (!risposta || risposta->trimmed().isEmpty()) return false;
        if (risposta->trimmed().size() > 18) throw Rifiuto{u"Lunghezza dell'IdFile non corretta!"_s};

        xmlNode* radice = nullptr;
        DocXml doc = nuovoDocumento(&radice);
        xmlNode* testa = elemento(radice, "DatiFatturaHeader");
        if (dichiarante) {
            xmlNode* di = elemento(testa, "Dichiarante");
            elemento(di, "CodiceFiscale", CodiceFiscaleDichiarante);
            elemento(di, "Carica", QString::number(CodiceCarica));
        }
        elemento(elemento(radice, "ANN"), "IdFile", *risposta);
        QString esito;
        // Checked against the 2.0 schema whatever the year, and refused when that schema is found
        // nowhere. Nothing is on disk yet, so returning false needs no cleanup.
        if (!claXML().Validation(doc.get(), schema(u"DatiFattura_v2.0"_s), esito)) {
            if (!esito.isEmpty())
                FinestraTesto::mostra(u"... Generazione XML annullata!"_s + kCrLf + esito, true);
            return false;
        }

        const QString cartella = PathFlussi(Anno);
        if (cartella.isEmpty()) return false;
        const QString base =
            cartella + u"IT"_s + CodiceFiscaleEnte + u"_DF_"_s + QString::number(Anno - 2000) + u"AN"_s;
        char16_t lettera = u'a';
        bool chiesto = false, avanti = false;
        // chiesto limits the question to one time and avanti remembers the answer. With a and b
        // taken, a yes leads to c; a no stays at a, whose file is then replaced.
        while (QFileInfo::exists(base + QChar(lettera) + u".xml"_s)) {
            if (!chiesto) {
                chiesto = true;
                avanti = p.message(u"Attenzione esiste già un file di invio per lo stesso periodo!"_s +
                                       kCrLf + u"Vuoi generare un nuovo flusso di invio?"_s,
                                   Buttons::YesNo, Icon::Question, {}, Answer::No) == Answer::Yes;
            }
            if (!avanti) break;  // replaced by the new file
            if (lettera == u'z') throw Rifiuto{u"Errore: troppi file di invio per lo stesso periodo!"_s};
            ++lettera;
        }
        const QString file = base + QChar(lettera) + u".xml"_s;
        const QString accanto = file + u".nuovo"_s;
        // Written in full under the other name first, so that a write that fails does not touch an
        // earlier file with the final name.
        FilePrivati::ScriviSuDisco(accanto, serializza(doc.get()));
        FilePrivati::Rinomina(accanto, file);
        fileScritti_ << file;
        p.info(u"Creato il file "_s + QDir::toNativeSeparators(file));
        return true;
    } catch (const Rifiuto& r) {
        p.error(r.testo);
        return false;
    } catch (const std::exception& e) {
        const auto* ie = dynamic_cast<const InfrastructureError*>(&e);
        p.error(u"Errore: "_s + (ie ? ie->text() : QString::fromUtf8(e.what())));
        return false;
    }
}
