/*
 * Finds the PagoPA credits in a bank statement, compares them with the payments on record and
 * posts those that fit. The column numbers and markers come from tags in a parameter's note.
 * ControllaEstrattoConto uses them to turn each recognised movement into a Riga, has verifica fill
 * in its sums and flags, and stores it in tmpEC. Contabilizza later reads that table back, so a
 * check must have run first on the same connection. The two flags flOK and flErr link the halves:
 * a row with neither is one to post.
 */
#include "pagopa/ControlloEstrattoConto.h"

#include "common/db/Dialect.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Seams.h"
#include "common/values/FiltriInput.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/TestoEuro.h"
#include "common/values/Valori.h"
#include "comms/Condivisa.h"
#include "comms/FileCSV.h"
#include "pagopa/ContabilizzaVersamenti.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace PagoPA {

namespace {

const QString kParametro = u"PagoPA"_s;
const QString kAcapo = u"\r\n"_s;

// A list of markers separated by "|", read up to its first empty entry.
QStringList lista(const QString& testo, int massimo) {
    QStringList out;
    for (const QString& m : testo.split(u'|')) {
        // Entries are not trimmed, since the blanks in a marker such as " TRN" are part of it.
        // "A|B||C" gives A and B, and a text that begins with "|" gives an empty list.
        if (m.isEmpty() || out.size() >= massimo) break;
        out << m;
    }
    return out;
}

// The number at the start of a tag's value (blanks before it skipped); 0 when none.
int numeroTag(const QString& nota, const QString& tag) {
    QString valore;
    if (!Condivisa::LeggiTag(nota, tag, valore)) return 0;
    valore = valore.trimmed();
    qsizetype n = 0;
    while (n < valore.size() && valore.at(n).isDigit()) ++n;
    // A value such as "3 abc" gives 3. With no leading digit, or a number too large for int, toInt
    // gives 0, which the callers read as a column not set.
    return valore.left(n).toInt();
}

// A date of the statement, with "." or "/" between its parts.
QDate dataEstrattoConto(QString testo) {
    // Dots become slashes first, so "5.3.2024" is read by the first format and "2024.3.5" by the
    // third.
    testo = testo.trimmed().replace(u'.', u'/');
    for (const QString& f : {u"d/M/yyyy"_s, u"yyyy-MM-dd"_s, u"yyyy/M/d"_s}) {
        const QDate d = QDate::fromString(testo, f);
        if (d.isValid()) return d;
    }
    QDate d = QDate::fromString(testo, u"d/M/yy"_s);
    // Qt places two-digit years in the 1900s: 24 is read as 1924 and moved to 2024, while 55 stays
    // 1955.
    if (d.isValid() && d.year() < 1950) d = d.addYears(100);
    return d;
}

}  // namespace

// A column tag that is absent or holds no number leaves 0, which the check refuses for the date,
// the amount and the description.
ImpostazioniEC ImpostazioniEC::Leggi() {
    const QString nota = Globale::Abilitazioni().LeggiParametro(kParametro, nullptr, true);
    ImpostazioniEC imp;
    imp.colData = numeroTag(nota, u"colData"_s);
    imp.colImporto = numeroTag(nota, u"colImporto"_s);
    imp.colDescrizione = numeroTag(nota, u"colDescrizione"_s);
    imp.colProvvisorio = numeroTag(nota, u"colProvvisorio"_s);
    Condivisa::LeggiTag(nota, u"finURI"_s, imp.FinURI);
    Condivisa::LeggiTag(nota, u"iniURI"_s, imp.IniURI);
    Condivisa::LeggiTag(nota, u"iniRFB"_s, imp.IniRFB);
    // An option word may follow the value: the value is its first word.
    if (Condivisa::LeggiTag(nota, u"RicercaParziale"_s, imp.RicercaParziale))
        imp.RicercaParziale = imp.RicercaParziale.trimmed().section(u' ', 0, 0);
    return imp;
}

