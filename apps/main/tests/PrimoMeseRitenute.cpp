// The first-month day's professional: where the withheld tax is booked, the
// collaboration type that says how the body withholds tax from him, his
// registry with the withholding data, his fee on a commitment of the expense
// chapter, posted in the journal with the withholding computed, paid by an
// order net of the withholding, the tax's remittance recorded in the register
// of withholdings and the year's certificate printed and read back.

#include "apps/main/tests/PrimoMese.h"
#include "common/values/TestoEuro.h"

namespace primo_mese {

namespace {

// Plays a user at the program's windows, clicking and typing, then queries the database to check
// what each save wrote. The methods form a chain: the tax's income item is picked by the
// collaboration type, which the registry and the invoice pick in turn, and the order, the register
// and the certificate build on that invoice. Three members carry the numbers along:
// professionista_, impegnoProfessionista_ and parcella_, each filled by the step that creates the
// record and read by later ones. Run out of order, a step finds no record to choose or a number
// not yet set.
const QString kProfessionista = u"Bianchi Mario"_s;
const QString kCodiceFiscaleProfessionista = u"BNCMRA80A01H501A"_s;
const QString kPartitaIvaProfessionista = u"07654321095"_s;
// The same constant is typed as the type's description and later sought in the lists, so the two
// cannot drift apart.
const QString kCollaborazione = u"Professionisti"_s;
const QString kDescrizioneImpegno = u"Consulenza legale dello studio Bianchi"_s;
// Besides being typed as the item's description, this text is what the account and the
// collaboration type use to pick the item, so both point to the same one.
const QString kVoceRitenute = u"Ritenute erariali su compensi"_s;

}  // namespace

// Where the withheld tax goes: an income item of its own in the financial
// chart (a title of clearing items, its category, chapter and item), and the
// debt to the treasury in the economic chart, a sub-account that moves it.
void PrimoMese::contiRitenute() {
    // The numbers typed here are fixed points for the rest: the item is title 2, category 1,
    // chapter 1, item 1, and later checks on the collaboration type and the assessment look for
    // type E and title 2.
    passo(u"Capitolo e conto delle ritenute erariali"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Piano dei Conti Finanziario"_s}, u"frmPdcF"_s);
    auto* g = Utente::trova<Grid>(u"dbgPdcF"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(g, {{u"Tipo"_s, u"E"_s, u"Entrate"_s},
             {u"Natura"_s, u"c"_s, u"correnti"_s},
             {u"Titolo"_s, u"2"_s, {}},
             {u"Descrizione"_s, u"Partite di giro"_s, {}}});
    salva(w);
    // The order matters, from the upper level to the lower: each pass adds a row beneath the one
    // before, so the key grows from 2 to 2.1, 2.1.1 and 2.1.1.1. The level's name serves twice, as
    // the entry of the context menu and as the column that takes the number 1.
    const std::pair<const char*, QString> sotto[] = {
        {"Categoria", u"Ritenute"_s}, {"Capitolo", u"Ritenute erariali"_s}, {"Voce", kVoceRitenute}};
    for (const auto& [livello, descrizione] : sotto) {
        Utente::menuContestuale(g, QString::fromLatin1(livello));
        riga(g, {{QString::fromLatin1(livello), u"1"_s, {}}, {u"Descrizione"_s, descrizione, {}}});
        // Saved inside the loop, so that a level is stored before the menu is asked for the next
        // one below it.
        salva(w);
    }
    chiudi(w);
    // Reading by the whole key proves the nesting: had a level been added beside its parent
    // instead of under it, no row would have this description at 2.1.1.1.
    EXPECT_EQ(ente()
                  .scalar(u"SELECT Descrizione FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 2 AND "
                          u"Categoria = 1 AND Capitolo = 1 AND Voce = 1"_s)
                  .toString(),
              kVoceRitenute);
    // The two variables are used again for the economic chart; the grid must be looked up anew,
    // since the one found before belonged to the window just closed.
    w = apri({u"Tabelle"_s, u"Piano dei Conti Economico/Patrimoniale"_s}, u"frmPdcEP"_s);
    g = Utente::trova<Grid>(u"dbgPdcEP"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    riga(g, {{u"Mastro"_s, u"46"_s, {}},
             {u"Flag"_s, u"P"_s, u"PASSIVITA`"_s},
             {u"Descrizione"_s, u"Debiti per ritenute"_s, {}}});
    salva(w);
    Utente::menuContestuale(g, u"Conto"_s);
    riga(g, {{u"Conto"_s, u"1"_s, {}}, {u"Descrizione"_s, u"Erario c/ritenute"_s, {}}});
    salva(w);
    Utente::menuContestuale(g, u"Partita"_s);
    riga(g, {{u"Partita"_s, u"1"_s, {}}, {u"Descrizione"_s, u"Ritenute erariali da versare"_s, {}}});
    // The tick says that the account moves the financial chart, and the item chosen next says
    // where. Both end up on the account's own row, which is why the query below finds the flag,
    // the type and the title together.
    Utente::spunta(g, u"FlMovFin"_s);
    voceDaPulsante(g, kVoceRitenute);
    salva(w);
    db::Query q = ente().query(
        u"SELECT FlMovFin, Tipo, Titolo FROM PianoDeiContiEP WHERE Mastro = 46 AND Conto = 1 AND Partita = 1"_s);
    richiedi(q.next(), u"il conto delle ritenute non è registrato"_s);
    EXPECT_TRUE(q.flag(u"FlMovFin"_s));
    EXPECT_EQ(q.text(u"Tipo"_s), u"E"_s);
    EXPECT_EQ(q.value(u"Titolo"_s).toInt(), 2);
    chiudi(w);
    // The year's forecast of the item, 5.000,00 of competence and of cash.
    w = apri({u"Gestione"_s, u"Finanziaria"_s, u"Preventivo Finanziario Gestionale"_s}, u"frmPrevFinGest"_s);
    g = Utente::trova<Grid>(u"dbgPrevFinGest"_s, w);
    // From here to the end of the method this number hides the helper of the same name that fills
    // a row, so the forecast's cells are filled with single keystrokes and the cell helper. The
    // value -1 stands for "not found".
    int riga = -1;
    for (int r = 0; r < Utente::righe(g) && riga < 0; ++r)
        if (Utente::testoCella(g, r, u"Tit."_s) == u"2") riga = r;
    if (riga < 0) {
        // On failure the message lists title and chapter of the rows that were there, for example
        // "1/1, 1/2", so that the log alone tells what the forecast showed.
        QStringList viste;
        for (int r = 0; r < Utente::righe(g); ++r)
            viste << Utente::testoCella(g, r, u"Tit."_s) + u"/"_s + Utente::testoCella(g, r, u"Cap."_s);
        interrompi(u"il preventivo non mostra il titolo delle partite di giro: "_s + viste.join(u", "_s));
    }
    Utente::cliccaCella(g, riga, u"Cap."_s);
    // The keys lead from the title's row to the band below it. The second Down is pressed only if
    // the first left the active row outside band 1, so the new forecast row is not asked for at
    // the wrong level.
    if (g->activeRow().isValid() && g->model().bandCount() > 2) {
        Utente::premi(Qt::Key_Right);
        Utente::premi(Qt::Key_Down);
        if (g->activeRow().band() != 1) Utente::premi(Qt::Key_Down);
    }
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    // Competence is typed in its cell and checked as shown; Tab then moves on to the cash amount,
    // which is typed wherever the focus has landed, so nothing may come between these lines.
    cella(g, u"Importo"_s, u"5000"_s, u"5.000,00"_s);
    Utente::premi(Qt::Key_Tab);
    Utente::scrivi(u"5000"_s);
    Utente::premi(Qt::Key_Return);
    salva(w);
    // The sum is taken over the whole title, so the check holds whatever chapter and item the new
    // row lies under, and would fail if a second row had been written.
    EXPECT_EQ(ente().scalarAmount(u"SELECT SUM(Importo) FROM PrevFinGest WHERE Anno = ? AND Tipo = 'E' AND "
                                  u"Titolo = 2"_s,
                                  {kOggi.year()}),
              Amount::fromUnits(5000));
    // The forecast is already saved when the window asks about the surplus or deficit, so the
    // question is answered no.
    chiudi(w, {{u"avanzo o disavanzo"_s, [this](QWidget* m) { no(m); }, false, true}});
}

// "Tabelle ▸ Collaborazioni Professionali": a new type with its code, the
// tribute 1040 from the list, a withholding of 20 % and the causal "A"
// (professional work) of the certificate; saved.
void PrimoMese::collaborazione() {
    // Needs the income item made by contiRitenute. The code 1 given here is the value later
    // expected in the CollProf column of the registry and of the invoice.
    passo(u"Collaborazione professionale con ritenuta d'acconto del 20 % e tributo 1040"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Collaborazioni Professionali"_s}, u"frmTabCollProf"_s);
    auto* g = Utente::trova<Grid>(u"dbgCollProf"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    // RA is a percentage, not an amount: 20 typed, 20,00 shown, and on a fee of 1.000,00 it gives
    // the 200,00 found from the invoice onwards.
    riga(
        g,
        {{u"Codice"_s, u"1"_s, {}},
         {u"Descrizione"_s, kCollaborazione, {}},
         {u"Tributo"_s, u"1040"_s, {}},
         {u"RA"_s, u"20"_s, u"20,00"_s},
         {u"Causale"_s, u"A"_s,
          u"A - prestazioni di lavoro autonomo rientranti nell'esercizio di arte o professione abituale"_s}});
    voceDaPulsante(g, kVoceRitenute);
    // Only the end of the cell is compared, because the description may be preceded by other text,
    // such as the item's number.
    EXPECT_TRUE(Utente::testoCellaAttiva(g, u"DesPdcF"_s).endsWith(kVoceRitenute))
        << Utente::testoCellaAttiva(g, u"DesPdcF"_s).toStdString();
    salva(w);
    db::Query q = ente().query(
        u"SELECT Descrizione, Tributo, RA, Causale, Tipo, Titolo FROM TabCollProf WHERE Codice = 1"_s);
    richiedi(q.next(), u"la collaborazione non è registrata"_s);
    EXPECT_EQ(q.text(u"Descrizione"_s), kCollaborazione);
    EXPECT_EQ(q.text(u"Tributo"_s), u"1040"_s);
    EXPECT_EQ(q.amount(u"RA"_s), Amount::fromUnits(20));
    // Trimmed before comparing, so that blanks stored around the one-letter causal do not count as
    // a difference.
    EXPECT_EQ(q.text(u"Causale"_s).trimmed(), u"A"_s);
    EXPECT_EQ(q.text(u"Tipo"_s), u"E"_s);
    EXPECT_EQ(q.value(u"Titolo"_s).toInt(), 2);
    chiudi(w);
}

// A natural person who works as a professional: name, seat, fiscal code and
// VAT number on the details; on "Dati Professionali" the withholding ticked and
// the collaboration type chosen, which brings its tribute and rate; saved.
void PrimoMese::professionista() {
    // Needs the collaboration type already saved, since it is chosen from a list by its
    // description.
    passo(u"Professionista soggetto a ritenuta con codice fiscale e partita IVA"_s);
    QWidget* w = apri({u"Tabelle"_s, u"Anagrafica Clienti e Fornitori"_s}, u"frmCliFor"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    const std::pair<const char*, QString> campi[] = {{"txtRagSoc", kProfessionista},
                                                     {"txtIndirizzo", u"Via Verdi 3"_s},
                                                     {"txtCAP", u"00100"_s},
                                                     {"txtLocalita", u"Roma"_s},
                                                     {"txtProvincia", u"RM"_s},
                                                     {"txtCodFisc", kCodiceFiscaleProfessionista},
                                                     {"txtPIVA", kPartitaIvaProfessionista}};
    for (const auto& [casella, testo] : campi) {
        // The typing names no box and goes to the one that has the focus, so the click must come
        // first for each field.
        Utente::clicca(QString::fromLatin1(casella), w);
        Utente::scrivi(testo);
    }
    Utente::clicca(u"chkFlPersonaFisica"_s, w);
    scheda(Utente::trova<QTabWidget>(u"tabCliFor"_s, w), u"Dati Professionali"_s);
    QWidget* spunta = Utente::trova(u"chkFlProfessionista"_s, w);
    // This page can be longer than its visible part, and a click needs a point that can be seen;
    // each control is therefore scrolled into view before it is used.
    scorriFinoA(spunta);
    Utente::clicca(spunta);
    QWidget* causale = Utente::trova(u"ucoCollProf"_s, w);
    scorriFinoA(causale);
    // The control found by name only wraps the list, so the combo box inside it is the one to
    // choose from.
    Utente::scegliDaLista(causale->findChild<QComboBox*>(), kCollaborazione);
    // Nobody typed the tribute or the rate in this window: finding 1040 and 20,00 shows that
    // choosing the type brought them.
    EXPECT_EQ(qobject_cast<QComboBox*>(Utente::trova(u"cmbTributo"_s, w))->currentText(), u"1040"_s);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(u"txtRitenuta"_s, w))->text(), u"20,00"_s);
    for (const auto& [casella, testo] :
         {std::pair{"txtCognome", u"Bianchi"_s}, std::pair{"txtNome", u"Mario"_s}}) {
        QWidget* c = Utente::trova(QString::fromLatin1(casella), w);
        scorriFinoA(c);
        Utente::clicca(c);
        // Selects whatever the box already holds, so that the typed text replaces it instead of
        // being added to it.
        Utente::premi(Qt::Key_A, Qt::ControlModifier);
        Utente::scrivi(testo);
    }
    salva(w);
    // The code is not typed by the user, so the record is found by name and its code kept in
    // professionista_ for the commitment, the invoice and the order.
    db::Query q = ente().query(
        u"SELECT Codice, CodFisc, Piva, FlProfessionista, CollProf, Tributo, Ritenuta FROM CliFor "
        u"WHERE RagSoc = ?"_s,
        {kProfessionista});
    richiedi(q.next(), u"il professionista non è registrato"_s);
    professionista_ = q.value(u"Codice"_s).toInt();
    EXPECT_EQ(q.text(u"CodFisc"_s), kCodiceFiscaleProfessionista);
    EXPECT_EQ(q.text(u"Piva"_s), kPartitaIvaProfessionista);
    EXPECT_TRUE(q.flag(u"FlProfessionista"_s));
    EXPECT_EQ(q.value(u"CollProf"_s).toInt(), 1);
    EXPECT_EQ(q.text(u"Tributo"_s), u"1040"_s);
    EXPECT_EQ(q.amount(u"Ritenuta"_s), Amount::fromUnits(20));
    chiudi(w);
}

// The professional's commitment on the expense item: header with the
// professional, then a detail of 1.000,00.
void PrimoMese::impegnoProfessionista() {
    // The helper receives impegnoProfessionista_ to fill with the new number and hands back the
    // window still open, which this method then closes. The professional's code must be known by
    // now.
    passo(u"Impegno per la parcella del professionista"_s);
    QWidget* w =
        nuovoImpegno(u"Bianchi"_s, professionista_, kDescrizioneImpegno, 1000, impegnoProfessionista_);
    // The commitment is for 1.000,00, the fee without its VAT, and that is also the amount the
    // invoice will liquidate on it, not the 1.220,00 of the document.
    EXPECT_EQ(ente().scalarAmount(u"SELECT SUM(Impegnato) FROM ImpegniRighe WHERE Anno = ? AND NumReg = ?"_s,
                                  {kOggi.year(), impegnoProfessionista_}),
              Amount::fromUnits(1000));
    chiudi(w);
}

// The professional's invoice in the purchase register: his fee of 1.000,00
// at 22 %, 1.220,00 in all; choosing him ticks the withholding and brings its
// rate; the rows give the withholding's base and its 200,00; the commitment
// is liquidated; saved.
void PrimoMese::parcella() {
    // The entry goes in stages, each confirmed before the next: the header, the three rows of
    // accounts, the commitment, then the save of the whole. The withholding's totals can be
    // checked only once the rows are in.
    passo(u"Parcella del professionista in prima nota con ritenuta d'acconto del 20 %"_s);
    QWidget* w = apri({u"Gestione"_s, u"Prima Nota"_s}, u"frmPN"_s);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, w));
    const QString oggi = kOggi.toString(u"dd/MM/yyyy"_s);
    campo(w, u"txtDataReg"_s, oggi);
    campo(w, u"txtDataDoc"_s, oggi);
    campo(w, u"txtNumDoc"_s, u"7/2026"_s);
    campo(w, u"txtDescrizione"_s, u"Parcella consulenza legale"_s);
    Utente::clicca(u"chkIVA"_s, w);
    Utente::scegliDaLista(Utente::trova(u"cmbIvaReg"_s, w), u"Registro acquisti"_s);
    campo(w, u"txtDataProt"_s, oggi);
    parte(w, u"Bianchi"_s);
    auto* ritenuta = qobject_cast<QAbstractButton*>(Utente::trova(u"chkRitenuta"_s, w));
    // The cast gives null if the control is not a button, so this is tested before its state is
    // read and the failure is reported with a message.
    richiedi(ritenuta && ritenuta->isChecked(), u"il professionista non spunta la ritenuta d'acconto"_s);
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(u"txtRitenuta"_s, w))->text(), u"20,00"_s);
    QWidget* causale = Utente::trova(u"ucoCollProf"_s, w);
    // The list is touched only when the professional's choice did not already bring his
    // collaboration type.
    if (causale->findChild<QComboBox*>()->currentText() != kCollaborazione)
        Utente::scegliDaLista(causale->findChild<QComboBox*>(), kCollaborazione);
    EXPECT_EQ(qobject_cast<QComboBox*>(Utente::trova(u"cmbTributo"_s, w))->currentText(), u"1040"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, w)); }, {});
    auto* righe = Utente::trova<Grid>(u"dbgRighe"_s, w);
    richiedi(Utente::righe(righe) == 1, u"la riga del professionista non è proposta"_s);
    // Works on the active row, so the caller must have the right row active. The name is typed and
    // Return looks it up; should the search window open, a second Return takes its proposal. The
    // text then shown, number and description, is compared with the one expected.
    auto conto = [&](const QString& nome, const QString& atteso) {
        Utente::cliccaCellaAttiva(righe, u"DesPdcEP"_s);
        Utente::scrivi(nome);
        Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                          {{u"ricerca del conto"_s, [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
        EXPECT_EQ(Utente::testoCellaAttiva(righe, u"DesPdcEP"_s), atteso);
    };
    // A cell given by row number is named by its column's heading, while a cell of the active row
    // is named by the column's key, DesPdcEP; the two names mean the same column.
    Utente::cliccaCella(righe, 0, u"Piano dei Conti Economico/Patrimoniale"_s);
    conto(u"Fornitori"_s, u"40.1.1 - Fornitori"_s);
    // The supplier's row carries the whole document, and the two debit rows that follow must
    // balance it: 1.000,00 of cost plus 220,00 of VAT make 1.220,00.
    cella(righe, u"Importo"_s, u"1220"_s, u"1.220,00"_s);
    QWidget* barraRighe = Utente::trova(u"ucoToolbarRighe"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraRighe));
    conto(u"Cancelleria"_s, u"60.1.1 - Cancelleria"_s);
    cella(righe, u"Segno"_s, u"D"_s);
    cella(righe, u"Importo"_s, u"1000"_s, u"1.000,00"_s);
    // The rate goes on the cost row alone; 22 % of 1.000,00 is the 220,00 typed by hand on the VAT
    // account's row.
    cella(righe, u"CodIVA"_s, u"22"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraRighe)); }, {});
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraRighe));
    conto(u"IVA a credito"_s, u"25.1.1 - IVA a credito"_s);
    cella(righe, u"Segno"_s, u"D"_s);
    cella(righe, u"Importo"_s, u"220"_s, u"220,00"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraRighe)); }, {});
    // The base is the fee without VAT: 20 % of 1.000,00 is 200,00. Reckoned on the whole document
    // it would be 244,00, so these two boxes tell the cases apart.
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(u"txtTotImpRA"_s, w))->text(),
              Globale::TestoEuro(Amount::fromUnits(1000)));
    EXPECT_EQ(qobject_cast<QLineEdit*>(Utente::trova(u"txtTotRA"_s, w))->text(),
              Globale::TestoEuro(Amount::fromUnits(200)));
    QWidget* barra = Utente::trova(u"Toolbar"_s, w);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barra)); }, {});
    auto* schede = Utente::trova<QTabWidget>(u"tabPN"_s, w);
    scheda(schede, u"Impegni"_s);
    auto* righeImp = Utente::trova<Grid>(u"dbgRigheImp"_s, w);
    QWidget* barraImp = Utente::trova(u"ucoToolbarImp"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraImp));
    // The button opens a modal window, which keeps control until it is closed; what to do in it
    // has to be handed over beforehand, as the function given with its name.
    Utente::conModali([&] { Utente::pulsanteCellaAttiva(righeImp, u"NumReg"_s); },
                      {{u"ricerca dell'impegno"_s, [this](QWidget* m) {
                            // The professional's commitment: the row that shows its number.
                            auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
                            QAbstractItemModel* mm = elenco->view()->model();
                            const QString numero = QString::number(impegnoProfessionista_);
                            QModelIndex trovata;
                            // The number is looked for as displayed text in any visible column.
                            // Hidden ones are skipped because a match there would give no place to
                            // click.
                            for (int r = 0; r < mm->rowCount() && !trovata.isValid(); ++r)
                                for (int c = 0; c < mm->columnCount() && !trovata.isValid(); ++c)
                                    if (!elenco->view()->isColumnHidden(c) &&
                                        mm->index(r, c).data(Qt::DisplayRole).toString() == numero)
                                        trovata = mm->index(r, c);
                            richiedi(trovata.isValid(), u"la ricerca non mostra l'impegno %1"_s.arg(numero));
                            // Scrolled to before its rectangle is asked for: a row outside the
                            // visible part would give a point outside the viewport and the click
                            // would miss it.
                            elenco->view()->scrollTo(trovata);
                            Utente::lascia();
                            Utente::clicca(elenco->view()->viewport(),
                                           elenco->view()->visualRect(trovata).center());
                            Utente::premi(Qt::Key_Return);
                        }}});
    EXPECT_EQ(Utente::testoCellaAttiva(righeImp, u"NumReg"_s), QString::number(impegnoProfessionista_));
    // The liquidated amount is not typed: choosing the commitment proposes its full 1.000,00.
    EXPECT_EQ(Utente::testoCellaAttiva(righeImp, u"Liquidato"_s), u"1.000,00"_s);
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraImp)); }, {});
    salvaPrimaNota(barra);
    // The journal's number comes with the save, so the document is found by year and professional,
    // which is enough because he has one entry only; parcella_ keeps it for the order and the
    // register.
    db::Query t = ente().query(
        u"SELECT NumReg, FlRitenuta, CollProf, Tributo, Ritenuta, TotDoc, TotIVA, TotImpRA, TotRA "
        u"FROM PrimaNotaTesta WHERE Anno = ? AND CliFor = ?"_s,
        {kOggi.year(), professionista_});
    richiedi(t.next(), u"la parcella non è registrata"_s);
    parcella_ = t.value(u"NumReg"_s).toInt();
    EXPECT_TRUE(t.flag(u"FlRitenuta"_s));
    EXPECT_EQ(t.value(u"CollProf"_s).toInt(), 1);
    EXPECT_EQ(t.text(u"Tributo"_s), u"1040"_s);
    EXPECT_EQ(t.amount(u"Ritenuta"_s), Amount::fromUnits(20));
    EXPECT_EQ(t.amount(u"TotDoc"_s), Amount::fromUnits(1220));
    EXPECT_EQ(t.amount(u"TotIVA"_s), Amount::fromUnits(220));
    EXPECT_EQ(t.amount(u"TotImpRA"_s), Amount::fromUnits(1000));
    EXPECT_EQ(t.amount(u"TotRA"_s), Amount::fromUnits(200));
    // The link between document and commitment lies in a table of its own; the payment relies on
    // it to find a liquidation.
    EXPECT_EQ(ente().scalarInt(u"SELECT Impegno FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ?"_s,
                               {kOggi.year(), parcella_}),
              impegnoProfessionista_);
    // By now the document has been saved and read back, so saying yes to the closing question
    // loses nothing that is checked.
    chiudi(w, {{u"registrazione non salvata"_s, [this](QWidget* m) { si(m); }, false, true}});
}

