#pragma once
// One delete of a journal entry (claPN::Cancella): the questions on the
// documents the entry created or settled, then, in one transaction (its own, or
// a savepoint inside the caller's with PreserveTrans), the entry's rows, the
// documents the user chose, the open items it had closed reopened, the
// documents it posted unmarked and the documents it touched recomputed. The
// member register and its web service are other systems: their records go last,
// just before the commit, so that a refusal of the entity steps leaves them
// untouched.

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

    [[nodiscard]] EsitoPN Esegui();

  private:
    void domande();
    void domandeImpegno(const claPNRigaF& l, bool accertamento);
    // The first order row of this entry's orders (payment or collection) on the
    // link's commitment (assessment) row, as order key and summed amount.
    void domandaOrdine(const claPNRigaF& l, bool accertamento, bool reversale);
    void ordine(const claPNRigaF& e, bool reversale);
    void rigaOrdineRegistri(const QString& travaso, const Amount& importo);
    void rigaImpegno(const claPNRigaF& e, bool accertamento);
    void registriAccertamento(const claPNRigaF& e);
    void servizioWeb();
    bool chiedi(const QString& domanda);
    bool conferma(const QString& domanda);

    claPN& pn_;
    int anno_;
    int numReg_;
    QString& Msg;
    db::Connection& c_;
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
    // The member register's deletions, run just before the commit.
    std::vector<std::function<bool()>> albo_;
    // The orders whose rows pointed at the entry and were unlinked ("mandato
    // 2024/1/3"), for the log line.
    QStringList scollegati_;
};
