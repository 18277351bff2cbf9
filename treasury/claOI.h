#pragma once
// The XML order flow sent to the treasurer bank ("Ordinativo Informatico",
// ORDINATIVI 3.05): one flow per call, either the first flow of a whole treasury
// list (every collection order, then every payment order of the list, operation
// INSERIMENTO) or a rectifying flow of one order (VARIAZIONE, ANNULLO,
// SOSTITUZIONE).
//
// One pass reads the orders, checks them, builds the document, marks each order
// with the operation it was sent with (a TagOI line, through the orders engine)
// and the list with the flow's identifier (Distinte.FlussoOI), validates the
// document against the schema, saves it under the installation's
// "OrdinativiInformatici/<year>/" folder, renders its view with the stylesheet
// and copies it to the hand-over folder. The marks are written in one
// transaction that is committed only once the file is saved: a refusal of the
// schema, a folder that cannot be made, a No to overwriting or a failed save
// leave the database as it was.
//
// The schema "ORDINATIVI_3.05.XSD" and the stylesheet "ORDINATIVI_3.05.XSLT"
// are looked for as the print files are (Globale::PercorsoFileStampa): the
// installation's reports folder first, then the ones the program ships.
//
// The call shows its own messages (prompt and text window) and runs on the
// entity connection of the run.

#include "common/values/Amount.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <memory>

class claOI {
  public:
    claOI();
    ~claOI();
    claOI(const claOI&) = delete;
    claOI& operator=(const claOI&) = delete;

    enum TipoDocumento : qint16 { Distinta = 0, Mandato = 1, Reversale = 2 };
    enum Operazione : qint16 { Inserimento = 0, Variazione = 1, Annullo = 2, Sostituzione = 3 };

    // Builds, checks and writes one flow: document kind Distinta (the list of the
    // current year with that series, list kind and number), Mandato or Reversale
    // (the order of the current year with that series and number; TipoD unused).
    // True when the flow file was saved (also when its view or copy failed).
    bool GeneraFlusso(qint16 TipoDoc, quint8 Serie, quint8 TipoD, qint32 NumReg, qint16 Op);

    // The flows folder of the current fiscal year, ending with '/'.
    QString PathFlussi() const;

    // Resolves the flows a stopped run left between the commit of their marks and
    // the rename of their file: each "<flow>.xml.nuovo" of the flows folders of
    // the entity open (its codice_ente) is renamed into place when an order it
    // holds carries its mark (its operation with its creation time), and deleted
    // otherwise; a file left half written was never committed and goes too.
    // Done at the start of every flow and of the program; skipped while a flow
    // of another session is being saved (the flows folder's lock). A failure is
    // logged and leaves the files as they are.
    static void RiprendiFlussi();

    // The identifier of the flow last built (set when the header is, also when
    // the generation is then cancelled).
    QString identificativo_flusso;

    // The identifier of a flow: agreed (all digits) or plain form.
    static QString IdentificativoFlusso(qint16 TipoDoc, int Anno, int Serie, int TipoD, int NumReg, qint16 Op,
                                        bool intesa);
    // The operation word: "INSERIMENTO", "VARIAZIONE", "ANNULLO", "SOSTITUZIONE".
    static QString ParolaOperazione(qint16 Op);
    // An amount as flow text: two decimals, a dot, no separators, a leading minus.
    static QString FormattaImporto(const Amount& importo);
    // The filter of free text: a character whose code in Windows-1252 is below 32
    // or above 122, or that the code page cannot hold, is dropped.
    static QString PulisciTesto(const QString& testo);
    // The payment-kind code of a payment type (TabTipPag.FlagOI); empty when the
    // type is not there once.
    static QString LeggiFlagOI(int codice);
    // The description of a payment-kind code; empty when unknown.
    static QString DescrizioneOI(const QString& codice);

    struct Stato;

  private:
    std::unique_ptr<Stato> s_;
};
