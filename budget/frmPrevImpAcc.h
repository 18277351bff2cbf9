#pragma once
// "Previsione e Disponibilità": the small modeless window beside the commitment
// and assessment editors (and the journal entry windows) that shows the budget
// position of the account being typed, for the chapter or item, and again for
// the row's responsibility centre and for its centre and budget unit when the
// year manages them; or the economic budget of an economic account.
//
// There is one instance, owned by the main window. A caller fills the public
// fields, shows it and calls one Display operation:
//
//     frmPrevImpAcc& p = frmPrevImpAcc::Istanza();
//     p.Descrizione = ...; p.Tipo = "U"; p.Titolo = ...; p.DataFin = "31/03/2025";
//     p.show();
//     p.Display();
//
// and calls RigaSalvata after it writes a row, so that the figures follow.

#include <QString>
#include <QVector>
#include <QWidget>

class ucoPrevImpAcc;
class ucoPrevPN;

class frmPrevImpAcc : public QWidget {
    Q_OBJECT
  public:
    explicit frmPrevImpAcc(QWidget* parent = nullptr);
    ~frmPrevImpAcc() override;

    // The run's one window, made (hidden) under the main window when missing.
    static frmPrevImpAcc& Istanza();
    // The run's window when it is loaded, else null.
    static frmPrevImpAcc* Caricata();
    // Unloads the run's window: the next Istanza starts afresh.
    static void Scarica();

    QString Tipo;  // "E" or "U"
    int Titolo = 0;
    int Categoria = 0;
    int Capitolo = 0;
    int Voce = 0;  // 0 for a chapter
    int CodCdR = 0;
    qint32 CodUPB = 0;
    QString DataIni;  // "dd/mm/yyyy", empty for none
    QString DataFin;
    QString Descrizione;  // the window's caption
    QString Flag;         // not empty: the economic account below
    int Mastro = 0;
    int Conto = 0;
    int Partita = 0;

    // The financial account: the chapter or item, then its CdR and UPB lines.
    void Display();
    // The CdR line alone, the UPB line alone.
    void DisplayCdR();
    void DisplayUPB();
    // The economic account.
    void DisplayPrevPN();
    // A caller wrote a row on some account: figures already shown are computed
    // again (when the window is shown) and no later Display reuses them.
    void RigaSalvata();

    // The panels: 0 the account, then the CdR and UPB lines (null when the year
    // does not manage them).
    ucoPrevImpAcc* Pannello(int i) const { return i < pannelli_.size() ? pannelli_[i] : nullptr; }
    int NumeroPannelli() const { return int(pannelli_.size()); }
    ucoPrevImpAcc* PannelloCdR() const { return cdr_ ? pannelli_[cdr_] : nullptr; }
    ucoPrevImpAcc* PannelloUPB() const { return upb_ ? pannelli_[upb_] : nullptr; }
    ucoPrevPN* PannelloPN() const { return prevPN_; }

  private:
    void ImpostaRiquadri(bool economico);
    ucoPrevImpAcc* aggiungiPannello();
    // " dal <DataIni>", " al <DataFin>" for the non-empty limits.
    QString periodo() const;
    // Fills one line (CdR or UPB) for the centre or the unit.
    void displayLinea(ucoPrevImpAcc* p, bool conUPB);

    QVector<ucoPrevImpAcc*> pannelli_;
    int cdr_ = 0;  // position of the CdR panel, 0 none
    int upb_ = 0;  // position of the UPB panel, 0 none
    ucoPrevPN* prevPN_;
    enum class Ultimo { Nessuno, Finanziario, Economico } ultimo_ = Ultimo::Nessuno;
};