QString ImpostazioniEC::NotaAggiornata(const QString& nota, const ImpostazioniEC& imp, bool conProvvisorio) {
    QString out = nota;
    // Each call edits the same out, so a later tag is searched for in the text the earlier ones
    // have already changed.
    const auto scrivi = [&out](const QString& tag, int valore) {
        const QString aperto = u"<"_s + tag + u">"_s;
        const qsizetype p = out.indexOf(aperto);
        // A tag that is not in the note is added at its end, after blanks at both ends of the note
        // are removed.
        if (p < 0) {
            out = out.trimmed() + aperto + QString::number(valore);
            return;
        }
        // Only the number after the tag is replaced: what follows it stays.
        const qsizetype inizio = p + aperto.size();
        // The replaced stretch covers the blanks after the tag and then the digits: with colData
        // 4, "<colData> 3 abc" becomes "<colData>4 abc".
        qsizetype fine = inizio;
        while (fine < out.size() && out.at(fine) == u' ') ++fine;
        while (fine < out.size() && out.at(fine).isDigit()) ++fine;
        out.replace(inizio, fine - inizio, QString::number(valore));
    };
    scrivi(u"colData"_s, imp.colData);
    scrivi(u"colImporto"_s, imp.colImporto);
    scrivi(u"colDescrizione"_s, imp.colDescrizione);
    // Without the provisional column its tag is left as it was, so a check that doesn't use it
    // does not wipe the stored number.
    if (conProvvisorio) scrivi(u"colProvvisorio"_s, imp.colProvvisorio);
    return out;
}

// The note is read again and patched, not rebuilt from this object, so markers changed in the
// object are not written. A note that comes out unchanged counts as saved without a write.
bool ImpostazioniEC::Salva(bool conProvvisorio) const {
    claAbilitazioni& a = Globale::Abilitazioni();
    const QString nota = a.LeggiParametro(kParametro, nullptr, true);
    const QString nuova = NotaAggiornata(nota, *this, conProvvisorio);
    if (nuova == nota) return true;
    return a.InserisciParametro(kParametro, nuova, nullptr, true);
}

// A list in the note replaces these defaults, whereas the end markers of the note are added to the
// built-in ones.
QStringList ImpostazioniEC::MarcatoriInizio() const {
    return IniURI.isEmpty() ? QStringList{u"/URI/"_s, u" URI "_s} : lista(IniURI, 10);
}

QStringList ImpostazioniEC::MarcatoriFine() const {
    // The order counts, because each marker is searched for in the text that the previous ones
    // have already cut. The note's own markers come last.
    QStringList m{u" TRN"_s, u"   "_s, u" COMM"_s, u" BONIFICO"_s, u" ACCREDITO"_s, u"<*>"_s};
    m << lista(FinURI, 14);
    return m;
}

QStringList ImpostazioniEC::MarcatoriIUV() const {
    return IniRFB.isEmpty() ? QStringList{u"/RFB/"_s} : lista(IniRFB, 10);
}

QString IdentificativoDaDescrizione(const QString& descrizione, const QStringList& inizio,
                                    const QStringList& fine, const QString& importoTesto, bool& trovato) {
    trovato = false;
    QString testo;
    // The order of the list decides, not the position in the text: if two markers are present, the
    // one listed first wins.
    for (const QString& m : inizio) {
        const qsizetype p = descrizione.indexOf(m);
        if (p < 0) continue;
        testo = descrizione.mid(p + m.size());
        trovato = true;
        break;
    }
    if (!trovato) return {};
    // There is no break, so every marker may shorten the text further. "/URI/2024-01-05ABC-123 TRN
    // 99" leaves "2024-01-05ABC-123 TRN 99" after the start marker, and " TRN" cuts it to
    // "2024-01-05ABC-123".
    for (const QString& m : fine) {
        const QString cerca = m == u"[IMPORTO]"_s ? importoTesto.trimmed() : m;
        // An empty text is found at position 0 and would cut the whole identifier away, so a
        // movement without amount text skips this marker.
        if (cerca.isEmpty()) continue;
        const qsizetype p = testo.indexOf(cerca);
        if (p >= 0) testo = testo.left(p).trimmed();
    }
    return Condivisa::FiltraCaratteri(testo, u"TS"_s);
}

QString IUVDaDescrizione(const QString& descrizione, const QStringList& marcatori) {
    // Digits found after different markers are joined in one string. With the default single
    // marker there is at most one run, taken from its first occurrence.
    QString iuv;
    for (const QString& m : marcatori) {
        const qsizetype p = descrizione.indexOf(m);
        if (p < 0) continue;
        qsizetype i = p + m.size();
        while (i < descrizione.size() && descrizione.at(i) == u' ') ++i;
        while (i < descrizione.size() && descrizione.at(i) >= u'0' && descrizione.at(i) <= u'9')
            iuv += descrizione.at(i++);
    }
    return iuv;
}

// One movement on its way to tmpEC. importoP is the sum paid and importoC the part already posted,
// both taken from the payments found. ok means already posted and err not to be posted; multi is a
// warning that does not hold the row back.
struct ControlloEstrattoConto::Riga {
    int n = 0;
    QDate data;
    Amount importo;
    QString identificativo, iuv;
    int provvisorio = 0;
    Amount importoP, importoC;
    int idPagoPA = 0;
    bool ok = false, multi = false, err = false;
    QString note;
};

