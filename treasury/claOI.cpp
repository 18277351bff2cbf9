#include "treasury/claOI.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/Statistiche.h"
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

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
// The orders of a flow from which their tables' statistics are taken first.
constexpr qsizetype kOrdiniStatistiche = 1000;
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

// The root of the flows folders (one per year), ending with '/'.
QString radiceFlussi() {
    QString radice = Globale::Run().CartellaRadice;
    if (!radice.endsWith(u'/')) radice += u'/';
    return radice + u"OrdinativiInformatici/"_s;
}

// The lock of the flows folders, on a file of their root: shared while a flow
// writes its file, commits its marks and renames the file; exclusive while the
// interrupted flows are resolved, so that a flow still being saved by another
// session is never taken for one interrupted. The system drops it with the
// process that held it.
class BloccoFlussi {
  public:
    BloccoFlussi(bool esclusivo, bool attendi) {
        const QByteArray f = QFile::encodeName(radiceFlussi() + u".blocco"_s);
        fd_ = ::open(f.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        const int modo = (esclusivo ? LOCK_EX : LOCK_SH) | (attendi ? 0 : LOCK_NB);
        int rc;
        do {
            rc = ::flock(fd_, modo);
        } while (rc != 0 && errno == EINTR);
        preso_ = rc == 0;
    }
    ~BloccoFlussi() {
        if (fd_ >= 0) ::close(fd_);
    }
    BloccoFlussi(const BloccoFlussi&) = delete;
    BloccoFlussi& operator=(const BloccoFlussi&) = delete;
    bool preso() const { return preso_; }

  private:
    int fd_ = -1;
    bool preso_ = false;
};

// What an interrupted flow file says of itself: the entity, the year, the
// creation time and, for each order, its kind, operation and number.
struct FlussoInterrotto {
    bool leggibile = false;
    QString ente, creazione;
    int anno = 0;
    struct Voce {
        bool mandato = true;
        QString parola;
        int numero = 0;
    };
    QVector<Voce> ordini;
};

QString testoFiglio(xmlNode* padre, const char* nome) {
    for (xmlNode* n = padre->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome)) {
            xmlChar* t = xmlNodeGetContent(n);
            const QString out = QString::fromUtf8(reinterpret_cast<const char*>(t)).trimmed();
            xmlFree(t);
            return out;
        }
    return {};
}

FlussoInterrotto leggiInterrotto(const QString& file) {
    FlussoInterrotto f;
    const QByteArray nome = QFile::encodeName(file);
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadFile(nome.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    xmlNode* radice = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!radice || !xmlStrEqual(radice->name, BAD_CAST "flusso_ordinativi")) return f;
    f.leggibile = true;
    f.ente = testoFiglio(radice, "codice_ente");
    f.anno = testoFiglio(radice, "esercizio").toInt();
    // The time the marks were written with: the header's, without its zone.
    f.creazione = testoFiglio(radice, "data_ora_creazione_flusso").left(19);
    for (xmlNode* n = radice->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        const bool mandato = xmlStrEqual(n->name, BAD_CAST "mandato");
        if (!mandato && !xmlStrEqual(n->name, BAD_CAST "reversale")) continue;
        f.ordini.push_back({mandato, testoFiglio(n, "tipo_operazione"),
                            testoFiglio(n, mandato ? "numero_mandato" : "numero_reversale").toInt()});
    }
    return f;
}

// Whether an order of the flow carries the flow's mark: committed with it.
bool segnato(db::Connection& c, const FlussoInterrotto& f) {
    if (f.creazione.isEmpty()) return false;
    for (const FlussoInterrotto::Voce& v : f.ordini) {
        db::Query q = c.query(u"SELECT TagOI FROM "_s + (v.mandato ? u"Mandati"_s : u"Reversali"_s) +
                                  u" WHERE Anno = ? AND NumReg = ?"_s,
                              {f.anno, v.numero});
        while (q.next())
            if (Globale::LeggiTagOI(q.text(0), v.parola) == f.creazione) return true;
    }
    return false;
}

}  // namespace

struct claOI::Stato : oi::Flusso {};

