// The save of the journal entry window's entry: the checks that stop it, the
// entry built from the window's entry, and the save through the journal engine
// with the automatic protocol taken in the save's own transaction.

#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/testing/StampaValori.h"
#include "common/widgets/ucoData.h"

#include <QLineEdit>
#include <QTabWidget>
#include "journal/SalvataggioPN.h"
#include "journal/VociCollezione.h"
#include "journal/claPN.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "journal_window/tests/RegistrazioniPNProva.h"
#include "shell/claAbilitazioni.h"

namespace {

using namespace Qt::StringLiterals;
using prova::importo;
using prova::kCliente;
using prova::kCosto;
using prova::kFornitore;
using prova::kIvaVendite;
using prova::kPatrimonio;
using prova::kRicavo;

// Fixture for three levels of the same save. Most tests fill doc() in memory with riga() and
// banda() and call the free functions on it: ControllaSalvataggio for the checks,
// CompilaRegistrazione for the claPN built from the document, SalvaRegistrazione for the stored
// result read back with conta(). The last four tests press the buttons of the real window instead,
// and those that add rows point bersaglio_ at the window's own document first.
class SalvaRegistrazione : public prova::RegistrazioniPN {
  protected:
    // The year's switches are set after the base set-up, and not at all when that has skipped the
    // test. The registration date given here is also the one a later test expects as the date of
    // an automatic protocol.
    void SetUp() override {
        RegistrazioniPN::SetUp();
        if (IsSkipped()) return;
        claEsercizio& es = Globale::Esercizio();
        es.GestEC = true;
        es.GestCdC = true;
        doc().Testa.DataReg = QDate(2024, 1, 10);
        doc().Testa.Descrizione = u"Fattura Rossi"_s;
    }
    // A stored head of the current year.
    void testata(int numReg, int numProt = 0) {
        // A protocol of 0 is stored as NULL, not as the number 0. The refused save below relies on
        // this, as it counts the heads whose NumProt is not NULL and expects none.
        testa(numReg, QDate(2024, 1, 2), u"Prima"_s,
              {{u"NumProt"_s, numProt ? QVariant(numProt) : QVariant()}});
    }
    QTabWidget* schede() { return w<QTabWidget>("tabPN"); }
    qint64 conta(const QString& sql, const QVariantList& v = {}) { return c().scalarInt(sql, v); }

    // A band's rows from values by column name.
    void banda(const QString& chiave, const QVector<QVariantMap>& righe) {
        // The values are laid out in the column order the document gives for this key. A column
        // missing from the map becomes an empty QVariant, while a map key that is not a column is
        // dropped without any error, so a misspelt name shows up as an empty value.
        const QStringList colonne = DocumentoPN::ColonneRipartizione(chiave);
        QVector<QVariantList> valori;
        for (const QVariantMap& m : righe) {
            QVariantList v;
            for (const QString& k : colonne) v << m.value(k);
            valori << v;
        }
        // The key may name an allocation band ("EC", "MR", "Impegni") or the rows entered for it
        // ("RigheEC", "RigheMR", "RigheImp"). The checks compare the two, so a test of a balanced
        // tab often fills both.
        doc().ImpostaRipartizione(chiave, valori);
    }
};

TEST_P(SalvaRegistrazione, ANewEntryIsNumberedAfterTheYearsLastAndItsTabsInUseAreStored) {
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1, FlMovFin = 0 WHERE Mastro = 60"_s);
    // The highest stored number of the year is 57, so the save must give 57 + 1 = 58.
    testata(57);
    riga(kCosto, "D", "100.00");
    riga(kFornitore, "A", "100.00");
    // These flags, not the presence of rows, decide which grids reach the entry. flImpegni stays
    // off, which is why the row put in RigheImp below leaves PrimaNotaFin and Impegni empty.
    doc().flCdC = doc().flScadenze = true;
    banda(u"RigheCdC"_s, {{{u"Mastro"_s, 60},
                           {u"Conto"_s, 1},
                           {u"Partita"_s, 1},
                           {u"CodCdC1"_s, 4},
                           {u"CodCdC2"_s, 2},
                           {u"CodCdC3"_s, 1},
                           {u"Segno"_s, u"D"_s},
                           {u"Importo"_s, QVariant(importo("100"))}}});
    banda(u"RigheEC"_s, {{{u"CliFor"_s, 1},
                          {u"Anno"_s, 2024},
                          {u"Partita"_s, 12},
                          {u"DataSca"_s, QDate(2024, 2, 9)},
                          {u"Segno"_s, u"A"_s},
                          {u"Importo"_s, QVariant(importo("100"))},
                          {u"CodPag"_s, u"30"_s}}});
    // Tab 5 is not in use: its rows stay out of the entry.
    banda(u"RigheImp"_s, {{{u"Tipo"_s, u"U"_s}, {u"FlNuovo"_s, true}, {u"NumReg"_s, u"Imp. (1)"_s}}});

    // The leading :: is needed. Inside a test body the plain name is the fixture class, which
    // hides the free function of the same name.
    const EsitoSalvaRegistrazione e = ::SalvaRegistrazione(doc());
    ASSERT_EQ(e.esito, EsitoPN::Fatto) << e.Msg.toStdString();
    EXPECT_EQ(e.NumReg, 58);
    EXPECT_TRUE(e.Msg.startsWith(u"Registrazione nr.58\r\n"_s)) << e.Msg.toStdString();
    EXPECT_EQ(e.NumProt, 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 58 AND "
                    u"Descrizione = 'Fattura Rossi'"_s),
              1);
    // Both ends of the numbering in one figure: rows 1 and 2 give 1 * 10 + 2 = 12. Numbering from
    // 0 would give 1, and a single row 11.
    EXPECT_EQ(conta(u"SELECT MIN(Riga) * 10 + MAX(Riga) FROM PrimaNotaRighe WHERE NumReg = 58"_s), 12);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaCdC WHERE NumReg = 58 AND Riga = 1 AND CodCdC1 = 4"_s),
              1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE NumReg = 58 AND CliFor = 1 AND Partita = 12 "
                    u"AND CodPag = '30'"_s),
              1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = 58"_s), 0);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Impegni"_s), 0);
}

