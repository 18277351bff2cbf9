// Loading a stored journal entry: headless into the entry (rows, VAT rows
// rebuilt, the allocation rows of the five tabs with the linked documents'
// current data), then into the window (header, tabs, toolbar).

#include "journal_window/CaricamentoPN.h"
#include "journal_window/tests/RegistrazioniPNProva.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::RegistrazioniPN;

class CaricaRegistrazione : public RegistrazioniPN {
  protected:
    // Entry 15: a purchase invoice with its VAT row, a cost-centre share, a due
    // date, and two financial rows: commitment 7 paid by payment order 3, and an
    // assessment that no longer exists.
    void registrazioneCompleta() {
        fattura(15);
        inserisci(u"PrimaNotaIVA"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"CodIVA"_s, u"22"_s},
                                      {u"Aliquota"_s, QVariant(importo("22"))},
                                      {u"Imponibile"_s, QVariant(importo("100"))},
                                      {u"Imposta"_s, QVariant(importo("22"))},
                                      {u"ImpostaSP"_s, QVariant(Amount())},
                                      {u"Indetraibile"_s, QVariant(Amount())}});
        inserisci(u"PrimaNotaCdC"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"Riga"_s, 1},
                                      {u"Mastro"_s, 60},
                                      {u"Conto"_s, 1},
                                      {u"Partita"_s, 1},
                                      {u"CodCdC1"_s, 4},
                                      {u"CodCdC2"_s, 0},
                                      {u"CodCdC3"_s, 0},
                                      {u"Segno"_s, u"D"_s},
                                      {u"Importo"_s, QVariant(importo("100"))}});
        inserisci(u"PrimaNotaScad"_s, {{u"Anno"_s, 2024},
                                       {u"NumReg"_s, 15},
                                       {u"CliFor"_s, 1},
                                       {u"Partita"_s, 15},
                                       {u"DataSca"_s, QDate(2024, 4, 30)},
                                       {u"Segno"_s, u"A"_s},
                                       {u"Importo"_s, QVariant(importo("122"))},
                                       {u"FlChiuso"_s, 0},
                                       {u"CodChiuso"_s, 0}});
        inserisci(u"Impegni"_s, {{u"Anno"_s, 2024},
                                 {u"NumReg"_s, 7},
                                 {u"DataReg"_s, QDate(2024, 1, 2)},
                                 {u"Descrizione"_s, u"Acquisto arredi"_s},
                                 {u"CliFor"_s, 1},
                                 {u"FlResiduo"_s, 0}});
        inserisci(u"ImpegniRighe"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 7},
                                      {u"Progressivo"_s, 1},
                                      {u"Tipo"_s, u"U"_s},
                                      {u"Titolo"_s, 1},
                                      {u"Categoria"_s, 1},
                                      {u"Capitolo"_s, 1},
                                      {u"Voce"_s, 0},
                                      {u"DataImp"_s, QDate(2024, 1, 2)},
                                      {u"Impegnato"_s, QVariant(importo("1000"))}});
        inserisci(u"Mandati"_s, {{u"Anno"_s, 2024},
                                 {u"Serie"_s, 1},
                                 {u"NumReg"_s, 3},
                                 {u"DataReg"_s, QDate(2024, 3, 5)},
                                 {u"Descrizione"_s, u"Pagamento arredi"_s},
                                 {u"CliFor"_s, 1},
                                 {u"Mastro"_s, 15},
                                 {u"Conto"_s, 1},
                                 {u"Partita"_s, 1}});
        inserisci(u"PrimaNotaFin"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"Riga"_s, 1},
                                      {u"CliFor"_s, 1},
                                      {u"AnnoI"_s, 2024},
                                      {u"Impegno"_s, 7},
                                      {u"ProgressivoI"_s, 1},
                                      {u"AnnoM"_s, 2024},
                                      {u"SerieM"_s, 1},
                                      {u"Mandato"_s, 3},
                                      {u"Importo"_s, QVariant(importo("100"))}});
        inserisci(u"PrimaNotaFin"_s, {{u"Anno"_s, 2024},
                                      {u"NumReg"_s, 15},
                                      {u"Riga"_s, 2},
                                      {u"AnnoA"_s, 2024},
                                      {u"Accertamento"_s, 99},
                                      {u"ProgressivoA"_s, 1},
                                      {u"Importo"_s, QVariant(importo("5"))}});
    }
    static Amount quanto(GridRow r, const char* k) {
        return GridBuffer::amountOf(r.value(QString::fromLatin1(k)));
    }
};

