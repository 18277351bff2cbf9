#pragma once
// An account picker of the body settings: the account's text ("code - description")
// and a button (or F9) that opens the account search with the picker's filters. It
// holds the account's code fields (Tipo, Titolo, Categoria, Capitolo, Voce for the
// financial chart; Mastro, Conto, Partita for the economic one). The text is never
// typed, and the window clears a picker only through Svuota (Delete does nothing).

#include "common/widgets/CampoRicerca.h"

#include <QVariantMap>

class CampoConto : public CampoRicerca {
    Q_OBJECT
  public:
    // finanziario: the financial chart ("PdcF"), else the economic one ("PdcEP").
    CampoConto(const QString& nome, bool finanziario, QWidget* parent = nullptr);

    bool finanziario() const { return finanziario_; }
    // Filters passed to the search (kind, flags); emptying the picker clears them.
    QVariantMap Filtri;
    QVariantMap Codici() const { return codici_; }
    int codice(const QString& campo) const { return codici_.value(campo).toInt(); }
    QString Tipo() const { return codici_.value(QStringLiteral("Tipo")).toString(); }
    // Sets the account from its code fields and reads its description from the charts.
    void Imposta(const QVariantMap& codici);
    // Sets code fields and text as given.
    void Imposta(const QVariantMap& codici, const QString& testo);
    // Reads an account from the start of a text as the picker shows it ("U 1.2.3.4 - ..."
    // or "300.1.1 - ..."); false when it does not decode.
    bool Decodifica(const QString& testo);
    // Empties codes, text and filters.
    void Svuota() { Clear(); }
    void Clear() override;

  Q_SIGNALS:
    void Scelto();

  protected:
    // A choice replaces the account and raises Scelto; a search closed without one
    // changes nothing.
    void Cerca() override;
    bool conservaTesto() const override { return true; }
    void Cancella() override {}

  private:
    bool finanziario_;
    QVariantMap codici_;
};
