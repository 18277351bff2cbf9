#include "treasury/claOI.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/Report.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/FinestraTesto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Cp1252.h"
#include "common/values/TagOI.h"
#include "comms/claXML.h"
#include "orders/DocumentoOrdine.h"
#include "shell/Inizializza.h"
#include "shell/claAbilitazioni.h"
#include "treasury/claDistinta.h"
#include "treasury/claOIBlocchi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include <libxml/tree.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kNomeSchema = u"ORDINATIVI_3.05"_s;

// The orders of one section: one statement, ordered by number.
QVector<oi::Ordine> leggiSezione(db::Connection& c, bool mandati, const QString& dove,
                                 const QVariantList& valori) {
    QVector<oi::Ordine> out;
    db::Query q =
        c.query(u"SELECT "_s + oi::Ordine::Colonne(mandati) + u" FROM "_s +
                    (mandati ? u"Mandati"_s : u"Reversali"_s) + dove + u" ORDER BY Anno, Serie, NumReg"_s,
                valori);
    while (q.next()) out << oi::Ordine::Da(q, mandati);
    return out;
}

// The subject of a flow: the list, or the payment or collection order.
struct Soggetto {
    QString tabella, dove;
    QVariantList chiave;
};

Soggetto soggettoDelFlusso(const oi::Flusso& s) {
    Soggetto g;
    g.tabella = s.tipoDoc == claOI::Mandato     ? u"Mandati"_s
                : s.tipoDoc == claOI::Reversale ? u"Reversali"_s
                                                : u"Distinte"_s;
    g.dove = u" WHERE Anno = ? AND Serie = ?"_s;
    g.chiave = {s.anno, s.serie};
    if (s.tipoDoc == claOI::Distinta) {
        g.dove += u" AND Tipo = ?"_s;
        g.chiave << s.tipoD;
    }
    g.dove += u" AND NumReg = ?"_s;
    g.chiave << s.numReg;
    return g;
}

// The cash account of the subject and what the treasurer's settings give it.
struct ContoCassa {
    QString mcp;  // "Mastro.Conto.Partita"
    QString abi, codFisc, descrizioneEnte, codiceEnteBT;
};

std::optional<ContoCassa> leggiSoggetto(oi::Flusso& s, const Soggetto& g) {
    db::Query q = s.c->query(u"SELECT Mastro, Conto, Partita FROM "_s + g.tabella + g.dove, g.chiave);
    if (!q.next()) {
        Seams::prompt().error(u"Attenzione, Distinta o documento non trovati!"_s);
        return std::nullopt;
    }
    ContoCassa k;
    k.mcp = QString::number(q.toInt(u"Mastro"_s)) + u'.' + QString::number(q.toInt(u"Conto"_s)) + u'.' +
            QString::number(q.toInt(u"Partita"_s));
    return k;
}

// The settings of the cash account; each one missing is told and ends the generation.
bool impostazioniCassa(oi::Flusso& s, ContoCassa& k) {
    claAbilitazioni& ab = Globale::Abilitazioni();
    k.abi = ab.ABI_PdcEP(k.mcp);
    claEnte ente;
    if (ente.Load(s.c) == claEnte::EsitoLoad::Errore) return false;
    k.codFisc = ente.CodFisc;
    k.descrizioneEnte = ab.OI_Ente();
    k.codiceEnteBT = ab.OI_PdcEP(k.mcp);
    QString mancanti;
    if (k.abi.isEmpty()) mancanti += u"Codice ABI della Banca non definito!"_s + kCrLf;
    if (k.codFisc.isEmpty()) mancanti += u"Codice Fiscale Ente non inserito!"_s + kCrLf;
    if (k.descrizioneEnte.isEmpty()) mancanti += u"Descrizione Ente non inserita!"_s + kCrLf;
    if (k.codiceEnteBT.isEmpty()) mancanti += u"Codice Ente presso la Banca non definito!"_s + kCrLf;
    if (!mancanti.isEmpty()) {
        Seams::prompt().error(mancanti);
        return false;
    }
    s.evidenza = ab.OI_Evidenza(k.mcp);
    s.tesoreria = ab.OI_Tesoreria();
    return true;
}

// The document with its stylesheet; its root (returned) is not attached yet.
xmlNode* nuovoDocumento(oi::Flusso& s) {
    s.doc.reset(xmlNewDoc(BAD_CAST "1.0"));
    xmlAddChild(reinterpret_cast<xmlNode*>(s.doc.get()),
                xmlNewDocPI(s.doc.get(), BAD_CAST "xml-stylesheet",
                            BAD_CAST "type=\"text/xsl\" href=\"./ORDINATIVI_3.05.XSLT\""));
    xmlNode* root = xmlNewDocNode(s.doc.get(), nullptr, BAD_CAST "flusso_ordinativi", nullptr);
    s.radice = root;
    return root;
}