ControlloEstrattoConto::ControlloEstrattoConto(db::Connection& c, LogPagoPA& log) : c_(c), log_(log) {}

bool ControlloEstrattoConto::ControllaEstrattoConto(const QString& percorso, const ImpostazioniEC& imp,
                                                    bool conProvvisorio, const QDate& dal, const QDate& al) {
    // Checked before the file is loaded. The overload on a loaded statement repeats the test, as
    // it can be called directly, and adds the provisional column.
    if (imp.colData <= 0 || imp.colImporto <= 0 || imp.colDescrizione <= 0) {
        Seams::prompt().error(u"Occorre indicare le colonne per la verifica dei movimenti!"_s);
        return false;
    }
    FileCSV csv;
    QString errore;
    if (!Condivisa::CaricaCSV(percorso, false, csv, errore)) {
        Seams::prompt().error(u"Attenzione: errore durante il caricamento del file.\r\n"_s + errore);
        return false;
    }
    return ControllaEstrattoConto(csv, imp, conProvvisorio, dal, al);
}

// Expects a row whose date and amount were read and whose note is still empty. The payments are
// searched by IUV when there is one, otherwise by flow identifier, and the outcome is left in the
// sums, the flags and the note.
void ControlloEstrattoConto::verifica(Riga& r, const ImpostazioniEC& imp) {
    const bool ini = imp.RicercaParziale == u"INI"_s;
    QString sql =
        u"SELECT COUNT(*), COALESCE(SUM(ImportoPagato), 0), COALESCE(SUM(ImportoPN), 0), "
        u"MAX(IdPagoPA), MIN(IdPagoPA) FROM PagoPaVersamenti"_s;
    // cond and b are used again in the query on the reversals below, so the placeholders and the
    // bound values must stay in step.
    QString cond;
    QVariantList b;
    if (r.iuv.isEmpty()) {
        if (ini) {
            // With INI the statement may hold just the start of the identifier: "2024-01-05ABC"
            // also finds "2024-01-05ABC-123".
            cond = u" WHERE IdentificativoFlusso LIKE ?"_s + Dialect::likeEscape();
            b << Dialect::likeLiteral(r.identificativo) + u"%"_s;
        } else {
            cond = u" WHERE IdentificativoFlusso = ?"_s;
            b << r.identificativo;
        }
    } else if (ini) {
        cond = u" WHERE (IUV LIKE ?"_s + Dialect::likeEscape() + u" OR NumeroAvviso LIKE ?"_s +
               Dialect::likeEscape() + u")"_s;
        b << Dialect::likeLiteral(r.iuv) + u"%"_s << Dialect::likeLiteral(r.iuv) + u"%"_s;
    } else {
        cond = u" WHERE (IUV = ? OR NumeroAvviso = ?)"_s;
        b << r.iuv << r.iuv;
    }
    qint64 conta = 0;
    int maxId = 0, minId = 0;
    {
        db::Query q = c_.query(sql + cond, b);
        if (q.next()) {
            conta = q.integer(0);
            r.importoP = q.amount(1);
            r.importoC = q.amount(2);
            maxId = int(q.integer(3));
            minId = int(q.integer(4));
        }
    }
    // Set before the checks, so rows that end in error also carry the record found.
    r.idPagoPA = maxId;
    const QString numero = QString::number(r.n);
    // Comes before the test for no payments so that the note names the real cause. It also stops
    // an empty or very short identifier, which in a prefix search could match unrelated payments.
    // Lengths from 10 to 100 pass.
    if (r.iuv.isEmpty() && r.identificativo.size() < 10) {
        r.note = u"Attenzione, identificativo flusso non coerente sulla riga "_s + numero + kAcapo;
        r.err = true;
        return;
    }
    if (r.iuv.isEmpty() && r.identificativo.size() > 100) {
        r.note = u"Attenzione, identificativo flusso non identificato correttamente sulla riga "_s + numero +
                 kAcapo;
        r.err = true;
        return;
    }
    if (conta == 0) {
        r.note = u"Nessun versamento trovato per questo "_s +
                 (r.iuv.isEmpty() ? u"IdentificativoFlusso"_s : u"IUV"_s) + kAcapo;
        r.err = true;
        return;
    }
    // A movement of 100.00 whose payments add up to 90.00 is marked as an error with 90.00 in the
    // note. There is no return here, so the later checks can still add their notes.
    if (r.importoP != r.importo) {
        r.note += u"L'importo del movimento è diverso dall'importo dei versamenti "_s +
                  Globale::TestoEuro(r.importoP) + kAcapo;
        r.err = true;
    }
    // Different highest and lowest IdPagoPA mean that the payments found belong to more than one
    // record.
    if (maxId != minId) {
        r.note += u"L'identificativo flusso è inserito in rendicontazioni differenti"_s + kAcapo;
        r.multi = true;
    }
    // Already posted means that the posted sum reaches the paid one: 100 of 100 sets ok, while 60
    // of 100 leaves the row to be posted.
    if (!(r.importoC < r.importoP)) {
        QString elenco;
        // Lists the reversals linked to these payments for which neither DataReg nor DataVal is
        // the movement's date. They are added to the note and do not change ok. The values of cond
        // are bound first, then the date twice.
        db::Query q = c_.query(
            u"SELECT DISTINCT r.NumReg, r.DataReg FROM Reversali r INNER JOIN ReversaliRighe rr ON rr.Anno = "
            u"r.Anno AND rr.Serie = r.Serie AND rr.NumReg = r.NumReg WHERE rr.IdPagoPaVersamento IN (SELECT "
            u"IdPagoPaVersamento FROM PagoPaVersamenti"_s +
                cond +
                u") AND (r.DataReg IS NULL OR r.DataReg <> ?) AND (r.DataVal IS NULL OR r.DataVal <> ?) "
                u"ORDER BY "
                u"r.DataReg, r.NumReg"_s,
            b + QVariantList{r.data, r.data});
        while (q.next())
            elenco += u" (data non corrispondente - reversale n. "_s + QString::number(q.integer(0)) +
                      u" del "_s + q.date(1).toString(u"dd/MM/yyyy"_s) + u")"_s + kAcapo;
        r.note += u"Flusso contabilizzato"_s + kAcapo + elenco;
        r.ok = true;
    }
}

