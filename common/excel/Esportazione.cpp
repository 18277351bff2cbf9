/*
 * Writes rows to a workbook, or to a semicolon-separated text file, from a grid's model or from a
 * query. EsportaModello picks and orders the columns through ElencoColonne and offers both
 * formats, while EsportaQuery writes workbooks only; their typed cells go through scriviCella to
 * FoglioXlsx. The Globale functions wrap the query path for the user: they ask for a name, run the
 * query, write beside the chosen file and report the outcome. Failures travel up as
 * InfrastructureError, which only the Globale functions turn into a message.
 */
#include "common/excel/Esportazione.h"

#include "common/values/Valori.h"

#include "common/db/Catalogo.h"

#include "common/db/Parametri.h"
#include "common/run/Errors.h"
#include "common/run/FileAccanto.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Cp1252.h"
#include "common/values/Dates.h"

#include <xlsxwriter.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace Esportazione {

namespace {

// A workbook with one sheet, written cell by cell.
class FoglioXlsx {
  public:
    // The object owns the workbook until chiudi() or abbandona() gives it up. Sheet and formats
    // belong to the workbook and are freed with it, so nothing else is released.
    FoglioXlsx(const QString& file, const QString& foglio) : file_(file) {
        wb_ = workbook_new(QFile::encodeName(file).constData());
        if (!wb_) throw InfrastructureError(QStringLiteral("Impossibile creare il file ") + file);
        // A workbook's sheet names hold at most 31 characters: a longer name (a
        // period written out in full) keeps its start, the file keeps it whole.
        const QByteArray nome = foglio.left(31).toUtf8();
        // With no name the library gives the sheet its default one.
        ws_ = workbook_add_worksheet(wb_, foglio.isEmpty() ? nullptr : nome.constData());
        if (!ws_) {
            // A constructor that throws never reaches the destructor, so the workbook is given up
            // here by hand.
            abbandona();
            throw InfrastructureError(QStringLiteral("Nome del foglio non valido: ") + foglio);
        }
        grassetto_ = workbook_add_format(wb_);
        format_set_bold(grassetto_);
        importo_ = workbook_add_format(wb_);
        format_set_num_format(importo_, "#,##0.00");
        data_ = workbook_add_format(wb_);
        format_set_num_format(data_, "dd/mm/yyyy");
        dataOra_ = workbook_add_format(wb_);
        format_set_num_format(dataOra_, "dd/mm/yyyy hh:mm:ss");
    }
    ~FoglioXlsx() {
        // Still open here means chiudi() was not called, as when a row threw: the partial file is
        // removed.
        if (wb_) abbandona();
    }

    // Headings take row 0, so the data rows written by the callers start at 1.
    void intestazione(int col, const QString& testo) { testo_(0, col, testo, grassetto_); }
    void testo(int riga, int col, const QString& t) {
        if (!t.isEmpty()) testo_(riga, col, t, nullptr);
    }
    void numero(int riga, int col, double v) { verifica(worksheet_write_number(ws_, riga, col, v, nullptr)); }
    // A cell holds a floating-point number, so the raw amount is divided by its scale; the format
    // only rounds what is shown to two decimals.
    void importo(int riga, int col, Amount a) {
        verifica(
            worksheet_write_number(ws_, riga, col, static_cast<double>(a.raw()) / Amount::Scale, importo_));
    }
    void data(int riga, int col, const QDateTime& dt) {
        lxw_datetime d{dt.date().year(), dt.date().month(),  dt.date().day(),
                       dt.time().hour(), dt.time().minute(), static_cast<double>(dt.time().second())};
        // Midnight counts as "no time": 2024-02-01 00:00:00 shows as 01/02/2024, while 08:30 on
        // that day shows the time as well. Milliseconds are dropped above.
        const bool soloData = dt.time() == QTime(0, 0);
        verifica(worksheet_write_datetime(ws_, riga, col, &d, soloData ? data_ : dataOra_));
    }
    void larghezze(int colonne) {
        for (int c = 0; c < colonne; ++c) worksheet_set_column(ws_, c, c, 15, nullptr);
    }
    // Must be called once after the last cell: without it the destructor deletes the file.
    void chiudi() {
        lxw_workbook* wb = wb_;
        // Cleared before closing, because workbook_close frees the workbook even when it fails;
        // the destructor would otherwise close it a second time.
        wb_ = nullptr;
        // The library writes the file at this call, so a full disk or an unwritable path shows up
        // here and not while cells are added.
        const lxw_error e = workbook_close(wb);
        if (e != LXW_NO_ERROR) {
            QFile::remove(file_);
            throw InfrastructureError(QStringLiteral("Impossibile scrivere il file ") + file_,
                                      QString::fromUtf8(lxw_strerror(e)));
        }
    }