// The number taken is one more than the highest protocol among the heads without a VAT register.
// The stored heads hold 12 without a register and 40 under register 1, so the next is 13 and not
// 41. The entry itself becomes number 3, after heads 1 and 2.
TEST_P(SalvaRegistrazione, AnEntryOnCommitmentsWithoutProtocolTakesTheNextOneInItsOwnTransaction) {
    Globale::Ente().FlNumProt = true;
    testata(1, 12);
    // A VAT head's protocol is of its register's sequence, not of this one.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumProt, RegIVA) VALUES (2024, 2, ?, 40, 1)"_s,
        {QDate(2024, 1, 2)});
    riga(kPatrimonio, "D", "50.00");
    riga(kIvaVendite, "A", "50.00");
    // The flag alone is enough for a protocol to be taken: no commitment row is entered here.
    doc().flImpegni = true;

    const EsitoSalvaRegistrazione e = ::SalvaRegistrazione(doc());
    ASSERT_EQ(e.esito, EsitoPN::Fatto) << e.Msg.toStdString();
    EXPECT_EQ(e.NumProt, 13);
    EXPECT_EQ(e.Msg, u"Registrazione nr.3\r\nInserito Protocollo n. 13\r\n"_s);
    EXPECT_EQ(conta(u"SELECT NumProt FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 3"_s), 13);
    // No protocol date was typed, so the stored one is the registration date of the set-up, 10
    // January.
    db::Query q = c().query(u"SELECT DataProt FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 3"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(u"DataProt"_s), QDate(2024, 1, 10));

    // Deleted, its number comes again, as the highest stored number decides.
    SalvataggioPN::CancellaTabelle(c(), 2024, 3);
    // The same document is saved twice. Getting 13 again also shows that the first save did not
    // write the protocol back into doc(): a number found there would count as typed, and the
    // result would be 0 as in the next step.
    const EsitoSalvaRegistrazione di = ::SalvaRegistrazione(doc());
    ASSERT_EQ(di.esito, EsitoPN::Fatto) << di.Msg.toStdString();
    EXPECT_EQ(di.NumProt, 13);

    // A protocol typed, or an entry without commitments, takes none.
    doc().Testa.NumProt = 20;
    doc().Testa.DataProt = QDate(2024, 1, 5);
    // NumProt in the outcome is the number taken by this save, so 0 means that none was taken,
    // even though the entry has its typed 20.
    EXPECT_EQ(::SalvaRegistrazione(doc()).NumProt, 0);
    doc().Testa.NumProt = 0;
    // With the typed number back to 0, the flag is the one condition left that can hold the
    // protocol back.
    doc().flImpegni = false;
    const EsitoSalvaRegistrazione senza = ::SalvaRegistrazione(doc());
    EXPECT_EQ(senza.NumProt, 0);
    EXPECT_FALSE(senza.Msg.contains(u"Protocollo"_s));
}

// The refusal comes from renumbering entry 40 to 41, which is already stored. The entry is on
// commitments and the body numbers protocols, so a number would be due. The test checks that
// neither the outcome nor the database shows one after the failure.
TEST_P(SalvaRegistrazione, ARefusedSaveKeepsNothingAndDoesNotClaimTheProtocol) {
    Globale::Ente().FlNumProt = true;
    testata(40);
    testata(41);
    riga(kPatrimonio, "D", "50.00");
    riga(kIvaVendite, "A", "50.00");
    // A modification needs both flags turned over, since the document starts as a new entry.
    // NumReg is the number the entry has and NumRegNew the one it asks for.
    doc().flNuovo = false;
    doc().flModifica = true;
    doc().flImpegni = true;
    doc().Testa.NumReg = 40;
    doc().Testa.NumRegNew = 41;

    const EsitoSalvaRegistrazione e = ::SalvaRegistrazione(doc());
    EXPECT_EQ(e.esito, EsitoPN::Fallito);
    EXPECT_EQ(e.Msg, QString());  // the engine told the user itself
    EXPECT_EQ(e.NumProt, 0);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Attenzione, registrazione nr.41 già presente!"_s});
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe"_s), 0);
    // Both heads were stored without a protocol, so a single one found here would have been left
    // behind by the failed save.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta WHERE NumProt IS NOT NULL"_s), 0);
}

