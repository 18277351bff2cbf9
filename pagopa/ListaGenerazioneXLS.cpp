// The generation list from a workbook (the PagoPA-only edition): the first
// sheet, fifteen fixed columns under their headings, one position per row.
#include "common/db/Db.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"
#include "common/values/claNazioni.h"
#include "pagopa/ListaGenerazione.h"
#include "pagopa/RoutinePagoPA.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

// The position in this list is the column number in the sheet, so it must keep the same order as
// ColonnaFoglio. The texts stay in lower case because the heading check lowers the cell's text
// before it compares.
const QStringList kIntestazioni = {
    u"tipodebitore"_s, u"codicefiscale"_s,     u"denominazione"_s, u"indirizzo"_s, u"cap"_s,
    u"localita"_s,     u"provincia"_s,         u"nazione"_s,       u"telefono"_s,  u"email"_s,
    u"pec"_s,          u"codiceriferimento"_s, u"datascadenza"_s,  u"importo"_s,   u"causale"_s,
};

// Counts from 0, as the cells do: Cap is 4 and Importo is 13. A column added or moved here must be
// added or moved in kIntestazioni too, or rows would be read from the wrong cells under headings
// that still pass.
enum ColonnaFoglio {
    TipoDebitore,
    CodiceFiscale,
    Denominazione,
    Indirizzo,
    Cap,
    Localita,
    Provincia,
    Nazione,
    Telefono,
    Email,
    Pec,
    CodiceRiferimento,
    DataScadenza,
    Importo,
    Causale
};

// Blanks are cut off, so a cell holding only spaces counts as empty in the required-field checks
// and in the search for blank rows.
QString testoCella(const FoglioExcel& f, int riga, int colonna) {
    return f.cella(riga, colonna).testo.trimmed();
}

// An amount cell: a number as it stands, a text as typed amounts are read.
Amount importoCella(const CellaExcel& c) {
    // A numeric cell can carry more decimals than it displays: 10.126 becomes 10.13 here, so the
    // total adds up the same cents that are stored.
    if (c.tipo == CellaExcel::Tipo::Numero)
        return Amount::fromReal(c.numero, Rounding::HalfAwayFromZero).rounded(2, Rounding::HalfAwayFromZero);
    if (c.tipo == CellaExcel::Tipo::Testo) return Globale::ImportoDaTesto(c.testo);
    return Amount();
}

// Gives a null value when the cell holds no readable date. The import does not refuse such a row:
// it is inserted without a due date.
QVariant dataCella(const CellaExcel& c) {
    if (c.tipo == CellaExcel::Tipo::Data && c.data.isValid()) return c.data.date();
    if (c.tipo == CellaExcel::Tipo::Testo)
        if (auto d = Date::parse(c.testo.trimmed())) return *d;
    return {};
}

}  // namespace

// True means that a file was chosen, not that it was imported: the outcome is in righe, which
// stays -1 when the import fails or never starts.
bool ListaGenerazione::ImportaPosizioniXLS(int* righe) {
    if (righe) *righe = -1;
    if (!CreaTmpPD()) return false;
    const auto file =
        Seams::files().openFile(u"Apri documento contenente l'elenco delle posizioni debitorie"_s, {},
                                u"File Excel 97-2003 (*.xls)"_s);
    if (!file) return false;
    const int n = ImportaXLS(*file);
    if (righe) *righe = n;
    return true;
}

