// The summary a saved quick entry leaves: one row per document the entry created or
// updated, the automatic print's question, the toolbar's "T2000" and "PDF" by the
// active row, the treasury file's proposed name, the print captions, the earlier
// entries whose attachments are taken and the invoice PDF's name.

#include "quick_entry/tests/PNFattProva.h"

#include "common/report/ImpostazioniStampa.h"
#include "common/report/frmImpStampa.h"
#include "common/run/Servizi.h"
#include "common/run/Settings.h"
#include "common/testing/ServiziDiProva.h"
#include "common/widgets/Grid.h"
#include "journal/claPN.h"

#include <QTest>
#include <QTreeView>

namespace {

using namespace Qt::StringLiterals;

class Riepilogo : public prova::PNFatt {
  protected:
    // Entry 17 of 2024: a row liquidating commitment 7 and paying it with new payment
    // order 12, two rows on new commitment 20, one registration on assessment 5.
    void registrazione(claPN& pn) {
        pn.Testa().Anno = 2024;
        pn.Testa().NumReg = 17;
        auto riga = [&]() -> claPNRigaF& { return pn.RigheF().Item(pn.RigheF().AddNew()); };
        claPNRigaF& a = riga();
        a.Impegno.Numero = 7;
        a.Richiesta.NuovoM = u"M1"_s;
        a.Mandato.Numero = 12;
        a.AnnoPN = 2024;
        a.NumRegPN = 40;
        for (int i = 0; i < 2; ++i) {
            claPNRigaF& b = riga();
            b.Richiesta.NuovoI = u"NuovoI"_s;
            b.Impegno.Numero = 20;
            b.AnnoPN = 2024;
            b.NumRegPN = 40;  // the same earlier entry again
        }
        claPNRigaF& z = riga();
        z.Accertamento.Numero = 5;
        z.AnnoPN = 2023;
        z.NumRegPN = 8;
    }
    QStringList righe(DocumentoPNFatt& d) {
        QStringList v;
        for (const GridRow& r : d.Riepilogo.topRows())
            v << r.value(u"Tipo"_s).toString() + u' ' + r.value(u"NumReg"_s).toString() + u' ' +
                     r.value(u"NumRegPN"_s).toString();
        return v;
    }
};

TEST_P(Riepilogo, OneRowPerDocumentTheNewOrderOverridingTheLiquidation) {
    claPN pn;
    registrazione(pn);
    DocumentoPNFatt d;
    d.ImpostaRecordsetRiepilogo();
    d.AggiornaRiepilogo(pn);
    EXPECT_EQ(righe(d), (QStringList{u"P 17 "_s, u"M 12 17"_s, u"I 20 17"_s, u"Z 5 17"_s}));
    EXPECT_EQ(d.Riepilogo.valueList(u"Tipo"_s).textOf(u"Z"_s).value_or(QString()),
              u"Registrazione su Accertamento"_s);

    // Prints: the caption and selection of a commitment; orders have their own print.
    GridRow r = d.Riepilogo.topRows()[2];
    r.setValue(u"NumReg"_s, 12);
    const auto l = d.LavoroRiepilogo(r);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(l->didascalia, u"Stampa Impegno N. 12"_s);
    EXPECT_EQ(l->tabelle, 57);
    EXPECT_FALSE(d.LavoroRiepilogo(d.Riepilogo.topRows()[1]).has_value());

    // The earlier entries, each once; the invoice PDF only under a plain name.
    EXPECT_EQ(DocumentoPNFatt::RegistrazioniCollegate(pn),
              (QVector<std::pair<int, int>>{{2024, 40}, {2023, 8}}));
    for (const char* id : {"../x", "a/b", "a\\b", ""})
        EXPECT_TRUE(DocumentoPNFatt::FilePdfFattura(QString::fromLatin1(id), u"/tmp/p"_s).isEmpty()) << id;
    EXPECT_EQ(DocumentoPNFatt::FilePdfFattura(u"IT01234567890_ab1C2"_s, u"/tmp/p"_s),
              u"/tmp/p/IT01234567890_ab1C2.pdf"_s);
}

TEST_P(Riepilogo, AutomaticPrintOnlyWhenTheSettingIsExactlySi) {
    claPN pn;
    registrazione(pn);
    frmPNFatt& f = finestra();
    int domande = 0;
    QString didascalia;
    f.mostraImpStampa = [&](frmImpStampa& s) {
        ++domande;
        didascalia = s.windowTitle();
        s.Conferma = false;  // the user closes it: nothing printed
    };
    const QString sezione = QString::fromLatin1(ImpostazioniStampa::kSezione);
    for (const char* v : {"si", "No", "Si"}) {
        Impostazioni::scrivi(sezione, u"StampaAuto"_s, QString::fromLatin1(v));
        f.ImpostaRecordsetRiepilogo();
        f.AggiornaRiepilogo(pn);
    }
    EXPECT_EQ(domande, 1);
    EXPECT_EQ(didascalia, u"Stampare i Documenti della Prima Nota?"_s);
    EXPECT_TRUE(prompt_->shown().empty());
}

TEST_P(Riepilogo, TreasuryFileAndPdfOfferedByTheActiveRow) {
    parametro(u"T2000"_s, u"1"_s);
    parametro(u"GeneraPDF"_s, u"Impegni;Accertamenti"_s);
    c().exec(
        u"INSERT INTO TabSerie (Codice, Descrizione, Mastro, Conto, Partita) VALUES (1, 'Ordinaria', 5, 1, 1)"_s);
    auto tesoreria = std::make_shared<testing_servizi::Tesoreria>();
    Servizi::InUso<ServiziTesoreria> uso(tesoreria);
    claPN pn;
    registrazione(pn);
    frmPNFatt& f = finestra();
    f.show();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    causale("COMP", "10/03/2024");
    f.ucoSerie_Change(0);  // the only series, which sets its counterpart account
    f.ImpostaRecordsetRiepilogo();
    f.ImpostaControlliDopoSalva(true);
    f.AggiornaRiepilogo(pn);
    EXPECT_EQ(f.modo(), frmPNFatt::Modo::Salvato);
    QAction* t2000 = pulsante("T2000");
    QAction* pdf = pulsante("PDF");
    ASSERT_NE(t2000, nullptr);
    Grid* g = w<Grid>("dbgRiepilogo");
    g->view()->setFocus();
    struct Passo {
        const char* tipo;
        bool t2000, pdf;
    };
    // P, M, I, Z, pressing Down from the first row; the order not yet on a T2000 account.
    for (const Passo& p : {Passo{"P", false, false}, {"M", false, false}}) {
        EXPECT_EQ(g->activeRow().value(u"Tipo"_s).toString(), QString::fromLatin1(p.tipo));
        EXPECT_EQ(t2000->isVisible(), p.t2000) << p.tipo;
        EXPECT_EQ(pdf->isVisible(), p.pdf) << p.tipo;
        QTest::keyClick(g->view(), Qt::Key_Down);
    }
    for (const Passo& p : {Passo{"I", false, true}, {"Z", false, false}}) {
        EXPECT_EQ(g->activeRow().value(u"Tipo"_s).toString(), QString::fromLatin1(p.tipo));
        EXPECT_EQ(t2000->isVisible(), p.t2000) << p.tipo;
        EXPECT_EQ(pdf->isVisible(), p.pdf) << p.tipo;
        QTest::keyClick(g->view(), Qt::Key_Down);
    }
    // The counterpart on a T2000 account: the order is offered and goes to the file.
    parametro(u"T2000PdcEP_5.1.1"_s, u"1"_s);
    for (int i = 0; i < 2; ++i) QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(g->activeRow().value(u"Tipo"_s).toString(), u"M"_s);
    EXPECT_TRUE(t2000->isVisible());
    tesoreria->file = u"/tmp/t2000.txt"_s;
    t2000->trigger();
    EXPECT_EQ(tesoreria->proposti, QStringList{u"Mandato_12_1_2024"_s});
    EXPECT_EQ(tesoreria->aggiunti, QStringList{u"M /tmp/t2000.txt 1 12"_s});
}

INSTANTIATE_TEST_SUITE_P(Kinds, Riepilogo, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
