/*
 * Turns an invoice sheet into checked rows and then into invoices. Elabora matches the headings,
 * gathers errors and warnings for each row, sorts by invoice number and copies the rows to a work
 * table. Importa needs a successful Elabora before it: it takes the invoice numbers back from that
 * table, asks its questions, then writes parties and documents in one transaction. Neighbouring
 * rows with the same number become one invoice, so the order of righe_ matters. file_ is set last
 * by Elabora and stands for a completed reading.
 */
#include "imports/ImportaFattureExcel.h"

#include "imports/FattureImportate.h"
#include "imports/FoglioImport.h"
#include "imports/RigheLavoro.h"

#include "body/claEnte.h"
#include "body/claTabIvaCod.h"
#include "body/claTabPrestazione.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/FiltriInput.h"
#include "common/values/Valori.h"
#include "imports/TestiImportazione.h"
#include "invoices/DocumentoRicevuta.h"
#include "parties/claCliFor.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The headers a sheet may have: name, required, width of its text (0: not a text).
struct Colonna {
    // larghezza is the most characters the testo helper keeps. A column marked 0 must be read
    // through its cell, because testo would return an empty text for it.
    const char* nome;
    bool obbligatoria;
    int larghezza;
};
// One table serves both to recognise headings and to cut texts. Apart from the alias CodiceIVA, a
// heading not listed here makes Elabora refuse the sheet. A new column needs an entry here and, if
// it is required, one in kObbligatorie too.
constexpr Colonna kColonne[] = {
    {"Denominazione", true, 100}, {"Presso", false, 50},
    {"Indirizzo", true, 100},     {"CAP", true, 5},
    {"Localita", true, 60},       {"Provincia", false, 2},
    {"IdPaese", false, 2},        {"CodiceFiscale", true, 20},
    {"PartitaIVA", false, 11},    {"Telefono", false, 30},
    {"Fax", false, 30},           {"Email", false, 100},
    {"Pec", false, 100},          {"PecFattura", false, 100},
    {"CodiceSDI", false, 7},      {"CodiceUfficio", false, 6},
    {"NumeroFattura", true, 0},   {"DataFattura", true, 0},
    {"ContoCassa", false, 9},     {"DataIncasso", false, 0},
    {"Descrizione", false, 255},  {"CodicePrestazione", false, 4},
    {"Imponibile", true, 0},      {"CodIVA", true, 2},
    {"Imposta", true, 0},
};

// The order in which missing required columns are listed.
constexpr const char* kObbligatorie[] = {"Denominazione", "Indirizzo",     "CAP",         "Localita",
                                         "CodiceFiscale", "NumeroFattura", "DataFattura", "Imponibile",
                                         "CodIVA",        "Imposta"};

// T x R / 100 to the cent, halves away from zero (the shown two decimals).
QString formato(const Amount& a) {
    return a.format(2);
}

}  // namespace

bool ImportaFattureExcel::Elabora(const QString& file, QString& Errore) {
    // The old state is dropped before anything can fail, so a refused sheet leaves file_ empty and
    // Importa will not run on it.
    righe_.clear();
    colonne_.clear();
    file_.clear();
    const std::optional<FoglioExcel> foglio = FoglioImport::PrimoFoglio(file, Errore);
    if (!foglio) return false;
    const FoglioExcel& f = *foglio;

    // The headers: each one known, by name without regard to case or blanks.
    QHash<QString, int> posizione;
    // Row 0 holds the headings. Each is stored under the spelling used in kColonne, which is what
    // cella looks up later, so "cap" in the sheet is still found as "CAP".
    for (int c = 0; c < f.colonne; ++c) {
        const QString intestazione = FoglioImport::Testo(f.cella(0, c));
        // A column without a heading is passed over rather than refused.
        if (intestazione.isEmpty()) continue;
        QString nome;
        for (const Colonna& k : kColonne)
            if (intestazione.compare(QLatin1StringView(k.nome), Qt::CaseInsensitive) == 0)
                nome = QString::fromLatin1(k.nome);
        if (nome.isEmpty() && intestazione.compare(u"CodiceIVA"_s, Qt::CaseInsensitive) == 0)
            nome = u"CodIVA"_s;
        if (nome.isEmpty()) {
            Errore = u"Attenzione, intestazione di colonna non riconosciuta: "_s + intestazione + u"!"_s;
            return false;
        }
        // insert replaces an earlier entry, so when a heading occurs twice the rightmost column is
        // used. CodIVA and CodiceIVA together count as such a pair.
        posizione.insert(nome, c);
    }
    // The missing headings are gathered before refusing, so that one message names them all.
    QString mancanti;
    for (const char* n : kObbligatorie)
        if (!posizione.contains(QString::fromLatin1(n)))
            mancanti +=
                u"Campo '"_s + QString::fromLatin1(n) + u"' non presente!"_s + TestiImportazione::kCrLf;
    if (!mancanti.isEmpty()) {
        Errore = u"Attenzione, campi obbligatori non presenti: "_s + TestiImportazione::kCrLf + mancanti;
        return false;
    }
    // Kept after the reading because ScriviParte has to know whether a field was in the sheet at
    // all.
    for (auto it = posizione.cbegin(); it != posizione.cend(); ++it) colonne_.insert(it.key());

    const bool inHouse = Globale::Ente().FlGestFendri;
    const int anno = Globale::Run().AnnoCorrente;
    db::Connection& cn = *Globale::Run().cnAzienda;
    FoglioImport::Avanzamento avanzamento(f.righe);
    for (int r = 1; r < f.righe; ++r) {
        avanzamento.passo(r);
        // A missing column yields an empty cell, so optional fields need no test of their own. The
        // static object lets the lambda return a reference that stays valid after the call.
        auto cella = [&](const char* n) -> const CellaExcel& {
            static const CellaExcel vuota;
            const auto it = posizione.constFind(QString::fromLatin1(n));
            return it == posizione.cend() ? vuota : f.cella(r, *it);
        };
        // Cuts to the width in kColonne, so a CAP of seven characters keeps its first five. A name
        // that is not in the table has width 0 and gives an empty text.
        auto testo = [&](const char* n) {
            int larghezza = 0;
            for (const Colonna& k : kColonne)
                if (qstrcmp(k.nome, n) == 0) larghezza = k.larghezza;
            return FoglioImport::Testo(cella(n)).left(larghezza);
        };
        // An empty row is neither kept nor an error, but it still counts in the row numbers of
        // those after it.
        if (FoglioImport::RigaVuota(f, r)) continue;

        Riga w;
        // The row number as a spreadsheet shows it: index 1, the first row after the headings, is
        // row 2.
        w.RigaFoglio = r + 1;
        QString errori, avvisi;
        // Errors are added up instead of ending the row, so that Nota can list them together. The
        // test looks at the whole text of the cell, not at the cut one.
        for (const char* n : kObbligatorie) {
            // With this flag set the tax may be left out, because Importa computes it when it is
            // zero.
            if (qstrcmp(n, "Imposta") == 0 && inHouse) continue;
            if (FoglioImport::Testo(cella(n)).isEmpty())
                errori +=
                    u"Campo "_s + QString::fromLatin1(n) + u" non valorizzato"_s + TestiImportazione::kCrLf;
        }
        w.Denominazione = testo("Denominazione");
        w.Presso = testo("Presso");
        w.Indirizzo = testo("Indirizzo");
        w.CAP = testo("CAP");
        w.Localita = testo("Localita");
        w.Provincia = testo("Provincia");
        w.IdPaese = testo("IdPaese");
        w.CodiceFiscale = testo("CodiceFiscale");
        w.PartitaIVA = testo("PartitaIVA");
        w.Telefono = testo("Telefono");
        w.Fax = testo("Fax");
        w.Email = testo("Email");
        w.Pec = testo("Pec");
        w.PecFattura = testo("PecFattura");
        w.CodiceSDI = testo("CodiceSDI");
        w.CodiceUfficio = testo("CodiceUfficio");
        w.ContoCassa = testo("ContoCassa");
        w.Descrizione = testo("Descrizione");
        w.CodicePrestazione = testo("CodicePrestazione");
        w.CodIVA = testo("CodIVA");
        w.Imponibile = FoglioImport::Importo(cella("Imponibile"));
        w.Imposta = FoglioImport::Importo(cella("Imposta"));
        // An amount cell that holds something else than an amount.
        for (const char* n : {"Imponibile", "Imposta"})
            if (!FoglioImport::ImportoValido(cella(n)))
                errori +=
                    u"Campo "_s + QString::fromLatin1(n) + u" non valorizzato"_s + TestiImportazione::kCrLf;
        const CellaExcel& numero = cella("NumeroFattura");
        double n = 0;
        if (numero.tipo == CellaExcel::Tipo::Numero)
            n = numero.numero;
        else if (numero.tipo == CellaExcel::Tipo::Testo)
            n = numero.testo.trimmed().toDouble();
        if (n > 0 && n < 1e9)
            w.NumeroFattura = static_cast<int>(n);
        else
            errori += u"Campo NumeroFattura non valorizzato"_s + TestiImportazione::kCrLf;
        const CellaExcel& data = cella("DataFattura");
        // Only a real date cell counts; a date typed as text is reported as a missing value. The
        // year must also be the current one of the run.
        if (data.tipo == CellaExcel::Tipo::Data) {
            w.DataFattura = data.data.date();
            if (w.DataFattura.year() != anno)
                errori += u"DataFattura non coerente con l'esercizio"_s + TestiImportazione::kCrLf;
        } else {
            errori += u"Campo DataFattura non valorizzato"_s + TestiImportazione::kCrLf;
        }
        // A cell that is not a date leaves DataIncasso invalid without an error, and the work
        // table then gets a null.
        if (cella("DataIncasso").tipo == CellaExcel::Tipo::Data)
            w.DataIncasso = cella("DataIncasso").data.date();

        // Takes the whole row, so it has to come after the party fields have been filled.
        errori += RigheLavoro::ErroriParte(w);
        if (!w.ContoCassa.isEmpty()) {
            claPdcEP conto;
            // Decodifica has to succeed before its three parts can be looked up; the || skips
            // Cerca when the text cannot be decoded.
            if (conto.Decodifica(w.ContoCassa) != claPdcEP::EsitoDecodifica::Valido ||
                conto.Cerca(conto.Mastro, conto.Conto, conto.Partita) != claPdcEP::EsitoCerca::Trovato)
                errori += u"Conto di incasso inesistente"_s + TestiImportazione::kCrLf;
        }
        if (!w.CodicePrestazione.isEmpty()) {
            claTabPrestazione s;
            if (s.Cerca(w.CodicePrestazione) != claTabPrestazione::EsitoCerca::Trovato)
                errori += u"Codice prestazione inesistente"_s + TestiImportazione::kCrLf;
        }
        {
            // Unlike the account and the service code, the VAT code is looked up even when blank,
            // since it is a required field.
            claTabIvaCod i;
            if (i.Cerca(w.CodIVA) != claTabIvaCod::EsitoCerca::Trovato)
                errori += u"Codice IVA non codificato"_s + TestiImportazione::kCrLf;
        }
        if (w.Imponibile.isZero()) errori += u"Imponibile IVA a zero"_s + TestiImportazione::kCrLf;

        // The party, by fiscal code.
        FoglioImport::ImpostaParte(w, FoglioImport::CercaParte(cn, w.CodiceFiscale, w.Denominazione, false),
                                   avvisi);
        // Warnings appear in Nota but do not mark the row as faulty; only errori does. A faulty
        // row is still kept, so that its notes can be shown, and one is enough for Importa to
        // refuse.
        w.FlErr = !errori.isEmpty();
        w.Nota = errori + avvisi;
        righe_.push_back(w);
    }
    if (righe_.isEmpty()) {
        Errore = u"Attenzione, il file Excel non contiene righe valide!"_s;
        return false;
    }
    // Read back by invoice number, the sheet's order kept within one number.
    std::stable_sort(righe_.begin(), righe_.end(),
                     [](const Riga& a, const Riga& b) { return a.NumeroFattura < b.NumeroFattura; });
    // The IDs are given after the sort and so follow the new order. They must be final before the
    // work table is written, because RileggiNumeri uses them to match its rows with righe_.
    for (int i = 0; i < righe_.size(); ++i) righe_[i].ID = i + 1;
    ScriviTabellaLavoro();
    file_ = file;
    return true;
}

