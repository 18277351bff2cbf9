#pragma once
// A table window over a tree of nested codes (the charts of accounts, the cost
// centres): one band per level, each related to the level above on its codes.
//
// Beyond what every table window does, the toolbar adds "Espandi" and "Raggruppa"
// (every row expanded or collapsed); the grid's context menu adds a row of any
// level under the active row's own row of the level above (one item per band,
// with its text); a row that has rows under it is never deleted; and a window
// may copy each row to the child bodies right after it is saved or deleted, by
// the key text of the row (its key columns joined by "."), in place of copying
// the whole table on closing.

#include "body/widgets/FinestraTabella.h"

#include <QStringList>
#include <QVector>

struct GridBand;

class FinestraAlbero : public FinestraTabella {
    Q_OBJECT
  public:
    explicit FinestraAlbero(QWidget* parent = nullptr);

    bool Toolbar_ButtonClick(const QString& chiave) override;

    // Adds a row of a band: a top row for band 0, otherwise under the active row's
    // row of the band above. Invalid when there is none or the grid refused it.
    GridRow NuovaRiga(int banda);
    // Expands (or collapses) every row of every level.
    void Espandi(bool espandi);
    // Whether rows hang under a row (its child rows; a window may add more).
    virtual bool haRigheSotto(const GridRow& riga) const;
    // The key text of a row: its key columns joined by "." ("E.1.2.3.0").
    QString chiaveRiga(const GridRow& riga) const;
    // The texts of the context menu's items, one per band.
    const QStringList& etichette() const { return etichette_; }

  protected:
    // The four standard buttons, then "Espandi" and "Raggruppa" for every user;
    // captions padded or cut to 14 characters.
    void pulsantiAlbero(const char* nuovo, const char* elimina, const char* espandi, const char* raggruppa);
    // Makes the bands levels of one table: every band writes the table and is keyed
    // by the code columns; band b (from 1) hangs under band b - 1 on the first
    // comuni + b code columns.
    static void livelli(QVector<GridBand>& bande, const QString& tabella, const QStringList& codici,
                        int comuni);
    // After impostaGriglia: the context menu (one text per band) and, with
    // sincroPerRiga, the copy of each saved or deleted row to the child bodies.
    void impostaAlbero(const QStringList& etichette, bool sincroPerRiga);

    // Refuses a row with rows under it ("Non è possibile cancellare una riga che
    // contiene altre voci!"); a window adds its own checks after this one.
    bool rigaEliminabile(const GridRow& riga) override;

  private:
    void espandi(const GridRow& riga, bool espandi);
    QStringList etichette_;
    bool sincroPerRiga_ = false;
};
