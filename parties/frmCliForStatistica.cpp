// The subject list of the registry window in the in-house mode: the vendor's
// customer statistics. Three views (the list, "Statistica Analitica",
// "Statistica"), the contract-state boxes, the list query with its contract,
// content, turnover, usage and call subqueries, the column layout, the header
// totals and the list caption.

#include "body/claEnte.h"
#include "common/db/Dialect.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "common/widgets/Grid.h"
#include "parties/frmCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The service types of maintenance contracts and receipt rows.
const QString kManutenzione = u"('M', '2', 'E', 'R')"_s;

// Header templates of totalled columns end in one of these: counts, amounts and
// product flags. The caption is the template without its last character followed
// by the column's total.
const QString kConteggio = u"=#"_s;
// The euro ending also picks the format: ScriviTotaliElenco writes such totals as amounts with two
// decimals and the others as plain integers. Each mark is a single character, which is why cutting
// one character leaves the caption ending in "=".
const QString kImporto = u"=€"_s;
const QString kProdotto = u"=@"_s;

// The product catalogue rows whose column follows the contract's service type in
// place of its contents, with that type.
struct ProdottoPerTipo {
    // Zero-based position in the list returned by catalogoProdotti, compared with the loop index
    // in ComponiQueryInterna. The override follows the position and not the product code, so a
    // change in the catalogue's order would move it to another product.
    int riga;
    const char* tipo;
};
// Rows 1, 8 and 27 are the columns Prodotto34, Prodotto41 and Prodotto60.
constexpr ProdottoPerTipo kProdottiPerTipo[] = {{1, "F"}, {8, "E"}, {27, "R"}};

// Product row i of the catalogue is column key 33 + i; keys 33 to 66 are listed.
constexpr int kPrimoProdotto = 33;
// The range holds 34 products, rows 0 to 33. Both loops over the catalogue stop here, so a longer
// catalogue has its further rows left out of the select list and the subquery alike.
constexpr int kUltimoProdotto = 66;

// Row 0 gives Prodotto33. The same name is the alias inside the ContrattoCO subquery, the alias in
// the outer select and the key of the grid column, so the three must keep being built here.
QString chiaveProdotto(int riga) {
    return u"Prodotto%1"_s.arg(kPrimoProdotto + riga);
}

// One column key of the list: its select expression and its layout.
struct ColonnaStatistica {
    int numero = 0;
    QString chiave;
    QString espressione;   // the select item; empty: the key itself, or the CliFor column of a "_" key
    QString intestazione;  // caption, or the template of a totalled header
    int larghezza = 0;
    bool centrata = false;
    bool nascosta = false;
    bool soloElenco = false;       // shown in the list view only
    bool nascostaInterna = false;  // hidden in the in-house build
    bool totaleTutti = false;      // totalled in every view
    bool totaleElenco = false;     // totalled in the list and analytic views
    GridFormat formato = GridFormat::Testo;
    QString aspetto;  // "Dare", "Avere", "Blu"
    Qt::Alignment allineamento = {};

    // The setters return the column itself so that calls can be chained on what col returns; they
    // change the entry stored in the map, not a copy.
    ColonnaStatistica& centro() {
        centrata = true;
        return *this;
    }
    ColonnaStatistica& nascondi() {
        nascosta = true;
        return *this;
    }
    ColonnaStatistica& elenco() {
        soloElenco = true;
        return *this;
    }
    ColonnaStatistica& totale01() {
        totaleElenco = true;
        return *this;
    }
    ColonnaStatistica& totale() {
        totaleTutti = true;
        return *this;
    }
    ColonnaStatistica& data() {
        formato = GridFormat::Data;
        return *this;
    }
    // An amount in euro with its appearance, hidden in the in-house build.
    ColonnaStatistica& euro(const QString& a) {
        formato = GridFormat::Importo;
        aspetto = a;
        nascostaInterna = true;
        return *this;
    }

    // View 2 drops the totals marked with totale01, while those marked with totale remain in all
    // three views.
    bool totalizzata(int modo) const { return totaleTutti || (totaleElenco && modo != 2); }
    // An explicit expression wins. Otherwise "RagSoc_" becomes "CliFor.RagSoc AS RagSoc_", and a
    // plain key such as "FatTotAA" is selected as it is, so a joined subquery must supply a column
    // of that name. The underscore keeps the alias apart from the plain columns that CliFor.* adds
    // at the end of the select.
    QString selezione() const {
        if (!espressione.isEmpty()) return espressione;
        if (chiave.endsWith(u'_')) return u"CliFor."_s + chiave.chopped(1) + u" AS "_s + chiave;
        return chiave;
    }
};