// Values are written by position, so the calls in the loop must keep the order of colonne: the ID,
// the party's columns, then the others. ColonneParte and ScriviParte must agree in the same way.
void ImportaFattureExcel::ScriviTabellaLavoro() {
    db::Connection& cn = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(cn, DefinizioneLavoro, TabellaLavoro);
    QStringList colonne{u"ID"_s};
    colonne << RigheLavoro::ColonneParte()
            << QStringList{u"Presso"_s,     u"PecFattura"_s,  u"NumeroFattura"_s, u"DataFattura"_s,
                           u"ContoCassa"_s, u"DataIncasso"_s, u"Descrizione"_s,   u"CodicePrestazione"_s,
                           u"Imponibile"_s, u"CodIVA"_s,      u"Imposta"_s};
    db::BulkInsert b(cn, TabellaLavoro, colonne);
    // An invalid QDate becomes an empty QVariant, so that the column receives a null instead of a
    // date.
    const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    for (const Riga& r : righe_) {
        b.integer(r.ID);
        RigheLavoro::ScriviParte(b, r);
        b.text(r.Presso).text(r.PecFattura);
        RigheLavoro::ScriviNumero(b, r.NumeroFattura);
        b.value(data(r.DataFattura))
            .text(r.ContoCassa)
            .value(data(r.DataIncasso))
            .text(r.Descrizione)
            .text(r.CodicePrestazione)
            .amount(r.Imponibile)
            .text(r.CodIVA)
            .amount(r.Imposta);
        b.endRow();
    }
    b.finish();
}

