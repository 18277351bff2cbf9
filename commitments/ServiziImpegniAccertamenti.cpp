/*
 * Passes the budget engine's recomputation requests on to the row and header classes of
 * commitments and assessments, with the Accertamento flag choosing the side. Single rows and
 * orders go through the two row records created with the service, which are reused from call to
 * call and so hold the state of the last one. Header recomputations, residue searches and
 * RicalcolaRigaAccertamento work on objects made for the call. RegistraServiziImpegni has to run
 * before the engine asks for the service.
 */
#include "commitments/ServiziImpegniAccertamenti.h"

#include "commitments/claAccRiga.h"
#include "commitments/claAccertamento.h"
#include "commitments/claImpRiga.h"
#include "commitments/claImpegno.h"

ServiziImpegniAccertamenti::ServiziImpegniAccertamenti()
    : impRiga_(std::make_unique<claImpRiga>()), accRiga_(std::make_unique<claAccRiga>()) {}

// Defaulted here and not in the header, because unique_ptr needs the complete row types to delete
// them and the header only forward-declares them.
ServiziImpegniAccertamenti::~ServiziImpegniAccertamenti() = default;

QString ServiziImpegniAccertamenti::ElaboraRiga(bool Accertamento, int Anno, int NumReg, int Progressivo) {
    // The cast gives both branches the common base type, so riga refers to the kept record itself
    // and not to a copy.
    RigaImpAcc& riga = Accertamento ? static_cast<RigaImpAcc&>(*accRiga_) : *impRiga_;
    (void)riga.Elabora(Anno, NumReg, Progressivo, true);
    // The outcome is dropped, so this text is what the caller learns of the recomputation.
    return riga.MsgErr;
}

void ServiziImpegniAccertamenti::ElaboraTesta(bool Accertamento, int Anno, int NumReg) {
    if (Accertamento)
        (void)claAccertamento().Elabora(Anno, NumReg, true, nullptr, false);
    else
        (void)claImpegno().Elabora(Anno, NumReg, true);
}

void ServiziImpegniAccertamenti::ElaboraMandato(int Anno, int Serie, int NumReg) {
    (void)impRiga_->ElaboraMandato(Anno, Serie, NumReg);
    (void)accRiga_->ElaboraMandato(Anno, Serie, NumReg);
}

void ServiziImpegniAccertamenti::ElaboraReversale(int Anno, int Serie, int NumReg) {
    (void)impRiga_->ElaboraReversale(Anno, Serie, NumReg);
    (void)accRiga_->ElaboraReversale(Anno, Serie, NumReg);
}

// Uses a row of its own, which leaves the kept accRiga_ untouched. Msg is overwritten on each
// outcome, success included, and an outcome other than Elaborato or Errore is reported as
// NonElaborato.
ServiziImpegni::EsitoRiga ServiziImpegniAccertamenti::RicalcolaRigaAccertamento(int Anno, int NumReg,
                                                                                int Progressivo,
                                                                                QString& Msg) {
    claAccRiga a;
    const claAccRiga::EsitoElabora e = a.Elabora(Anno, NumReg, Progressivo, true);
    Msg = a.MsgErr;
    if (e == claAccRiga::EsitoElabora::Elaborato) return EsitoRiga::Elaborato;
    if (e == claAccRiga::EsitoElabora::Errore) return EsitoRiga::Errore;
    return EsitoRiga::NonElaborato;
}

QSet<std::pair<int, QDate>> ServiziImpegniAccertamenti::CercaResidui(
    bool Accertamento, int Anno, const QVector<std::pair<int, QDate>>& Origini) {
    if (Accertamento) return claAccertamento().CercaResidui(Anno, Origini);
    return claImpegno().CercaResidui(Anno, Origini);
}

void RegistraServiziImpegni() {
    Servizi::registra<ServiziImpegni>(std::make_shared<ServiziImpegniAccertamenti>());
}