  private:
    // A text is a string cell, never a formula, whatever it starts with.
    void testo_(int riga, int col, QString t, lxw_format* f) {
        if (t.size() > 32767) t.truncate(32767);  // the longest text a cell holds
        verifica(worksheet_write_string(ws_, riga, col, t.toUtf8().constData(), f));
    }
    // A text too long for a cell is the one error let through, so that it does not end the whole
    // export. The others do, such as a row beyond the sheet's last.
    void verifica(lxw_error e) {
        if (e != LXW_NO_ERROR && e != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
            throw InfrastructureError(QStringLiteral("Impossibile scrivere il file ") + file_,
                                      QString::fromUtf8(lxw_strerror(e)));
        }
    }
    // Closes without keeping anything: the half-written file goes.
    void abbandona() {
        // Closing is the way to free the workbook, but it also writes the file, so the removal has
        // to come after it. Its result does not matter here.
        workbook_close(wb_);
        wb_ = nullptr;
        QFile::remove(file_);
    }

    QString file_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* grassetto_ = nullptr;
    lxw_format* importo_ = nullptr;
    lxw_format* data_ = nullptr;
    lxw_format* dataOra_ = nullptr;
};

// Reads a date from a typed value or from a text, trying the stored form before the forms
// Date::parse takes. A plain date gets midnight, which FoglioXlsx::data shows without a time.
// Null, empty and unreadable values give nothing, and the caller chooses the fallback.
std::optional<QDateTime> dataDa(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) return dt;
        return std::nullopt;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QDateTime stored = Date::fromStoredDateTime(t);
    if (stored.isValid()) return stored;
    if (auto d = Date::parse(t)) return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

// A text in the stored date form ("2024-02-01 00:00:00" or "2024-02-01").
bool formaData(const QString& t) {
    // Checks the shape only, not whether the day exists; a matching text that dataDa cannot read
    // is still written as text by scriviCella.
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    return re.match(t).hasMatch();
}

// One workbook cell of a given kind; `testoMostrato` is what the grid shows.
void scriviCella(FoglioXlsx& f, int riga, int col, TipoColonna tipo, const QVariant& valore,
                 const QString& testoMostrato) {
    // A value that does not fit its column's kind falls back to the shown text, so nothing is lost
    // from the sheet without a trace. A null date leaves its cell empty.
    switch (tipo) {
        case TipoColonna::Testo:
            f.testo(riga, col, testoMostrato);
            return;
        case TipoColonna::Importo:
            if (auto a = ImportoDaValore(valore))
                f.importo(riga, col, *a);
            else
                f.testo(riga, col, testoMostrato);
            return;
        case TipoColonna::Data:
            if (auto d = dataDa(valore))
                f.data(riga, col, *d);
            else if (!valore.isNull())
                f.testo(riga, col, testoMostrato);
            return;
        case TipoColonna::Numero:
            if (Condivisa::IsNumerico(valore)) {
                f.numero(riga, col, valore.toDouble());
            } else {
                bool ok = false;
                const double d = valore.toString().toDouble(&ok);
                if (ok)
                    f.numero(riga, col, d);
                else
                    f.testo(riga, col, testoMostrato);
            }
            return;
    }
}

}  // namespace