void claOI::RiprendiFlussi() {
    RunState& run = Globale::Run();
    if (!run.cnAzienda || run.CartellaRadice.isEmpty()) return;
    const QDir radice(radiceFlussi());
    if (!radice.exists()) return;
    QStringList interrotti;
    for (const QString& anno : radice.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& f : QDir(radice.filePath(anno)).entryList({u"*.xml.nuovo"_s}, QDir::Files))
            interrotti << radice.filePath(anno) + u'/' + f;
    if (interrotti.isEmpty()) return;
    try {
        const BloccoFlussi blocco(true, false);
        if (!blocco.preso()) return;  // a flow is being saved: its file is not interrupted
        db::Connection& c = *run.cnAzienda;
        const QString codFisc = c.scalar(u"SELECT CodFisc FROM Ente"_s).toString().trimmed();
        for (const QString& nuovo : interrotti) {
            const FlussoInterrotto f = leggiInterrotto(nuovo);
            // Another entity's flow is left to it.
            if (f.leggibile && f.ente != codFisc) continue;
            if (f.leggibile && segnato(c, f)) {
                const QString file = nuovo.chopped(6);
                FilePrivati::Sostituisci(nuovo, file);
                Seams::prompt().info(u"Completato il flusso interrotto: creato il file "_s +
                                     QDir::toNativeSeparators(file));
            } else {
                QFile::remove(nuovo);
            }
        }
    } catch (const std::exception& e) {
        Errori::Registra(e, u"Ripresa dei flussi OI"_s);
    }
}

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

namespace {

// One generation of a flow, as the steps GeneraFlusso calls in order. A step
// that returns false has shown why and ends the generation. The steps only
// read until the file is saved: the marks of the orders and of the list are
// gathered and written in the one transaction of the save, so that every
// question and message of the generation comes with no transaction open.
class GenerazioneFlusso {
  public:
    GenerazioneFlusso(claOI& oi, claOI::Stato& s, bool& salvato, qint16 op)
        : oi_(oi), s_(s), c_(*s.c), salvato_(salvato), op_(op) {}

    // The subject, the list or the order: its cash account.
    bool LeggiContoDelSoggetto() {
        const QString tabella = s_.tipoDoc == claOI::Mandato     ? u"Mandati"_s
                                : s_.tipoDoc == claOI::Reversale ? u"Reversali"_s
                                                                 : u"Distinte"_s;
        dove_ = u" WHERE Anno = ? AND Serie = ?"_s;
        chiave_ = {s_.anno, int(s_.serie)};
        if (s_.tipoDoc == claOI::Distinta) {
            dove_ += u" AND Tipo = ?"_s;
            chiave_ << int(s_.tipoD);
        }
        dove_ += u" AND NumReg = ?"_s;
        chiave_ << s_.numReg;
        db::Query q = c_.query(u"SELECT Mastro, Conto, Partita FROM "_s + tabella + dove_, chiave_);
        if (!q.next()) {
            Seams::prompt().error(u"Attenzione, Distinta o documento non trovati!"_s);
            return false;
        }
        mcp_ = QString::number(q.toInt(u"Mastro"_s)) + u'.' + QString::number(q.toInt(u"Conto"_s)) + u'.' +
               QString::number(q.toInt(u"Partita"_s));
        return true;
    }

    // The settings of the cash account and of the entity; every missing one is named.
    bool LeggiDatiBancaEEnte() {
        claAbilitazioni& ab = Globale::Abilitazioni();
        abi_ = ab.ABI_PdcEP(mcp_);
        claEnte ente;
        if (ente.Load(&c_) == claEnte::EsitoLoad::Errore) return false;
        codFisc_ = ente.CodFisc;
        descrizioneEnte_ = ab.OI_Ente();
        codiceEnteBT_ = ab.OI_PdcEP(mcp_);
        QString mancanti;
        if (abi_.isEmpty()) mancanti += u"Codice ABI della Banca non definito!"_s + kCrLf;
        if (codFisc_.isEmpty()) mancanti += u"Codice Fiscale Ente non inserito!"_s + kCrLf;
        if (descrizioneEnte_.isEmpty()) mancanti += u"Descrizione Ente non inserita!"_s + kCrLf;
        if (codiceEnteBT_.isEmpty()) mancanti += u"Codice Ente presso la Banca non definito!"_s + kCrLf;
        if (!mancanti.isEmpty()) {
            Seams::prompt().error(mancanti);
            return false;
        }
        s_.evidenza = ab.OI_Evidenza(mcp_);
        s_.tesoreria = ab.OI_Tesoreria();
        return true;
    }

