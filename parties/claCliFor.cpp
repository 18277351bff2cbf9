/*
 * Reads, searches, saves and deletes the subjects stored in CliFor, and imports members into it
 * from an external register. Tables of column names and member pointers drive the SELECT, the
 * reading of a row and the map of values, and most of the writing, so these steps share one list
 * of columns. A search fills the object from a row; a save checks the revision that the search
 * read, takes any missing numbers and writes the row in one transaction. The import runs the same
 * search and save for each member.
 */
#include "parties/claCliFor.h"

#include "body/ErroreComune.h"
#include "body/Sincronizzazione.h"
#include "body/claEnte.h"
#include "common/db/ApriDb.h"
#include "common/db/Catalogo.h"
#include "common/db/Db.h"
#include "common/db/DopoTransazione.h"
#include "common/db/Revisione.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/values/Dates.h"
#include "parties/ValoriAnagrafiche.h"
#include "shell/claAbilitazioni.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Width of a text column of CliFor (0 for a long text, which is never cut).
int larghezzaColonnaCliFor(const QString& colonna) {
    // A column the catalogue does not know also gives 0, so its text is passed on uncut.
    const Catalogo::Colonna* c = Catalogo::column(u"CliFor"_s, colonna);
    return c && c->type == FieldType::Text ? c->size : 0;
}

QString taglia(const QString& colonna, const QString& testo) {
    // A text in a column 40 wide is cut to its first 40 characters; with width 0 it is returned
    // whole.
    const int n = larghezzaColonnaCliFor(colonna);
    return n > 0 && testo.size() > n ? testo.left(n) : testo;
}

using valori_anagrafiche::nullSeVuoto;

// For numbers where zero or less means "none": 5 is stored as 5, while 0 and -1 are both stored as
// null.
QVariant nullSeNonPositivo(int n) {
    return n > 0 ? QVariant(n) : QVariant();
}

// The condition is separate from the number, so that one field can decide for a whole group:
// scriviRiga passes the test on Mastro for Conto and Partita too.
QVariant nullSe(bool vuoto, int n) {
    return vuoto ? QVariant() : QVariant(n);
}

// The texts read trimmed of blanks; the others are read as stored.
struct Testo {
    const char* colonna;
    QString claCliFor::*membro;
    // Applies to reading only: scriviRiga writes the field as it stands, blanks included.
    bool rifila;
    bool tagliato;  // cut to the column's width when written
};

// clang-format off
const Testo kTesti[] = {
    {"RagSoc", &claCliFor::RagSoc, true, true},
    {"CodFisc", &claCliFor::CodFisc, true, false},
    {"PIVA", &claCliFor::Piva, true, false},
    {"Presso", &claCliFor::Presso, true, true},
    {"Indirizzo", &claCliFor::Indirizzo, true, true},
    {"Localita", &claCliFor::Localita, true, true},
    {"Provincia", &claCliFor::Provincia, true, true},
    {"Nazione", &claCliFor::Nazione, true, true},
    {"IdPaese", &claCliFor::IdPaese, true, false},
    {"Cap", &claCliFor::Cap, true, true},
    {"Cellulare", &claCliFor::Cellulare, true, true},
    {"Telefono", &claCliFor::Telefono, true, true},
    {"Fax", &claCliFor::Fax, true, true},
    {"email", &claCliFor::email, true, true},
    {"PEC", &claCliFor::PEC, true, true},
    {"CodStato", &claCliFor::CodStato, true, false},
    {"IBAN", &claCliFor::IBAN, false, true},
    {"BicSwift", &claCliFor::BicSwift, false, true},
    {"Banca", &claCliFor::Banca, false, true},
    {"Tributo", &claCliFor::Tributo, false, false},
    {"CuCodiceEP", &claCliFor::CuCodiceEP, false, false},
    {"CuCodCatEP", &claCliFor::CuCodCatEP, false, false},
    {"CodiceUfficioFPA", &claCliFor::CodiceUfficioFPA, false, false},
    {"CodiceSDI", &claCliFor::CodiceSDI, false, false},
    {"PecFattura", &claCliFor::PecFattura, false, false},
    {"MacroCategoria", &claCliFor::MacroCategoria, false, false},
    {"Note", &claCliFor::Note, false, true},
    {"Travaso", &claCliFor::Travaso, false, true},
    {"Settori", &claCliFor::Settori, true, true},
    {"TitoloOnorifico", &claCliFor::TitoloOnorifico, true, true},
    {"Cognome", &claCliFor::Cognome, true, true},
    {"Nome", &claCliFor::Nome, true, true},
    {"Sesso", &claCliFor::Sesso, true, true},
    {"ComuneNascita", &claCliFor::ComuneNascita, true, true},
    {"ProvinciaNascita", &claCliFor::ProvinciaNascita, true, true},
    {"CodStatoNascita", &claCliFor::CodStatoNascita, true, false},
    {"Stato", &claCliFor::Stato, false, false},
    {"NoteHelpDesk", &claCliFor::NoteHelpDesk, false, false},
};

// An integer column and its field. The rows below extend the SELECT, the reading and Valori(), but
// not the writing: scriviRiga names each number itself because their rules for null differ. A new
// number must therefore be added there as well.
struct Numero {
    const char* colonna;
    int claCliFor::* membro;
};
const Numero kNumeri[] = {
    {"Codice", &claCliFor::Codice}, {"Progressivo", &claCliFor::Progressivo},
    {"CollProf", &claCliFor::CollProf}, {"CuCliForEP", &claCliFor::CuCliForEP},
    {"Mastro", &claCliFor::Mastro}, {"Conto", &claCliFor::Conto}, {"Partita", &claCliFor::Partita},
    {"CtpMastro", &claCliFor::CtpMastro}, {"CtpConto", &claCliFor::CtpConto},
    {"CtpPartita", &claCliFor::CtpPartita}, {"PdcFTitolo", &claCliFor::PdcFTitolo},
    {"PdcFCategoria", &claCliFor::PdcFCategoria}, {"PdcFCapitolo", &claCliFor::PdcFCapitolo},
    {"PdcFVoce", &claCliFor::PdcFVoce}, {"CliForDelegato", &claCliFor::CliForDelegato},
    {"Iscritti", &claCliFor::Iscritti}, {"NumIscrizione", &claCliFor::NumIscrizione},
};