// Gives the columns to export in their order. With flExportHidden the Tag decides both place and
// presence, and hidden columns are included; otherwise the visible columns go by Posizione, or by
// Colonna when that is negative. The map sorts by place and the result closes the gaps: places 4,
// 0 and 2 come out as 0, 2, 4 in three adjacent columns.
QVector<ColonnaExport> ElencoColonne(const QVector<ColonnaExport>& colonne, bool flExportHidden) {
    std::map<int, ColonnaExport> posti;
    for (const ColonnaExport& c : colonne) {
        int posto;
        if (flExportHidden) {
            if (c.Tag < 0) continue;
            posto = c.Tag;
        } else {
            if (c.Nascosta) continue;
            posto = c.Posizione >= 0 ? c.Posizione : c.Colonna;
        }
        // A place outside the range leaves the column out.
        if (posto < 0 || posto >= kPosizioniColonne) continue;
        posti[posto] = c;  // a later column at the same place takes it, as in the grid's own list
    }
    QVector<ColonnaExport> out;
    for (auto& [posto, c] : posti) out.push_back(c);
    return out;
}

// Looks for the two words anywhere in the value, in any case. Both may be set at once;
// FormattaCampoCSV then lets the quotes win.
OpzioniCsv OpzioniDaParametro(const QString& valore) {
    const QString v = valore.toLower();
    OpzioniCsv o;
    o.FlSenzaVirgolette = v.contains(QStringLiteral("senzavirgolette"));
    o.FlConVirgolette = v.contains(QStringLiteral("convirgolette"));
    return o;
}

OpzioniCsv OpzioniDaParametro(db::Connection& c) {
    return OpzioniDaParametro(Parametri::LeggiParametro(QStringLiteral("FormatoExportCSV"), &c).Valore);
}

// Recognises numbers in the Italian form, with dots for thousands, a comma for decimals and a sign
// before or after: "1.234,50", ",5" and "12-" pass, "1,5,0" does not. The places of the dots are
// not checked.
bool TestoNumerico(const QString& testo) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\s*(\\d[\\d.]*(,\\d*)?|,\\d+)\\s*[+-]?$"));
    const QString t = testo.trimmed();
    if (t.isEmpty()) return false;
    const auto m = re.match(t);
    if (!m.hasMatch()) return false;
    // A sign at both ends is not a number.
    const bool inizio = t.front() == u'+' || t.front() == u'-';
    const bool fine = t.back() == u'+' || t.back() == u'-';
    return !(inizio && fine);
}

