/*
 * Narrows what a print reads by laying temporary views over the entity's tables, which stay as
 * they are. CreaAmbienteStampa gets the table names from TabelleReport and each table's WHERE text
 * and values from CondizioneTabella, stores the values in a temporary table and creates the views
 * that read them. The finished AmbienteStampaViste waits in one shared slot until
 * PrendiAmbienteStampa takes it, and the next CreaAmbienteStampa discards one still waiting. Its
 * destructor drops the views, so they live as long as the last shared pointer.
 * RimuoviAmbienteStampa instead finds leftovers by name prefix in the database's catalogue.
 */
#include "common/report/AmbienteStampa.h"

#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <QRegularExpression>
#include <QSet>
#include <map>
#include <utility>

namespace {

// Objects of print environments begin with this (without case).
const QString kPrefisso = QStringLiteral("TmpStampa");

// Returned by reference because callers change the slot itself: CreaAmbienteStampa resets and
// fills it, PrendiAmbienteStampa swaps it for null. Whoever copies the pointer shares ownership,
// so emptying the slot drops the views just when nobody else holds them.
std::shared_ptr<AmbienteStampaViste>& preparato() {
    static std::shared_ptr<AmbienteStampaViste> a;
    return a;
}

// Report number -> tables after Ente (a list may name Ente too).
const std::map<int, QStringList>& elenchi() {
    // Built once, on the first call. Listing a table here does not narrow it: CondizioneTabella
    // decides that, and a table it gives no condition for is read whole.
    static const std::map<int, QStringList> m = [] {
        std::map<int, QStringList> e;
        auto put = [&](std::initializer_list<int> numeri, const char* tabelle) {
            // Adjacent literals are joined before the split, so a part that is followed by another
            // must end with a space. Without it the last name of one line and the first of the
            // next would become a single unknown table.
            const QStringList l = QString::fromLatin1(tabelle).split(u' ', Qt::SkipEmptyParts);
            for (int n : numeri) e[n] = l;
        };
        put({0, 1}, "PianoDeiContiF PianoDeiContiEP");
        put({2},
            "Impegni ImpegniRighe Accertamenti AccertamentiRighe PianoDeiContiF PianoDeiContiEP Esercizi "
            "CliFor "
            "TabCdR TabUPB PrimaNotaFin PrimaNotaTesta Mandati MandatiRighe Reversali ReversaliRighe "
            "TabSerie");
        put({3},
            "Accertamenti AccertamentiRighe PianoDeiContiF PianoDeiContiEP Esercizi CliFor TabCdR TabUPB "
            "PrimaNotaFin PrimaNotaTesta Mandati MandatiRighe Reversali ReversaliRighe TabSerie");
        put({4, 5, 6, 7}, "PrevFinGest PianoDeiContiF TabCdR TabUPB");
        put({8, 9}, "PrevFinGestVar PrevFinGestVarTesta PianoDeiContiF TabCdR TabUPB TabTipVar");
        put({10, 11}, "PianoDeiContiF TabCdR TabUPB");
        put({12}, "PrimaNotaRighe PrimaNotaTesta PianoDeiContiEP CliFor");
        put({14}, "PianoDeiContiEP CliFor TabSep");
        put({15}, "CliFor PianoDeiContiEP TabCategorieCF TabPag TabTipPag");
        put({16}, "TabPagSca TabPag");
        put({17}, "TabIvaCod PianoDeiContiEP");
        put({18}, "PrimaNotaScad PrimaNotaTesta TabPag CliFor");
        put({19},
            "PrimaNotaRighe PrimaNotaFin PrimaNotaTesta Mandati Reversali Impegni ImpegniRighe Accertamenti "
            "AccertamentiRighe TabCausali PianoDeiContiEP PianoDeiContiF CliFor");
        put({20},
            "PrimaNotaRighe PrimaNotaFin PrimaNotaTesta Mandati Reversali TabCausali PianoDeiContiEP "
            "PianoDeiContiF CliFor");
        put({21},
            "TabSerie TabCdR TabUPB Impegni ImpegniRighe Accertamenti AccertamentiRighe PrimaNotaRighe "
            "PrimaNotaFin PrimaNotaTesta Mandati MandatiRighe Reversali ReversaliRighe TabCausali "
            "PianoDeiContiEP PianoDeiContiF CliFor");
        put({22, 23, 39, 59, 60},
            "Mandati MandatiRighe Impegni ImpegniRighe Accertamenti AccertamentiRighe "
            "PianoDeiContiF Esercizi CliFor TabSerie TabTipPag PianoDeiContiEP Reversali "
            "PrimaNotaFin PrimaNotaTesta ReversaliRighe");
        put({26, 27}, "Accertamenti AccertamentiRighe PianoDeiContiF CliFor");
        put({28}, "PrimaNotaTesta PrimaNotaScad CliFor");
        put({30, 36}, "GestioneAvanzo");
        put({31, 32}, "BeniMobili TabCategorie");
        put({33}, "PianoDeiContiEP PrevEC");
        put({34}, "PianoDeiContiF PrevFinGest");
        put({35}, "TabCdC TabUPB");
        put({37}, "PrevEC PianoDeiContiEP");
        put({38}, "PrimaNotaTesta PrimaNotaCdC PianoDeiContiEP TabCdR TabCdC Esercizi");
        put({40}, "PianoDeiContiEP");
        put({41}, "PianoDeiContiF PrevFinGest TabCdR");
        put({42, 43}, "PianoDeiContiEP PrevEC TabCdC TabCdR");
        put({44}, "PrimaNotaTesta PrimaNotaCdC ImpegniRigheCdC PianoDeiContiEP PianoDeiContiF TabCdR TabCdC");
        put({45}, "PrimaNotaTesta PrimaNotaRighe PianoDeiContiEP Mandati Reversali");
        put({46}, "PianoDeiContiF");
        put({47}, "TabPrestazioni PianoDeiContiF PianoDeiContiEP TabIvaCod TabCdR TabCdC");
        put({48}, "TabCategorie");
        put({49}, "TabCausali PianoDeiContiEP");
        put({50}, "TabArticoliRegolamentoDelibere");
        put({51, 52, 53, 54},
            "PrimaNotaIva PrimaNotaTesta PrimaNotaRighe PianoDeiContiEP TabIvaReg TabIvaCod TabSep "
            "TotaleIVA CliFor");
        put({57, 69},
            "Impegni ImpegniRighe Accertamenti AccertamentiRighe PianoDeiContiF PianoDeiContiEP Esercizi "
            "CliFor TabCdR TabUPB PrimaNotaFin PrimaNotaTesta PrimaNotaRighe");
        put({58, 68},
            "Accertamenti AccertamentiRighe PianoDeiContiF PianoDeiContiEP Esercizi CliFor TabCdR TabUPB "
            "PrimaNotaFin PrimaNotaTesta PrimaNotaRighe");
        put({61, 62}, "Ricevute RicevuteRighe TabPrestazioni PianoDeiContiEP CliFor");
        put({63}, "Ricevute RicevuteRighe TabPrestazioni PianoDeiContiEP TabPag TabIvaCod TabIvaReg CliFor");
        put({64}, "Distinte Mandati Reversali PianoDeiContiEP TabSerie CliFor Ente");
        put({65, 75},
            "PrimaNotaTesta PrimaNotaFin Impegni ImpegniRighe Mandati MandatiRighe Reversali CliFor "
            "TabCollProf");
        put({66}, "PrimaNotaScad CliFor");
        put({67},
            "Determinazioni CliFor Impegni ImpegniRighe ImpegniRigheCdC Accertamenti AccertamentiRighe "
            "PianoDeiContiF TabCdR TabUPB TabCdC TabResponsabili");
        put({70},
            "ImpegniRighe AccertamentiRighe PrimaNotaTesta PrimaNotaRighe PrimaNotaFin PrimaNotaCdC Mandati "
            "MandatiRighe Reversali ReversaliRighe TabCausali TabSerie TabCdR TabUPB TabCdC PianoDeiContiEP "
            "PianoDeiContiF CliFor");
        put({72},
            "ImpAccCostiRicavi Impegni Accertamenti PianoDeiContiF PianoDeiContiEP CliFor TabCdR TabUPB "
            "TabCdC");
        put({73},
            "Impegni ImpegniRighe Accertamenti AccertamentiRighe PianoDeiContiF PianoDeiContiEP Esercizi "
            "CliFor TabCdR TabUPB PrimaNotaFin PrimaNotaTesta PrimaNotaRighe MandatiRighe Mandati "
            "ReversaliRighe Reversali");
        put({74}, "PianoDeiContiEP");
        put({76}, "CliFor");
        put({77}, "PrimaNotaRighe PrimaNotaTesta PianoDeiContiEP PianoDeiContiF");
        put({78}, "PianoDeiContiF Mandati Reversali CliFor");
        put({79}, "PrimaNotaRigheRif PrimaNotaTesta PrimaNotaRighe TabCausali TabCdC PianoDeiContiEP CliFor");
        put({80}, "PrimaNotaTesta CliFor");
        put({81}, "PrimaNotaRighe PrimaNotaTesta TabCausali PianoDeiContiEP CliFor");
        put({82},
            "Chiamate ChiamateCliFor ChiamateContenuti CliFor TabCategorieCF TabChOperatori TabChContenuti");
        put({83}, "CliFor");
        put({84}, "PianoDeiContiEP PianoDeiContiF");
        put({85}, "BudgetCorsi TabCdC CliFor");
        put({86},
            "ContrattiCIG DURC CliFor Impegni ImpegniRighe Mandati MandatiRighe Reversali ReversaliRighe "
            "PianoDeiContiF PrimaNotaTesta PrimaNotaFin");
        put({88}, "PrimaNotaTesta PrimaNotaFin Impegni CliFor");
        put({89, 90, 92}, "CliFor");
        put({91}, "PagoPaRighe PagoPA");
        put({94}, "PrevFinGest PrevFinGestVar ImpegniRighe AccertamentiRighe PianoDeiContiF");
        put({95}, "CliFor CliForContributi TabCategorieCF");
        return e;
    }();
    return m;
}

// Tables that get the current-year condition by default, so a name added here must belong to a
// table with an Anno column. Names are kept in lower case and must be looked up in lower case.
// CliFor, for example, is absent and is therefore read whole.
const QSet<QString>& annuali() {
    static const QSet<QString> s = [] {
        QSet<QString> out;
        for (const char* t :
             {"Distinte",      "Accertamenti",  "AccertamentiRighe", "Impegni",        "ImpegniRighe",
              "PrevEC",        "PrevFinGest",   "PrevFinGestVar",    "Reversali",      "ReversaliRighe",
              "Ricevute",      "RicevuteRighe", "PrimaNotaTesta",    "PrimaNotaRighe", "PrimaNotaIva",
              "PrimaNotaScad", "PrimaNotaFin",  "PrimaNotaCdC",      "Determinazioni", "ImpAccCostiRicavi",
              "Mandati",       "MandatiRighe"}) {
            out.insert(QString::fromLatin1(t).toLower());
        }
        return out;
    }();
    return s;
}

// These tables take the caller's condition but no year: with an empty condition they are read
// whole, unlike the tables in annuali().
bool chiamate(const QString& t) {
    const QString l = t.toLower();
    return l == QStringLiteral("chiamate") || l == QStringLiteral("chiamateclifor") ||
           l == QStringLiteral("chiamatecontenuti");
}

// For these reports the yearly tables get neither the current-year default nor the caller's
// condition. They are read whole unless CondizioneTabella has a special case further down, as for
// report 59 with a document or report 19 with the ledger-card filter.
bool tuttiGliAnni(int report) {
    static const QSet<int> s{19, 22, 23, 39, 59, 60, 65, 73, 75, 79, 81, 86};
    return s.contains(report);
}

// Schema of the entity's own tables, and of this connection's temporary objects.
QString schemaEnte(db::Connection& c) {
    if (c.kind() == DbKind::File) return QStringLiteral("main");
    // PostgreSQL is asked for the schema, so the result follows the connection's search_path
    // instead of a fixed name.
    return c.scalar(QStringLiteral("SELECT current_schema()")).toString();
}
// Both names stand for a schema private to the connection, so two programs that each start
// counting at TmpStampa1_ do not collide.
QString schemaTemp(db::Connection& c) {
    return c.kind() == DbKind::File ? QStringLiteral("temp") : QStringLiteral("pg_temp");
}

// Applies f to the parts of a condition outside quoted literals.
QString fuoriVirgolette(const QString& sql, const std::function<QString(const QString&)>& f) {
    QString out, pezzo;
    bool dentro = false;
    for (QChar ch : sql) {
        if (ch == u'\'') {
            if (!dentro) {
                out += f(pezzo);
                pezzo.clear();
            }
            dentro = !dentro;
            out += ch;
            continue;
        }
        if (dentro)
            out += ch;
        else
            pezzo += ch;
    }
    return out + f(pezzo);
}

// Tables named after FROM or JOIN read the entity's own tables, never a view of
// this print (a narrowed table inside a narrowing condition would narrow twice).
QString qualifica(const QString& condizione, const QString& schema) {
    // The lookahead skips names that already carry a schema, and the \b before it stops the match
    // from backing off to a shorter part of such a name. With schema main, "FROM PrimaNotaFin
    // WHERE" becomes "FROM main.PrimaNotaFin WHERE". Column references such as
    // PrimaNotaRighe.Mastro need no change, because a schema-qualified table can still be referred
    // to by its plain name.
    static const QRegularExpression re(
        QStringLiteral("\\b(FROM|JOIN)(\\s+)([A-Za-z_][A-Za-z0-9_]*)\\b(?!\\s*\\.)"),
        QRegularExpression::CaseInsensitiveOption);
    return fuoriVirgolette(condizione, [&](const QString& p) {
        QString out = p;
        out.replace(re, QStringLiteral("\\1\\2") + schema + QStringLiteral(".\\3"));
        return out;
    });
}

// The column of the values table a value is kept in.
QString colonnaValore(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return QStringLiteral("Data");
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return QStringLiteral("Testo");
        case QMetaType::Double:
        case QMetaType::Float:
            return QStringLiteral("Reale");
        default:
            return QStringLiteral("Intero");
    }
}

