#pragma once
// The commitments subsystem's recomputations offered to the budget engine's
// bulk update, through one commitment row and one assessment row record kept
// for the life of the service.

#include "common/run/ServiziSottosistemi.h"

#include <memory>

class claImpRiga;
class claAccRiga;

class ServiziImpegniAccertamenti : public ServiziImpegni {
  public:
    ServiziImpegniAccertamenti();
    ~ServiziImpegniAccertamenti() override;
    QString ElaboraRiga(bool Accertamento, int Anno, int NumReg, int Progressivo) override;
    void ElaboraTesta(bool Accertamento, int Anno, int NumReg) override;
    void ElaboraMandato(int Anno, int Serie, int NumReg) override;
    void ElaboraReversale(int Anno, int Serie, int NumReg) override;
    EsitoRiga RicalcolaRigaAccertamento(int Anno, int NumReg, int Progressivo, QString& Msg) override;
    QSet<std::pair<int, QDate>> CercaResidui(bool Accertamento, int Anno,
                                             const QVector<std::pair<int, QDate>>& Origini) override;

  private:
    std::unique_ptr<claImpRiga> impRiga_;
    std::unique_ptr<claAccRiga> accRiga_;
};

// Registers the service (the program's start-up).
void RegistraServiziImpegni();
