#pragma once
// Report 83 of the second print window, the yearly summary by party: the
// assessments (revenues) or the commitments (expenses) held in the fiscal
// year, party by party, with their amounts spread over the years they arose
// in, into the work table TmpRRQ. The summary form has one row per party over
// ten years (and the years before them in AnnoPrec), the detail form one row
// per party and document over five; both also split what is the year's own
// (competence) from what was carried in (residues).

#include "reports_financial/CostruttoriStampa.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
}

namespace StampeFinanziarie {

inline constexpr int kRiepilogoNominativo = 83;

struct OpzioniRiepilogo {
    int anno = 0;              // the fiscal year
    bool accertamenti = true;  // "Accertamenti", else "Impegni"
    enum class Vista { RiscossoPagato, DaRiscuotere, CompetenzaResidui } vista = Vista::RiscossoPagato;
    bool dettaglio = false;  // "Dettaglia i movimenti"
    QDate fino;              // "Movimenti fino alla data" (summary form only)
    QStringList conti;       // accounts included, keys of ComposizioneStampa::ChiaveContoF
    QString contoEscluso;    // the account excluded, same key
    QVariantList categorie;  // the chosen party categories (character code; 0 = none)
    bool kuvas = false;      // the registration code in place of the fiscal code
};

// The options of the window's frame for report 83.
OpzioniRiepilogo OpzioniDaStampa(const OpzioniStampa& o);

// Rebuilds TmpRRQ on the connection in the form the options ask for and gives
// the columns "Esporta" writes of it in `colonne`. False when it stops on an
// error ("Errore: " and its description told to the user); the half-filled
// table is then dropped, so nothing is printed or exported.
bool ElaboraRiepilogoAnni(db::Connection& c, const OpzioniRiepilogo& o, QString& colonne);
bool ElaboraRiepilogoDettaglio(db::Connection& c, const OpzioniRiepilogo& o, QString& colonne);

// The builder: the table filled, then the layout of the view and form with its
// heading; "Esporta" writes TmpRRQ as the sheet "DettaglioFinAnno" instead.
EsitoCostruttore StampaRiepilogoNominativo(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeFinanziarie
