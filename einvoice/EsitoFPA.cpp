// The view of an invoice file and the buyer's outcome notification of a
// received invoice.

#include "common/excel/ZipXml.h"
#include "common/report/Report.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "comms/claXML.h"
#include "einvoice/claFPA.h"

#include <libxml/tree.h>

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Names the root's namespace and forms the first half of the xsi:schemaLocation pair that EsitoFPA
// writes.
const char* const kMessaggi = "http://www.fatturapa.gov.it/sdi/messaggi/v1.0";

// The first element of that local name under the node, depth first.
xmlNode* cerca(xmlNode* n, const char* nome) {
    // The starting node itself is not tested, which is why EsitoFPA compares the root's own name
    // before it calls this for IdentificativoSdI. A null node gives an empty loop and a null
    // result. libxml2 keeps the prefix apart from the name, so an element written as
    // "types:MessageId" is found by "MessageId".
    for (xmlNode* c = n ? n->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(nome)) == 0) return c;
        if (xmlNode* t = cerca(c, nome)) return t;
    }
    return nullptr;
}

// xmlNodeGetContent hands over a buffer that the caller must release, so the text is copied into
// the QString before xmlFree. Trimming removes the line breaks and indentation a file may put
// around a value.
QString contenutoNodo(xmlNode* n) {
    xmlChar* c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
    xmlFree(c);
    return t;
}

}  // namespace

// Chooses by Formato first, then by Anno, then by the FlFPA123 switch, which counts from 2020 on.
// With FPR12 and the switch off, 2019 gives fatturaordinaria_v1.2.1.xsl and 2020 gives
// FE16_fatturaordinaria_v1.2.1.xsl. An unknown format gives an empty name, which SchedaFPA reports
// to the user.
QString claFPA::FoglioSchedaFPA() const {
    const bool dopo = Anno >= 2020;
    const bool v123 = Globale::Run().FlFPA123;
    if (Formato == u"SDI10"_s) return u"fatturapa_v1.0.xsl"_s;
    if (Formato == u"SDI11"_s) return u"fatturapa_v1.1.xsl"_s;
    if (Formato == u"FPA12"_s)
        return !dopo ? u"fatturapa_v1.2.1.xsl"_s
                     : (v123 ? u"fattura_fpa_fpr_v1.2.3.xsl"_s : u"FE16_fatturapa_v1.2.1.xsl"_s);
    if (Formato == u"FPR12"_s)
        return !dopo ? u"fatturaordinaria_v1.2.1.xsl"_s
                     : (v123 ? u"fattura_fpa_fpr_v1.2.3.xsl"_s : u"FE16_fatturaordinaria_v1.2.1.xsl"_s);
    return {};
}

