#include "charts/claPdcF.h"

#include "charts/LetturaCodici.h"
#include "charts/SelezioneMappa.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const MappaRecord<claPdcF> kMappa("claPdcF", "PianoDeiContiF",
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

const QString& selezione() {
    static const QString s = SelezioneMappa(kMappa);
    return s;
}

}  // namespace

QString claPdcF::CodiceConto(const QString& tipo, int titolo, int categoria, int capitolo, int voce) {
    return CodiceCapitolo(tipo, titolo, categoria, capitolo) + u'.' + QString::number(voce);
}

QString claPdcF::CodiceCapitolo(const QString& tipo, int titolo, int categoria, int capitolo) {
    return u"%1 %2.%3.%4"_s.arg(tipo).arg(titolo).arg(categoria).arg(capitolo);
}

claPdcF::EsitoCerca claPdcF::Cerca(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                   int iVoce, db::Connection* ExtDbAdo) {
    try {
        db::Query q = Globale::ConnessioneEnte(ExtDbAdo).query(
            selezione() +
                u" WHERE Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? "
                "AND Voce = ?"_s,
            {sTipo, iTitolo, iCategoria, iCapitolo, iVoce});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        (void)kMappa.leggi(q, *this);
        CodiceExt = CodiceConto(Tipo, Titolo, Categoria, Capitolo, Voce);
        DescrizioneExt = CodiceExt + u" - "_s + Descrizione;
        DescrizioneExtCapitolo = CodiceCapitolo(Tipo, Titolo, Categoria, Capitolo) + u" - "_s + Descrizione;
        return EsitoCerca::Trovato;
    } catch (const std::exception&) {
        return EsitoCerca::Errore;
    }
}

QVariantMap claPdcF::Valori() const {
    QVariantMap m = kMappa.valori(*this);
    m.insert(u"DescrizioneExt"_s, DescrizioneExt);
    m.insert(u"DescrizioneExtCapitolo"_s, DescrizioneExtCapitolo);
    m.insert(u"CodiceExt"_s, CodiceExt);
    return m;
}

void claPdcF::Clear() {
    kMappa.azzera(*this);
    DescrizioneExt.clear();
    DescrizioneExtCapitolo.clear();
    CodiceExt.clear();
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