bool ControlloEstrattoConto::ControllaEstrattoConto(const FileCSV& csv, const ImpostazioniEC& imp,
                                                    bool conProvvisorio, const QDate& dal, const QDate& al) {
    // Reset first, so that a check that stops early does not leave the answer of the previous one.
    daContabilizzare_ = false;
    // The settings count columns from 1 and the cells from 0, so a column not set becomes -1 and
    // is refused below.
    const int cData = imp.colData - 1, cImporto = imp.colImporto - 1, cDescr = imp.colDescrizione - 1;
    const int cProvv = conProvvisorio ? imp.colProvvisorio - 1 : -1;
    if (cData < 0 || cImporto < 0 || cDescr < 0 || (conProvvisorio && cProvv < 0)) {
        Seams::prompt().error(u"Occorre indicare le colonne per la verifica dei movimenti!"_s);
        return false;
    }
    // The cells a row needs to reach the rightmost column in use: columns 1, 5 and 3 need 5. An
    // unused provisional column is -1 and does not affect the maximum.
    const int colonne = std::max({cData, cImporto, cDescr, cProvv}) + 1;

    // The first movement: the first row with a date and an amount; headers and
    // balance lines before it are skipped, their rows still counted.
    int prima = -1;
    for (int i = 0; i < csv.NumRows() && prima < 0; ++i)
        if (dataEstrattoConto(csv.GetCell(i, cData)).isValid() &&
            !Globale::ImportoDaTesto(csv.GetCell(i, cImporto)).isZero())
            prima = i;
    if (prima < 0) {
        Seams::prompt().error(u"Attenzione, il tracciato del file non corrisponde al formato richiesto!"_s);
        return false;
    }

    const QStringList inizio = imp.MarcatoriInizio(), fine = imp.MarcatoriFine(), rfb = imp.MarcatoriIUV();
    // Prepared after the settings and the layout have been accepted, so a refused file does not
    // touch the table.
    db::creaTabellaLavoro(c_, u"tmpEC"_s);
    for (int i = prima; i < csv.NumRows(); ++i) {
        Riga r;
        r.n = i + 1;
        const QString numero = QString::number(r.n);
        const QString descrizione = csv.GetCell(i, cDescr);
        const QString importoTesto = csv.GetCell(i, cImporto);
        bool marcato = false;
        r.identificativo = IdentificativoDaDescrizione(descrizione, inizio, fine, importoTesto, marcato);
        // The IUV is looked for when no start marker was found, so a row carries an identifier or
        // an IUV, never both.
        if (!marcato) {
            r.iuv = IUVDaDescrizione(descrizione, rfb);
            if (r.iuv.size() <= 9) continue;  // not a PagoPA credit
        }
        // A movement of a file of another layout.
        if (csv.NumCells(i) < colonne) {
            // Reached by recognised credits alone: a short closing line without markers has
            // already been passed over and does not stop the check.
            Seams::prompt().error(
                u"Attenzione, il tracciato del file non corrisponde al formato richiesto!\r\nRiga "_s +
                numero);
            return false;
        }
        if (!imp.RicercaParziale.isEmpty() && imp.RicercaParziale != u"INI"_s) {
            Seams::prompt().error(u"Attenzione: codice attivazione ricerca parziale non valido!"_s);
            return false;
        }
        r.data = dataEstrattoConto(csv.GetCell(i, cData));
        // Both limits are included. A row whose date can't be read is not filtered out, so it
        // appears in the table with its note.
        if (r.data.isValid() && ((dal.isValid() && r.data < dal) || (al.isValid() && r.data > al))) continue;
        r.importo = Globale::ImportoDaTesto(importoTesto);
        if (cProvv >= 0) {
            const Amount p = Globale::ImportoDaTesto(csv.GetCell(i, cProvv));
            // The cell is read as an amount, rounded to a whole number and divided by the raw
            // value of one unit, so 1234.00 gives 1234.
            r.provvisorio = int(p.rounded(0, Rounding::HalfAwayFromZero).raw() / Amount::fromUnits(1).raw());
        }
        // A cell that is not what its column holds is the row's note; the rest goes on.
        if (!r.data.isValid()) r.note += u"Attenzione, data non trovata sulla riga "_s + numero + kAcapo;
        if (r.importo.isZero()) r.note += u"Attenzione, importo non trovato sulla riga "_s + numero + kAcapo;
        if (cProvv >= 0 && r.provvisorio == 0)
            r.note += u"Attenzione, provvisorio non trovato sulla riga "_s + numero + kAcapo;
        // A row with an unreadable cell is not compared with the payments; it is stored as an
        // error with its sums at zero.
        if (!r.note.isEmpty())
            r.err = true;
        else
            verifica(r, imp);
        // Amounts are stored as their raw integers and a missing date as NULL. The texts are cut
        // to 255 characters here, after verifica has searched with the full ones.
        c_.exec(
            u"INSERT INTO tmpEC (Riga, DataContabile, Importo, ImportoP, ImportoC, IdPagoPA, "
            u"IdentificativoFlusso, IUV, Provvisorio, flOK, flMulti, flErr, Annotazioni) VALUES (?, ?, ?, ?, "
            u"?, "
            u"?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {r.n, r.data.isValid() ? QVariant(r.data) : QVariant(), QVariant::fromValue(r.importo.raw()),
             QVariant::fromValue(r.importoP.raw()), QVariant::fromValue(r.importoC.raw()), r.idPagoPA,
             r.identificativo.left(255), r.iuv.left(255), r.provvisorio, r.ok ? 1 : 0, r.multi ? 1 : 0,
             r.err ? 1 : 0, r.note});
        if (!r.ok && !r.err) daContabilizzare_ = true;
    }
    // Reached once the last row has been handled. A failed save does not change the result of the
    // check.
    ImpostazioniEC salvate = imp;
    (void)salvate.Salva(conProvvisorio);
    return true;
}

