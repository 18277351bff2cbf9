#pragma once
// The payees of one CU certificate in the order they were added, each under its
// key "R00001", "R00002", ...: the counter behind the keys only grows (also
// across RemoveAll), so no key is handed out twice in one collection.

#include "withholding/claCUDettaglio.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class claCUDettagli {
  public:
    // A new payee under the next key; the key.
    QString AddNew();
    void RemoveAll();
    int Count() const { return static_cast<int>(dettagli_.size()); }
    // By key, or by position from 1. A key or position not in the collection
    // throws std::out_of_range.
    void Delete(const QString& chiave);
    void Delete(int posizione);
    claCUDettaglio& Item(const QString& chiave);
    claCUDettaglio& Item(int posizione);
    const claCUDettaglio& Item(int posizione) const;

    // The payees in insertion order.
    auto begin() const { return dettagli_.begin(); }
    auto end() const { return dettagli_.end(); }

  private:
    std::vector<std::unique_ptr<claCUDettaglio>> dettagli_;
    QHash<QString, claCUDettaglio*> perChiave_;
    qint32 contatore_ = 0;
    qsizetype indice(const QString& chiave) const;
    qsizetype indice(int posizione) const;
};