// Each field of interest is filled once up front. An empty field in the compiled head therefore
// means that its block was held back by a condition, not that there was nothing to copy. The cases
// then change one or two conditions each and look at the result.
TEST_P(SalvaRegistrazione, TheHeaderTakesEachBlockOnlyUnderItsCondition) {
    claPNTesta& w = doc().Testa;
    w.NumReg = 7;
    w.NumRegNew = 9;
    w.CliFor = 1;
    w.RegIVA = 2;
    w.FlagCF = u"F"_s;
    w.TipProt = u"N"_s;
    w.NumProt = 5;
    w.DataProt = QDate(2024, 1, 8);
    w.FlIvaSospesa = false;
    w.DataIvaSospesa = QDate(2024, 1, 9);
    w.Tributo = u"1040"_s;
    w.Ritenuta = importo("20");
    w.TotRA = importo("10");
    w.CIG = u"ZX12"_s;
    w.IdCIG = 3;
    w.Travaso = u"T"_s;
    w.Causale = u"FA"_s;

    // One case: imposta changes the document or the body's settings before the head is compiled,
    // and verifica reads the compiled head. The loop below puts the starting state back, so the
    // cases do not depend on their order.
    struct Caso {
        const char* nome;
        std::function<void(DocumentoPN&)> imposta;
        std::function<void(const claPNTesta&)> verifica;
    };
    const Caso casi[] = {
        {"a new entry keeps no new number, and the body numbering no protocols gives none",
         [](DocumentoPN&) {},
         [](const claPNTesta& t) {
             EXPECT_TRUE(t.flNew);
             EXPECT_EQ(t.NumReg, 7);
             // The window's head asks for number 9, but a new entry has no old number to be
             // changed from, so the request is dropped. The next case shows 9 kept once flNuovo is
             // off.
             EXPECT_EQ(t.NumRegNew, 0);
             EXPECT_EQ(t.NumProt, 0);
             EXPECT_EQ(t.RegIVA, 0);
             EXPECT_FALSE(t.FlRitenuta);
             EXPECT_EQ(t.Travaso, u"T"_s);
             EXPECT_EQ(t.Anno, 2024);
             // The CIG brings the party.
             EXPECT_EQ(t.CliFor, 1);
             EXPECT_EQ(t.IdCIG, 3);
         }},
        {"a modification keeps its new number", [](DocumentoPN& d) { d.flNuovo = false; },
         [](const claPNTesta& t) {
             EXPECT_FALSE(t.flNew);
             EXPECT_EQ(t.NumRegNew, 9);
         }},
        {"without CIG, VAT, withholding or causal of a party no party",
         [](DocumentoPN& d) { d.Testa.CIG.clear(); },
         [](const claPNTesta& t) {
             EXPECT_EQ(t.CliFor, 0);
             EXPECT_EQ(t.IdCIG, 0);
         }},
        {"causal GP brings the party",
         [](DocumentoPN& d) {
             // The CIG has to go first, or it would bring the party by itself and the causal would
             // prove nothing.
             d.Testa.CIG.clear();
             d.Testa.Causale = u"GP"_s;
         },
         [](const claPNTesta& t) { EXPECT_EQ(t.CliFor, 1); }},
        {"the VAT block", [](DocumentoPN& d) { d.FlIVA = true; },
         [](const claPNTesta& t) {
             EXPECT_EQ(t.RegIVA, 2);
             EXPECT_EQ(t.FlagCF, u"F"_s);
             EXPECT_EQ(t.TipProt, u"N"_s);
             EXPECT_EQ(t.NumProt, 5);
             EXPECT_EQ(t.DataProt, QDate(2024, 1, 8));
             // The head holds a date of 9 January, but FlIvaSospesa is off, and the date follows
             // that flag even inside the VAT block.
             EXPECT_FALSE(t.DataIvaSospesa.isValid());
         }},
        {"no VAT block where the body keeps no VAT",
         [](DocumentoPN& d) {
             d.FlIVA = true;
             // The body's setting wins over the document's: FlIVA is on here and the register
             // still stays 0.
             Globale::Ente().GestIVA = u"N"_s;
         },
         [](const claPNTesta& t) { EXPECT_EQ(t.RegIVA, 0); }},
        {"the body numbering protocols keeps the typed one",
         [](DocumentoPN&) { Globale::Ente().FlNumProt = true; },
         [](const claPNTesta& t) {
             // The protocol has two ways in, the VAT block or a body that numbers its protocols.
             // Here it arrives by the second, so the register stays 0 while the number 5 is kept.
             EXPECT_EQ(t.NumProt, 5);
             EXPECT_EQ(t.RegIVA, 0);
         }},
        {"the withholding block", [](DocumentoPN& d) { d.Testa.FlRitenuta = true; },
         [](const claPNTesta& t) {
             EXPECT_TRUE(t.FlRitenuta);
             EXPECT_EQ(t.Tributo, u"1040"_s);
             EXPECT_EQ(t.Ritenuta, importo("20"));
             EXPECT_EQ(t.TotRA, importo("10"));
         }},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A full copy of the head is put back at the end of each round, because cases clear the
        // CIG, change the causal or turn on the withholding. What lives outside the head (GestIVA,
        // FlNumProt, flNuovo, FlIVA) is not covered by that copy and is reset by hand before
        // imposta runs.
        const claPNTesta salvata = doc().Testa;
        Globale::Ente().GestIVA = u"S"_s;
        Globale::Ente().FlNumProt = false;
        doc().flNuovo = true;
        doc().FlIVA = false;
        k.imposta(doc());
        claPN pn;
        CompilaRegistrazione(doc(), pn);
        k.verifica(pn.Testa());
        doc().Testa = salvata;
    }
}

