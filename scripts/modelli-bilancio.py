#!/usr/bin/env python3
"""Writes the workbook templates of the statements by balance codes and of the
economic budget into reports/ (OOXML workbooks kept under the .xlt names the
program looks for). Run it after changing a scheme below and commit the files:
the build ships them as they are.

Every template defines "Anno" and "RagSoc" and, for each code of its scheme, the
names the prints write: c+"n" / c+"n1" (balance sheet), "T"+c+"n", "T"+c+"n1",
"P"+c+"n", "P"+c+"n1" (income statement), "P"+c+"n" / "P"+c+"n1" (budget).
The codes are those the chart window offers for the balance codes
(charts/BilCod.cpp), read from there so that the two never differ."""

import os
import re
import sys
import zipfile
from xml.sax.saxutils import escape

# --- captions of the items: (code or None for a heading, caption) ---

STATO_PATRIMONIALE = [
    (None, "ATTIVO"),
    ("AA", "A) Crediti verso soci per versamenti ancora dovuti"),
    (None, "B) Immobilizzazioni"),
    (None, "I - Immobilizzazioni immateriali"),
    ("ABI1", "1) costi di impianto e di ampliamento"),
    ("ABI2", "2) costi di sviluppo"),
    ("ABI3", "3) diritti di brevetto industriale e diritti di utilizzazione delle opere dell'ingegno"),
    ("ABI4", "4) concessioni, licenze, marchi e diritti simili"),
    ("ABI5", "5) avviamento"),
    ("ABI6", "6) immobilizzazioni in corso e acconti"),
    ("ABI7", "7) altre"),
    (None, "II - Immobilizzazioni materiali"),
    ("ABII1", "1) terreni e fabbricati"),
    ("ABII2", "2) impianti e macchinario"),
    ("ABII3", "3) attrezzature industriali e commerciali"),
    ("ABII4", "4) altri beni"),
    ("ABII5", "5) immobilizzazioni in corso e acconti"),
    (None, "III - Immobilizzazioni finanziarie"),
    ("ABIII1", "1) partecipazioni"),
    ("ABIII2", "2) crediti"),
    ("ABIII3", "3) altri titoli"),
    ("ABIII4", "4) strumenti finanziari derivati attivi"),
    (None, "C) Attivo circolante"),
    (None, "I - Rimanenze"),
    ("ACI1", "1) materie prime, sussidiarie e di consumo"),
    ("ACI2", "2) prodotti in corso di lavorazione e semilavorati"),
    ("ACI3", "3) lavori in corso su ordinazione"),
    ("ACI4", "4) prodotti finiti e merci"),
    ("ACI5", "5) acconti"),
    (None, "II - Crediti"),
    ("ACII1", "1) verso clienti"),
    ("ACII2", "2) verso imprese controllate"),
    ("ACII3", "3) verso imprese collegate"),
    ("ACII4", "4) verso controllanti"),
    ("ACII5", "5) verso altri"),
    (None, "III - Attività finanziarie che non costituiscono immobilizzazioni"),
    ("ACIII1", "1) partecipazioni in imprese controllate"),
    ("ACIII2", "2) partecipazioni in imprese collegate"),
    ("ACIII3", "3) partecipazioni in imprese controllanti"),
    ("ACIII4", "4) altre partecipazioni"),
    ("ACIII5", "5) strumenti finanziari derivati attivi"),
    ("ACIII6", "6) altri titoli"),
    (None, "IV - Disponibilità liquide"),
    ("ACIV1", "1) depositi bancari e postali"),
    ("ACIV2", "2) assegni"),
    ("ACIV3", "3) danaro e valori in cassa"),
    ("AD", "D) Ratei e risconti"),
    (None, "PASSIVO"),
    (None, "A) Patrimonio netto"),
    ("PAI", "I - Capitale"),
    ("PAII", "II - Riserva da soprapprezzo delle azioni"),
    ("PAIII", "III - Riserve di rivalutazione"),
    ("PAIV", "IV - Riserva legale"),
    ("PAV", "V - Riserve statutarie"),
    ("PAVI", "VI - Altre riserve"),
    ("PAVII", "VII - Riserva per operazioni di copertura dei flussi finanziari attesi"),
    ("PAVIII", "VIII - Utili (perdite) portati a nuovo"),
    ("PAIX", "IX - Utile (perdita) dell'esercizio"),
    ("PAX", "X - Riserva negativa per azioni proprie in portafoglio"),
    (None, "B) Fondi per rischi e oneri"),
    ("PB1", "1) per trattamento di quiescenza e obblighi simili"),
    ("PB2", "2) per imposte, anche differite"),
    ("PB3", "3) strumenti finanziari derivati passivi"),
    ("PB4", "4) altri"),
    ("PC", "C) Trattamento di fine rapporto di lavoro subordinato"),
    (None, "D) Debiti"),
    ("PD1", "1) obbligazioni"),
    ("PD2", "2) obbligazioni convertibili"),
    ("PD3", "3) debiti verso soci per finanziamenti"),
    ("PD4", "4) debiti verso banche"),
    ("PD5", "5) debiti verso altri finanziatori"),
    ("PD6", "6) acconti"),
    ("PD7", "7) debiti verso fornitori"),
    ("PD8", "8) debiti rappresentati da titoli di credito"),
    ("PD9", "9) debiti verso imprese controllate"),
    ("PD10", "10) debiti verso imprese collegate"),
    ("PD11", "11) debiti verso controllanti"),
    ("PD12", "12) debiti tributari"),
    ("PD13", "13) debiti verso istituti di previdenza e di sicurezza sociale"),
    ("PD14", "14) altri debiti"),
    ("PE", "E) Ratei e risconti"),
    (None, "CONTI D'ORDINE"),
] + [("CDO" + l, "Conti d'ordine " + l) for l in "ABCDEFGHIL"]