int ListaGenerazione::ImportaXLS(const QString& file) {
    if (!CreaTmpPD()) return -1;
    // Runs before the workbook is opened, so a file that cannot be read or has the wrong headings
    // still leaves the list reset.
    Azzera();
    QString errore;
    const auto cartella = LettoreExcel::Apri(file, &errore);
    if (!cartella) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + errore);
        return -1;
    }
    if (cartella->fogli().isEmpty()) {
        Seams::prompt().error(u"Errore nella lettura del file Excel!"_s);
        return -1;
    }
    const FoglioExcel& f = cartella->fogli().first();
    // Case and outer blanks do not matter but the order does: " CAP " passes only in the fifth
    // column. One mismatch ends the import before any row is read.
    for (int i = 0; i < kIntestazioni.size(); ++i) {
        if (testoCella(f, 0, i).toLower() != kIntestazioni[i]) {
            Seams::prompt().error(
                u"Attenzione, l'intestazione delle celle sulla prima riga non corrisponde al tracciato predefinito!"_s);
            return -1;
        }
    }

    claNazioni nazioni(&c_);
    // Grows only when a row has passed every check, so blank rows leave no gap in the numbers and
    // the last value is also the count returned.
    int id = 0;
    try {
        const auto scrivi = scrittura();
        for (int r = 1; r < f.righe; ++r) {
            bool vuota = true;
            // Stops at the first filled cell. A blank row is skipped rather than taken as the end,
            // so positions below it are still imported.
            for (int i = 0; i < kIntestazioni.size() && vuota; ++i) vuota = testoCella(f, r, i).isEmpty();
            if (vuota) continue;
            // Row numbers are shown as the user sees them in the sheet: r = 1, the first row under
            // the headings, is reported as "Riga 2". Each caller returns -1 right after, so the
            // first bad row ends the import.
            const auto rifiuta = [&](const QString& messaggio) {
                scrivi->finish();  // the rows before stay in the list
                Seams::prompt().error(u"Riga "_s + QString::number(r + 1) + u": "_s + messaggio);
            };
            const QString tipo = testoCella(f, r, TipoDebitore).toUpper();
            const Amount somma = importoCella(f.cella(r, Importo));
            if (testoCella(f, r, Denominazione).isEmpty()) {
                rifiuta(u"Denominazione non inserita!"_s);
                return -1;
            }
            if (tipo != u"CF"_s && tipo != u"PI"_s) {
                rifiuta(u"Tipo debitore non corretto!"_s);
                return -1;
            }
            if (testoCella(f, r, CodiceFiscale).isEmpty()) {
                rifiuta(u"Codice fiscale non inserito!"_s);
                return -1;
            }
            if (somma.isZero()) {
                rifiuta(u"Importo non inserito!"_s);
                return -1;
            }
            if (testoCella(f, r, Causale).isEmpty()) {
                rifiuta(u"Causale non valida!"_s);
                return -1;
            }
            QString via, civico;
            Condivisa::ScomponiIndirizzo(testoCella(f, r, Indirizzo), via, civico);
            const QString provincia = testoCella(f, r, Provincia).left(2);
            QString nazione = testoCella(f, r, Nazione).left(35), iso;
            bool errato = false;
            // Only province "EE" keeps the country typed in the sheet and looks up its ISO code.
            // An unknown country does not stop the import: the row goes in with its last value,
            // the error mark, at 1. An empty one is no error and leaves the code empty.
            if (provincia.compare(u"EE"_s, Qt::CaseInsensitive) == 0) {
                if (!nazione.isEmpty()) {
                    if (nazioni.CercaNazione(nazione))
                        iso = nazioni.CodISOA2;
                    else
                        errato = true;
                }
            } else {
                nazione = u"ITALIA"_s;
            }
            ++id;
            // The values go by position, so their order must match what inserisci expects. Longer
            // texts are cut to the given lengths without a message, and the amount travels as the
            // raw integer of Amount.
            inserisci(*scrivi, {id,
                                Anno,
                                QVariant(),
                                testoCella(f, r, CodiceRiferimento).left(35),
                                dataCella(f.cella(r, DataScadenza)),
                                qint64(somma.raw()),
                                testoCella(f, r, Causale).left(100),
                                testoCella(f, r, CodiceFiscale).left(16),
                                testoCella(f, r, Denominazione).left(50),
                                via.trimmed().left(50),
                                civico.trimmed().left(5),
                                testoCella(f, r, Cap).left(5),
                                testoCella(f, r, Localita).left(50),
                                provincia,
                                nazione,
                                iso,
                                testoCella(f, r, Telefono).left(35),
                                testoCella(f, r, Email).left(120),
                                testoCella(f, r, Pec).left(120),
                                QVariant(),
                                errato ? 1 : 0});
            // Added after the insert, so a refused row never counts in the total.
            TotaleGenera += somma;
        }
        scrivi->finish();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        return -1;
    }
    return id;
}

}  // namespace PagoPA