bool ControlloEstrattoConto::Contabilizza(bool flAutomatico) {
    // The table is looked for first, because counting the rows of a table that does not exist
    // would fail.
    if (!db::tabelleTemporanee(c_).contains(u"tmpEC"_s, Qt::CaseInsensitive) ||
        c_.scalarInt(u"SELECT COUNT(*) FROM tmpEC"_s) == 0)
        return false;
    if (!Seams::prompt().yes(u"Confermi la contabilizzazione dei versamenti che risultano correttamente "
                             u"corrispondenti ai movimenti sull'estratto conto?"_s))
        return false;
    struct Movimento {
        QString identificativo, iuv;
        QDate data;
        int provvisorio;
    };
    // The rows are copied before any posting starts, so the query on tmpEC is closed when the
    // postings use the same connection.
    QVector<Movimento> movimenti;
    {
        db::Query q = c_.query(
            u"SELECT IdentificativoFlusso, IUV, DataContabile, Provvisorio FROM tmpEC WHERE flErr = 0 AND "
            u"flOK = 0 ORDER BY DataContabile, Riga"_s);
        while (q.next()) movimenti.push_back({q.text(0), q.text(1), q.date(2), int(q.integer(3))});
    }
    ContabilizzazioneVersamenti cv(c_, log_);
    // With no row left to post the loop does nothing and the result is true.
    for (const Movimento& m : movimenti)
        if (!cv.ContabilizzaVersamenti({}, m.identificativo, m.data, m.iuv, m.provvisorio, flAutomatico, 0))
            return false;
    return true;
}

}  // namespace PagoPA