# Income statement up to 2015 (extraordinary section kept).
CE_VALORE = [
    (None, "A) Valore della produzione"),
    ("1", "1) ricavi delle vendite e delle prestazioni"),
    ("2", "2) variazioni delle rimanenze di prodotti in corso di lavorazione, semilavorati e finiti"),
    ("3", "3) variazioni dei lavori in corso su ordinazione"),
    ("4", "4) incrementi di immobilizzazioni per lavori interni"),
    ("5", "5) altri ricavi e proventi"),
]
CE_COSTI = [
    (None, "B) Costi della produzione"),
    ("6", "6) per materie prime, sussidiarie, di consumo e di merci"),
    ("7", "7) per servizi"),
    ("8", "8) per godimento di beni di terzi"),
    ("9A", "9a) salari e stipendi"),
    ("9B", "9b) oneri sociali"),
    ("9C", "9c) trattamento di fine rapporto"),
    ("9D", "9d) trattamento di quiescenza e simili"),
    ("9E", "9e) altri costi del personale"),
    ("10A", "10a) ammortamento delle immobilizzazioni immateriali"),
    ("10B", "10b) ammortamento delle immobilizzazioni materiali"),
    ("10C", "10c) altre svalutazioni delle immobilizzazioni"),
    ("10D", "10d) svalutazioni dei crediti dell'attivo circolante"),
    ("11", "11) variazioni delle rimanenze di materie prime, sussidiarie, di consumo e merci"),
    ("12", "12) accantonamenti per rischi"),
    ("13", "13) altri accantonamenti"),
    ("14", "14) oneri diversi di gestione"),
]
CE_FINANZIARI = [
    (None, "C) Proventi e oneri finanziari"),
    ("15", "15) proventi da partecipazioni"),
    ("16A", "16a) da crediti iscritti nelle immobilizzazioni"),
    ("16B", "16b) da titoli iscritti nelle immobilizzazioni"),
    ("16C", "16c) da titoli iscritti nell'attivo circolante"),
    ("16D", "16d) proventi diversi dai precedenti"),
    ("17", "17) interessi e altri oneri finanziari"),
]
CAMBI = [("17bis", "17-bis) utili e perdite su cambi")]
CE_RETTIFICHE = [
    (None, "D) Rettifiche di valore di attività finanziarie"),
    ("18A", "18a) rivalutazioni di partecipazioni"),
    ("18B", "18b) rivalutazioni di immobilizzazioni finanziarie"),
    ("18C", "18c) rivalutazioni di titoli dell'attivo circolante"),
    ("18D", "18d) rivalutazioni di strumenti finanziari derivati"),
    ("19A", "19a) svalutazioni di partecipazioni"),
    ("19B", "19b) svalutazioni di immobilizzazioni finanziarie"),
    ("19C", "19c) svalutazioni di titoli dell'attivo circolante"),
    ("19D", "19d) svalutazioni di strumenti finanziari derivati"),
]
CE_STRAORDINARI = [
    (None, "E) Proventi e oneri straordinari"),
    ("20", "20) proventi straordinari"),
    ("21", "21) oneri straordinari"),
    ("22", "22) sopravvenienze attive e insussistenze del passivo"),
    ("23", "23) sopravvenienze passive e insussistenze dell'attivo"),
    ("24", "24) imposte dell'esercizio"),
]
CE_IMPOSTE_BIS = [("20I", "20) imposte sul reddito dell'esercizio, correnti, differite e anticipate")]
AVANZO = [("AD", "Avanzo (disavanzo) economico")]