    // The document; the root is attached once every order is written.
    void CreaDocumento() {
        s_.doc.reset(xmlNewDoc(BAD_CAST "1.0"));
        xmlAddChild(reinterpret_cast<xmlNode*>(s_.doc.get()),
                    xmlNewDocPI(s_.doc.get(), BAD_CAST "xml-stylesheet",
                                BAD_CAST "type=\"text/xsl\" href=\"./ORDINATIVI_3.05.XSLT\""));
        radice_.reset(xmlNewDocNode(s_.doc.get(), nullptr, BAD_CAST "flusso_ordinativi", nullptr));
        s_.radice = radice_.get();
    }

    // The options of the flow and its identifier.
    void LeggiOpzioniEIdentificativo() {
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
        s_.dataScadenza = haTag(u"DataScadenza"_s);
        s_.conDestinazione = haTag(u"Destinazione"_s);
        s_.destinazione = valoreTag(u"Destinazione"_s);
        oi_.identificativo_flusso = claOI::IdentificativoFlusso(
            s_.tipoDoc, s_.anno, s_.serie, s_.tipoD, s_.numReg, op_, haTag(u"NumerazioneIntesa"_s));
    }

    // The header.
    void ScriviTestata() {
        xmlNode* root = radice_.get();
        adesso_ = Seams::clock().now();
        oi::Testo(root, "codice_ABI_BT", abi_);
        oi::Testo(root, "identificativo_flusso", oi_.identificativo_flusso);
        oi::Testo(root, "data_ora_creazione_flusso",
                  adesso_.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + u"+01:00"_s);
        oi::Testo(root, "codice_ente", codFisc_);
        oi::Testo(root, "descrizione_ente", descrizioneEnte_);
        oi::Testo(root, "codice_ente_BT", codiceEnteBT_);
        oi::Testo(root, "esercizio", QString::number(s_.anno));
    }

    // Collection orders, then payment orders: each written, and its mark with
    // the operation and the creation time kept for the save.
    void ScriviESegnaOrdini() {
        QVector<oi::Ordine> reversali, mandati;
        if (s_.tipoDoc == claOI::Distinta) {
            const QString doveDistinta = u" WHERE AnnoD = ? AND SerieD = ? AND TipoD = ? AND Distinta = ?"_s;
            const QVariantList chiaveDistinta{s_.anno, int(s_.serie), int(s_.tipoD), s_.numReg};
            reversali = leggiSezione(c_, false, doveDistinta, chiaveDistinta);
            mandati = leggiSezione(c_, true, doveDistinta, chiaveDistinta);
            const QString doveO = u" WHERE o.AnnoD = ? AND o.SerieD = ? AND o.TipoD = ? AND o.Distinta = ?"_s;
            oi::LeggiCollegati(s_, false, doveO, chiaveDistinta);
            oi::LeggiCollegati(s_, true, doveO, chiaveDistinta);
            oi::LeggiCig(s_, doveO, chiaveDistinta);
            oi::LeggiBilancio(s_, false, doveO, chiaveDistinta);
            oi::LeggiBilancio(s_, true, doveO, chiaveDistinta);
        } else if (s_.tipoDoc == claOI::Reversale) {
            reversali = leggiSezione(c_, false, dove_, chiave_);
        } else {
            mandati = leggiSezione(c_, true, dove_, chiave_);
        }
        PrendiStatisticheSeMolti(reversali.size(), mandati.size());
        const auto segna = [&](const oi::Ordine& o) {
            segni_.push_back({o.mandato ? TipoOrdine::Mandato : TipoOrdine::Reversale, o.Anno, o.Serie,
                              o.NumReg, o.TagOI});
        };
        for (const oi::Ordine& o : reversali) {
            if (s_.fermo) break;
            oi::ScriviReversale(s_, o);
            segna(o);
        }
        for (const oi::Ordine& o : mandati) {
            if (s_.fermo) break;
            oi::ScriviMandato(s_, o);
            segna(o);
        }
    }