TEST_P(CaricaRegistrazione, EntryWithEveryTabHeadless) {
    registrazioneCompleta();
    DocumentoPN& d = doc();
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 15), CaricamentoPN::Esito::Caricata)
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(d.Testa.NumReg, 15);
    EXPECT_TRUE(d.FlIVA);
    EXPECT_EQ(d.FlagCFRegistro, u"F"_s);
    EXPECT_EQ(righe(), (QStringList{u"60.1.1 D %1"_s.arg(importo("100").toPlain()),
                                    u"30.1.1 D %1"_s.arg(importo("22").toPlain()),
                                    u"20.1.1 A %1"_s.arg(importo("122").toPlain())}));
    // The VAT rows come from the rows' codes, the balances from the rows.
    EXPECT_EQ(righeIVA(), QStringList{u"22 %1/%2/%3/%3"_s.arg(importo("100").toPlain(),
                                                              importo("22").toPlain(), Amount().toPlain())});
    EXPECT_TRUE(d.SaldoPN.isZero());
    EXPECT_TRUE(d.SaldoIVA.isZero());
    EXPECT_EQ(d.Righe.topRows().first().value(u"FlagCF"_s).toString(), QString());
    EXPECT_EQ(d.Righe.topRows().last().value(u"FlagCF"_s).toString(), u"F"_s);

    EXPECT_TRUE(d.flCdC && d.flScadenze && d.flImpegni && d.flAccertamenti && d.flCassa);
    EXPECT_FALSE(d.flPagamenti);
    ASSERT_EQ(d.RigheCdC.topRows().size(), 1);
    EXPECT_EQ(d.RigheCdC.topRows().first().value(u"CodCdC1"_s).toInt(), 4);
    EXPECT_EQ(quanto(d.RigheCdC.topRows().first(), "Importo"), importo("100"));
    ASSERT_EQ(d.RigheEC.topRows().size(), 1);
    const GridRow ec = d.RigheEC.topRows().first();
    EXPECT_EQ(ec.value(u"DesCliFor"_s).toString(), u"1 - Fornitore Uno"_s);
    EXPECT_EQ(ec.value(u"Partita"_s).toInt(), 15);
    EXPECT_EQ(ec.value(u"DataSca"_s).toDate(), QDate(2024, 4, 30));

    // The commitment with its current residue (1,000 less the 100 liquidated).
    ASSERT_EQ(d.RigheImp.topRows().size(), 1);
    const GridRow imp = d.RigheImp.topRows().first();
    EXPECT_EQ(imp.value(u"NumReg"_s).toString(), u"7"_s);
    EXPECT_EQ(imp.value(u"Descrizione"_s).toString(), u"Acquisto arredi"_s);
    EXPECT_EQ(imp.value(u"CliForImp"_s).toInt(), 1);
    EXPECT_EQ(imp.value(u"DataReg"_s).toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(imp.value(u"Tipo"_s).toString(), u"U"_s);
    EXPECT_EQ(quanto(imp, "Liquidato"), importo("100"));
    EXPECT_EQ(quanto(imp, "LiquidatoOld"), importo("100"));
    EXPECT_EQ(quanto(imp, "Disponibile"), importo("900"));
    EXPECT_FALSE(imp.value(u"FlNuovo"_s).toBool());
    // An assessment no longer there: empty description and zero amounts.
    ASSERT_EQ(d.RigheAcc.topRows().size(), 1);
    const GridRow acc = d.RigheAcc.topRows().first();
    EXPECT_EQ(acc.value(u"NumReg"_s).toString(), u"99"_s);
    EXPECT_TRUE(acc.value(u"Descrizione"_s).toString().isEmpty());
    EXPECT_TRUE(quanto(acc, "Disponibile").isZero());
    EXPECT_EQ(quanto(acc, "Registrato"), importo("5"));
    // The payment order of the same financial row.
    ASSERT_EQ(d.RigheMR.topRows().size(), 1);
    const GridRow mr = d.RigheMR.topRows().first();
    EXPECT_EQ(mr.value(u"TipoMR"_s).toString(), u"M"_s);
    EXPECT_EQ(mr.value(u"NumReg"_s).toString(), u"3"_s);
    EXPECT_EQ(mr.value(u"Serie"_s).toInt(), 1);
    EXPECT_EQ(mr.value(u"Descrizione"_s).toString(), u"Pagamento arredi"_s);
    EXPECT_EQ(mr.value(u"Mastro"_s).toInt(), 15);
    EXPECT_EQ(quanto(mr, "Importo"), importo("100"));

    // Without due dates in the year the open items are left out.
    Globale::Esercizio().GestEC = false;
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 15), CaricamentoPN::Esito::Caricata);
    EXPECT_FALSE(d.flScadenze);
    EXPECT_TRUE(d.RigheEC.topRows().isEmpty());
    EXPECT_EQ(d.RigheImp.topRows().size(), 1);

    prompt_->clear();
    EXPECT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, 16), CaricamentoPN::Esito::NonCaricata);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Impossibile caricare l'articolo di Prima Nota!"_s});
}

