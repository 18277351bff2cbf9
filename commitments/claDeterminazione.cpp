#include "commitments/claDeterminazione.h"

#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

namespace {

const MappaRecord<claDeterminazione> kMappa("claDeterminazione", "Determinazioni",
                                            {
                                                {"Anno", &claDeterminazione::Anno},
                                                {"NumReg", &claDeterminazione::NumReg},
                                                {"DataReg", &claDeterminazione::DataReg},
                                                {"Descrizione", &claDeterminazione::Descrizione},
                                                {"Note", &claDeterminazione::Note},
                                                {"Delibera", &claDeterminazione::Delibera},
                                                {"CliFor", &claDeterminazione::CliFor},
                                            });

}  // namespace

void claDeterminazione::Clear() {
    kMappa.azzera(*this);
    TotI = TotA = Amount();
}

claDeterminazione::EsitoCerca claDeterminazione::Cerca(int iAnno, int lNumReg) {
    Clear();
    try {
        db::Query q = Globale::ConnessioneEnte().query(
            SelezioneMappa(kMappa) + u" WHERE Anno = ? AND NumReg = ?"_s, {iAnno, lNumReg});
        if (!q.next()) return EsitoCerca::NonTrovato;
        (void)kMappa.leggi(q, *this);
        return EsitoCerca::Trovato;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Determinazioni.Cerca"_s);
        return EsitoCerca::Errore;
    }
}

claDeterminazione::EsitoElabora claDeterminazione::Elabora(int iAnno, int lNumReg) {
    try {
        db::Connection& c = Globale::ConnessioneEnte();
        auto somma = [&](const QString& testa, const QString& righe, const QString& importo) {
            return c.scalarAmount(u"SELECT "_s + c.dialect().sumExact(righe + u'.' + importo) + u" FROM "_s +
                                      testa + u" LEFT JOIN "_s + righe + u" ON "_s + testa + u".NumReg = "_s +
                                      righe + u".NumReg AND "_s + testa + u".Anno = "_s + righe +
                                      u".Anno WHERE "_s + testa + u".AnnoD = ? AND "_s + testa +
                                      u".Determinazione = ?"_s,
                                  {iAnno, lNumReg});
        };
        TotI = somma(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegnato"_s);
        TotA = somma(u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertato"_s);
        return EsitoElabora::Elaborato;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"Determinazioni.Elabora"_s);
        return EsitoElabora::Errore;
    }
}

int claDeterminazione::MaxNumReg() const {
    return int(Globale::ConnessioneEnte().scalarInt(
        u"SELECT MAX(NumReg) FROM Determinazioni WHERE Anno = ?"_s, {Globale::Run().AnnoCorrente}));
}
