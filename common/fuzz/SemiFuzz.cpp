// Writes the first inputs of the fuzz targets into a folder: a small workbook of
// each kind, with texts, numbers, dates and a defined name.
#include "common/testing/Biff8Prova.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFile>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QByteArray xlsx = QFile::encodeName(dir.filePath(QStringLiteral("seme.xlsx")));
    lxw_workbook* wb = workbook_new(xlsx.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Quote");
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    worksheet_write_string(ws, 0, 0, "STUDIO ALFA", nullptr);
    worksheet_write_number(ws, 1, 1, 1234.56, nullptr);
    worksheet_write_number(ws, 2, 2, 45323, data);
    worksheet_write_boolean(ws, 3, 0, 1, nullptr);
    worksheet_write_formula(ws, 3, 1, "=B2*2", nullptr);
    workbook_define_name(wb, "Totale", "=Quote!$B$2");
    if (workbook_close(wb) != LXW_NO_ERROR) return 1;
    QFile xls(dir.filePath(QStringLiteral("seme.xls")));
    if (!xls.open(QIODevice::WriteOnly)) return 1;
    xls.write(Biff8::cartella(QStringLiteral("Quote"), {QStringLiteral("STUDIO ALFA")}, 1234.56, 45323, 2));
    return 0;
}