TEST_P(CaricaRegistrazione, WindowShowsTheEntryInConsultation) {
    registrazioneCompleta();
    c().exec(u"UPDATE PrimaNotaTesta SET TipProt = 'N', NumRif = '0', Causale = 'ZZ' WHERE NumReg = 15"_s);
    ::frmPN& f = finestra();
    apri(15);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Consultazione);
    EXPECT_TRUE(prompt_->texts().contains(u"Attenzione, causale non codificata!"_s))
        << prompt_->texts().join(u" | "_s).toStdString();
    EXPECT_EQ(w<QLineEdit>("txtNumReg")->text(), u"15"_s);
    EXPECT_EQ(w<QLineEdit>("txtDescrizione")->text(), u"Fattura fornitore"_s);
    EXPECT_EQ(w<QLineEdit>("txtNumDoc")->text(), u"A/12"_s);
    EXPECT_TRUE(w<QCheckBox>("chkIVA")->isChecked());
    EXPECT_TRUE(w<QRadioButton>("optIVA_2")->isChecked());  // "Nota di Credito"
    EXPECT_TRUE(w<QLineEdit>("txtNumRif")->text().isEmpty());
    EXPECT_EQ(f.CliFor(), 1);
    QTabWidget* t = w<QTabWidget>("tabPN");
    EXPECT_EQ(t->currentIndex(), 0);  // the search stays shown
    for (int i = 0; i <= 7; ++i) EXPECT_TRUE(t->isTabEnabled(i)) << "tab " << i;
    EXPECT_FALSE(w<QWidget>("frmGenerale")->isEnabled());
}

TEST_P(CaricaRegistrazione, LockedEntriesCannotBeChanged) {
    struct Caso {
        const char* nome;
        QVariantMap testa;
        bool modificabile;
    };
    const Caso casi[] = {
        {"plain", {}, true},
        {"printed in the journal book", {{u"FlStampa"_s, 1}}, false},
        {"transferred from the member register", {{u"Travaso"_s, u"Lumo1"_s}}, false},
    };
    int numero = 40;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        testa(++numero, QDate(2024, 5, 2), QString::fromLatin1(k.nome), k.testa);
        finestra();
        apri(numero);
        for (const char* p : {"Modifica", "Elimina"})
            EXPECT_EQ(pulsante(p)->isEnabled(), k.modificabile) << p;
        EXPECT_TRUE(pulsante("Stampa")->isEnabled());
        EXPECT_EQ(!w<QLabel>("lblTravaso")->isHidden(), k.testa.contains(u"Travaso"_s));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CaricaRegistrazione, ::testing::Values(DbKind::File, DbKind::Server));

}  // namespace