// One document is compiled four times, with different switches between the runs.
// CompilaRegistrazione only has to read the flags of the moment, so each claPN shows what its own
// switches let through from the same grids.
TEST_P(SalvaRegistrazione, RowsAndLinksComeFromTheGridsOfTheTabsInUse) {
    registrazioneIVA("C");
    riga(kCliente, "D", "122.00");
    riga(kRicavo, "A", "100.00", "22", {{u"Tipo"_s, u"E"_s}, {u"Titolo"_s, 1}, {u"Capitolo"_s, 1}});
    // Compiled while FlIVA is still on and before any tab is in use. Its second row is expected
    // below to carry VAT code 22, which shows that the code does not depend on the tabs.
    claPN senzaIVA;
    CompilaRegistrazione(doc(), senzaIVA);
    doc().flImpegni = doc().flAccertamenti = doc().flCassa = true;
    doc().Testa.FlRegFat = true;
    // The first row is a commitment still to be created: its NumReg is a label, "Imp. (1)", not a
    // number. The second is an existing one whose NumReg text "15" is read as a number. FlNuovo
    // tells the two apart.
    banda(u"RigheImp"_s, {{{u"Tipo"_s, u"U"_s},
                           {u"Titolo"_s, 1},
                           {u"Capitolo"_s, 3},
                           {u"FlNuovo"_s, true},
                           {u"NumReg"_s, u"Imp. (1)"_s},
                           {u"Descrizione"_s, u"Nuovo impegno"_s},
                           {u"CliFor"_s, 1},
                           {u"Liquidato"_s, QVariant(importo("60"))},
                           {u"FlRegFat"_s, true}},
                          {{u"Tipo"_s, u"U"_s},
                           {u"FlNuovo"_s, false},
                           {u"NumReg"_s, u"15"_s},
                           {u"Progressivo"_s, 4},
                           {u"NumDoc"_s, 2},
                           {u"CliFor"_s, 2},
                           {u"Liquidato"_s, QVariant(importo("40"))}}});
    banda(u"RigheAcc"_s, {{{u"Tipo"_s, u"E"_s},
                           {u"FlNuovo"_s, false},
                           {u"NumReg"_s, u"8"_s},
                           {u"Progressivo"_s, 1},
                           {u"Registrato"_s, QVariant(importo("100"))}}});
    // Orders point at their commitment in two ways: by the label of one created in the same entry
    // ("Imp. (1)"), or by the number and Progressivo of a stored one ("15", 4). The last row has a
    // TipoMR that is neither M nor R and must produce no link.
    banda(u"RigheMR"_s,
          {{{u"TipoMR"_s, u"M"_s},
            {u"FlNuovo"_s, true},
            {u"NumReg"_s, u"Mand. (1)"_s},
            {u"NumImpAcc"_s, u"Imp. (1)"_s},
            {u"Anno"_s, 2023},
            {u"Serie"_s, 2},
            {u"Mastro"_s, 15},
            {u"Conto"_s, 1},
            {u"Partita"_s, 1},
            {u"Importo"_s, QVariant(importo("60"))}},
           {{u"TipoMR"_s, u"M"_s},
            {u"FlNuovo"_s, true},
            {u"NumReg"_s, u"Mand. (2)"_s},
            {u"NumImpAcc"_s, u"15"_s},
            {u"TipoImpAcc"_s, u"I"_s},
            {u"Progressivo"_s, 4}},
           {{u"TipoMR"_s, u"R"_s}, {u"FlNuovo"_s, false}, {u"NumReg"_s, u"33"_s}, {u"Anno"_s, 2024}},
           {{u"TipoMR"_s, u"X"_s}, {u"NumReg"_s, u"99"_s}}});

    claPN pn;
    CompilaRegistrazione(doc(), pn);
    // Account rows numbered from 1, the VAT code only with the VAT registration.
    ASSERT_EQ(pn.righe().Count(), 3);  // the sales VAT row added by the recalculation
    EXPECT_EQ(pn.righe().Item(1).Riga, 1);
    EXPECT_EQ(pn.righe().Item(3).Riga, 3);
    EXPECT_EQ(pn.righe().Item(2).CodIVA, u"22"_s);
    EXPECT_EQ(pn.righe().Item(2).Tipo, u"E"_s);
    EXPECT_EQ(pn.righe().Item(1).Tipo, QString());
    EXPECT_EQ(pn.righe().Item(1).NumReg, -1);
    ASSERT_EQ(pn.RigheIVA().Count(), 1);
    // 22% of the 100.00 revenue row gives 22.00, which together make the 122.00 of the customer
    // row.
    EXPECT_EQ(pn.RigheIVA().Item(1).Imposta, importo("22"));
    EXPECT_EQ(senzaIVA.righe().Item(2).CodIVA, u"22"_s);
    // Only this switch changes before the next run. The revenue row still has its code in the
    // grid, but the compiled row loses it and the VAT rows disappear.
    doc().FlIVA = false;
    claPN pn2;
    CompilaRegistrazione(doc(), pn2);
    EXPECT_EQ(pn2.righe().Item(2).CodIVA, QString());
    EXPECT_EQ(pn2.RigheIVA().Count(), 0);

    // Five links: two commitments, one assessment, two payment orders and one
    // collection order; the row of another kind is skipped.
    ASSERT_EQ(pn.RigheF().Count(), 6);
    // The links come out in a fixed order: commitments at 1 and 2, the assessment at 3, then the
    // orders at 4 to 6 in the order of their rows. The positions used below depend on it.
    const claPNRigaF& nuovo = pn.RigheF().Item(1);
    EXPECT_EQ(nuovo.Richiesta.NuovoI, u"Imp. (1)"_s);
    EXPECT_EQ(nuovo.Descrizione, u"Nuovo impegno"_s);
    // The amount of a link comes from a different column for each tab: Liquidato for commitments,
    // Registrato for assessments, Importo for orders.
    EXPECT_EQ(nuovo.Importo, importo("60"));
    EXPECT_EQ(nuovo.Impegno.Anno, 2024);
    // A commitment to be created has no number yet. Its label in Richiesta.NuovoI identifies it,
    // and the year is the current one because the row gives none.
    EXPECT_EQ(nuovo.Impegno.Numero, 0);
    EXPECT_TRUE(nuovo.FlRegFat);
    // The party's account is that of its first account row.
    EXPECT_EQ(std::tuple(nuovo.MastroCF, nuovo.ContoCF, nuovo.PartitaCF), std::tuple(10, 1, 1));
    const claPNRigaF& esistente = pn.RigheF().Item(2);
    EXPECT_EQ(std::tuple(esistente.Impegno.Numero, esistente.Impegno.Progressivo, esistente.NumDoc),
              std::tuple(15, 4, 2));
    EXPECT_EQ(esistente.Richiesta.NuovoI, QString());
    // This commitment is of party 2, which has no account row in the entry, so there is no account
    // to take and the fields stay 0.
    EXPECT_EQ(esistente.PartitaCF, 0);
    const claPNRigaF& acc = pn.RigheF().Item(3);
    EXPECT_EQ(std::tuple(acc.Accertamento.Numero, acc.Accertamento.Progressivo, acc.Accertamento.Anno),
              std::tuple(8, 1, 2024));
    EXPECT_EQ(acc.Importo, importo("100"));
    EXPECT_FALSE(acc.FlRegFat);
    const claPNRigaF& m1 = pn.RigheF().Item(4);
    EXPECT_EQ(m1.Richiesta.NuovoM, u"Mand. (1)"_s);
    EXPECT_EQ(m1.Mandato.Anno, 2024);  // a new order is of the current year
    EXPECT_EQ(m1.Mandato.Serie, 2);
    // The order carries the same label as the commitment in link 1, and its own commitment number
    // stays 0. The next order shows the opposite: number 15 filled and the label empty.
    EXPECT_EQ(m1.Richiesta.ImpMR, u"Imp. (1)"_s);
    EXPECT_EQ(m1.Impegno.Anno, 2024);
    EXPECT_EQ(m1.Impegno.Numero, 0);
    EXPECT_EQ(std::tuple(m1.Mastro, m1.Conto, m1.Partita), std::tuple(15, 1, 1));
    const claPNRigaF& m2 = pn.RigheF().Item(5);
    EXPECT_EQ(std::tuple(m2.Impegno.Numero, m2.Impegno.Progressivo, m2.Impegno.Anno),
              std::tuple(15, 4, 2024));
    EXPECT_EQ(m2.Richiesta.ImpMR, QString());
    const claPNRigaF& r = pn.RigheF().Item(6);
    // An R row fills the Reversale side and leaves Mandato at 0. It is an existing order, so its
    // number is read from "33" and no new one is requested.
    EXPECT_EQ(std::tuple(r.Reversale.Numero, r.Reversale.Anno, r.Mandato.Numero), std::tuple(33, 2024, 0));
    EXPECT_EQ(r.Richiesta.NuovoR, QString());

    // The invoice register unticked: the commitments carry no mark.
    doc().Testa.FlRegFat = false;
    claPN pn3;
    CompilaRegistrazione(doc(), pn3);
    // The commitment row still has its own mark on. Both marks are needed, the row's and the
    // head's, so turning off the head's is enough to clear the link.
    EXPECT_FALSE(pn3.RigheF().Item(1).FlRegFat);
}

