/*
 * Shows and edits the GestioneAvanzo rows of the working year in a one-band grid, and can add tied
 * rows computed from the commitments. The constructor describes the band, hooks the row check and
 * then loads. Ordinary edits pass through dbgAvanzo_BeforeRowUpdate before they are saved, while
 * CreaVincoli inserts straight into the table, bypassing that check, and reloads the grid
 * afterwards.
 */
#include "budget/frmGestAv.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"

#include <QApplication>

using namespace Qt::StringLiterals;

frmGestAv::frmGestAv(QWidget* parent) : FinestraTabella(parent) {
    setObjectName(u"frmGestAv"_s);
    griglia->setObjectName(u"dbgAvanzo"_s);
    prepara(u"Utilizzazione dell' Avanzo di Amministrazione"_s, u"mnuGestAv"_s, {});
    pulsanti({{"Nuovo", "Inserisci un nuova nuova voce", 1},
              {"Elimina", "Elimina il codice Selezionato", 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Crea", "Crea vincoli da Impegni non liquidati e vincolati", 1}});
    // The table stores "V" or "D" and the grid shows the text; the Tipo column below finds this
    // list by its name.
    auto& tipo = griglia->model().valueList(u"Tipo"_s);
    tipo.add(u"V"_s, u"Vincolato"_s);
    tipo.add(u"D"_s, u"Disponibile"_s);
    GridBand b;
    b.key = u"GestioneAvanzo"_s;
    b.select = u"SELECT * FROM GestioneAvanzo WHERE Anno = ?"_s;
    // The year is read once, here; CaricaAvanzo reloads with this same value.
    b.binds = {Globale::Run().AnnoCorrente};
    b.orderBy = u"Tipo, Progressivo"_s;
    b.table = u"GestioneAvanzo"_s;
    b.keyColumns = {u"Progressivo"_s};
    b.identityColumn = u"Progressivo"_s;
    b.columns = {
        GridColumn(u"Tipo"_s, u"Tipo"_s, 15).valueList(u"Tipo"_s).alignment(Qt::AlignCenter).position(0),
        GridColumn(u"Descrizione"_s, u"Descrizione"_s, 50).maxLength(255).position(1),
        GridColumn(u"Importo"_s, u"Importo"_s, 20).importo().zeroVuoto().appearance(u"Avere"_s),
    };
    griglia->setBands({b});
    impostaGriglia();
    griglia->setCaption(QString());
    griglia->events().beforeRowUpdate = [this](GridRow& r, bool& cancel) {
        dbgAvanzo_BeforeRowUpdate(r, cancel);
    };
    // Loading comes last, once the band and the row check are in place.
    CaricaAvanzo();
}

// Only InfrastructureError is shown here; other exceptions go on to the caller.
void frmGestAv::CaricaAvanzo() {
    try {
        griglia->load(Globale::ConnessioneEnte());
        Globale::OrdinaColonne(*griglia, 0);
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
}

bool frmGestAv::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Crea") {
        CreaVincoli();
        return true;
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}

// Gathers all the missing fields into one message, and refuses the row through cancel if there are
// any.
void frmGestAv::dbgAvanzo_BeforeRowUpdate(GridRow& r, bool& cancel) {
    QString m;
    if (r.value(u"Tipo"_s).toString().trimmed().isEmpty()) m += u"Manca il Tipo\r\n"_s;
    if (r.value(u"Descrizione"_s).toString().trimmed().isEmpty()) m += u"Manca la Descrizione\r\n"_s;
    // Only a null or blank amount counts as missing; a typed 0 is accepted.
    const QVariant importo = r.value(u"Importo"_s);
    if (importo.isNull() ||
        (importo.typeId() == QMetaType::QString && importo.toString().trimmed().isEmpty()))
        m += u"Manca l'Importo\r\n"_s;
    if (!m.isEmpty()) {
        Seams::prompt().warning(u"Attenzione, la riga contiene errori:\r\n"_s + m);
        cancel = true;
        return;
    }
    // Anno is not a column of the grid, so the user cannot enter it; without it the row would not
    // match the year condition of the select.
    r.setValue(u"Anno"_s, Globale::Run().AnnoCorrente);
}

void frmGestAv::CreaVincoli() {
    if (!Seams::prompt().yes(
            u"Confermi l'elaborazione degli Impegni non ancora liquidati e vincolati per la creazione dei "
            u"vincoli sull'Avanzo di amministrazione?"_s))
        return;
    // Set only after the user has confirmed, so the early return above leaves no wait cursor
    // behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        struct Vincolo {
            QVariant numero, importo;
        };
        // The portions are collected in full before the first insert, which also allows the
        // warning when there are none.
        QVector<Vincolo> vincoli;
        // State "V" on the commitment takes all its rows; otherwise only the rows flagged
        // themselves are taken.
        for (auto q = c.query(u"SELECT ImpegniRighe.NumReg, ImpegniRighe.Impegnato, ImpegniRighe.Liquidato "
                              u"FROM Impegni LEFT JOIN "
                              u"ImpegniRighe ON (Impegni.NumReg = ImpegniRighe.NumReg) AND (Impegni.Anno = "
                              u"ImpegniRighe.Anno) "
                              u"WHERE Impegni.Stato = 'V' OR ImpegniRighe.FlVincolato <> 0 "
                              u"ORDER BY Impegni.Anno, Impegni.NumReg, ImpegniRighe.Progressivo"_s);
             q.next();) {
            // A commitment without rows gives a portion without amount.
            const QVariant importo =
                q.value(1).isNull() ? QVariant() : QVariant::fromValue(q.amount(1) - q.amount(2));
            // A row with 1000 committed and 300 liquidated gives a portion of 700.
            vincoli << Vincolo{q.value(0), importo};
        }
        if (vincoli.isEmpty()) {
            Seams::prompt().warning(u"Attenzione, nessun vincolo sugli Impegni!"_s);
        } else {
            for (const Vincolo& v : vincoli) {
                db::RecordWriter w(c, u"GestioneAvanzo"_s);
                w.set(u"Anno"_s, Globale::Run().AnnoCorrente)
                    .set(u"Tipo"_s, u"V"_s)
                    .set(u"Descrizione"_s, u"Impegno nr. "_s + v.numero.toString())
                    .set(u"Importo"_s, v.importo)
                    .insert();
            }
        }
    } catch (const InfrastructureError& e) {
        Fiscali::ErroreComune(e);
    }
    // Outside the try, so the grid shows what is in the table even after a failed insert.
    CaricaAvanzo();
    QApplication::restoreOverrideCursor();
}

// Only Importo gets an input filter; the name is compared without regard to case.
std::optional<FinestraTabella::FiltroCella> frmGestAv::filtroCella(const GridRow&, const QString& colonna) {
    if (colonna.compare(u"Importo"_s, Qt::CaseInsensitive) == 0) return FiltroCella{u"NV"_s, 12, 2};
    return std::nullopt;
}
