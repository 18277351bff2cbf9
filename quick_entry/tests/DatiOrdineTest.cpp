// The order data of the quick entry: stamp-duty and expense codes, what a payment
// type sets, the payment types of the electronic flow, the provisional receipts.

#include "quick_entry/tests/PNFattProva.h"

#include "charts/ucoPdcEP.h"
#include "common/widgets/Grid.h"

#include <QComboBox>

namespace {

using namespace Qt::StringLiterals;

class DatiOrdine : public prova::PNFatt {};

QStringList codici(const QVector<std::pair<QString, QString>>& v) {
    QStringList out;
    for (const auto& p : v) out << p.second;
    return out;
}

TEST(DatiOrdineCodici, StampDutyAndExpenseCodesByParameter) {
    EXPECT_EQ(codici(DocumentoPNFatt::CodiciBollo(true, false)),
              (QStringList{u"025"_s, u"001"_s, u"026"_s, u"027"_s}));
    EXPECT_EQ(codici(DocumentoPNFatt::CodiciSpese(true, false)), (QStringList{u"070"_s, u"075"_s, u"077"_s}));
    EXPECT_EQ(codici(DocumentoPNFatt::CodiciBollo(true, true)),
              (QStringList{u"025"_s, u"001"_s, u"026"_s, u"027"_s, u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(codici(DocumentoPNFatt::CodiciSpese(false, true)), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_TRUE(DocumentoPNFatt::CodiciBollo(false, false).isEmpty());
}

TEST_P(DatiOrdine, WhatAPaymentTypeSets) {
    DocumentoPNFatt d;
    const struct {
        const char* flag;
        bool oi;
        const char* didascalia;
        int lunghezza;
        bool stipendio, provvisorio, bollo;
    } casi[] = {
        {"PP", true, "CCP", 15, false, false, false}, {"DD", true, "Rif.Doc.", 30, false, false, false},
        {"SE", false, "", 0, true, false, false},     {"RE", false, "", 0, false, true, true},
        {"PR", false, "", 0, false, true, true},      {"", false, "", 0, false, false, false}};
    for (const auto& k : casi) {
        SCOPED_TRACE(k.flag);
        const auto e = d.ImpostaTipoPagamento(QString::fromLatin1(k.flag));
        EXPECT_EQ(e.mostraOI, k.oi);
        EXPECT_EQ(e.didascaliaOI, QString::fromLatin1(k.didascalia));
        EXPECT_EQ(e.lunghezzaOI, k.lunghezza);
        EXPECT_EQ(e.mostraStipendio, k.stipendio);
        EXPECT_EQ(e.provvisorio, k.provvisorio);
        EXPECT_EQ(e.primoBollo, k.bollo);
        EXPECT_FALSE(e.nota);
    }
    // The exemption options of the electronic flow, from the parameter's note.
    parametro(u"OI"_s, u"1"_s, u"<BolloEsente>Esente art. 7<SpeseEsente>"_s);
    d.LeggiEsenzioni();
    const auto e = d.ImpostaTipoPagamento(u"PP"_s);
    EXPECT_TRUE(e.primoBollo && e.primaSpesa);
    EXPECT_EQ(e.nota.value_or(QString()), u"Esente art. 7"_s);
    EXPECT_FALSE(d.ImpostaTipoPagamento(QString()).primoBollo);

    // In the window: "PP" after "DD" limits the field to 15 characters; "RE" resets
    // the stamp duty and shows the provisional field.
    c().exec(
        u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR) VALUES (1, 'Bonifico', 'DD', 'T'), "
        u"(2, 'Postale', 'PP', 'M'), (3, 'Regolarizzazione', 'RE', 'T')"_s);
    parametro(u"OI"_s, u"1"_s);
    parametro(u"OI_PdcEP_5.1.1"_s, u"1"_s);
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("COMP", "10/03/2024");  // its proposed counterpart account takes part in the flow
    auto* tip = w<ComboColonne>("cmbTipPag");
    ASSERT_EQ(tip->count(), 3);
    tip->setCurrentIndex(0);
    EXPECT_EQ(w<QLineEdit>("txtOI")->maxLength(), 30);
    tip->setCurrentIndex(1);
    EXPECT_EQ(w<QLineEdit>("txtOI")->maxLength(), 15);
    auto* bollo = w<QComboBox>("cmbBollo");
    bollo->setCurrentIndex(2);
    tip->setCurrentIndex(2);
    EXPECT_EQ(bollo->currentIndex(), 0);
    EXPECT_TRUE(w<QLineEdit>("txtProvvisorio")->isVisibleTo(f_.get()));
    // Stamp duty "1" under the electronic flow asks for the exemption's reason.
    bollo->setCurrentIndex(0);
    f_->cmbBollo_Click();
    EXPECT_EQ((*prompt_).last(), u"Occorre inserire la causale di esenzione nel campo note!"_s);
}

TEST_P(DatiOrdine, PaymentTypesFollowTheCounterpartUnderTheElectronicFlowOnly) {
    DocumentoPNFatt d;
    d.CodCausale = u"COMP"_s;
    ASSERT_EQ(d.ImpostaCausale(), DocumentoPNFatt::EsitoCausale::Applicata);
    d.MastroEP[0] = 5;
    d.ContoEP[0] = 1;
    d.PartitaEP[0] = 1;
    EXPECT_FALSE(d.ImpostaContropartita(0));  // flow off
    parametro(u"OI"_s, u"1"_s);
    EXPECT_FALSE(d.ImpostaContropartita(0));  // account not in the flow
    parametro(u"OI_PdcEP_5.1.1"_s, u"1"_s);
    const auto q = d.ImpostaContropartita(0);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->binds, (QVariantList{u"M"_s}));
    EXPECT_FALSE(d.ImpostaContropartita(0));  // the same query: not loaded again
    d.UltimaQueryTipiPag.reset();             // the reset forgets it
    EXPECT_TRUE(d.ImpostaContropartita(0));
    // The query binds the order kind and runs on both kinds.
    c().exec(
        u"INSERT INTO TabTipPag (Codice, Descrizione, FlagOI, CodMR) VALUES (1, 'A', 'PP', 'M'), "
        u"(2, 'B', 'PP', 'R'), (3, 'C', NULL, 'T'), (4, 'D', 'RE', 'T')"_s);
    db::Query r = c().query(q->sql, q->binds);
    QStringList trovati;
    while (r.next()) trovati << r.value(u"Descrizione"_s).toString();
    EXPECT_EQ(trovati, (QStringList{u"A"_s, u"D"_s}));
}

TEST_P(DatiOrdine, ProvisionalReceiptNeedsNumberAndAmount) {
    DocumentoPNFatt d;
    GridRow r = d.Provvisori.addRow(0);
    EXPECT_FALSE(d.Provvisori.updateRow(r));
    EXPECT_EQ((*prompt_).texts(), (QStringList{u"Numero provvisorio non inserito!"_s,
                                               u"Importo del provvisorio non inserito!"_s}));
    EXPECT_TRUE(r.hasChanges());
    r.setValue(u"Numero"_s, 15);
    r.setValue(u"Importo"_s, Amount::fromUnits(12));
    EXPECT_TRUE(d.Provvisori.updateRow(r));
    EXPECT_EQ(d.Provvisori.topRowCount(), 1);
    d.CreaProvvisori();
    EXPECT_EQ(d.Provvisori.topRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DatiOrdine, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
