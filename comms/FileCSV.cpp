/*
 * Reads delimited text into rows of cells in memory, lets cells be read and changed, and writes
 * the rows back as Windows-1252. LoadFile only fetches the bytes; LoadBytes decodes them, picks
 * the delimiter and parses one character at a time. The delimiter found is kept and used again by
 * SaveFile. HasColumnNames has to be set before loading, because it is looked at when the parse
 * ends.
 */
#include "comms/FileCSV.h"

#include "common/run/FileAccanto.h"
#include "common/values/Cp1252.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// Empties the table as well, so a load that stops halfway leaves no partial rows. It returns false
// so that callers can leave with a single return.
bool FileCSV::fallisce(const QString& motivo) {
    errore_ = motivo;
    righe_.clear();
    nomi_.clear();
    return false;
}

// Rows may differ in length: without column names, rows of 3 and 5 cells give 5.
int FileCSV::NumColumns() const {
    if (!nomi_.isEmpty()) return int(nomi_.size());
    qsizetype n = 0;
    for (const QStringList& r : righe_) n = qMax(n, r.size());
    return int(n);
}

QString FileCSV::GetCell(int riga, int colonna) const {
    // Only the row needs an upper check; value() gives an empty text for a column past the end of
    // a short row.
    if (riga < 0 || riga >= righe_.size() || colonna < 0) return {};
    return righe_.at(riga).value(colonna);
}

bool FileCSV::LoadFile(const QString& percorso, const QString& charset) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return fallisce(u"Impossibile aprire il file: "_s + f.errorString());
    if (f.size() > kDimensioneMassima)
        return fallisce(u"Il file supera il limite di "_s + QString::number(kDimensioneMassima) + u" byte"_s);
    return LoadBytes(f.readAll(), charset);
}

