/*
 * Lets a test spell a sheet as nested braces: the implicit constructors of Cella take the cell's
 * kind from the type of the value, and foglio writes the headers at row 0 and the data from row 1.
 * It returns the path it was given, so the call can stand inside the call under test.
 */
#pragma once
// Small workbooks for the imports' tests, written with libxlsxwriter: a first
// row of headers and rows of texts, numbers and dates.

#include <xlsxwriter.h>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

namespace prova {

// k tells which of the other three members holds the value; those two left over keep their
// defaults.
struct Cella {
    enum { T, N, D } k = T;
    QString testo;
    double numero = 0;
    QDate data;
    Cella(const char* t) : k(T), testo(QString::fromUtf8(t)) {}
    Cella(double n) : k(N), numero(n) {}
    Cella(QDate d) : k(D), data(d) {}
};

inline QString foglio(const QString& file, const QStringList& intestazioni,
                      const std::vector<std::vector<Cella>>& righe) {
    lxw_workbook* wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
    lxw_format* fd = workbook_add_format(wb);
    format_set_num_format(fd, "dd/mm/yyyy");
    for (int c = 0; c < intestazioni.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), intestazioni[c].toUtf8().constData(), nullptr);
    for (size_t r = 0; r < righe.size(); ++r)
        for (size_t c = 0; c < righe[r].size(); ++c) {
            const Cella& x = righe[r][c];
            const auto rr = lxw_row_t(r + 1);
            const auto cc = lxw_col_t(c);
            if (x.k == Cella::T) {
                // An empty text leaves its cell unwritten, so a row of "" is a row without cells.
                if (!x.testo.isEmpty())
                    worksheet_write_string(ws, rr, cc, x.testo.toUtf8().constData(), nullptr);
            } else if (x.k == Cella::N) {
                worksheet_write_number(ws, rr, cc, x.numero, nullptr);
            } else {
                lxw_datetime d{
                    uint16_t(x.data.year()), uint8_t(x.data.month()), uint8_t(x.data.day()), 0, 0, 0};
                worksheet_write_datetime(ws, rr, cc, &d, fd);
            }
        }
    // libxlsxwriter writes the file here and frees the workbook, with ws and fd, so nothing may
    // use them afterwards.
    workbook_close(wb);
    return file;
}

}  // namespace prova
