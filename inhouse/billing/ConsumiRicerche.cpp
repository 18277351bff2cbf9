// The look-ups and small routines of the usage billing: the contract that
// prices a usage row, the customer of a fiscal code, the total still to
// invoice, dates and amounts for the texts. Every value that comes with the
// provider's rows is bound, never written into the statement.

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/run/Settings.h"
#include "common/values/Valori.h"
#include "inhouse/billing/TestiFatturazione.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/contracts/RoutineInterne.h"
#include "inhouse/contracts/claContratto.h"
#include "parties/claCliFor.h"

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool vuoto(const QString& s) {
    return s.trimmed().isEmpty();
}

}  // namespace

// Begins with AND, to be appended to a WHERE on a statement that names the table Contratti.
// COALESCE matters: with a null note each LIKE would be null, NOT of it null too, and contracts
// without a note would drop out.
QString claFendriFatt::IsContrattoEsclusoSql() {
    const QString nota = u"LOWER(COALESCE(Contratti.Note, '')) LIKE "_s;
    return u" AND NOT ("_s + nota + Globale::CondizioneLike(u"<disdetto>"_s) + u" OR "_s + nota +
           Globale::CondizioneLike(u"<Sostituito>"_s) + u" OR "_s + nota +
           Globale::CondizioneLike(u"<sospeso>"_s) + u" OR "_s + nota +
           Globale::CondizioneLike(u"<EsclusoConsumi>"_s) + u")"_s;
}

// Gives only month ends. Day 0 stands for the last day, and any other day must already be it:
// 2024, 2, 0 and 2024, 2, 29 both give 29 February 2024, while 2024, 2, 28 gives a null value, as
// does a month outside 1 to 12.
QVariant claFendriFatt::EncDate(int anno, int mese, int giorno) {
    if (mese < 1 || mese > 12) return {};
    const QDate primo(anno, mese, 1);
    if (!primo.isValid()) return {};
    const int ultimo = primo.daysInMonth();  // Gregorian: 2100 is not leap
    if (giorno != 0 && giorno != ultimo) return {};
    return QDate(anno, mese, ultimo);
}

void claFendriFatt::AggiungiRiga(QString& testo, const QString& riga) {
    if (!riga.isEmpty()) testo += riga + kCrLf;
}

void claFendriFatt::AggiungiMessaggio(QString& lista, const QString& messaggio, const QString& escludi) {
    // The test is for contained text, not for whole lines: a message that is part of a longer one
    // already in the list is not added. The same holds for escludi.
    if (messaggio.isEmpty() || lista.contains(messaggio)) return;
    if (!escludi.isEmpty() && escludi.contains(messaggio)) return;
    lista += messaggio + kCrLf;
}

QString claFendriFatt::FormattaImportoSql(const Amount& importo) {
    return importo.toPlain(2);
}

bool claFendriFatt::UsaPrezzoContratto(const QString& prestazione) {
    return prestazione.trimmed() != u"S227"_s;
}

// Commas, semicolons and blanks all separate, alone or in runs: "ab1; cd2" gives AB1 and CD2. The
// codes come back in upper case, so what is compared with them must be too. An empty setting gives
// an empty list.
QStringList claFendriFatt::CodiciFiscaliIntermediari() {
    const QString elenco =
        Impostazioni::leggi(u"Interna"_s, u"CFIntermediariDravenz"_s, QString()).toString();
    QStringList codici;
    for (const QString& c : elenco.split(QRegularExpression(u"[,;\\s]+"_s), Qt::SkipEmptyParts))
        codici << c.trimmed().toUpper();
    return codici;
}

// Takes one bound value, Tipo. The name and the fiscal code are part of the grouping, so one
// customer stored under two spellings gives two rows for the same month.
QString claFendriFatt::SqlDaFatturare(const Dialect& d) {
    return u"SELECT CliFor, CodiceFiscale, RagSoc, Anno, Mese, "_s + d.sumExact(u"COALESCE(Quantita, 0)"_s) +
           u" AS Quantita, "_s + d.sumExact(u"COALESCE(ImportoTotale, 0)"_s) +
           u" AS ImportoTotale FROM FatturazioneNamirial WHERE Tipo = ? AND DataFattura IS NULL AND "
           "NumeroFattura IS NULL GROUP BY CliFor, CodiceFiscale, RagSoc, Anno, Mese "
           "ORDER BY RagSoc, CodiceFiscale, CliFor, Anno, Mese"_s;
}

