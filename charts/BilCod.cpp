/*
 * Offers, checks and stores the balance-sheet codes of the economic chart. Lista picks one of four
 * fixed tables by list name and edition, and componi turns it into items, leaving out the starred
 * codes unless the reform applies. The short forms of Lista and Controlla take their settings from
 * the run and the entity, then call the full ones. Controlla only returns a text, and Rinomina and
 * Imposta do not call it, so a caller that wants the check makes it before writing. Colonna gives
 * the column name those two writes expect.
 */
#include "charts/BilCod.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

// The codes after the blank first item, in the order offered. A trailing "*"
// marks an item offered only after 2015 while extraordinary income and charges
// are not kept apart (OneriProventiStraordinari off).
const char* const kSPCompleta[] = {
    "X",       "AA",      "ABI1",   "ABI1a",   "ABI1b",   "ABI2",    "ABI2a",   "ABI2b",   "ABI3",
    "ABI3a",   "ABI3b",   "ABI4",   "ABI4a",   "ABI4b",   "ABI5",    "ABI5a",   "ABI5b",   "ABI6",
    "ABI6a",   "ABI6b",   "ABI7",   "ABI7a",   "ABI7b",   "ABI8",    "ABI8a",   "ABI8b",   "ABI9",
    "ABI9a",   "ABI9b",   "ABII1",  "ABII1a",  "ABII1b",  "ABII2",   "ABII2a",  "ABII2b",  "ABII3",
    "ABII3a",  "ABII3b",  "ABII4",  "ABII4a",  "ABII4b",  "ABII5",   "ABII5a",  "ABII5b",  "ABII6",
    "ABII6a",  "ABII6b",  "ABII7",  "ABII7a",  "ABII7b",  "ABIII1",  "ABIII1A", "ABIII1B", "ABIII1C",
    "ABIII1D", "ABIII1E", "ABIII2", "ABIII2A", "ABIII2B", "ABIII2C", "ABIII2D", "ABIII3",  "ABIII4",
    "ACI1",    "ACI2",    "ACI3",   "ACI4",    "ACI5",    "ACII1a",  "ACII1b",  "ACII2a",  "ACII2b",
    "ACII3a",  "ACII3b",  "ACII4a", "ACII4b",  "ACII5a",  "ACII5b",  "ACIII1",  "ACIII2",  "ACIII3",
    "ACIII4",  "ACIV1",   "ACIV2",  "ACIV3",   "AD1",     "AD2",     "PAI",     "PAII",    "PAIII",
    "PAIV",    "PAV",     "PAVI",   "PAVII",   "PAVIII",  "PAIX",    "PB1",     "PB2",     "PB3",
    "PC1",     "PC2",     "PC3",    "PC4",     "PD",      "PEI1a",   "PEI1b",   "PEI2a",   "PEI2b",
    "PEI3a",   "PEI3b",   "PEI4a",  "PEI4b",   "PEI5a",   "PEI5b",   "PEI6a",   "PEI6b",   "PEI7a",
    "PEI7b",   "PEI8a",   "PEI8b",  "PEII1a",  "PEII1b",  "PEII2a",  "PEII2b",  "PEII3a",  "PEII3b",
    "PEII4a",  "PEII4b",  "PEII5a", "PEII5b",  "PEII6a",  "PEII6b",  "PF1",     "PF2",     "PF3",
};
// 17bisC and 17bisR are starred here but not in kCEEconomica, so the full edition offers them only
// under the reform. The codes 20 to 24 have no star: they stay in the list under the reform too,
// and it is Controlla that reports them.
const char* const kCECompleta[] = {
    "1",   "2",   "3",    "4",   "5",       "6",       "7",  "8",   "9",    "9A",  "9B",   "9C", "9D",
    "9E",  "10",  "10A",  "10B", "10C",     "10D",     "11", "12",  "13",   "14",  "15",   "16", "16A",
    "16B", "16C", "16D",  "17",  "17bisC*", "17bisR*", "18", "18A", "18B",  "18C", "18D*", "19", "19A",
    "19B", "19C", "19D*", "20",  "21",      "22",      "23", "24",  "20I*", "AD",
};
// No code here or in kSPCompleta is starred, so these two lists are the same in every year. The
// CDO codes appear only in this table.
const char* const kSPEconomica[] = {
    "X",        "AA",        "AA1",       "AA2",       "ABI1",      "ABI1a",    "ABI1b",     "ABI2",
    "ABI2a",    "ABI2b",     "ABI3",      "ABI3a",     "ABI3b",     "ABI4",     "ABI4a",     "ABI4b",
    "ABI5",     "ABI5a",     "ABI5b",     "ABI6",      "ABI6a",     "ABI6b",    "ABI7",      "ABI7a",
    "ABI7b",    "ABII1",     "ABII1a",    "ABII1b",    "ABII2",     "ABII2a",   "ABII2b",    "ABII3",
    "ABII3a",   "ABII3b",    "ABII4",     "ABII4a",    "ABII4b",    "ABII5",    "ABII5a",    "ABII5b",
    "ABII6",    "ABII6a",    "ABII6b",    "ABIII1",    "ABIII1A",   "ABIII1B",  "ABIII1C",   "ABIII1D",
    "ABIII2",   "ABIII2A",   "ABIII2Ai",  "ABIII2Aii", "ABIII2B",   "ABIII2Bi", "ABIII2Bii", "ABIII2C",
    "ABIII2Ci", "ABIII2Cii", "ABIII2D",   "ABIII2Di",  "ABIII2Dii", "ABIII3",   "ABIII4",    "ABIII4A",
    "ABIII4B",  "AC",        "ACI",       "ACI1",      "ACI2",      "ACI3",     "ACI4",      "ACI5",
    "ACII",     "ACII1",     "ACII1a",    "ACII1b",    "ACII2",     "ACII2a",   "ACII2b",    "ACII3",
    "ACII3a",   "ACII3b",    "ACII4",     "ACII4a",    "ACII4b",    "ACII4BIS", "ACII4BISa", "ACII4BISb",
    "ACII4TER", "ACII4TERa", "ACII4TERb", "ACII5",     "ACII5a",    "ACII5b",   "ACIII",     "ACIII1",
    "ACIII2",   "ACIII3",    "ACIII4",    "ACIII5",    "ACIII5a",   "ACIII5b",  "ACIII6",    "ACIV1",
    "ACIV2",    "ACIV3",     "AD",        "AD1",       "AD2",       "PA",       "PAI",       "PAII",
    "PAIII",    "PAIV",      "PAV",       "PAVI",      "PAVII",     "PAVII1",   "PAVII2",    "PAVII3",
    "PAVII4",   "PAVII5",    "PAVII6",    "PAVII7",    "PAVII8",    "PAVII9",   "PAVII10",   "PAVIII",
    "PAIX",     "PB",        "PB1",       "PB2",       "PB3",       "PC",       "PD",        "PD1",
    "PD1a",     "PD1b",      "PD2",       "PD2a",      "PD2b",      "PD3",      "PD3a",      "PD3b",
    "PD4",      "PD4a",      "PD4b",      "PD5",       "PD5a",      "PD5b",     "PD6",       "PD6a",
    "PD6b",     "PD7",       "PD7a",      "PD7b",      "PD8",       "PD8a",     "PD8b",      "PD9",
    "PD9a",     "PD9b",      "PD10",      "PD10a",     "PD10b",     "PD11",     "PD11a",     "PD11b",
    "PD12",     "PD12a",     "PD12b",     "PD13",      "PD13a",     "PD13b",    "PD14",      "PD14a",
    "PD14b",    "PE",        "PE1",       "PE2",       "CDOA",      "CDOB",     "CDOC",      "CDOD",
    "CDOE",     "CDOF",      "CDOG",      "CDOH",      "CDOI",      "CDOL",
};
// 17bisC and 17bisR have no star here and are offered in every year; the starred codes are 18D,
// 19D, 20I and its three sub-codes.
const char* const kCEEconomica[] = {
    "1",    "2",    "3",      "4",      "5",     "5A",    "5B",    "6",    "7",    "8",    "9",    "9A",
    "9B",   "9C",   "9D",     "9E",     "10",    "10A",   "10B",   "10C",  "10D",  "10E",  "11",   "12",
    "13",   "14",   "15",     "15A",    "15B",   "15C",   "16",    "16A",  "16A1", "16A2", "16A3", "16A4",
    "16A5", "16B",  "16C",    "16D",    "16D1",  "16D2",  "16D3",  "16D4", "17",   "17A",  "17B",  "17C",
    "17D",  "17E",  "17bisC", "17bisR", "18",    "18A",   "18B",   "18C",  "18D*", "19",   "19A",  "19B",
    "19C",  "19D*", "20",     "20A",    "20B",   "20C",   "20D",   "21",   "21A",  "21B",  "21C",  "22",
    "22A",  "22B",  "22C",    "20I*",   "20IA*", "20IB*", "20IC*", "AD",
};