bool InizioFormula(const QString& testo) {
    if (testo.isEmpty()) return false;
    const QChar c = testo.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Makes one field, without its separator. With neither option set, 1.234,50 comes out in quotes,
// =A1 becomes '=A1, and -12,50 is quoted but gets no apostrophe because it is a number. A text
// such as 3" blu becomes "3"" blu".
QString FormattaCampoCSV(const QString& testo, const OpzioniCsv& opzioni) {
    const bool numero = TestoNumerico(testo);
    QString campo = testo;
    for (QChar& ch : campo) {
        // Separators and line ends become spaces, so a field cannot shift the columns or break the
        // row even when quotes are off. The formula test below looks at the original text, since a
        // leading tab is already a space in `campo`.
        if (ch == u';' || ch.unicode() < 32) ch = u' ';
    }
    // A text the spreadsheet would take for a formula is written as a text.
    if (!numero && InizioFormula(testo)) campo.prepend(u'\'');
    // A text holding quotes is quoted unless quotes are switched off, so that a
    // reader gives it back whole; inside quotes a quote is doubled.
    const bool virgolette =
        opzioni.FlConVirgolette || (!opzioni.FlSenzaVirgolette && (numero || campo.contains(u'"')));
    // Quotes inside the field are doubled only when it is quoted; unquoted, they stay as they are.
    if (!virgolette) return campo;
    campo.replace(u'"', QStringLiteral("\"\""));
    return u'"' + campo + u'"';
}

// Reads an amount out of whatever type a model or a query delivers; nothing for null, blank or
// unreadable values.
std::optional<Amount> ImportoDaValore(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>();
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            // An integer is taken as the raw, already scaled amount, while a floating-point value
            // below is the real figure. Passing a count of whole units as an integer would give a
            // far smaller amount.
            return Amount::fromRaw(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return Amount::fromReal(v.toDouble());
        default:
            break;
    }
    QString t = v.toString().trimmed();
    t.remove(QStringLiteral("€")).remove(u' ');
    if (t.isEmpty()) return std::nullopt;
    // The order matters: a text that both parsers accept gets the reading of parseIt.
    if (auto a = Amount::parseIt(t)) return a;
    return Amount::parseC(t);
}

// Exports the direct children of `parent`, without going down into their own children, and returns
// their count without the heading. It writes straight to `file`, so whatever was there is lost
// even if the export fails later.
int EsportaModello(const QAbstractItemModel& modello, const QModelIndex& parent,
                   const QVector<ColonnaExport>& colonne, bool flExportHidden, FormatoExport formato,
                   const QString& file, const OpzioniCsv& opzioniCsv, int recordCount,
                   const Avanzamento& avanzamento) {
    const QVector<ColonnaExport> elenco = ElencoColonne(colonne, flExportHidden);
    auto didascalia = [&](const ColonnaExport& c) {
        // A column without a caption of its own takes the model's heading.
        return c.Didascalia.isEmpty() ? modello.headerData(c.Colonna, Qt::Horizontal).toString()
                                      : c.Didascalia;
    };
    auto avanza = [&](int indice) {
        if (!avanzamento) return;
        // Widened to 64 bits because the row times 100 can overflow an int. With 200 records, row
        // 50 gives 25; an unknown count (0) stays at 0, and a count smaller than the real rows
        // stops at 100.
        int p = recordCount > 0 ? static_cast<int>(static_cast<qint64>(indice) * 100 / recordCount) : 0;
        avanzamento(std::min(p, 100));
    };
    const int righe = modello.rowCount(parent);
    if (avanzamento) avanzamento(0);

    if (formato == FormatoExport::Csv) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw InfrastructureError(QStringLiteral("Impossibile creare il file ") + file, f.errorString());
        }
        auto scrivi = [&](const QString& riga) {
            // The text file is in code page 1252, not UTF-8. A short write counts as a failure.
            const QByteArray b = Cp1252::encode(riga);
            if (f.write(b) != b.size()) {
                throw InfrastructureError(QStringLiteral("Impossibile scrivere il file ") + file,
                                          f.errorString());
            }
        };
        QString riga;
        // A separator follows every field, the last one too, so each line ends with a semicolon.
        for (const ColonnaExport& c : elenco) riga += FormattaCampoCSV(didascalia(c), opzioniCsv) + u';';
        scrivi(riga + QStringLiteral("\r\n"));
        for (int r = 0; r < righe; ++r) {
            avanza(r);
            riga.clear();
            for (const ColonnaExport& c : elenco) {
                // The text file takes what the grid shows, even for amounts and dates; only the
                // workbook uses the typed values.
                const QString t =
                    modello.data(modello.index(r, c.Colonna, parent), Qt::DisplayRole).toString();
                riga += FormattaCampoCSV(t, opzioniCsv) + u';';
            }
            scrivi(riga + QStringLiteral("\r\n"));
        }
        f.close();
        return righe;
    }

    // If a row throws, the destructor of `foglio` removes the partial workbook.
    FoglioXlsx foglio(file, QString());
    for (int i = 0; i < elenco.size(); ++i) foglio.intestazione(i, didascalia(elenco[i]));
    for (int r = 0; r < righe; ++r) {
        avanza(r);
        for (int i = 0; i < elenco.size(); ++i) {
            // The sheet column is the index in the chosen list, the model column is the one it
            // came from; they differ once columns are moved or left out.
            const QModelIndex idx = modello.index(r, elenco[i].Colonna, parent);
            // The edit role carries the typed value that lets a cell be a real number or date. A
            // model that gives none has its shown text used for both.
            QVariant valore = modello.data(idx, Qt::EditRole);
            const QString mostrato = modello.data(idx, Qt::DisplayRole).toString();
            if (!valore.isValid()) valore = mostrato;
            scriviCella(foglio, r + 1, i, elenco[i].Tipo, valore, mostrato);
        }
    }
    foglio.larghezze(elenco.size());
    foglio.chiudi();
    return righe;
}