// The numbers held in the work table replace those read from the sheet. An ID not found there
// counts as 0 and is refused like any value below 1, and the upper limit keeps the conversion to
// int within range.
bool ImportaFattureExcel::RileggiNumeri(QString& Msg) {
    const QHash<int, qint64> numeri = RigheLavoro::NumeriLetti(*Globale::Run().cnAzienda, TabellaLavoro);
    for (Riga& r : righe_) {
        if (r.FlErr) continue;
        const qint64 n = numeri.value(r.ID, 0);
        if (n <= 0 || n >= 1000000000) {
            Msg = u"Riga "_s + QString::number(r.RigaFoglio) + u": Campo NumeroFattura non valorizzato"_s;
            return false;
        }
        r.NumeroFattura = int(n);
    }
    return true;
}

bool ImportaFattureExcel::InErrore() const {
    for (const Riga& r : righe_)
        if (r.FlErr) return true;
    return false;
}

// Faulty rows are included, and the tax is taken as read: a zero tax that Importa would compute
// still counts as zero here.
Amount ImportaFattureExcel::Totale() const {
    Amount t;
    for (const Riga& r : righe_) t += r.Imponibile + r.Imposta;
    return t;
}

// One row without a service code is enough. Importa hands the result to the parameter check
// together with the service given for the run.
bool ImportaFattureExcel::MancaPrestazione() const {
    for (const Riga& r : righe_)
        if (r.CodicePrestazione.isEmpty()) return true;
    return false;
}

// A true result does not stop Importa: the account may come from the parameters, and without one
// the header keeps what Testa gave it.
bool ImportaFattureExcel::MancaContoCassa() const {
    for (const Riga& r : righe_)
        if (r.ContoCassa.isEmpty()) return true;
    return false;
}

QString ImportaFattureExcel::Didascalia() const {
    return u"N. "_s + QString::number(righe_.size()) + u" fatture da importare per un totale di "_s +
           formato(Totale()) + u" ("_s + file_ + u")"_s;
}

