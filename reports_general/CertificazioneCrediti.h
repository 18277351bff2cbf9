#pragma once
// The credit-certification platform: the payments sheet the platform gives
// ("GESTIONE PAGAMENTI", sheet "Trasmissione Pagamenti") read into the work
// table TmpFatturePCC, each invoice matched to its journal registration, the
// commitment it liquidated and the orders paid on it; and the platform's upload
// file (model 003) written from those rows.
//
// The settings live in the notes of parameter "CertificazioneCredito" as tags:
// "Tolleranza" (whole euros), "CFUtentePCC" (the user who uploads), "ExpIvaSP"
// ("1" when split-payment VAT is taken off the amounts paid).

#include "common/values/Amount.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace CertificazioneCrediti {

inline constexpr const char16_t* kTabella = u"TmpFatturePCC";
inline constexpr const char16_t* kParametro = u"CertificazioneCredito";

// The settings as the notes hold them; a missing tag leaves the field empty and
// its presence flag off.
struct Impostazioni {
    QString Tolleranza;
    bool conTolleranza = false;
    QString CFUtentePCC;
    bool conCFUtente = false;
    bool ExpIvaSP = false;
    bool conExpIvaSP = false;
};
Impostazioni LeggiImpostazioni();
// Puts one tag into the parameter's notes, its value unchanged.
bool ScriviImpostazione(const QString& tag, const QString& valore);

// The tolerance of a field's text: whole euros, 0 when not a number.
Amount Tolleranza(const QString& testo);

struct OpzioniCarica {
    QString tolleranza;  // the field's text
    QDate dal, al;       // optional bounds on the invoice date
    // Progress texts ("Carica fattura del ...", "Ricerca liquidazione (...)").
    std::function<void(const QString&)> avanzamento;
    // Once the workbook is chosen, before the work table is made anew (the
    // window lets go of its rows).
    std::function<void()> primaDiCaricare;
};

// The whole load: the question, the workbook chosen, the tolerance saved, then
// Importa. True when the rows are in TmpFatturePCC.
bool CaricaFatturePCC(const OpzioniCarica& o);
// Reads the workbook into TmpFatturePCC (made anew) and matches every invoice.
// Every failure is told to the user; false when the run stopped.
bool Importa(db::Connection& c, const QString& file, const OpzioniCarica& o);

struct OpzioniEsporta {
    QString CFUtentePCC;
    QString tolleranza;
    bool ivaSP = false;
};
// The proposed name of the upload file, from the run's clock and year.
QString NomeModello003();
// A number as the upload file writes it: no grouping, a comma, no trailing zeros.
QString NumeroModello(const Amount& a);
// The upload file of the rows of TmpFatturePCC: checks, settings saved, the
// save dialog and the file. True when a file was written.
bool EsportaModello003(db::Connection& c, const OpzioniEsporta& o);

// The row check of the review window for a row carrying messages: the first
// failing check's message, empty when the row may be written. Amounts and dates
// are the cells' texts.
struct CelleRiga {
    QString ImpAcc, DataSca, Importo, ImportoTotaleDocumento, ImportoPag, DataPag, DataDoc, NumMR;
};
QString ControllaRiga(const CelleRiga& r);

// Links a journal entry to the platform invoice by hand: its Travaso takes the
// invoice's progressive registration number, in one short transaction that
// moves the entry's revision on. The error text, empty on success.
QString CollegaRegistrazione(db::Connection& c, int anno, int numReg, const QString& numeroProgressivo);

}  // namespace CertificazioneCrediti
