#pragma once
// The summary of the listed contracts as the transparency publication shows them
// (body, CIG, subject, procedure, participants, awardee, amounts, times), written
// into the work table TmpContrattiCIG for the export to a worksheet; and the lists
// of the contractor-choice procedures and the roles inside a group.

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
}

namespace ElenchiContratti {

// The contractor-choice procedures and the roles inside a group, key and text.
inline const char* const kProcedure[] = {
    "01-PROCEDURA APERTA",
    "02-PROCEDURA RISTRETTA",
    "03-PROCEDURA NEGOZIATA PREVIA PUBBLICAZIONE",
    "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE",
    "05-DIALOGO COMPETITIVO",
    "06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)",
    "07-SISTEMA DINAMICO DI ACQUISIZIONE",
    "08-AFFIDAMENTO IN ECONOMIA - COTTIMO FIDUCIARIO",
    "14-PROCEDURA SELETTIVA EX ART 238 C.7, D.LGS. 163/2006",
    "17-AFFIDAMENTO DIRETTO EX ART. 5 DELLA LEGGE 381/91",
    "21-PROCEDURA RISTRETTA DERIVANTE DA AVVISI CON CUI SI INDICE LA GARA",
    "22-PROCEDURA NEGOZIATA CON PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)",
    "23-AFFIDAMENTO DIRETTO",
    "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE",
    "25-AFFIDAMENTO DIRETTO A SOCIETA' RAGGRUPPATE/CONSORZIATE O CONTROLLATE NELLE CONCESSIONI E NEI "
    "PARTENARIATI",
    "26-AFFIDAMENTO DIRETTO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "27-CONFRONTO COMPETITIVO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE",
    "28-PROCEDURA AI SENSI DEI REGOLAMENTI DEGLI ORGANI COSTITUZIONALI",
    "29-PROCEDURA RISTRETTA SEMPLIFICATA",
    "30-PROCEDURA DERIVANTE DA LEGGE REGIONALE",
    "31-AFFIDAMENTO DIRETTO PER VARIANTE SUPERIORE AL 20% DELL'IMPORTO CONTRATTUALE",
    "32-AFFIDAMENTO RISERVATO",
    "33-PROCEDURA NEGOZIATA PER AFFIDAMENTI SOTTO SOGLIA",
    "34-PROCEDURA ART.16 COMMA 2-BIS DPR 380/2001 PER OPERE URBANIZZAZIONE A SCOMPUTO PRIMARIE SOTTO SOGLIA "
    "COMUNITARIA",
    "35-PARTERNARIATO PER L’INNOVAZIONE",
    "36-AFFIDAMENTO DIRETTO PER LAVORI, SERVIZI O FORNITURE SUPPLEMENTARI",
    "37-PROCEDURA COMPETITIVA CON NEGOZIAZIONE",
    "38-PROCEDURA DISCIPLINATA DA REGOLAMENTO INTERNO PER SETTORI SPECIALI",
    "39-AFFIDAMENTO DIRETTO PER MODIFICHE CONTRATTUALI O VARIANTI PER LE QUALI È NECESSARIA UNA NUOVA "
    "PROCEDURA DI "
    "AFFIDAMENTO",
};
inline const char* const kRuoli[] = {"01-MANDANTE", "02-MANDATARIA", "03-ASSOCIATA", "04-CAPOGRUPPO",
                                     "05-CONSORZIATA"};
// The text of a procedure code ("01" -> "01-PROCEDURA APERTA"), empty for none.
QString TestoProcedura(const QString& codice);

}  // namespace ElenchiContratti

class RiepilogoContratti {
  public:
    // Recreates TmpContrattiCIG with one row per contract IdCIG, in that order, and
    // returns the columns to export: DataCIG, CUP and CodiceAppalto only when some
    // listed contract has one. A participant or awardee missing from the registry
    // adds its warning to avvisi; its line keeps an empty name and code.
    static QString Prepara(db::Connection& c, const QVector<int>& IdCIG, const QString& CodiceFiscaleEnte,
                           const QString& DenominazioneEnte, QStringList& avvisi);
};