TEST_P(SalvaRegistrazione, PaymentReferencesAndTheOpenItemsKeptByHand) {
    Globale::Esercizio().GestEC = false;
    // The grid is built again after GestEC has changed: the rows below are references to entries
    // (AnnoPN, NumRegPN) and no longer due dates with a Partita, as in the first test.
    doc().CreaGrigliaRigheEC();
    riga(kCliente, "A", "50.00");
    doc().flPagamenti = true;
    banda(
        u"RigheEC"_s,
        {{{u"CliFor"_s, 1}, {u"AnnoPN"_s, 2024}, {u"NumRegPN"_s, 4}, {u"Importo"_s, QVariant(importo("30"))}},
         {{u"CliFor"_s, 1},
          {u"AnnoPN"_s, 2024},
          {u"NumRegPN"_s, -1},
          {u"Importo"_s, QVariant(importo("20"))}}});
    // AddNew gives the position of the added row and Item a reference to it, so the assignments
    // below change the row kept in the document.
    claPNRigaEC& tenuta = doc().RigheECCaricate.Item(doc().RigheECCaricate.AddNew());
    tenuta.CliFor = 1;
    tenuta.Partita = 77;
    tenuta.Importo = importo("50");

    claPN pn;
    CompilaRegistrazione(doc(), pn);
    ASSERT_EQ(pn.RigheRif().Count(), 2);
    EXPECT_EQ(pn.RigheRif().Item(2).Riga, 2);
    // A negative NumRegPN is passed on as it is, neither dropped nor turned into 0.
    EXPECT_EQ(pn.RigheRif().Item(2).NumRegPN, -1);
    EXPECT_EQ(pn.RigheRif().Item(1).Importo, importo("30"));
    // The loaded open item stays out of the entry until the setting is stored below. The document
    // is the same in both runs, so the second result depends on the database row alone, which also
    // means the setting is read again at each run.
    EXPECT_EQ(pn.RigheEC().Count(), 0);

    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ScadenzarioManuale', '1')"_s);
    claPN manuale;
    CompilaRegistrazione(doc(), manuale);
    ASSERT_EQ(manuale.RigheEC().Count(), 1);
    EXPECT_EQ(manuale.RigheEC().Item(1).Partita, 77);
}