bool FileCSV::LoadBytes(const QByteArray& dati, const QString& charset) {
    // A new load replaces the earlier content and does not add to it.
    errore_.clear();
    righe_.clear();
    nomi_.clear();
    if (dati.size() > kDimensioneMassima)
        return fallisce(u"Il file supera il limite di "_s + QString::number(kDimensioneMassima) + u" byte"_s);
    QString t;
    if (charset.compare(u"utf-8"_s, Qt::CaseInsensitive) == 0) {
        t = QString::fromUtf8(dati);
        // The byte order mark would otherwise become part of the first cell, and a first column
        // name would no longer match.
        if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    } else {
        t = Cp1252::decode(dati);
    }
    // The delimiter: the most frequent of ";", "," and tab on the first line.
    {
        const QStringView prima = QStringView(t).left(t.indexOf(u'\n') < 0 ? t.size() : t.indexOf(u'\n'));
        qsizetype migliore = 0;
        delimitatore_ = u';';
        for (QChar c : {QChar(u';'), QChar(u','), QChar(u'\t')}) {
            const qsizetype n = prima.count(c);
            // Strictly greater, so a tie goes to the earlier candidate: "a;b,c" is split at ";". A
            // line with none of the three also keeps ";".
            if (n > migliore) {
                migliore = n;
                delimitatore_ = c;
            }
        }
    }
    const qsizetype n = t.size();
    qsizetype i = 0;
    int riga = 1;  // line of the text, for messages
    QStringList corrente;
    QString campo;
    // True until the line yields something; it tells a blank line from one that holds only an
    // empty quoted field.
    bool inizioRiga = true;
    while (i < n) {
        const QChar c = t.at(i);
        // A quote opens a quoted field only at its start; in ab"c it is an ordinary character.
        if (c == u'"' && campo.isEmpty()) {
            // A quoted field, quotes doubled inside.
            const int apertura = riga;
            ++i;
            bool chiuso = false;
            while (i < n) {
                const QChar d = t.at(i);
                if (d == u'"') {
                    // Two quotes in a row stand for one and do not close the field: "a""b" is read
                    // as a"b.
                    if (i + 1 < n && t.at(i + 1) == u'"') {
                        campo += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    chiuso = true;
                    break;
                }
                // Line ends inside quotes count too, so the line numbers in the messages match
                // those of the file.
                if (d == u'\n') ++riga;
                campo += d;
                ++i;
            }
            if (!chiuso)
                return fallisce(u"Virgolette non chiuse nel campo iniziato alla riga "_s +
                                QString::number(apertura));
            // Anything after the closing quote up to the delimiter belongs to the field.
            while (i < n && t.at(i) != delimitatore_ && t.at(i) != u'\n' && t.at(i) != u'\r')
                campo += t.at(i++);
            // A line with nothing but "" thus gives a row with one empty cell and is not skipped
            // as blank.
            inizioRiga = false;
            continue;
        }
        if (c == delimitatore_) {
            corrente << campo;
            campo.clear();
            // Another field always follows a delimiter, so a row already holding the maximum
            // number of cells would go past it.
            if (corrente.size() >= kColonneMassime)
                return fallisce(u"Alla riga "_s + QString::number(riga) + u" il file supera il limite di "_s +
                                QString::number(kColonneMassime) + u" colonne"_s);
            inizioRiga = false;
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // CR LF counts as one line end; a CR or an LF alone ends a line too.
            if (c == u'\r' && i + 1 < n && t.at(i + 1) == u'\n') ++i;
            ++i;
            // Blank lines give no row, though they still count in the line number.
            if (!(inizioRiga && campo.isEmpty() && corrente.isEmpty())) {
                corrente << campo;
                righe_ << corrente;
                if (righe_.size() > kRigheMassime)
                    return fallisce(u"Il file supera il limite di "_s + QString::number(kRigheMassime) +
                                    u" righe"_s);
            }
            corrente.clear();
            campo.clear();
            inizioRiga = true;
            ++riga;
            continue;
        }
        campo += c;
        inizioRiga = false;
        ++i;
    }
    // Takes in a last line without a line end. For "a;" it adds the empty cell after the
    // delimiter, which makes two cells.
    if (!inizioRiga) {
        corrente << campo;
        righe_ << corrente;
        if (righe_.size() > kRigheMassime)
            return fallisce(u"Il file supera il limite di "_s + QString::number(kRigheMassime) + u" righe"_s);
    }
    // The names leave the rows only now, so they count towards the row limit. A file with just
    // that line loads with no rows.
    if (HasColumnNames && !righe_.isEmpty()) nomi_ = righe_.takeFirst();
    return true;
}

void FileCSV::SetCell(int riga, int colonna, const QString& testo) {
    // The table grows as needed: SetCell(2, 1, ...) on an empty one makes three rows, the first
    // two without cells and the third with two.
    if (riga < 0 || colonna < 0) return;
    while (righe_.size() <= riga) righe_.append(QStringList());
    QStringList& r = righe_[riga];
    while (r.size() <= colonna) r.append(QString());
    r[colonna] = testo;
}

QString FileCSV::CampoScritto(const QString& testo) const {
    // Only a cell that would be misread is quoted: 5" x is written as "5"" x".
    const bool virgolette = testo.contains(delimitatore_) || testo.contains(u'"') || testo.contains(u'\n') ||
                            testo.contains(u'\r');
    if (!virgolette) return testo;
    // The text is copied first because replace changes the string it is called on.
    return u'"' + QString(testo).replace(u'"', u"\"\""_s) + u'"';
}

bool FileCSV::SaveFile(const QString& percorso) {
    errore_.clear();
    FileAccanto f(percorso);
    if (!f.apri()) {
        errore_ = f.errore();
        return false;
    }
    QString t;
    for (const QStringList& r : righe_) {
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (i > 0) t += delimitatore_;
            t += CampoScritto(r.at(i));
        }
        t += u"\r\n"_s;
        // Written in pieces, so the text held stays small on big files.
        if (t.size() >= 1 << 16) {
            if (!f.scrivi(Cp1252::encode(t))) {
                errore_ = f.errore();
                return false;
            }
            t.clear();
        }
    }
    // conferma is reached only when the last piece has been written; a failed write returns
    // without confirming the file.
    if ((!t.isEmpty() && !f.scrivi(Cp1252::encode(t))) || !f.conferma()) {
        errore_ = f.errore();
        return false;
    }
    return true;
}