# The economic-only edition's scheme: the subitems of its chart.
COGE_VALORE = CE_VALORE + [("5A", "5a) contributi in conto esercizio"), ("5B", "5b) altri")]
COGE_FINANZIARI = [
    (None, "C) Proventi e oneri finanziari"),
    ("15", "15) proventi da partecipazioni"),
    ("15A", "15a) in imprese controllate"),
    ("15B", "15b) in imprese collegate"),
    ("15C", "15c) in altre imprese"),
    ("16", "16) altri proventi finanziari"),
    ("16A", "16a) da crediti iscritti nelle immobilizzazioni"),
] + [("16A%d" % i, "16a%d) da crediti, parte %d" % (i, i)) for i in range(1, 6)] + [
    ("16B", "16b) da titoli iscritti nelle immobilizzazioni"),
    ("16C", "16c) da titoli iscritti nell'attivo circolante"),
    ("16D", "16d) proventi diversi dai precedenti"),
] + [("16D%d" % i, "16d%d) proventi diversi, parte %d" % (i, i)) for i in range(1, 5)] + [
    ("17", "17) interessi e altri oneri finanziari"),
]
COGE_STRAORDINARI = [
    (None, "E) Proventi e oneri straordinari"),
    ("20", "20) proventi straordinari"),
    ("20A", "20a) plusvalenze da alienazioni"),
    ("20B", "20b) sopravvenienze attive"),
    ("20C", "20c) insussistenze del passivo"),
    ("20D", "20d) altri proventi straordinari"),
    ("21", "21) oneri straordinari"),
    ("22", "22) imposte sul reddito dell'esercizio"),
    ("22A", "22a) imposte correnti"),
    ("22B", "22b) imposte differite"),
    ("22C", "22c) imposte anticipate"),
]
COGE_IMPOSTE_BIS = [
    ("20I", "20) imposte sul reddito dell'esercizio"),
    ("20IA", "20a) imposte correnti"),
    ("20IB", "20b) imposte differite"),
    ("20IC", "20c) imposte anticipate"),
]