// Byte arrays become text before they are bound, matching the Testo column that colonnaValore
// gives them.
QVariant valoreDaLegare(const QVariant& v) {
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v;
}

}  // namespace

// Keeps the connection's name and no reference to it, so the object may outlive the connection;
// rimuovi compares the name before it touches anything. Number 3 gives the prefix "TmpStampa3_",
// hence "TmpStampa3_Mandati" for a view and "TmpStampa3_Valori" for the values.
AmbienteStampaViste::AmbienteStampaViste(db::Connection& c, int numero)
    : connessione_(c.name()), prefisso_(kPrefisso + QString::number(numero) + u'_') {}

// Runs when the last shared pointer goes. rimuovi lets no exception out, so destruction cannot
// throw.
AmbienteStampaViste::~AmbienteStampaViste() {
    rimuovi();
}

// The name keeps the case it is given, while viste_ holds lower-case names, so creation and
// removal may spell a view differently. That works because the name goes into the SQL unquoted,
// where both databases ignore case.
QString AmbienteStampaViste::nomeVista(const QString& tabella) const {
    return prefisso_ + tabella;
}
QString AmbienteStampaViste::tabellaValori() const {
    return prefisso_ + QStringLiteral("Valori");
}

// An empty result means that the table has no view here and is to be read under its own name.
QString AmbienteStampaViste::redirect(const QString& tabella) const {
    return viste_.contains(tabella.toLower()) ? nomeVista(tabella) : QString();
}