// Each case leaves one thing wrong and expects exactly one message. A further check run after the
// failure would add its own text to the joined string and break the comparison.
TEST_P(SalvaRegistrazione, TheChecksStopAtTheFirstThatFails) {
    // scheda is the index of the tab to bring to the front, or -1 when the refusal belongs to no
    // single tab. Due dates and payment references share tab 4.
    struct Caso {
        const char* nome;
        std::function<void()> imposta;
        QString messaggio;
        int scheda;
    };
    const Caso casi[] = {
        {"cost centres",
         [this] {
             doc().flCdC = true;
             // The cost-centre check reads a balance already kept in the document, so no band is
             // needed. The due-date and cash cases instead work from the rows of the band.
             doc().SaldoCdC = importo("10");
         },
         u"Attenzione, i Centri di Costo non quadrano per € 10,00"_s, 3},
        {"an excess on one party offsets another's shortfall",
         [this] {
             doc().flScadenze = true;
             // The differences are 100 - 110 = -10 for party 1 and 100 - 90 = 10 for party 2.
             // Their sum is 0 and would pass as balanced, so the expected -10,00 shows that the
             // excess of party 1 is not netted against party 2.
             banda(u"EC"_s, {{{u"Riga"_s, 1},
                              {u"CliFor"_s, 1},
                              {u"DaRipartire"_s, QVariant(importo("100"))},
                              {u"Ripartito"_s, QVariant(importo("110"))}},
                             {{u"Riga"_s, 2},
                              {u"CliFor"_s, 2},
                              {u"DaRipartire"_s, QVariant(importo("100"))},
                              {u"Ripartito"_s, QVariant(importo("90"))}}});
         },
         u"Attenzione, lo Scadenzario non quadra per € -10,00"_s, 4},
        {"payment references",
         [this] {
             doc().flPagamenti = true;
             doc().SaldoEC = importo("5");
         },
         u"Attenzione, il riferimento del pagamento non quadra per € 5,00"_s, 4},
        {"cash, after the balanced tabs",
         [this] {
             doc().flCdC = doc().flCassa = true;
             // The cost centres are in use with a balance of zero, so they pass and the check goes
             // on to the cash. Ripartito is not given and counts as zero, which leaves the whole
             // 1.50 open.
             banda(u"MR"_s, {{{u"Partita"_s, 1}, {u"DaRipartire"_s, QVariant(importo("1.5"))}}});
         },
         u"Attenzione, la gestione della Cassa (Mandati/Reversali) non quadra per € 1,50"_s, 7},
        {"a commitment row not stored on its tab",
         [this] {
             doc().flImpegni = true;
             doc().SaldoImp = importo("3");
             // The row goes straight into the grid. With it there and a balance of 3 still open,
             // the user is asked to confirm the changes and is not told an amount.
             GridRow r = doc().RigheImp.addRow(0);
             r.setValue(u"Tipo"_s, u"U"_s);
         },
         u"Occorre confermare le modifiche prima di salvare la registrazione!"_s, -1},
        {"a suppliers' credit note on commitments",
         [this] {
             registrazioneIVA("F");
             doc().Testa.FlagCF = u"F"_s;
             doc().FlNotaCredito = true;
             doc().flImpegni = true;
             // Band and rows agree at 100, so the amounts balance. The refusal is about the sign:
             // a suppliers' credit note does not go with positive commitments.
             banda(u"Impegni"_s, {{{u"Tipo"_s, u"U"_s}, {u"DaRipartire"_s, QVariant(importo("100"))}}});
             banda(u"RigheImp"_s,
                   {{{u"Tipo"_s, u"U"_s}, {u"CliFor"_s, 1}, {u"Liquidato"_s, QVariant(importo("100"))}}});
         },
         u"per contabilizzare una nota di credito occorre inserire impegni a storno o accertamenti"_s, -1},
        {"a sales invoice with assessments cancelled",
         [this] {
             registrazioneIVA("C");
             doc().Testa.FlagCF = u"C"_s;
             doc().flAccertamenti = true;
             // The mirror of the case above: again the amounts agree, here at -100, and it is the
             // negative assessment that does not suit a sales invoice.
             banda(u"Accertamenti"_s, {{{u"Tipo"_s, u"E"_s}, {u"DaRipartire"_s, QVariant(importo("-100"))}}});
             banda(u"RigheAcc"_s,
                   {{{u"Tipo"_s, u"E"_s}, {u"CliFor"_s, 1}, {u"Registrato"_s, QVariant(importo("-100"))}}});
         },
         u"per contabilizzare una fattura occorre inserire accertamenti o impegni a storno"_s, -1},
        {"the party's financial amounts",
         [this] {
             Globale::Ente().FlQuadraCF = true;
             // For party 1 the totals are 100 against 50, for party 2 they agree at 30. The
             // message must name party 1 and leave party 2 out.
             doc().AggiornaTotaliAnagrafica(1, importo("100"), {}, {}, importo("50"));
             doc().AggiornaTotaliAnagrafica(2, importo("30"), {}, {}, importo("30"));
         },
         u"Importi errati sulla gestione finanziaria dell'anagrafica [1 - Fornitore Uno]\r\n"_s, -1},
        {"the residues",
         [this] {
             Globale::Ente().FlQuadraRes = true;
             doc().SaldoResidui = importo("20");
         },
         u"Importi incongruenti sui residui fra gestione patrimoniale e finanziaria\r\n"_s, -1},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // A new document drops the flags, bands and balances of the case before. The body's two
        // switches are global and outlive it, so they are reset separately.
        doc_ = std::make_unique<DocumentoPN>();
        Globale::Ente().FlQuadraCF = Globale::Ente().FlQuadraRes = false;
        prompt_->clear();
        k.imposta();
        const EsitoControlliSalva e = ControllaSalvataggio(doc());
        EXPECT_EQ(e.stato, EsitoControlliSalva::Stato::Rifiutati);
        EXPECT_EQ(e.scheda, k.scheda);
        EXPECT_EQ(prompt_->texts().join(u"|"_s).toStdString(), k.messaggio.toStdString());
    }

    // Balanced tabs and agreeing parties pass.
    doc_ = std::make_unique<DocumentoPN>();
    prompt_->clear();
    // Both optional checks are turned on for the passing case. Otherwise it would pass without
    // having compared the party's totals or the residues.
    Globale::Ente().FlQuadraCF = Globale::Ente().FlQuadraRes = true;
    doc().flScadenze = true;
    banda(u"EC"_s,
          {{{u"DaRipartire"_s, QVariant(importo("100"))}, {u"Ripartito"_s, QVariant(importo("100"))}}});
    doc().AggiornaTotaliAnagrafica(1, importo("100"), {}, {}, importo("100"));
    EXPECT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Superati);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_P(SalvaRegistrazione, TheInvoiceRegisterWithoutCommitmentIsAsked) {
    doc().Testa.FlRegFat = true;
    // The answer has to be set before the check runs, since the question is asked inside
    // ControllaSalvataggio. No gives the same refused state as a failed check, Yes lets the save
    // go on.
    prompt_->answer(Answer::No);
    EXPECT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Rifiutati);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione: nessun impegno collegato al documento nel registro delle fatture. Confermi?"_s);
    prompt_->answer(Answer::Yes);
    EXPECT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Superati);

    // A commitment marked for the register: nothing asked.
    prompt_->clear();
    doc().flImpegni = true;
    // The commitments tab in use and the mark on the row together answer the question in advance,
    // so no prompt may appear.
    banda(u"RigheImp"_s, {{{u"Tipo"_s, u"U"_s}, {u"FlRegFat"_s, true}}});
    EXPECT_EQ(ControllaSalvataggio(doc()).stato, EsitoControlliSalva::Stato::Superati);
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

