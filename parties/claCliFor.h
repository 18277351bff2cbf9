#pragma once
// A subject (customer, supplier, member, bank, public administration...): one
// row of table CliFor in public fields named after its columns, with the
// look-ups by code and by fiscal identifiers, the insert/update with the
// numbering of codes and of the numbers within a category, and the delete with
// its usage checks.
//
// Numbers are taken through the data layer's counter (db::NextNumber), seeded
// from the highest number in the table and locked until the write commits, so
// two workstations adding at once never get the same code or category number.

#include "common/values/Amount.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

namespace db {
class Connection;
}

// A condition that a caller adds to every query of CercaMulti: an SQL text
// beginning with " AND ", with its values bound ("?") and never pasted in.
struct CondizioneCliFor {
    QString sql;  // e.g. " AND Codice <> ?"
    QVariantList valori;
};

class claCliFor {
  public:
    // Stored columns.
    int Codice = 0;
    QString RagSoc, CodFisc, Piva, Presso, Indirizzo, Localita, Provincia, Nazione, IdPaese, Cap, Cellulare,
        Telefono, Fax, email, PEC, CodStato, CodPag, IBAN, BicSwift, Banca, Categoria;
    int Progressivo = 0;
    // The display name, built by every read: "C.12 - Alfa Srl" or "345 - Alfa Srl".
    QString RagSocExt;
    bool FlPersonaFisica = false, FlProfessionista = false, FlOrdine = false;
    int CollProf = 0;
    QString Tributo;
    Amount Ritenuta, CassaPrevidenza, INPS;
    QString CuCodiceEP;
    int CuCliForEP = 0;
    QString CuCodCatEP;
    Amount IVA;
    int Mastro = 0, Conto = 0, Partita = 0, CtpMastro = 0, CtpConto = 0, CtpPartita = 0;
    QString PdcFTipo;
    int PdcFTitolo = 0, PdcFCategoria = 0, PdcFCapitolo = 0, PdcFVoce = 0;
    bool SoggettoFPA = false;
    QString CodiceUfficioFPA, CodiceSDI, PecFattura;
    bool FlInvioAdE = false, FlSplitPayment = false;
    int CliForDelegato = 0;
    QString MacroCategoria;
    int Iscritti = 0;
    QString Note, Travaso, CodiceIscrizione;
    bool FlIscrittoAlbo = false, FlIscrittoElenco = false, FlIscrittoPraticanti = false;
    int NumIscrizione = 0;
    QString Settori, Cognome, Nome, Sesso, ComuneNascita, ProvinciaNascita;
    QString TitoloOnorifico;
    QDate DataNascita;  // invalid: unknown
    QString CodStatoNascita;
    // The subject's change stamp as read (common/db/Revisione.h); 0 for a new one.
    qint64 Revisione = 0;

    // Width of column RagSoc, set by Cerca and CercaMulti: importers compare the
    // first RagSocLen characters of a name from another system with RagSoc.
    int RagSocLen = 0;
    // "Mastro.Conto.Partita", set by a read when Partita is not 0.
    QString ContoCF;
    // The default counterpart as text ("300.1.2", or "U 1.2.3.4"), set by a read.
    QString ContoCtp;
    QString Stato, NoteHelpDesk;
    // Working totals of the journal entry window; never stored.
    Amount Importo, Partite, Impegni, Accertamenti, Mandati, Reversali;
    // The member's register number (NumIscrizione), for the callers that print it.
    int NumIscr = 0;

    QString ID() const { return id_; }
    // Only the first assignment takes effect.
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

    enum class EsitoCerca { Trovato, NonTrovato, Errore };
    // Loads the subject with that code. Not found, or the read failed: the fields
    // are cleared (a failed read is never reported as a subject found).
    [[nodiscard]] EsitoCerca Cerca(int Codice, db::Connection* cn = nullptr);

    // Finds a subject by fiscal code (11 or 16 characters), then VAT number (11),
    // then Travaso (or, with no Travaso, by the added condition alone). Risultato
    // 0: found and loaded; 2 or more: that many matched the last step that found
    // several, none loaded; -1: none found, or an error (fields cleared).
    struct EsitoCercaMulti {
        int Risultato = -1;
        bool trovato() const { return Risultato == 0; }
    };
    [[nodiscard]] EsitoCercaMulti CercaMulti(const QString& CodiceFiscale, const QString& PartitaIVA,
                                             const QString& Travaso, const CondizioneCliFor& AddWhere = {},
                                             bool flOkMultipli = false, db::Connection* cn = nullptr);

