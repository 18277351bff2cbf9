#!/usr/bin/env python3
"""Writes the workbook templates of the customer statistics into reports/
(OOXML workbooks kept under the .xlt names the program looks for):
"Statistica" for the list and the statistics views, "StatisticaAnalitica" for
the analytic view. Run it after changing them and commit the files: the build
ships them as they are.

Each has the sheet "Foglio1": a title, the names "HeadChiamateAA",
"HeadChiamateAP", "HeadFatturatoAA" and "HeadFatturatoAP" (the headings the
export writes), row 4 for the column captions and the rows of the list from
row 5 on, written by the export."""

import os
import sys
import zipfile
from xml.sax.saxutils import escape


def cella_testo(rif, testo, stile=0):
    s = ' s="%d"' % stile if stile else ""
    return '<c r="%s" t="inlineStr"%s><is><t xml:space="preserve">%s</t></is></c>' % (rif, s, escape(testo))


# Headings: name and cell, in row 3 (wrapped, bold).
INTESTAZIONI = [("HeadChiamateAP", "C3"), ("HeadChiamateAA", "D3"),
                ("HeadFatturatoAP", "E3"), ("HeadFatturatoAA", "F3")]


def scrivi(percorso, titolo):
    righe = ['<row r="1">%s</row>' % cella_testo("A1", titolo, 1),
             '<row r="3" ht="30" customHeight="1">%s</row>' % "".join(
                 '<c r="%s" s="2"/>' % c for _, c in INTESTAZIONI)]
    foglio = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<sheetViews><sheetView workbookViewId="0"><pane ySplit="4" topLeftCell="A5" '
              'activePane="bottomLeft" state="frozen"/></sheetView></sheetViews>'
              '<cols><col min="1" max="60" width="14" customWidth="1"/></cols>'
              '<sheetData>%s</sheetData></worksheet>') % "".join(righe)
    definiti = "".join('<definedName name="%s">Foglio1!$%s$%s</definedName>' % (n, c[0], c[1:])
                       for n, c in sorted(INTESTAZIONI, key=lambda x: x[0].lower()))
    libro = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
             'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
             '<sheets><sheet name="Foglio1" sheetId="1" r:id="rId1"/></sheets>'
             '<definedNames>%s</definedNames><calcPr fullCalcOnLoad="1"/></workbook>') % definiti
    stili = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<fonts count="2"><font><sz val="10"/><name val="Arial"/></font>'
             '<font><b/><sz val="10"/><name val="Arial"/></font></fonts>'
             '<fills count="2"><fill><patternFill patternType="none"/></fill>'
             '<fill><patternFill patternType="gray125"/></fill></fills>'
             '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
             '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
             '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
             '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
             '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1" applyAlignment="1">'
             '<alignment horizontal="center" wrapText="1"/></xf></cellXfs>'
             '</styleSheet>')
    tipi = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
            '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
            '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
            '</Types>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>')
    rels_libro = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                  '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                  '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
                  '</Relationships>')
    with zipfile.ZipFile(percorso, "w", zipfile.ZIP_DEFLATED) as z:
        for nome, testo in [("[Content_Types].xml", tipi), ("_rels/.rels", rels), ("xl/workbook.xml", libro),
                            ("xl/_rels/workbook.xml.rels", rels_libro), ("xl/styles.xml", stili),
                            ("xl/worksheets/sheet1.xml", foglio)]:
            info = zipfile.ZipInfo(nome, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, testo.encode("utf-8"))


def main():
    cartella = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "reports")
    scrivi(os.path.join(cartella, "Statistica.xlt"), "Statistica clienti")
    scrivi(os.path.join(cartella, "StatisticaAnalitica.xlt"), "Statistica analitica clienti")


if __name__ == "__main__":
    main()
