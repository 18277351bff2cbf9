#pragma once
// The field-by-field change log of a record (table LogModifiche). A caller makes
// one object per operation: Leggi before saving the record, Aggiungi after the
// save succeeded; Aggiungi compares the record before and after and writes one
// row listing what changed, what was inserted or what was removed.

#include "common/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class claLogModifiche {
  public:
    // sSelect reads the record (one row) with its binds; Operazione is "I"
    // (inserted), "M" (modified) or "C" (cancelled). Columns named in importi
    // hold amounts and are written as amounts (10; 12,5), not as their stored
    // ten-thousandths. False after showing the reason.
    bool Leggi(const QString& sSelect, const QString& Procedura, const QString& Operazione,
               const QVariantList& valori = {}, const QStringList& importi = {});
    // For "I", sSelect (with its binds) reads the inserted record; for "M" and
    // "C" the query of Leggi is read again. True also when nothing was written.
    bool Aggiungi(const QString& sSelect = {}, const QVariantList& valori = {});

    // One line of Variazioni.
    static QString Riga(const QString& campo, const QString& valore);
    static QString RigaVariata(const QString& campo, const QString& vecchio, const QString& nuovo);

  private:
    struct Record {
        QStringList campi;
        QVector<QVariantList> righe;
    };
    Record leggiRecord(const QString& sql, const QVariantList& valori) const;
    QString testo(const QString& campo, const QVariant& v) const;

    QString select_;
    QVariantList valori_;
    QString procedura_;
    QString operazione_;
    QStringList importi_;
    Record prima_;
    bool letto_ = false;
};