// The column keys of the list for the working year, with the products of the
// catalogue.
QMap<int, ColonnaStatistica> colonneStatistica(const Dialect& d, int anno,
                                               const QVector<VoceCodice>& prodotti, bool modale) {
    // With 2024 as the working year, Y is 2024 and P is 2023. They go into the captions, while the
    // keys use the fixed suffixes AA and AP, so the keys stay the same from year to year.
    const QString Y = QString::number(anno), P = QString::number(anno - 1);
    QMap<int, ColonnaStatistica> c;
    // The number must be new for each call: a second call with the same number would overwrite the
    // texts and width of the first but keep its flags.
    auto col = [&](int n, const QString& chiave, const QString& intestazione, int larghezza,
                   const QString& espressione = {}) -> ColonnaStatistica& {
        ColonnaStatistica& k = c[n];
        k.numero = n;
        k.chiave = chiave;
        k.intestazione = intestazione;
        k.larghezza = larghezza;
        k.espressione = espressione;
        return k;
    };
    auto variazione = [&](const QString& campo, const QString& base, const QString& alias) {
        return frmCliFor::EspressioneVariazionePercentuale(d, campo, base, alias);
    };
    col(1, u"Stato_"_s, u"Stato"_s, 8, u"Stato AS Stato_"_s).elenco();
    col(2, u"DataContratto"_s, u"Dt. Contr."_s, 10).centro().data();
    col(3, u"DataInizio"_s, u"Iniz.Contr."_s, 10).centro().data();
    col(4, u"DataScadenza"_s, u"Fine Contr."_s, 10).centro().data();
    col(5, u"DataChiamata"_s, u"Ult.Chiamata"_s, modale ? 10 : 13).data().centro().elenco();
    // Last year takes keys 6 to 9 and this year 12 to 15, in the order count, hours, minutes and
    // hours of the 'R' calls.
    for (const auto& [base, anno2, suffisso] : {std::tuple{6, P, u"AP"_s}, std::tuple{12, Y, u"AA"_s}}) {
        col(base, u"NrChiamate"_s + suffisso, u"N."_s + anno2 + kConteggio, 7).centro().totale01();
        col(base + 1, u"OreChiamate"_s + suffisso, u"H."_s + anno2 + kConteggio, 7,
            u"(iDurChiamate%1 / 3600) AS OreChiamate%1"_s.arg(suffisso))
            .centro()
            .totale01();
        // The minutes left after the full hours: 9000 seconds leave 1800 after the division by
        // 3600, which makes 30 minutes.
        col(base + 2, u"MinChiamate"_s + suffisso, anno2 + u'm', 7,
            u"((iDurChiamate"_s + suffisso + u" % 3600) / 60) AS MinChiamate"_s + suffisso)
            .nascondi();
        col(base + 3, u"OreRappo"_s + suffisso, u"R."_s + anno2 + kConteggio, 7,
            u"(iDurRappo%1 / 3600) AS OreRappo%1"_s.arg(suffisso))
            .centro()
            .totale01();
    }
    // Keys 89 and 90 are in no list of ordineColonne. ComponiQueryInterna selects both durations
    // in the fixed tail of its select and ColonneGrigliaCliFor appends their columns; adding them
    // to a view's order would select them twice.
    col(89, u"DurChiamateAP"_s, P + u's', 7).nascondi();
    col(90, u"DurChiamateAA"_s, Y + u's', 7).nascondi();
    col(10, u"PercNr"_s, u"% Nr"_s, 10, variazione(u"NrChiamateAA"_s, u"NrChiamateAP"_s, u"PercNr"_s))
        .nascondi();
    col(11, u"PercDur"_s, u"% HH"_s, 10, variazione(u"DurChiamateAA"_s, u"DurChiamateAP"_s, u"PercDur"_s))
        .nascondi();
    col(16, u"RagSoc_"_s, u"Ragione Sociale"_s, 25);
    col(17, u"Localita_"_s, u"Localita"_s, 10);
    col(18, u"Cap_"_s, u"Cap"_s, 6).centro();
    col(19, u"Provincia_"_s, u"Prov."_s, 6).centro();
    col(20, u"Indirizzo_"_s, u"Indirizzo"_s, 30);
    col(21, u"NoteHelpDesk_"_s, u"Note Help-Desk"_s, 30);
    col(22, u"Note_"_s, u"Note"_s, 50).nascosta = !Globale::Ente().FlGestFendri;
    // Here this year comes first, keys 23 to 25, and last year has 29 to 31; the percentages sit
    // between them at 26 to 28.
    for (const auto& [base, anno2, suffisso] : {std::tuple{23, Y, u"AA"_s}, std::tuple{29, P, u"AP"_s}}) {
        col(base, u"FatTot"_s + suffisso, u"Tot"_s + anno2 + kImporto, 13).euro(u"Avere"_s).totale01();
        col(base + 1, u"FatMan"_s + suffisso, u"Man"_s + anno2 + kImporto, 13).euro(u"Dare"_s).totale01();
        col(base + 2, u"FatAltro"_s + suffisso, u"Alt"_s + anno2 + kImporto, 13).euro(u"Dare"_s).totale01();
    }
    for (const auto& [n, chiave, nome, campo] :
         {std::tuple{26, u"PercTot"_s, u"% Tot"_s, u"FatTot"_s},
          std::tuple{27, u"PercMan"_s, u"% Man"_s, u"FatMan"_s},
          std::tuple{28, u"PercAltro"_s, u"% Altro"_s, u"FatAltro"_s}}) {
        // The change is worked out from the AA and AP columns of the same turnover figure. It is
        // hidden in the in-house build together with the amounts it comes from.
        ColonnaStatistica& k =
            col(n, chiave, nome, 7, variazione(campo + u"AA"_s, campo + u"AP"_s, chiave)).centro();
        k.nascostaInterna = true;
    }
    col(32, u"CanoneAA"_s, u"Canone"_s + kImporto, 11).euro(u"Dare"_s).totale();
    QStringList testi;
    // A catalogue shorter than the key range leaves the remaining keys out of the map, and the
    // users of ordineColonne skip the keys they do not find.
    for (int i = 0; i < prodotti.size() && kPrimoProdotto + i <= kUltimoProdotto; ++i) {
        const QString k = chiaveProdotto(i);
        // The caption is the first word of the description; skipping empty sections keeps leading
        // blanks from giving an empty caption.
        const QString parola = prodotti[i].Descrizione.section(u' ', 0, 0, QString::SectionSkipEmpty);
        // The test for NULL covers a subject without a row in ContrattoCO, the test for '' one
        // whose contracts lack the product. The result is 0 or 1, so the column's total is the
        // number of listed subjects that have the product.
        ColonnaStatistica& p =
            col(kPrimoProdotto + i, k, parola + kProdotto, 8,
                u"CASE WHEN ContrattoCO.%1 IS NULL OR ContrattoCO.%1 = '' THEN 0 ELSE 1 END AS %1"_s.arg(k))
                .totale();
        p.formato = GridFormat::Flag;
        // COALESCE is needed because one NULL in a chain of || makes the whole text NULL. The two
        // blanks that ComponiQueryInterna puts after each description separate the names.
        testi << u"COALESCE(ContrattoCO."_s + k + u", '')"_s;
    }
    // Without a catalogue the ContrattoCO subquery is not joined, so the expression falls back to
    // an empty literal that refers to no table.
    col(69, u"ElencoProcedure"_s, u"ElencoProcedure"_s, 60,
        (testi.isEmpty() ? u"''"_s : testi.join(u" || "_s)) + u" AS ElencoProcedure"_s);
    col(70, u"NamDafN"_s, u"DaFatt"_s + kConteggio, 8).totale01().nascostaInterna = true;
    col(71, u"NamCanone"_s, u"Canone Namirial"_s, 11).euro(u"Dare"_s);
    // The quantity still to be invoiced times the fee, taken from two different subqueries. When
    // either side has no row the product is NULL.
    col(72, u"NamDafImpo"_s, u"DaFatt"_s + kImporto, 13, u"(NamDafN * NamCanone) AS NamDafImpo"_s)
        .euro(u"Dare"_s)
        .totale01();
    col(73, u"NamFatN"_s, u"Fatt"_s + kConteggio, 8).totale01().nascostaInterna = true;
    col(74, u"NamFatImpo"_s, u"Fatt"_s + kImporto, 13).euro(u"Dare"_s).totale01();
    col(75, u"CanoneProtCons"_s, u"Canone Prot.Cons"_s + kImporto, 11).euro(u"Dare"_s).totale();
    col(76, u"CanoneCS"_s, u"CanoneCS"_s + kImporto, 11).euro(u"Dare"_s).totale();
    col(77, u"Email_"_s, u"E-Mail"_s, 30).aspetto = u"Blu"_s;
    col(78, u"PEC_"_s, u"Pec"_s, 30).aspetto = u"Blu"_s;
    col(79, u"Piva_"_s, u"Partita IVA"_s, 15);
    col(80, u"CodFisc_"_s, u"Codice Fiscale"_s, 15);
    col(81, u"CodiceUfficioFPA_"_s, u"CodUffFPA"_s, 8);
    col(82, u"TipoEnte"_s, u"TipoEnte"_s, 12,
        u"CASE CliFor.MacroCategoria WHEN 'A' THEN 'ASSOCIAZIONE' WHEN 'F' THEN 'FONDAZIONE'"
        " WHEN 'O' THEN 'ORDINE/COLLEGIO' WHEN 'P' THEN 'PRIVATO' END AS TipoEnte"_s);
    col(83, u"CategoriaDes"_s, u"Categoria"_s, 18, u"TabCategorieCF.DescrizioneBreve AS CategoriaDes"_s);
    // Hidden and without a caption, but still selected, so that the category code travels with the
    // row.
    col(84, u"Categoria_"_s, {}, 0).nascondi();
    col(85, u"DataFine_"_s, u"Cessazione"_s, 10).data();
    col(86, u"Presso_"_s, u"Presso"_s, 30);
    col(87, u"Codice_"_s, u"Cod."_s, 8).elenco();
    col(88, u"Progressivo_"_s, u"Progr."_s, 8).elenco().allineamento = Qt::AlignLeft | Qt::AlignVCenter;
    col(93, u"Regione"_s, u"Regione"_s, 15, u"TabRegioni.Descrizione AS Regione"_s);
    col(94, u"Iscritti_"_s, u"Nr.Iscritti"_s, 8);
    // The counter runs through 95 to 97 for the contract date, 98 to 100 for the start and 101 to
    // 103 for the end, each as year, month, day. ordineColonne names these numbers directly, so
    // the order of both loops is fixed.
    int n = 95;
    for (const auto& [campo, sigla, prefisso] :
         {std::tuple{u"DataContratto"_s, u"Co"_s, u"1°"_s}, std::tuple{u"DataInizio"_s, u"In"_s, u"Ini"_s},
          std::tuple{u"DataScadenza"_s, u"Sc"_s, u"Sca"_s}}) {
        // The dialect extracts the parts, so each is a column of its own that can be sorted or
        // filtered, for example by month of expiry.
        const QString e[3] = {d.year(campo), d.month(campo), d.day(campo)};
        const QString s[3] = {u"YY"_s, u"MM"_s, u"DD"_s};
        const QString t[3] = {u"AA"_s, u"MM"_s, u"GG"_s};
        for (int i = 0; i < 3; ++i) {
            const QString chiave = u"Dt"_s + sigla + s[i];
            col(n++, chiave, prefisso + t[i], 6, e[i] + u" AS "_s + chiave).centro();
        }
    }
    return c;
}

