/*
 * Loads a sheet of payments into checked rows and then turns those rows into payers and receipts.
 * Elabora maps headers to positions through the rule tables, builds and sorts the rows, and copies
 * them to the work table; Importa works from the rows in memory, not from that table. The two
 * share righe_, posizioni_ and file_, and since file_ is set as the last step of a good load,
 * Importa refuses to run before one. Errors found on loading block the import of the whole sheet,
 * while warnings merely reach the row's note.
 */
#include "imports/GeneraRicevute.h"

#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "imports/FoglioImport.h"
#include "imports/TestiImportazione.h"
#include "invoices/DocumentoRicevuta.h"
#include "invoices/claRicevute.h"
#include "parties/claCliFor.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A column rule: the column's key, the header rule, and the message when a
// required column is missing (empty: optional).
struct Regola {
    // The key under which posizioni_ keeps the column; Elabora, Presente and Importa look columns
    // up by this same literal, so a change here must be made there too.
    const char* chiave;
    const char* regola;
    const char* mancante;
};

constexpr Regola kRicevute[] = {
    {"Nome", "Nome", "Nome"},
    {"Cognome", "Cognome", "Cognome"},
    {"Ragione_Sociale", "Ragione_Sociale", nullptr},
    {"Indirizzo", "Indirizzo", "Indirizzo"},
    {"Civico", "Civico", nullptr},
    {"CAP", "CAP", "CAP"},
    {"Citta", "Citta", "Citta"},
    {"Provincia", "Provincia", nullptr},
    {"Nazione", "Nazione", nullptr},
    {"Codice_Fiscale", "Codice_Fiscale", "Codice_Fiscale"},
    {"Partita_IVA", "Partita_IVA", nullptr},
    {"Data_Nascita", "Data_Nascita", nullptr},
    {"Telefono", "Telefono", nullptr},
    {"Fax", "Fax", nullptr},
    {"Email", "Email", "Email"},
    {"Pec", "Pec", nullptr},
    {"ContoCassa", "ContoCassa", nullptr},
    {"Data", "Data Accredito*", "Data_Accredito"},
    {"Campagna", "Campagna*", "Campagna.Name"},
    {"CodicePrestazione", "CodicePrestazione", nullptr},
    {"Importo", "Importo", "Importo"},
};
// The order in which missing columns are listed.
constexpr const char* kMancantiRicevute[] = {"Nome",           "Cognome", "Indirizzo", "CAP",   "Citta",
                                             "Codice_Fiscale", "Importo", "Data",      "Email", "Campagna"};

// Headers take the first rule they match, so the order counts: "Data Ordine Addebito" fits both
// "*Ordine*" and "Data*Addebito*" and goes to Ordine.
constexpr Regola kPassive[] = {
    {"Nome", "Nome", "Nome"},
    {"Cognome", "Cognome", "Cognome"},
    {"Codice_Fiscale", "Codice*Fiscale", "Codice Fiscale"},
    {"Ordine", "*Ordine*", nullptr},
    {"Data", "Data*Addebito*", "Data Addebito"},
    {"Importo", "Pagament*", "Importo Lordo"},
    {"CodicePrestazione", "Prestazione*", nullptr},
};
// These lists, not the mancante texts, decide which columns are required, so a new required column
// needs an entry here as well as its text in the table.
constexpr const char* kMancantiPassive[] = {"Nome", "Cognome", "Codice_Fiscale", "Importo", "Data"};

// The size is deduced from the array, so one search serves both tables. Elabora uses the result
// directly, so the keys of the kMancanti lists must exist in their table.
template <size_t N>
const Regola* regola(const Regola (&regole)[N], const char* chiave) {
    for (const Regola& r : regole)
        if (qstrcmp(r.chiave, chiave) == 0) return &r;
    return nullptr;
}

// Decodifica has to come first, since Cerca looks up the three parts it leaves in conto. On
// success the caller can read Mastro, Conto and Partita from the same object, as Importa does.
bool contoValido(const QString& codice, claPdcEP& conto) {
    return conto.Decodifica(codice) == claPdcEP::EsitoDecodifica::Valido &&
           conto.Cerca(conto.Mastro, conto.Conto, conto.Partita) == claPdcEP::EsitoCerca::Trovato;
}

}  // namespace