// A yes/no column and its field. Unlike the numbers, flags are also written by looping over their
// table, so a new row here reaches the SELECT, the reading, the writing and Valori() together.
struct Flag {
    const char* colonna;
    bool claCliFor::* membro;
};
const Flag kFlagCliFor[] = {
    {"FlPersonaFisica", &claCliFor::FlPersonaFisica}, {"FlProfessionista", &claCliFor::FlProfessionista},
    {"FlOrdine", &claCliFor::FlOrdine}, {"SoggettoFPA", &claCliFor::SoggettoFPA},
    {"FlInvioAdE", &claCliFor::FlInvioAdE}, {"FlSplitPayment", &claCliFor::FlSplitPayment},
    {"FlIscrittoAlbo", &claCliFor::FlIscrittoAlbo}, {"FlIscrittoElenco", &claCliFor::FlIscrittoElenco},
    {"FlIscrittoPraticanti", &claCliFor::FlIscrittoPraticanti},
};

// Percentages are held as Amount and, like the flags, are read and written through their table
// alone.
struct PercentualeCliFor {
    const char* colonna;
    Amount claCliFor::* membro;
};
const PercentualeCliFor kPercentualiCliFor[] = {
    {"Ritenuta", &claCliFor::Ritenuta}, {"CassaPrevidenza", &claCliFor::CassaPrevidenza},
    {"INPS", &claCliFor::INPS}, {"IVA", &claCliFor::IVA},
};

// The tables whose rows name a subject, in the order of the checks, and the word of the message.
struct Uso {
    const char* tabella;
    const char* parola;
};
// Elimina() counts the rows of each table by its CliFor column and stops at the first table in
// use, so the order decides which word the user sees. The two PrimaNota tables of the general
// ledger share one word.
const Uso kUsi[] = {
    {"Determinazioni", "Determinazioni"}, {"Accertamenti", "Accertamenti"}, {"Impegni", "Impegni"},
    {"Mandati", "Mandati"}, {"Reversali", "Reversali"}, {"PrimaNotaFin", "Primanota finanziaria"},
    {"PrimaNotaRighe", "Primanota"}, {"PrimaNotaTesta", "Primanota"}, {"Ricevute", "Ricevute o Fatture"},
    {"ContrattiCIG", "Contratti CIG"}, {"Documenti", "Documenti"},
};
// clang-format on

QString colonna(const char* c) {
    return QString::fromLatin1(c);
}

QString movimentata(const QString& parola) {
    return u"Impossibile eliminare: Anagrafica movimentata su "_s + parola + u'!';
}

// Reads the current row into the fields and builds the derived texts.
// The columns a read takes, in the order leggiRiga reads them by position.
const QString& selezione() {
    // The text is built at the first call and reused. The order of the columns is a contract with
    // leggiRiga: a column added in the middle here must be read at the same place there, or every
    // later field takes its neighbour's value.
    static const QString sql = [] {
        QStringList c;
        for (const Testo& t : kTesti) c << colonna(t.colonna);
        c << u"Categoria"_s << u"CodPag"_s << u"PdcFTipo"_s << u"CodiceIscrizione"_s;
        for (const Numero& n : kNumeri) c << colonna(n.colonna);
        for (const Flag& f : kFlagCliFor) c << colonna(f.colonna);
        for (const PercentualeCliFor& p : kPercentualiCliFor) c << colonna(p.colonna);
        // These two come last because leggiRiga does not count them by position.
        c << u"DataNascita"_s << u"Revisione"_s;
        return u"SELECT "_s + c.join(u", "_s) + u" FROM CliFor"_s;
    }();
    return sql;
}

void leggiRiga(claCliFor& s, const db::Query& q) {
    int i = 0;
    for (const Testo& t : kTesti) {
        const QString v = q.text(i++);
        // The trim happens here, so a save after a read writes the trimmed form back to the row.
        s.*(t.membro) = t.rifila ? v.trimmed() : v;
    }
    // Category and payment code keep their stored form.
    s.Categoria = q.text(i++);
    s.CodPag = q.text(i++);
    s.PdcFTipo = q.text(i++);
    // Taken from the row for every body, to keep the position counter in step with the SELECT,
    // though the field is filled further down for one body only.
    const QString codiceIscrizione = q.text(i++);
    for (const Numero& n : kNumeri) s.*(n.membro) = static_cast<int>(q.integer(i++));
    for (const Flag& f : kFlagCliFor) s.*(f.membro) = q.integer(i++) != 0;
    for (const PercentualeCliFor& p : kPercentualiCliFor) s.*(p.membro) = q.amount(i++);
    // Read by name, after the last column that the counter covers.
    s.DataNascita = q.date(u"DataNascita"_s);
    // The revision read here is what Aggiorna() later compares with the row, so a subject must be
    // read before it can be saved as an update.
    s.Revisione = db::LeggiRevisione(q);
    if (claCliFor::EnteKUVAS()) s.CodiceIscrizione = codiceIscrizione;
    s.NumIscr = s.NumIscrizione;
    // Needs the code, category, number, name and enrolment code, so it must stay after all of them
    // have been read.
    s.RagSocExt =
        claCliFor::RagSocEstesa(s.Codice, s.Categoria, s.Progressivo, s.RagSoc, s.CodiceIscrizione, false);
    // Mastro 10, Conto 2 and Partita 5 give "10.2.5".
    if (s.Partita != 0) s.ContoCF = u"%1.%2.%3"_s.arg(s.Mastro).arg(s.Conto).arg(s.Partita);
    if (Globale::Run().FlCoGe) {
        if (s.CtpPartita != 0) s.ContoCtp = u"%1.%2.%3"_s.arg(s.CtpMastro).arg(s.CtpConto).arg(s.CtpPartita);
    } else if (s.PdcFCapitolo != 0) {
        s.ContoCtp = u"%1 %2.%3.%4.%5"_s.arg(s.PdcFTipo)
                         .arg(s.PdcFTitolo)
                         .arg(s.PdcFCategoria)
                         .arg(s.PdcFCapitolo)
                         .arg(s.PdcFVoce);
    }
}