TEST_P(SalvaRegistrazione, SuspendedVatReminderByThePartyAndItsSide) {
    Globale::Ente().GestIVA = u"M"_s;
    // Party 1: a customer invoice with suspended VAT not yet collected; party 2:
    // one already collected.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, FlagCF, CliFor, FlIvaSospesa, "
        u"DataIvaSospesa) VALUES (2024, 1, ?, 1, 'C', 1, 1, NULL), (2024, 2, ?, 1, 'C', 2, 1, ?)"_s,
        {QDate(2024, 1, 2), QDate(2024, 1, 2), QDate(2024, 1, 5)});
    riga(kCliente, "A", "10.00");                         // collection of party 1
    riga(kCliente, "D", "10.00");                         // a debit: suppliers' invoices only
    riga(kCliente, "A", "5.00", "", {{u"CliFor"_s, 2}});  // party 2: collected
    // Party 1 is found once, through its credit row. Its debit row looks for suppliers' invoices
    // and none is stored. Party 2 has the same kind of invoice, but its DataIvaSospesa is filled
    // and so it is left out.
    EXPECT_EQ(AnagraficheIvaSospesa(doc()), QVector<int>{1});
    Globale::Ente().GestIVA.clear();
    EXPECT_TRUE(AnagraficheIvaSospesa(doc()).isEmpty());
}

// --- "Salva" of the window ------------------------------------------------------------

// The elaboration window of the suspended VAT, as the year-end subsystem offers it.
struct ElaborazioniProva : ServiziElaborazioni {
    // One element for each call, in order, so a test sees both which party was opened and that it
    // was opened once.
    QList<int> ivaSospesa;
    std::optional<ContoCreato> Elaborazione(QWidget*, int) override { return std::nullopt; }
    void ElaborazioneIvaSospesa(QWidget*, int CliForIvaS) override { ivaSospesa << CliForIvaS; }
};

