/*
 * Builds the XML text of a received invoice from string pieces, and moves bytes to and from disk.
 * Pieces from linea and riepilogo are joined by the caller into the goods of corpo; fattura then
 * puts the bodies behind one fixed header and encodes the whole as UTF-8. Nothing is escaped on
 * the way, so an argument may carry raw markup, and plain text must already have its entities
 * written. The functions share no state.
 */
#pragma once
// Received invoices for the reader's tests: a small FatturaPA text built from
// its bodies, written in a folder of the test's own, and the shared samples.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace prova_lettura {

using namespace Qt::StringLiterals;

// The root is fixed when the test is compiled, so the samples are found whatever the working
// directory; nome is relative to the dati folder.
inline QString dati(const QString& nome) {
    return QStringLiteral(SORVANE_SOURCE_DIR) + u"/einvoice/tests/dati/"_s + nome;
}

// One line of a body.
inline QString linea(int n, const char* totale, const char* aliquota, const char* tipo = nullptr) {
    QString t = u"<DettaglioLinee><NumeroLinea>%1</NumeroLinea>"_s.arg(n);
    // A null tipo leaves the element out altogether, while an empty string would still write an
    // empty one. Its place between number and description follows the order of the format's
    // schema.
    if (tipo)
        t += u"<TipoCessionePrestazione>"_s + QString::fromLatin1(tipo) + u"</TipoCessionePrestazione>"_s;
    // The first arg fills %1 and the second fills %2 and %3 together. As %2 occurs twice, unit
    // price and total are equal: linea(1, "100.00", "22.00") gives 100.00 for both.
    t += u"<Descrizione>Riga "
         u"%1</Descrizione><PrezzoUnitario>%2</PrezzoUnitario><PrezzoTotale>%2</PrezzoTotale>"
         u"<AliquotaIVA>%3</AliquotaIVA></DettaglioLinee>"_s.arg(n)
             .arg(QString::fromLatin1(totale), QString::fromLatin1(aliquota));
    return t;
}

inline QString riepilogo(const char* aliquota, const char* imponibile, const char* imposta,
                         const char* esigibilita = "I") {
    // All four values go in with one arg call, so a percent sign inside a value is not taken for a
    // marker.
    return u"<DatiRiepilogo><AliquotaIVA>%1</AliquotaIVA><ImponibileImporto>%2</ImponibileImporto>"
           u"<Imposta>%3</Imposta><EsigibilitaIVA>%4</EsigibilitaIVA></DatiRiepilogo>"_s.arg(
               QString::fromLatin1(aliquota), QString::fromLatin1(imponibile), QString::fromLatin1(imposta),
               QString::fromLatin1(esigibilita));
}

// A body: its number, date, lines and summaries, and what else goes in its
// general data (after the document's own data) and after the goods.
inline QString corpo(const QString& numero, const QString& data, const QString& beni,
                     const QString& generali = {}, const QString& coda = {}, const QString& documento = {}) {
    // Joined with + and not with arg, because the caller's fragments may hold percent signs. The
    // document total is fixed at 122.00 whatever beni contains, so lines that must agree with it
    // have to add up to that, for example 100.00 plus 22.00 of tax.
    return u"<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
           u"<Divisa>EUR</Divisa><Data>"_s +
           data + u"</Data><Numero>"_s + numero + u"</Numero>"_s + documento +
           u"<ImportoTotaleDocumento>122.00</ImportoTotaleDocumento></DatiGeneraliDocumento>"_s + generali +
           u"</DatiGenerali><DatiBeniServizi>"_s + beni + u"</DatiBeniServizi>"_s + coda +
           u"</FatturaElettronicaBody>"_s;
}

inline QByteArray fattura(const QStringList& corpi, const QString& dichiarazione = u"1.0"_s,
                          const QString& sede = u"<Comune>Forlì</Comune>"_s) {
    // The recipient code keeps a blank on either side, so the reader under test meets untrimmed
    // text. An empty corpi gives a document with a header and no body.
    QString t = u"<?xml version=\""_s + dichiarazione +
                u"\" encoding=\"UTF-8\"?>\n"
                u"<p:FatturaElettronica versione=\"FPA12\" "
                u"xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
                u"<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
                u"<IdCodice>01234567890</IdCodice></IdTrasmittente><ProgressivoInvio>00042</ProgressivoInvio>"
                u"<FormatoTrasmissione>FPA12</FormatoTrasmissione><CodiceDestinatario> UFABCD "
                u"</CodiceDestinatario></DatiTrasmissione>"
                u"<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
                u"<IdCodice>01234567890</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Ditta "
                u"Srl</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>"
                u"<Sede><Indirizzo>Via Roma</Indirizzo><NumeroCivico>3</NumeroCivico><CAP>47121</CAP>"_s +
                sede +
                u"<Nazione>IT</Nazione></Sede></CedentePrestatore>"
                u"<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>01234567897</CodiceFiscale>"
                u"<Anagrafica><Denominazione>Comune</Denominazione></Anagrafica></DatiAnagrafici>"
                u"<Sede><Indirizzo>Piazza</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune>"
                u"<Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>"_s;
    for (const QString& c : corpi) t += c;
    t += u"</p:FatturaElettronica>\n"_s;
    // The encoding has to match the one declared in the first line of the text; the ì of the
    // default town becomes two bytes here.
    return t.toUtf8();
}

// The folder must exist, since opening a file creates no directories. A file of the same name is
// replaced, and the QFile closes on return, so the caller gets a path whose bytes are already
// flushed.
inline QString scrivi(const QDir& cartella, const QString& nome, const QByteArray& byte) {
    const QString p = cartella.filePath(nome);
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(byte);
    return p;
}

// The whole content of a file (empty when it cannot be read).
inline QByteArray leggiFile(const QString& p) {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace prova_lettura
