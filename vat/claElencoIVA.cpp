/*
 * Gathers the documents of a fiscal year into rows in memory, one per customer or supplier code,
 * and turns them into a work table and a fixed-width file. AddDocCL and AddDocFR both pass through
 * aggiungi, which checks the identifiers, adds the amounts by column and lowers riepilogo_.
 * AddRiepilogo rounds, works out cells and totals and writes the table; Elabora runs it when
 * riepilogo_ is down. Elabora stops before opening the file if MsgErr holds a message. An
 * InfrastructureError is shown to the user and becomes a false result.
 */
#include "vat/claElencoIVA.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Arrotondamenti.h"
#include "common/values/ControlliFiscali.h"
#include "vat/ElenchiIva.h"
#include "vat/FineRiga.h"
#include "vat/TracciatoFisso.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

// The position in this array is the column number used by importi, celle, totali_, conCentesimi
// and the two tables below, so a code moved here must move there too. Elabora copies exactly 8
// characters of a code into its cell.
const std::array<const char*, claElencoIVA::kColonne> claElencoIVA::Colonne = {
    "CL004001", "CL004002", "CL005001", "CL006001", "CL007001", "CL008001", "CL008002", "CL009001",
    "CL010001", "CL011001", "FR004001", "FR004002", "FR005001", "FR006001", "FR007001", "FR008001",
    "FR009001", "FR009002", "FR010001", "FR011001", "FR012001", "FR013001"};

namespace {

constexpr int kClienti = 10;  // the first ten columns are the customers'

// Columns that keep their cents (VAT not shown, amounts without separate
// indication): written rounded, never rounded in the table.
bool conCentesimi(int colonna) {
    // The numbers are positions in Colonne: 4 is CL007001, 9 CL011001, 12 FR005001, 15 FR008001,
    // 18 FR010001 and 21 FR013001. The tables below send the third and sixth arguments there, so
    // the two must change together.
    return colonna == 4 || colonna == 9 || colonna == 12 || colonna == 15 || colonna == 18 || colonna == 21;
}

// Where each argument of a document goes: Imponibile, Imposta, the amount without
// separate indication, NonImponibile, Esente, ImponibileIvaNonEsposta (-1: nowhere).
constexpr int kCliente[2][6] = {{0, 1, -1, 2, 3, 4}, {5, 6, -1, 7, 8, 9}};
// The first index is 1 for a document of earlier years. A supplier's Esente of an earlier year
// goes to kFornitore[1][4] = 20, which is FR012001.
constexpr int kFornitore[2][6] = {{10, 11, 12, 13, 14, 15}, {16, 17, 18, 19, 20, 21}};

// The type fills the high half and the code the low half, so party 12 as customer and as supplier
// has two keys and two rows. Without the cast to quint32 a negative code would spread its sign
// over the type.
qint64 chiave(char tipo, qint32 cliFor) {
    return (qint64(tipo) << 32) | quint32(cliFor);
}

}  // namespace

claElencoIVA::claElencoIVA() : anno_(Globale::Run().AnnoCorrente) {
    creata_ = creaTabella();
}

