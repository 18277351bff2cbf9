#pragma once
// What the invoice importers do alike: the party's columns of a work table
// row, the invoice number (Null when none), the numbers as the user may have
// corrected them in the grid, the parameters every posting needs and the head
// of the document each invoice becomes.

#include "common/db/Db.h"
#include "common/values/ControlliFiscali.h"
#include "imports/TestiImportazione.h"
#include "invoices/claRicevute.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace RigheLavoro {

// The columns of every invoice importer's work table for the row's party (as
// read, then the registry's match and whether it is new) and its state (in
// error, its notes), in the order ScriviParte writes them.
inline const QStringList& ColonneParte() {
    static const QStringList k{
        QStringLiteral("CodiceFiscale"), QStringLiteral("Denominazione"), QStringLiteral("RagSoc"),
        QStringLiteral("Indirizzo"),     QStringLiteral("CAP"),           QStringLiteral("Localita"),
        QStringLiteral("Provincia"),     QStringLiteral("IdPaese"),       QStringLiteral("PartitaIVA"),
        QStringLiteral("Telefono"),      QStringLiteral("Fax"),           QStringLiteral("Email"),
        QStringLiteral("Pec"),           QStringLiteral("CodiceSDI"),     QStringLiteral("CodiceUfficio"),
        QStringLiteral("Codice"),        QStringLiteral("FlNew"),         QStringLiteral("FlErr"),
        QStringLiteral("Nota")};
    return k;
}

// The party's and the state's values of a row (a null text as Null).
template <class Riga>
void ScriviParte(db::BulkInsert& b, const Riga& r) {
    b.text(r.CodiceFiscale)
        .text(r.Denominazione)
        .text(r.RagSoc)
        .text(r.Indirizzo)
        .text(r.CAP)
        .text(r.Localita)
        .text(r.Provincia)
        .text(r.IdPaese)
        .text(r.PartitaIVA)
        .text(r.Telefono)
        .text(r.Fax)
        .text(r.Email)
        .text(r.Pec)
        .text(r.CodiceSDI)
        .text(r.CodiceUfficio)
        .integer(r.Codice)
        .flag(r.FlNew)
        .flag(r.FlErr)
        .text(r.Nota);
}

// An invoice number; Null when there is none (0 or less).
inline void ScriviNumero(db::BulkInsert& b, qint64 numero) {
    if (numero > 0)
        b.integer(numero);
    else
        b.null();
}

// The invoice numbers of the work table's rows by ID; 0 where it is empty.
inline QHash<int, qint64> NumeriLetti(db::Connection& c, const QString& tabella) {
    QHash<int, qint64> numeri;
    db::Query q = c.query(QStringLiteral("SELECT ID, NumeroFattura FROM ") + tabella);
    while (q.next()) numeri.insert(int(q.integer(0)), q.value(1).isNull() ? 0 : q.integer(1));
    return numeri;
}

// The errors of a row's party codes (fiscal code, VAT number, recipient code,
// office code), a line each ending with CR LF.
template <class Riga>
QString ErroriParte(const Riga& w) {
    QString errori;
    if (!Globale::ControllaCodiceFiscale(w.CodiceFiscale))
        errori += QStringLiteral("Codice fiscale errato") + TestiImportazione::kCrLf;
    if (!w.PartitaIVA.isEmpty() && !Globale::ControllaCodiceFiscale(w.PartitaIVA))
        errori += QStringLiteral("Partita IVA errata") + TestiImportazione::kCrLf;
    if (!w.CodiceSDI.isEmpty() && w.CodiceSDI.size() != 7)
        errori += QStringLiteral("Codice destinatario SDI errato") + TestiImportazione::kCrLf;
    if (!w.CodiceUfficio.isEmpty() && w.CodiceUfficio.size() != 6)
        errori += QStringLiteral("Codice Ufficio PA errato") + TestiImportazione::kCrLf;
    return errori;
}

// The register and, for rows without their own, the service: false with the
// message when one is missing.
inline bool ParametriValidi(int ivaReg, bool mancaPrestazione, const QString& prestazione, QString& Msg) {
    if (ivaReg == 0) {
        Msg = QStringLiteral("Registro IVA non selezionato!");
        return false;
    }
    if (mancaPrestazione && prestazione.trimmed().isEmpty()) {
        Msg = QStringLiteral("Codice della prestazione non selezionato!");
        return false;
    }
    return true;
}

// The head of the document of an invoice: its kind, electronic document type,
// register, number and date.
inline claRicevute Testa(const QString& tipo, const QString& tipoFPA, int ivaReg, int numero,
                         const QDate& data) {
    claRicevute t;
    t.Tipo = tipo;
    t.TipoDocumentoFPA = tipoFPA;
    t.IvaReg = ivaReg;
    t.NumReg = numero;
    t.DataReg = data;
    return t;
}

}  // namespace RigheLavoro