void AmbienteStampaViste::rimuovi() noexcept {
    try {
        db::Connection* c = Globale::Run().cnAzienda.get();
        // On another connection (or none) the views went with the one they were made on.
        if (!c || c->name() != connessione_) return;
        const QString temp = schemaTemp(*c);
        // Views go before the values table they select from, since PostgreSQL refuses to drop a
        // table that a view still depends on.
        for (const QString& t : viste_)
            c->exec(QStringLiteral("DROP VIEW IF EXISTS ") + temp + u'.' + nomeVista(t));
        c->exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp + u'.' + tabellaValori());
        // Reached after all the drops succeeded. If one throws, the names stay in the set and a
        // later call, at the latest the destructor's, tries again; IF EXISTS makes the repetition
        // harmless.
        viste_.clear();
    } catch (...) {
    }
}

namespace Globale {

// One filter shared by the whole program, read by CondizioneTabella for report 19 when schede is
// set. Its bounds are copied into the values table while the views are made, so clearing or
// refilling it later does not alter an existing print.
FiltroSchedeDati& FiltroSchede() {
    static FiltroSchedeDati f;
    return f;
}

QStringList TabelleReport(int report, db::Connection& c) {
    QStringList out{QStringLiteral("Ente")};
    bool gestFendri = false;
    QString codCliente;
    // The table and its two columns are optional: whatever is missing leaves the flag false and
    // the code empty, so the tables that depend on them are not added. One row of Ente is read.
    if (c.tableExists(QStringLiteral("Ente"))) {
        db::Query q = c.query(QStringLiteral("SELECT * FROM Ente"));
        if (q.next()) {
            if (q.hasColumn(QStringLiteral("FlGestFendri")))
                gestFendri = q.flag(QStringLiteral("FlGestFendri"));
            if (q.hasColumn(QStringLiteral("CodCliente")))
                codCliente = q.text(QStringLiteral("CodCliente")).trimmed();
        }
    }
    // Without either flag report 82 gets no tables beyond Ente, so no view is made for its call
    // tables.
    if (report == 82 && !gestFendri && !Run().FlInterna) return out;
    // A number without a list, such as 13, is not an error: the result is Ente alone.
    auto it = elenchi().find(report);
    // A list that names Ente again (report 64) keeps it once, first.
    if (it != elenchi().end())
        for (const QString& t : it->second)
            if (!out.contains(t)) out << t;
    if (report == 63 && gestFendri) out << QStringLiteral("Contratti");
    if (report == 83 && codCliente.compare(QStringLiteral("HOSEP"), Qt::CaseInsensitive) == 0) {
        out << QStringLiteral("TabRegioni") << QStringLiteral("TabProvince");
    }
    return out;
}

// The order of the tests matters, as the first that applies returns: call tables, the single row
// of report 91, tables without a year, the single item of reports 2 and 3, the general year or
// caller's condition, then the special cases of 59 and 19. Values are appended to valori in the
// order of the "?" in the returned text, and the two must stay in step when a condition is
// changed.
QString CondizioneTabella(const QString& tabella, int report, long documento, const QString& condizione,
                          const QVariantList& valoriCondizione, bool schede, QVariantList& valori) {
    const QString t = tabella.toLower();
    if (chiamate(tabella)) {
        if (condizione.trimmed().isEmpty()) return {};
        valori += valoriCondizione;
        return u' ' + condizione;
    }
    // One debt position (report 91), as its payment notice reads it: its row
    // alone, so that the notice reads that position whatever the size of the list.
    if (report == 91 && documento >= 1 && t == QStringLiteral("pagoparighe")) {
        // PagoPaRighe is not among the yearly tables, so this case has to come before the test on
        // annuali(), which would return it whole.
        valori << qlonglong(documento);
        return QStringLiteral(" WHERE IdPagoPaRiga = ?");
    }
    if (!annuali().contains(t)) return {};
    const int anno = Run().AnnoCorrente;
    // One commitment (report 2) or assessment (3), as the PDF of one item reads
    // it: its rows and the journal's rows and entries that liquidate (register)
    // it, so that the print reads that item whatever the size of the year.
    if ((report == 2 || report == 3) && documento >= 1) {
        // Tables of the report not matched in this block, such as Mandati, fall through to the
        // general condition below and are narrowed by year or by the caller's text.
        const bool impegni = report == 2;
        const qlonglong n = documento;
        const QString testa = impegni ? QStringLiteral("impegni") : QStringLiteral("accertamenti");
        if (t == testa || t == testa + QStringLiteral("righe")) {
            valori << anno << n;
            return QStringLiteral(" WHERE Anno = ? AND NumReg = ?");
        }
        const QString legame = impegni ? QStringLiteral("AnnoI = ? AND Impegno = ?")
                                       : QStringLiteral("AnnoA = ? AND Accertamento = ?");
        if (t == QStringLiteral("primanotafin")) {
            valori << anno << anno << n;
            return QStringLiteral(" WHERE Anno = ? AND ") + legame;
        }
        if (t == QStringLiteral("primanotatesta")) {
            // For report 2, item 15 and year 2024 the values are 2024, 2024, 2024, 15: the entry's
            // own year, the year of the PrimaNotaFin rows, then AnnoI and Impegno. The item's year
            // is bound apart from the entry's because they are different columns.
            valori << anno << anno << anno << n;
            return QStringLiteral(
                       " WHERE Anno = ? AND NumReg IN (SELECT NumReg FROM PrimaNotaFin WHERE Anno = ? AND ") +
                   legame + u')';
        }
    }
    if (!tuttiGliAnni(report)) {
        // The caller's text replaces the year condition and does not add to it, so it must name
        // the year itself if it wants one. The same text goes to each yearly table that gets this
        // far, so the columns it filters on must exist in all of them.
        if (!condizione.trimmed().isEmpty()) {
            valori += valoriCondizione;
            return condizione;
        }
        valori << anno;
        return QStringLiteral(" WHERE Anno = ?");
    }

    if (report == 59 && documento >= 1) {
        const qlonglong n = documento;
        if (t == QStringLiteral("mandati") || t == QStringLiteral("mandatirighe")) {
            valori << anno << n;
            return QStringLiteral(" WHERE Anno = ? AND NumReg = ?");
        }
        if (t == QStringLiteral("impegni") || t == QStringLiteral("impegnirighe")) {
            valori << anno << anno << n;
            return QStringLiteral(
                " WHERE Anno = ? AND NumReg IN (SELECT Impegno FROM MandatiRighe WHERE Anno = ? AND NumReg = "
                "?)");
        }
        if (t == QStringLiteral("accertamenti") || t == QStringLiteral("accertamentirighe")) {
            // Six values for six "?": the year, then year and number for the payment order's own
            // rows, then the year of ReversaliRighe and the year and number used to find the
            // order's Reversale. With order 7 of 2024 they are 2024, 2024, 7, 2024, 2024, 7.
            valori << anno << anno << n << anno << anno << n;
            return QStringLiteral(
                " WHERE Anno = ? AND (NumReg IN (SELECT Accertamento FROM MandatiRighe WHERE Anno = ? AND "
                "NumReg = ?) "
                "OR NumReg IN (SELECT Accertamento FROM ReversaliRighe WHERE Anno = ? AND NumReg IN "
                "(SELECT Reversale FROM Mandati WHERE Anno = ? AND NumReg = ?)))");
        }
        if (t == QStringLiteral("reversali") || t == QStringLiteral("reversalirighe")) {
            valori << anno << anno << n;
            return QStringLiteral(
                " WHERE Anno = ? AND NumReg IN (SELECT Reversale FROM Mandati WHERE Anno = ? AND NumReg = "
                "?)");
        }
        if (t == QStringLiteral("primanotafin")) {
            valori << anno << n;
            return QStringLiteral(" WHERE Anno = ? AND Mandato = ?");
        }
        if (t == QStringLiteral("primanotatesta")) {
            // An entry is kept when either route leads to it: a PrimaNotaFin row naming the order,
            // or the NumRegPN of one of the order's rows.
            valori << anno << anno << n << anno << n;
            return QStringLiteral(
                " WHERE Anno = ? AND (NumReg IN (SELECT NumReg FROM PrimaNotaFin WHERE Anno = ? AND Mandato "
                "= ?) "
                "OR NumReg IN (SELECT NumRegPN FROM MandatiRighe WHERE Anno = ? AND NumReg = ?))");
        }
        // The yearly tables now listed for report 59 are all handled above. One added to its list
        // without a branch here would be read whole.
        return {};
    }

    if (report == 19 && schede) {
        const FiltroSchedeDati& f = FiltroSchede();
        const bool daAnno = f.AnnoDa != 0;
        const int annoY = daAnno ? f.AnnoDa : anno;
        // Returns the year test and appends its value in the same call, so the calls must be made
        // in the order in which their text appears. With AnnoDa 2022 the test is Anno >= 2022;
        // with 0 it is Anno = the current year. The prefix is needed in the join below, where both
        // tables have an Anno.
        auto y = [&](const QString& prefisso, QVariantList& v) {
            v << annoY;
            return prefisso + (daAnno ? QStringLiteral("Anno >= ?") : QStringLiteral("Anno = ?"));
        };
        // Adds a test and its value for each bound that is set. With MastroDa 10 and the rest 0 it
        // returns " AND PrimaNotaRighe.Mastro >= ?" and appends 10, which is why it must be called
        // after both year tests.
        auto r = [&](QVariantList& v) {
            QString s;
            if (f.MastroDa != 0) {
                s += QStringLiteral(" AND PrimaNotaRighe.Mastro >= ?");
                v << f.MastroDa;
            }
            if (f.MastroA != 0) {
                s += QStringLiteral(" AND PrimaNotaRighe.Mastro <= ?");
                v << f.MastroA;
            }
            if (f.CliForDa > 0) {
                s += QStringLiteral(" AND PrimaNotaRighe.CliFor >= ?");
                v << qlonglong(f.CliForDa);
            }
            if (f.CliForA > 0) {
                s += QStringLiteral(" AND PrimaNotaRighe.CliFor <= ?");
                v << qlonglong(f.CliForA);
            }
            return s;
        };
        if (t == QStringLiteral("primanotatesta") || t == QStringLiteral("primanotarighe") ||
            t == QStringLiteral("primanotafin")) {
            // Header, rows and financial rows share one condition, so an entry with one matching
            // row is kept with all its rows and not just the matching ones.
            QString s = QStringLiteral(" WHERE ") + y({}, valori);
            s += QStringLiteral(" AND NumReg IN (SELECT NumReg FROM PrimaNotaRighe WHERE ") +
                 y(QStringLiteral("PrimaNotaRighe."), valori);
            return s + r(valori) + u')';
        }
        auto collegati = [&](bool dettagli, const char* colonna) {
            // When the details are switched off the view must exist and be empty. An empty
            // condition would have the opposite effect, since the table would then be read whole.
            if (!dettagli) return QStringLiteral(" WHERE 1=0");
            QString s = QStringLiteral(" WHERE ") + y({}, valori);
            s += QStringLiteral(" AND NumReg IN (SELECT PrimaNotaFin.") + QString::fromLatin1(colonna) +
                 QStringLiteral(
                     " FROM PrimaNotaFin LEFT JOIN PrimaNotaRighe ON PrimaNotaFin.NumReg = "
                     "PrimaNotaRighe.NumReg AND PrimaNotaFin.Anno = PrimaNotaRighe.Anno WHERE ") +
                 y(QStringLiteral("PrimaNotaRighe."), valori);
            return s + r(valori) + u')';
        };
        if (t == QStringLiteral("mandati")) return collegati(f.DettagliManRev, "Mandato");
        if (t == QStringLiteral("reversali")) return collegati(f.DettagliManRev, "Reversale");
        if (t == QStringLiteral("impegni") || t == QStringLiteral("impegnirighe")) {
            return collegati(f.DettagliImpAcc, "Impegno");
        }
        if (t == QStringLiteral("accertamenti") || t == QStringLiteral("accertamentirighe")) {
            return collegati(f.DettagliImpAcc, "Accertamento");
        }
        return {};
    }
    return {};
}

void RimuoviAmbienteStampa(db::Connection& c) {
    const QString temp = schemaTemp(c);
    QStringList viste, tabelle;
    // The pattern is in lower case because the queries compare it with the lower-cased name;
    // PostgreSQL stores unquoted names in lower case, while SQLite keeps them as written.
    const QString like = kPrefisso.toLower() + QStringLiteral("%");
    if (c.kind() == DbKind::File) {
        db::Query q =
            c.query(QStringLiteral("SELECT name, type FROM sqlite_temp_master WHERE lower(name) LIKE ? AND "
                                   "type IN ('view', 'table')"),
                    {like});
        while (q.next()) (q.text(1) == QStringLiteral("view") ? viste : tabelle) << q.text(0);
    } else {
        // pg_my_temp_schema() restricts the search to this session's temporary objects, so those
        // of other connections are not listed.
        db::Query q =
            c.query(QStringLiteral("SELECT c.relname, c.relkind FROM pg_class c WHERE c.relkind IN ('v', "
                                   "'r') AND c.relnamespace = pg_my_temp_schema() AND lower(c.relname) "
                                   "LIKE ?"),
                    {like});
        while (q.next()) (q.text(1) == QStringLiteral("v") ? viste : tabelle) << q.text(0);
    }
    // The names were collected first, so the catalogue query has ended before anything is dropped.
    // Views go before tables because they read the values tables.
    for (const QString& v : viste)
        c.exec(QStringLiteral("DROP VIEW IF EXISTS ") + temp + u'.' + Dialect::identifier(v));
    for (const QString& t : tabelle) {
        c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp + u'.' + Dialect::identifier(t));
    }
}