// N is deduced from the table, so a code can be added or removed without touching a count. Items
// keep the table's order. For example 18D* gives the item 18D under the reform and nothing
// otherwise.
template <size_t N>
QVector<VoceBilCod> componi(const char* const (&codici)[N], bool riforma, bool economica, bool ce) {
    QVector<VoceBilCod> lista;
    lista.reserve(int(N) + 1);
    lista.push_back({QVariant(), u" "_s});
    for (const char* c : codici) {
        QString codice = QString::fromLatin1(c);
        if (codice.endsWith(u'*')) {
            if (!riforma) continue;
            // The star must go before the code is stored in valore or compared below.
            codice.chop(1);
        }
        // The text is the code itself but for a few: X reads Escluso and CDOA reads Conto d'Ordine
        // A. AD is renamed only in the cost and revenue lists, since kSPEconomica has an AD of its
        // own that keeps its code as text.
        QString testo = codice;
        if (codice == u"X"_s)
            testo = u"Escluso"_s;
        else if (codice.startsWith(u"CDO"_s) && codice.size() == 4)
            testo = u"Conto d'Ordine "_s + codice.back();
        else if (ce && codice == u"AD"_s)
            testo = economica ? u"Utile/Perdita"_s : u"Avanzo/Disavanzo Economico"_s;
        lista.push_back({codice, testo});
    }
    return lista;
}