// Writes the rows still to be read from the query, which is used up by it, and returns how many
// there were. Column names become the headings.
int EsportaQuery(db::Query& righe, const QString& file, const QString& foglio,
                 const QHash<QString, TipoColonna>& tipi) {
    FoglioXlsx f(file, foglio);
    const int colonne = righe.columnCount();
    std::vector<std::optional<TipoColonna>> tipo(colonne);
    for (int c = 0; c < colonne; ++c) {
        const QString nome = righe.columnName(c);
        f.intestazione(c, nome);
        for (auto it = tipi.begin(); it != tipi.end(); ++it) {
            // Names are compared without case, because the server kind and the file kind may
            // return them differently written.
            if (it.key().compare(nome, Qt::CaseInsensitive) == 0) tipo[c] = it.value();
        }
    }
    int r = 0;
    while (righe.next()) {
        ++r;
        // Long exports report in every 200 rows.
        if (r % 200 == 0) Seams::progress().keepAlive();
        for (int c = 0; c < colonne; ++c) {
            const QVariant v = righe.value(c);
            if (v.isNull()) continue;
            // The kind named by the caller comes first; without one the value decides, in the
            // order date, number, text. Dates precede the rest because a stored date may arrive as
            // a plain string, which would otherwise end up as text.
            if (tipo[c]) {
                scriviCella(f, r, c, *tipo[c], v, v.toString());
            } else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
                       (v.typeId() == QMetaType::QString && formaData(v.toString()))) {
                scriviCella(f, r, c, TipoColonna::Data, v, v.toString());
            } else if (Condivisa::IsNumerico(v)) {
                f.numero(r, c, v.toDouble());
            } else {
                f.testo(r, c, v.toString());
            }
        }
    }
    f.larghezze(colonne);
    f.chiudi();
    return r;
}

}  // namespace Esportazione