// The key numbers of each view, in their order.
QVector<int> ordineColonne(int modo) {
    // The whole key range is listed whatever the size of the catalogue; the callers check each key
    // against the map.
    QVector<int> prodotti;
    for (int k = kPrimoProdotto; k <= kUltimoProdotto; ++k) prodotti << k;
    QVector<int> o;
    switch (modo) {
        case 1:
            // Date parts appear as day, month, year, hence the descending numbers: 97, 96, 95 for
            // the contract date.
            o = {1,  82, 83, 16, 93, 17, 19, 94, 97, 96, 95, 100, 99, 98, 103, 102, 101, 12, 13,
                 15, 14, 10, 11, 6,  7,  9,  8,  23, 24, 25, 26,  27, 28, 29,  30,  31,  32};
            o << prodotti;
            // Keys 5, 87 and 88 are marked for the list view, so here they are selected and loaded
            // but hidden.
            o << QVector<int>{69, 70, 71, 72, 73, 74, 75, 76, 5, 84, 87, 88};
            break;
        case 2:
            // Of the three dates this view has just the expiry, and of the amounts the fees; it
            // has no calls and no turnover, which is why dbgCliFor_InitializeRow leaves it out of
            // the comparison of amounts.
            o = {1, 82, 83, 16, 93, 17, 19, 94, 103, 102, 101, 32};
            o << prodotti;
            o << QVector<int>{69, 75, 76, 84, 87, 88};
            break;
        default:
            o = {1,  16, 17, 19, 21, 2,  3,  4,  5,  6,  7,  9,  8,  10, 11,
                 12, 13, 15, 14, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
            o << prodotti;
            o << QVector<int>{69, 70, 71, 72, 73, 74, 75, 76, 20, 18, 22, 77,
                              78, 79, 80, 81, 82, 83, 85, 86, 84, 87, 88};
            break;
    }
    return o;
}

// An empty catalogue is a normal result when the in-house service is not registered: the product
// columns then disappear from layout and query. Both sides call this function separately and pair
// columns by position, so the service must return the same order each time.
QVector<VoceCodice> catalogoProdotti() {
    if (ServiziInterna* i = Servizi::di<ServiziInterna>()) return i->Prodotti();
    return {};
}

}  // namespace