// Fills the writer for both insert and update. CodiceIscrizione and Revisione are not among the
// columns set here: the enrolment code has its own statements, and the revision is handled by
// Aggiorna().
void scriviRiga(const claCliFor& s, db::RecordWriter& w) {
    w.set(u"Codice"_s, s.Codice);
    for (const Testo& t : kTesti) {
        const QString& v = s.*(t.membro);
        // Only the columns marked for it are cut. Codes such as CodFisc and PIVA go to the writer
        // whole, so a caller with longer texts must shorten them first, as the import does.
        w.set(colonna(t.colonna), t.tagliato ? taglia(colonna(t.colonna), v) : v);
    }
    // Empty payment code and category are stored as null, unlike the texts above, which are passed
    // as they are.
    w.set(u"CodPag"_s, nullSeVuoto(s.CodPag));
    w.set(u"Categoria"_s, nullSeVuoto(s.Categoria));
    // Only zero becomes null here, so a negative value is stored; the three numbers that follow
    // turn negatives into null too.
    w.set(u"CollProf"_s, nullSe(s.CollProf == 0, s.CollProf));
    w.set(u"CliForDelegato"_s, nullSeNonPositivo(s.CliForDelegato));
    w.set(u"Iscritti"_s, nullSeNonPositivo(s.Iscritti));
    w.set(u"NumIscrizione"_s, nullSeNonPositivo(s.NumIscrizione));
    w.set(u"Progressivo"_s, s.Progressivo);
    // Mastro decides for the whole account: with Mastro 0, Conto and Partita are stored as null
    // even when they hold a number, so no partial account reaches the row. The counterpart account
    // below follows its own CtpMastro in the same way.
    const bool senzaConto = s.Mastro == 0;
    w.set(u"Mastro"_s, nullSe(senzaConto, s.Mastro));
    w.set(u"Conto"_s, nullSe(senzaConto, s.Conto));
    w.set(u"Partita"_s, nullSe(senzaConto, s.Partita));
    const bool senzaCtp = s.CtpMastro == 0;
    w.set(u"CtpMastro"_s, nullSe(senzaCtp, s.CtpMastro));
    w.set(u"CtpConto"_s, nullSe(senzaCtp, s.CtpConto));
    w.set(u"CtpPartita"_s, nullSe(senzaCtp, s.CtpPartita));
    // The chapter decides for its group: with PdcFCapitolo 0 the type, title, category and item
    // are stored as null as well.
    const bool senzaCapitolo = s.PdcFCapitolo == 0;
    w.set(u"PdcFTipo"_s, senzaCapitolo ? QVariant() : QVariant(s.PdcFTipo));
    w.set(u"PdcFTitolo"_s, nullSe(senzaCapitolo, s.PdcFTitolo));
    w.set(u"PdcFCategoria"_s, nullSe(senzaCapitolo, s.PdcFCategoria));
    w.set(u"PdcFCapitolo"_s, nullSe(senzaCapitolo, s.PdcFCapitolo));
    w.set(u"PdcFVoce"_s, nullSe(senzaCapitolo, s.PdcFVoce));
    for (const Flag& f : kFlagCliFor) w.set(colonna(f.colonna), s.*(f.membro));
    for (const PercentualeCliFor& p : kPercentualiCliFor)
        w.set(colonna(p.colonna), QVariant::fromValue(s.*(p.membro)));
    w.set(u"CuCliForEP"_s, s.CuCliForEP);
    // An invalid date stands for "no birth date" and is stored as null.
    w.set(u"DataNascita"_s, s.DataNascita.isValid() ? QVariant(s.DataNascita) : QVariant());
}

// The number of the subject within its category, when one must be taken: a new
// subject of a category always, an update when it has none or when another
// subject of the category already holds it.
void numeraCategoria(claCliFor& s, bool nuovo, db::Connection& c) {
    // Subjects without a category keep the Progressivo they have; no number is taken for them.
    if (s.Categoria.isEmpty()) return;
    bool prendi = nuovo || s.Progressivo == 0;
    // The subject's own row is left out by its code, which is why Aggiorna() sets Codice before
    // calling this. Example: subject 50 holding number 7 keeps it, unless another subject of the
    // same category holds 7 too.
    if (!prendi)
        prendi = c.scalarInt(
                     u"SELECT COUNT(*) FROM CliFor WHERE Categoria = ? AND Progressivo = ? AND Codice <> ?"_s,
                     {s.Categoria, s.Progressivo, s.Codice}) > 0;
    // Each category has a counter key of its own, such as "CliFor/Categoria/C", so numbers run
    // separately and the same number can occur in two categories.
    if (prendi)
        s.Progressivo = static_cast<int>(
            db::NextNumber(c, u"CliFor/Categoria/"_s + s.Categoria,
                           u"SELECT MAX(Progressivo) FROM CliFor WHERE Categoria = ?"_s, {s.Categoria}));
}

}  // namespace

bool claCliFor::EnteKUVAS() {
    // The body's client code decides, ignoring case and outer blanks. The answer changes how names
    // are composed and whether the enrolment code is loaded.
    const QString& codice = Globale::Ente().CodCliente;
    // A code in ASCII (as codes are) is compared as it stands: its upper case is
    // plain ASCII upper case. Lists ask once per row.
    bool ascii = true;
    for (const QChar c : codice) ascii = ascii && c.unicode() < 0x80;
    if (ascii) return QStringView(codice).trimmed().compare(u"KUVAS", Qt::CaseInsensitive) == 0;
    return codice.trimmed().toUpper() == u"KUVAS"_s;
}

