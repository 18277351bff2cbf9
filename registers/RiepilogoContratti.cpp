/*
 * Fills TmpContrattiCIG and works out which of its columns the export shows. Three reads first
 * load registry entries, participants by contract and contract rows into hashes, so the later
 * loops need no query per contract. One pass over the requested ids settles the optional columns,
 * a second writes the rows, and the column list is built last from what the first pass saw.
 */
#include "registers/RiepilogoContratti.h"

#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"

#include <QHash>

using namespace Qt::StringLiterals;

QString ElenchiContratti::TestoProcedura(const QString& codice) {
    const QString c = codice.trimmed();
    if (c.isEmpty()) return {};
    // The comparison is exact on two characters: " 23 " is trimmed and finds "23-AFFIDAMENTO
    // DIRETTO", while "1" finds nothing. An unknown code gives an empty text, like an empty one.
    for (const char* p : kProcedure) {
        const QString t = QString::fromUtf8(p);
        if (t.left(2) == c) return t;
    }
    return {};
}

QString RiepilogoContratti::Prepara(db::Connection& c, const QVector<int>& IdCIG,
                                    const QString& CodiceFiscaleEnte, const QString& DenominazioneEnte,
                                    QStringList& avvisi) {
    struct Parte {
        QString RagSoc, CodFisc;
    };
    QHash<int, Parte> parti;
    db::Query q = c.query(
        u"SELECT Codice, RagSoc, CodFisc FROM CliFor WHERE Codice IN "
        u"(SELECT CliFor FROM ContrattiCIG UNION SELECT CliFor FROM ContrattiCigCliFor)"_s);
    while (q.next()) parti.insert(int(q.integer(0)), {q.text(1), q.text(2)});
    // Rows arrive by Progressivo within a contract and are appended, so each list keeps that order
    // in the participants' text.
    QHash<int, QVector<int>> partecipanti;
    q = c.query(
        u"SELECT IdCIG, CliFor FROM ContrattiCigCliFor WHERE FlPartecipante = 1 ORDER BY IdCIG, Progressivo"_s);
    while (q.next()) partecipanti[int(q.integer(0))].push_back(int(q.integer(1)));
    QHash<int, QVariantList> contratti;
    q = c.query(
        u"SELECT IdCIG, CIG, DataCIG, CUP, CodiceAppalto, Descrizione, SceltaContraente, CliFor, "
        u"ImportoNetto, DataInizio, DataUltimazione, ImportoLiquidato FROM ContrattiCIG"_s);
    while (q.next()) {
        QVariantList v;
        // The positions in v are those of the SELECT: 2 is DataCIG, 7 the awardee's CliFor, 11
        // ImportoLiquidato. A column added to the query changes this bound and the indexes used
        // below.
        for (int i = 0; i < 12; ++i) v << q.value(i);
        contratti.insert(int(q.integer(0)), v);
    }
    q = db::Query();

    bool conDataCIG = false, conCUP = false, conCodiceAppalto = false;
    for (int id : IdCIG) {
        const QVariantList v = contratti.value(id);
        if (v.isEmpty()) continue;
        conDataCIG |= !v[2].isNull();
        conCUP |= !v[3].toString().isEmpty();
        conCodiceAppalto |= !v[4].toString().isEmpty();
    }

    db::creaTabellaLavoro(c, u"TmpContrattiCIG"_s);
    int riga = 0;
    for (int id : IdCIG) {
        const QVariantList v = contratti.value(id);
        // An id without a contract is skipped without a warning and takes no number, since riga
        // grows only when a row is written.
        if (v.isEmpty()) continue;
        const QString cig = v[1].toString();
        QString elenco;
        for (int p : partecipanti.value(id)) {
            if (!parti.contains(p)) avvisi << u"Anagrafica partecipante non trovata per il CIG "_s + cig;
            const Parte a = parti.value(p);
            elenco += a.RagSoc + u" - CF "_s + a.CodFisc + u"\r\n"_s;
        }
        QString aggiudicatario;
        const int fornitore = v[7].toInt();
        // Zero, which a null CliFor also becomes, means no awardee: the cell stays empty and no
        // warning is added.
        if (fornitore != 0) {
            if (!parti.contains(fornitore))
                avvisi << u"Anagrafica aggiudicatario non trovata per il CIG "_s + cig;
            const Parte a = parti.value(fornitore);
            aggiudicatario = a.RagSoc + u" - CF "_s + a.CodFisc;
        }
        db::RecordWriter(c, u"TmpContrattiCIG"_s)
            .set(u"Riga"_s, ++riga)
            .set(u"CIG"_s, cig)
            .set(u"DataCIG"_s, v[2])
            .set(u"CUP"_s, v[3])
            .set(u"CodiceAppalto"_s, v[4])
            .set(u"CodiceFiscale"_s, CodiceFiscaleEnte)
            .set(u"Denominazione"_s, DenominazioneEnte)
            .set(u"Oggetto"_s, v[5])
            .set(u"SceltaContraente"_s, ElenchiContratti::TestoProcedura(v[6].toString()))
            .set(u"ElencoPartecipanti"_s, elenco)
            .set(u"Aggiudicatario"_s, aggiudicatario)
            .set(u"importoAggiudicazione"_s, v[8])
            .set(u"DataInizio"_s, v[9])
            .set(u"DataUltimazione"_s, v[10])
            .set(u"ImportoLiquidato"_s, v[11])
            .insert();
    }
    // With a CUP on one contract and no DataCIG or CodiceAppalto, the list starts "CIG, CUP,
    // CodiceFiscale".
    QStringList campi{u"CIG"_s};
    if (conDataCIG) campi << u"DataCIG"_s;
    if (conCUP) campi << u"CUP"_s;
    if (conCodiceAppalto) campi << u"CodiceAppalto"_s;
    campi << u"CodiceFiscale"_s << u"Denominazione"_s << u"Oggetto"_s << u"SceltaContraente"_s
          << u"ElencoPartecipanti"_s << u"Aggiudicatario"_s << u"importoAggiudicazione"_s << u"DataInizio"_s
          << u"DataUltimazione"_s << u"ImportoLiquidato"_s;
    return campi.join(u", "_s);
}