// --- the boxes of the list ---------------------------------------------------------------------

void frmCliFor::CostruisciStatistica() {
    for (int i = 0; i < 2; ++i) {
        chkStatistica[size_t(i)] = findChild<QCheckBox*>(u"chkStatistica_%1"_s.arg(i));
        // Qt emits clicked for the user's clicks and not for setChecked, so the handler can untick
        // the other boxes without calling itself again.
        connect(chkStatistica[size_t(i)], &QCheckBox::clicked, this, [this, i] { chkStatistica_Click(i); });
    }
    fraStatoContratti = findChild<QGroupBox*>(u"fraStatoContratti"_s);
    for (int i = 0; i < 5; ++i)
        chkStatoContratti[size_t(i)] = findChild<QCheckBox*>(u"chkStatoContratti_%1"_s.arg(i));
    cmdStatoContratti = findChild<QPushButton*>(u"cmdStatoContratti"_s);
    connect(cmdStatoContratti, &QPushButton::clicked, this, &frmCliFor::cmdStatoContratti_Click);
    // The members-only box belongs to the same exclusive group as number 2. This box and the grid
    // are used here without being looked up, so both must be set before this method runs.
    connect(chkSoloSoci, &QCheckBox::clicked, this, [this] { chkStatistica_Click(2); });
    dbgCliFor->events().initializeRow = [this](GridRow& r, bool) { dbgCliFor_InitializeRow(r); };
}

// Outside the in-house mode the boxes are hidden and their ticks are left as they are.
void frmCliFor::InizializzaStatistica() {
    const bool interno = ModoInterno();
    for (QCheckBox* b : chkStatistica) b->setVisible(interno);
    fraStatoContratti->setVisible(interno);
    if (!interno) return;
    // A window of its own starts on the active contracts, a picker on every state.
    if (!flModale && property("Tag").toString().isEmpty()) {
        for (QCheckBox* b : chkStatoContratti) b->setChecked(false);
        chkStatoContratti[0]->setChecked(true);
        // An empty tag means that the next click ticks every state, "T" that it goes back to the
        // active ones. The button's text names what the next click will do, not the present
        // choice, so text and tag must change together.
        cmdStatoContratti->setProperty("Tag", QString());
        cmdStatoContratti->setText(u"Tutti"_s);
    } else {
        // The tag is emptied first so that the call takes the branch that ticks every box,
        // whatever state the button was in.
        cmdStatoContratti->setProperty("Tag", QString());
        cmdStatoContratti_Click();
    }
}

void frmCliFor::chkStatistica_Click(int indice) {
    QCheckBox* const gruppo[3] = {chkStatistica[0], chkStatistica[1], chkSoloSoci};
    // The other two boxes are cleared just when the clicked one has been ticked. Unticking a box
    // leaves none ticked, which is the plain list.
    if (indice >= 0 && indice < 3 && gruppo[indice]->isChecked())
        for (int i = 0; i < 3; ++i)
            if (i != indice) gruppo[i]->setChecked(false);
    // The numbers run against the order of the boxes: box 0 gives view 2 and box 1 gives view 1.
    // The members-only box keeps view 0. The view must be set before the reload, since the query
    // and the columns depend on it.
    modoVista_ = chkStatistica[0]->isChecked() ? 2 : chkStatistica[1]->isChecked() ? 1 : 0;
    CaricaGriglia();
}