QString claCliFor::RagSocEstesa(int codice, const QString& categoria, int progressivo, const QString& ragSoc,
                                const QString& codiceIscrizione, bool elenco) {
    // Builds "prefix - name". Code 345, category "C", number 12 and name "Alfa" give "C.12 - Alfa"
    // when the body uses categories, else "345 - Alfa". For the KUVAS body the prefix is the
    // enrolment code; when that is empty, the code replaces it only if `elenco` is set.
    QString prima;
    if (EnteKUVAS())
        prima = elenco && codiceIscrizione.isEmpty() ? QString::number(codice) : codiceIscrizione;
    else if (!categoria.isEmpty() && Globale::Ente().FlCategorieCF)
        prima = categoria + u'.' + QString::number(progressivo);
    else
        prima = QString::number(codice);
    // One allocation: lists name a customer per row.
    QString testo;
    // The 3 is the length of the separator " - ".
    testo.reserve(prima.size() + 3 + ragSoc.size());
    testo += prima;
    testo += u" - ";
    testo += ragSoc;
    return testo;
}

void claCliFor::Clear() {
    // Resets the object but carries some fields across: the extended name, the budget chapter
    // group, the Cu fields, the name's width and NumIscr. After a search that finds nothing these
    // still hold their earlier values, so they do not show whether a subject is loaded. Everything
    // else, Codice and Revisione included, returns to its default.
    const QString ragSocExt = RagSocExt, pdcFTipo = PdcFTipo, cuCodiceEP = CuCodiceEP,
                  cuCodCatEP = CuCodCatEP;
    const int titolo = PdcFTitolo, categoria = PdcFCategoria, capitolo = PdcFCapitolo, voce = PdcFVoce,
              cuCliForEP = CuCliForEP, ragSocLen = RagSocLen, numIscr = NumIscr;
    // The object's id_ is put back after the assignment, so the cleared object keeps the one it
    // had.
    const QString id = id_;
    *this = claCliFor();
    RagSocExt = ragSocExt;
    PdcFTipo = pdcFTipo;
    PdcFTitolo = titolo;
    PdcFCategoria = categoria;
    PdcFCapitolo = capitolo;
    PdcFVoce = voce;
    CuCodiceEP = cuCodiceEP;
    CuCliForEP = cuCliForEP;
    CuCodCatEP = cuCodCatEP;
    RagSocLen = ragSocLen;
    NumIscr = numIscr;
    id_ = id;
}

claCliFor::EsitoCerca claCliFor::Cerca(int codice, db::Connection* cn) {
    // Set before the read, so it is filled whatever the outcome: Clear() keeps it and leggiRiga
    // does not touch it.
    RagSocLen = larghezzaColonnaCliFor(u"RagSoc"_s);
    try {
        db::Query q = Globale::ConnessioneEnte(cn).query(selezione() + u" WHERE Codice = ?"_s, {codice});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        leggiRiga(*this, q);
        return EsitoCerca::Trovato;
    } catch (const std::exception&) {
        // A failed read is not reported to the user here. The caller must tell Errore from
        // NonTrovato, since the fields are cleared in both cases.
        Clear();
        return EsitoCerca::Errore;
    }
}

QHash<int, QString> claCliFor::RagSocEstese(const QList<int>& codici, db::Connection* cn) {
    QHash<int, QString> nomi;
    // An empty list would give "IN ()", which is not valid SQL.
    if (codici.isEmpty()) return nomi;
    QString segnaposti;
    QVariantList valori;
    for (int codice : codici) {
        // One placeholder per code: three codes give "?, ?, ?", with the values bound in the same
        // order.
        segnaposti += segnaposti.isEmpty() ? u"?"_s : u", ?"_s;
        valori << codice;
    }
    db::Query q = Globale::ConnessioneEnte(cn).query(
        u"SELECT Codice, Categoria, Progressivo, RagSoc, CodiceIscrizione FROM CliFor WHERE Codice IN ("_s +
            segnaposti + u')',
        valori);
    const bool kuvas = EnteKUVAS();
    while (q.next()) {
        const int codice = static_cast<int>(q.integer(0));
        // A code with no row is simply absent from the result, and a code given twice yields one
        // entry. Failures are not caught here, unlike in Cerca(): they reach the caller.
        nomi.insert(codice, RagSocEstesa(codice, q.text(1), static_cast<int>(q.integer(2)),
                                         q.text(3).trimmed(), kuvas ? q.text(4) : QString(), false));
    }
    return nomi;
}

claCliFor::EsitoCercaMulti claCliFor::CercaMulti(const QString& CodiceFiscale, const QString& PartitaIVA,
                                                 const QString& travaso, const CondizioneCliFor& AddWhere,
                                                 bool flOkMultipli, db::Connection* cn) {
    // Tries several keys in a fixed order: fiscal code, VAT number, Travaso, then the extra
    // condition alone. The first step that settles on one subject loads it and gives 0. Otherwise
    // the object is cleared and the result tells why.
    RagSocLen = larghezzaColonnaCliFor(u"RagSoc"_s);
    EsitoCercaMulti esito;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        struct Passo {
            bool attivo;
            QString condizione;
            QVariantList valori;
        };
        // A step runs only when its key is usable: a fiscal code must have 11 or 16 characters and
        // a VAT number 11. The last step serves only when no Travaso is given; its "1 = 1" lets
        // the extra condition be appended just as it is to the others.
        const Passo passi[] = {
            {CodiceFiscale.size() == 11 || CodiceFiscale.size() == 16,
             u" WHERE CodFisc = ?"_s,
             {CodiceFiscale}},
            {PartitaIVA.size() == 11, u" WHERE PIVA = ?"_s, {PartitaIVA}},
            {!travaso.isEmpty(), u" WHERE Travaso = ?"_s, {travaso}},
            {travaso.isEmpty() && !AddWhere.sql.isEmpty(), u" WHERE 1 = 1"_s, {}},
        };
        for (const Passo& p : passi) {
            if (!p.attivo) continue;
            // One read per step: the first row is kept aside, the others only counted.
            db::Query q = c.query(selezione() + p.condizione + AddWhere.sql + u" ORDER BY Codice"_s,
                                  p.valori + AddWhere.valori);
            if (!q.next()) continue;
            // The row is read into a copy, so a step that turns out ambiguous leaves the object's
            // own fields as they were.
            claCliFor primo = *this;
            leggiRiga(primo, q);
            int n = 1;
            // When several matches are allowed the others are not counted: n stays 1 and the
            // subject with the lowest code is taken, thanks to the ORDER BY.
            if (!flOkMultipli)
                while (q.next()) ++n;
            if (n == 1) {
                const QString id = id_;
                *this = primo;
                id_ = id;
                return {0};
            }
            // An ambiguous step does not end the search, because a later key may still find one
            // subject. If none does, the last count above one remains: 3 rows by fiscal code and
            // none by VAT number give 3; 3 and then 2 give 2.
            esito.Risultato = n;
        }
    } catch (const std::exception&) {
        // A failure replaces any count from an earlier step, so -1 means the search could not be
        // completed.
        esito.Risultato = -1;
    }
    Clear();
    return esito;
}