bool GeneraRicevute::Elabora(const QString& file, QString& Errore) {
    righe_.clear();
    posizioni_.clear();
    file_.clear();
    const std::optional<FoglioExcel> foglio = FoglioImport::PrimoFoglio(file, Errore);
    if (!foglio) return false;
    const FoglioExcel& f = *foglio;
    const Regola* regole = passive() ? kPassive : kRicevute;
    const size_t nRegole = passive() ? std::size(kPassive) : std::size(kRicevute);
    for (int c = 0; c < f.colonne; ++c) {
        const QString h = FoglioImport::Testo(f.cella(0, c));
        for (size_t i = 0; i < nRegole; ++i)
            if (FoglioImport::Intestazione(h, QString::fromLatin1(regole[i].regola))) {
                // With two columns that fit the same rule, insert overwrites and the rightmost one
                // is read. The break keeps a column from filling a second key.
                posizioni_.insert(QString::fromLatin1(regole[i].chiave), c);
                break;
            }
    }
    QString mancanti;
    auto elenca = [&](const auto& ordine, const auto& tabella) {
        for (const char* k : ordine)
            if (!presente(QString::fromLatin1(k)))
                mancanti += u"Campo '"_s + QString::fromUtf8(regola(tabella, k)->mancante) +
                            u"' non presente!"_s + TestiImportazione::kCrLf;
    };
    if (passive())
        elenca(kMancantiPassive, kPassive);
    else
        elenca(kMancantiRicevute, kRicevute);
    if (!mancanti.isEmpty()) {
        Errore = u"Attenzione, campi obbligatori non presenti: "_s + TestiImportazione::kCrLf + mancanti;
        return false;
    }

    const int anno = Globale::Run().AnnoCorrente;
    db::Connection& cn = *Globale::Run().cnAzienda;
    FoglioImport::Avanzamento avanzamento(f.righe);
    // Row 0 holds the headers. Blank rows are skipped without taking a number, so an ID is not the
    // sheet's row: header, payment, blank, payment gives IDs 1 and 2.
    for (int r = 1; r < f.righe; ++r) {
        avanzamento.passo(r);
        if (FoglioImport::RigaVuota(f, r)) continue;
        // A column the sheet lacks reads as an empty cell, so optional fields need no test at the
        // calls below. The empty cell is static because the lambda returns a reference to it.
        auto cella = [&](const char* k) -> const CellaExcel& {
            static const CellaExcel vuota;
            const int c = posizioni_.value(QString::fromLatin1(k), -1);
            return c < 0 ? vuota : f.cella(r, c);
        };
        auto testo = [&](const char* k, int larghezza) {
            return FoglioImport::Testo(cella(k)).left(larghezza);
        };
        Riga w;
        w.ID = int(righe_.size()) + 1;
        QString errori, avvisi;
        const QString nome = testo("Nome", 100), cognome = testo("Cognome", 100);
        w.Denominazione = (nome + u" "_s + cognome).trimmed().left(100);
        w.CodiceFiscale = testo("Codice_Fiscale", passive() ? 16 : 20);
        w.Importo = FoglioImport::Importo(cella("Importo"));
        w.CodicePrestazione = testo("CodicePrestazione", 4);
        const CellaExcel& data = cella("Data");
        w.DataIncasso = FoglioImport::Data(data);
        if (nome.isEmpty()) errori += u"Campo Nome non valorizzato"_s + TestiImportazione::kCrLf;
        if (cognome.isEmpty()) errori += u"Campo Cognome non valorizzato"_s + TestiImportazione::kCrLf;
        // ImportoValido accepts an empty cell, so emptiness is tested apart; otherwise a blank
        // amount would load as 0 without an error.
        if (FoglioImport::Testo(cella("Importo")).isEmpty() || !FoglioImport::ImportoValido(cella("Importo")))
            errori += u"Campo Importo non valorizzato"_s + TestiImportazione::kCrLf;
        const QString campoData =
            passive() ? u"Campo Data Pagamento non valorizzato"_s : u"Campo Data_Accredito non valorizzato"_s;
        if (FoglioImport::Testo(data).isEmpty()) errori += campoData + TestiImportazione::kCrLf;
        if (!passive() && testo("Campagna", 255).isEmpty())
            errori += u"Campo Campagna.Name non valorizzato"_s + TestiImportazione::kCrLf;
        if (!w.DataIncasso.isValid())
            errori += campoData + TestiImportazione::kCrLf;
        else if (w.DataIncasso.year() != anno)
            errori += (passive() ? u"Data pagamento non coerente con l'esercizio"_s
                                 : u"Data incasso non coerente con l'esercizio"_s) +
                      TestiImportazione::kCrLf;
        if (passive()) {
            // The Ordine column travels in Localita, which Presente maps back and Importa writes
            // to the party's Localita.
            w.Localita = testo("Ordine", 60);
            // A warning here but an error for receipts below: a passive row with a bad code can
            // still be imported.
            if (!Globale::ControllaCodiceFiscale(w.CodiceFiscale))
                avvisi += u"Codice fiscale errato"_s + TestiImportazione::kCrLf;
            // An empty code is accepted, since Importa then takes the one in the parameters.
            // Passive receipts need a service of type "X", the very type the receipts branch
            // refuses.
            if (!w.CodicePrestazione.isEmpty()) {
                claTabPrestazione s;
                const bool trovata = s.Cerca(w.CodicePrestazione) == claTabPrestazione::EsitoCerca::Trovato;
                if (!trovata) errori += u"Codice prestazione inesistente"_s + TestiImportazione::kCrLf;
                if (!trovata || s.TipoPrestazione != u"X"_s)
                    errori += u"Prestazione attiva non corretta"_s + TestiImportazione::kCrLf;
                else
                    w.Descrizione = s.Descrizione;
            }
        } else {
            w.Presso = testo("Ragione_Sociale", 50);
            w.Indirizzo = (testo("Indirizzo", 100) + u" "_s + testo("Civico", 100)).trimmed().left(100);
            const QString cap = testo("CAP", 5);
            // Numeric cells lose their leading zeros, so 184 is read as "184" and padded back to
            // "00184"; a blank stays blank instead of becoming "00000".
            w.CAP = cap.isEmpty() ? QString() : cap.rightJustified(5, u'0');
            w.Localita = testo("Citta", 60);
            w.Provincia = testo("Provincia", 2);
            w.Nazione = testo("Nazione", 20);
            const QString piva = FoglioImport::Testo(cella("Partita_IVA"));
            // Padded to 11 characters in the same way, "1234567890" becoming "01234567890";
            // left(11) cuts longer texts, which rightJustified leaves as they are.
            if (!piva.isEmpty()) w.PartitaIVA = piva.rightJustified(11, u'0').left(11);
            w.Telefono = testo("Telefono", 30);
            w.Fax = testo("Fax", 30);
            w.Email = testo("Email", 100);
            w.Pec = testo("Pec", 100);
            w.DataNascita = FoglioImport::Data(cella("Data_Nascita"));
            w.Descrizione = testo("Campagna", 255);
            w.ContoCassa = testo("ContoCassa", 9);
            if (!Globale::ControllaCodiceFiscale(w.CodiceFiscale))
                errori += u"Codice fiscale errato"_s + TestiImportazione::kCrLf;
            if (!w.PartitaIVA.isEmpty() && !Globale::ControllaCodiceFiscale(w.PartitaIVA))
                errori += u"Partita IVA errata"_s + TestiImportazione::kCrLf;
            claPdcEP conto;
            if (!w.ContoCassa.isEmpty() && !contoValido(w.ContoCassa, conto))
                errori += u"Conto di incasso inesistente"_s + TestiImportazione::kCrLf;
            if (!w.CodicePrestazione.isEmpty()) {
                claTabPrestazione s;
                if (s.Cerca(w.CodicePrestazione) != claTabPrestazione::EsitoCerca::Trovato)
                    errori += u"Codice prestazione inesistente"_s + TestiImportazione::kCrLf;
                else if (s.TipoPrestazione == u"X"_s)
                    errori += u"Prestazione passiva non corretta"_s + TestiImportazione::kCrLf;
            }
        }
        // Must precede the note below, as a name that differs from the registry's adds to avvisi.
        FoglioImport::ImpostaParte(w, FoglioImport::CercaParte(cn, w.CodiceFiscale, w.Denominazione, true),
                                   avvisi);
        w.FlErr = !errori.isEmpty();
        w.Nota = errori + avvisi;
        righe_.push_back(w);
    }
    if (righe_.isEmpty()) {
        Errore = u"Attenzione, il file Excel non contiene righe valide!"_s;
        return false;
    }
    // Read back by date, then name.
    std::stable_sort(righe_.begin(), righe_.end(), [](const Riga& a, const Riga& b) {
        if (a.DataIncasso != b.DataIncasso) return a.DataIncasso < b.DataIncasso;
        return a.Denominazione < b.Denominazione;
    });
    ScriviTabellaLavoro();
    file_ = file;
    return true;
}

