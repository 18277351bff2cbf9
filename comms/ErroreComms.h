#pragma once
// The error the communications routines raise for what they were given or what
// a peer answered: a number, the source that raised it and a description, as the
// callers show and compare them. Failures of the infrastructure (a database, a
// file the program needs) stay InfrastructureError.

#include <QString>
#include <stdexcept>

class ErroreComms : public std::runtime_error {
  public:
    ErroreComms(int numero, const QString& sorgente, const QString& descrizione)
        : std::runtime_error(descrizione.toStdString()),
          numero_(numero),
          sorgente_(sorgente),
          descrizione_(descrizione) {}

    int numero() const { return numero_; }
    const QString& sorgente() const { return sorgente_; }
    const QString& descrizione() const { return descrizione_; }

  private:
    int numero_;
    QString sorgente_;
    QString descrizione_;
};
