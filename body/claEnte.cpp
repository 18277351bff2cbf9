#include "body/claEnte.h"

#include "body/ModoInterno.h"

#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/claChekcBanca.h"

#include <optional>

namespace {

const MappaRecord<claEnte> kMappaEnte("claEnte", "Ente",
                                      {
                                          {"RagSoc", &claEnte::RagSoc},
                                          {"Indirizzo", &claEnte::Indirizzo},
                                          {"Cap", &claEnte::Cap},
                                          {"Localita", &claEnte::Localita},
                                          {"Provincia", &claEnte::Provincia},
                                          {"CodFisc", &claEnte::CodFisc},
                                          {"Piva", &claEnte::Piva},
                                          {"Telefono", &claEnte::Telefono},
                                          {"Fax", &claEnte::Fax},
                                          {"email", &claEnte::email},
                                          {"PEC", &claEnte::PEC},
                                          {"IBAN", &claEnte::IBAN},
                                          {"GestIVA", &claEnte::GestIVA},
                                          {"IntIVA", &claEnte::IntIVA},
                                          {"Interessi", &claEnte::Interessi},
                                          {"FlArrLiqIVA", &claEnte::FlArrLiqIVA},
                                          {"FlAutorizza", &claEnte::FlAutorizza},
                                          {"FlDelibera", &claEnte::FlDelibera},
                                          {"FlQuadraCF", &claEnte::FlQuadraCF},
                                          {"FlQuadraRes", &claEnte::FlQuadraRes},
                                          {"FlCategorieCF", &claEnte::FlCategorieCF},
                                          {"FlDataRegMR", &claEnte::FlDataRegMR},
                                          {"FlPdG", &claEnte::FlPdG},
                                          {"FlSemplMR", &claEnte::FlSemplMR},
                                          {"FlPrevImpAcc", &claEnte::FlPrevImpAcc},
                                          {"FlNumProt", &claEnte::FlNumProt},
                                          {"FlNumVar", &claEnte::FlNumVar},
                                          {"FlPrevCassa", &claEnte::FlPrevCassa},
                                          {"FlNumRes", &claEnte::FlNumRes},
                                          {"CodCliente", &claEnte::CodCliente},
                                          {"MastroSP", &claEnte::MastroSP},
                                          {"ContoSP", &claEnte::ContoSP},
                                          {"PartitaSP", &claEnte::PartitaSP},
                                          {"MastroSA", &claEnte::MastroSA},
                                          {"ContoSA", &claEnte::ContoSA},
                                          {"PartitaSA", &claEnte::PartitaSA},
                                          {"MastroPdcIva", &claEnte::MastroPdcIva},
                                          {"ContoPdcIva", &claEnte::ContoPdcIva},
                                          {"PartitaPdcIva", &claEnte::PartitaPdcIva},
                                          {"TipoPdcIva", &claEnte::TipoPdcIva},
                                          {"TitoloPdcIva", &claEnte::TitoloPdcIva},
                                          {"CategoriaPdcIva", &claEnte::CategoriaPdcIva},
                                          {"CapitoloPdcIva", &claEnte::CapitoloPdcIva},
                                          {"VocePdcIva", &claEnte::VocePdcIva},
                                          {"MastroPdcIVAa", &claEnte::MastroPdcIVAa},
                                          {"ContoPdcIVAa", &claEnte::ContoPdcIVAa},
                                          {"PartitaPdcIVAa", &claEnte::PartitaPdcIVAa},
                                          {"TipoPdcIVAa", &claEnte::TipoPdcIVAa},
                                          {"TitoloPdcIVAa", &claEnte::TitoloPdcIVAa},
                                          {"CategoriaPdcIVAa", &claEnte::CategoriaPdcIVAa},
                                          {"CapitoloPdcIVAa", &claEnte::CapitoloPdcIVAa},
                                          {"VocePdcIVAa", &claEnte::VocePdcIVAa},
                                          {"FlCliForRic", &claEnte::FlCliForRic},
                                          {"FlCancMR", &claEnte::FlCancMR},
                                          {"FlStampaData", &claEnte::FlStampaData},
                                          {"FlQuadraPdG", &claEnte::FlQuadraPdG},
                                          {"FlQuadraVoce", &claEnte::FlQuadraVoce},
                                          {"FlGestFendri", &claEnte::FlGestFendri},
                                          {"FlScorporaIvaFPC", &claEnte::FlScorporaIvaFPC},
                                          {"FlCIG", &claEnte::FlCIG},
                                          {"VersioneDB", &claEnte::VersioneDB},
                                          {"FlAggAlbo", &claEnte::FlAggAlbo},
                                          {"DbAlboPath", &claEnte::DbAlboPath},
                                          {"SmtpUser", &claEnte::SmtpUser},
                                          {"SmtpPassword", &claEnte::SmtpPassword, true},
                                          {"SmtpServer", &claEnte::SmtpServer},
                                          {"SmtpMittente", &claEnte::SmtpMittente},
                                          {"SmtpCCN", &claEnte::SmtpCCN},
                                          {"SmtpPorta", &claEnte::SmtpPorta},
                                          {"SmtpSSL", &claEnte::SmtpSSL},
                                          {"PecUser", &claEnte::PecUser},
                                          {"PecPassword", &claEnte::PecPassword, true},
                                          {"PecServer", &claEnte::PecServer},
                                          {"PecMittente", &claEnte::PecMittente},
                                          {"PecPorta", &claEnte::PecPorta},
                                          {"PecCC", &claEnte::PecCC},
                                          {"CodAteco", &claEnte::CodAteco},
                                          {"ProgressivoFPA", &claEnte::ProgressivoFPA},
                                          {"RegimeFiscaleFPA", &claEnte::RegimeFiscaleFPA},
                                          {"UfficioFPA", &claEnte::UfficioFPA},
                                          {"NumeroReaFPA", &claEnte::NumeroReaFPA},
                                          {"CapitaleFPA", &claEnte::CapitaleFPA},
                                          {"CodiceUfficioFPA", &claEnte::CodiceUfficioFPA},
                                          {"RappCodFisc", &claEnte::RappCodFisc},
                                          {"RappCognome", &claEnte::RappCognome},
                                          {"RappNome", &claEnte::RappNome},
                                          {"RappCarica", &claEnte::RappCarica},
                                          {"SocioUnico", &claEnte::SocioUnico},
                                          {"FpaWsCliente", &claEnte::FpaWsCliente},
                                          {"FpaWsPwdS", &claEnte::FpaWsPwdS, true},
                                      });

}  // namespace