// The fee paid from the quick entry with the causal of payment orders: the
// professional, a row on his commitment whose liquidation is paid (chosen after
// the window's question); the withholding the document bears is offered as a
// new assessment on its income item, given the debt account; the order's
// series, bank, payment method and stamp; saved, the entry makes the payment
// order, whose total is the fee net of the withholding.
void PrimoMese::pagamentoNetto() {
    // Needs the liquidation made by parcella and the treasury's account made by contiRitenute;
    // without the first there is nothing to pay, without the second the withholding's row has no
    // account to take.
    passo(u"Mandato della parcella al netto della ritenuta dalla prima nota rapida"_s);
    QWidget* w = apri({u"Gestione"_s, u"Prima Nota Rapida"_s}, u"frmPNFatt"_s);
    QWidget* barra = Utente::trova(u"Toolbar"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barra));
    Utente::scegliDaLista(Utente::trova(u"cmbCausali"_s, w), u"Mandato di pagamento"_s);
    campo(w, u"ucoDataReg"_s, kOggi.toString(u"dd/MM/yyyy"_s));
    Utente::premi(Qt::Key_Tab);
    campo(w, u"txtDescrizione"_s, u"Pagamento parcella 7/2026"_s);
    Utente::clicca(Utente::trova<CampoRicerca>(u"ucoCliFor"_s, w)->casella());
    Utente::conModali([] { Utente::premi(Qt::Key_F9); },
                      {{u"Anagrafica Clienti/Fornitori"_s, [](QWidget* m) {
                            scegliRiga(Utente::trova<Grid>(u"dbgCliFor"_s, m), kProfessionista);
                            Utente::premi(Qt::Key_Return);
                        }}});
    auto* g = Utente::trova<Grid>(u"dbgImpAcc"_s, w);
    QWidget* barraRighe = Utente::trova(u"ucoToolbarImpAcc"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Nuovo"_s, barraRighe));
    richiedi(Utente::righe(g) == 1, u"\"Nuovo\" non aggiunge una riga al dettaglio"_s);
    // The kind comes first: it says that the number sought next is a commitment's and not an
    // assessment's.
    cella(g, u"TipoImpAcc"_s, u"I"_s, u"Impegno"_s);
    // The commitment chosen; it has a liquidation, which the user pays.
    Utente::conModali(
        [&] { Utente::pulsanteCellaAttiva(g, u"ImpAcc"_s); },
        {{u"ricerca dell'impegno"_s,
          [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
              // He has a single commitment, so one row is required and Return can take it without
              // selecting it; with more rows the choice would be left to chance. The liquidation's
              // search below follows the same rule.
              richiedi(Utente::righe(elenco) == 1,
                       u"la ricerca trova %1 impegni del professionista"_s.arg(Utente::righe(elenco)));
              Utente::premi(Qt::Key_Return);
          }},
         {u"liquidazioni dell'impegno"_s,
          [](QWidget* m) {
              EXPECT_TRUE(Utente::testoMessaggio(m).startsWith(
                  u"Attenzione, sono state rilevate Liquidazioni sull'Impegno selezionato."_s))
                  << Utente::testoMessaggio(m).toStdString();
              // This answer does not give up the choice: it declines to go on with the commitment
              // as it is, and the search of its liquidations opens next.
              Utente::rispondi(m, u"Annulla"_s);
          }},
         {u"ricerca della liquidazione"_s,
          [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
              richiedi(Utente::righe(elenco) == 1,
                       u"la ricerca trova %1 liquidazioni"_s.arg(Utente::righe(elenco)));
              Utente::premi(Qt::Key_Return);
          }},
         {u"accertamento della ritenuta"_s, [this](QWidget* m) {
              // The amount in the question comes from the invoice's withholding, 200,00. Answering
              // yes adds the second row of the detail, which is why two rows are required right
              // after.
              EXPECT_EQ(Utente::testoMessaggio(m),
                        u"Attenzione, l'Impegno selezionato prevede una Ritenuta Erariale di "_s +
                            Globale::TestoEuro(Amount::fromUnits(200)) +
                            u".\r\nVuoi creare un nuovo Accertamento?"_s);
              si(m);
          }}});
    richiedi(Utente::righe(g) == 2, u"il dettaglio ha %1 righe"_s.arg(Utente::righe(g)));
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraRighe)); }, {});
    // The withholding's assessment takes the debt to the treasury as its account.
    Utente::clicca(g->view()->viewport(), puntoRiga(g, 1));
    // The column is reached on the active row, so the click on the second row just before is what
    // keeps the account from going to the fee's row.
    Utente::cliccaCellaAttiva(g, u"DesPdcEP"_s);
    Utente::conModali(
        [] { Utente::premi(Qt::Key_F9); },
        {{u"ricerca del conto della ritenuta"_s, [](QWidget* m) {
              auto* elenco = Utente::trova<Grid>(u"dbgRicerche"_s, m);
              // The search must offer one account alone, the one contiRitenute tied to this income
              // item. Its description is checked too, since Return accepts it without another
              // look.
              richiedi(Utente::righe(elenco) == 1 &&
                           Utente::testoCella(elenco, 0, u"Descrizione"_s) == u"Ritenute erariali da versare",
                       u"la ricerca non propone il solo conto delle ritenute"_s);
              Utente::premi(Qt::Key_Return);
          }}});
    Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(u"Conferma"_s, barraRighe)); }, {});
    // The orders' series and the bank they move.
    Utente::scegliDaLista(Utente::trova(u"ucoSerie_0"_s, w)->findChild<QComboBox*>(), u"Ordinaria"_s);
    // The bank is searched for only if its box is still empty after the series has been chosen.
    if (Utente::trova<CampoRicerca>(u"ucoPdcEP_0"_s, w)->casella()->text().isEmpty())
        contoDaRicerca(w, u"ucoPdcEP_0"_s, u"Banca tesoriere"_s);
    for (const auto& [elenco, voce] : {std::pair{"cmbTipPag", u"BONIFICO BANCARIO E POSTALE"_s},
                                       std::pair{"cmbBollo", u"Esente da Bollo"_s}}) {
        auto* c = Utente::trova<QComboBox>(QString::fromLatin1(elenco), w);
        Utente::scegliDaLista(c, voce);
        EXPECT_EQ(c->currentText(), voce) << elenco;
    }
    // The bank has no money yet, and the order names the invoice it pays: the
    // user is told and goes on.
    salvaPrimaNotaRapida(barra, {{u"avvertimenti del mandato"_s,
                                  [this](QWidget* m) {
                                      EXPECT_TRUE(Utente::testoMessaggio(m).endsWith(u"vuoi proseguire?"_s))
                                          << Utente::testoMessaggio(m).toStdString();
                                      si(m);
                                  },
                                  false, true}});
    // The order: its total is the fee less the withholding; one row pays the
    // liquidation of the fee, the other takes the withholding back on its new
    // assessment of the withholding's income item.
    db::Query m = ente().query(u"SELECT Serie, NumReg, Totale FROM Mandati WHERE Anno = ? AND CliFor = ?"_s,
                               {kOggi.year(), professionista_});
    richiedi(m.next(), u"il mandato della parcella non è registrato"_s);
    // 1.000,00 of fee less 200,00 withheld leaves 800,00.
    EXPECT_EQ(m.amount(u"Totale"_s), Amount::fromUnits(800));
    // Sorted by position, because the checks that follow take the first row as the fee and the
    // second as the withholding.
    db::Query r = ente().query(
        u"SELECT Impegno, Accertamento, Importo, NumRegPN FROM MandatiRighe WHERE Anno = ? AND Serie = ? AND "
        u"NumReg = ? ORDER BY Progressivo"_s,
        {kOggi.year(), m.value(u"Serie"_s), m.value(u"NumReg"_s)});
    richiedi(r.next(), u"il mandato non ha righe"_s);
    EXPECT_EQ(r.value(u"Impegno"_s).toInt(), impegnoProfessionista_);
    EXPECT_EQ(r.amount(u"Importo"_s), Amount::fromUnits(1000));
    // The order's row remembers the invoice it pays, through the journal number kept by parcella.
    EXPECT_EQ(r.value(u"NumRegPN"_s).toInt(), parcella_);
    richiedi(r.next(), u"il mandato non ha la riga della ritenuta"_s);
    // The assessment was created by the save, so its number is known only from this row; it must
    // be above zero to be a real one and serves to read the assessment itself.
    const int accertamento = r.value(u"Accertamento"_s).toInt();
    EXPECT_GT(accertamento, 0);
    // Compared without its sign, so the check holds whether the row stores the withholding as a
    // deduction or as a plain amount.
    EXPECT_EQ(r.amount(u"Importo"_s).abs(), Amount::fromUnits(200));
    EXPECT_FALSE(r.next()) << "il mandato ha più di due righe";
    db::Query a =
        ente().query(u"SELECT Accertato, Tipo, Titolo FROM AccertamentiRighe WHERE Anno = ? AND NumReg = ?"_s,
                     {kOggi.year(), accertamento});
    richiedi(a.next(), u"l'accertamento della ritenuta non è registrato"_s);
    EXPECT_EQ(a.amount(u"Accertato"_s), Amount::fromUnits(200));
    EXPECT_EQ(a.text(u"Tipo"_s), u"E"_s);
    EXPECT_EQ(a.value(u"Titolo"_s).toInt(), 2);
    chiudi(w, {{u"inserimento da annullare"_s, [this](QWidget* m) { si(m); }, false, true}});
}

