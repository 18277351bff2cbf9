#pragma once
// Flows and positions written straight into the tables (with the assessments
// linked to them), the node's exchange area on a loopback FTP server and the
// receipts the node would leave there, for the receipts, the cancellation and
// the reversal of positions.

#include "common/testing/ControlloTransazioni.h"
#include "pagopa/tests/AreaNodoProva.h"
#include "pagopa/tests/GeneraPosizioniProva.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace prova {

// One discarded position of a receipt: its elements and the node's error.
struct ScartoProva {
    QList<std::pair<QString, QString>> valori;
    QString errore;
};

// A receipt as the node writes it.
inline QByteArray XmlRicevuta(const QList<std::pair<QString, QString>>& valori,
                              const QStringList& errori = {}, const QList<ScartoProva>& scarti = {}) {
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeStartElement(u"RICEVUTA"_s);
    for (const auto& [k, v] : valori) w.writeTextElement(k, v);
    const auto elenco = [&](const QStringList& l) {
        if (l.isEmpty()) return;
        w.writeStartElement(u"ERRORI"_s);
        for (const QString& e : l) {
            w.writeStartElement(u"ERRORE"_s);
            w.writeTextElement(u"DescrizioneErrore"_s, e);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    elenco(errori);
    if (!scarti.isEmpty()) {
        w.writeStartElement(u"SCARTI"_s);
        for (const ScartoProva& s : scarti) {
            w.writeStartElement(u"SCARTO"_s);
            for (const auto& [k, v] : s.valori) w.writeTextElement(k, v);
            elenco({s.errore});
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return xml;
}

class PosizioniProva : public GeneraPosizioniProva {
  protected:
    void SetUp() override {
        GeneraPosizioniProva::SetUp();
        if (IsSkipped()) return;
        // A complete node configuration (the test mode goes to the area by FTP).
        claPagoPaCfg k;
        (void)k.Load(true, &c());
        k.PagoPaSFtpKey = u"chiave"_s;
        EXPECT_FALSE(k.Save(&c()));
        prompt_->clear();
        area_ = std::make_unique<AreaDiProva>();
        for (const char* d : {"Forniture/Importazione", "Forniture/Cancellazione", "Ricevute"})
            QDir(area_->radice()).mkpath(QString::fromLatin1(d));
    }
    void TearDown() override {
        area_.reset();
        GeneraPosizioniProva::TearDown();
    }

    // A flow row.
    void flusso(int id, const QString& tipo, const QString& stato, const QString& nome, bool ws = false) {
        c().exec(
            u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
            u"flWS) VALUES (?, ?, ?, ?, 1, 'Quote', ?, ?)"_s,
            {id, tipo, stato, QDate(2025, 6, 2).startOfDay(), nome, ws ? 1 : 0});
    }
    // A position of flow idFlusso, with its assessments (numbers from primo)
    // linked to it, or to its instalment group when rata is above 0.
    void posizione(int idFlusso, int id, int nrAccertamenti = 1, int collegati = -1, int rata = 0,
                   const QDate& scadenza = QDate(2025, 7, 31)) {
        const QString iuv = u"0125%1"_s.arg(id, 13, 10, QChar(u'0'));
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IdPagoPaRata, IUV, NumeroAvviso, "
            u"CodiceRiferimento, TipoRiferimento, Importo, ImportoRiscosso, DataScadenza, Causale, "
            u"CodiceFiscale, "
            u"Denominazione, NrAccertamenti, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
            u"flInviato) "
            u"VALUES (?, ?, ?, ?, ?, ?, 'QUOTA', ?, 0, ?, 'Quota', ?, 'Rossi Mario', ?, 0, 0, 0, 1, 1)"_s,
            {id, idFlusso, rata ? QVariant(rata) : QVariant(), iuv, u"3"_s + iuv, u"RIF-%1"_s.arg(id),
             qint64(Amount::fromUnits(10).raw()), scadenza.startOfDay(), kCfA, nrAccertamenti});
        const int n = collegati < 0 ? nrAccertamenti : collegati;
        if (rata && c().scalarInt(u"SELECT COUNT(*) FROM Accertamenti WHERE IdPagoPaRata = ?"_s, {rata}) > 0)
            return;  // the group's assessments are there already
        for (int i = 0; i < n; ++i) {
            accertamento({.numReg = ++numReg_});
            if (rata)
                c().exec(u"UPDATE Accertamenti SET IUV = 'RATEIZZATO', IdPagoPaRata = ? WHERE NumReg = ?"_s,
                         {rata, numReg_});
            else
                c().exec(u"UPDATE Accertamenti SET IUV = ?, IdPagoPaRiga = ? WHERE NumReg = ?"_s,
                         {iuv, id, numReg_});
        }
    }
    QString iuv(int id) { return u"0125%1"_s.arg(id, 13, 10, QChar(u'0')); }

    // A receipt left by the node in a folder of the area ("Ricevute/" by default).
    void ricevuta(const QString& nome, const QByteArray& xml, const QString& cartella = u"Ricevute/"_s) {
        QDir().mkpath(area_->radice() + u'/' + cartella);
        QFile f(area_->radice() + u'/' + cartella + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
    }
    // The head of a receipt of flow nome.
    static QList<std::pair<QString, QString>> testa(const QString& nome,
                                                    const QString& servizio = u"7654321"_s) {
        return {
            {u"NomeFile"_s, nome}, {u"CodiceEnteCreditore"_s, u"1234567"_s}, {u"CodiceServizio"_s, servizio}};
    }
    static QList<std::pair<QString, QString>> con(QList<std::pair<QString, QString>> l,
                                                  const QList<std::pair<QString, QString>>& altri) {
        l.append(altri);
        return l;
    }

    QString testo(const QString& sql, const QVariantList& b = {}) { return c().scalar(sql, b).toString(); }
    qint64 collegati() { return conta(u"SELECT COUNT(*) FROM Accertamenti WHERE IUV IS NOT NULL"_s); }
    QString logPagoPA() {
        QFile f(PagoPA::LogPagoPA::Percorso());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::unique_ptr<AreaDiProva> area_;
    int numReg_ = 100;  // clear of the assessments a test writes itself
};

}  // namespace prova
