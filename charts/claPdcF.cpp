#include "charts/claPdcF.h"

#include "charts/LetturaCodici.h"
#include "charts/PianoConti.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace {

const MappaRecord<claPdcF> kMappaPdcF("claPdcF", "PianoDeiContiF",
                                      {
                                          {"Tipo", &claPdcF::Tipo},
                                          {"Titolo", &claPdcF::Titolo},
                                          {"Categoria", &claPdcF::Categoria},
                                          {"Capitolo", &claPdcF::Capitolo},
                                          {"Voce", &claPdcF::Voce},
                                          {"Descrizione", &claPdcF::Descrizione},
                                          {"Natura", &claPdcF::Natura},
                                          {"Mastro", &claPdcF::Mastro},
                                          {"Conto", &claPdcF::Conto},
                                          {"Partita", &claPdcF::Partita},
                                          {"PdGTipo", &claPdcF::PdGTipo},
                                          {"PdGTitolo", &claPdcF::PdGTitolo},
                                          {"PdGCategoria", &claPdcF::PdGCategoria},
                                          {"PdGCapitolo", &claPdcF::PdGCapitolo},
                                          {"PdGVoce", &claPdcF::PdGVoce},
                                          {"FlNoPdGAuto", &claPdcF::FlNoPdGAuto},
                                          {"CFMastro", &claPdcF::CFMastro},
                                          {"CFConto", &claPdcF::CFConto},
                                          {"CFPartita", &claPdcF::CFPartita},
                                      });

const PianoConti<claPdcF> kPianoPdcF(
    kMappaPdcF,
    {{"DescrizioneExt", &claPdcF::DescrizioneExt},
     {"DescrizioneExtCapitolo", &claPdcF::DescrizioneExtCapitolo},
     {"CodiceExt", &claPdcF::CodiceExt}},
    [](claPdcF& r) {
        r.CodiceExt = claPdcF::CodiceConto(r.Tipo, r.Titolo, r.Categoria, r.Capitolo, r.Voce);
        r.DescrizioneExt = r.CodiceExt + u" - "_s + r.Descrizione;
        r.DescrizioneExtCapitolo =
            claPdcF::CodiceCapitolo(r.Tipo, r.Titolo, r.Categoria, r.Capitolo) + u" - "_s + r.Descrizione;
    });

}  // namespace

QString claPdcF::CodiceConto(const QString& tipo, int titolo, int categoria, int capitolo, int voce) {
    return CodiceCapitolo(tipo, titolo, categoria, capitolo) + u'.' + QString::number(voce);
}

QString claPdcF::CodiceCapitolo(const QString& tipo, int titolo, int categoria, int capitolo) {
    return u"%1 %2.%3.%4"_s.arg(tipo).arg(titolo).arg(categoria).arg(capitolo);
}

claPdcF::EsitoCerca claPdcF::Cerca(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                   int iVoce, db::Connection* ExtDbAdo) {
    return kPianoPdcF.Cerca<EsitoCerca>(DoveCodiceF(), {sTipo, iTitolo, iCategoria, iCapitolo, iVoce}, *this,
                                        ExtDbAdo);
}

QVariantMap claPdcF::Valori() const {
    return kPianoPdcF.Valori(*this);
}

void claPdcF::Clear() {
    kPianoPdcF.Azzera(*this);
}

claPdcF::EsitoDecodifica claPdcF::Decodifica(const QString& Codice) {
    using namespace LetturaCodici;
    Clear();
    Tipo = Codice.left(1);
    // The blank after the side is skipped; the item follows the third dot.
    int livelli[3] = {0, 0, 0};
    int punto = 0;
    if (!LeggiLivelli(Codice, 3, livelli, 3, punto)) return EsitoDecodifica::NonValido;
    const auto voce = InByte(NumeroIniziale(Parte(Codice, punto + 1)));
    if (!voce) {
        Seams::prompt().error(MessaggioOverflow());
        return EsitoDecodifica::NonValido;
    }
    Titolo = livelli[0];
    Categoria = livelli[1];
    Capitolo = livelli[2];
    Voce = *voce;
    const bool valido = (Tipo == u"E"_s || Tipo == u"U"_s) && Titolo != 0 && Categoria != 0 && Capitolo != 0;
    return valido ? EsitoDecodifica::Valido : EsitoDecodifica::NonValido;
}
