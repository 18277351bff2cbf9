#pragma once
// One PagoPA payment service of the configuration tab: its code on the node,
// the management code of its IUVs, the application code and auxiliary digit of
// its notice numbers, its identifier on the node's web service, its kind, the
// postal current account switch, and the counter-account and collection-order
// series its collections are posted to. The row holds nothing beyond its boxes:
// the members read and write them. The checks are the configuration's own
// (claPagoPaCfg::ControllaServizio).

#include "common/widgets/CampoRicerca.h"

#include <QColor>
#include <QWidget>
#include <memory>

namespace Ui {
class ucoServizioPagoPA;
}

// The counter-account box: the account's description shown, the code kept in the
// tag; F9 (or the button) searches an economic account, Delete empties both.
class ContoServizioPagoPA : public CampoRicerca {
    Q_OBJECT
  public:
    explicit ContoServizioPagoPA(QWidget* parent = nullptr);
    void Clear() override;
    QString Codice() const { return codice_; }
    // Keeps the code and shows its extended description.
    void Codice(const QString& codice);

  protected:
    void Cerca() override;
    bool conservaTesto() const override { return !codice_.isEmpty(); }

  private:
    QString codice_;
};

class ucoServizioPagoPA : public QWidget {
    Q_OBJECT
  public:
    explicit ucoServizioPagoPA(QWidget* parent = nullptr);
    ~ucoServizioPagoPA() override;

    // The kinds of service, in the order of the list.
    static const QStringList& Tipi();

    QString Caption() const;
    void Caption(const QString& testo);
    bool Enabled() const;
    void Enabled(bool abilitato);
    QColor ForeColor() const;
    void ForeColor(const QColor& colore);
    QString CodiceServizo() const;
    void CodiceServizo(const QString& v);
    QString IdGestionale() const;
    void IdGestionale(const QString& v);
    QString ApplicationCode() const;
    void ApplicationCode(const QString& v);
    QString AuxDigit() const;
    void AuxDigit(const QString& v);
    QString IdApplicazione() const;
    void IdApplicazione(const QString& v);
    // The selected kind; setting a value not in the list shows its message and
    // leaves no kind selected.
    QString Tipo() const;
    void Tipo(const QString& v);
    bool FlCCP() const;
    void FlCCP(bool v);
    // The counter-account code (the box shows its description).
    QString Pdc() const;
    void Pdc(const QString& v);
    QString Serie() const;
    void Serie(const QString& v);

    // Shows (true) or hides the kind and its label.
    void AbilitaTipo(bool Valore);
    // Appends the row's messages to MsgErr, each with a line break; true when
    // MsgErr is empty at the end.
    bool Controlli(QString& MsgErr) const;

    // Leaving the service code box (the configuration tab shows the further frame).
    Q_SIGNAL void CodServizioLasciato();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    std::unique_ptr<Ui::ucoServizioPagoPA> ui;
};