// The options of the flow (parameter "OI", tags in its note); returns the flow's identifier.
QString opzioniFlusso(oi::Flusso& s, qint16 Op) {
    claAbilitazioni& ab = Globale::Abilitazioni();
    ab.LeggiParametro(u"OI"_s, nullptr, true);
    const QString opzioni = ab.Note;
    const auto haTag = [&](const QString& nome) { return opzioni.contains(u'<' + nome + u'>'); };
    const auto valoreTag = [&](const QString& nome) {
        const QString t = u'<' + nome + u'>';
        const qsizetype p = opzioni.indexOf(t);
        if (p < 0) return QString();
        const qsizetype da = p + t.size();
        const qsizetype a = opzioni.indexOf(u'<', da);
        return opzioni.mid(da, a < 0 ? -1 : a - da);
    };
    s.dataScadenza = haTag(u"DataScadenza"_s);
    s.conDestinazione = haTag(u"Destinazione"_s);
    s.destinazione = valoreTag(u"Destinazione"_s);
    return claOI::IdentificativoFlusso(s.tipoDoc, s.anno, s.serie, s.tipoD, s.numReg, Op,
                                       haTag(u"NumerazioneIntesa"_s));
}

void scriviTestata(oi::Flusso& s, const ContoCassa& k, const QString& identificativo,
                   const QDateTime& adesso) {
    xmlNode* root = s.radice;
    oi::Testo(root, "codice_ABI_BT", k.abi);
    oi::Testo(root, "identificativo_flusso", identificativo);
    oi::Testo(root, "data_ora_creazione_flusso", adesso.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u"+01:00"_s);
    oi::Testo(root, "codice_ente", k.codFisc);
    oi::Testo(root, "descrizione_ente", k.descrizioneEnte);
    oi::Testo(root, "codice_ente_BT", k.codiceEnteBT);
    oi::Testo(root, "esercizio", QString::number(s.anno));
}

// Collection orders, then payment orders, each marked as sent when written.
void scriviOrdini(oi::Flusso& s, const Soggetto& g, const QDateTime& adesso) {
    db::Connection& c = *s.c;
    QVector<oi::Ordine> reversali, mandati;
    if (s.tipoDoc == claOI::Distinta) {
        // s.tipoD is the list's kind here.
        const QString doveDistinta = u" WHERE AnnoD = ? AND SerieD = ? AND TipoD = ? AND Distinta = ?"_s;
        const QVariantList chiaveDistinta{s.anno, s.serie, s.tipoD, s.numReg};
        reversali = leggiSezione(c, false, doveDistinta, chiaveDistinta);
        mandati = leggiSezione(c, true, doveDistinta, chiaveDistinta);
        const QString doveO = u" WHERE o.AnnoD = ? AND o.SerieD = ? AND o.TipoD = ? AND o.Distinta = ?"_s;
        oi::LeggiCollegati(s, false, doveO, chiaveDistinta);
        oi::LeggiCollegati(s, true, doveO, chiaveDistinta);
        oi::LeggiCig(s, doveO, chiaveDistinta);
        oi::LeggiBilancio(s, false, doveO, chiaveDistinta);
        oi::LeggiBilancio(s, true, doveO, chiaveDistinta);
    } else if (s.tipoDoc == claOI::Reversale) {
        reversali = leggiSezione(c, false, g.dove, g.chiave);
    } else {
        mandati = leggiSezione(c, true, g.dove, g.chiave);
    }
    const QString riga = adesso.toString(Qt::ISODate);
    const auto segna = [&](const oi::Ordine& o) {
        DocumentoOrdine::AggiungiTagOI(c, o.mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, o.Anno,
                                       o.Serie, o.NumReg, s.parola, riga, &o.TagOI);
    };
    for (const oi::Ordine& o : reversali) {
        if (s.fermo) break;
        oi::ScriviReversale(s, o);
        segna(o);
    }
    for (const oi::Ordine& o : mandati) {
        if (s.fermo) break;
        oi::ScriviMandato(s, o);
        segna(o);
    }
}

