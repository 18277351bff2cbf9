/*
 * Shared helpers for contracts: SQL fragments built as text, the colours of customer states, the
 * contract summary of a customer, the look-up of the renewal table's year and the product
 * catalogue. The catalogue and the privacy types live in two lists private to this code;
 * CaricaTabellaProdotti fills them, and Prodotti, TipiPrivacy and ProdottoFamiglia read them, so
 * before a load they find nothing. Database errors are shown to the user here and do not reach the
 * caller.
 */
#include "inhouse/contracts/RoutineInterne.h"

#include "body/ModoInterno.h"
#include "common/db/ApriDb.h"
#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/report/Report.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Seams.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace Globale {

QString SqlTipoPrestazioneDesc() {
    // The leading comma means the fragment must follow another column in a select list, in a query
    // that includes TabPrestazioni. The digit in front groups the names when sorted: 'R' and '1'
    // both fall under 3.
    return u", TipoPrestazioneDesc = CASE TabPrestazioni.TipoPrestazione"_s +
           u" WHEN 'M' THEN '1-ManFendri'"_s + u" WHEN '2' THEN '2-ManLumo'"_s + u" WHEN 'E' THEN '2-CS'"_s +
           u" WHEN 'R' THEN '3-RGP'"_s + u" WHEN '1' THEN '3-Consumi'"_s + u" WHEN 'F' THEN '4-FPA'"_s +
           u" WHEN 'G' THEN '5-VersaD'"_s + u" ELSE '?'"_s + u" END"_s;
}

QString SqlCategoriaFPA(const Dialect& d, const QString& colonna) {
    // A null column is read as empty text, so both positions are 0 and the default category
    // results instead of null.
    const QString v = u"COALESCE("_s + colonna + u", '')"_s;
    // Where a tag starts in the text (1-based, 0 when absent).
    auto dove = [&](const QString& tag) {
        return d.kind() == DbKind::Server ? u"POSITION('"_s + tag + u"' IN "_s + v + u')'
                                          : u"INSTR("_s + v + u", '"_s + tag + u"')"_s;
    };
    const QString apre = dove(u"<Categoria>"_s), chiude = dove(u"</Categoria>"_s);
    // 11 is the length of the opening tag. For "<Categoria>AB</Categoria>" the tags start at 1 and
    // 14, so the text is taken from 12 for 14 - 1 - 11 = 2 characters. A closing tag that is
    // absent (0) or comes first falls back to the default, which also keeps the length from going
    // negative.
    return u"(CASE WHEN "_s + apre + u" = 0 OR "_s + chiude + u" <= "_s + apre +
           u" THEN 'Fendri' ELSE SUBSTR("_s + v + u", "_s + apre + u" + 11, "_s + chiude + u" - "_s + apre +
           u" - 11) END)"_s;
}

QString CondizioneLike(const QString& testo, const QString& colonna, const QString& operatore) {
    // Only program constants come here: a quote would change the statement.
    Q_ASSERT(!testo.contains(u'\''));
    const QString modello = u"'%"_s + testo.toLower() + u"%'"_s;
    // Without a column or an operator the caller gets just the quoted pattern, to place after its
    // own LIKE. Otherwise "Canone", "Descrizione" and "AND" give " AND LOWER(COALESCE(Descrizione,
    // '')) LIKE '%canone%'".
    if (colonna.isEmpty() || operatore.isEmpty()) return modello;
    return u" "_s + operatore + u" LOWER(COALESCE("_s + colonna + u", '')) LIKE "_s + modello;
}

QVector<VoceCodice> CaricaStatiCliFor() {
    return {{QVariant(), u"OK"_s},
            {u"B"_s, u"Bloccato"_s},
            {u"A"_s, u"Allertato"_s},
            {u"C"_s, u"Cessato"_s},
            {u"T"_s, u"Trattativa"_s}};
}