def codici_del_piano(nome):
    """The codes of one list the chart window offers (charts/BilCod.cpp), with
    the mark of the items offered only from 2016 without extraordinary items."""
    sorgente = open(os.path.join(os.path.dirname(__file__), "..", "charts", "BilCod.cpp"), encoding="utf-8").read()
    m = re.search(r"const char\* const %s\[\] = \{(.*?)\};" % nome, sorgente, re.S)
    return re.findall(r'"([^"]*)"', m.group(1))


DIDASCALIE = {r[0]: r[1] for r in STATO_PATRIMONIALE + CE_VALORE + CE_COSTI + CE_FINANZIARI + CAMBI + CE_RETTIFICHE +
              CE_STRAORDINARI + CE_IMPOSTE_BIS + COGE_VALORE + COGE_FINANZIARI + COGE_STRAORDINARI +
              COGE_IMPOSTE_BIS + AVANZO if r[0]}
DIDASCALIE.update({"AA": "A) Crediti verso soci per versamenti ancora dovuti", "AD": "D) Ratei e risconti",
                   "PC": "C) Trattamento di fine rapporto di lavoro subordinato", "PD": "D) Debiti",
                   "PE": "E) Ratei e risconti", "PA": "A) Patrimonio netto", "PB": "B) Fondi per rischi e oneri",
                   "AC": "C) Attivo circolante"})
for l in "ABCDEFGHIL":
    DIDASCALIE["CDO" + l] = "Conti d'ordine " + l

# The headings of the income statement, before the first code of their section.
SEZIONI_CE = [("1", "A) Valore della produzione"), ("6", "B) Costi della produzione"),
              ("15", "C) Proventi e oneri finanziari"), ("18", "D) Rettifiche di valore di attività finanziarie"),
              ("20", "E) Proventi e oneri straordinari"), ("20I", "Imposte sul reddito dell'esercizio"),
              ("AD", "Risultato")]


def schema(lista, riforma, ce):
    """The rows of a template: the codes of the chart's list for the scheme
    (the "*" items only in the reformed one; 17bisR and 17bisC as one net item
    17bis, only where the item exists), with headings."""
    righe = []
    sezioni = dict(SEZIONI_CE) if ce else {}
    visti = set()
    for codice in codici_del_piano(lista):
        if codice.endswith("*"):
            if not riforma:
                continue
            codice = codice[:-1]
        if codice == "X":
            continue
        if ce and riforma and codice in ("20", "20A", "20B", "20C", "20D", "21", "21A", "21B", "21C", "22",
                                         "22A", "22B", "22C", "23", "24"):
            continue
        if codice in ("17bisR", "17bisC"):
            codice = "17bis"
        if codice in visti:
            continue
        visti.add(codice)
        if codice in sezioni:
            righe.append((None, sezioni.pop(codice)))
        elif not ce and codice == "PAI":
            righe.append((None, "PASSIVO"))
        elif not ce and codice == "CDOA":
            righe.append((None, "CONTI D'ORDINE"))
        righe.append((codice, DIDASCALIE.get(codice, codice)))
    if not ce:
        righe.insert(0, (None, "ATTIVO"))
    return righe


def conto_economico(coge, bis):
    righe = schema("kCEEconomica" if coge else "kCECompleta", bis, True)
    if not (coge or bis):
        righe = [r for r in righe if r[0] != "17bis"]
    return righe


def stato_patrimoniale(coge):
    return schema("kSPEconomica" if coge else "kSPCompleta", False, False)


# --- workbook writing ----------------------------------------------------------------

def colonna(n):
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


def cella_testo(rif, testo, stile=0):
    s = ' s="%d"' % stile if stile else ""
    return '<c r="%s" t="inlineStr"%s><is><t xml:space="preserve">%s</t></is></c>' % (rif, s, escape(testo))


