#pragma once
// One field of a fixed-width treasury export layout: its name (set once), length,
// kind (0 alphanumeric, 1 numeric), implied decimals and current text.

#include <QString>

class claT2000Campo {
  public:
    enum Tipi { Alfanumerico = 0, Numerico = 1 };

    const QString& ID() const { return id_; }
    // The name is set once; later assignments are ignored.
    void ID(const QString& valore) {
        if (id_.isEmpty()) id_ = valore;
    }
    int Lun = 0;
    int Tipo = Alfanumerico;
    int Dec = 0;
    QString Valore;

    // The starting text: Lun zeros for a numeric field, Lun blanks otherwise.
    QString ValoreIniziale() const { return QString(Lun, Tipo == Numerico ? u'0' : u' '); }

  private:
    QString id_;
};