// The error ends here as a message and a false, so the constructor completes even without a table;
// creata() tells the caller.
bool claElencoIVA::creaTabella() {
    try {
        db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpECFElenco"_s, u"TmpECF"_s);
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Memory is emptied even when the table cannot be made again: the result speaks for the table
// alone. The year stays the one read by the constructor.
bool claElencoIVA::Azzera() {
    righe_.clear();
    indice_.clear();
    MsgErr.clear();
    // aggiungi raises these flags and does not lower them, so without this reset one bad party
    // would go on blocking Elabora for a new list.
    errCF_ = errPIVA_ = false;
    riepilogo_ = false;
    totali_ = {};
    return creata_ = creaTabella();
}

bool claElencoIVA::AddDocCL(qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                            bool flAnniPrecedenti, const Amount& Imponibile, const Amount& Imposta,
                            const Amount& NonImponibile, const Amount& Esente,
                            const Amount& ImponibileIvaNonEsposta) {
    return aggiungi('1', CliFor, CodiceFiscale, PartitaIVA, flAnniPrecedenti,
                    {Imponibile, Imposta, Amount(), NonImponibile, Esente, ImponibileIvaNonEsposta});
}

bool claElencoIVA::AddDocFR(qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                            bool flAnniPrecedenti, const Amount& Imponibile, const Amount& Imposta,
                            const Amount& NonImponibile, const Amount& Esente,
                            const Amount& ImponibileIvaNonEsposta,
                            const Amount& ImportoSenzaSeparataIndicazioneImponibileImposta) {
    // The values follow the order of the destination tables, not that of the parameters: the last
    // parameter goes in third place.
    return aggiungi('2', CliFor, CodiceFiscale, PartitaIVA, flAnniPrecedenti,
                    {Imponibile, Imposta, ImportoSenzaSeparataIndicazioneImponibileImposta, NonImponibile,
                     Esente, ImponibileIvaNonEsposta});
}

// The blank test and the cell use the text without its spaces, while the hash covers the text as
// it stands, because Elabora compares the texts as they stand.
void claElencoIVA::Identificativo::imposta(const QString& testo) {
    const QStringView t = Iva::SenzaSpazi(testo);
    vuoto = t.isEmpty();
    hash = Iva::HashTesto(testo);
    cella = Tracciato::Campo<16>(t);
}

// Finds the party's row by type and code, or adds it, then sets identifiers, checks and note from
// the present document and adds the amounts to those already there. Identifiers and note are thus
// those of the last document, while an error flag once raised stays up.
bool claElencoIVA::aggiungi(char tipo, qint32 CliFor, const QString& CodiceFiscale, const QString& PartitaIVA,
                            bool flAnniPrecedenti, const std::array<Amount, 6>& importi) {
    const qint64 k = chiave(tipo, CliFor);
    auto it = indice_.find(k);
    if (it == indice_.end()) {
        // The row's index is the size before the row is added, so this comes before emplace_back.
        // An index stays good when righe_ grows and moves its rows; a pointer would not.
        it = indice_.insert(k, int(righe_.size()));
        righe_.emplace_back();
    }
    Riga& r = righe_[std::size_t(*it)];
    r.TipoRecord = tipo;
    r.CliFor = CliFor;
    r.CodiceFiscale = CodiceFiscale.toUpper();
    r.PartitaIVA = PartitaIVA;
    r.idCF.imposta(r.CodiceFiscale);
    r.idPIVA.imposta(r.PartitaIVA);

    const bool cliente = tipo == '1';
    const bool fino2007 = anno_ <= 2007;
    QString nota;
    const QString piva = PartitaIVA.trimmed();
    if (piva.isEmpty()) {
        nota += u"Partita IVA mancante"_s + kCrLf;
        // A supplier needs a VAT number in any year. A customer without one is noted but does not
        // block: up to 2007 elencato leaves it out of the file, and from 2008 the file carries its
        // tax code instead.
        if (!cliente) r.FlErrPIVA = errPIVA_ = true;
    } else if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) {
        nota += u"Partita IVA ERRATA"_s + kCrLf;
        if (!cliente || fino2007) r.FlErrPIVA = errPIVA_ = true;
    }
    const QString cf = r.CodiceFiscale.trimmed();
    bool cfErrato = false;
    if (cf.isEmpty()) {
        nota += u"Codice Fiscale mancante"_s + kCrLf;
        cfErrato = true;
    } else if (!Globale::ControllaCodiceFiscale(cf)) {
        nota += u"Codice Fiscale ERRATO"_s + kCrLf;
        cfErrato = true;
    }
    // Up to 2007 the file holds no tax code, so a missing or wrong one is noted without blocking.
    if (cfErrato && !fino2007) r.FlErrCF = errCF_ = true;
    r.Nota = nota.left(200);

    const auto& destinazioni =
        cliente ? kCliente[flAnniPrecedenti ? 1 : 0] : kFornitore[flAnniPrecedenti ? 1 : 0];
    for (int i = 0; i < 6; ++i)
        if (destinazioni[i] >= 0) r.importi[destinazioni[i]] += importi[i];
    riepilogo_ = false;
    return true;
}

qint64 claElencoIVA::valoreCella(const Riga& r, int colonna) {
    const Amount a = conCentesimi(colonna) ? Arrotondamenti::MezzoLontanoDaZero(r.importi[colonna], 0)
                                           : Globale::ArrotondaEuro(r.importi[colonna]);
    // The amount is already whole, so the division leaves no remainder: 12 euros are 12 times
    // Scale in raw form and give 12.
    return a.raw() / Amount::Scale;
}

// Looks at the amounts after AddRiepilogo has rounded them. With 0.30 in column 0 alone the amount
// has become zero and the row is left out; with 0.30 in column 4 it is still there, so the row is
// listed with a cell of value 0.
bool claElencoIVA::elencato(const Riga& r) const {
    const bool cliente = r.TipoRecord == '1';
    if (cliente && anno_ <= 2007 && r.idPIVA.vuoto) return false;
    const int da = cliente ? 0 : kClienti, a = cliente ? kClienti : kColonne;
    for (int i = da; i < a; ++i)
        if (r.importi[i] != Amount()) return true;
    return false;
}

bool claElencoIVA::AddRiepilogo() {
    try {
        // The amounts are replaced in memory, so the documents should be in before this runs. It
        // comes before elencato, which would otherwise see cents that the file does not show.
        for (Riga& r : righe_)
            for (int i = 0; i < kColonne; ++i)
                if (!conCentesimi(i)) r.importi[i] = Globale::ArrotondaEuro(r.importi[i]);
        // The totals are the sums of the cells as the file writes them, so that the
        // totals record always equals the records above it.
        totali_ = {};
        // Two customers with 10.40 each in column 4 give cells of 10 and 10 and a total of 20,
        // where rounding the sum 20.80 would give 21. Rows that are not listed add nothing.
        for (Riga& r : righe_) {
            // The columns of the row's own list: a customer's are the first ten.
            const bool cliente = r.TipoRecord == '1';
            const int da = cliente ? 0 : kClienti, a = cliente ? kClienti : kColonne;
            r.elencata = elencato(r);
            r.celle = {};
            if (!r.elencata) continue;
            for (int i = da; i < a; ++i) {
                r.celle[i] = valoreCella(r, i);
                totali_[i] += r.celle[i];
            }
        }
        riepilogo_ = true;
        scriviTabella();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

// Writes the rows in the order they were made, listed or not, then the totals. Errors are left to
// AddRiepilogo, which catches them.
void claElencoIVA::scriviTabella() {
    db::Connection& c = Globale::ConnessioneEnte();
    db::creaTabellaLavoro(c, u"TmpECFElenco"_s, u"TmpECF"_s);
    db::Transaction t(c);
    db::RecordWriter w(c, u"TmpECF"_s);
    for (const Riga& r : righe_) {
        w.set(u"TipoRecord"_s, QString(QChar::fromLatin1(r.TipoRecord)))
            .set(u"CliFor"_s, r.CliFor)
            .set(u"CodiceFiscale"_s, r.CodiceFiscale.left(16))
            .set(u"PartitaIVA"_s, r.PartitaIVA.left(28))
            .set(u"FlErrCF"_s, r.FlErrCF)
            .set(u"FlErrPIVA"_s, r.FlErrPIVA)
            .set(u"Nota"_s, r.Nota);
        for (int i = 0; i < kColonne; ++i)
            w.set(QString::fromLatin1(Colonne[i]), QVariant::fromValue(r.importi[i]));
        w.insert();
    }
    // The totals row belongs to no party, so its code is null and not zero.
    w.set(u"TipoRecord"_s, u"3"_s)
        .set(u"CliFor"_s, QVariant())
        .set(u"CodiceFiscale"_s, QString())
        .set(u"PartitaIVA"_s, QString())
        .set(u"FlErrCF"_s, false)
        .set(u"FlErrPIVA"_s, false)
        .set(u"Nota"_s, QString());
    for (int i = 0; i < kColonne; ++i)
        w.set(QString::fromLatin1(Colonne[i]), QVariant::fromValue(Amount::fromUnits(totali_[i])));
    w.insert();
    t.commit();
}

// Runs the checks, orders the rows, then writes heading, party records, totals and closing record.
// A failed check leaves its reasons in MsgErr; an error while writing is shown by the prompt
// instead.
bool claElencoIVA::Elabora(const QString& FilePath, const QString& CodiceFiscaleSoggettoObbligato,
                           const QString& CodiceFiscaleIntermediario, const QString& TipoImpegno,
                           const QString& DataImpegno) {
    MsgErr.clear();
    auto msg = [this](const QString& m) { MsgErr += m + kCrLf; };
    MsgErr += Iva::ErroriAnagrafiche(errPIVA_, errCF_);
    MsgErr += Iva::ErroriEnte();
    const claEnte& ente = Globale::Ente();

    // Rows in file order: customers, then suppliers, each by code. Each list keeps
    // the order the rows came in, and is sorted by code only when that order is
    // not already it (a party has one row per list, so no two codes are equal).
    const Riga* const righe = righe_.data();
    const int n = int(righe_.size());
    int clienti = 0;
    for (int i = 0; i < n; ++i) clienti += righe[i].TipoRecord == '1';
    std::vector<int> ordine(static_cast<std::size_t>(n));
    {
        int c = 0, f = clienti;
        // Customers fill the places from 0 and suppliers those from clienti. Rows of types 1, 2, 1
        // give clienti = 2 and ordine = {0, 2, 1}.
        for (int i = 0; i < n; ++i) ordine[std::size_t(righe[i].TipoRecord == '1' ? c++ : f++)] = i;
        const auto perCodice = [righe](int x, int y) { return righe[x].CliFor < righe[y].CliFor; };
        const auto fornitori = ordine.begin() + clienti;
        if (!std::is_sorted(ordine.begin(), fornitori, perCodice))
            std::sort(ordine.begin(), fornitori, perCodice);
        if (!std::is_sorted(fornitori, ordine.end(), perCodice))
            std::sort(fornitori, ordine.end(), perCodice);
    }

    // Values present more than once: the VAT numbers of each list, then the tax
    // codes, found in one pass over the rows in file order; a value is compared
    // with the row where it came first only when their hashes are alike.
    {
        // VAT numbers of the customers and of the suppliers, then their tax codes.
        std::array<Iva::Ripetizioni, 4> trovati = {
            Iva::Ripetizioni(std::size_t(clienti)), Iva::Ripetizioni(std::size_t(n - clienti)),
            Iva::Ripetizioni(std::size_t(clienti)), Iva::Ripetizioni(std::size_t(n - clienti))};
        std::array<std::vector<int>, 4> secondi;  // the rows
        const auto cerca = [&](int k, std::size_t posto, int riga, Identificativo Riga::*id,
                               QString Riga::*testo) {
            const Identificativo& v = righe[riga].*id;
            // Blank identifiers are skipped, or parties without one would count as repeats of each
            // other.
            if (v.vuoto) return;
            const bool secondo = trovati[std::size_t(k)].aggiungi(v.hash, posto, [&](std::size_t p) {
                const int prima = ordine[p];
                return (righe[prima].*id).hash == v.hash && righe[prima].*testo == righe[riga].*testo;
            });
            if (secondo) secondi[std::size_t(k)].push_back(riga);
        };
        for (std::size_t p = 0; p < ordine.size(); ++p) {
            const int i = ordine[p];
            const int f = righe[i].TipoRecord == '1' ? 0 : 1;
            cerca(f, p, i, &Riga::idPIVA, &Riga::PartitaIVA);
            cerca(2 + f, p, i, &Riga::idCF, &Riga::CodiceFiscale);
        }
        // k is 0 and 1 for VAT numbers, 2 and 3 for tax codes, the even ones being the customers.
        // A repeated value adds to MsgErr and so blocks the file.
        for (int k = 0; k < 4; ++k) {
            const bool partitaIva = k < 2;
            const QString elenco = k % 2 == 0 ? u"Clienti"_s : u"Fornitori"_s;
            for (const int i : secondi[std::size_t(k)])
                msg((partitaIva ? u"Attenzione, la Partita IVA "_s : u"Attenzione, il CodiceFiscale "_s) +
                    (partitaIva ? righe[i].PartitaIVA : righe[i].CodiceFiscale) +
                    u" è presente più volte sull'elenco "_s + elenco);
        }
    }
    if (righe_.empty()) msg(u"Informazioni inesistenti"_s);
    if (!MsgErr.isEmpty()) return false;

    try {
        if (!riepilogo_ && !AddRiepilogo()) return false;
        Tracciato::File file;
        file.Apri(FilePath);

        // The field calls take position, width and value, with positions counted from 1, where the
        // record type stands.
        Tracciato::Record testa('0');
        testa.ascii(1, 8, "0ECF0038");
        testa.testo(9, 16, ente.CodFisc.trimmed().toUpper());
        testa.testo(25, 11, ente.Piva);
        testa.ascii(88, 8, "00000000");
        testa.testo(138, 70, ente.RagSoc.toUpper());
        testa.testo(208, 40, ente.Localita.toUpper());
        testa.testo(248, 2, ente.Provincia.toUpper());
        testa.testo(250, 16, CodiceFiscaleSoggettoObbligato);
        testa.ascii(266, 4, Tracciato::Zeri(anno_, 4));
        testa.ascii(270, 8, "00000000");
        testa.testo(278, 16, CodiceFiscaleIntermediario);
        testa.ascii(294, 5, "00000");
        const bool intermediario = !CodiceFiscaleIntermediario.isEmpty();
        if (intermediario) {
            testa.testo(299, 1, TipoImpegno);
            testa.testo(300, 8, DataImpegno);
        } else {
            testa.ascii(299, 1, "0");
            testa.ascii(300, 8, "00000000");
        }
        file.Scrivi(testa);

        // Records filled in place in the file's block; a cell is a code of 8 and a
        // value of 16, 70 cells to a record.
        Tracciato::Campi record;
        int cella = 0;
        auto nuovaCella = [&](char tipo, const char* codice) {
            if (cella == 0) record = file.Nuovo(tipo);
            // The type takes position 1, so the cells start at 2. The third cell (cella = 2) has
            // its code at 50 and its value at 58; the seventieth ends at 1681.
            const int pos = 24 * cella + 2;
            record.ascii(pos, 8, QByteArrayView(codice, 8));
            if (++cella == 70) cella = 0;  // the next cell starts a new record
            return pos + 8;
        };
        auto cellaNumero = [&](char tipo, const char* codice, qint64 numero) {
            // nuovaCella may put a new record into the shared variable while the argument is
            // worked out; the call then writes into that new record.
            record.intero(nuovaCella(tipo, codice), 16, numero);
        };
        auto cellaTesto = [&](char tipo, const char* codice, const Identificativo& id) {
            record.ascii(nuovaCella(tipo, codice), 16, id.cella.vista());
        };

        qint64 clientiElencati = 0, fornitori = 0;
        char tipoCorrente = 0;
        const bool dal2008 = anno_ >= 2008;
        for (const int i : ordine) {
            const Riga* r = righe + i;
            if (r->TipoRecord != tipoCorrente) {
                cella = 0;  // the other list starts a record of its own
                tipoCorrente = r->TipoRecord;
            }
            if (!r->elencata) continue;
            const bool cliente = r->TipoRecord == '1';
            const char tipo = r->TipoRecord;
            if (cliente) {
                // The number grows for listed rows alone, so a row left out makes no gap, and the
                // last number is the count in the totals record.
                cellaNumero(tipo, "CL001001", ++clientiElencati);
                if (dal2008)
                    cellaTesto(tipo, "CL002001", r->idCF);
                else
                    cellaTesto(tipo, "CL003001", r->idPIVA);
            } else {
                cellaNumero(tipo, "FR001001", ++fornitori);
                if (dal2008) cellaTesto(tipo, "FR002001", r->idCF);
                cellaTesto(tipo, "FR003001", r->idPIVA);
            }
            // A cell for each column of the row's list that holds an amount.
            for (int colonna = cliente ? 0 : kClienti; colonna < (cliente ? kClienti : kColonne); ++colonna)
                if (r->importi[colonna] != Amount())
                    cellaNumero(tipo, Colonne[std::size_t(colonna)], r->celle[std::size_t(colonna)]);
        }

        Tracciato::Record totali('3');
        totali.ascii(2, 8, Tracciato::Zeri(clientiElencati, 8));
        totali.ascii(10, 8, Tracciato::Zeri(fornitori, 8));
        // The two counts end at 17, then come fields of 20: column 0 starts at 18 and column 21 at
        // 438, ending at 457.
        for (int i = 0; i < kColonne; ++i) totali.intero(18 + 20 * i, 20, totali_[i]);
        file.Scrivi(totali);

        // The closing record repeats the heading field by field and differs in its first 8
        // characters.
        Tracciato::Record coda = testa;
        coda.ascii(1, 8, "9ECF0038");
        file.Scrivi(coda);
        file.Chiudi();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}
