#pragma once
// One delete of a journal entry (claPN::Cancella): the questions on the
// documents the entry created or settled, then, in one transaction (its own, or
// a savepoint inside the caller's with PreserveTrans), the entry's rows, the
// documents the user chose, the open items it had closed reopened, the
// documents it posted unmarked and the documents it touched recomputed. The
// member register and its web service are other systems: their questions are
// asked before the transaction, their calls are written in the queue of calls
// inside it and made after the commit; the entry's calls not made yet are
// withdrawn instead.

#include "journal/EsitoPN.h"
#include "journal/claPNRigheEC.h"
#include "journal/claPNRigheF.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class claPN;
namespace db {
class Connection;
}

class CancellazionePN {
  public:
    CancellazionePN(claPN& pn, int Anno, int NumReg, QString& Msg);

    // The questions and the delete; after Prepara only the delete.
    [[nodiscard]] EsitoPN Esegui();
    // The questions alone (claPN::PreparaCancella).
    [[nodiscard]] EsitoPN Prepara();
    int Anno() const { return anno_; }
    int NumReg() const { return numReg_; }
    // The text the next Esegui reports into.
    void Messaggio(QString& m) { msg_ = &m; }

  private:
    EsitoPN esegui(bool chiedere, bool scrivere);
    // Every question, with the reads they rest on (throws Abbandono on a No).
    void chiediTutto();
    // The delete itself, in its transaction.
    void scrivi();
    QString& msg() { return *msg_; }
    void domande();
    // The member-register, web-service and PagoPA questions of the documents
    // chosen, in the order their deletion meets them.
    void domandeRegistri();
    void domandeImpegno(const claPNRigaF& l, bool accertamento);
    // The first order row of this entry's orders (payment or collection) on the
    // link's commitment (assessment) row, as order key and summed amount.
    void domandaOrdine(const claPNRigaF& l, bool accertamento, bool reversale);
    void ordine(const claPNRigaF& e, bool reversale);
    void rigaOrdineRegistri(const QString& travaso, const Amount& importo);
    void rigaImpegno(const claPNRigaF& e, bool accertamento);
    void registriAccertamento(const claPNRigaF& e);
    bool chiedi(const QString& domanda);
    bool conferma(const QString& domanda);

    claPN& pn_;
    int anno_;
    int numReg_;
    QString* msg_;
    db::Connection& c_;
    bool preparata_ = false;
    // The documents to delete with the entry, in the order the user accepted them.
    claPNRigheF RigheFPrec;
    claPNRigheEC RigheECChiuse;
    // The web service's records to delete: the marker of each row, its amount
    // and, for an assessment row, its party.
    struct RegistroWeb {
        QString marcatore;
        Amount importo;
        qint32 cliFor = 0;
    };
    std::vector<RegistroWeb> registriWeb_;
    // The member register's calls: kind of call and reference.
    std::vector<std::pair<QString, QString>> albo_;
    // The PagoPA positions the user marked for deletion.
    std::vector<int> pagoPA_;
    void accodaChiamate();
    // The orders whose rows pointed at the entry and were unlinked ("mandato
    // 2024/1/3"), for the log line.
    QStringList scollegati_;
};
