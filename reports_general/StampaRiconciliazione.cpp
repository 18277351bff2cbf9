#include "reports_general/StampaRiconciliazione.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/NomiLayout.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"

using namespace Qt::StringLiterals;

namespace StampeGenerali {

namespace {

const QString kColonne =
    u"Flag, Mastro, Conto, Partita, Proventi, Costi, Tipo, Titolo, Categoria, Capitolo, Voce, Entrate, Uscite"_s;

// The journal part: one row per flag, account and chapter. The amount with its
// sign for the side `segno` (+ when the row is on it, - otherwise).
QString conSegno(const QString& segno) {
    return u"CASE WHEN R.Segno = '"_s + segno + u"' THEN R.Importo ELSE -R.Importo END"_s;
}

QString parteGiornale(const QString& bilCod) {
    const QString finanziario = u"R.FlMovFin <> 0 AND COALESCE(T.Causale, '') <> 'RT' AND R.Tipo = "_s;
    return u"INSERT INTO TmpRiconciliazione ("_s + kColonne +
           u") SELECT P.Flag, R.Mastro, R.Conto, R.Partita, "
           u"SUM(CASE WHEN P.Flag = 'R' THEN "_s +
           conSegno(u"A"_s) + u" ELSE 0 END), SUM(CASE WHEN P.Flag = 'C' THEN "_s + conSegno(u"D"_s) +
           u" ELSE 0 END), COALESCE(R.Tipo, ''), COALESCE(R.Titolo, 0), COALESCE(R.Categoria, 0), "
           u"COALESCE(R.Capitolo, 0), 0, SUM(CASE WHEN "_s +
           finanziario + u"'E' THEN "_s + conSegno(u"A"_s) + u" ELSE 0 END), SUM(CASE WHEN "_s + finanziario +
           u"'U' THEN "_s + conSegno(u"D"_s) +
           u" ELSE 0 END) FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND T.NumReg "
           u"= "
           u"R.NumReg INNER JOIN PianoDeiContiEP P ON P.Mastro = R.Mastro AND P.Conto = R.Conto AND "
           u"P.Partita = "
           u"R.Partita WHERE R.Anno = ? AND (P.Flag IN ('C', 'R') OR R.FlMovFin <> 0) AND COALESCE("_s +
           bilCod +
           u", '') NOT IN ('AD', 'X') AND COALESCE(T.Causale, '') NOT IN ('BA', 'BC') "
           u"GROUP BY P.Flag, R.Mastro, R.Conto, R.Partita, COALESCE(R.Tipo, ''), COALESCE(R.Titolo, 0), "
           u"COALESCE(R.Categoria, 0), COALESCE(R.Capitolo, 0)"_s;
}

// A pass of rows on account 255.255.255 by chapter: `righe` gives the chapter
// (Tipo, Titolo, Categoria, Capitolo) with the amounts E (revenues) and U
// (expenses) of each of its rows; the non-zero sums make one row per chapter.
QString partePerCapitolo(const QString& flag, const QString& righe) {
    return u"INSERT INTO TmpRiconciliazione ("_s + kColonne + u") SELECT '"_s + flag +
           u"', 255, 255, 255, 0, 0, Tipo, Titolo, Categoria, Capitolo, 0, SUM(E), SUM(U) FROM ("_s + righe +
           u") X GROUP BY Tipo, Titolo, Categoria, Capitolo HAVING SUM(E) <> 0 OR SUM(U) <> 0"_s;
}

// The chapter of a commitment or assessment row RI with one amount on its side.
QString capitolo(const QString& e, const QString& u) {
    return u"SELECT COALESCE(RI.Tipo, '') AS Tipo, COALESCE(RI.Titolo, 0) AS Titolo, COALESCE(RI.Categoria, "
           u"0) "
           u"AS Categoria, COALESCE(RI.Capitolo, 0) AS Capitolo, "_s +
           e + u" AS E, "_s + u + u" AS U"_s;
}

// Still to liquidate (commitments) or to register (assessments) of the year's
// finalised documents that are not residues.
QString aperti(const QString& testa, const QString& righe, const QString& e, const QString& u) {
    return capitolo(e, u) + u" FROM "_s + righe + u" RI INNER JOIN "_s + testa +
           u" D ON D.Anno = RI.Anno AND D.NumReg = RI.NumReg WHERE D.Anno = ? AND D.Stato = 'P' AND D.FlResiduo = 0"_s;
}

// The financial journal rows of the year on the rows of residue documents.
QString suResidui(const QString& testa, const QString& righe, const QString& numero, const QString& anno,
                  const QString& progressivo, const QString& e, const QString& u) {
    return capitolo(e, u) + u" FROM PrimaNotaFin F INNER JOIN "_s + righe + u" RI ON RI.Anno = F."_s + anno +
           u" AND RI.NumReg = F."_s + numero + u" AND RI.Progressivo = F."_s + progressivo +
           u" INNER JOIN "_s + testa +
           u" D ON D.Anno = RI.Anno AND D.NumReg = RI.NumReg WHERE F.Anno = ? AND D.FlResiduo <> 0"_s;
}

}  // namespace

bool ElaboraRiconciliazione(int anno) {
    db::Connection& c = Globale::ConnessioneEnte();
    try {
        db::creaTabellaLavoro(c, u"TmpRiconciliazione"_s);
        c.exec(parteGiornale(anno >= 2016 ? u"P.BilCodBis"_s : u"P.BilCod"_s), {anno});
        c.exec(partePerCapitolo(
                   u"X"_s, aperti(u"Impegni"_s, u"ImpegniRighe"_s, u"0"_s,
                                  u"COALESCE(RI.Impegnato, 0) - COALESCE(RI.Liquidato, 0)"_s) +
                               u" UNION ALL "_s +
                               aperti(u"Accertamenti"_s, u"AccertamentiRighe"_s,
                                      u"COALESCE(RI.Accertato, 0) - COALESCE(RI.Registrato, 0)"_s, u"0"_s)),
               {anno, anno});
        c.exec(partePerCapitolo(u"Y"_s,
                                suResidui(u"Impegni"_s, u"ImpegniRighe"_s, u"Impegno"_s, u"AnnoI"_s,
                                          u"ProgressivoI"_s, u"0"_s, u"-F.Importo"_s) +
                                    u" UNION ALL "_s +
                                    suResidui(u"Accertamenti"_s, u"AccertamentiRighe"_s, u"Accertamento"_s,
                                              u"AnnoA"_s, u"ProgressivoA"_s, u"-F.Importo"_s, u"0"_s)),
               {anno, anno});
        return true;
    } catch (const std::exception& e) {
        try {
            db::eliminaTabellaTemporanea(c, u"TmpRiconciliazione"_s);
        } catch (const std::exception&) {
        }
        Seams::prompt().message(u"Errore: "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
        return false;
    }
}

EsitoCostruttore StampaRiconciliazione(const OpzioniStampa& o, ModoCostruttore) {
    if (!ElaboraRiconciliazione(o.Anno)) return EsitoCostruttore::Rifiutato();
    LavoroStampa l;
    l.layout = NomiLayout::Riconciliazione;
    l.formule[u"Intestazione"_s] = Stampe::Letterale(
        u"Prospetto di riconciliazione fra risultato economico e risultato finanziario - Esercizio "_s +
        QString::number(o.Anno));
    return EsitoCostruttore::Stampa(std::move(l));
}

}  // namespace StampeGenerali