// The schema: the treasurer's in the reports folder, else the shipped one. A flow
// it refuses is told and the generation rolled back.
bool valida(oi::Flusso& s, db::Transaction& t) {
    const QString schema = Globale::PercorsoFileStampa(kNomeSchema, u".XSD"_s);
    if (schema.isEmpty()) {
        t.rollback();
        Seams::prompt().error(u"Errore: schema non trovato ("_s + Globale::Run().CartellaReport +
                              kNomeSchema + u".XSD)"_s);
        return false;
    }
    QString esito;
    if (!claXML().Validation(s.doc.get(), schema, esito)) {
        t.rollback();
        if (!esito.isEmpty()) FinestraTesto::mostra(esito + kCrLf + u"... Generazione annullata!"_s, true);
        return false;
    }
    return true;
}

// The flows folder, the question over a flow of the same identifier, then the
// file and the marks, written together or not at all. The file's bytes, or none
// when the generation was cancelled.
std::optional<QByteArray> scriviFlusso(oi::Flusso& s, db::Transaction& t, const QString& cartella,
                                       const QString& identificativo) {
    try {
        FilePrivati::CreaCartella(cartella);
    } catch (const InfrastructureError&) {
        t.rollback();
        Seams::prompt().error(u"Errore durante la creazione delle cartelle necessarie!"_s);
        return std::nullopt;
    }
    const QString file = cartella + identificativo + u".xml"_s;
    if (QFileInfo::exists(file) &&
        Seams::prompt().message(u"Attenzione esiste già un file con lo stesso indicativo di flusso!"_s +
                                    kCrLf + u"Vuoi sovrascrivere il flusso esistente?"_s,
                                Buttons::YesNo, Icon::Question) != Answer::Yes) {
        t.rollback();
        return std::nullopt;
    }
    xmlChar* testo = nullptr;
    int lunghezza = 0;
    xmlDocDumpFormatMemoryEnc(s.doc.get(), &testo, &lunghezza, "UTF-8", 1);
    if (!testo) throw InfrastructureError(u"Documento del flusso non serializzabile"_s);
    const QByteArray dati(reinterpret_cast<const char*>(testo), lunghezza);
    xmlFree(testo);
    // On the disk beside its place first; renamed into it once the marks are
    // committed (one sync of the file, one of its folder).
    const QString nuovo = file + u".nuovo"_s;
    FilePrivati::ScriviSuDisco(nuovo, dati);
    try {
        t.commit();
    } catch (...) {
        QFile::remove(nuovo);
        throw;
    }
    FilePrivati::Rinomina(nuovo, file);
    Seams::prompt().info(u"Creato il file "_s + QDir::toNativeSeparators(file));
    return dati;
}

// The view, from the document in memory (the file holds the same).
void vista(oi::Flusso& s, const QString& cartella, const QString& identificativo) {
    const QString file = cartella + identificativo + u".xml"_s;
    const QString foglio = Globale::PercorsoFileStampa(kNomeSchema, u".XSLT"_s);
    if (foglio.isEmpty() ||
        !claXML().Transformation(s.doc.get(), file, foglio, cartella + identificativo + u".htm"_s))
        Seams::prompt().warning(u"Attenzione, creazione della visualizzazione non riuscita!"_s);
}

// The hand-over copy, into the folder the settings name.
void copiaConsegna(const QByteArray& dati, const QString& identificativo) {
    const QString consegna = Globale::Abilitazioni().OI_PathFlusso();
    if (consegna.isEmpty()) return;
    const QString copia = QDir::cleanPath(consegna + u'/' + identificativo + u".xml"_s);
    const QFileInfo dir(consegna);
    QSaveFile out(copia);
    if (!dir.isDir() || !dir.isWritable()) {
        Seams::prompt().error(u"Errore: la cartella "_s + QDir::toNativeSeparators(consegna) +
                              u" non esiste o non è scrivibile; il file "_s +
                              QDir::toNativeSeparators(copia) + u" non è stato copiato"_s);
    } else if (!out.open(QIODevice::WriteOnly) || out.write(dati) != dati.size() || !out.commit()) {
        Seams::prompt().error(u"Errore: "_s + out.errorString() + u" ("_s + QDir::toNativeSeparators(copia) +
                              u')');
    } else {
        Seams::prompt().info(u"Copiato il file "_s + QDir::toNativeSeparators(copia));
    }
}

}  // namespace

struct claOI::Stato : oi::Flusso {};

claOI::claOI() = default;
claOI::~claOI() = default;

QString claOI::ParolaOperazione(qint16 Op) {
    switch (Op) {
        case Variazione:
            return u"VARIAZIONE"_s;
        case Annullo:
            return u"ANNULLO"_s;
        case Sostituzione:
            return u"SOSTITUZIONE"_s;
        default:
            return u"INSERIMENTO"_s;
    }
}