claCliFor::EsitoAggiorna claCliFor::Aggiorna(bool flNuovo, int codice, db::Connection* cn) {
    try {
        // Inserts or updates the subject from the object's fields. The existence check, the
        // revision check, the numbering and the write share one transaction, so a refusal or
        // failure on the way leaves the row unwritten. Messages for the two refusals are deferred,
        // since a caller may have a transaction of its own open on this connection.
        db::Connection& c = Globale::ConnessioneEnte(cn);
        db::Transaction t(c);
        // Checked apart from the revision, so that a missing row gets its own message.
        if (!flNuovo && c.scalar(u"SELECT Codice FROM CliFor WHERE Codice = ?"_s, {codice}).isNull()) {
            // Told once the transaction has ended.
            db::DopoTransazione(c, [] {
                Seams::prompt().error(
                    u"Errore durante l'aggiornamento dell'anagrafica (record non trovato)!"_s);
            });
            return EsitoAggiorna::NonScritto;
        }
        std::optional<qint64> revisione;
        if (!flNuovo) {
            // A subject saved by another session since this one was read is not written over.
            QString motivo;
            // An empty result means the save is refused, with the reason in `motivo`. Otherwise
            // the value is kept aside and given to the object only after the commit.
            revisione = db::ControllaRevisione(c, u"CliFor"_s, u"Codice = ?"_s, {codice}, Revisione,
                                               u"l'anagrafica nr."_s + QString::number(codice), motivo);
            if (!revisione) {
                db::DopoTransazione(c, [motivo] { Seams::prompt().error(motivo); });
                return EsitoAggiorna::NonScritto;
            }
        }
        // Both numbers may change before the write, so the caller's values are remembered for the
        // failure path.
        const int prima = Codice, progressivo = Progressivo;
        // Code 0 asks for the next free code, taken inside the transaction; another value is used
        // as given. The object's Codice is replaced either way, so the caller finds the new code
        // there after an insert.
        Codice = codice != 0 ? codice : static_cast<int>(NuovoCodice(c));
        try {
            // Must follow the assignment of Codice and come before the row is filled, which writes
            // the resulting Progressivo.
            numeraCategoria(*this, flNuovo, c);
            db::RecordWriter w(c, u"CliFor"_s);
            scriviRiga(*this, w);
            if (flNuovo)
                w.insert();
            else
                w.update(u"Codice = ?"_s, {Codice});
            t.commit();
            // Brings the object level with its row, so that it can be saved again without being
            // read again.
            if (revisione) Revisione = *revisione;
        } catch (...) {
            // Nothing was written: the fields keep what the caller gave.
            Codice = prima;
            Progressivo = progressivo;
            // Passed on to the outer handler, which reports the error and gives NonScritto.
            throw;
        }
        return EsitoAggiorna::Scritto;
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return EsitoAggiorna::NonScritto;
    }
}

qint64 claCliFor::NuovoCodice(db::Connection& c) {
    return db::NextNumber(c, u"CliFor"_s, u"SELECT MAX(Codice) FROM CliFor"_s);
}

QString claCliFor::ProvinciaDaLocalita(const QString& localita) {
    // Takes the two characters inside the last pair of brackets. "Roma (RM)" has its brackets at
    // positions 5 and 8, exactly 3 apart, and gives "RM". "Roma (Lido)", a text without brackets
    // and one with them reversed give the empty text.
    const int aperta = localita.lastIndexOf(u'(');
    const int chiusa = localita.lastIndexOf(u')');
    if (aperta < 0 || chiusa < 0 || chiusa != aperta + 3) return {};
    return localita.mid(aperta + 1, 2);
}

int claCliFor::AggiornaProvince(db::Connection& c) {
    // Fills missing provinces from the locality, all in one transaction, and gives the number of
    // subjects updated.
    db::Transaction t(c);
    // Rows whose locality ends with a bracket and whose province is empty.
    db::Query q = c.query(
        u"SELECT Codice, Localita FROM CliFor WHERE Localita LIKE ? AND (Provincia IS NULL OR Provincia = '')"_s +
            c.dialect().forUpdate(),
        {u"%(%)"_s});
    // The rows are collected first and updated after the reading loop, so no update runs while the
    // result is being walked.
    QList<QPair<qint64, QString>> aggiornare;
    while (q.next()) {
        const QString p = ProvinciaDaLocalita(q.text(u"Localita"_s));
        // The LIKE pattern also lets through longer brackets such as "(Lido)"; those give no
        // province, and their rows stay unchanged and uncounted.
        if (!p.isEmpty()) aggiornare.append({q.integer(u"Codice"_s), p});
    }
    // The revision is raised with the province, so a session that read the subject earlier cannot
    // save its old copy over it.
    for (const auto& [codice, provincia] : aggiornare)
        c.exec(u"UPDATE CliFor SET Provincia = ?, Revisione = COALESCE(Revisione, 0) + 1 WHERE Codice = ?"_s,
               {provincia, codice});
    t.commit();
    return int(aggiornare.size());
}

void claCliFor::ImpostaConto(db::Connection& c, int Codice, int Mastro, int Conto, int Partita) {
    // Sets the account without loading the subject, and raises the revision so that a copy read
    // before this change is refused by Aggiorna(). The numbers are stored as given: a zero is not
    // turned into null as it is in a full save.
    c.exec(
        u"UPDATE CliFor SET Mastro = ?, Conto = ?, Partita = ?, Revisione = COALESCE(Revisione, 0) + 1 "
        u"WHERE Codice = ?"_s,
        {Mastro, Conto, Partita, Codice});
}

