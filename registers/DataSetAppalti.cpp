/*
 * Turns a selection of contracts into the XML dataset of a year, stores the dataset's header data,
 * and checks and serializes the result. The header is checked by Controlla, while gaps in the
 * contracts are found only as Costruisci walks through them. Costruisci does not stop at a gap: it
 * adds a line to errori and returns the document all the same, so a caller must look at both. The
 * returned Documento owns the tree and frees it; Valida and Testo only borrow the pointer.
 */
#include "registers/DataSetAppalti.h"

#include "common/db/Db.h"
#include "common/report/Report.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "comms/claXML.h"
#include "parties/claCliFor.h"
#include "registers/RiepilogoContratti.h"
#include "registers/ValoriRegistri.h"
#include "registers/claContrattoCIG.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using valori_registri::kCRLF;

// The node is made empty and filled afterwards because xmlNodeAddContent takes raw text: "Rossi &
// C." needs no escaping, while the content argument of xmlNewDocNode would read the & as the start
// of an entity. Empty text leaves an empty element. The node returned belongs to the tree.
xmlNode* figlio(xmlNode* padre, const char* nome, const QString& testo = QString()) {
    xmlNode* n = xmlNewDocNode(padre->doc, nullptr, BAD_CAST nome, nullptr);
    if (!testo.isEmpty()) xmlNodeAddContent(n, BAD_CAST testo.toUtf8().constData());
    xmlAddChild(padre, n);
    return n;
}

// The text of a code of a list ("01" -> "01-PROCEDURA APERTA"), empty when unknown.
template <typename Elenco>
QString testoCodice(const Elenco& elenco, const QString& codice) {
    const QString c = codice.trimmed();
    if (c.isEmpty()) return {};
    for (const char* p : elenco) {
        const QString t = QString::fromUtf8(p);
        // The first two characters must equal the trimmed code, so "1" does not find "01-...".
        if (t.left(2) == c) return t;
    }
    return {};
}

// DellaBanda tells the participant rows from the contract's own supplier; only the roles of the
// former can turn a list into a group.
struct Parte {
    int CliFor = 0;
    QString Ruolo;
    bool DellaBanda = false;
};

}  // namespace

QString DataSetAppalti::FormattaImportoXML(const Amount& a) {
    return a.toPlain(2).trimmed();
}

// Returns the first problem found, or an empty text when there is none.
QString DataSetAppalti::Controlla(const DatiDataSetAppalti& d, int contratti) {
    if (contratti == 0) return u"Attenzione, non ci sono contratti nella selezione!"_s;
    if (d.Titolo.trimmed().isEmpty()) return u"Attenzione, manca il titolo!"_s;
    if (d.Abstract.trimmed().isEmpty()) return u"Attenzione, manca la descrizione!"_s;
    if (d.Url.trimmed().isEmpty()) return u"Attenzione, manca l'indirizzo URL di pubblicazione!"_s;
    // The comparisons are case sensitive, so an ending ".XML" is refused. Blanks at the ends are
    // refused too, as only the test for emptiness trims.
    if (d.Url.contains(u' ') || !d.Url.endsWith(u".xml"_s) ||
        !(d.Url.startsWith(u"http://"_s) || d.Url.startsWith(u"https://"_s)))
        return u"Attenzione, URL non formattato correttamente!"_s;
    if (!d.DataIns.isValid()) return u"Attenzione, manca la data di prima pubblicazione!"_s;
    if (!d.DataAgg.isValid()) return u"Attenzione, manca la data di aggiornamento!"_s;
    if (d.DenominazioneEnte.isEmpty()) return u"Denominazione dell'Ente non definita!"_s;
    if (d.CodiceFiscaleEnte.isEmpty()) return u"Codice Fiscale dell'Ente non definito!"_s;
    return {};
}

void DataSetAppalti::SalvaRiga(db::Connection& c, const DatiDataSetAppalti& d) {
    db::Transaction t(c);
    db::Query q = c.query(u"SELECT COUNT(*) FROM DataSetAppalti WHERE Anno = ?"_s, {d.Anno});
    const bool esiste = q.next() && q.value(0).toInt() > 0;
    // A new year gets a bare row first, so that one UPDATE serves both cases. The transaction
    // keeps that bare row from being committed without its fields.
    if (!esiste) c.exec(u"INSERT INTO DataSetAppalti (Anno) VALUES (?)"_s, {d.Anno});
    c.exec(
        u"UPDATE DataSetAppalti SET Titolo = ?, Abstract = ?, DataIns = ?, DataAgg = ?, Url = ? "
        u"WHERE Anno = ?"_s,
        {d.Titolo, d.Abstract, d.DataIns, d.DataAgg, d.Url, d.Anno});
    t.commit();
}