// Before anything is written: each new invoice against the register's stored
// invoices and the ones of this run before it; the sequence questions are asked
// here, in order.
bool ImportaFattureExcel::ControllaSequenze(const Parametri& p, QString& Msg) const {
    const int anno = Globale::Run().AnnoCorrente;
    db::Connection& cn = *Globale::Run().cnAzienda;
    QMap<int, QDate> precedenti;  // number -> date, of this run
    int ultimo = 0;
    for (const Riga& r : righe_) {
        // Neighbouring rows with the same number are checked once, with the date of the first.
        // Starting from 0 hides no invoice, because RileggiNumeri has already refused numbers
        // below 1.
        if (r.FlErr || r.NumeroFattura == ultimo) continue;
        ultimo = r.NumeroFattura;
        // A refusal gets the sheet row put before its message, while a No returns with Msg as the
        // call left it.
        switch (FattureImportate::ControllaSequenza(cn, anno, p.IvaReg, u"'F'"_s, r.NumeroFattura,
                                                    r.DataFattura, u"fattura"_s, precedenti, Msg)) {
            case FattureImportate::EsitoSequenza::Avanti:
                break;
            case FattureImportate::EsitoSequenza::Rifiutata:
                Msg = rigaFoglio(r) + Msg;
                return false;
            case FattureImportate::EsitoSequenza::No:
                return false;
        }
    }
    return true;
}

QString ImportaFattureExcel::rigaFoglio(const Riga& r) {
    return u"Riga "_s + QString::number(r.RigaFoglio) + u": "_s;
}

// The party of a row written: the registry's, one created earlier in this run
// for the same fiscal code, or a new one. Its code, or nullopt with Msg.
std::optional<int> ImportaFattureExcel::ScriviParte(const Riga& r, const Parametri& p,
                                                    QHash<QString, int>& creati, QString& Msg) const {
    claCliFor cf;
    cf.Clear();
    int codice = r.Codice;
    bool nuovo = r.FlNew;
    // The key ignores case and outer blanks, so one fiscal code written in two ways leads to a
    // single new party.
    const QString chiave = r.CodiceFiscale.trimmed().toUpper();
    // FlNew was set while the sheet was read, before an earlier row of this run created the party.
    // From here on such a row is an update of that record.
    if (nuovo && !chiave.isEmpty() && creati.contains(chiave)) {
        codice = creati.value(chiave);
        nuovo = false;
    }
    QString categoriaPrima;
    if (codice > 0) {
        // Loading the stored record first lets the fields not set below keep their values. Its
        // category is saved before any change, to decide later whether a new progressive is
        // needed.
        if (cf.Cerca(codice) != claCliFor::EsitoCerca::Trovato) {
            Msg = rigaFoglio(r) + u"Anagrafica non trovata! "_s + QString::number(codice);
            return std::nullopt;
        }
        categoriaPrima = cf.Categoria;
    }
    cf.RagSoc = r.Denominazione;
    if (!r.CodiceFiscale.isEmpty()) cf.CodFisc = r.CodiceFiscale;
    // A field changes only when its column is in the sheet and the cell is not blank, so these
    // fields can be filled or replaced but not erased. A stored telephone number, for example,
    // survives an empty Telefono cell.
    auto imposta = [&](const char* col, QString& campo, const QString& valore) {
        if (colonne_.contains(QString::fromLatin1(col)) && !valore.trimmed().isEmpty()) campo = valore;
    };
    imposta("Presso", cf.Presso, r.Presso);
    imposta("Indirizzo", cf.Indirizzo, r.Indirizzo);
    imposta("CAP", cf.Cap, r.CAP);
    imposta("Localita", cf.Localita, r.Localita);
    imposta("Provincia", cf.Provincia, r.Provincia);
    imposta("PartitaIVA", cf.Piva, r.PartitaIVA);
    imposta("Telefono", cf.Telefono, r.Telefono);
    imposta("Fax", cf.Fax, r.Fax);
    imposta("Email", cf.email, r.Email);
    imposta("Pec", cf.PEC, r.Pec);
    imposta("PecFattura", cf.PecFattura, r.PecFattura);
    imposta("CodiceSDI", cf.CodiceSDI, r.CodiceSDI);
    imposta("CodiceUfficio", cf.CodiceUfficioFPA, r.CodiceUfficio);
    // IT is not copied into the record, which keeps the country value it already has.
    if (r.IdPaese.trimmed() != u"IT"_s) imposta("IdPaese", cf.IdPaese, r.IdPaese);
    // A category chosen: a new progressive only when the party's category changes.
    if (!p.Categoria.isEmpty() && (codice <= 0 || categoriaPrima != p.Categoria)) {
        // The progressive is counted within the new category: if its highest is 12, the party gets
        // 13.
        cf.Categoria = p.Categoria;
        cf.Progressivo = int(cf.MaxProgressivo(p.Categoria) + 1);
    }
    // Partita 0 means that no account was given, and the record keeps its own.
    if (p.Partita != 0) {
        cf.Mastro = p.Mastro;
        cf.Conto = p.Conto;
        cf.Partita = p.Partita;
    }
    // The second argument is the code of the record to update, 0 when there is none. A party
    // created by an earlier row arrives here as an update with its real code.
    if (cf.Aggiorna(nuovo, codice > 0 ? codice : 0) != claCliFor::EsitoAggiorna::Scritto) {
        Msg = rigaFoglio(r) + u"Anagrafica non aggiornata: "_s + r.Denominazione;
        return std::nullopt;
    }
    // A blank fiscal code is not remembered, or the new parties without one would all be merged
    // into the first.
    if (nuovo && !chiave.isEmpty()) creati.insert(chiave, cf.Codice);
    return cf.Codice;
}