void claCliFor::ImpostaCodiceIscrizione(db::Connection& c, int Codice, const QString& CodiceIscrizione) {
    c.exec(u"UPDATE CliFor SET CodiceIscrizione = ? WHERE Codice = ?"_s, {CodiceIscrizione, Codice});
}

int claCliFor::CopiaContatti(db::Connection& c, qint32 vecchio, qint32 nuovo) {
    // Copies the contacts of one subject to another, leaving the originals in place, and gives the
    // number copied. It opens no transaction, so a caller that needs all or nothing must hold one.
    struct Contatto {
        QString Tipo, Contatto, Descrizione;
    };
    // The contacts are read in full and the query is closed by its block before the inserts start
    // on the same connection.
    QVector<Contatto> contatti;
    {
        db::Query q = c.query(
            u"SELECT Tipo, Contatto, Descrizione FROM CliForContatti WHERE CliFor = ? ORDER BY Progressivo"_s,
            {vecchio});
        while (q.next()) contatti.push_back({q.text(0), q.text(1), q.text(2)});
    }
    int copiati = 0;
    for (const Contatto& k : std::as_const(contatti)) {
        // A contact is the same when type and text agree; the description does not count. COALESCE
        // makes a null equal to an empty text. The check runs for each contact, so two equal ones
        // on the old subject are copied once: the second finds the first already there.
        const qint64 gia = c.scalarInt(
            u"SELECT COUNT(*) FROM CliForContatti WHERE CliFor = ? AND COALESCE(Tipo, '') = ? AND "
            u"COALESCE(Contatto, '') = ?"_s,
            {nuovo, k.Tipo, k.Contatto});
        if (gia > 0) continue;
        db::RecordWriter(c, u"CliForContatti"_s)
            .set(u"CliFor"_s, nuovo)
            .set(u"Tipo"_s, k.Tipo)
            .set(u"Contatto"_s, k.Contatto)
            .set(u"Descrizione"_s, u"-->> "_s + k.Descrizione)
            .insert();
        ++copiati;
    }
    return copiati;
}

void claCliFor::ImpostaTravaso(db::Connection& c, int Codice, const QString& Travaso) {
    c.exec(u"UPDATE CliFor SET Travaso = ? WHERE Codice = ?"_s, {Travaso, Codice});
}

qint64 claCliFor::MaxCodice(db::Connection* cn) const {
    try {
        // This only looks at the highest code and reserves nothing; a new subject gets its code
        // from NuovoCodice() within the save.
        return Globale::ConnessioneEnte(cn).scalarInt(u"SELECT MAX(Codice) FROM CliFor"_s);
    } catch (const std::exception&) {
        // A failure is told by -1 and by no message.
        return -1;
    }
}

qint64 claCliFor::MaxProgressivo(const QString& categoria, db::Connection* cn) const {
    try {
        return Globale::ConnessioneEnte(cn).scalarInt(
            u"SELECT MAX(Progressivo) FROM CliFor WHERE Categoria = ?"_s, {categoria});
    } catch (const std::exception&) {
        // As in MaxCodice(), -1 stands for a failed read.
        return -1;
    }
}

