// A stored entry loaded into the journal entry window and saved again without a
// change writes every table back as it was: the entry's own rows, its links, the
// commitments, assessments and orders it names, with their keys and numbers.

#include "common/run/Servizi.h"
#include "common/testing/StampaValori.h"
#include "journal/claPN.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/SalvataggioRegistrazione.h"
#include "journal_window/tests/RegistrazioniPNProva.h"
#include "orders/ServiziOrdiniRegistrati.h"

#include <algorithm>
#include <functional>

namespace {

using namespace Qt::StringLiterals;
using prova::ContoProva;
using prova::importo;
using prova::kBanca;
using prova::kCliente;
using prova::kCosto;
using prova::kFornitore;
using prova::kIvaAcquisti;
using prova::kPatrimonio;
using prova::kRicavo;

// Every table a save of the window touches.
const char* const kTabelle[] = {"PrimaNotaTesta", "PrimaNotaRighe",    "PrimaNotaIVA",      "PrimaNotaCdC",
                                "PrimaNotaScad",  "PrimaNotaRigheRif", "PrimaNotaFin",      "Impegni",
                                "ImpegniRighe",   "Accertamenti",      "AccertamentiRighe", "Mandati",
                                "MandatiRighe",   "Reversali",         "ReversaliRighe"};

// Stores the documents an entry can refer to, builds entries straight through the engine and
// compares the tables as text. The numbers are tied together: link, impegno, accertamento and
// ordine name the very commitment, assessments and orders that SetUp inserts, so a number changed
// in one place has to change in the other. fotografia and differenze then judge a save by the rows
// it leaves, not by what the document holds in memory.
class AndataRitorno : public prova::RegistrazioniPN {
  public:
    void SetUp() override {
        RegistrazioniPN::SetUp();
        // A skip raised in the base SetUp only returns from that method, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        claEsercizio& es = Globale::Esercizio();
        // Both switches are on because the cases store due dates and cost-centre shares, which
        // must be there to be read back and written again.
        es.GestEC = true;
        es.GestCdC = true;
        c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro = 60"_s);
        // Commitment 7 of party 1 (row 1, chapter U 1.1.1) with payment order 3 on it.
        inserisci(u"Impegni"_s, {{u"Anno"_s, 2024},
                                 {u"NumReg"_s, 7},
                                 {u"DataReg"_s, QDate(2024, 1, 2)},
                                 {u"Descrizione"_s, u"Acquisto arredi"_s},
                                 {u"CliFor"_s, 1},
                                 {u"FlResiduo"_s, 0},
                                 {u"FlChiuso"_s, 0}});
        // Row 1 on chapter 1.1.1 is what impegno() writes into a link. The 1000 leaves room for
        // the amounts of 100 the cases put on it.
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
        // Assessments 8 and 9 with collection orders 5 and 6 on them.
        for (const int n : {8, 9}) {
            inserisci(u"Accertamenti"_s, {{u"Anno"_s, 2024},
                                          {u"NumReg"_s, n},
                                          {u"DataReg"_s, QDate(2024, 1, 3)},
                                          {u"Descrizione"_s, u"Canoni"_s},
                                          {u"CliFor"_s, 2},
                                          {u"FlResiduo"_s, 0},
                                          {u"FlChiuso"_s, 0}});
            // Kind E with the same chapter numbers, as accertamento() writes them.
            inserisci(u"AccertamentiRighe"_s, {{u"Anno"_s, 2024},
                                               {u"NumReg"_s, n},
                                               {u"Progressivo"_s, 1},
                                               {u"Tipo"_s, u"E"_s},
                                               {u"Titolo"_s, 1},
                                               {u"Categoria"_s, 1},
                                               {u"Capitolo"_s, 1},
                                               {u"Voce"_s, 0},
                                               {u"DataAcc"_s, QDate(2024, 1, 3)},
                                               {u"Accertato"_s, QVariant(importo("500"))}});
            // n - 3 pairs assessment 8 with order 5 and assessment 9 with order 6; party 2 is the
            // one the collection cases use.
            ordineDi(u"Reversali"_s, n - 3, 2, u"Accertamento"_s, n);
        }
        // Comes after the commitment, which the order's row names.
        ordineDi(u"Mandati"_s, 3, 1, u"Impegno"_s, 7);
    }
    // Order numero of series 1 on the bank, with its row on row 1 of the document.
    void ordineDi(const QString& t, int numero, int cliFor, const QString& documento, int numDoc) {
        // The table name alone decides the kind: Mandati is a payment, anything else is handled as
        // a collection.
        const bool mandato = t == u"Mandati";
        inserisci(t, {{u"Anno"_s, 2024},
                      {u"Serie"_s, 1},
                      {u"NumReg"_s, numero},
                      {u"DataReg"_s, QDate(2024, 3, 5)},
                      {u"Descrizione"_s, mandato ? u"Pagamento"_s : u"Incasso"_s},
                      {u"CliFor"_s, cliFor},
                      {u"Mastro"_s, kBanca.m},
                      {u"Conto"_s, kBanca.c},
                      {u"Partita"_s, kBanca.p},
                      {u"FlChiuso"_s, 0}});
        // The suffix completes the column names of the order's row: AnnoI and ProgressivoI point
        // at a commitment, AnnoA and ProgressivoA at an assessment.
        const QString suffisso = mandato ? u"I"_s : u"A"_s;
        // The amounts equal those of the entries that use the orders, 100 for the payment and 50
        // for a collection.
        inserisci(t + u"Righe"_s, {{u"Anno"_s, 2024},
                                   {u"Serie"_s, 1},
                                   {u"NumReg"_s, numero},
                                   {u"Importo"_s, QVariant(importo(mandato ? "100" : "50"))},
                                   {u"Anno"_s + suffisso, 2024},
                                   {documento, numDoc},
                                   {u"Progressivo"_s + suffisso, 1}});
    }