QString claOI::IdentificativoFlusso(qint16 TipoDoc, int Anno, int Serie, int TipoD, int NumReg, qint16 Op,
                                    bool intesa) {
    const QString parola = ParolaOperazione(Op);
    const auto cifre = [](qint64 v, int n) { return u"%1"_s.arg(v, n, 10, QChar(u'0')); };
    const QString anno = cifre(Anno, 4);
    const QString numero = cifre(NumReg, 6);
    if (intesa) {
        const QString codice = QString::number(parola.at(0).unicode());
        const QString serie = cifre(Serie, 2);
        switch (TipoDoc) {
            case Mandato:
                return anno + u"02"_s + serie + u"00"_s + numero + codice;
            case Reversale:
                return anno + u"03"_s + serie + u"00"_s + numero + codice;
            default:
                return anno + u"01"_s + serie + QString::number(u'0' + TipoD) + numero + codice;
        }
    }
    const QString serie = cifre(Serie, 3);
    const QString fine = u"-"_s + parola.at(0);
    switch (TipoDoc) {
        case Mandato:
            return anno + u"-M-"_s + serie + numero + fine;
        case Reversale:
            return anno + u"-R-"_s + serie + numero + fine;
        default:
            return anno + u"-D-"_s + serie + QString::number(TipoD) + numero + fine;
    }
}

QString claOI::FormattaImporto(const Amount& importo) {
    return oi::FormattaImporto(importo);
}

QString claOI::PulisciTesto(const QString& testo) {
    return oi::PulisciTesto(testo);
}

QString claOI::LeggiFlagOI(int codice) {
    return oi::LeggiFlagOI(*Globale::Run().cnAzienda, codice);
}

QString claOI::DescrizioneOI(const QString& codice) {
    return oi::DescrizioneOI(codice);
}

QString claOI::PathFlussi() const {
    const RunState& r = Globale::Run();
    QString radice = r.CartellaRadice;
    if (!radice.endsWith(u'/')) radice += u'/';
    return radice + u"OrdinativiInformatici/"_s + QString::number(r.AnnoCorrente) + u'/';
}

bool claOI::GeneraFlusso(qint16 TipoDoc, quint8 Serie, quint8 TipoD, qint32 NumReg, qint16 Op) {
    s_ = std::make_unique<Stato>();
    Stato& s = *s_;
    RunState& run = Globale::Run();
    if (!run.cnAzienda) {
        Seams::prompt().error(u"Errore: nessun ente aperto"_s);
        return false;
    }
    db::Connection& c = *run.cnAzienda;
    s.c = &c;
    s.anno = run.AnnoCorrente;
    s.tipoDoc = TipoDoc;
    s.serie = Serie;
    s.tipoD = TipoDoc == Distinta ? TipoD : 0;
    s.numReg = NumReg;
    s.parola = ParolaOperazione(Op < 0 || Op > 3 ? 0 : Op);
    bool salvato = false;
    try {
        db::Transaction t(c);
        const Soggetto soggetto = soggettoDelFlusso(s);
        std::optional<ContoCassa> cassa = leggiSoggetto(s, soggetto);
        if (!cassa || !impostazioniCassa(s, *cassa)) return false;
        // The root is attached once every order is written.
        std::unique_ptr<xmlNode, void (*)(xmlNode*)> radiceStaccata(nuovoDocumento(s), xmlFreeNode);
        identificativo_flusso = opzioniFlusso(s, Op);
        const QDateTime adesso = Seams::clock().now();
        scriviTestata(s, *cassa, identificativo_flusso, adesso);
        scriviOrdini(s, soggetto, adesso);
        if (!s.messaggi.isEmpty()) {
            // Findings cancel the generation.
            t.rollback();
            FinestraTesto::mostra(s.messaggi + kCrLf + u"... Generazione annullata!"_s, true);
            return false;
        }
        // The list's mark; the root joins the document.
        if (TipoDoc == Distinta)
            claDistinta::ImpostaFlussoOI(c, s.anno, Serie, TipoD, NumReg, identificativo_flusso);
        xmlDocSetRootElement(s.doc.get(), radiceStaccata.release());
        if (!valida(s, t)) return false;
        const QString cartella = PathFlussi();
        const std::optional<QByteArray> dati = scriviFlusso(s, t, cartella, identificativo_flusso);
        if (!dati) return false;
        salvato = true;
        vista(s, cartella, identificativo_flusso);
        copiaConsegna(*dati, identificativo_flusso);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
    return salvato;
}
