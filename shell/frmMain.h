#pragma once
// The main window: the area of the child windows, the menu tree and toolbar
// built from the menu data, the status panels and the progress bar of long
// operations. Menu items and toolbar buttons open windows through the window
// registry; the rules of rights, switches, edition and year set their states;
// closing it ends the run.

#include "shell/MenuPrincipale.h"
#include "shell/RegoleMenu.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;

class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kPannelli = 8;
    // Keys of the status panels, in order (their index is the panel's number).
    static const QStringList& ChiaviPannelli();

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window of the run (nullptr before it is made).
    static frmMain* Corrente();

    QMdiArea* area() const { return mdi_; }

    // 0..100 shows the progress bar at that value, and 0 hides it; any other
    // value changes nothing.
    void Percentuale(int valore);
    int Percentuale() const;
    // Free text of panel "Temp".
    void Temp(const QString& testo);

    void ImpostaPannello(int indice, const QString& testo);
    void ImpostaPannello(const QString& chiave, const QString& testo);
    QString Pannello(int indice) const;
    QString Pannello(const QString& chiave) const;
    QLabel* pannello(const QString& chiave) const;
    QProgressBar* barraAvanzamento() const { return progress_; }
    // Panels "Anno" and "Utente" from the run state.
    void AggiornaPannelliRun();

    // Items of the menu tree, in the window's order (submenus by their menu action).
    const QVector<QAction*>& vociMenu() const { return azioni_; }
    QAction* voce(const QString& nome, int indice = -1) const;
    QMenu* menu(const QString& nome) const;
    QToolBar* barra() const { return toolbar_; }
    QAction* pulsante(const QString& key) const;
    QPushButton* cmdAbilitazioni() const { return cmdAbilitazioni_; }

    // Rebuilds the toolbar from setting "Toolbar" of "Options"; sets the progress
    // range, the debug-only items and the synchronisation items.
    void CreaToolbar();
    void MostraProgressBar(bool visibile);

    // Runs the command of a menu item, or of a toolbar button.
    void Esegui(const QString& nome, int indice = -1);
    void EseguiPulsante(const QString& key);

    // The rules of rights, switches and edition; the year-dependent items.
    void ApplicaRegole(const ContestoRegole& c);
    void ApplicaRegoleAnno(int anno, const ContestoRegole& c);

    // The windows opened from the menus that are still open, oldest first.
    QList<QWidget*> FinestreAperte() const;
    // Brings forward the most recently opened window whose tag is the text; false
    // when no open window has it.
    bool AttivaFinestra(const QString& tag);
    // Items that open nothing in this build (neither command nor window), by object name.
    QStringList VociNonDisponibili() const;

    // The closing request: false when the user answered No. fromCloseCommand is
    // true for the window's own close command (not for closing by code or "Esci").
    bool QueryUnload(bool fromCloseCommand);
    // Closes the window by command (as "Esci"), without the question.
    void ChiudiPerComando();

    // The catalogue's synchronisation table has rows (set by CreaToolbar).
    static bool SincronizzazioneAttiva();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void creaMenu();
    void creaPannelli();
    void aggiornaSincronizzazione();
    const VoceMenu* trovaVoce(const QString& nome, int indice) const;
    void nonDisponibile(const VoceMenu& v);
    // "Cambia Ente" / "Cambia Esercizio" once the open windows are closed.
    void sceltaEnteEsercizio(bool daEsercizio);
    // Opens the item's window under its instance policy, with its properties.
    QWidget* apriFinestra(const VoceMenu& v, bool conProprieta = true,
                          const QVariantMap& altreProprieta = {});
    QWidget* apriFinestra(const VoceMenu& v, const QString& finestra, const QVariantMap& proprieta);
    void mostra(QWidget* w, const VoceMenu& v);
    // A child window just opened, moved and shrunk (down to its least size) into
    // the work area.
    void nellArea(QMdiSubWindow* sub);
    void portaAvanti(QWidget* w);
    QWidget* finestraConTag(const QString& tag) const;
    bool chiudiFinestreAperte();
    void scaricaFinestre();
    void cambiaEnte();
    void cambiaEsercizio();
    void dimensionePulsanti(bool grandi);
    void registraComandiInterni();

    QMdiArea* mdi_;
    QProgressBar* progress_;
    QVector<QLabel*> pannelli_;
    QToolBar* toolbar_;
    QPushButton* cmdAbilitazioni_;
    QVector<QAction*> azioni_;
    QHash<QString, QAction*> perOggetto_;
    QHash<QString, QMenu*> menu_;
    QVector<QAction*> pulsanti_;
    QHash<QString, std::function<void(const VoceMenu&)>> interni_;
    QHash<QString, QPointer<QWidget>> singole_;
    QHash<QString, QPointer<QWidget>> tenute_;
    QList<QPointer<QWidget>> aperte_;
    std::optional<ContestoRegole> ultimoContesto_;
    bool chiusuraDaComando_ = false;
    bool chiusa_ = false;
};