// The header of the invoice a row opens; nullopt with Msg when its cash account
// is not in the chart.
std::optional<claRicevute> ImportaFattureExcel::TestaFattura(const Riga& r, const Parametri& p, int cliFor,
                                                             QString& Msg) const {
    claRicevute t = RigheLavoro::Testa(u"F"_s, u"TD01"_s, p.IvaReg, r.NumeroFattura, r.DataFattura);
    // The account in the parameters wins over the one in the row. With both blank the header keeps
    // what Testa gave it.
    const QString cassa = !p.ContoCassa.trimmed().isEmpty() ? p.ContoCassa : r.ContoCassa;
    if (!cassa.trimmed().isEmpty()) {
        // Elabora has checked the row's account but not the one in the parameters, so whichever
        // was chosen is checked here.
        claPdcEP conto;
        if (conto.Decodifica(cassa) != claPdcEP::EsitoDecodifica::Valido ||
            conto.Cerca(conto.Mastro, conto.Conto, conto.Partita) != claPdcEP::EsitoCerca::Trovato) {
            Msg = rigaFoglio(r) + u"Fattura "_s + QString::number(r.NumeroFattura) +
                  u": il conto cassa indicato non è un conto valido!"_s;
            return std::nullopt;
        }
        t.Mastro = conto.Mastro;
        t.Conto = conto.Conto;
        t.Partita = conto.Partita;
    }
    // The header takes its description from the row that opens the invoice; later rows keep theirs
    // only on their own document lines.
    t.Descrizione = DocumentoRicevuta::TagliaColonna("Descrizione", r.Descrizione);
    t.CliFor = cliFor;
    // Only the file's name is stored, without its folder, and cut to the width of the column.
    t.Travaso = DocumentoRicevuta::TagliaColonna("Travaso", QFileInfo(file_).fileName());
    t.CodPag = p.CodPag;
    return t;
}

