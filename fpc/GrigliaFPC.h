#pragma once
// The checks of the review grid of the continuing-education import, headless:
// each document row is checked as the grid shows it (what is missing goes to the
// row's note, a blocking check sets FlErrore), the payment account is recognised
// in the economic chart, a group row gets the only customer VAT register when
// there is one, and a group is excluded with its documents. The window's grid
// calls these for the rows it shows and writes their changes back.

#include "fpc/RigaFPC.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace db {
class Connection;
}

class GrigliaFPC {
  public:
    // What the check of one document row found.
    struct Esito {
        QString Note;  // one line per failed check, each ending with CR LF
        bool Errore = false;
        bool GruppoSenzaSerie = false;     // a receipt whose group has no series ("N.Doc." marked)
        bool GruppoSenzaRegistro = false;  // an invoice whose group has no register
        bool ProvvisorioModificabile = false;
        QStringList CelleErrore;  // the columns given the error look
        QStringList CelleInfo;    // the columns given the information look
    };

    // dataPagamento: the option "Data di pagamento" (else "Data di inserimento").
    explicit GrigliaFPC(bool dataPagamento = true);

    // Checks a document row of group g; sets its recognised account and
    // FlErrore, and raises UltimaData.
    Esito ControllaRiga(RigaFPC& r, const RigaFPC& g);
    // A group row: the only customer VAT register, when there is one.
    void ControllaGruppo(RigaFPC& g);

    // What the document rows of one group found: the group's "N.Doc." cell gets
    // the information look when a receipt lacks the series or an invoice the
    // register, its "Codice" cell the error look when a row is blocked.
    struct EsitoGruppo {
        bool Info = false;
        bool Errore = false;
    };

    // Every row of TmpFPC checked and written back (after a reading); the notes
    // by document row (Tipo, ID, Progressivo). The whole outcome of each row
    // and of each group stays in Esiti and Gruppi until the next call.
    QHash<QString, QString> ControllaTutto(db::Connection& c);
    static QString Chiave(const RigaFPC& r);
    // The group a row belongs to: Tipo, ID, renewal flag and period.
    static QString ChiaveGruppo(const RigaFPC& r);
    QHash<QString, Esito> Esiti;
    QHash<QString, EsitoGruppo> Gruppi;

    // Excludes group g: every row of its service or event, renewal flag and
    // period, the group row and its documents alike. Rows of the same service in
    // another period stay.
    static void EscludiGruppo(db::Connection& c, const RigaFPC& g);

    // The latest date among the rows checked since the last reset.
    QDate UltimaData;
    void Azzera() { UltimaData = QDate(1899, 12, 30); }

    // The customer VAT registers (code, description).
    const QVector<QPair<int, QString>>& Registri() const { return registri_; }

  private:
    bool prestazioneValida(const QString& codice);

    bool dataPagamento_;
    bool oi_;
    QVector<QPair<int, QString>> registri_;
    QHash<QString, bool> prestazioni_;
};