namespace Globale {

namespace {

// Asks for the workbook; empty when the user cancelled or the name is not one.
QString chiediFileExcel(const QString& proposto) {
    const auto scelto = Seams::files().saveFile(QStringLiteral("Salva con nome"), proposto,
                                                QStringLiteral("File di Excel (*.xlsx)"));
    if (!scelto || scelto->isEmpty()) return {};
    QString file = *scelto;
    // The proposed name (the sheet's, with no extension) is accepted as shown:
    // the workbook's extension is added to a name that has none.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    // A name with another extension, such as prova.txt, is refused with a message and then treated
    // like a cancelled choice.
    if (!file.contains(QStringLiteral("xls"), Qt::CaseInsensitive)) {
        Seams::prompt().message(QStringLiteral("Il nome indicato non è corretto!"), Buttons::Ok,
                                Icon::Warning);
        return {};
    }
    return file;
}

// Writes the workbook beside `file` and puts it in place only once it is whole:
// an export that fails leaves the file that was there.
int esportaAccanto(const QString& file, const std::function<int(const QString&)>& scrivi) {
    FileAccanto nuovo(file);
    if (!nuovo.apri())
        throw InfrastructureError(QStringLiteral("Impossibile creare il file ") + file, nuovo.errore());
    // The writer must have closed its file when it returns, as EsportaQuery does through chiudi().
    // If it throws, conferma() is never reached.
    const int righe = scrivi(nuovo.percorso());
    if (!nuovo.conferma())
        throw InfrastructureError(QStringLiteral("Impossibile scrivere il file ") + file, nuovo.errore());
    return righe;
}

void terminata(int righe) {
    Seams::prompt().info(QStringLiteral("Esportazione terminata correttamente (") + QString::number(righe) +
                         QStringLiteral(" righe inserite)"));
}

// The from part with the table names between "^" written as plain names: the
// entity's tables are on the connection the query runs on.
QString tabelleEnte(const QString& fromParte) {
    // "FROM ^Impegni^ I" keeps its text and has the name between the marks passed through
    // Dialect::identifier. A mark without a partner ends the loop, and the rest is copied as it
    // stands.
    QString out;
    int i = 0;
    while (i < fromParte.size()) {
        const int a = fromParte.indexOf(u'^', i);
        if (a < 0) break;
        const int b = fromParte.indexOf(u'^', a + 1);
        if (b < 0) break;
        out += fromParte.mid(i, a - i) + Dialect::identifier(fromParte.mid(a + 1, b - a - 1));
        i = b + 1;
    }
    return out + fromParte.mid(i);
}

}  // namespace

// The four parts enter the statement as written, so values belong in `valori`, which is bound to
// its placeholders. An empty part only leaves a space.
void EsportaExcel(const QString& selectParte, const QString& fromParte, const QString& whereParte,
                  const QString& orderParte, const QString& nomeFoglio,
                  const QHash<QString, TipoColonna>& tipi, const QVariantList& valori) {
    const QString file = chiediFileExcel(nomeFoglio);
    // Cancelling ends here, before any query runs.
    if (file.isEmpty()) return;
    try {
        db::Connection* c = Run().cnAzienda.get();
        if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        const QString sql =
            selectParte + u' ' + tabelleEnte(fromParte) + u' ' + whereParte + u' ' + orderParte;
        db::Query q = c->query(sql, valori);
        // The count is shown only after esportaAccanto returns, when the new file is already in
        // place.
        terminata(esportaAccanto(file, [&](const QString& percorso) {
            return Esportazione::EsportaQuery(q, percorso, nomeFoglio, tipi);
        }));
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

// The table name is passed through Dialect::identifier, but `campi` goes into the statement as
// written. The query runs on the cnTmp() connection, unlike EsportaExcel, which uses the one of
// the open entity.
void EsportaTabellaExcel(const QString& tabella, const QString& nomeFoglio, const QString& campi,
                         const QHash<QString, TipoColonna>& tipi) {
    const QString file = chiediFileExcel(nomeFoglio);
    if (file.isEmpty()) return;
    try {
        db::Connection* c = Run().cnTmp();
        if (!c) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        db::Query q = c->query(QStringLiteral("SELECT ") + campi + QStringLiteral(" FROM ") +
                               Dialect::identifier(tabella));
        // The table's amount columns are amounts without being named.
        QHash<QString, TipoColonna> tutti;
        // A table the catalogue does not know adds no kinds, and only those in `tipi` apply.
        if (const Catalogo::Tabella* t = Catalogo::table(tabella))
            for (const Catalogo::Colonna& col : t->columns)
                if (col.isAmount()) tutti.insert(col.name.toLower(), TipoColonna::Importo);
        // Inserted after the catalogue's kinds, so the caller's choice replaces them. Lower case
        // on both sides makes the two spellings of a column one key.
        for (auto it = tipi.begin(); it != tipi.end(); ++it) tutti.insert(it.key().toLower(), it.value());
        terminata(esportaAccanto(file, [&](const QString& percorso) {
            return Esportazione::EsportaQuery(q, percorso, nomeFoglio, tutti);
        }));
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + e.text());
    }
}

}  // namespace Globale
