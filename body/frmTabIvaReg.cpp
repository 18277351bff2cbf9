#include "body/frmTabIvaReg.h"

#include "body/ErroreComune.h"
#include "body/claEsercizio.h"
#include "body/claIvaReg.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ValueLists.h"

frmTabIvaReg::frmTabIvaReg(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(QStringLiteral("frmTabIvaReg"));
    griglia->setObjectName(QStringLiteral("dbgIVA"));
    prepara(QStringLiteral("Tabella dei Registri IVA"), QStringLiteral("mnuTabIvaReg"), QString());
    pulsanti({{"Nuovo", "Inserisci un nuovo Registro IVA", 1},
              {"Elimina", "Elimina il registro Selezionato", 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2}});
    GridModel& m = griglia->model();
    try {
        if (Globale::Run().cnAzienda)
            Globale::CaricaValueList(m.valueList(QStringLiteral("TabSep")), QStringLiteral("TabSep"));
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    auto& cf = m.valueList(QStringLiteral("FlagCF"));
    cf.add(QStringLiteral("C"), QStringLiteral("Clienti"));
    cf.add(QStringLiteral("F"), QStringLiteral("Fornitori"));

    GridBand b;
    b.key = QStringLiteral("TabIvaReg");
    b.caption = QStringLiteral("Registri IVA");
    b.select = QStringLiteral("SELECT * FROM TabIvaReg");
    b.table = QStringLiteral("TabIvaReg");
    b.keyColumns = {QStringLiteral("Codice")};
    b.columns = {
        GridColumn(QStringLiteral("Codice"), {}, 8).intero().maxLength(5).position(0),
        GridColumn(QStringLiteral("Descrizione"), {}, 40).position(1),
        GridColumn(QStringLiteral("FlagCF"), QStringLiteral("Tipo"), 12)
            .valueList(QStringLiteral("FlagCF"))
            .position(2),
        GridColumn(QStringLiteral("FlElencoCF"), QStringLiteral("Operazioni in Elenco Clienti e Fornitori"),
                   40)
            .flag()
            .position(3),
        GridColumn(QStringLiteral("FlDefault"), QStringLiteral("Automatico"), 12).flag().position(4),
        GridColumn(QStringLiteral("CodSep"), QStringLiteral("Attività"), 20)
            .valueList(QStringLiteral("TabSep"))
            .hide(!Globale::Esercizio().GestSep)
            .position(5),
        GridColumn(QStringLiteral("CodFat"), QStringLiteral("Cod.Num.Fat."), 12).position(6),
    };
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(b.caption);

    auto& ev = griglia->events();
    ev.afterRowInsert = [](GridRow& r) {
        r.setValue(QStringLiteral("FlElencoCF"), true);
        r.setValue(QStringLiteral("FlDefault"), false);
    };
    ev.beforeRowUpdate = [](GridRow& r, bool& cancel) {
        QString msg;
        if (r.value(QStringLiteral("Codice")).toInt() == 0 ||
            r.value(QStringLiteral("Descrizione")).toString().trimmed().isEmpty())
            msg += QStringLiteral("Il codice e la descrizione sono obbligatori!\n");
        if (r.value(QStringLiteral("FlagCF")).toString().isEmpty())
            msg += QStringLiteral("Il Tipo è obbligatorio!\n");
        if (!msg.isEmpty()) {
            Seams::prompt().warning(QStringLiteral("Attenzione, la riga contiene errori:\n") + msg);
            cancel = true;
            return;
        }
        // A register in use keeps its number and side: its protocols refer to them.
        if (!r.isNew()) {
            const int vecchio = r.original(QStringLiteral("Codice")).toInt();
            const bool cambiato = vecchio != r.value(QStringLiteral("Codice")).toInt() ||
                                  r.original(QStringLiteral("FlagCF")).toString() !=
                                      r.value(QStringLiteral("FlagCF")).toString();
            if (cambiato && claIvaReg().RegistroMovimentato(vecchio)) {
                Seams::prompt().warning(
                    QStringLiteral("Attenzione, il registro è già utilizzato nei movimenti: non è possibile "
                                   "modificarne il codice o il tipo!"));
                cancel = true;
            }
        }
    };
    ev.beforeRowsDeleted = [](const QVector<GridRow>& righe, bool& cancel, bool&) {
        for (const GridRow& r : righe)
            if (!r.isNew() && claIvaReg().RegistroMovimentato(r.original(QStringLiteral("Codice")).toInt())) {
                Seams::prompt().warning(QStringLiteral(
                    "Attenzione, il registro è già utilizzato nei movimenti e non può essere eliminato!"));
                cancel = true;
                return;
            }
    };
    ev.keyDown = [this](int tasto, Qt::KeyboardModifiers) {
        GridRow r = griglia->activeRow();
        if (tasto != Qt::Key_Delete || !r.isValid() ||
            griglia->activeColumn().compare(QLatin1String("CodSep"), Qt::CaseInsensitive) != 0 ||
            r.value(QStringLiteral("CodSep")).isNull())
            return false;
        r.setValue(QStringLiteral("CodSep"), QVariant());
        griglia->model().updateRow(r);
        return true;
    };
    try {
        if (Globale::Run().cnAzienda) griglia->load(*Globale::Run().cnAzienda);
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}
