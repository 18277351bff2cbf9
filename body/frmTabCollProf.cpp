#include "body/frmTabCollProf.h"

#include "body/ErroreComune.h"
#include "body/ImportoCella.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"

QStringList CodiciTributo() {
    return {QStringLiteral("1004"), QStringLiteral("1038"), QStringLiteral("1040"), QStringLiteral("1048"),
            QStringLiteral("1100")};
}

frmTabCollProf::frmTabCollProf(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(QStringLiteral("frmTabCollProf"));
    griglia->setObjectName(QStringLiteral("dbgCollProf"));
    prepara(QStringLiteral("Tabella Collaborazioni Professionali"), QStringLiteral("mnuTabCollProf"),
            QStringLiteral("TabCollProf"));
    pulsantiStandard("Inserisci un nuova tipologia", "Elimina la riga selezionata");
    GridModel& m = griglia->model();
    auto& causali = m.valueList(QStringLiteral("Causali"));
    const char* voci[][2] = {
        {"A", "A - prestazioni di lavoro autonomo rientranti nell'esercizio di arte o professione abituale"},
        {"B",
         "B - utilizzazione economica, da parte dell'autore o dell'inventore, di opere dell'ingegno, di "
         "brevetti "
         "industriali e di processi, formule o informazioni relativi ad esperienze acquisite in campo "
         "industriale, commerciale o scientifico"},
        {"C",
         "C - utili derivanti da contratti di associazione in partecipazione e da contratti di "
         "cointeressenza, "
         "quando l'apporto è costituito esclusivamente dalla prestazione di lavoro"},
        {"D", "D - utili spettanti ai soci promotori ed ai soci fondatori delle società di capitali"},
        {"M", "M - prestazioni di lavoro autonomo non esercitate abitualmente"},
        {"M1", "M1 - redditi derivanti dall'assunzione di obblighi di fare, di non fare o permettere"},
        {"M2",
         "M2 - prestazioni di lavoro autonomo non esercitate abitualmente per le quali sussiste l’obbligo di "
         "iscrizione alla Gestione Separata ENPAPI"},
        {"O",
         "O - prestazioni di lavoro autonomo non esercitate abitualmente per le quali non sussiste l'obbligo "
         "di "
         "iscrizione alla gestione separata (Circ. INPS n. 104/2001)"},
        {"O1",
         "O1 - redditi derivanti dall'assunzione di obblighi di fare, di non fare o permettere, per le quali "
         "non sussiste l'obbligo di iscrizione alla gestione separata (Circ. INPS n. 104/2001)"},
        {"ZO", "ZO - titolo diverso dai precedenti"},
    };
    for (const auto& v : voci) causali.add(QString::fromUtf8(v[0]), QString::fromUtf8(v[1]));
    auto& tributi = m.valueList(QStringLiteral("Tributo"));
    for (const QString& t : CodiciTributo()) tributi.add(t, t);

    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignVCenter;
    GridBand b;
    b.key = QStringLiteral("TabCollProf");
    b.select = QStringLiteral("SELECT * FROM TabCollProf");
    b.table = QStringLiteral("TabCollProf");
    b.keyColumns = {QStringLiteral("Codice")};
    b.columns = {
        GridColumn(QStringLiteral("Codice"), {}, 8).intero().maxLength(2).position(0),
        GridColumn(QStringLiteral("Descrizione"), {}, 35).position(1),
        GridColumn(QStringLiteral("Tributo"), {}, 8)
            .valueList(QStringLiteral("Tributo"))
            .maxLength(4)
            .alignment(centro)
            .position(2),
        GridColumn(QStringLiteral("RA"), QStringLiteral("% R.A."), 10).importo().position(3),
        GridColumn(QStringLiteral("IRAP"), QStringLiteral("% I.R.A.P."), 10).importo().position(4),
        GridColumn(QStringLiteral("FlAddiz"), QStringLiteral("Addizionali"), 10).flag().position(5),
        GridColumn(QStringLiteral("DesPdcF"), QStringLiteral("Conto Finanziario della Ritenuta"), 35)
            .button()
            .hide(Globale::Run().FlCoGe)
            .position(6),
        GridColumn(QStringLiteral("Causale"), QStringLiteral("Causale (CU e 770)"), 20)
            .valueList(QStringLiteral("Causali"))
            .position(7),
        GridColumn(QStringLiteral("CodNS"), QStringLiteral("Codice Non Soggetto (Casella 6)"), 20)
            .alignment(centro)
            .position(8),
    };
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(QString());

    auto& ev = griglia->events();
    ev.initializeRow = [](GridRow& r, bool) {
        Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcF"), r);
    };
    ev.afterRowInsert = [](GridRow& r) {
        r.setValue(QStringLiteral("RA"), Amount());
        r.setValue(QStringLiteral("IRAP"), Amount());
        r.setValue(QStringLiteral("FlAddiz"), false);
    };
    ev.beforeRowUpdate = [](GridRow& r, bool& cancel) {
        static const Amount cento = Amount::fromUnits(100);
        QString msg;
        if (r.value(QStringLiteral("Codice")).toString().toInt() == 0 ||
            r.value(QStringLiteral("Descrizione")).toString().trimmed().isEmpty() ||
            r.value(QStringLiteral("Tributo")).toString().toInt() == 0) {
            msg += QStringLiteral("Il codice, la descrizione ed il tributo sono obbligatori!\n");
        } else {
            if (Fiscali::ImportoCella(r.value(QStringLiteral("RA"))).value_or(Amount()) > cento) {
                msg += QStringLiteral("La R.A. non puo essere superione a 100,00%\n");
                r.setValue(QStringLiteral("RA"), Amount());
            }
            if (Fiscali::ImportoCella(r.value(QStringLiteral("IRAP"))).value_or(Amount()) > cento) {
                msg += QStringLiteral("L' I.R.A.P. non puo essere superione a 100,00%\n");
                r.setValue(QStringLiteral("IRAP"), Amount());
            }
        }
        if (!msg.isEmpty()) {
            Seams::prompt().warning(QStringLiteral("Attenzione, la riga contiene errori:\n") + msg);
            cancel = true;
        }
    };
    ev.clickCellButton = [this](GridRow& r, const QString& k) {
        if (k.compare(QLatin1String("DesPdcF"), Qt::CaseInsensitive) != 0) return;
        const auto scelto =
            Seams::pickers().pick(Conti::Ricerche, {{QStringLiteral("HelpTipo"), QStringLiteral("PdcF")},
                                                    {QStringLiteral("Tipo"), QStringLiteral("E")}});
        if (scelto && !scelto->value(QStringLiteral("Tipo")).toString().isEmpty()) {
            for (const char* c : {"Tipo", "Titolo", "Categoria", "Capitolo", "Voce"})
                r.setValue(QString::fromLatin1(c), scelto->value(QString::fromLatin1(c)));
            Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcF"), r);
        }
        griglia->setFocus();
    };
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}