// Changes the ticks, the text and the tag without reloading the list; ComponiQueryInterna reads
// the boxes when the query is next composed.
void frmCliFor::cmdStatoContratti_Click() {
    if (cmdStatoContratti->property("Tag").toString().isEmpty()) {
        for (QCheckBox* b : chkStatoContratti) b->setChecked(true);
        cmdStatoContratti->setText(u"Attivi"_s);
        cmdStatoContratti->setProperty("Tag", u"T"_s);
    } else {
        for (QCheckBox* b : chkStatoContratti) b->setChecked(b == chkStatoContratti[0]);
        cmdStatoContratti->setText(u"Tutti"_s);
        cmdStatoContratti->setProperty("Tag", QString());
    }
}

// --- the fragments of the list query ---------------------------------------------------------------

QString frmCliFor::FiltroRagSocLocalita(const QString& testo, QVariantList& valori) const {
    // An empty fragment goes with no added value, so placeholders and bound values stay in step.
    if (!ModoInterno() || testo.isEmpty()) return {};
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    // Blanks become wildcards after likeLiteral has run, so these % signs keep their meaning.
    // "beta mi" gives "%beta%mi%", which finds the name "BETA SRL" joined to the town "MILANO".
    valori << u'%' + Dialect::likeLiteral(testo).replace(u' ', u'%') + u'%';
    // The fragment starts with OR, so it has to follow another condition inside the caller's
    // parentheses. Turning NULL into an empty text keeps a subject without a town from losing the
    // match on its name.
    return u" OR "_s +
           d.likeNoCase(d.nullToEmpty(u"RagSoc"_s) + u" || "_s + d.nullToEmpty(u"Localita"_s), u"?"_s) +
           Dialect::likeEscape();
}

// The suffix is the last letter alone, "P" or "A", because the aliases below already contain the
// first A: "NrChiamateA" and "P" make NrChiamateAP.
QString frmCliFor::ColonneStatisticaChiamate(const Dialect& d, int anno, const QString& suffisso) {
    const QString annoChiamata = d.year(u"Chiamate.DataOraReg"_s) + u" = "_s + QString::number(anno);
    // A call whose direction is NULL meets neither this condition nor the next one, so it counts
    // in no figure of the year.
    const QString W = annoChiamata + u" AND Chiamate.Direzione <> 'R'"_s;
    const QString R = annoChiamata + u" AND Chiamate.Direzione = 'R'"_s;
    // The count has an ELSE 0 and the durations have none: a call outside the year adds zero to
    // the count and NULL, which a sum ignores, to the durations. The Dur and iDur aliases carry
    // the same sum; the percentages read the first, the hours and minutes the second.
    return u", "_s + d.sumExact(u"CASE WHEN "_s + W + u" THEN 1 ELSE 0 END"_s) + u" AS NrChiamateA"_s +
           suffisso + u", "_s + d.sumExact(u"CASE WHEN "_s + W + u" THEN Chiamate.Durata END"_s) +
           u" AS DurChiamateA"_s + suffisso + u", "_s +
           d.sumExact(u"CASE WHEN "_s + W + u" THEN Chiamate.Durata END"_s) + u" AS iDurChiamateA"_s +
           suffisso + u", "_s + d.sumExact(u"CASE WHEN "_s + R + u" THEN Chiamate.Durata END"_s) +
           u" AS iDurRappoA"_s + suffisso;
}

// 12 calls after 8 give (12 - 8) * 100 / 8, that is 50.00. The factor 100.0 makes the arithmetic
// decimal, so that small changes are not cut to whole numbers.
QString frmCliFor::EspressioneVariazionePercentuale(const Dialect& d, const QString& campo,
                                                    const QString& base, const QString& alias) {
    // A value missing this year counts as none: the change is then -100.
    const QString variazione =
        u"((COALESCE("_s + campo + u", 0) - "_s + base + u") * 100.0 / NULLIF("_s + base + u", 0))"_s;
    // Without a base there is nothing to compare with, and the column shows a dash. NULLIF in the
    // division also keeps it from dividing by zero should the database evaluate that branch early.
    return u"CASE WHEN "_s + base + u" IS NULL OR "_s + base + u" = 0 THEN '-' ELSE "_s +
           d.fixedDecimals(variazione, 8, 2) + u" END AS "_s + alias;
}

