#!/usr/bin/env python3
# Writes the two contract templates of reports/ (CONTRATTO_LICENZADUSO.docx and
# its tender-code form _CIG): legacy text form fields named by base and counter
# and the table of the lines, whose first cell is "APPLICATIVI".
# Usage: scripts/modelli-contratto.py reports
import zipfile, sys
W='http://schemas.openxmlformats.org/wordprocessingml/2006/main'
def campo(nome):
    return ('<w:r><w:fldChar w:fldCharType="begin"><w:ffData><w:name w:val="%s"/><w:enabled/><w:calcOnExit w:val="0"/><w:textInput/></w:ffData></w:fldChar></w:r>'
            '<w:r><w:instrText xml:space="preserve"> FORMTEXT </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>'
            '<w:r><w:t>     </w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r>') % nome
def p(*parti):
    return '<w:p>' + ''.join(x if x.startswith('<w:r>') else '<w:r><w:t xml:space="preserve">%s</w:t></w:r>' % x for x in parti) + '</w:p>'
def cella(t): return '<w:tc><w:tcPr><w:tcW w:w="1800" w:type="dxa"/></w:tcPr>' + p(t) + '</w:tc>'
def tabella(intest):
    bordo='<w:tblBorders>'+''.join('<w:%s w:val="single" w:sz="4" w:space="0" w:color="000000"/>'%b for b in ('top','left','bottom','right','insideH','insideV'))+'</w:tblBorders>'
    return ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/>'+bordo+'</w:tblPr><w:tblGrid>' + ''.join('<w:gridCol w:w="1800"/>' for _ in intest) + '</w:tblGrid>'
            '<w:tr>' + ''.join(cella(t) for t in intest) + '</w:tr><w:tr>' + ''.join(cella('') for _ in intest) + '</w:tr></w:tbl>')
def documento(cig):
    intest=['APPLICATIVI'] + (['CIG'] if cig else []) + ["LICENZA D'USO", 'CANONE ANNUO', 'CANONE A CONSUMO', 'PERIODO']
    corpo = (p('CONTRATTO DI LICENZA D\'USO E DI SERVIZIO N. ', campo('Contratto1'), ' DEL ', campo('DataContratto1'))
        + p('Tra il fornitore e ', campo('ArticoloRagSoc1'), campo('RagSoc1'), ', con sede in ', campo('Indirizzo1'), ' ', campo('Cap1'), ' ', campo('LocalitaProvincia1'), ',')
        + p('codice fiscale ', campo('CodiceFiscale1'), ', partita IVA ', campo('PartitaIva1'), ', codice ufficio ', campo('CodiceUfficio1'), ',')
        + p('rappresentato da ', campo('Presidente1'), ', email ', campo('Email1'), ', PEC ', campo('Pec1'), '.')
        + p('Oggetto del contratto:') + tabella(intest)
        + p('Contratto n. ', campo('Contratto2'), ' - ', campo('RagSoc2')))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="%s"><w:body>%s<w:sectPr/></w:body></w:document>' % (W, corpo))
CT='<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>'
RELS='<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>'
for nome, cig in (('CONTRATTO_LICENZADUSO.docx', False), ('CONTRATTO_LICENZADUSO_CIG.docx', True)):
    with zipfile.ZipFile(sys.argv[1] + '/' + nome, 'w', zipfile.ZIP_DEFLATED) as z:
        for n, d in (('[Content_Types].xml', CT), ('_rels/.rels', RELS), ('word/document.xml', documento(cig))):
            zi = zipfile.ZipInfo(n, (2025, 1, 1, 0, 0, 0)); zi.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(zi, d)