// Follows the window through its steps: Nuovo opens the head, the first Conferma leads to the
// rows, the second to the allocation, and Salva returns to browsing. The tests below take the same
// path and stop at the point they examine.
TEST_P(SalvaRegistrazione, TheWindowSavesShowsTheOutcomeAndFindsTheEntry) {
    testata(57);
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/01/2024"_s);
    w<QLineEdit>("txtDescrizione")->setText(u"Giroconto"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Righe);
    // From here riga() writes into the document held by the window. Without this the rows would go
    // to the fixture's own document and the window would have none to confirm.
    bersaglio_ = &f.documento();
    riga(kPatrimonio, "D", "50.00");
    riga(kIvaVendite, "A", "50.00");
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    // Clears what the earlier steps may have asked, so that the texts compared next come from
    // Salva alone.
    prompt_->clear();

    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts().join(u"|"_s).toStdString(),
              "Prima Nota aggiornata correttamente\r\nRegistrazione nr.58\r\n");
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Browse);
    EXPECT_FALSE(pulsante("Salva")->isEnabled());
    EXPECT_TRUE(numeri().contains(58));
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2024 AND NumReg = 58"_s), 2);
}

TEST_P(SalvaRegistrazione, ARefusedRenumberingKeepsTheAllocationStep) {
    // Both entries are given balanced rows, so that 40 can be opened and taken through the rows
    // step, and 41 is really taken.
    for (int n : {40, 41}) {
        testata(n);
        rigaPN(n, 1, kPatrimonio, "D", "10");
        rigaPN(n, 2, kIvaVendite, "A", "10");
    }
    ::frmPN& f = finestra();
    apri(40);
    f.Toolbar_ButtonClick(u"Modifica"_s);
    w<QLineEdit>("txtNumRegNew")->setText(u"41"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    // The second Conferma leaves the rows for the allocation step. The taken number is not refused
    // on the way there, but by the save.
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Ripartizione) << prompt_->texts().join(u"|"_s).toStdString();
    prompt_->clear();

    f.Toolbar_ButtonClick(u"Salva"_s);
    // The engine's own warning only.
    EXPECT_EQ(prompt_->texts().join(u"|"_s).toStdString(), "Attenzione, registrazione nr.41 già presente!");
    // The window stays where it was with Salva still enabled, so the user can try again without
    // going through the steps once more.
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    EXPECT_TRUE(pulsante("Salva")->isEnabled());
}

TEST_P(SalvaRegistrazione, AnUnbalancedTabStopsTheSaveAndComesToTheFront) {
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1, FlMovFin = 0 WHERE Mastro = 60"_s);
    Globale::Esercizio().GestCdC = true;
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/01/2024"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    bersaglio_ = &f.documento();
    // The cost account now moves cost centres and nothing has been allocated to them, so its whole
    // 10.00 is out of balance.
    riga(kCosto, "D", "10.00");
    riga(kPatrimonio, "A", "10.00");
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    // Another tab is put in front on purpose. The move to index 3 after the refusal can then only
    // come from the save.
    schede()->setCurrentIndex(2);
    prompt_->clear();

    f.Toolbar_ButtonClick(u"Salva"_s);
    EXPECT_EQ(prompt_->texts().join(u"|"_s).toStdString(),
              "Attenzione, i Centri di Costo non quadrano per € 10,00");
    EXPECT_EQ(schede()->currentIndex(), 3);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 0);
}

TEST_P(SalvaRegistrazione, ACollectionFromACustomerWithSuspendedVatOpensItsElaboration) {
    Globale::Ente().GestIVA = u"M"_s;
    // The invoice has suspended VAT and no DataIvaSospesa, so it counts as not yet collected. It
    // also takes number 1, which makes the saved entry number 2.
    testa(1, QDate(2024, 1, 2), u"Fattura"_s,
          {{u"RegIVA"_s, 1}, {u"FlagCF"_s, u"C"_s}, {u"CliFor"_s, 2}, {u"FlIvaSospesa"_s, 1}});
    auto elaborazioni = std::make_shared<ElaborazioniProva>();
    // Puts the recording service in use for as long as this object lives, so it must exist before
    // Salva is pressed and last until the checks are done.
    Servizi::InUso<ServiziElaborazioni> uso(elaborazioni);
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/01/2024"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    bersaglio_ = &f.documento();
    riga(kPatrimonio, "D", "10.00");
    riga(kCliente, "A", "10.00", "", {{u"CliFor"_s, 2}});
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    prompt_->clear();

    f.Toolbar_ButtonClick(u"Salva"_s);
    // Two separate prompts, joined by the bar: first the outcome of the save, then the notice
    // about the party. The elaboration opens after a save that has already succeeded, and the
    // window is back to browsing at the end.
    EXPECT_EQ(
        prompt_->texts().join(u"|"_s).toStdString(),
        "Prima Nota aggiornata correttamente\r\nRegistrazione nr.2\r\n|Esistono fatture non saldate con IVA "
        "in sospensione per l'anagrafica 2 - Cliente Due");
    EXPECT_EQ(elaborazioni->ivaSospesa, QList<int>{2});
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Browse);
}

// Gives every TEST_P above its parameters: each one runs once for each kind, under a name made by
// KindName. Without it they would have no value to run with.
INSTANTIATE_TEST_SUITE_P(Kinds, SalvaRegistrazione, SORVANE_BOTH_KINDS, KindName());

}  // namespace