QColor ColoreStatoContratto(const QString& statoDato, std::optional<int> giorni) {
    const QString stato = statoDato.trimmed();
    const QColor rosso(255, 128, 128), rosa(255, 128, 255);
    // Outside internal mode the days are ignored, and an invalid colour means no state is set.
    if (!ModoInterno()) return stato.isEmpty() ? QColor() : rosso;
    QColor colore;
    if (stato == u"B")
        colore = QColor(128, 128, 255);
    else if (stato == u"A")
        colore = QColor(255, 255, 128);
    else if (stato == u"T")
        colore = QColor(128, 255, 255);
    // While the contract runs, a state's colour wins over the expiry colours; after the end,
    // expiry wins. State "A" stays yellow at 30 days, turns red at -10 and pink at -181, whereas
    // "T" returns to its own colour at -181.
    if (giorni) {
        const int g = *giorni;
        if (g >= 0 && g <= 182) {
            if (!colore.isValid()) colore = QColor(255, 224, 192);  // expiring within six months
        } else if (g > 182) {
            if (!colore.isValid()) colore = QColor(192, 255, 192);  // active
        } else if (g >= -180) {
            colore = rosso;  // expired within the last 180 days
        } else if (stato != u"T") {
            colore = rosa;  // expired long ago
        }
    }
    // Last on purpose: a ceased customer is pink whatever the days say.
    if (stato == u"C") colore = rosa;
    return colore.isValid() ? colore : QColor(255, 255, 255);
}

bool ApriCliFor(const QString& codice) {
    // The result only tells that a code was given, not that a customer was chosen.
    if (codice.trimmed().isEmpty()) return false;
    (void)Anagrafiche::ScegliCliFor({{u"Ricerca"_s, codice}, {u"Tag"_s, QString()}});
    return true;
}

ContrattiCliFor MostraContratti(db::Connection& c, qint32 CliFor, const QString& stato) {
    ContrattiCliFor r;
    const QDate oggi = Seams::clock().now().date();
    try {
        auto q =
            c.query(u"SELECT Descrizione, DataFine FROM Contratti WHERE CliFor = ? ORDER BY DataFine DESC"_s,
                    {CliFor});
        while (q.next()) {
            const QDate fine = q.date(1);
            const QString riga = q.text(0) + u" SCAD. "_s + fine.toString(u"dd/MM/yyyy"_s) + u'\n';
            const std::optional<int> giorni =
                fine.isValid() ? std::optional<int>(static_cast<int>(oggi.daysTo(fine))) : std::nullopt;
            // A contract ending today is still active. One without an end date goes among the
            // expired, with no days and nothing after "SCAD.".
            if (fine.isValid() && fine >= oggi) {
                // The one ending last colours the box.
                if (r.Attivi.isEmpty()) r.ColoreAttivi = ColoreStatoContratto(stato, giorni);
                r.Attivi += riga;
            } else {
                // Each recolours it: the earliest-ending one is the last word.
                r.ColoreScaduti = ColoreStatoContratto(stato, giorni);
                r.Scaduti += riga;
            }
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
    }
    // After an error this holds the rows read up to then.
    return r;
}

QString AnnoTabellaRinnovi(db::Connection& c, const QDate& giorno) {
    if (!giorno.isValid()) return {};
    // The tables listed once for both years.
    QStringList tabelle;
    try {
        tabelle = c.tables();
    } catch (const std::exception& e) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + QString::fromUtf8(e.what()));
        // The caller sees the same empty text as when no table exists; only the message tells them
        // apart.
        return {};
    }
    // The day's own year wins; the year before serves until a new table is created.
    for (int anno : {giorno.year(), giorno.year() - 1}) {
        const QString a = QString::number(anno).rightJustified(4, u'0');
        if (tabelle.contains(u"Rinnovi"_s + a, Qt::CaseInsensitive)) return a;
    }
    return {};
}

namespace {
QVector<ProdottoInterno>& prodotti() {
    // Built on first use, so the order in which static objects are initialised does not matter.
    static QVector<ProdottoInterno> p;
    return p;
}
QVector<VoceCodice>& tipiPrivacy() {
    static QVector<VoceCodice> t;
    return t;
}
}  // namespace