// Rebuilds the work table from the definition of this kind and fills it in the sorted order. The
// chained values follow the column names one by one, so a column added to a list needs its value
// at the same place in the chain, and also a place in the definition.
void GeneraRicevute::ScriviTabellaLavoro() {
    db::Connection& cn = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(cn, DefinizioneLavoro(), TabellaLavoro);
    // An invalid date becomes a null QVariant, so the column is written as NULL.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    if (passive()) {
        db::BulkInsert b(
            cn, TabellaLavoro,
            {u"ID"_s, u"CodiceFiscale"_s, u"Denominazione"_s, u"RagSoc"_s, u"Localita"_s, u"DataPagamento"_s,
             u"Importo"_s, u"CodicePrestazione"_s, u"Codice"_s, u"FlNew"_s, u"FlErr"_s, u"Nota"_s});
        for (const Riga& r : righe_) {
            b.integer(r.ID)
                .text(r.CodiceFiscale)
                .text(r.Denominazione)
                .text(r.RagSoc)
                .text(r.Localita)
                .value(data(r.DataIncasso))
                .amount(r.Importo)
                .text(r.CodicePrestazione)
                .integer(r.Codice)
                .flag(r.FlNew)
                .flag(r.FlErr)
                .text(r.Nota);
            b.endRow();
        }
        b.finish();
        return;
    }
    db::BulkInsert b(
        cn, TabellaLavoro,
        {u"ID"_s,          u"CodiceFiscale"_s, u"Denominazione"_s, u"RagSoc"_s,     u"Presso"_s,
         u"Indirizzo"_s,   u"CAP"_s,           u"Localita"_s,      u"Provincia"_s,  u"Nazione"_s,
         u"PartitaIVA"_s,  u"Telefono"_s,      u"Fax"_s,           u"Email"_s,      u"Pec"_s,
         u"DataNascita"_s, u"DataIncasso"_s,   u"Descrizione"_s,   u"ContoCassa"_s, u"CodicePrestazione"_s,
         u"Importo"_s,     u"Codice"_s,        u"FlNew"_s,         u"FlErr"_s,      u"Nota"_s});
    for (const Riga& r : righe_) {
        b.integer(r.ID)
            .text(r.CodiceFiscale)
            .text(r.Denominazione)
            .text(r.RagSoc)
            .text(r.Presso)
            .text(r.Indirizzo)
            .text(r.CAP)
            .text(r.Localita)
            .text(r.Provincia)
            .text(r.Nazione)
            .text(r.PartitaIVA)
            .text(r.Telefono)
            .text(r.Fax)
            .text(r.Email)
            .text(r.Pec)
            .value(data(r.DataNascita))
            .value(data(r.DataIncasso))
            .text(r.Descrizione)
            .text(r.ContoCassa)
            .text(r.CodicePrestazione)
            .amount(r.Importo)
            .integer(r.Codice)
            .flag(r.FlNew)
            .flag(r.FlErr)
            .text(r.Nota);
        b.endRow();
    }
    b.finish();
}