    // A flow of many orders takes the statistics of their tables first: orders
    // just written in bulk would otherwise have the reads that follow, and the
    // keyed mark of each order, planned on what the tables held before (on the
    // server a whole scan of the table for every mark).
    void PrendiStatisticheSeMolti(qsizetype reversali, qsizetype mandati) {
        if (reversali + mandati < kOrdiniStatistiche) return;
        for (const auto& [n, testa] :
             {std::pair{reversali, u"Reversali"_s}, std::pair{mandati, u"Mandati"_s}})
            if (n > 0) {
                db::Statistiche::Prendi(c_, testa);
                db::Statistiche::Prendi(c_, testa + u"Righe"_s);
            }
    }

    // Findings cancel the generation: they are shown in the text window.
    bool ControllaRilievi() {
        if (s_.messaggi.isEmpty()) return true;
        FinestraTesto::mostra(s_.messaggi + kCrLf + u"... Generazione annullata!"_s, true);
        return false;
    }

    // The root joins the document.
    void ChiudiDocumento() { xmlDocSetRootElement(s_.doc.get(), radice_.release()); }

    // The schema: the treasurer's in the reports folder, else the shipped one.
    bool ValidaControSchema() {
        const QString schema = Globale::PercorsoFileStampa(kNomeSchema, u".XSD"_s);
        if (schema.isEmpty()) {
            Seams::prompt().error(u"Errore: schema non trovato ("_s + Globale::Run().CartellaReport +
                                  kNomeSchema + u".XSD)"_s);
            return false;
        }
        QString esito;
        if (!claXML().Validation(s_.doc.get(), schema, esito)) {
            if (!esito.isEmpty())
                FinestraTesto::mostra(esito + kCrLf + u"... Generazione annullata!"_s, true);
            return false;
        }
        return true;
    }

    // The flows folder of the year.
    bool CreaCartellaFlussi() {
        cartella_ = oi_.PathFlussi();
        try {
            FilePrivati::CreaCartella(cartella_);
        } catch (const InfrastructureError&) {
            Seams::prompt().error(u"Errore durante la creazione delle cartelle necessarie!"_s);
            return false;
        }
        return true;
    }

    // An existing flow of the same identifier is overwritten only on a Yes.
    bool ConfermaSovrascrittura() {
        file_ = cartella_ + oi_.identificativo_flusso + u".xml"_s;
        if (QFileInfo::exists(file_) &&
            Seams::prompt().message(u"Attenzione esiste già un file con lo stesso indicativo di flusso!"_s +
                                        kCrLf + u"Vuoi sovrascrivere il flusso esistente?"_s,
                                    Buttons::YesNo, Icon::Question) != Answer::Yes)
            return false;
        return true;
    }

    // The marks, then the file: written together or not at all.
    void SalvaFileEConfermaSegni() {
        xmlChar* testo = nullptr;
        int lunghezza = 0;
        xmlDocDumpFormatMemoryEnc(s_.doc.get(), &testo, &lunghezza, "UTF-8", 1);
        if (!testo) throw InfrastructureError(u"Documento del flusso non serializzabile"_s);
        dati_ = QByteArray(reinterpret_cast<const char*>(testo), lunghezza);
        xmlFree(testo);
        // On the disk beside its place first; renamed into it once the marks are
        // committed (one sync of the file, one of its folder).
        const QString nuovo = file_ + u".nuovo"_s;
        // Held until the file is in its place: no other session takes it for interrupted.
        blocco_.emplace(false, true);
        db::Transaction t(c_);
        const QString riga = adesso_.toString(Qt::ISODate);
        for (const Segno& g : segni_)
            DocumentoOrdine::AggiungiTagOI(c_, g.tipo, g.anno, g.serie, g.numReg, s_.parola, riga, &g.letto);
        if (s_.tipoDoc == claOI::Distinta)
            claDistinta::ImpostaFlussoOI(c_, s_.anno, s_.serie, s_.tipoD, s_.numReg,
                                         oi_.identificativo_flusso);
        FilePrivati::ScriviSuDisco(nuovo, dati_);
        try {
            t.commit();
        } catch (...) {
            QFile::remove(nuovo);
            throw;
        }
        FilePrivati::Rinomina(nuovo, file_);
        salvato_ = true;
        Seams::prompt().info(u"Creato il file "_s + QDir::toNativeSeparators(file_));
    }

