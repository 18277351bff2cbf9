/*
 * Builds invoice XML in memory from plain structs, writes it to disk and can have it validated. A
 * test fills a Fattura with its Riepilogo rows, scrivi turns it into bytes through testo and
 * returns the path, and that path can go on to controlla. Nothing is computed or cross-checked on
 * the way, so totals and taxes agree only if the caller makes them agree. The validation exists
 * only in builds that define SORVANE_SOURCE_DIR.
 */
#pragma once
// Small electronic-invoice files issued by the test body (VAT number
// 01234567890) to one customer, one summary line each unless more are given,
// and the offline check of a file against the shipped schema.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace prova_xml {

using namespace Qt::StringLiterals;

// One VAT summary, which testo also turns into one detail line. The strings are copied into the
// XML unchanged, so they must already be in file form, such as 22.00 and 100.00.
struct Riepilogo {
    QString aliquota, imponibile, imposta, natura = {}, esigibilita = u"I"_s;
};

struct Fattura {
    QString tipo = u"TD01"_s;
    QString numero;
    QString data = u"2025-03-10"_s;
    QString totale;
    // Left empty, the Arrotondamento element is omitted altogether rather than written empty;
    // natura works the same way.
    QString arrotondamento = {};
    QVector<Riepilogo> riepiloghi;
    QString cliente = u"Rossi Mario Srl"_s;
    QString codiceFiscale = u"01234567897"_s;
    QString cedente = u"01234567890"_s;  // the issuing body's VAT number
};

// Values are inserted without escaping, so they must already be valid XML text: an ampersand is
// passed as an entity.
inline QByteArray testo(const Fattura& f) {
    QString linee, riepiloghi;
    int n = 0;
    for (const Riepilogo& r : f.riepiloghi) {
        const QString natura = r.natura.isEmpty() ? QString() : u"<Natura>"_s + r.natura + u"</Natura>"_s;
        linee +=
            u"<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Servizio %1</Descrizione>"
            u"<PrezzoUnitario>%2</PrezzoUnitario><PrezzoTotale>%2</PrezzoTotale><AliquotaIVA>%3</AliquotaIVA>"_s
                .arg(++n)
                .arg(r.imponibile, r.aliquota) +
            natura + u"</DettaglioLinee>"_s;
        // Summaries are gathered apart from the lines because the format wants every
        // DettaglioLinee before the first DatiRiepilogo.
        riepiloghi += u"<DatiRiepilogo><AliquotaIVA>"_s + r.aliquota + u"</AliquotaIVA>"_s + natura +
                      u"<ImponibileImporto>"_s + r.imponibile + u"</ImponibileImporto><Imposta>"_s +
                      r.imposta + u"</Imposta><EsigibilitaIVA>"_s + r.esigibilita +
                      u"</EsigibilitaIVA></DatiRiepilogo>"_s;
    }
    // Only the seller's code follows cedente; the transmitter's stays fixed.
    const QString t =
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        u"<p:FatturaElettronica versione=\"FPR12\" "
        u"xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        u"<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese>"
        u"<IdCodice>01234567890</IdCodice></IdTrasmittente><ProgressivoInvio>00001</ProgressivoInvio>"
        u"<FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>ABC1234</CodiceDestinatario>"
        u"</DatiTrasmissione><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        u"<IdCodice>"_s +
        f.cedente +
        u"</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>Ente di prova"
        u"</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede>"
        u"<Indirizzo>Via Roma 1</Indirizzo><CAP>00100</CAP><Comune>Roma</Comune><Nazione>IT</Nazione></Sede>"
        u"</CedentePrestatore><CessionarioCommittente><DatiAnagrafici><CodiceFiscale>"_s +
        f.codiceFiscale + u"</CodiceFiscale><Anagrafica><Denominazione>"_s + f.cliente +
        u"</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via Po 2</Indirizzo><CAP>10100</CAP>"
        u"<Comune>Torino</Comune><Provincia>TO</Provincia><Nazione>IT</Nazione></Sede></"
        u"CessionarioCommittente>"
        u"</FatturaElettronicaHeader><FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento>"
        u"<TipoDocumento>"_s +
        f.tipo + u"</TipoDocumento><Divisa>EUR</Divisa><Data>"_s + f.data + u"</Data><Numero>"_s + f.numero +
        u"</Numero><ImportoTotaleDocumento>"_s + f.totale + u"</ImportoTotaleDocumento>"_s +
        (f.arrotondamento.isEmpty() ? QString()
                                    : u"<Arrotondamento>"_s + f.arrotondamento + u"</Arrotondamento>"_s) +
        u"</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>"_s + linee + riepiloghi +
        u"</DatiBeniServizi></FatturaElettronicaBody></p:FatturaElettronica>\n"_s;
    // The bytes must match the UTF-8 declared in the prolog, or accented names would be misread.
    return t.toUtf8();
}

// The folder must already exist; a file of the same name is replaced.
inline QString scrivi(const QDir& cartella, const QString& nome, const Fattura& f) {
    const QString p = cartella.filePath(nome);
    QFile out(p);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(testo(f));
    return p;
}

#ifdef SORVANE_SOURCE_DIR
// xmllint's verdict against the shipped schema, offline through the shipped
// catalog: empty when valid, else its report.
inline QString controlla(const QString& file) {
    const QString reports = QStringLiteral(SORVANE_SOURCE_DIR "/reports/");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to the inherited environment, so xmllint is still found through PATH.
    env.insert(u"XML_CATALOG_FILES"_s, reports + u"catalog.xml"_s);
    p.setProcessEnvironment(env);
    p.start(u"xmllint"_s, {u"--noout"_s, u"--nonet"_s, u"--schema"_s,
                           reports + u"Schema_del_file_xml_FatturaPA_v1.2.2.xsd"_s, file});
    // Also reached when xmllint cannot start; the non-empty text keeps a check that never ran from
    // passing as valid.
    if (!p.waitForFinished(60000)) return u"xmllint non eseguito"_s;
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
}

#endif

}  // namespace prova_xml