    // Every row of the tables as text, sorted. Left out: the stamps of a change
    // (who and when, and the save counter that tells a stale copy), and the number the database gives each
    // due-date row when it is written (nothing refers to it; the rows keep their order).
    QStringList fotografia() {
        // Reads whole tables and not just the entry under test, so a save that disturbs another
        // entry or a linked document shows up too.
        QStringList out;
        for (const char* t : kTabelle) {
            const QString tabella = QString::fromLatin1(t);
            db::Query q = c().query(u"SELECT * FROM "_s + tabella);
            QStringList righe;
            while (q.next()) {
                QStringList campi;
                for (int i = 0; i < q.columnCount(); ++i) {
                    const QString nome = q.columnName(i);
                    // The prefix leaves out every column whose name begins with Mod, in any case.
                    // A new column named that way would go unchecked.
                    if (nome.startsWith(u"Mod"_s, Qt::CaseInsensitive) ||
                        nome.compare(u"Revisione"_s, Qt::CaseInsensitive) == 0 ||
                        (tabella == u"PrimaNotaScad" && nome.compare(u"Riga"_s, Qt::CaseInsensitive) == 0))
                        continue;
                    // Null is written as ~ so that a null turned into an empty text or a zero
                    // counts as a difference.
                    campi << nome + u'=' + (q.value(i).isNull() ? u"~"_s : q.value(i).toString());
                }
                // The table's name in front keeps rows of different tables apart and tells where a
                // difference lies.
                righe << QString::fromLatin1(t) + u": "_s + campi.join(u' ');
            }
            // The query asks for no order, so the database may return the rows in a different one
            // after a save. Sorting makes the two pictures comparable.
            righe.sort();
            out << righe;
        }
        return out;
    }

