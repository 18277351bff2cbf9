/*
 * Registers the order and PagoPA services for one test, then lets the test insert rows by SQL and
 * read single values back. The ids are chosen by the caller, and they alone tie a payment to its
 * position and flow.
 */
#pragma once
// An entity database of either kind, year 2024, with short writers for PagoPA
// flows, debt positions and payments, and the accounting a collection of a
// payment is posted on: the bank, the customers' account and assessment 1 (row
// 11, chapter E 1.2.3), registered by entry 1.

#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"
#include "pagopa/ServiziPagoPARegistrati.h"

namespace prova {

class PagoPAProva : public GiornaleProva {
  protected:
    void SetUp() override {
        GiornaleProva::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check a
        // skipped test would still register the services.
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        pagopa_ =
            std::make_unique<Servizi::InUso<ServiziPagoPA>>(std::make_shared<ServiziPagoPARegistrati>());
    }
    void TearDown() override {
        // Reverse order of SetUp; after a skipped SetUp both pointers are null and reset() does
        // nothing.
        pagopa_.reset();
        ordini_.reset();
    }

    // The fixed date, 1 February 2024, comes before the default payment date of versamento.
    void flusso(int id, const QString& tipo, const QString& stato, bool ws = false) {
        c().exec(u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, flWS) VALUES (?, ?, ?, ?, ?)"_s,
                 {id, tipo, stato, QDate(2024, 2, 1), ws ? 1 : 0});
    }
    // Starts uncollected, unposted and with all flags at 0. A flusso of 0 or less and empty texts
    // become NULL: posizione(5, 0, x) writes row 5 with no flow, IUV, notice number or reference.
    void posizione(int id, int flusso, const Amount& importo, const QString& iuv = {},
                   const QString& avviso = {}, const QString& rif = {}) {
        c().exec(
            u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, ImportoRiscosso, ImportoPN, IUV, "
            u"NumeroAvviso, CodiceRiferimento, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
            u"flInviato) "
            u"VALUES (?, ?, ?, 0, 0, ?, ?, ?, 0, 0, 0, 0, 0)"_s,
            {id, flusso > 0 ? QVariant(flusso) : QVariant(), v(importo),
             iuv.isEmpty() ? QVariant() : QVariant(iuv), avviso.isEmpty() ? QVariant() : QVariant(avviso),
             rif.isEmpty() ? QVariant() : QVariant(rif)});
    }
    // A riga of 0 stores NULL, a payment tied to no position; flusso, iuv and avviso are bound as
    // given, without the conversion posizione makes.
    void versamento(int id, int flusso, int riga, const Amount& pagato, const QString& iuv = {},
                    const QString& avviso = {}, const QDate& data = QDate(2024, 2, 10)) {
        c().exec(
            u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
            u"ImportoPN, "
            u"IUV, NumeroAvviso, DataRegistrazione, Stato, flChiuso) VALUES (?, ?, ?, ?, 0, ?, ?, ?, 'I', 0)"_s,
            {id, flusso, riga > 0 ? QVariant(riga) : QVariant(), v(pagato), iuv, avviso, data});
    }
    // NULL reads back as an empty string, so this cannot tell the two apart.
    QString testo(const QString& sql, const QVariantList& binds = {}) {
        return c().scalar(sql, binds).toString();
    }
    Amount importo(const QString& sql, const QVariantList& binds = {}) {
        return c().scalarAmount(sql, binds);
    }

    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<Servizi::InUso<ServiziPagoPA>> pagopa_;
};

}  // namespace prova