def scrivi(percorso, foglio, titolo, righe, colonne):
    """colonne: [(caption, name prefix, name suffix)] from column C on."""
    nomi = [("RagSoc", "$A$1"), ("Anno", "$C$2")]
    xml_righe = []
    r = 1
    xml_righe.append('<row r="1">%s</row>' % cella_testo("A1", "", 1))
    xml_righe.append('<row r="2">%s<c r="C2"/></row>' % cella_testo("A2", titolo, 1))
    r = 4
    xml_righe.append('<row r="4">%s%s%s</row>' % (
        cella_testo("A4", "Voce", 1), cella_testo("B4", "Codice", 1),
        "".join(cella_testo("%s4" % colonna(2 + i), c[0], 1) for i, c in enumerate(colonne))))
    r = 5
    for riga in righe:
        if riga[0] is None:
            xml_righe.append('<row r="%d">%s</row>' % (r, cella_testo("A%d" % r, riga[1], 1)))
        else:
            codice = riga[0]
            celle = cella_testo("A%d" % r, riga[1]) + cella_testo("B%d" % r, codice)
            for i, (_, prefisso, suffisso) in enumerate(colonne):
                col = colonna(2 + i)
                celle += '<c r="%s%d"/>' % (col, r)
                nomi.append((prefisso + codice + suffisso, "$%s$%d" % (col, r)))
            xml_righe.append('<row r="%d">%s</row>' % (r, celle))
        r += 1
    foglio_xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                  '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                  '<cols><col min="1" max="1" width="80" customWidth="1"/>'
                  '<col min="3" max="%d" width="18" customWidth="1" style="2"/></cols>'
                  '<sheetData>%s</sheetData></worksheet>') % (2 + len(colonne), "".join(xml_righe))
    rif_foglio = "'%s'" % foglio.replace("'", "''")
    definiti = "".join('<definedName name="%s">%s!%s</definedName>' % (n, rif_foglio, c)
                       for n, c in sorted(nomi, key=lambda x: x[0].lower()))
    libro = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
             'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
             '<sheets><sheet name="%s" sheetId="1" r:id="rId1"/></sheets>'
             '<definedNames>%s</definedNames><calcPr fullCalcOnLoad="1"/></workbook>') % (escape(foglio), definiti)
    stili = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<numFmts count="1"><numFmt numFmtId="164" formatCode="#,##0.00"/></numFmts>'
             '<fonts count="2"><font><sz val="10"/><name val="Arial"/></font>'
             '<font><b/><sz val="10"/><name val="Arial"/></font></fonts>'
             '<fills count="2"><fill><patternFill patternType="none"/></fill>'
             '<fill><patternFill patternType="gray125"/></fill></fills>'
             '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
             '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
             '<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
             '<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>'
             '<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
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
                            ("xl/worksheets/sheet1.xml", foglio_xml)]:
            info = zipfile.ZipInfo(nome, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, testo.encode("utf-8"))


def main():
    cartella = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "reports")
    sp = [("Esercizio n", "", "n"), ("Esercizio n-1", "", "n1")]
    ce = [("Consuntivo n", "T", "n"), ("Consuntivo n-1", "T", "n1"),
          ("Preventivo n", "P", "n"), ("Preventivo n-1", "P", "n1")]
    pe = [("Preventivo n", "P", "n"), ("Preventivo n-1", "P", "n1")]
    for coge in (False, True):
        suff = "CoGe" if coge else ""
        scrivi(os.path.join(cartella, "StatoPatrimoniale%s.xlt" % suff), "Stato Patrimoniale (dettaglio)",
               "Stato Patrimoniale", stato_patrimoniale(coge), sp)
        for bis in (False, True):
            b = "Bis" if bis else ""
            scrivi(os.path.join(cartella, "ContoEconomico%s%s.xlt" % (suff, b)), "Conto Economico",
                   "Conto Economico", conto_economico(coge, bis), ce)
            scrivi(os.path.join(cartella, "PreventivoEconomico%s%s.xlt" % (suff, b)), "Preventivo Economico",
                   "Preventivo Economico", conto_economico(coge, bis), pe)


if __name__ == "__main__":
    main()