Amount claFendriFatt::TotaleDaFatturare(qint32 cliFor, const QString& cig, const QString& chiave) {
    if (cliFor == 0) return Amount();
    db::Connection& c = *connessione();
    // COALESCE on both sides lets an empty or null cig match the rows that have no CIG; a plain
    // equality would never match a null.
    QString sql = u"SELECT "_s + c.dialect().sumExact(u"COALESCE(ImportoTotale, 0)"_s) +
                  u" FROM FatturazioneNamirial WHERE CliFor = ? AND COALESCE(CIG, '') = COALESCE(?, '')"_s;
    QVariantList valori{cliFor, cig};
    // An empty chiave means no filter on DatiXml at all, not only the rows where it is empty.
    if (!chiave.isEmpty()) {
        sql += u" AND COALESCE(DatiXml, '') = COALESCE(?, '')"_s;
        valori << chiave;
    }
    // Only a note that is exactly the error mark leaves a row out.
    sql +=
        u" AND COALESCE(TipoFatturazione, '') <> 'ESCLUSO' AND COALESCE(Note, '') <> '<Errore>'"
        " AND DataFattura IS NULL AND NumeroFattura IS NULL"_s;
    // The sum is read as an integer and taken as the raw form of Amount, so it does not pass
    // through floating point.
    return Amount::fromRaw(c.scalarInt(sql, valori));
}

// Succeeds, with an empty text, only when the contracts found belong to exactly one customer.
// cliFor goes both ways: on entry a value other than 0 narrows the search to that customer, on
// return it is the one found. On failure cliFor, prezzo and progressivo are all zeroed, so a
// caller that needs its starting code must keep a copy.
QString claFendriFatt::TrovaContratto(const QString& codFisc, const QString& piva, const QString& prestazione,
                                      qint32& cliFor, Amount& prezzo, qint32& progressivo) {
    QString risultato = u"<Errore>"_s;
    int clienti = 0;
    if (!vuoto(codFisc) || !vuoto(piva)) {
        db::Connection& c = *connessione();
        QString base =
            u"SELECT Contratti.Progressivo AS ProgressivoCo, Contratti.Prezzo, Contratti.CliFor AS CodiceCo "
            "FROM Contratti LEFT JOIN CliFor ON Contratti.CliFor = CliFor.Codice WHERE Contratti.Prestazione = ?"_s;
        QVariantList vBase{prestazione};
        if (cliFor != 0) {
            base += u" AND CliFor.Codice = ?"_s;
            vBase << cliFor;
        }
        const QString a = vuoto(piva) ? QString() : u" AND CliFor.PIVA = ?"_s;
        const QString b = u" AND ? >= Contratti.DataInizio AND ? <= Contratti.DataFine"_s;
        const QString b2 = u" AND ? <= Contratti.DataFine"_s;
        const QString cc = IsContrattoEsclusoSql();
        const QString d = vuoto(codFisc) ? QString() : u" AND CliFor.CodFisc = ?"_s;
        const QString ordine = u" ORDER BY Contratti.CliFor, Contratti.Prezzo DESC, Contratti.Progressivo"_s;
        const QVariant data(DataReg);
        // Builds one variant of the search. date 2 asks for a contract running on DataReg, 1 for
        // one not yet ended, 0 ignores the dates. Each value is appended together with its
        // condition, because the question marks are bound by position; moving one without the
        // other would shift all that follow.
        auto leggi = [&](bool conA, int date, bool conC) {
            QString sql = base;
            QVariantList v = vBase;
            if (conA && !a.isEmpty()) {
                sql += a;
                v << piva;
            }
            if (date == 2) {
                sql += b;
                v << data << data;
            } else if (date == 1) {
                sql += b2;
                v << data;
            }
            if (conC) sql += cc;
            if (!d.isEmpty()) {
                sql += d;
                v << codFisc;
            }
            struct Riga {
                qint32 cliFor, progressivo;
                Amount prezzo;
            };
            std::vector<Riga> righe;
            db::Query q = c.query(sql + ordine, v);
            while (q.next())
                righe.push_back({qint32(q.integer(u"CodiceCo"_s)), qint32(q.integer(u"ProgressivoCo"_s)),
                                 q.amount(u"Prezzo"_s)});
            return righe;
        };
        // From strict to wide, stopping at the first reading with rows: VAT number and dates, then
        // without the VAT number, then also contracts that start later, then ended ones too. The
        // exclusion marks in the notes hold in all four.
        auto righe = leggi(true, 2, true);
        if (righe.empty()) righe = leggi(false, 2, true);
        if (righe.empty()) righe = leggi(false, 1, true);
        if (righe.empty()) righe = leggi(false, 0, true);
        if (!righe.empty()) {
            cliFor = 0;
            prezzo = Amount();
            progressivo = 0;
            for (std::size_t i = 0; i < righe.size(); ++i) {
                const auto& r = righe[i];
                // Works only because the rows are ordered by customer: rows of customers 10, 10
                // and 12 count as 2.
                if (i == 0 || r.cliFor != righe[i - 1].cliFor) {
                    ++clienti;
                } else if (r.prezzo != prezzo) {
                    risultato += u"Prezzo diverso|"_s + codFisc + u"|"_s + piva + kCrLf;
                }
                // The first row has the highest price of its customer, by the descending order.
                // One customer with contracts at 50 and 40 gives 50 and the progressivo of that
                // contract.
                if (i == 0) {
                    prezzo = r.prezzo;
                    progressivo = r.progressivo;
                }
                cliFor = r.cliFor;
            }
        } else if (leggi(false, 0, false).size() == 1) {
            // The last reading above already ignored the dates, so a single contract found now had
            // been kept out by the mark in its note.
            risultato += u"<Cessato/Scaduto/Sospeso>"_s;
        }
    }
    if (clienti == 1) return {};
    cliFor = 0;
    prezzo = Amount();
    progressivo = 0;
    // Two customers give "<Errore>CF=2|" followed by the two codes; no search at all, when both
    // codes are blank, gives CF=0.
    return risultato + u"CF="_s + QString::number(clienti) + u"|"_s + codFisc + u"|"_s + piva;
}