DataSetAppalti::Documento DataSetAppalti::Costruisci(db::Connection& c, const QVector<int>& IdCIG,
                                                     const DatiDataSetAppalti& d, QString& errori) {
    errori.clear();
    Documento doc(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc);
    xmlNode* radice = xmlNewDocNode(doc.get(), nullptr, BAD_CAST "pubblicazione", nullptr);
    xmlDocSetRootElement(doc.get(), radice);
    // Only the root is put in this namespace: figlio makes its nodes without one, so they are
    // written with no prefix.
    xmlNs* ns = xmlNewNs(radice, BAD_CAST "legge190_1_0", BAD_CAST "legge190");
    xmlSetNs(radice, ns);
    claXML().CreateAttribute(doc.get(), radice, u"xmlns:xsi"_s,
                             u"http://www.w3.org/2001/XMLSchema-instance"_s);

    const auto data = [](const QDate& x) { return x.toString(u"yyyy-MM-dd"_s); };
    xmlNode* meta = figlio(radice, "metadata");
    figlio(meta, "titolo", d.Titolo);
    figlio(meta, "abstract", d.Abstract);
    figlio(meta, "dataPubblicazioneDataset", data(d.DataIns));
    figlio(meta, "entePubblicatore", d.DenominazioneEnte);
    figlio(meta, "dataUltimoAggiornamentoDataset", data(d.DataAgg));
    figlio(meta, "annoRiferimento", QString::number(d.Anno));
    figlio(meta, "urlFile", d.Url);
    figlio(meta, "licenza", u"IODL"_s);
    xmlNode* dati = figlio(radice, "data");

    QHash<int, claCliFor> anagrafiche;
    QHash<int, bool> trovate;
    // Each party is read from the database once per dataset, and a failed search is remembered as
    // well. The pointer holds only until the next call, since an insertion may move the entries of
    // the hash; scriviParti is done with one party before it asks for the next.
    const auto cerca = [&](int codice) -> const claCliFor* {
        if (!trovate.contains(codice)) {
            claCliFor p;
            trovate[codice] = p.Cerca(codice, &c) == claCliFor::EsitoCerca::Trovato;
            anagrafiche[codice] = p;
        }
        return trovate[codice] ? &anagrafiche[codice] : nullptr;
    };

    for (int id : IdCIG) {
        DocumentoContrattoCIG dc;
        // Tested before the lotto node is made, so a contract that does not load leaves no empty
        // element behind.
        if (!dc.Carica(c, id)) continue;
        const claContrattoCIG& k = dc.Contratto;
        xmlNode* lotto = figlio(dati, "lotto");
        figlio(lotto, "cig", k.CIG);
        xmlNode* prop = figlio(lotto, "strutturaProponente");
        figlio(prop, "codiceFiscaleProp", d.CodiceFiscaleEnte);
        figlio(prop, "denominazione", d.DenominazioneEnte);
        figlio(lotto, "oggetto", k.Descrizione);
        if (k.Descrizione.trimmed().isEmpty())
            errori += u"Descrizione non inserita per il CIG "_s + k.CIG + kCRLF;
        const QString scelta = testoCodice(ElenchiContratti::kProcedure, k.SceltaContraente);
        // Unlike oggetto, which is written even when empty, this element is left out when the code
        // is empty or unknown.
        if (!scelta.isEmpty())
            figlio(lotto, "sceltaContraente", scelta);
        else
            errori += u"Scelta contraente non inserita per il CIG "_s + k.CIG + kCRLF;

        // The supplier first, then the band rows of the kind, in their order.
        const auto elenco = [&](bool partecipanti) {
            QVector<Parte> parti;
            // The supplier enters both lists, whatever the flags of the rows; code 0 means the
            // contract has none.
            if (k.CliFor != 0) parti.push_back({k.CliFor, k.RuoloCliFor, false});
            for (const claPartecipanteCIG& p : dc.Partecipanti)
                if (partecipanti ? p.FlPartecipante : p.FlAggiudicatario)
                    parti.push_back({p.CliFor, p.Ruolo, true});
            return parti;
        };
        const auto scriviParti = [&](xmlNode* contenitore, const char* gruppo, const char* singolo,
                                     const QVector<Parte>& parti) {
            bool conRuolo = false;
            for (const Parte& p : parti)
                if (p.DellaBanda && !p.Ruolo.trimmed().isEmpty()) conRuolo = true;
            // A supplier and one row with a role make a group of two "membro". Two rows without
            // roles are written singly, and so is a lone party even if it has a role.
            const bool raggruppamento = parti.size() > 1 && conRuolo;
            xmlNode* padre = raggruppamento ? figlio(contenitore, gruppo) : contenitore;
            for (const Parte& p : parti) {
                const claCliFor* a = cerca(p.CliFor);
                if (!a) {
                    errori += u"Anagrafica non trovata per il CIG "_s + k.CIG + kCRLF;
                    continue;
                }
                xmlNode* n = figlio(padre, raggruppamento ? "membro" : singolo);
                QString ident = a->CodFisc.trimmed();
                if (ident.isEmpty() && d.UsaPartitaIVA) ident = a->Piva.trimmed();
                // The gap is reported but the party is still written, with whatever identifier
                // there is.
                if (ident.isEmpty())
                    errori +=
                        (d.UsaPartitaIVA ? u"Codice fiscale e partita IVA non inseriti per l'anagrafica ["_s
                                         : u"Codice fiscale non inserito per l'anagrafica ["_s) +
                        a->RagSocExt + u"]"_s + kCRLF;
                if (a->Provincia == u"EE") {
                    const QString paese = a->IdPaese.trimmed();
                    // With country "FR", "123" becomes "FR123" and "FR123" stays as it is. An
                    // empty country adds nothing.
                    if (!ident.startsWith(paese)) ident = paese + ident;
                    figlio(n, "identificativoFiscaleEstero", ident);
                } else {
                    figlio(n, "codiceFiscale", ident);
                }
                figlio(n, "ragioneSociale", a->RagSoc);
                if (raggruppamento) {
                    const QString ruolo = testoCodice(ElenchiContratti::kRuoli, p.Ruolo);
                    if (ruolo.isEmpty())
                        errori += u"Ruolo non definito per l'anagrafica ["_s + a->RagSocExt + u"]"_s + kCRLF;
                    figlio(n, "ruolo", ruolo);
                }
            }
        };
        scriviParti(figlio(lotto, "partecipanti"), "raggruppamento", "partecipante", elenco(true));
        scriviParti(figlio(lotto, "aggiudicatari"), "aggiudicatarioRaggruppamento", "aggiudicatario",
                    elenco(false));

        // The column is read again to tell a NULL from an entered zero: only the NULL is reported,
        // and the amount is written in both cases.
        db::Query q = c.query(u"SELECT ImportoNetto FROM ContrattiCIG WHERE IdCIG = ?"_s, {id});
        const bool senzaNetto = !q.next() || q.value(0).isNull();
        if (senzaNetto) errori += u"Importo netto non inserito per il CIG "_s + k.CIG + kCRLF;
        figlio(lotto, "importoAggiudicazione", FormattaImportoXML(k.ImportoNetto));
        xmlNode* tempi = figlio(lotto, "tempiCompletamento");
        // For the year 2024 a start in January 2025 is left out. The end date has no such limit,
        // so a later one is written.
        if (k.DataInizio.isValid() && k.DataInizio.year() <= d.Anno)
            figlio(tempi, "dataInizio", data(k.DataInizio));
        if (k.DataUltimazione.isValid()) figlio(tempi, "dataUltimazione", data(k.DataUltimazione));
        figlio(lotto, "importoSommeLiquidate", FormattaImportoXML(k.ImportoLiquidato));
    }
    return doc;
}

bool DataSetAppalti::Valida(xmlDoc* doc, QString& esito) {
    esito.clear();
    const QString schema = Globale::PercorsoFileStampa(u"datasetAppaltiL190"_s, u".xsd"_s);
    if (schema.isEmpty()) {
        esito = u"Schema datasetAppaltiL190.xsd non trovato"_s;
        return false;
    }
    if (claXML().Validation(doc, schema, esito)) return true;
    // A failure without any message is taken to mean that the schema itself could not be read, so
    // that false never comes with an empty esito.
    if (esito.isEmpty()) esito = u"Schema "_s + QFileInfo(schema).fileName() + u" non leggibile"_s;
    return false;
}

QByteArray DataSetAppalti::Testo(xmlDoc* doc) {
    xmlChar* testo = nullptr;
    int lunghezza = 0;
    xmlDocDumpFormatMemoryEnc(doc, &testo, &lunghezza, "UTF-8", 1);
    if (!testo) throw InfrastructureError(u"Documento del dataset non serializzabile"_s);
    // The buffer belongs to libxml2: its bytes are copied by length into the QByteArray before
    // xmlFree releases it.
    QByteArray b(reinterpret_cast<const char*>(testo), lunghezza);
    xmlFree(testo);
    return b;
}