QString CaricaTabellaProdotti() {
    // Empty text means no error, so outside internal mode this counts as success and both lists
    // stay as they were.
    if (!ModoInterno()) return {};
    // Filled before the file is opened: the privacy types are there even when the catalogue fails
    // to load.
    tipiPrivacy() = {
        {u"W"_s, u"gestione del portale web"_s},
        {u"P"_s, u"servizio 'Versamo' (con sub-Responsabile)"_s},
        {u"C"_s, u"servizio di conservazione a norma di documenti informatici (con sub-Responsabile)"_s},
        {u"D"_s, u"pubblicazione Albo online e area riservata iscritti"_s},
        {u"B"_s, u"servizio di backup remoto (con sub-Responsabile)"_s},
        {u"S"_s, u"centro servizi amministrativi"_s},
    };
    // The catalogue is configuration: one product a line, "code;name;family",
    // '#' starting a comment.
    const QString percorso = PercorsoFileStampa(u"ProdottiInterni"_s, u".txt"_s);
    QFile f(percorso);
    if (percorso.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return u"Catalogo dei prodotti non trovato (ProdottiInterni.txt)"_s;
    // Lines collect here and replace the catalogue only once the whole file has proved valid; a
    // bad line leaves the previous one in force.
    QVector<ProdottoInterno> letti;
    int n = 0;
    while (!f.atEnd()) {
        // Blank and comment lines count too, so the number in the message matches the file.
        ++n;
        const QString riga = QString::fromUtf8(f.readLine()).trimmed();
        if (riga.isEmpty() || riga.startsWith(u'#')) continue;
        const QStringList parti = riga.split(u';');
        // A semicolon inside a name makes four parts and the line is refused. Name and family may
        // be empty.
        if (parti.size() != 3 || parti.at(0).trimmed().size() != 1)
            return u"Catalogo dei prodotti: riga %1 non valida"_s.arg(n);
        letti.push_back({parti.at(0).trimmed(), parti.at(1).trimmed(), parti.at(2).trimmed()});
    }
    prodotti() = letti;
    return {};
}

const QVector<ProdottoInterno>& Prodotti() {
    // A reference to the live list: a later load changes what its holder sees.
    return prodotti();
}

const QVector<VoceCodice>& TipiPrivacy() {
    return tipiPrivacy();
}

// The type gives a default pair, which a catalogue product with the given code then replaces. Both
// results are cleared first, so neither may be the same string object as tipo or codice.
void ProdottoFamiglia(QString& prodotto, QString& famiglia, const QString& tipo, const QString& codice) {
    prodotto.clear();
    famiglia.clear();
    struct Voce {
        const char16_t* tipo;
        const char16_t* prodotto;
        const char16_t* famiglia;
    };
    static const Voce voci[] = {
        {u"F", u"ConservazioneFattPA", u"ConservazioneFattPA"},
        {u"G", u"TransazioniVersamo", u"TransazioniVersamo"},
        {u"R", u"Conservazione RGP", u"Conservazione RGP"},
        {u"E", u"CentroServizi", u"Contabilità"},
        {u"D", u"RedazioneManualeDiGestione", u"Protocollo"},
        {u"P", u"", u"Prestazione"},
        {u"H", u"", u"VenditaHardware"},
        {u"T", u"", u"SpeseTrasferta"},
        {u"I", u"", u"ImplementazioneSoftware"},
        {u"M", u"", u"CanoneManutenzione"},
        {u"V", u"", u"VenditaProdotti"},
        {u"C", u"", u"VenditaCespiti"},
    };
    for (const Voce& v : voci)
        if (tipo == QStringView(v.tipo)) {
            prodotto = QString::fromUtf16(v.prodotto);
            famiglia = QString::fromUtf16(v.famiglia);
            break;
        }
    // An unknown code leaves the type's pair in place. The comparison is exact, case included, and
    // with duplicate codes the first in the file wins.
    if (codice.isEmpty()) return;
    for (const ProdottoInterno& p : prodotti())
        if (p.Codice == codice) {
            prodotto = p.Nome;
            famiglia = p.Famiglia;
            return;
        }
}

}  // namespace Globale
