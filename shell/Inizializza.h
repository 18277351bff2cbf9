#pragma once
// Global initialisation of a run: the interface options of section "Options",
// the display formats, the fixed lists many windows read, and the edition.

#include "common/run/RunState.h"
#include "common/values/ValoriOpzioni.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct OpzioniInterfaccia {
    struct Carattere {
        QString Nome = QStringLiteral("MS Sans Serif");
        double Dimensione = 8;
        bool Grassetto = false;
    };
    qint32 GridActiveCellForeColor, GridActiveCellBackColor;
    Carattere GridActiveCellFont;
    qint32 GridCaptionForeColor, GridCaptionBackColor;
    Carattere GridCaptionFont;
    qint32 GridHeadForeColor, GridHeadBackColor;
    Carattere GridHeadFont;
    qint32 GridForeColorEven, GridBackColorEven;
    Carattere GridFontEven;
    qint32 GridForeColorOdd, GridBackColorOdd;
    Carattere GridFontOdd;
    int GridBorder, GridBorderCaption, GridBorderHeader, GridBorderRow, GridBorderCell, GridRowConnector;
    int ControlStyle, ControlBorder;
    bool Debug = false;

    OpzioniInterfaccia();  // the defaults
};

struct TipoPagamentoOI {
    QString Codice;  // code in the flow
    QString Ordini;  // "M" payment orders, "R" collection orders, "T" both
    QString Descrizione;
};

struct ModalitaPagamentoRiga {
    QString Codice;  // electronic-invoice code, may be empty
    QString Descrizione;
};

namespace Globale {

// The options of the run (defaults until Inizializza has run).
const OpzioniInterfaccia& Opzioni();

// Display formats.
extern const QString FormatoEuro, FormatoImporto, FormatoEuroZeroVuoto, FormatoEuroVuoto, FormatoEuro4,
    FormatoNumero, FormatoPercentuale, FormatoDecimale, FormatoData;

// Fixed lists.
const QStringList& CodiciTributo();
const QStringList& MenuNascostiCoGe();                      // filled only in the economic-only edition
const QVector<::TipoPagamentoOI>& TipiPagamentoOI();        // index 0 is row 1
const QVector<ModalitaPagamentoRiga>& ModalitaPagamento();  // index = stored row number

// The texts the build carries that choose the edition. The build's defaults are
// "Sorvane" and "Sorvane"; SORVANE_PRODOTTO and SORVANE_TITOLO in the
// environment give the same build another edition.
QString NomeProdotto();
// TitoloApplicazione() is declared with the run state (common/run/RunState.h).

// Reads the options, sets the formats, fills the lists, sets the edition flags.
// Safe to run again (after the options window saves).
void Inizializza();

}  // namespace Globale