    // The rows only before ("- ") and only after ("+ ").
    static QStringList differenze(const QStringList& prima, const QStringList& dopo) {
        // A row that changed appears twice, with its old text under "- " and its new text under "+
        // ", which shows the altered column in the failure message.
        QStringList out;
        for (const QString& r : prima)
            if (!dopo.contains(r)) out << u"- "_s + r;
        for (const QString& r : dopo)
            if (!prima.contains(r)) out << u"+ "_s + r;
        return out;
    }

    // An entry of 2024 built as a posting path builds it and saved by the engine.
    struct Voce {
        // The defaults let a case list just what it needs: {kBanca, "A", "100"} is a credit row of
        // 100 without party, VAT code or chapter.
        ContoProva k;
        const char* segno;
        const char* imp;
        int cliFor = 0;
        const char* codIVA = "";
        const char* tipo = "";  // chapter 1.1.1 of this kind
        bool movFin = true;     // the chapter moved financially
    };
    // Fills the heading, then the rows, then lets altro add VAT, due dates, shares and links, and
    // saves. Returns the number the heading carries after the save, which the callers check to be
    // above zero before they go on.
    int salva(const QVariantMap& testa, const QVector<Voce>& voci, const std::function<void(claPN&)>& altro) {
        claPN pn;
        claPNTesta& t = pn.Testa();
        t.flNew = true;
        t.Anno = 2024;
        t.DataReg = QDate(2024, 3, 20);
        t.Descrizione = u"Registrazione"_s;
        for (auto it = testa.begin(); it != testa.end(); ++it) {
            // Keys outside this list are passed over without a word, so a heading field new to a
            // case needs its own line here.
            const QString& k = it.key();
            if (k == u"RegIVA") t.RegIVA = it.value().toInt();
            if (k == u"FlagCF") t.FlagCF = it.value().toString();
            if (k == u"TipProt") t.TipProt = it.value().toString();
            if (k == u"NumProt") t.NumProt = it.value().toInt();
            if (k == u"CliFor") t.CliFor = it.value().toInt();
            if (k == u"NumDoc") t.NumDoc = it.value().toString();
            if (k == u"DataDoc") t.DataDoc = it.value().toDate();
            if (k == u"Causale") t.Causale = it.value().toString();
            if (k == u"NumOrdPag") t.NumOrdPag = it.value().toInt();
            // Amounts travel as text, "122" and not 122.0, and so never pass through a floating
            // point number.
            if (k == u"TotDoc") t.TotDoc = importo(it.value().toByteArray().constData());
            if (k == u"TotIVA") t.TotIVA = importo(it.value().toByteArray().constData());
        }
        // The reference number of a VAT entry as the window writes it.
        if (t.RegIVA != 0) t.DataProt = t.DataReg, t.NumRif = u"0"_s;
        int n = 0;
        for (const Voce& v : voci) {
            claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
            r.Anno = 2024;
            // Rows are numbered from 1 in the order of the list.
            r.Riga = ++n;
            r.Mastro = v.k.m, r.Conto = v.k.c, r.Partita = v.k.p;
            r.Segno = QString::fromLatin1(v.segno);
            r.Importo = importo(v.imp);
            r.CliFor = v.cliFor;
            r.CodIVA = QString::fromLatin1(v.codIVA);
            // An empty kind leaves the chapter fields and FlMovFin as AddNew made them, so movFin
            // has an effect only together with tipo.
            if (*v.tipo) {
                r.Tipo = QString::fromLatin1(v.tipo);
                r.Titolo = r.Categoria = r.Capitolo = 1;
                r.FlMovFin = v.movFin;
            }
        }
        // Runs last before the save, when the heading and rows are complete; an empty function is
        // allowed.
        if (altro) altro(pn);
        QString msg;
        // An EXPECT because the method returns a value, where an ASSERT would not compile. The
        // engine's message and the prompts are printed, as either may hold the reason.
        EXPECT_EQ(pn.Salva(msg), EsitoPN::Fatto)
            << msg.toStdString() << prompt_->texts().join(u" | "_s).toStdString();
        return pn.Testa().NumReg;
    }
    // A link of the entry to commitment 7 or assessment 8, row 1, with the chapter
    // the window gives it.
    static claPNRigaF& link(claPN& pn, const char* imp, int cliFor, const ContoProva& contoCF) {
        // The reference points into the entry's collection and the caller goes on filling it. Each
        // case finishes with one link before it adds another.
        claPNRigaF& l = pn.RigheF().Item(pn.RigheF().AddNew());
        l.Anno = 2024;
        l.Importo = importo(imp);
        l.CliFor = cliFor;
        l.MastroCF = contoCF.m, l.ContoCF = contoCF.c, l.PartitaCF = contoCF.p;
        return l;
    }
    // Names the commitment and its chapter together, both matching the row stored by SetUp.
    static void impegno(claPNRigaF& l) {
        l.Impegno.Anno = 2024, l.Impegno.Numero = 7, l.Impegno.Progressivo = 1;
        l.Tipo = u"U"_s, l.Titolo = l.Categoria = l.Capitolo = 1;
    }
    // Points at assessment 8; the case on 9 changes the number afterwards.
    static void accertamento(claPNRigaF& l) {
        l.Accertamento.Anno = 2024, l.Accertamento.Numero = 8, l.Accertamento.Progressivo = 1;
        l.Tipo = u"E"_s, l.Titolo = l.Categoria = l.Capitolo = 1;
    }
    // The orders' totals the save stores.
    Servizi::InUso<ServiziOrdini> ordini_{std::make_shared<ServiziOrdiniRegistrati>()};