    enum class EsitoAggiorna { Scritto, NonScritto };
    // Writes the fields, all or nothing. flNuovo: a new row with Codice (when not
    // 0) or the next code, stored in the Codice field; otherwise the row with that
    // Codice is updated ("...(record non trovato)!" when there is none). An update
    // of a subject saved since it was read (its stamp moved past Revisione) is
    // refused with "Attenzione, l'anagrafica nr.<Codice> è stata modificata dopo il
    // caricamento: ricaricarla prima di salvare.", nothing written; otherwise the
    // stamp moves and Revisione keeps the new one.
    [[nodiscard]] EsitoAggiorna Aggiorna(bool flNuovo, int Codice, db::Connection* cn = nullptr);

    // Empties the fields, except RagSocExt, the default financial account, the
    // social-security body, RagSocLen, NumIscr and ID.
    void Clear();

    // The code of a new subject, inside the caller's transaction on c: one above the
    // highest, never handed to two sessions at once.
    static qint64 NuovoCodice(db::Connection& c);
    // The province code of a locality such as "Roma (RM)": the two characters
    // between its last "(" and its last ")" when these stand three apart; empty otherwise.
    static QString ProvinciaDaLocalita(const QString& localita);
    // Sets Provincia from Localita on the subjects whose province is empty, in one
    // transaction on c (inside the caller's when one is open); the subjects written
    // (their change stamps move).
    static int AggiornaProvince(db::Connection& c);
    // Sets the subject's account, on c and inside the caller's transaction; the
    // subject's change stamp moves.
    static void ImpostaConto(db::Connection& c, int Codice, int Mastro, int Conto, int Partita);
    // Sets the subject's register code (CodiceIscrizione), on c and inside the
    // caller's transaction.
    static void ImpostaCodiceIscrizione(db::Connection& c, int Codice, const QString& CodiceIscrizione);
    // The contacts of subject `vecchio` that `nuovo` lacks (by kind and contact)
    // copied to it, their description marked "-->> "; how many. On c and inside
    // the caller's transaction.
    static int CopiaContatti(db::Connection& c, qint32 vecchio, qint32 nuovo);
    // The mark of the subject's last export (Travaso), on c and inside the caller's transaction.
    static void ImpostaTravaso(db::Connection& c, int Codice, const QString& Travaso);
    // The highest Codice (0 when the table is empty, -1 on an error).
    qint64 MaxCodice(db::Connection* cn = nullptr) const;
    // The highest Progressivo of the category (0 when none, -1 on an error).
    qint64 MaxProgressivo(const QString& Categoria, db::Connection* cn = nullptr) const;

    enum class EsitoElimina { Eliminato, NonEliminato };
    // Deletes the subject after the usage checks and the user's confirmation, in
    // one transaction; the deletion is then passed to the child bodies.
    [[nodiscard]] EsitoElimina Elimina(int Codice, db::Connection* cn = nullptr);

    // The display name of a subject, as reads and the subject lists build it:
    // for the register body (customer code "KUVAS") the register code (or, in a
    // list, the code when that is empty); otherwise category and number when the
    // body shows categories and the subject has one, else the code; then " - "
    // and the name.
    static QString RagSocEstesa(int codice, const QString& categoria, int progressivo, const QString& ragSoc,
                                const QString& codiceIscrizione, bool elenco);
    // Whether the body is the one whose members come from its external register.
    static bool EnteKUVAS();
    // The display names of the given subjects (as Cerca builds them) read in one
    // statement, by code; a code with no subject is left out.
    static QHash<int, QString> RagSocEstese(const QList<int>& codici, db::Connection* cn = nullptr);

    // Every field by its name, for callers that read the subject by name.
    QVariantMap Valori() const;

    // The member import of the body coded KUVAS: the members of its external
    // register (parameter "ExtAlboConnectionString": a database file or a server
    // text), all of them or those changed since the last completed import (the
    // parameter's note), created as subjects of category "C" or refreshed, matched
    // by their register identifier (Travaso) and register code. Progress goes to
    // the progress seam; oDenominazione, when given, is told the name of each
    // member and an empty text at the end. True when the import ran to its end.
    bool AggiornaIscrittiKUVAS(const std::function<void(const QString&)>& oDenominazione = {},
                               db::Connection* cn = nullptr);

  private:
    QString id_;
};
