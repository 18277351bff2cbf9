#pragma once
// What the updater's windows show alike: a fixed-size dialog laid out top to
// bottom under the patch's title line (bold, larger, in the window's colour);
// for the two updaters also the File menu with its closing entry, the read-only
// run log box and the loading of the patch folder into the title line.

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QVBoxLayout;
class RiepilogoRun;

class FinestraAggiornamento : public QDialog {
  public:
    // The patch's title line: "<product> - Patch <version>".
    QLabel* lblPatch;

  protected:
    // nome: the window's object name; colore: the colour of the title line.
    FinestraAggiornamento(const QString& nome, const QString& colore, QWidget* parent);

    // The layout the window adds its parts to, the title line first.
    QVBoxLayout* corpo;
    // The "&File" menu on the window's menu bar.
    QMenu* CreaMenuFile();
    // A separator and "&Esci", which closes the window.
    QAction* AggiungiEsci(QMenu* menu);
    // The run log box: read-only, not wrapped, showing what riepilogo holds.
    QPlainTextEdit* CreaRiepilogo(RiepilogoRun& riepilogo);
    // Reads the patch list of the folder and verifies its signed manifest; a
    // folder used without verification is noted in the run log. On success the
    // patch is shown in the title line.
    bool CaricaPatch(const QString& cartella, const QString& nomeImpostazioni, bool senzaFirma,
                     RiepilogoRun& riepilogo);
    // Shows the patch read by the updater in the title line.
    void MostraPatch();
    // The run log written in the folder; a failure to write it is shown.
    static int SalvaRiepilogo(const QString& cartella, const QString& programma,
                              const RiepilogoRun& riepilogo);
};