// The register of withholdings: the fee's document, paid in the year by the
// order (whose save gave it its day of payment), with the year's withheld tax;
// its row unlocked with "Modifica", the day the tax was remitted to the
// treasury typed, saved.
void PrimoMese::versamentoRitenuta() {
    // Needs the order already saved: the payment date it leaves on the invoice is what puts the
    // document among those paid in the year. The key of year and journal number is shared by the
    // queries below.
    passo(u"Versamento della ritenuta nel registro delle ritenute erariali"_s);
    const QVariantList chiave{kOggi.year(), parcella_};
    EXPECT_EQ(ente()
                  .scalar(u"SELECT DataPagRA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, chiave)
                  .toDate(),
              kOggi);
    // Read before the change, so that the check after the save is relative: whatever the number
    // was, saving the date must raise it by exactly one.
    const int revisione =
        ente().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, chiave);
    QWidget* w =
        apri({u"Gestione"_s, u"Ritenute Erariali"_s, u"Gestione Ritenute Erariali e IRAP"_s}, u"frmRA"_s);
    auto* g = Utente::trova<Grid>(u"dbgPN"_s, w);
    Utente::clicca(Utente::pulsanteBarra(u"Trova"_s, w));
    // The rows may arrive some time after the click, so the count is waited for and not read at
    // once.
    richiedi(Utente::aspetta([&] { return Utente::righe(g) == 1; }),
             u"il registro mostra %1 documenti pagati nell'anno"_s.arg(Utente::righe(g)));
    EXPECT_TRUE(Utente::testoCella(g, 0, u"Anagrafica"_s).endsWith(kProfessionista))
        << Utente::testoCella(g, 0, u"Anagrafica"_s).toStdString();
    EXPECT_EQ(Utente::testoCella(g, 0, u"Data Pagamento"_s), kOggi.toString(u"dd/MM/yyyy"_s));
    // With one document in the register, the total at the foot is that document's own 200,00.
    EXPECT_EQ(Utente::trova<QLabel>(u"lblTotRA"_s, w)->text(), Globale::TestoEuro(Amount::fromUnits(200)));
    Utente::cliccaCella(g, 0, u"N. Reg."_s);
    Utente::clicca(Utente::pulsanteBarra(u"Modifica"_s, w));
    // The date is typed day first, as the register shows it, and read back from the database as a
    // true date, which proves that day and month were not swapped.
    Utente::compilaRiga(g, {{u"DataVerRA"_s, u"16/02/2026"_s}});
    Utente::clicca(Utente::pulsanteBarra(u"Salva"_s, w));
    EXPECT_EQ(ente()
                  .scalar(u"SELECT DataVerRA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, chiave)
                  .toDate(),
              QDate(2026, 2, 16));
    EXPECT_EQ(
        ente().scalarInt(u"SELECT Revisione FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s, chiave),
        revisione + 1);
    chiudi(w);
}

// The year's certificate of the withholdings: "Stampa" ▸ "Certificati" of the
// register, its PDF read back: the body and its fiscal code, the professional
// and his, the gross, the base and the tax withheld.
void PrimoMese::certificazione() {
    passo(u"Certificazione delle ritenute dell'anno in PDF"_s);
    QWidget* w =
        apri({u"Gestione"_s, u"Ritenute Erariali"_s, u"Gestione Ritenute Erariali e IRAP"_s}, u"frmRA"_s);
    // The window is a new one and starts its own search; the certificates are asked for after it.
    Utente::clicca(Utente::pulsanteBarra(u"Trova"_s, w));
    Utente::conModali(
        [&] {
            QWidget* b = Utente::pulsanteBarra(u"Stampa"_s, w);
            // The click falls four pixels inside the right edge, at half height, where the button
            // has its arrow: that opens the menu, while the middle of the button would be the
            // plain print command.
            Utente::clicca(b, QPoint(b->width() - 4, b->height() / 2));
        },
        {{u"menu di Stampa"_s, [](QWidget* m) { Utente::voceTendina(m, u"Certificati"_s); }, true}});
    QWidget* anteprima = anteprimaAperta(u"\"Certificati\" non mostra la stampa"_s, u"Certificati"_s);
    // The preview is written as a PDF in the test's folder and its text extracted, so the check is
    // made on the printed document and not on the window.
    const QString testo = testoPdf(anteprima, cartella_.filePath(u"certificati.pdf"_s));
    // Each text is only sought somewhere in the page, so the layout can change freely. The heading
    // carries the year in full, while the records follow kOggi: if that day moves to another year,
    // this text must move with it.
    for (const QString& atteso :
         {u"CERTIFICAZIONE DELLE RITENUTE D'ACCONTO - ANNO 2026"_s, kEnte, kCodiceFiscaleEnte,
          kProfessionista, kCodiceFiscaleProfessionista, u"1.220,00"_s, u"1.000,00"_s, u"200,00"_s})
        EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
    Utente::chiudiFinestra(anteprima);
    chiudi(w);
}

}  // namespace primo_mese