    // The conditional selects the field that is assigned, so one body serves both kinds: order 3
    // for a payment, order 5 for a collection. The bank account is the one ordineDi stores on the
    // order.
    static void ordine(claPNRigaF& l, bool mandato) {
        (mandato ? l.Mandato.Anno : l.Reversale.Anno) = 2024;
        (mandato ? l.Mandato.Serie : l.Reversale.Serie) = 1;
        (mandato ? l.Mandato.Numero : l.Reversale.Numero) = mandato ? 3 : 5;
        l.Mastro = kBanca.m, l.Conto = kBanca.c, l.Partita = kBanca.p;
    }
};

// Each case goes through save, picture, load, save, compare. The cases run one after another on
// the same database, so the entries of earlier cases are still there and are compared as well.
TEST_P(AndataRitorno, AnEntryLoadedAndSavedAgainWritesEveryTableAsItWas) {
    struct Caso {
        const char* nome;
        std::function<int(AndataRitorno&)> registra;
    };
    const Caso casi[] = {
        {"purchase invoice with VAT, due dates and the commitment it liquidates",
         [](AndataRitorno& t) {
             // The heading agrees with the rows: 100 of cost plus 22 of VAT on the debit side, 122
             // to the supplier on the credit side.
             return t.salva(
                 {{u"RegIVA"_s, 2},
                  {u"FlagCF"_s, u"F"_s},
                  {u"TipProt"_s, u"F"_s},
                  {u"NumProt"_s, 1},
                  {u"CliFor"_s, 1},
                  {u"NumDoc"_s, u"A/12"_s},
                  {u"DataDoc"_s, QDate(2024, 3, 18)},
                  {u"Causale"_s, u"FA"_s},
                  {u"NumOrdPag"_s, 4},
                  {u"TotDoc"_s, "122"},
                  {u"TotIVA"_s, "22"}},
                 {{kCosto, "D", "100", 0, "22", "U"}, {kIvaAcquisti, "D", "22"}, {kFornitore, "A", "122", 1}},
                 [](claPN& pn) {
                     // 22 per cent of 100 gives the 22 that the VAT account row and TotIVA carry.
                     claPNRigaIVA& v = pn.RigheIVA().Item(pn.RigheIVA().AddNew());
                     v.Anno = 2024, v.CodIVA = u"22"_s, v.Aliquota = importo("22");
                     v.Imponibile = importo("100"), v.Imposta = importo("22");
                     // Two instalments, on 30 April and 31 May: the day also picks the month. 61
                     // and 61 make up the 122 of the document.
                     for (const auto& [giorno, imp] : {std::pair{30, "61"}, std::pair{31, "61"}}) {
                         claPNRigaEC& e = pn.RigheEC().Item(pn.RigheEC().AddNew());
                         e.CliFor = 1, e.Anno = 2024, e.Partita = 15, e.Segno = u"A"_s;
                         e.DataSca = QDate(2024, giorno == 30 ? 4 : 5, giorno);
                         e.Importo = importo(imp);
                         e.CodPag = u"30"_s;
                     }
                     // One share gives the whole 100 of the cost row to centre 4.
                     claPNRigaCdC& q = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
                     q.Anno = 2024, q.Riga = 1, q.Mastro = kCosto.m, q.Conto = kCosto.c;
                     q.Partita = kCosto.p, q.CodCdC1 = 4, q.Segno = u"D"_s, q.Importo = importo("100");
                     // The link names the commitment and no order, since the invoice is not paid
                     // by this entry.
                     impegno(link(pn, "100", 1, kFornitore));
                 });
         }},
        {"payment of a commitment with an order on one financial row",
         [](AndataRitorno& t) {
             // Commitment and order sit on the same link, so the reload must keep them on one row.
             return t.salva({}, {{kFornitore, "D", "100", 1}, {kBanca, "A", "100"}}, [](claPN& pn) {
                 claPNRigaF& l = link(pn, "100", 1, kFornitore);
                 impegno(l);
                 ordine(l, true);
             });
         }},
        {"shares of cost centres",
         [](AndataRitorno& t) {
             return t.salva(
                 {}, {{kCosto, "D", "100", 0, "", "U", false}, {kPatrimonio, "A", "100"}}, [](claPN& pn) {
                     // cdc - 3 numbers the shares 1 and 2 for centres 4 and 5, and 60 plus 40
                     // covers the row of 100. The row has a chapter but movFin is false, a
                     // combination that must also survive.
                     for (const auto& [cdc, imp] : {std::pair{4, "60"}, std::pair{5, "40"}}) {
                         claPNRigaCdC& q = pn.RigheCdC().Item(pn.RigheCdC().AddNew());
                         q.Anno = 2024, q.Riga = cdc - 3, q.Mastro = kCosto.m, q.Conto = kCosto.c;
                         q.Partita = kCosto.p, q.CodCdC1 = cdc, q.Segno = u"D"_s, q.Importo = importo(imp);
                     }
                 });
         }},
        {"collection of an assessment with an order",
         [](AndataRitorno& t) {
             // Here the assessment and the order are on two links of 50 each, which must not be
             // merged into one.
             return t.salva({}, {{kBanca, "D", "50"}, {kRicavo, "A", "50", 0, "", "E"}}, [](claPN& pn) {
                 accertamento(link(pn, "50", 2, kCliente));
                 ordine(link(pn, "50", 2, kCliente), false);
             });
         }},
        {"collection of an assessment with an order on one financial row",
         [](AndataRitorno& t) {
             // The counterpart of the case above: a single link holds both the assessment and its
             // order.
             return t.salva({}, {{kBanca, "D", "50"}, {kCliente, "A", "50", 2}}, [](claPN& pn) {
                 claPNRigaF& l = link(pn, "50", 2, kCliente);
                 accertamento(l);
                 // The helpers fill in assessment 8 and order 5; both are replaced with 9 and 6,
                 // so this case does not share documents with the one before it.
                 l.Accertamento.Numero = 9;
                 // The kind is emptied while the chapter numbers stay at 1, so the case also
                 // covers a link without a kind.
                 l.Tipo.clear();
                 ordine(l, false);
                 l.Reversale.Numero = 6;
             });
         }},
    };
    // An ASSERT that fails ends the whole test, so the cases after it do not run.
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        const int numReg = k.registra(*this);
        ASSERT_GT(numReg, 0);
        // Taken after the engine's own save: the reference is what the engine stored, and no
        // expected values are written by hand.
        const QStringList prima = fotografia();

        DocumentoPN d;
        // Emptied so that the check below sees just what the load says; a sound entry must load
        // without any message.
        prompt_->clear();
        ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, numReg), CaricamentoPN::Esito::Caricata);
        EXPECT_EQ(prompt_->texts(), QStringList());
        // The loaded entry is saved as a change of an existing one.
        d.flModifica = true;
        const EsitoSalvaRegistrazione e = SalvaRegistrazione(d);
        ASSERT_EQ(e.esito, EsitoPN::Fatto) << e.Msg.toStdString();
        EXPECT_EQ(differenze(prima, fotografia()), QStringList());
        // A second load and save finds the same again.
        DocumentoPN d2;
        // Starts from an empty document and is held against the first picture, so a value that
        // drifts only on the second round is caught as well.
        ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d2, 2024, numReg), CaricamentoPN::Esito::Caricata);
        d2.flModifica = true;
        ASSERT_EQ(SalvaRegistrazione(d2).esito, EsitoPN::Fatto);
        EXPECT_EQ(differenze(prima, fotografia()), QStringList());
    }
}

// Loading must succeed with a warning. The save may then go either way, but it must be whole:
// written with its link intact, or refused with a reason and no table changed.
TEST_P(AndataRitorno, AnOrderRowOnAMissingCommitmentIsNamedAndNothingHalfIsSaved) {
    const int numReg = salva({}, {{kFornitore, "D", "100", 1}, {kBanca, "A", "100"}}, [](claPN& pn) {
        claPNRigaF& l = link(pn, "100", 1, kFornitore);
        impegno(l);
        ordine(l, true);
    });
    ASSERT_GT(numReg, 0);
    // The commitment's row went (as a repair outside the program would leave it).
    c().exec(u"DELETE FROM ImpegniRighe WHERE NumReg = 7"_s);
    c().exec(u"DELETE FROM Impegni WHERE NumReg = 7"_s);
    // Taken after the deletions, so the missing commitment belongs to the state a refused save
    // must leave.
    const QStringList prima = fotografia();

    DocumentoPN d;
    prompt_->clear();
    ASSERT_EQ(CaricamentoPN::CaricaRegistrazione(d, 2024, numReg), CaricamentoPN::Esito::Caricata);
    // One message in all, and the load still counts as done.
    ASSERT_EQ(prompt_->texts().size(), 1);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, i collegamenti finanziari della registrazione fanno riferimento a documenti "
              u"inesistenti:\r\nRiga 1: Impegno n. 7 riga 1 inesistente"_s);
    d.flModifica = true;
    const EsitoSalvaRegistrazione e = SalvaRegistrazione(d);
    if (e.esito == EsitoPN::Fatto) {
        // Written, then whole: the order keeps its link on the one row.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = ? AND Impegno = 7 AND "
                                u"Mandato = 3"_s,
                                {numReg}),
                  1);
        // One row in total: the link was not split into a row for the commitment and another for
        // the order.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaFin WHERE NumReg = ?"_s, {numReg}), 1);
    } else {
        // The load has already left one message. An empty Msg with still one prompt would
        // therefore be a refusal nobody explained.
        EXPECT_FALSE(e.Msg.isEmpty() && prompt_->texts().size() == 1)
            << e.Msg.toStdString() << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(differenze(prima, fotografia()), QStringList());
    }
}

// Runs both tests on each kind of database, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, AndataRitorno, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