    // The view, from the document in memory (the file holds the same).
    void CreaVisualizzazione() {
        const QString foglio = Globale::PercorsoFileStampa(kNomeSchema, u".XSLT"_s);
        if (foglio.isEmpty() || !claXML().Transformation(s_.doc.get(), file_, foglio,
                                                         cartella_ + oi_.identificativo_flusso + u".htm"_s))
            Seams::prompt().warning(u"Attenzione, creazione della visualizzazione non riuscita!"_s);
    }

    // The hand-over copy, when a hand-over folder is set.
    void CopiaNellaCartellaDiConsegna() {
        const QString consegna = Globale::Abilitazioni().OI_PathFlusso();
        if (consegna.isEmpty()) return;
        const QString copia = QDir::cleanPath(consegna + u'/' + oi_.identificativo_flusso + u".xml"_s);
        const QFileInfo dir(consegna);
        QSaveFile out(copia);
        if (!dir.isDir() || !dir.isWritable()) {
            Seams::prompt().error(u"Errore: la cartella "_s + QDir::toNativeSeparators(consegna) +
                                  u" non esiste o non è scrivibile; il file "_s +
                                  QDir::toNativeSeparators(copia) + u" non è stato copiato"_s);
        } else if (!out.open(QIODevice::WriteOnly) || out.write(dati_) != dati_.size() || !out.commit()) {
            Seams::prompt().error(u"Errore: "_s + out.errorString() + u" ("_s +
                                  QDir::toNativeSeparators(copia) + u')');
        } else {
            Seams::prompt().info(u"Copiato il file "_s + QDir::toNativeSeparators(copia));
        }
    }

  private:
    claOI& oi_;
    claOI::Stato& s_;
    db::Connection& c_;
    bool& salvato_;
    qint16 op_;
    // The subject's condition and key, its cash account "mastro.conto.partita".
    QString dove_;
    QVariantList chiave_;
    QString mcp_;
    QString abi_, codFisc_, descrizioneEnte_, codiceEnteBT_;
    // The root while it is not yet the document's.
    std::unique_ptr<xmlNode, void (*)(xmlNode*)> radice_{nullptr, xmlFreeNode};
    QDateTime adesso_;
    QString cartella_, file_;
    QByteArray dati_;
    // The marks of the orders written, for the save: each names the text it was read with.
    struct Segno {
        TipoOrdine tipo;
        int anno, serie, numReg;
        QString letto;
    };
    std::vector<Segno> segni_;
    // The flows folder's shared lock, from the file's write to the end of the generation.
    std::optional<BloccoFlussi> blocco_;
};

}  // namespace

bool claOI::GeneraFlusso(qint16 TipoDoc, quint8 Serie, quint8 TipoD, qint32 NumReg, qint16 Op) {
    s_ = std::make_unique<Stato>();
    Stato& s = *s_;
    RunState& run = Globale::Run();
    if (!run.cnAzienda) {
        Seams::prompt().error(u"Errore: nessun ente aperto"_s);
        return false;
    }
    s.c = run.cnAzienda.get();
    s.anno = run.AnnoCorrente;
    s.tipoDoc = TipoDoc;
    s.serie = Serie;
    s.tipoD = TipoDoc == Distinta ? TipoD : 0;
    s.numReg = NumReg;
    s.parola = ParolaOperazione(Op < 0 || Op > 3 ? 0 : Op);
    bool salvato = false;
    // A flow an earlier run left between its commit and its rename is finished first.
    RiprendiFlussi();
    try {
        GenerazioneFlusso g(*this, s, salvato, Op);
        if (!g.LeggiContoDelSoggetto() || !g.LeggiDatiBancaEEnte()) return false;
        g.CreaDocumento();
        g.LeggiOpzioniEIdentificativo();
        g.ScriviTestata();
        g.ScriviESegnaOrdini();
        if (!g.ControllaRilievi()) return false;
        g.ChiudiDocumento();
        if (!g.ValidaControSchema() || !g.CreaCartellaFlussi() || !g.ConfermaSovrascrittura()) return false;
        g.SalvaFileEConfermaSegni();
        g.CreaVisualizzazione();
        g.CopiaNellaCartellaDiConsegna();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Errore: "_s + QString::fromUtf8(e.what()));
    }
    return salvato;
}
