#pragma once
// The subject look-up placed on the forms of many windows: a text box showing the
// chosen subject and a button (or F9) that opens the registry window as a modal
// picker, filtered on the typed text. The chosen subject's code and main data are
// kept in the public fields; AfterClick is raised after the picker closes and
// after Delete has cleared the control.

#include "common/values/Amount.h"
#include "common/widgets/CampoRicerca.h"

class claCliFor;

class ucoCliFor : public CampoRicerca {
    Q_OBJECT
  public:
    explicit ucoCliFor(QWidget* parent = nullptr);

    int Codice = 0;  // 0 = none
    QString RagSoc;
    QString CodFisc, Piva;
    QString CodPag;
    bool FlProfessionista = false, FlOrdine = false;
    int CollProf = 0;
    QString Tributo = QStringLiteral("0");
    Amount Ritenuta, CassaPrevidenza, INPS;
    int Mastro = 0, Conto = 0, Partita = 0;
    QString CatCF;  // input: the category the picker lists
    QString Categoria;
    bool FlCliFor = false;  // set when the user cleared the control with Delete; the host resets it
    bool SoggettoFPA = false;
    QString CuCodiceEP;
    int CuCliForEP = 0;
    QString CuCodCatEP;
    bool flEP = false;  // input: the picker lists only social-security bodies
    QString IdPaese;
    QString Stato;
    QString NoteHelpDesk;

    // Empties the text box (editable again) and the subject's fields; FlCliFor and
    // flEP keep their values.
    void Clear() override;
    // Shows the subject of that code (the box's lock is left as it is; AfterClick
    // is not raised); true when it exists.
    [[nodiscard]] bool Cerca(int Codice);
    using CampoRicerca::Text;
    void Text(const QString& testo);

  protected:
    void Cerca() override;
    bool conservaTesto() const override { return Codice != 0; }
    void Cancella() override;
    void testoAbbandonato() override { Clear(); }

  private:
    // The subject's fields from a record's values by name.
    void assegna(const QVariantMap& v);
    // The same from a subject read, without its values by name in between.
    void assegna(const claCliFor& s);
};