void frmCliFor::ComponiQueryInterna(ClausoleElenco& q) const {
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    // The working year governs turnover, invoiced usage and calls, while the contract states are
    // measured from today's date. In an earlier working year the amounts therefore change but the
    // states do not.
    const int Y = Globale::Run().AnnoCorrente;
    const QString oggi = d.dateLiteral(Seams::clock().today());
    // Used below as the days from today until x: a contract ending today gives 0 and is still
    // active, one that ended 30 days ago gives -30.
    auto D = [&](const QString& x) { return d.daysBetween(oggi, x); };
    const QVector<VoceCodice> prodotti = catalogoProdotti();
    const QMap<int, ColonnaStatistica> colonne = colonneStatistica(d, Y, prodotti, flModale);

    // The select list of the view.
    q.select = u"SELECT Stato AS Stato_"_s;
    // Key 1 already opens the select list, so it is skipped here, as are product keys beyond the
    // catalogue.
    for (int n : ordineColonne(modoVista_)) {
        if (n == 1 || !colonne.contains(n)) continue;
        q.select += u", "_s + colonne[n].selezione();
    }
    // The tail serves the code that works on the rows: dbgCliFor_InitializeRow reads GGScadenza
    // and the plain Stato that comes with CliFor.*.
    q.select += u", DurChiamateAA, DurChiamateAP, iDurChiamateAA, iDurChiamateAP, "_s + D(u"DataScadenza"_s) +
                u" AS GGScadenza, "_s + D(u"CliFor.DataFine"_s) + u" AS GGCess, CliFor.*"_s;

    // The contracts of the ticked states, by their own end.
    QString contratti;
    const bool attivi = chkStatoContratti[0]->isChecked(), scaduti = chkStatoContratti[1]->isChecked(),
               cessati = chkStatoContratti[2]->isChecked();
    // With none of these three boxes ticked there is no filter and every contract counts. With one
    // or more, a contract without an end date is left out, since a comparison with NULL is never
    // true. The filter works before the grouping, so fees, dates and products come from the
    // contracts that remain.
    if (attivi || scaduti || cessati) {
        const QString f = D(u"Contratti.DataFine"_s);
        contratti = u" WHERE 1=0"_s;
        if (attivi) contratti += u" OR ("_s + f + u" >= 0)"_s;
        // A contract that ended 180 days ago is still expired, one that ended 181 days ago is
        // ceased; the two ranges meet without overlapping.
        if (scaduti) contratti += u" OR ("_s + f + u" < 0 AND "_s + f + u" >= -180)"_s;
        if (cessati) contratti += u" OR ("_s + f + u" < -180)"_s;
    }
    // One conditional sum per column lets a single pass over the grouped rows yield several
    // figures. Rows that fail the condition give NULL and add nothing.
    auto somma = [&](const QString& condizione, const QString& valore, const QString& alias) {
        return u", "_s + d.sumExact(u"CASE WHEN "_s + condizione + u" THEN "_s + valore + u" END"_s) +
               u" AS "_s + alias;
    };
    const QString tipo = u"TabPrestazioni.TipoPrestazione"_s;
    const QString M = u"("_s + tipo + u" IN "_s + kManutenzione + u')';
    // COALESCE places rows without a service type here; NULL NOT IN (...) would be neither true
    // nor false and they would fall out of both groups. Each row thus meets exactly one of M and
    // nonM, and maintenance plus other turnover adds up to the total.
    const QString nonM = u"(COALESCE("_s + tipo + u", '') NOT IN "_s + kManutenzione + u')';

    // Left joins keep subjects that have no contract, receipt or call. The subqueries added below
    // are grouped by the field they are joined on, so each gives at most one row per subject and
    // does not multiply the list. The region is reached through the province.
    QString from =
        u"FROM CliFor"
        " LEFT JOIN TabCategorieCF ON CliFor.Categoria = TabCategorieCF.Codice"
        " LEFT JOIN TabProvince ON CliFor.Provincia = TabProvince.SiglaProvincia"
        " LEFT JOIN TabRegioni ON TabProvince.CodRegione = TabRegioni.CodRegione"_s;
    // Contract dates and fees.
    from +=
        u" LEFT JOIN (SELECT Contratti.CliFor, MIN(Contratti.DataContratto) AS DataContratto,"
        " MIN(Contratti.DataInizio) AS DataInizio, MIN(Contratti.DataFine) AS DataScadenza"_s +
        somma(M, u"Contratti.Prezzo"_s, u"CanoneAA"_s) +
        somma(tipo + u" = 'R'"_s, u"Contratti.Prezzo"_s, u"CanoneProtCons"_s) +
        somma(tipo + u" = 'E'"_s, u"Contratti.Prezzo"_s, u"CanoneCS"_s) +
        somma(tipo + u" = 'F'"_s, u"Contratti.Prezzo"_s, u"NamCanone"_s) +
        u" FROM Contratti LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice"_s +
        contratti + u" GROUP BY Contratti.CliFor) Contratto ON CliFor.Codice = Contratto.CliFor"_s;
    // The products used, by the contracts' contents (three by the service type).
    QStringList prodottiUsati;
    // The bounds must equal those in colonneStatistica, or the outer select would name a product
    // column that this subquery lacks.
    for (int i = 0; i < prodotti.size() && kPrimoProdotto + i <= kUltimoProdotto; ++i) {
        const QString testo = Dialect::textLiteral(prodotti[i].Descrizione + u"  "_s);
        QString condizione =
            u"TabCoContenuti.Applicativo = "_s + Dialect::textLiteral(prodotti[i].Codice.toString());
        // Replaces the test on the contents, so for these rows the service type of the contract
        // alone decides.
        for (const ProdottoPerTipo& p : kProdottiPerTipo)
            if (p.riga == i) condizione = tipo + u" = '"_s + QString::fromLatin1(p.tipo) + u'\'';
        // MAX picks the description over '' as soon as one row matches. A contract with three
        // contents gives three joined rows, which MAX tolerates but a sum would count three times;
        // the fees are therefore summed in a subquery of their own.
        prodottiUsati << u"MAX(CASE WHEN "_s + condizione + u" THEN "_s + testo + u" ELSE '' END) AS "_s +
                             chiaveProdotto(i);
    }
    if (!prodottiUsati.isEmpty())
        from += u" LEFT JOIN (SELECT Contratti.CliFor, "_s + prodottiUsati.join(u", "_s) +
                u" FROM Contratti LEFT JOIN ContrattiContenuti"
                " ON Contratti.Progressivo = ContrattiContenuti.ProgressivoContratti"
                " LEFT JOIN TabCoContenuti ON ContrattiContenuti.Contenuto = TabCoContenuti.Contenuto"
                " LEFT JOIN TabPrestazioni ON Contratti.Prestazione = TabPrestazioni.Codice"_s +
                contratti +
                u" GROUP BY Contratti.CliFor) ContrattoCO ON CliFor.Codice = ContrattoCO.CliFor"_s;
    // Turnover of this year and the last.
    const QString importo = u"RicevuteRighe.Importo"_s;
    const QString annoRiga = u"RicevuteRighe.Anno = "_s;
    const QString Ys = QString::number(Y), Ps = QString::number(Y - 1);
    // Turnover does not use the filter on contract states: it covers the subject's receipts
    // whatever boxes are ticked. Receipt and rows are matched on the four fields year, type,
    // register and number together.
    from += u" LEFT JOIN (SELECT Ricevute.CliFor"_s +
            somma(M + u" AND "_s + annoRiga + Ps, importo, u"FatManAP"_s) +
            somma(nonM + u" AND "_s + annoRiga + Ps, importo, u"FatAltroAP"_s) +
            somma(annoRiga + Ps, importo, u"FatTotAP"_s) +
            somma(M + u" AND "_s + annoRiga + Ys, importo, u"FatManAA"_s) +
            somma(nonM + u" AND "_s + annoRiga + Ys, importo, u"FatAltroAA"_s) +
            somma(annoRiga + Ys, importo, u"FatTotAA"_s) +
            somma(tipo + u" = 'F' AND "_s + annoRiga + Ys, importo, u"NamFatImpo"_s) +
            u" FROM Ricevute LEFT JOIN RicevuteRighe ON Ricevute.Anno = RicevuteRighe.Anno"
            " AND Ricevute.Tipo = RicevuteRighe.Tipo AND Ricevute.IvaReg = RicevuteRighe.IvaReg"
            " AND Ricevute.NumReg = RicevuteRighe.NumReg"
            " LEFT JOIN TabPrestazioni ON RicevuteRighe.Codice = TabPrestazioni.Codice"
            " GROUP BY Ricevute.CliFor) RicevutaAA ON CliFor.Codice = RicevutaAA.CliFor"_s;
    // Usage to invoice and invoiced this year.
    from +=
        u" LEFT JOIN (SELECT FatturazioneNamirial.CodiceFiscale"_s +
        somma(u"FatturazioneNamirial.DataFattura IS NULL"_s, u"FatturazioneNamirial.Quantita"_s,
              u"NamDafN"_s) +
        somma(u"FatturazioneNamirial.DataFattura IS NOT NULL AND FatturazioneNamirial.Anno = "_s + Ys,
              u"FatturazioneNamirial.Quantita"_s, u"NamFatN"_s) +
        u" FROM FatturazioneNamirial WHERE FatturazioneNamirial.Tipo = 'F'"
        " GROUP BY FatturazioneNamirial.CodiceFiscale) Namirial ON CliFor.CodFisc = Namirial.CodiceFiscale"_s;
    // Help-desk calls.
    from += u" LEFT JOIN (SELECT ChiamateCliFor.CliFor, MAX(Chiamate.DataOraReg) AS DataChiamata"_s +
            ColonneStatisticaChiamate(d, Y - 1, u"P"_s) + ColonneStatisticaChiamate(d, Y, u"A"_s) +
            u" FROM ChiamateCliFor LEFT JOIN Chiamate ON ChiamateCliFor.Chiamata = Chiamate.Chiamata"
            " GROUP BY ChiamateCliFor.CliFor) UltimaChiamata ON CliFor.Codice = UltimaChiamata.CliFor"_s;
    q.from = from;

    // The subjects of the ticked states, unless every state is.
    bool tutti = true;
    // With all five boxes ticked no condition is added, so subjects that fit none of the five
    // descriptions are listed too.
    for (QCheckBox* b : chkStatoContratti) tutti = tutti && b->isChecked();
    if (!tutti) {
        const QString S = D(u"Contratto.DataScadenza"_s), C = D(u"CliFor.DataFine"_s);
        // The false start lets each ticked state add its own OR. With no box ticked it stands
        // alone and the list is empty.
        QString w = u" AND (1=0"_s;
        if (attivi) w += u" OR "_s + S + u" >= 0"_s;
        // An expired contract counts here while the subject has no end date of its own.
        if (scaduti) w += u" OR ("_s + S + u" < 0 AND "_s + S + u" >= -180 AND "_s + C + u" IS NULL)"_s;
        // The second part catches a subject closed in the register whatever its contract says:
        // state 'C' with an end date in the past.
        if (cessati) w += u" OR "_s + S + u" < -180 OR (CliFor.Stato = 'C' AND "_s + C + u" < 0)"_s;
        if (chkStatoContratti[3]->isChecked()) w += u" OR CliFor.Stato = 'T'"_s;
        if (chkStatoContratti[4]->isChecked())
            w += u" OR ("_s + S + u" IS NULL AND (CliFor.Stato IS NULL OR CliFor.Stato = ''))"_s;
        q.where += w + u')';
    }
}