// Returns the path of the view it made and opened, or an empty string on failure. With a PathName
// the id is ignored and ".htm" is added to the whole name: "a.xml" gives "a.xml.htm". When
// flCarica is false, the stylesheet is chosen from the Formato and Anno already in the object, so
// these must belong to the file being shown.
QString claFPA::SchedaFPA(const QString& IDFatturaPA_, const QString& PathName, bool flCarica) {
    try {
        QString xml, vista;
        if (!PathName.isEmpty()) {
            xml = PathName;
            vista = PathName + u".htm"_s;
        } else {
            const QString cartella = PathPassive();
            if (cartella.isEmpty()) return {};
            xml = cartella + IDFatturaPA_;
            // The extension is looked for anywhere in the id, so a signed "X.xml.p7m" keeps its
            // name while a bare "X" becomes "X.xml".
            if (!IDFatturaPA_.toLower().contains(u".xml"_s)) xml += u".xml"_s;
            vista = cartella + IDFatturaPA_ + u".htm"_s;
        }
        if (!QFileInfo(xml).isFile()) {
            Seams::prompt().error(u"File non trovato ("_s + xml + u')');
            return {};
        }
        // CaricaFattura works on a copy of the path, and what it leaves there becomes the source
        // of the view. The name of the view was settled earlier and does not follow that change.
        // Loading must come before FoglioSchedaFPA, which reads the invoice's format and year.
        if (flCarica) {
            QString p = xml;
            if (!CaricaFattura(p, false, false)) return {};
            xml = p;
        }
        // The name still carries its extension; four characters are cut off below because
        // PercorsoFileStampa takes name and extension apart.
        const QString nome = FoglioSchedaFPA();
        if (nome.isEmpty()) {
            Seams::prompt().error(u"Formato della fattura non previsto!"_s);
            return {};
        }
        // The published stylesheet when the user put it among the reports, else
        // the program's own view.
        QString foglio = Globale::PercorsoFileStampa(nome.chopped(4), u".xsl"_s);
        if (foglio.isEmpty()) foglio = Globale::PercorsoFileStampa(u"VistaFatturaElettronica"_s, u".xsl"_s);
        if (foglio.isEmpty() || !claXML().Transformation(xml, foglio, vista)) {
            Seams::prompt().warning(u"Attenzione, creazione della visualizzazione non riuscita!"_s);
            return {};
        }
        Seams::desktop().open(vista);
        return vista;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

// FilePath is the metadata file that came with the received invoice, and the invoice itself must
// already be loaded with exactly one document. The steps are: read the two identifiers, build the
// notification in memory, validate it, then write it under a free number. Any refusal before the
// write leaves the folder as it was.
bool claFPA::EsitoFPA(const QString& FilePath, const QString& Esito, const QString& Motivo) {
    try {
        if (IDFatturaPA.isEmpty()) {
            Seams::prompt().error(u"ID FatturaPA non trovato!"_s);
            return false;
        }
        if (Documenti.Count() != 1) {
            Seams::prompt().error(u"Errore sul caricamento del documento!"_s);
            return false;
        }
        QFile f(FilePath);
        // Stays null when the file cannot be opened or exceeds the size limit, so these cases end
        // in the same message as XML that cannot be parsed.
        ZipXml::Documento meta;
        if (f.open(QIODevice::ReadOnly) && f.size() <= ZipXml::LimitiArchivio().parte)
            meta = ZipXml::Analizza(f.readAll(), nullptr);
        if (!meta) {
            Seams::prompt().error(u"Impossibile caricare il file metadati XML"_s);
            return false;
        }
        xmlNode* radice = xmlDocGetRootElement(meta.get());
        xmlNode* id = xmlStrcmp(radice->name, BAD_CAST "IdentificativoSdI") == 0
                          ? radice
                          : cerca(radice, "IdentificativoSdI");
        if (!id) {
            Seams::prompt().error(u"Il file selezionato non è compatibile col formato richiesto!"_s);
            return false;
        }
        xmlNode* msg = cerca(radice, "MessageId");
        if (!msg) {
            // The exception is caught at the end of this method, so the user sees this warning and
            // then an error, and the result is false.
            Seams::prompt().warning(u"Nodo [//MessageId] non trovato sulla fattura in formato XML"_s);
            throw std::runtime_error("MessageId mancante nel file metadati");
        }
        bool ok1 = false, ok2 = false;
        const qint64 sdi = contenutoNodo(id).toLongLong(&ok1);
        const qint64 messaggio = contenutoNodo(msg).toLongLong(&ok2);
        // Text that is not a number becomes zero here, so the sign test below refuses missing,
        // zero and negative identifiers together. The object's fields are assigned before that
        // test and keep the new values even when the method then fails.
        IdentificativoSDI = ok1 ? Amount::fromUnits(sdi) : Amount();
        MessageId = ok2 ? Amount::fromUnits(messaggio) : Amount();
        xmlNode* nota = cerca(radice, "Note");
        Note = nota ? contenutoNodo(nota) : QString();
        if (IdentificativoSDI.sign() <= 0) {
            Seams::prompt().error(u"Codice identificativo SDI non trovato o non valido!"_s);
            return false;
        }

        // The notification.
        const claFPADocumento& d = Documenti.Item(1);
        // The stylesheet instruction is added while the document is still empty, so it stands
        // before the root. Its href has no folder: a browser looks for EC_v1.0.xsl beside the
        // notification, hence the copy made after the write.
        ZipXml::Documento doc(xmlNewDoc(BAD_CAST "1.0"));
        xmlAddChild(reinterpret_cast<xmlNode*>(doc.get()),
                    xmlNewDocPI(doc.get(), BAD_CAST "xml-stylesheet",
                                BAD_CAST "type=\"text/xsl\" href=\"EC_v1.0.xsl\""));
        xmlNode* root = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "NotificaEsitoCommittente", nullptr);
        xmlDocSetRootElement(doc.get(), root);
        // Puts the root alone in the namespace; the children are created with none.
        xmlSetNs(root, xmlNewNs(root, BAD_CAST kMessaggi, BAD_CAST "types"));
        claXML x;
        x.CreateAttribute(doc.get(), root, u"xmlns:ds"_s, u"http://www.w3.org/2000/09/xmldsig#"_s);
        x.CreateAttribute(doc.get(), root, u"xmlns:xsi"_s, u"http://www.w3.org/2001/XMLSchema-instance"_s);
        x.CreateAttribute(doc.get(), root, u"versione"_s, u"1.0"_s);
        x.CreateAttribute(doc.get(), root, u"xsi:schemaLocation"_s,
                          QString::fromLatin1(kMessaggi) + u" MessaggiTypes_v1.0.xsd"_s);
        // Appends an element with its text and returns it. The text goes in as a raw text node, so
        // an invoice number such as "12&A" is escaped when the document is saved. Elements come
        // out in the order of the calls.
        auto figlio = [&](xmlNode* p, const char* nome, const QString& v) {
            const QByteArray u = v.toUtf8();
            xmlNode* e = xmlNewDocNode(doc.get(), nullptr, BAD_CAST nome, nullptr);
            xmlAddChild(e, xmlNewDocTextLen(doc.get(), BAD_CAST u.constData(), int(u.size())));
            return xmlAddChild(p, e);
        };
        figlio(root, "IdentificativoSdI", QString::number(IdentificativoSDI.units()));
        xmlNode* rif =
            xmlAddChild(root, xmlNewDocNode(doc.get(), nullptr, BAD_CAST "RiferimentoFattura", nullptr));
        figlio(rif, "NumeroFattura", d.NumeroDocumento);
        figlio(rif, "AnnoFattura", d.DataDocumento.toString(u"yyyy"_s));
        figlio(root, "Esito", Esito);
        if (!Motivo.isEmpty()) figlio(root, "Descrizione", Motivo);
        figlio(root, "MessageIdCommittente", QString::number(MessageId.units()));

        // Checked against the messages schema before anything is written.
        const QString schema = Globale::PercorsoFileStampa(u"MessaggiTypes_v1.1"_s, u".xsd"_s);
        QString rapporto;
        if (schema.isEmpty()) {
            Seams::prompt().error(u"Schema di validazione non trovato: MessaggiTypes_v1.1.xsd"_s);
            return false;
        }
        // An empty report means a failure without details, so no message is shown for it here.
        if (!x.Validation(doc.get(), schema, rapporto)) {
            if (!rapporto.isEmpty()) Seams::prompt().error(rapporto);
            return false;
        }

        const QString cartella = PathPassive();
        if (cartella.isEmpty()) return false;
        // Looks for the first free name, from <id>_EC_001.xml to <id>_EC_999.xml. The question
        // comes up again for each existing file: with 001 and 002 present, two Yes answers lead to
        // 003.
        for (int n = 1; n <= 999; ++n) {
            const QString file =
                cartella + IDFatturaPA + u"_EC_"_s + QString::number(n).rightJustified(3, u'0') + u".xml"_s;
            if (QFileInfo::exists(file)) {
                const Answer a =
                    Seams::prompt().message(u"Esiste già una notifica di esito per questa fattura ("_s +
                                                file + u")."_s + u'\n' + u"Vuoi creare una nuova notifica?"_s,
                                            Buttons::YesNo, Icon::Warning);
                // Declining counts as success: the notification already in the folder stands and
                // nothing new is written.
                if (a != Answer::Yes) return true;
                continue;
            }
            FilePrivati::ScriviFile(file, ZipXml::Serializza(doc.get()));
            Seams::prompt().info(u"Creato il file "_s + file);
            // An existing stylesheet is left untouched. If ours is not found or cannot be opened,
            // the notification is still kept and the result is true.
            const QString foglio = cartella + u"EC_v1.0.xsl"_s;
            if (!QFileInfo::exists(foglio)) {
                const QString nostro = Globale::PercorsoFileStampa(u"EC_v1.0"_s, u".xsl"_s);
                QFile s(nostro);
                if (!nostro.isEmpty() && s.open(QIODevice::ReadOnly))
                    FilePrivati::ScriviFile(foglio, s.readAll());
            }
            return true;
        }
        return false;
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
        return false;
    }
}
