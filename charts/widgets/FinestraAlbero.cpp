/*
 * Runs a table window whose grid bands are the nested levels of one code. livelli relates the
 * bands to each other; impostaAlbero needs the grid already set up, since it hooks the grid's
 * events and its view. With sincroPerRiga_ set, a saved row and a row deleted from the toolbar are
 * both passed on by the text from chiaveRiga. Toolbar keys not dealt with here go on to
 * FinestraTabella.
 */
#include "charts/widgets/FinestraAlbero.h"

#include "body/ErroreComune.h"
#include "body/Sincronizzazione.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"

#include <QMenu>
#include <QTreeView>

using namespace Qt::StringLiterals;

FinestraAlbero::FinestraAlbero(QWidget* parent) : FinestraTabella(parent) {}

void FinestraAlbero::pulsantiAlbero(const char* nuovo, const char* elimina, const char* espandi,
                                    const char* raggruppa) {
    pulsanti({{"Nuovo", nuovo, 1},
              {"Elimina", elimina, 3},
              {"Salva", "Salva le modifiche apportate", 2},
              {"Annulla", "Annulla le modifiche apportate", 2},
              {"Espandi", espandi, 5},
              {"Raggruppa", raggruppa, 5}},
             true);
}

// With comuni = 1 and the codes Tipo, Titolo, Categoria, band 1 hangs on Tipo and Titolo, and band
// 2 on all three. Band 0 keeps no parent.
void FinestraAlbero::livelli(QVector<GridBand>& bande, const QString& tabella, const QStringList& codici,
                             int comuni) {
    for (int b = 0; b < bande.size(); ++b) {
        bande[b].table = tabella;
        bande[b].keyColumns = codici;
        if (b == 0) continue;
        bande[b].parent = b - 1;
        bande[b].parentKeys = bande[b].childKeys = codici.mid(0, comuni + b);
    }
}

void FinestraAlbero::impostaAlbero(const QStringList& etichette, bool sincroPerRiga) {
    etichette_ = etichette;
    sincroPerRiga_ = sincroPerRiga;
    if (sincroPerRiga_) {
        // Each row reaches the child bodies as it is saved: nothing is left to copy
        // on closing.
        tabelleDaCopiare_.clear();
        auto& ev = griglia->events();
        // The handler already installed is copied first and called from the new one; without the
        // copy its work on each saved row would be lost.
        auto comune = ev.afterRowUpdate;
        ev.afterRowUpdate = [this, comune](GridRow& r) {
            // The key text is taken before the earlier handler runs on the row.
            const QString chiave = chiaveRiga(r);
            if (comune) comune(r);
            if (padre_) claSincro::SincronizzaTabella(tabellaSincro_, chiave);
        };
    }
    // With figlio_ set there is no context menu, but the save handler above is already in place.
    if (figlio_) return;
    QTreeView* v = griglia->view();
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& p) {
        const GridRow attiva = griglia->activeRow();
        QMenu menu(this);
        QVector<QAction*> voci;
        for (int b = 0; b < etichette_.size() && b < griglia->model().bandCount(); ++b) {
            QAction* a = menu.addAction(etichette_[b]);
            // A level can be added when the active row lies on the level above or deeper: with a
            // row of band 2 active, items 0 to 3 are enabled.
            a->setEnabled(aut_.flInserisci && (b == 0 || (attiva.isValid() && attiva.band() >= b - 1)));
            voci << a;
        }
        // A menu closed without a choice returns null, which is not in voci, so the index is -1
        // and nothing is added.
        const int scelta = int(voci.indexOf(menu.exec(v->viewport()->mapToGlobal(p))));
        if (scelta >= 0) NuovaRiga(scelta);
    });
}

GridRow FinestraAlbero::NuovaRiga(int banda) {
    if (banda == 0) {
        try {
            return griglia->addRow();
        } catch (const InfrastructureError& e) {
            Fiscali::ErroreComune(e);
            return {};
        }
    }
    return NuovaRigaFiglia(banda);
}

bool FinestraAlbero::haRigheSotto(const GridRow& riga) const {
    // An invalid or unsaved row counts as having nothing under it, so rigaEliminabile lets it
    // through.
    if (!riga.isValid() || riga.isNew()) return false;
    const GridModel& m = griglia->model();
    for (int b = 0; b < m.bandCount(); ++b)
        if (m.band(b).parent == riga.band() && !riga.children(b).isEmpty()) return true;
    return false;
}

QString FinestraAlbero::chiaveRiga(const GridRow& riga) const {
    QStringList parti;
    for (const QString& k : griglia->model().band(riga.band()).keyColumns) {
        // Text is trimmed and any other type goes through a whole number, so a null number gives
        // "0" and never an empty part.
        const QVariant v = riga.value(k);
        parti << (v.typeId() == QMetaType::QString ? v.toString().trimmed()
                                                   : QString::number(v.toLongLong()));
    }
    return parti.join(u'.');
}

bool FinestraAlbero::rigaEliminabile(const GridRow& riga) {
    if (!haRigheSotto(riga)) return true;
    Seams::prompt().warning(u"Non è possibile cancellare una riga che contiene altre voci!"_s);
    return false;
}

// Walks down depth first: a row is expanded before its children, and a row without children is
// left alone.
void FinestraAlbero::espandi(const GridRow& riga, bool espandi) {
    const GridModel& m = griglia->model();
    for (int b = 0; b < m.bandCount(); ++b) {
        if (m.band(b).parent != riga.band()) continue;
        const QVector<GridRow> figlie = riga.children(b);
        if (figlie.isEmpty()) continue;
        griglia->expand(riga, espandi);
        for (const GridRow& f : figlie) this->espandi(f, espandi);
    }
}

void FinestraAlbero::Espandi(bool espandi) {
    for (const GridRow& r : griglia->model().buffer().topRows()) this->espandi(r, espandi);
}

bool FinestraAlbero::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Espandi" || chiave == u"Raggruppa") {
        Espandi(chiave == u"Espandi");
        return true;
    }
    if (chiave == u"Elimina" && sincroPerRiga_) {
        GridRow r = griglia->activeRow();
        // A new row or pending changes are only dropped, as in every table window.
        if (r.isValid() && !r.isNew() && !r.hasChanges()) {
            // The key is read before the deletion, because the row can no longer be relied on
            // afterwards. The copy is made only if the grid reports the row deleted.
            const QString codice = chiaveRiga(r);
            try {
                if (griglia->deleteSelected() && padre_)
                    claSincro::SincronizzaTabella(tabellaSincro_, codice);
            } catch (const InfrastructureError& e) {
                Fiscali::ErroreComune(e);
            }
            // Also reached when the deletion is refused or fails, so the base window does not try
            // it a second time.
            return true;
        }
    }
    return FinestraTabella::Toolbar_ButtonClick(chiave);
}