// --- layout, totals and caption --------------------------------------------------------------------

QVector<GridColumn> frmCliFor::ColonneGrigliaCliFor() const {
    // Built from the same year, catalogue and view as the query, so that the column keys equal the
    // names of the selected fields. A change of view needs both to be composed again.
    const QMap<int, ColonnaStatistica> colonne = colonneStatistica(
        Globale::ConnessioneEnte().dialect(), Globale::Run().AnnoCorrente, catalogoProdotti(), flModale);
    const bool build = Globale::Run().FlInterna;
    QVector<int> ordine = ordineColonne(modoVista_);
    ordine << 89 << 90;
    QVector<GridColumn> out;
    for (int n : ordine) {
        if (!colonne.contains(n)) continue;
        const ColonnaStatistica& k = colonne[n];
        QString didascalia = k.intestazione;
        // A totalled header shows its template up to the equals sign until the totals come.
        for (const QString& m : {kConteggio, kImporto, kProdotto})
            if (didascalia.endsWith(m)) didascalia.chop(1);
        GridColumn c(k.chiave, didascalia, k.larghezza);
        c.format = k.formato;
        // Amounts of a totalled header show after the euro sign, and so reach the
        // statistics workbook as numbers.
        c.euro = k.intestazione.endsWith(kImporto);
        c.appearanceName = k.aspetto;
        // Three independent reasons hide a column: its own flag, a list-only column in another
        // view, and a column kept from the in-house build. A hidden column stays in the layout.
        c.hidden = k.nascosta || (k.soloElenco && modoVista_ != 0) || (k.nascostaInterna && build);
        if (k.centrata) c.align = Qt::AlignCenter;
        if (k.allineamento != Qt::Alignment()) c.align = k.allineamento;
        if (n == 1) c.valueListKey = u"Stato"_s;
        // The tag hands the full template, with its last character, to ScriviTotaliElenco. An
        // empty tag marks a column without a total in this view.
        c.tag = k.totalizzata(modoVista_) ? QVariant(k.intestazione) : QVariant();
        out << c;
    }
    return out;
}