// 2015 gives false whatever the parameter; 2016 gives true only with the parameter off. Controlla
// tests the same condition inverted, so the two must change together.
bool riforma(int anno, bool oneriProventiStraordinari) {
    return anno > 2015 && !oneriProventiStraordinari;
}

}  // namespace

namespace BilCod {

QVector<VoceBilCod> Lista(const QString& nome, bool edizioneEconomica, int anno,
                          bool oneriProventiStraordinari) {
    const bool r = riforma(anno, oneriProventiStraordinari);
    if (nome == kListaSP)
        return edizioneEconomica ? componi(kSPEconomica, r, true, false)
                                 : componi(kSPCompleta, r, false, false);
    if (nome == kListaCE)
        return edizioneEconomica ? componi(kCEEconomica, r, true, true)
                                 : componi(kCECompleta, r, false, true);
    return {};
}

QVector<VoceBilCod> Lista(const QString& nome) {
    const RunState& run = Globale::Run();
    return Lista(nome, run.FlCoGe, run.AnnoCorrente, claAbilitazioni().OneriProventiStraordinari());
}

QString ListaPerNatura(const QString& flag) {
    // A flag other than A or P, an empty one included, gets the cost and revenue list.
    return flag == u"A"_s || flag == u"P"_s ? kListaSP : kListaCE;
}

QString Colonna(int anno) {
    // Depends on the year alone: from 2016 the column is BilCodBis even while the parameter keeps
    // the starred items out.
    return anno < 2016 ? u"BilCod"_s : u"BilCodBis"_s;
}

QString Controlla(const QString& codice, int anno, bool oneriProventiStraordinari) {
    if (anno < 2016 || oneriProventiStraordinari) return {};
    static const QStringList kStraordinari{u"20"_s, u"21"_s, u"22"_s, u"23"_s, u"24"_s};
    // The whole code is compared, so 20 is reported while 20I, an item of the reform, passes.
    if (!kStraordinari.contains(codice)) return {};
    return u"Codifica del Bilancio incoerente con le modifiche introdotte dal D.Lgs. n. 139/2015 entrate in "
           "vigore dal bilancio 2016."_s +
           u'\n' +
           u"I proventi e gli oneri straordinari dell'aggregato 'E) PROVENTI E ONERI STRAORDINARI' dovranno "
           "essere ricalssificati nell'ambito degli altri elementi di Costo e di Ricavo!"_s;
}

QString Controlla(const QString& codice) {
    // Before 2016 the answer is empty in any case, so the parameter is not asked for.
    if (Globale::Run().AnnoCorrente < 2016) return {};
    return Controlla(codice, Globale::Run().AnnoCorrente, claAbilitazioni().OneriProventiStraordinari());
}

namespace {

// The name of a code column, checked: it is written into the statement.
const QString& colonnaCodice(const QString& colonna) {
    // A column name cannot be bound to a ? placeholder and has to be joined into the SQL text, so
    // exactly these two spellings pass. The check throws before the statement is run.
    if (colonna != QStringLiteral("BilCod") && colonna != QStringLiteral("BilCodBis"))
        throw InfrastructureError(QStringLiteral("Colonna della codifica del bilancio non valida"), colonna);
    return colonna;
}

}  // namespace

// Matches on the trimmed stored code, so a stored 20 followed by spaces is found with da 20; da
// itself is not trimmed. There is no filter on account or year: each matching row of the chart
// changes.
void Rinomina(db::Connection& c, const QString& colonna, const QString& da, const QString& a) {
    const QString& k = colonnaCodice(colonna);
    // The placeholders take the new value first and then the old one, the reverse of the
    // parameters.
    c.exec(QStringLiteral("UPDATE PianoDeiContiEP SET ") + k + QStringLiteral(" = ? WHERE TRIM(") + k +
               QStringLiteral(") = ?"),
           {a, da});
}

void Imposta(db::Connection& c, const QString& colonna, int mastro, int conto, int partita,
             const QString& codice) {
    // The code is written as given, and a Mastro, Conto and Partita that match no row change
    // nothing.
    c.exec(QStringLiteral("UPDATE PianoDeiContiEP SET ") + colonnaCodice(colonna) +
               QStringLiteral(" = ? WHERE Mastro = ? AND Conto = ? AND Partita = ?"),
           {codice, mastro, conto, partita});
}

}  // namespace BilCod