std::shared_ptr<AmbienteStampaViste> AmbienteStampaPreparato() {
    return preparato();
}

std::shared_ptr<AmbienteStampaViste> PrendiAmbienteStampa() {
    // Empties the slot and hands over its share, so a second call returns null until another
    // environment is made.
    return std::exchange(preparato(), nullptr);
}

bool CreaAmbienteStampa(int report, long documento, const QString& condizione, const QVariantList& valori,
                        bool schede) {
    db::Connection* c = Run().cnAzienda.get();
    if (!c) {
        Seams::prompt().error(
            QStringLiteral("Attenzione, errore durante la creazione dell'ambiente di stampa!"));
        return false;
    }
    // An environment not taken by a report is of no use any more.
    preparato().reset();
    // Grows with each attempt, failed ones included, so a new print does not reuse the names of
    // one whose preview may still be open.
    static int numero = 0;
    auto ambiente = std::make_shared<AmbienteStampaViste>(*c, ++numero);
    try {
        const QString ente = schemaEnte(*c);
        const QString temp = schemaTemp(*c);
        const Dialect& d = c->dialect();
        const QString tabellaValori = ambiente->tabellaValori();

        db::Transaction tr(*c);
        // Neither SQLite nor PostgreSQL accepts bound parameters in a view's definition. The
        // values are therefore stored as rows, under typed columns, and the views look them up by
        // Posizione.
        c->exec(QStringLiteral("CREATE TEMP TABLE ") + tabellaValori + QStringLiteral(" (Posizione ") +
                d.columnType(FieldType::Long) + QStringLiteral(", Intero ") +
                d.columnType(FieldType::BigInt) + QStringLiteral(", Reale ") +
                d.columnType(FieldType::Double) + QStringLiteral(", Testo ") + d.columnType(FieldType::Memo) +
                QStringLiteral(", Data ") + d.columnType(FieldType::DateTime) + u')');
        // Numbers the values across all the tables of the print, since they share one values
        // table, while usati restarts for each table. For report 2 with item 7 of 2024, Impegni
        // uses positions 1 (2024) and 2 (7), and ImpegniRighe uses 3 and 4.
        int posizione = 0;
        QSet<QString> fatte;
        for (const QString& tabella : TabelleReport(report, *c)) {
            if (fatte.contains(tabella.toLower())) continue;
            fatte.insert(tabella.toLower());
            QVariantList valoriTabella;
            const QString cond =
                CondizioneTabella(tabella, report, documento, condizione, valori, schede, valoriTabella);
            if (cond.trimmed().isEmpty()) continue;
            // Each "?" reads its value from the values table: the values stay bound.
            QString testo = qualifica(cond, ente);
            int usati = 0;
            testo = fuoriVirgolette(testo, [&](const QString& p) {
                QString out;
                for (QChar ch : p) {
                    if (ch != u'?') {
                        out += ch;
                        continue;
                    }
                    // A condition with more "?" than values stops here, and the handler below then
                    // removes what was made.
                    if (usati >= valoriTabella.size()) {
                        throw InfrastructureError(
                            QStringLiteral("Valori mancanti nella condizione di stampa"), cond);
                    }
                    const QVariant v = valoreDaLegare(valoriTabella[usati++]);
                    ++posizione;
                    c->exec(QStringLiteral("INSERT INTO ") + temp + u'.' + tabellaValori +
                                QStringLiteral(" (Posizione, ") + colonnaValore(v) +
                                QStringLiteral(") VALUES (?, ?)"),
                            {posizione, v});
                    out += QStringLiteral("(SELECT ") + colonnaValore(v) + QStringLiteral(" FROM ") + temp +
                           u'.' + tabellaValori + QStringLiteral(" WHERE Posizione = ") +
                           QString::number(posizione) + u')';
                }
                return out;
            });
            const QString vista = ambiente->nomeVista(tabella);
            c->exec(QStringLiteral("CREATE TEMP VIEW ") + vista + QStringLiteral(" AS SELECT * FROM ") +
                    ente + u'.' + Dialect::identifier(tabella) + u' ' + testo);
            // Recorded before the trial read, so that if the read fails rimuovi knows this view
            // too.
            ambiente->aggiungi(tabella);
            // The file kind checks a view only when it is read: read it once now,
            // so that a condition that cannot run fails here and not in the print.
            c->query(QStringLiteral("SELECT * FROM ") + temp + u'.' + vista + QStringLiteral(" WHERE 1=0"));
        }
        tr.commit();
        // Offered after the commit, so the slot never holds an environment whose creation is still
        // under way.
        preparato() = std::move(ambiente);
        return true;
    } catch (const InfrastructureError& e) {
        // The print must not read the entity's whole tables as if narrowed:
        // nothing of it is left, and the caller is told not to print.
        ambiente->rimuovi();
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
        Seams::prompt().error(
            QStringLiteral("Attenzione, errore durante la creazione dell'ambiente di stampa!"));
        return false;
    }
}

}  // namespace Globale
