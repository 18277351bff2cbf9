/*
 * Builds the parts that the updater's windows share and ties a patch folder to them. The
 * constructor makes the layout and the title label first, because the menu and CaricaPatch work on
 * those. CaricaPatch reads and verifies the folder, then MostraPatch fills the title from the
 * patch that modGlobale holds. The log box gets its text through a callback stored in the run's
 * RiepilogoRun.
 */
#include "updater/widgets/FinestraAggiornamento.h"

#include "common/run/Seams.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/PatchList.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

FinestraAggiornamento::FinestraAggiornamento(const QString& nome, const QString& colore, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nome);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    corpo = new QVBoxLayout(this);
    lblPatch = new QLabel(this);
    lblPatch->setObjectName(QStringLiteral("lblPatch"));
    QFont f = lblPatch->font();
    f.setPointSize(12);
    f.setBold(true);
    lblPatch->setFont(f);
    lblPatch->setStyleSheet(QStringLiteral("color: ") + colore);
    corpo->addWidget(lblPatch);
}

QMenu* FinestraAggiornamento::CreaMenuFile() {
    auto* menu = new QMenuBar(this);
    corpo->setMenuBar(menu);
    return menu->addMenu(QStringLiteral("&File"));
}

QAction* FinestraAggiornamento::AggiungiEsci(QMenu* menu) {
    menu->addSeparator();
    QAction* esci = menu->addAction(QStringLiteral("&Esci"));
    connect(esci, &QAction::triggered, this, &QDialog::reject);
    return esci;
}

QPlainTextEdit* FinestraAggiornamento::CreaRiepilogo(RiepilogoRun& riepilogo) {
    auto* txt = new QPlainTextEdit(this);
    txt->setObjectName(QStringLiteral("txtRiepilogo"));
    txt->setReadOnly(true);
    txt->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The callback holds a plain pointer to the box, so riepilogo must not call it once the window
    // is gone. Each call replaces the whole text, scrolls to the last line and paints at once,
    // without waiting for the event loop.
    riepilogo.mostra = [txt](const QString& t) {
        txt->setPlainText(t);
        txt->verticalScrollBar()->setValue(txt->verticalScrollBar()->maximum());
        txt->repaint();
    };
    return txt;
}

bool FinestraAggiornamento::CaricaPatch(const QString& cartella, const QString& nomeImpostazioni,
                                        bool senzaFirma, RiepilogoRun& riepilogo) {
    // The list is read before the verification, but the title is set only after both succeed; on
    // false it stays as it was.
    if (!modGlobale::LeggiPatchList(cartella)) return false;
    // Nothing of the folder is used before its signed manifest verifies.
    QString senzaVerifica;
    if (!modGlobale::VerificaPatch(nomeImpostazioni, senzaFirma, &senzaVerifica)) return false;
    if (!senzaVerifica.isEmpty()) riepilogo.Riepilogo(senzaVerifica + u'\n', false);
    MostraPatch();
    return true;
}

void FinestraAggiornamento::MostraPatch() {
    const auto& p = modGlobale::Patch();
    lblPatch->setText(p.AppName + QStringLiteral(" - Patch ") + p.Version);
}

int FinestraAggiornamento::SalvaRiepilogo(const QString& cartella, const QString& programma,
                                          const RiepilogoRun& riepilogo) {
    QString descrizione;
    // The leading :: picks the free function; without it the name would find this class's own
    // member.
    const int n = ::SalvaRiepilogo(cartella, programma, riepilogo.testo(), &descrizione);
    if (n != 0)
        Seams::prompt().message(QStringLiteral("Errore:") + QString::number(n) + u'\n' + descrizione,
                                Buttons::Ok, Icon::Information, QStringLiteral("Salvataggio riepilogo"));
    return n;
}