// The order of the steps matters: the numbers are reread before ControllaSequenze, which must see
// the final ones, and both the confirmation and the sequence questions are answered before the
// transaction opens.
bool ImportaFattureExcel::Importa(const Parametri& p, QString& Msg, QString& Log) {
    Msg.clear();
    if (!RigheLavoro::ParametriValidi(p.IvaReg, MancaPrestazione(), p.Prestazione, Msg)) return false;
    // A single faulty row stops the whole import. An empty file_ means that no sheet has been read
    // to the end.
    if (file_.isEmpty() || InErrore()) {
        Msg = u"Errore nella lettura del file Excel!"_s;
        return false;
    }
    if (!RileggiNumeri(Msg)) return false;
    Prompt& prompt = Seams::prompt();
    // A No returns false without setting a message.
    if (!prompt.yes(u"Confermi l'importazione delle fatture in elenco?"_s)) return false;
    if (!ControllaSequenze(p, Msg)) return false;

    db::Connection& cn = *Globale::Run().cnAzienda;
    QString log;
    db::Transaction tr(cn);
    QHash<QString, int> creati;  // fiscal code -> party created by this run
    // The invoice being gathered: its header and rows, written when the number changes.
    std::optional<claRicevute> testa;
    QVector<RigaRicevuta> righeDoc;
    // Points into righe_, which must not be changed while the loop runs. It names the row to
    // report when the document as a whole is refused.
    const Riga* primaRiga = nullptr;
    // Writes the invoice gathered so far and empties both holders for the next one. With nothing
    // gathered it simply succeeds, which covers the call made for the first row.
    auto scrivi = [&]() -> bool {
        if (!testa) return true;
        DocumentoRicevuta d(LatoRicevuta::Fatture);
        QString m;
        if (!d.Crea(*testa, righeDoc, m)) {
            Msg = rigaFoglio(*primaRiga) + m;
            return false;
        }
        log += u"Inserita fattura nr. "_s + QString::number(testa->NumReg) + u" del "_s +
               testa->DataReg.toString(u"dd/MM/yyyy"_s) + TestiImportazione::kCrLf;
        testa.reset();
        righeDoc.clear();
        return true;
    };

    FoglioImport::Avanzamento avanzamento(righe_.size());
    for (const Riga& r : righe_) {
        avanzamento.passo(&r - righe_.constData());
        if (r.FlErr) continue;
        const QString n = QString::number(r.NumeroFattura);
        // Runs for each row, so a party with several rows is updated each time, while the invoice
        // takes the code from the row that opens it.
        const std::optional<int> parte = ScriviParte(r, p, creati, Msg);
        if (!parte) return false;

        // The VAT check, with a write-off up to two cents.
        claTabIvaCod codIva;
        if (codIva.Cerca(r.CodIVA) != claTabIvaCod::EsitoCerca::Trovato) {
            Msg = rigaFoglio(r) + u"Attenzione: Codice IVA inesistente ["_s + r.CodIVA + u"]"_s;
            return false;
        }
        const Amount T = r.Imponibile;
        Amount V = r.Imposta;
        // Only with this flag is a zero tax computed from the rate; otherwise it goes to the check
        // below as zero.
        if (Globale::Ente().FlGestFendri && V.isZero()) V = TestiImportazione::iva(T, codIva.Aliquota);
        const std::optional<Amount> D = FattureImportate::Rettifica(T, V, codIva.Aliquota);
        // No result means that the difference cannot be settled, and the whole import stops, not
        // just this invoice.
        if (!D) {
            Msg = rigaFoglio(r) + u"Fattura "_s + n +
                  u": impossibile calcolare i totali di fattura in quanto il calcolo dell'IVA "
                  u"non corrisponde all'imposta!"_s;
            return false;
        }
        // The adjustment is added to the amount and also given as StornoImporto, so the difference
        // between the two is still T. With T 100.00 and D 0.02 the row carries 100.02 and 0.02;
        // with a tax of 22.00 the log then compares 122.00 with 122.02.
        const Amount imponibile = T + *D;
        if (!D->isZero())
            log += u"Attenzione, la fattura "_s + n + u" presenta una differenza fra importo indicato "_s +
                   formato(T + V) + u" e importo calcolato "_s + formato(imponibile + V) +
                   u" dovuto al calcolo dell'IVA"_s + TestiImportazione::kCrLf;

        // A change of number closes the invoice in progress and opens the next. The old one must
        // be written first, since this row is added to righeDoc only further down. Rows numbered
        // 7, 7, 8 give one invoice with two lines and another with one.
        if (!testa || testa->NumReg != r.NumeroFattura) {
            if (!scrivi()) return false;
            testa = TestaFattura(r, p, *parte, Msg);
            if (!testa) return false;
            primaRiga = &r;
        }
        const std::optional<QString> servizio =
            FattureImportate::Servizio(r.CodicePrestazione, p.Prestazione, Msg);
        if (!servizio) {
            Msg = rigaFoglio(r) + Msg;
            return false;
        }
        RigaRicevuta rr;
        rr.Codice = *servizio;
        rr.Descrizione = r.Descrizione;
        rr.Importo = imponibile;
        rr.StornoImporto = *D;
        rr.CodIVA = r.CodIVA;
        righeDoc.push_back(rr);
    }
    // The loop writes an invoice only when a different number follows, so the last one is still
    // waiting here and would be lost without this call.
    if (!scrivi()) return false;
    tr.commit();
    // The log is handed over only after the commit, so a failed import does not report invoices
    // that were not kept.
    Log += log;
    return true;
}