QString claFendriFatt::TrovaClienteContratto(const QString& codFisc, const QString& tipoPrestazione,
                                             const QString& tipoRiga, claCliFor& cliente) {
    qint32 codice = 0;
    // The code is found first and the record loaded after; if either fails, cliente is cleared so
    // that no earlier customer stays in it.
    if (TrovaClienteContratto(codFisc, tipoPrestazione, tipoRiga, codice).isEmpty() &&
        cliente.Cerca(codice, connessione()) == claCliFor::EsitoCerca::Trovato)
        return {};
    cliente.Clear();
    return u"Non trovato"_s;
}

// Several customers may share a fiscal code. They are tried by ascending code and the first left
// with exactly one matching contract wins, without looking at the later ones; trovato stays 0 if
// none does.
QString claFendriFatt::TrovaClienteContratto(const QString& codFisc, const QString& tipoPrestazione,
                                             const QString& tipoRiga, qint32& trovato) {
    trovato = 0;
    db::Connection& c = *connessione();
    std::vector<qint32> codici;
    {
        db::Query q = c.query(u"SELECT Codice FROM CliFor WHERE CodFisc = ? ORDER BY Codice"_s, {codFisc});
        while (q.next()) codici.push_back(qint32(q.integer(0)));
    }
    const QString base =
        u"SELECT COUNT(*) FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = "
        "TabPrestazioni.Codice WHERE Contratti.CliFor = ? AND TabPrestazioni.TipoPrestazione = ?"_s;
    const QString conRiga = u" AND TabPrestazioni.DatiFPA LIKE ?"_s;
    // The closing tag is part of the pattern, so a tipoRiga of "A" does not match a stored "AB".
    const QString modello = u"%<TipoRigaFN>"_s + tipoRiga.trimmed() + u"</TipoRigaFN>%"_s;
    // The narrowing of each customer is its own: a condition added for one
    // customer does not carry over to the next one with the same code.
    const QString restrizioni[] = {
        u" AND ? >= Contratti.DataInizio"_s,
        u" AND NOT (LOWER(COALESCE(Contratti.Note, '')) LIKE "_s + Globale::CondizioneLike(u"<disdetto>"_s) +
            u" OR LOWER(COALESCE(Contratti.Note, '')) LIKE "_s + Globale::CondizioneLike(u"<sostituito>"_s) +
            u" OR LOWER(COALESCE(Contratti.Note, '')) LIKE "_s + Globale::CondizioneLike(u"<sospeso>"_s) +
            u")"_s,
        u" AND "_s + Globale::SqlCategoriaFPA(c.dialect()) + u" = 'Fendri'"_s};
    for (qint32 codice : codici) {
        QString sql = base;
        QVariantList v{codice, tipoPrestazione};
        if (!tipoRiga.trimmed().isEmpty()) {
            sql += conRiga;
            v << modello;
        }
        qint64 n = c.scalarInt(sql, v);
        // The conditions add up and are tried only while more than one contract is left: counts of
        // 3, 2, 1 stop after the second. A fall to 0 also stops, and the customer is passed over.
        // Only the first condition has a question mark, hence the single value bound at i 0; a new
        // condition with a parameter must bind its own.
        for (int i = 0; i < 3 && n > 1; ++i) {
            sql += restrizioni[i];
            if (i == 0) v << QVariant(DataReg);
            n = c.scalarInt(sql, v);
        }
        if (n == 1) {
            trovato = codice;
            return {};
        }
    }
    return u"Non trovato"_s;
}