// Translates the work-table name into the rule key, then asks the positions of the last load. A
// name outside the map is its own key, as "CAP" is; one that no rule feeds, such as "Nota", gives
// false.
bool GeneraRicevute::Presente(const QString& colonnaTabella) const {
    // The work-table columns whose sheet column has another name.
    static const QHash<QString, QString> kRicevute{
        {u"Presso"_s, u"Ragione_Sociale"_s},      {u"Localita"_s, u"Citta"_s},
        {u"PartitaIVA"_s, u"Partita_IVA"_s},      {u"DataIncasso"_s, u"Data"_s},
        {u"Descrizione"_s, u"Campagna"_s},        {u"DataNascita"_s, u"Data_Nascita"_s},
        {u"CodiceFiscale"_s, u"Codice_Fiscale"_s}};
    static const QHash<QString, QString> kPassive{{u"Localita"_s, u"Ordine"_s},
                                                  {u"DataPagamento"_s, u"Data"_s},
                                                  {u"CodiceFiscale"_s, u"Codice_Fiscale"_s}};
    const QHash<QString, QString>& nomi = passive() ? kPassive : kRicevute;
    return presente(nomi.value(colonnaTabella, colonnaTabella));
}

bool GeneraRicevute::InErrore() const {
    return std::any_of(righe_.cbegin(), righe_.cend(), [](const Riga& r) { return r.FlErr; });
}

