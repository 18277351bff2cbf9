#pragma once
// One attachment of an electronic invoice: its description, the name it carries
// in the invoice and the full path of the local copy of its file.

#include <QString>

class claFPAAllegato {
  public:
    QString Descrizione;
    QString NomeAllegato;
    QString PathName;

    QString ID() const { return id_; }
    // Only the first assignment takes effect.
    void ID(const QString& v) {
        if (id_.isEmpty()) id_ = v;
    }

  private:
    QString id_;
};