QVariantMap claEnte::valori() const {
    return kMappaEnte.valori(*this);
}

void claEnte::assegna(const QVariantMap& v) {
    kMappaEnte.assegna(*this, v);
}

void claEnte::Clear() {
    kMappaEnte.azzera(*this);
}

claEnte::EsitoLoad claEnte::Load(db::Connection* cn) {
    illeggibili_.clear();
    std::optional<db::Query> q;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        q.emplace(c.query(QStringLiteral("SELECT * FROM Ente")));
        if (!q->next()) {
            c.exec(QStringLiteral("INSERT INTO Ente (RagSoc) VALUES (?)"), {QStringLiteral(" ")});
            Clear();
            letti_.clear();
            return EsitoLoad::RigaCreata;
        }
    } catch (const std::exception&) {
        return EsitoLoad::Errore;
    }
    // Field by field. A field that cannot be read stops the reading and the load
    // is a failure: the fields after it would still hold another entity's values.
    QVariantMap letti;
    try {
        letti = kMappaEnte.leggi(*q, *this, &illeggibili_);
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        letti_.clear();
        return EsitoLoad::Errore;
    }
    letti_ = letti;
    return EsitoLoad::Caricato;
}

claEnte::EsitoSave claEnte::Save(db::Connection* cn) {
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        if (c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")) == 0) {
            Clear();
            letti_.clear();
            return EsitoSave::RigaMancante;
        }
        // The bank account is checked before anything is written.
        claChekcBanca banca;
        if (!banca.CheckIBAN(IBAN, false)) return EsitoSave::IbanRifiutato;

        // Only what changed since the last Load (everything when nothing was loaded).
        db::RecordWriter w(c, kMappaEnte.tabella());
        if (kMappaEnte.scrivi(w, *this, &letti_) > 0) {
            db::Transaction t(c);
            w.update({});
            t.commit();
        }
        letti_ = kMappaEnte.valori(*this);
        return EsitoSave::Salvato;
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        return EsitoSave::Errore;
    }
}

namespace Globale {
claEnte& Ente() {
    return Run().parte<claEnte>();
}

bool ModoInterno() {
    return Run().FlInterna || Ente().FlGestFendri;
}
}  // namespace Globale

int claEnte::NuovoProgressivoFPA(db::Connection& c) {
    db::Transaction tr(c);
    const int progressivo = static_cast<int>(db::NextNumber(
        c, QStringLiteral("ProgressivoFPA"), QStringLiteral("SELECT MAX(ProgressivoFPA) FROM Ente")));
    c.exec(QStringLiteral("UPDATE Ente SET ProgressivoFPA = ?"), {progressivo});
    tr.commit();
    return progressivo;
}