// One row without a code is enough, and Importa then insists on the service in the parameters.
bool GeneraRicevute::MancaPrestazione() const {
    return std::any_of(righe_.cbegin(), righe_.cend(),
                       [](const Riga& r) { return r.CodicePrestazione.isEmpty(); });
}

bool GeneraRicevute::MancaContoCassa() const {
    return passive() ||
           std::any_of(righe_.cbegin(), righe_.cend(), [](const Riga& r) { return r.ContoCassa.isEmpty(); });
}

QString GeneraRicevute::Didascalia() const {
    Amount totale;
    // Rows in error count too, both in the number and in the total.
    for (const Riga& r : righe_) totale += r.Importo;
    return u"N. "_s + QString::number(righe_.size()) +
           (passive() ? u" ricevute da generare per un totale lordo di "_s
                      : u" ricevute da generare per un totale di "_s) +
           totale.format(2) + u" ("_s + file_ + u")"_s;
}

// The checks on the whole run come before the question, and the question before the transaction,
// so this method holds none open while the user decides. Inside the loop a row's payer is saved
// first, then its receipt, because the receipt needs the payer's code.
bool GeneraRicevute::Importa(const Parametri& p, QString& Msg, QString& Log) {
    Msg.clear();
    if (p.Partita == 0) {
        Msg = u"Contropartita anagrafica non selezionata!"_s;
        return false;
    }
    if (MancaPrestazione() && p.Prestazione.trimmed().isEmpty()) {
        Msg = u"Codice della prestazione non selezionato!"_s;
        return false;
    }
    if (file_.isEmpty() || InErrore()) {
        Msg = u"Errore nella lettura del file Excel!"_s;
        return false;
    }
    if (!Seams::prompt().yes(u"Confermi la generazione delle ricevute in elenco?"_s)) return false;

    db::Connection& cn = *Globale::Run().cnAzienda;
    const QString tipo = passive() ? u"P"_s : u"R"_s;
    const QString travaso = DocumentoRicevuta::TagliaColonna("Travaso", QFileInfo(file_).fileName());
    // Kept apart from Log until the commit, so a stopped run does not report receipts that were
    // rolled back.
    QString log;
    db::Transaction tr(cn);
    FoglioImport::Avanzamento avanzamento(righe_.size());
    for (const Riga& r : righe_) {
        // r refers to an element inside righe_, so the pointer difference is its index; looping
        // over copies would break this.
        avanzamento.passo(&r - righe_.constData());
        if (r.FlErr) continue;
        const QString riga = u"Riga "_s + QString::number(r.ID);
        // The payer: the one matched, else found again (a payer saved by an
        // earlier row of this run is updated, not created twice).
        claCliFor cf;
        cf.Clear();
        int codice = r.Codice;
        // Two rows of the same unknown payer both arrive with -1: the first creates the party, and
        // the second finds it here because the search runs on the connection of the open
        // transaction.
        if (codice <= 0) codice = FoglioImport::PrimaParte(cn, r.CodiceFiscale, r.Denominazione, true);
        const bool nuovo = codice <= 0;
        QString categoriaPrima;
        if (!nuovo) {
            if (cf.Cerca(codice) != claCliFor::EsitoCerca::Trovato) {
                Msg = riga + u": Anagrafica non trovata! "_s + QString::number(codice);
                return false;
            }
            // Taken before the field is overwritten, since the progressive below depends on
            // whether it changes.
            categoriaPrima = cf.Categoria;
        }
        // The sheet's name replaces the registry's on an existing party too, whereas a blank
        // fiscal code leaves the stored one.
        cf.RagSoc = r.Denominazione;
        if (!r.CodiceFiscale.isEmpty()) cf.CodFisc = r.CodiceFiscale;
        // A missing column or a blank cell leaves the registry's value alone, so a sparse sheet
        // does not empty an existing party.
        auto imposta = [&](const char* col, QString& campo, const QString& valore) {
            if (presente(QString::fromLatin1(col)) && !valore.isEmpty()) campo = valore;
        };
        if (passive()) {
            if (!r.Localita.isEmpty()) cf.Localita = r.Localita;
        } else {
            imposta("Ragione_Sociale", cf.Presso, r.Presso);
            imposta("Indirizzo", cf.Indirizzo, r.Indirizzo);
            imposta("CAP", cf.Cap, r.CAP);
            imposta("Citta", cf.Localita, r.Localita);
            imposta("Provincia", cf.Provincia, r.Provincia);
            imposta("Nazione", cf.Nazione, r.Nazione);
            imposta("Partita_IVA", cf.Piva, r.PartitaIVA);
            imposta("Telefono", cf.Telefono, r.Telefono);
            imposta("Fax", cf.Fax, r.Fax);
            imposta("Email", cf.email, r.Email);
            imposta("Pec", cf.PEC, r.Pec);
            if (presente(u"Data_Nascita"_s) && r.DataNascita.isValid()) cf.DataNascita = r.DataNascita;
        }
        // A new progressive only when the payer's category changes.
        if (!p.Categoria.isEmpty() && (nuovo || categoriaPrima != p.Categoria)) {
            cf.Categoria = p.Categoria;
            // Read per row, after the earlier rows were saved: with a highest progressive of 41,
            // two new payers get 42 and 43.
            cf.Progressivo = int(cf.MaxProgressivo(p.Categoria) + 1);
        }
        cf.Mastro = p.Mastro;
        cf.Conto = p.Conto;
        cf.Partita = p.Partita;
        // The receipt below takes its party from cf.Codice, so this save cannot move after it.
        if (cf.Aggiorna(nuovo, nuovo ? 0 : codice) != claCliFor::EsitoAggiorna::Scritto) {
            Msg = riga + u": anagrafica non aggiornata ("_s + r.Denominazione + u")"_s;
            return false;
        }

        // Numbering: no receipt dated before the series' last.
        claRicevute serie;
        const QDate ultima = serie.MaxDataReg(tipo, p.Serie);
        // The last date is asked again for each row, so receipts of this run count. Equal dates
        // pass: after one of 10 March, another of 10 March goes in and one of 9 March stops the
        // run.
        if (ultima.isValid() && ultima > r.DataIncasso) {
            Msg = riga + (passive() ? u": la data del pagamento è antecedente l'ultima ricevuta inserita!"_s
                                    : u": la data dell'incasso è antecedente l'ultima ricevuta inserita!"_s);
            return false;
        }
        claRicevute t;
        t.Tipo = tipo;
        t.IvaReg = p.Serie;
        t.DataReg = r.DataIncasso;
        // The account in the parameters wins over the sheet's; with neither, the receipt keeps its
        // default account parts.
        const QString cassa = !p.ContoCassa.trimmed().isEmpty() ? p.ContoCassa
                              : passive()                       ? QString()
                                                                : r.ContoCassa;
        if (!cassa.trimmed().isEmpty()) {
            claPdcEP conto;
            if (!contoValido(cassa, conto)) {
                Msg = riga + u": il conto cassa indicato non è un conto valido!"_s;
                return false;
            }
            t.Mastro = conto.Mastro;
            t.Conto = conto.Conto;
            t.Partita = conto.Partita;
        }
        // Here the precedence is the reverse: the row's own code wins and the parameter fills the
        // gaps.
        const QString servizio = !r.CodicePrestazione.trimmed().isEmpty() ? r.CodicePrestazione.trimmed()
                                                                          : p.Prestazione.trimmed();
        // Looked up again because the parameter's code was not checked on loading and because
        // passive receipts take their description from the table.
        claTabPrestazione s;
        if (s.Cerca(servizio) != claTabPrestazione::EsitoCerca::Trovato) {
            Msg = riga + u": Attenzione, prestazione '"_s + servizio + u"' non inserita in tabella!"_s;
            return false;
        }
        const QString descrizione = passive() ? s.Descrizione : r.Descrizione;
        t.Descrizione = DocumentoRicevuta::TagliaColonna("Descrizione", descrizione);
        t.CliFor = cf.Codice;
        t.Travaso = travaso;
        RigaRicevuta rr;
        rr.Codice = servizio;
        rr.Descrizione = descrizione;
        rr.Importo = r.Importo;
        // Both kinds use the Ricevute side; what separates them is Tipo, "P" or "R".
        DocumentoRicevuta d(LatoRicevuta::Ricevute);
        QString m;
        const std::optional<int> numero = d.Crea(t, {rr}, m);
        if (!numero) {
            Msg = riga + u": "_s + m;
            return false;
        }
        log += u"Inserita ricevuta nr. "_s + QString::number(*numero) + u" del "_s +
               r.DataIncasso.toString(u"dd/MM/yyyy"_s) + TestiImportazione::kCrLf;
    }
    tr.commit();
    Log += log;
    return true;
}
