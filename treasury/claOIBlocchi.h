#pragma once
// The blocks of the XML order flow (claOI): one collection order (reversale),
// one payment order (mandato), and the pieces both share (payment kind and
// stamp duty, the link between a payment order and its withholding collection
// order, budget data, provisional receipts, destination, postal account, party
// data). Every finding goes to the flow's message text, which cancels the
// generation at the end of the scan; a few findings end the scan at once.

#include "charts/claPdcF.h"
#include "common/values/Amount.h"
#include "parties/claCliFor.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVector>

#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Connection;
class Query;
}  // namespace db

namespace oi {

// One order as read for the flow.
struct Ordine {
    bool mandato = false;
    int Anno = 0, Serie = 0, NumReg = 0;
    QDate DataReg;
    std::optional<QDate> DataVal;
    Amount Totale;
    int TipPag = 0;
    int CliFor = 0;
    QString CodBollo, CodSpese, Note, TagOI;
    std::optional<QString> Descrizione;  // nullopt: Null
    std::optional<QString> Provvisorio;  // nullopt: Null
    std::optional<int> AnnoR, SerieR, Reversale;
    std::optional<int> AnnoD, SerieD, TipoD, Distinta;
    // The columns Da reads, in its order (the payment orders' link columns last).
    static QString Colonne(bool mandato);
    static Ordine Da(const db::Query& q, bool mandato);
};

// The other order of a withholding link, as the presence check reads it.
struct Collegato {
    Amount Totale;
    int NumReg = 0;
    std::optional<int> AnnoD, SerieD, TipoD, Distinta;
};

// The state of one generation shared by the blocks.
struct Flusso {
    db::Connection* c = nullptr;
    int anno = 0;
    qint16 tipoDoc = 0;  // 0 list, 1 payment order, 2 collection order
    int serie = 0, tipoD = 0, numReg = 0;
    QString parola;  // the operation word
    QString evidenza, tesoreria;
    bool dataScadenza = false;
    bool conDestinazione = false;
    QString destinazione;
    QString messaggi;    // findings, each ended by CR LF
    bool fermo = false;  // a finding ended the scan
    // The withholding register: collection orders that compensate a payment
    // order, filled while the collection orders are written.
    struct Ritenuta {
        Amount totale;
        int numero = 0;
    };
    QVector<Ritenuta> registro;
    struct LiberaDoc {
        void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    };
    std::unique_ptr<xmlDoc, LiberaDoc> doc;
    xmlNode* radice = nullptr;
    // Read once per generation: the parties and the payment kinds of the payment types.
    QHash<int, std::pair<claCliFor, bool>> parti;
    QHash<int, QString> tipiPagamento;
    // The linked orders of a whole section, read by one statement ("anno/serie/numero" of the order).
    QHash<QString, QVector<Collegato>> collegatiM, collegatiR;
    bool collegatiMLetti = false, collegatiRLetti = false;
    // The budget data of a whole section (by "anno/serie/numero"): the rows
    // without commitment or assessment, the rows summed by chapter.
    struct Capitolo {
        QString tipo;
        int titolo = 0, categoria = 0, capitolo = 0, voce = 0;
        bool residuo = false;
        QDate dataRif;
        Amount importo;
    };
    struct Bilanci {
        QHash<QString, int> senzaLegame;
        QHash<QString, QVector<Capitolo>> capitoli;
        bool letti = false;
    };
    Bilanci bilancioM, bilancioR;
    // The chart accounts of the chapters, read once each ("tipo.titolo.categoria.capitolo.voce").
    QHash<QString, std::pair<claPdcF, bool>> conti;
    // The CIGs of the rows of a whole section of payment orders (by "anno/serie/numero").
    QHash<QString, QStringList> cigPrimaNota, cigImpegni;
    bool cigLetti = false;

    void Trovato(const QString& riga);
};

// A child element holding the text (escaped once by the writer).
xmlNode* Testo(xmlNode* padre, const char* nome, const QString& testo);
xmlNode* Nodo(xmlNode* padre, const char* nome);

QString FormattaImporto(const Amount& importo);
QString PulisciTesto(const QString& testo);
QString LeggiFlagOI(db::Connection& c, int codice);
QString DescrizioneOI(const QString& codice);

// The values prepared for one order before its block (payment kind, stamp duty,
// notes, link role).
struct StatoOrdine {
    QString tipo;  // payment-kind code
    QString bollo;
    QString causaleEsenzione;
    QString notaLibera;
    // Compensante: the withholding side (the flow's kind "CO"); Portante: the
    // order carries the other (ritenute, mandato_associato).
    enum Ruolo { Nessuno, Compensante, Portante } ruolo = Nessuno;
    int collegato = 0;  // the linked order's number
};
StatoOrdine Prepara(Flusso& f, const Ordine& o);
// Reads the linked orders of every order of a section (the condition on the
// section's table, aliased o) at once; without it each order reads its own.
void LeggiCollegati(Flusso& f, bool mandati, const QString& dove, const QVariantList& valori);
QVector<Collegato> Collegati(Flusso& f, const Ordine& o);
// The key of an order in the section maps: "anno/serie/numero".
QString ChiaveOrdine(int anno, int serie, int num);
// Reads the budget data of the rows of every order of a section (the condition
// on the section's table, aliased o) at once, when the treasury codes them;
// without it each order reads its own.
void LeggiBilancio(Flusso& f, bool mandati, const QString& dove, const QVariantList& valori);
// Reads the CIGs of the rows of every payment order of a section (the
// condition on Mandati, aliased o) at once; without it each order reads its own.
void LeggiCig(Flusso& f, const QString& dove, const QVariantList& valori);

// The sub-blocks, appended to padre.
void Bilancio(Flusso& f, const Ordine& o, xmlNode* padre);  // may end the scan
void Sospesi(Flusso& f, const Ordine& o, xmlNode* padre);
void Bollo(Flusso& f, const Ordine& o, const StatoOrdine& s, xmlNode* padre);
void Destinazione(const Flusso& f, xmlNode* padre);
void NumeroCCP(Flusso& f, const Ordine& o, const StatoOrdine& s, xmlNode* padre);

// A party block: its suffix, whether it has the VAT number, whether the country
// is always written, whether the tax code is written, the finding of a foreign
// party without country.
struct DatiParte {
    QString suffisso;
    bool conPiva = false;
    bool statoSempre = false;
    bool codiceFiscale = true;
    QString mancaNazione;
};
// dopoStato runs between the country and the VAT number.
void Parte(Flusso& f, xmlNode* padre, const DatiParte& p, const claCliFor& cf,
           const std::function<void()>& dopoStato);
// Loads the party (once per generation); a failed read is an error of the generation.
claCliFor::EsitoCerca CercaParte(Flusso& f, int codice, claCliFor& cf);

void ScriviReversale(Flusso& f, const Ordine& o);
void ScriviMandato(Flusso& f, const Ordine& o);

}  // namespace oi