// Needs the columns of ColonneGrigliaCliFor in the grid, since it finds its work in their tags,
// and the same clauses that loaded the list, or the totals would not match the rows shown.
void frmCliFor::ScriviTotaliElenco(const ClausoleElenco& q) {
    GridModel& m = dbgCliFor->model();
    QStringList chiavi, modelli, somme;
    const Dialect& d = Globale::ConnessioneEnte().dialect();
    for (const QString& k : m.columnKeys(0)) {
        const QString modello = m.columnTag(0, k).toString();
        if (modello.isEmpty()) continue;
        chiavi << k;
        modelli << modello;
        // The three lists grow together: position i is the key, the template and the result column
        // of the same total.
        somme << d.sumExact(u"e."_s + Dialect::identifier(k));
    }
    // Without totalled columns the select list would be empty and the statement invalid.
    if (chiavi.isEmpty()) return;
    // The list query becomes the derived table e, so computed columns can be summed by their alias
    // and the filters apply unchanged. Its placeholders take the same values in the same order.
    db::Query t = Globale::ConnessioneEnte().query(u"SELECT "_s + somme.join(u", "_s) + u" FROM ("_s +
                                                       q.select + u' ' + q.from + u' ' + q.where + u") e"_s,
                                                   q.valori);
    if (!t.next()) return;
    for (int i = 0; i < chiavi.size(); ++i) {
        const QString& modello = modelli[i];
        const qint64 totale = t.integer(i);
        const QString valore =
            modello.endsWith(kImporto) ? Amount::fromRaw(totale).format(2) : QString::number(totale);
        // Starts from the template and not from the caption on show, so a second run replaces the
        // old total. "N.2023=#" with a total of 57 becomes "N.2023=57".
        m.buffer().setColumnCaption(0, chiavi[i], modello.chopped(1) + valore);
    }
}

void frmCliFor::AggiornaTitoloElenco() {
    if (!ModoInterno()) return;
    const GridRow r = dbgCliFor->activeRow();
    if (conteggioElenco_.isEmpty()) {
        dbgCliFor->setCaption({});
        return;
    }
    const QString nome =
        r.isValid() && r.hasCell(u"RagSoc_"_s) ? r.value(u"RagSoc_"_s).toString() : QString();
    // The number in brackets is the length of the name in characters: "BETA SRL" gives "BETA SRL -
    // [Dim 8] - " and then the count. Without an active row both name and number stay blank.
    dbgCliFor->setCaption(nome + u" - [Dim "_s + (nome.isEmpty() ? QString() : QString::number(nome.size())) +
                          u"] - "_s + conteggioElenco_);
}

void frmCliFor::dbgCliFor_InitializeRow(GridRow& r) {
    // GGScadenza exists just in rows of the in-house query, so its absence means that the row has
    // nothing to colour.
    if (!ModoInterno() || !r.hasCell(u"GGScadenza"_s)) return;
    if (ServiziInterna* i = Servizi::di<ServiziInterna>()) {
        // A missing expiry is passed on as no value; converted to a number it would be 0, the same
        // as a contract that ends today.
        const QVariant giorni = r.value(u"GGScadenza"_s);
        const QColor colore =
            i->ColoreStatoContratto(r.value(u"Stato"_s).toString(),
                                    giorni.isNull() ? std::nullopt : std::optional<int>(giorni.toInt()));
        if (colore.isValid()) {
            // The colour is part of the name, as in "StatoContratto#ff0000", so rows of one colour
            // share a single appearance, created when the first of them is met.
            const QString nome = u"StatoContratto"_s + colore.name();
            auto& aspetti = dbgCliFor->model().appearances();
            if (!aspetti.contains(nome)) {
                GridAppearance a;
                a.back = colore;
                aspetti.insert(nome, a);
            }
            r.setAppearance(nome);
        }
    }
    // The fee and this year's maintenance turnover stand out when they differ.
    if (modoVista_ != 2 && r.hasCell(u"CanoneAA"_s) && r.hasCell(u"FatManAA"_s)) {
        // Both values go through amountOf, so amounts are compared and not the form in which each
        // cell holds them.
        const bool diversi =
            GridBuffer::amountOf(r.value(u"CanoneAA"_s)) != GridBuffer::amountOf(r.value(u"FatManAA"_s));
        // Both cells are set in either case, so a row initialised again once its amounts agree
        // does not keep the earlier appearance name.
        r.setCellAppearance(u"CanoneAA"_s, diversi ? u"Bianco"_s : QString());
        r.setCellAppearance(u"FatManAA"_s, diversi ? u"Bianco"_s : QString());
    }
}
