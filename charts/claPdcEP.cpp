/*
 * Reads accounts of the economic chart by code, in bulk or by the tied financial account, and
 * parses typed codes. The single searches go through the shared kPianoPdcEP, which builds the
 * SELECT from the column mapping, fills the object itself and derives its display text after a
 * read. CercaConti instead runs the statements of LettureConti and returns new objects. Decodifica
 * needs no connection and fills just the three code numbers, so the description and flags stay
 * empty.
 */
#include "charts/claPdcEP.h"

#include "charts/LetturaCodici.h"
#include "charts/PianoConti.h"
#include "common/db/Db.h"
#include "common/db/MappaRecord.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ties each column to the field that holds it. The same list serves the SELECT, the reading, the
// emptying and the values by name, so a column added here must exist in the table.
const MappaRecord<claPdcEP> kMappaPdcEP("claPdcEP", "PianoDeiContiEP",
                                        {
                                            {"Mastro", &claPdcEP::Mastro},
                                            {"Conto", &claPdcEP::Conto},
                                            {"Partita", &claPdcEP::Partita},
                                            {"Flag", &claPdcEP::Flag},
                                            {"Descrizione", &claPdcEP::Descrizione},
                                            {"FlOrdine", &claPdcEP::FlOrdine},
                                            {"FlagCF", &claPdcEP::FlagCF},
                                            {"FlCassa", &claPdcEP::FlCassa},
                                            {"FlIva", &claPdcEP::FlIva},
                                            {"FlMovCdC", &claPdcEP::FlMovCdC},
                                            {"FlMovFin", &claPdcEP::FlMovFin},
                                            {"FlMovRes", &claPdcEP::FlMovRes},
                                            {"Tipo", &claPdcEP::Tipo},
                                            {"Titolo", &claPdcEP::Titolo},
                                            {"Categoria", &claPdcEP::Categoria},
                                            {"Capitolo", &claPdcEP::Capitolo},
                                            {"Voce", &claPdcEP::Voce},
                                            {"PdGMastro", &claPdcEP::PdGMastro},
                                            {"PdGConto", &claPdcEP::PdGConto},
                                            {"PdGPartita", &claPdcEP::PdGPartita},
                                        });

// Keeps a reference to kMappaPdcEP, so it must stay below it: objects in one source file are built
// from top to bottom. DescrizioneExt is not a column; listing it here makes Valori and Clear cover
// it too.
const PianoConti<claPdcEP> kPianoPdcEP(kMappaPdcEP, {{"DescrizioneExt", &claPdcEP::DescrizioneExt}},
                                       [](claPdcEP& r) {
                                           r.DescrizioneExt =
                                               claPdcEP::CodiceConto(r.Mastro, r.Conto, r.Partita) +
                                               u" - "_s + r.Descrizione;
                                       });
using Lettura = PianoConti<claPdcEP>::Lettura;

}  // namespace

QString claPdcEP::CodiceConto(int mastro, int conto, int partita) {
    return u"%1.%2.%3"_s.arg(mastro).arg(conto).arg(partita);
}

// A second row with the same code would still count as Trovato, with the first row loaded.
claPdcEP::EsitoCerca claPdcEP::Cerca(int iMastro, int iConto, int iPartita, db::Connection* cn) {
    return kPianoPdcEP.Cerca<EsitoCerca>(u" WHERE Mastro = ? AND Conto = ? AND Partita = ?"_s,
                                         {iMastro, iConto, iPartita}, *this, cn);
}

std::vector<db::Istruzione> claPdcEP::LettureConti(const std::vector<std::array<int, 3>>& codici) {
    std::vector<std::array<int, 3>> diversi = codici;
    // std::unique drops only equal neighbours, so the codes are sorted first.
    std::sort(diversi.begin(), diversi.end());
    diversi.erase(std::unique(diversi.begin(), diversi.end()), diversi.end());
    std::vector<db::Istruzione> letture;
    // Up to 50 accounts a statement.
    for (size_t da = 0; da < diversi.size(); da += 50) {
        // 120 distinct codes give three statements of 50, 50 and 20 accounts, with at most 150
        // binds in one; an empty list gives no statement.
        QString dove;
        QVariantList b;
        for (size_t i = da; i < std::min(diversi.size(), da + 50); ++i) {
            if (!dove.isEmpty()) dove += u" OR "_s;
            dove += u"(Mastro = ? AND Conto = ? AND Partita = ?)"_s;
            b << diversi[i][0] << diversi[i][1] << diversi[i][2];
        }
        letture.push_back({kPianoPdcEP.selezione() + u" WHERE "_s + dove, b});
    }
    return letture;
}

// The accounts come in the order the database returns them, not in that of codici, so a caller has
// to match them by their code.
std::vector<claPdcEP> claPdcEP::CercaConti(const std::vector<std::array<int, 3>>& codici,
                                           db::Connection* cn) {
    std::vector<claPdcEP> trovati;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        for (const db::Istruzione& l : LettureConti(codici)) {
            db::Query q = c.query(l.sql, l.binds);
            while (q.next()) {
                claPdcEP r;
                kPianoPdcEP.Carica(q, r);
                trovati.push_back(std::move(r));
            }
        }
    } catch (const std::exception&) {
        // Accounts already read are dropped, so a failure midway looks the same as no account
        // found.
        return {};
    }
    return trovati;
}

claPdcEP::EsitoCercaPdcF claPdcEP::CercaPdcF(const QString& sTipo, int iTitolo, int iCategoria, int iCapitolo,
                                             int iVoce, db::Connection* cn) {
    switch (kPianoPdcEP.Leggi(DoveCodiceF(), {sTipo, iTitolo, iCategoria, iCapitolo, iVoce}, *this, cn)) {
        case Lettura::Trovato:
            return EsitoCercaPdcF::Uno;
        case Lettura::Diversi:
            return EsitoCercaPdcF::Diversi;
        case Lettura::NonTrovato:
            return EsitoCercaPdcF::Nessuno;
        case Lettura::Errore:
            break;
    }
    // A failed read may have filled some fields, so they are emptied before answering Nessuno.
    Clear();
    return EsitoCercaPdcF::Nessuno;
}

QVariantMap claPdcEP::Valori() const {
    return kPianoPdcEP.Valori(*this);
}

void claPdcEP::Clear() {
    kPianoPdcEP.Azzera(*this);
}

claPdcEP::EsitoDecodifica claPdcEP::Decodifica(const QString& Codice) {
    using namespace LetturaCodici;
    Clear();
    int livelli[2] = {0, 0};
    int punto = 0;
    // In "12.3.7 - Banca" the levels are 12 and 3 and punto is 5, so the sub-account is read from
    // position 6.
    if (!LeggiLivelli(Codice, 1, livelli, 2, punto)) return EsitoDecodifica::NonValido;
    // Set only after both levels were read, so a refused level leaves every field empty.
    Mastro = livelli[0];
    Conto = livelli[1];
    // The sub-account is taken only when it fits; a larger number leaves it 0.
    const double partita = NumeroIniziale(Parte(Codice, punto + 1));
    // 300 skips this block without a message, and the code ends as NonValido because Partita is 0.
    // A negative number enters it and is refused by InByte, with the message.
    if (partita < 256) {
        const auto v = InByte(partita);
        if (!v) {
            Seams::prompt().error(MessaggioOverflow());
            return EsitoDecodifica::NonValido;
        }
        Partita = *v;
    }
    return Mastro != 0 && Conto != 0 && Partita != 0 ? EsitoDecodifica::Valido : EsitoDecodifica::NonValido;
}
