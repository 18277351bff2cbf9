#pragma once
// An entity of year 2024 for the order commands that reach the journal: a cash
// account, supplier, customer and residue accounts, supplier 10 and writers of
// orders, order rows, entries and their rows.

#include "body/claEsercizio.h"
#include "common/run/Servizi.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "journal/ServiziGiornale.h"
#include "journal/tests/GiornaleProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

namespace prova {

class OrdiniPrimaNota : public GiornaleProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        GiornaleProva::SetUp();
        // The orders' commands are not held to the journal's rule on messages
        // inside a transaction.
        ControllaTransazioniNeiMessaggi(false);
        if (IsSkipped()) return;
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
        ordini_ =
            std::make_unique<Servizi::InUso<ServiziOrdini>>(std::make_shared<ServiziOrdiniRegistrati>());
        giornale_ = std::make_unique<Servizi::InUso<ServiziPrimaNota>>(std::make_shared<ServiziGiornale>());
        conto(1, 1, 1, u"FlCassa"_s);   // bank
        conto(1, 1, 2, u"FlCassa"_s);   // post office
        conto(2, 1, 1, {}, u"F"_s);     // suppliers
        conto(3, 1, 1, {}, u"C"_s);     // customers
        conto(4, 1, 1, u"FlMovRes"_s);  // residues
        c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (10, 'Fornitore')"_s);
    }
    void TearDown() override {
        giornale_.reset();
        ordini_.reset();
    }

    void conto(int m, int c_, int p, const QString& flag = {}, const QString& cf = {}) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, FlMovRes, FlIva, FlMovCdC) VALUES (?, ?, ?, 'C', 'P', ?, 0, ?, ?, 0, 0)"_s,
            {m, c_, p, cf.isEmpty() ? QVariant() : QVariant(cf), flag == u"FlCassa"_s ? 1 : 0,
             flag == u"FlMovRes"_s ? 1 : 0});
    }
    // Order Serie/NumReg of 2024 on the bank for supplier 10, with one row of `importo`.
    void ordine(const QString& tabella, int serie, int num, const Amount& importo,
                const QDate& data = QDate(2024, 3, 5)) {
        c().exec(
            u"INSERT INTO "_s + tabella +
                u" (Anno, Serie, NumReg, DataReg, Descrizione, Mastro, Conto, Partita, CliFor, FlChiuso, "
                u"FlGiroConto, Totale) VALUES (2024, ?, ?, ?, 'Pagamento', 1, 1, 1, 10, 0, 0, ?)"_s,
            {serie, num, data, v(importo)});
        c().exec(
            u"INSERT INTO "_s + tabella + u"Righe (Anno, Serie, NumReg, Importo) VALUES (2024, ?, ?, ?)"_s,
            {serie, num, v(importo)});
    }
    int conta(const QString& tabella) { return int(c().scalarInt(u"SELECT COUNT(*) FROM "_s + tabella)); }

    UseScriptedPrompt prompt_;
    std::unique_ptr<Servizi::InUso<ServiziOrdini>> ordini_;
    std::unique_ptr<Servizi::InUso<ServiziPrimaNota>> giornale_;
};

}  // namespace prova