claCliFor::EsitoElimina claCliFor::Elimina(int codice, db::Connection* cn) {
    try {
        // Deletes a subject only when no listed table names it and the user agrees. Calls are the
        // one use that can be removed along with it. NonEliminato covers a use found, a No from
        // the user and a failure; the last gives no message here.
        db::Connection& c = Globale::ConnessioneEnte(cn);
        // Every check and question comes first, with no transaction open: nothing
        // waits for the user while rows are locked.
        auto usato = [&](const QString& tabella) {
            // The table name is joined into the SQL because a name cannot be bound; it comes only
            // from the fixed texts in this file, while the code is a bound value.
            return c.scalarInt(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE CliFor = ?"_s, {codice}) > 0;
        };
        for (const Uso& u : kUsi) {
            if (usato(colonna(u.tabella))) {
                Seams::prompt().error(movimentata(QString::fromUtf8(u.parola)));
                return EsitoElimina::NonEliminato;
            }
        }
        bool eliminaChiamate = false;
        ServiziInterna* interna = nullptr;
        // Contracts, contacts and calls are checked only when one of these two settings is on.
        if (Globale::Run().FlInterna || Globale::Ente().FlGestFendri) {
            if (usato(u"Contratti"_s)) {
                Seams::prompt().error(movimentata(u"Contratti"_s));
                return EsitoElimina::NonEliminato;
            }
            if (usato(u"CliForContatti"_s)) {
                Seams::prompt().error(movimentata(u"Rubrica"_s));
                return EsitoElimina::NonEliminato;
            }
            const qint64 chiamate =
                c.scalarInt(u"SELECT COUNT(*) FROM ChiamateCliFor WHERE CliFor = ?"_s, {codice});
            if (chiamate > 0) {
                // Calls do not rule out the deletion for an administrator, who may remove them
                // too; any other user is refused at once.
                if (!Globale::Run().UtenteCorrente.FlAdmin) {
                    Seams::prompt().error(movimentata(u"Chiamate"_s));
                    return EsitoElimina::NonEliminato;
                }
                // The service is looked up before the question, so the user is not asked to agree
                // to something that cannot be done.
                interna = Servizi::di<ServiziInterna>();
                if (!interna) {
                    Seams::prompt().error(
                        u"Funzione non ancora disponibile in questa versione: eliminazione delle chiamate"_s);
                    return EsitoElimina::NonEliminato;
                }
                const QString domanda = u"Attenzione, Anagrafica movimentata su "_s +
                                        QString::number(chiamate) +
                                        u" chiamate!\nVuoi eliminare le chiamate?"_s;
                // No is the default answer. A Yes only sets the flag: the calls are deleted later,
                // after the general confirmation, so a No to that one leaves them in place.
                if (Seams::prompt().message(domanda, Buttons::YesNo, Icon::Information, {}, Answer::No) !=
                    Answer::Yes)
                    return EsitoElimina::NonEliminato;
                eliminaChiamate = true;
            }
        }
        if (Seams::prompt().message(u"Confermi la cancellazione dell'Anagrafica selezionata?"_s,
                                    Buttons::YesNo, Icon::Information, {}, Answer::No) != Answer::Yes)
            return EsitoElimina::NonEliminato;
        db::Transaction t(c);
        // The call ledger belongs to the in-house management, configured after the
        // parties: its share of the subject goes through its service.
        if (eliminaChiamate) interna->EliminaChiamateCliFor(c, codice);
        c.exec(u"DELETE FROM CliFor WHERE Codice = ?"_s, {codice});
        t.commit();
        // Comes after the commit, so that a deletion that was rolled back is not passed on.
        if (codice > 0) claSincro::SincronizzaTabella(u"CliFor"_s, codice);
        return EsitoElimina::Eliminato;
    } catch (const std::exception&) {
        return EsitoElimina::NonEliminato;
    }
}

QVariantMap claCliFor::Valori() const {
    // Gives the fields by column name, together with the derived texts, which have no column of
    // their own in the SELECT. The values are the object's current ones, not those of the row.
    QVariantMap m;
    for (const Testo& t : kTesti) m.insert(colonna(t.colonna), this->*(t.membro));
    // The map's keys are case-sensitive: the text table has already entered this value as "PIVA",
    // and this adds it under the field's spelling.
    m.insert(u"Piva"_s, Piva);
    m.insert(u"Categoria"_s, Categoria);
    m.insert(u"CodPag"_s, CodPag);
    m.insert(u"PdcFTipo"_s, PdcFTipo);
    for (const Numero& n : kNumeri) m.insert(colonna(n.colonna), this->*(n.membro));
    for (const Flag& f : kFlagCliFor) m.insert(colonna(f.colonna), this->*(f.membro));
    for (const PercentualeCliFor& p : kPercentualiCliFor)
        m.insert(colonna(p.colonna), QVariant::fromValue(this->*(p.membro)));
    m.insert(u"DataNascita"_s, DataNascita);
    m.insert(u"CodiceIscrizione"_s, CodiceIscrizione);
    m.insert(u"RagSocExt"_s, RagSocExt);
    m.insert(u"ContoCF"_s, ContoCF);
    m.insert(u"ContoCtp"_s, ContoCtp);
    m.insert(u"NumIscr"_s, NumIscr);
    return m;
}

// --- member import from the external register ------------------------------------------

namespace {

// The text cut to the width of its CliFor column.
QString tagliaA(const QString& colonna, const QString& testo) {
    // Unlike taglia(), this cuts for a column of any type that has a width, and it is used for
    // texts that scriviRiga does not shorten or does not write.
    const Catalogo::Colonna* c = Catalogo::column(u"CliFor"_s, colonna);
    return c && c->size > 0 ? testo.left(c->size) : testo;
}

// The section of the enrolment by its level; ambito 1 is the register, the others the special list.
QString settore(int livello, int ambito) {
    const QString albo = ambito == 1 ? u"Albo"_s : u"Elenco Speciale"_s;
    // Levels 0 and 2 give the trainee sections whatever the scope. Level 3 gives "Albo sez. B"
    // with scope 1 and "Elenco Speciale sez. B" with scope 2; a level outside 0 to 3 gives the
    // empty text.
    switch (livello) {
        case 0:
            return u"Tirocinio sez. A"_s;
        case 1:
            return albo + u" sez. A"_s;
        case 2:
            return u"Tirocinio sez. B"_s;
        case 3:
            return albo + u" sez. B"_s;
        default:
            return {};
    }
}

// The subject a member of the register is: by identifier and register code, else
// by either; the highest code first. Nullopt for none.
struct Corrispondenza {
    int codice = 0;
    QString codiceIscrizione;
};
std::optional<Corrispondenza> soggettoIscritto(db::Connection& c, const QString& id, const QString& codice) {
    // The strict pass comes first, so a subject matching both values wins over one matching only
    // the identifier or only the code, even if the latter has a higher Codice. With an empty code
    // both passes search by identifier alone.
    for (const QString& unione : {u" AND "_s, u" OR "_s}) {
        QString sql = u"SELECT Codice, CodiceIscrizione FROM CliFor WHERE (Travaso = ?"_s;
        QVariantList valori{id};
        if (!codice.isEmpty()) {
            sql += unione + u"CodiceIscrizione = ?"_s;
            valori << codice;
        }
        db::Query q = c.query(sql + u") ORDER BY Codice DESC"_s, valori);
        if (q.next()) return Corrispondenza{static_cast<int>(q.integer(0)), q.text(1)};
    }
    return std::nullopt;
}

}  // namespace

bool claCliFor::AggiornaIscrittiKUVAS(const std::function<void(const QString&)>& oDenominazione,
                                      db::Connection* cn) {
    // Brings the members of the external register into CliFor, one transaction per member. A
    // failure ends the run, but members already committed stay. The date of the import is written
    // only at the very end, so the next run after a failure reads the same changes again and finds
    // the earlier members as existing subjects.
    const QString parametro = u"ExtAlboConnectionString"_s;
    // A password still in the text is moved to the protected settings first; the
    // text written back at the end is the one without it.
    (void)Condivisa::ProteggiParametro(parametro);
    claAbilitazioni abilitazioni;
    const QString stringa = abilitazioni.ExtAlboConnectionString();
    // Read after the connection string has been asked for. A note that is not a date leaves the
    // value empty, and the import then reads all the members.
    const std::optional<QDate> ultimaImportazione = Date::parse(abilitazioni.Note.trimmed());
    if (stringa.isEmpty()) {
        Seams::prompt().error(
            u"Non è stata eseguito l'inserimento della connection string per l'albo esterno!"_s);
        return false;
    }
    // However the import ends: the bar hidden and the name box emptied.
    struct Fine {
        // Runs on each return and when an exception leaves the function. It is created before the
        // connection is opened, so a refusal there is covered too.
        const std::function<void(const QString&)>& denominazione;
        ~Fine() {
            Seams::progress().setPercent(-1);
            if (denominazione) denominazione(QString());
        }
    } fine{oDenominazione};
    std::unique_ptr<db::Connection> esterno;
    if (!Condivisa::ApriConnessione(esterno, stringa)) return false;

    // Only the rows changed since the last completed import; the date is a bound value.
    QString filtro;
    QVariantList valori;
    if (ultimaImportazione) {
        filtro = u" WHERE DataOraUltimoAgg > ?"_s;
        valori << *ultimaImportazione;
    }
    // Counted with the same filter as the query below, to give the progress bar its total.
    const qint64 righe = esterno->scalarInt(u"SELECT COUNT(*) FROM AngIscritti"_s + filtro, valori);
    db::Query q = esterno->query(
        u"SELECT ID, Codice, CodiceIscrizione, Descrizione, Indirizzo, Cap, Citta, "
        u"Provincia, CodiceFiscale, P_Iva, Ambito, LivelloIscrizione FROM AngIscritti"_s +
            filtro,
        valori);
    db::Connection& c = Globale::ConnessioneEnte(cn);
    Seams::progress().setPercent(0);
    qint64 posizione = 0;
    while (q.next()) {
        const QString id = q.text(u"ID"_s).trimmed();
        QString codiceIscrizione = q.text(u"CodiceIscrizione"_s).trimmed();
        const QString descrizione = q.text(u"Descrizione"_s);

        const std::optional<Corrispondenza> trovato = soggettoIscritto(c, id, codiceIscrizione);
        bool nuovo = !trovato;
        if (trovato) {
            const QString suo = trovato->codiceIscrizione.trimmed();
            // A match becomes a new subject when both sides have an enrolment code and they
            // differ, unless the stored one begins with "A_" or "T_". Stored "123" against
            // incoming "456" makes a new subject; stored "T_7" against "456" updates the existing
            // one, which then receives "456".
            nuovo = !suo.isEmpty() && !codiceIscrizione.isEmpty() && suo != codiceIscrizione &&
                    !suo.startsWith(u"A_"_s) && !suo.startsWith(u"T_"_s);
        }
        // Codice steps in only after the search and the comparison, so it never decides the match;
        // it is just the value stored when the enrolment code is empty.
        if (codiceIscrizione.isEmpty()) codiceIscrizione = q.text(u"Codice"_s).trimmed();

        // Groups the save with the separate update of the enrolment code, so that a subject is not
        // left with only one of them.
        db::Transaction t(c);
        claCliFor s;
        // An existing subject is loaded in full first, because the save writes every column:
        // fields the register does not supply would otherwise be overwritten with defaults.
        if (!nuovo && s.Cerca(trovato->codice, &c) != EsitoCerca::Trovato)
            throw InfrastructureError(u"Anagrafica "_s + QString::number(trovato->codice) + u" non letta"_s);
        if (nuovo) {
            s.Categoria = u"C"_s;
            // A new subject starts without a number and receives the next one of category "C"
            // during the save.
            s.Progressivo = 0;
        }
        s.Travaso = id;
        // Only the first comma divides: "Alfa, Beta" gives Cognome "Alfa", Nome "Beta" and RagSoc
        // "Alfa Beta". A description without a comma becomes the RagSoc, and the two name fields
        // are emptied so that an earlier split does not linger.
        const qsizetype virgola = descrizione.indexOf(u',');
        if (virgola >= 0) {
            s.Cognome = descrizione.left(virgola).trimmed();
            s.Nome = descrizione.mid(virgola + 1).trimmed();
            s.RagSoc = s.Cognome + u' ' + s.Nome;
        } else {
            s.RagSoc = descrizione;
            s.Cognome.clear();
            s.Nome.clear();
        }
        s.Indirizzo = q.text(u"Indirizzo"_s);
        s.Cap = q.text(u"Cap"_s).left(5);
        s.Localita = q.text(u"Citta"_s);
        s.Provincia = q.text(u"Provincia"_s).left(2);
        // Shortened here because the save passes CodFisc and PIVA on uncut.
        s.CodFisc = tagliaA(u"CodFisc"_s, q.text(u"CodiceFiscale"_s).trimmed());
        s.Piva = tagliaA(u"PIVA"_s, q.text(u"P_Iva"_s).trimmed());
        // A missing scope or level sets no flag and no section.
        const int ambito = q.isNull(u"Ambito"_s) ? -1 : q.toInt(u"Ambito"_s);
        const int livello = q.isNull(u"LivelloIscrizione"_s) ? -1 : q.toInt(u"LivelloIscrizione"_s);
        // At most one of the three flags is set, and the others are turned off, so a member who
        // changes scope loses the old flag.
        s.FlIscrittoAlbo = ambito == 1;
        s.FlIscrittoElenco = ambito == 2;
        s.FlIscrittoPraticanti = ambito == 0;
        s.Settori = settore(livello, ambito);
        // Code 0 makes the save take the next code and leave it in s.Codice, which the update
        // below relies on. The save has already dealt with its message, so the import just stops.
        if (s.Aggiorna(nuovo, nuovo ? 0 : s.Codice, &c) != EsitoAggiorna::Scritto) return false;
        // The save does not write this column, hence a statement of its own. It raises the
        // revision, because the row changes again after the save.
        c.exec(
            u"UPDATE CliFor SET CodiceIscrizione = ?, Revisione = COALESCE(Revisione, 0) + 1 WHERE "
            u"Codice = ?"_s,
            {tagliaA(u"CodiceIscrizione"_s, codiceIscrizione), s.Codice});
        t.commit();

        if (oDenominazione) oDenominazione(descrizione);
        ++posizione;
        // 30 members done out of 200 give 15. The cap at 100 covers rows added to the register
        // after they were counted.
        Seams::progress().setPercent(
            righe > 0 ? static_cast<int>(std::min<qint64>(posizione * 100 / righe, 100)) : 100);
        Seams::progress().keepAlive();
    }
    // Reached only when every row has been imported. Today's date becomes the starting point of
    // the next import.
    abilitazioni.ScriviParametro(parametro, stringa, Seams::today().toString(u"dd/MM/yyyy"_s));
    return true;
}
