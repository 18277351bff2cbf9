#pragma once
// The start the two updater programs share: their command line, the prompt of
// the run (every question declined and written to the run log with --batch,
// the windows' own otherwise) and the unattended run of the update window and
// of the patch installer, each printing its run log.

#include "updater/AggiornamentoInstallazione.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <optional>

class frmPatch;

namespace AvvioAggiornatore {

struct Argomenti {
    QString nome;  // the settings name: the words that are no option
    QString cartella;
    bool conCartella = false;  // --cartella=<cartella della patch>
    bool senzaFirma = false;   // --senza-firma
    bool conRuoli = false;     // --ruoli PROPRIETARIO PROGRAMMA
    QStringList ruoli;
};

// The arguments after the program's name (--batch is read by the start and
// skipped here); --ruoli and its two names are read only where the program
// knows it (else they are words of the settings name).
Argomenti Leggi(const QStringList& argomenti, bool ammettiRuoli);

// The prompt of the run: with batch every question is declined and written, with
// its answer, through riga; otherwise the windows' dialogs.
void ImpostaPrompt(bool batch, std::function<void(const QString&)> riga);

// A run log box's text on the standard output.
void Stampa(const QPlainTextEdit* box);

// The update window loaded for its run, its questions and findings in its run
// log; 1 (the log printed with batch) when it cannot be, nullopt to go on.
template <class Finestra>
std::optional<int> Carica(Finestra& w, bool batch) {
    ImpostaPrompt(batch, [&w](const QString& riga) { w.Riepilogo(riga, true); });
    if (w.Carica()) return std::nullopt;
    if (batch) Stampa(w.txtRiepilogo);
    return 1;
}

// The unattended update, its run log printed: true when it ran to the end.
template <class Finestra>
bool Esegui(Finestra& w) {
    const auto esito = w.EseguiAggiornamento();
    Stampa(w.txtRiepilogo);
    std::fputs("\n", stdout);
    return esito && *esito == EsitoRun::Terminato;
}

// The patch installer's unattended run, its log printed: the exit code, 1 when
// it was interrupted.
int Installa(frmPatch& p);

}  // namespace AvvioAggiornatore
