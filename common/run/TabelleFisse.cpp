#include "common/run/TabelleFisse.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <initializer_list>

void Dizionario::Add(const QString& codice, const QString& descrizione) {
    if (!Exists(codice)) voci_.push_back({codice, descrizione});
}

bool Dizionario::Exists(const QString& codice) const {
    for (const auto& v : voci_) {
        if (v.first == codice) return true;
    }
    return false;
}

QString Dizionario::Item(const QString& codice) const {
    for (const auto& v : voci_) {
        if (v.first == codice) return v.second;
    }
    return {};
}

namespace Condivisa {

namespace {
void riempi(Dizionario& d, std::initializer_list<std::pair<const char*, const char*>> voci) {
    if (d.Count() > 0) return;
    for (const auto& [codice, descrizione] : voci)
        d.Add(QString::fromUtf8(codice), QString::fromUtf8(descrizione));
}
}  // namespace

Dizionario& DizProcedure() {
    static Dizionario d;
    return d;
}
Dizionario& DizRuoli() {
    static Dizionario d;
    return d;
}
Dizionario& DizStatiPagoPA() {
    static Dizionario d;
    return d;
}
Dizionario& DizPaesiUE() {
    static Dizionario d;
    return d;
}
Dizionario& DizNotificheSdI() {
    static Dizionario d;
    return d;
}
bool& FlBrenvik() {
    static bool f = false;
    return f;
}

void CaricaTabelleFisse() {
    riempi(DizProcedure(),
           {
               {"01", "01-PROCEDURA APERTA"},
               {"02", "02-PROCEDURA RISTRETTA"},
               {"03", "03-PROCEDURA NEGOZIATA PREVIA PUBBLICAZIONE"},
               {"04", "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE"},
               {"05", "05-DIALOGO COMPETITIVO"},
               {"06", "06-PROCEDURA NEGOZIATA SENZA PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)"},
               {"07", "07-SISTEMA DINAMICO DI ACQUISIZIONE"},
               {"08", "08-AFFIDAMENTO IN ECONOMIA - COTTIMO FIDUCIARIO"},
               {"14", "14-PROCEDURA SELETTIVA EX ART 238 C.7, D.LGS. 163/2006"},
               {"17", "17-AFFIDAMENTO DIRETTO EX ART. 5 DELLA LEGGE 381/91"},
               {"21", "21-PROCEDURA RISTRETTA DERIVANTE DA AVVISI CON CUI SI INDICE LA GARA"},
               {"22", "22-PROCEDURA NEGOZIATA CON PREVIA INDIZIONE DI GARA (SETTORI SPECIALI)"},
               {"23", "23-AFFIDAMENTO DIRETTO"},
               {"24", "24-AFFIDAMENTO DIRETTO A SOCIETA' IN HOUSE"},
               {"25",
                "25-AFFIDAMENTO DIRETTO A SOCIETA' RAGGRUPPATE/CONSORZIATE O CONTROLLATE NELLE CONCESSIONI E "
                "NEI PARTENARIATI"},
               {"26", "26-AFFIDAMENTO DIRETTO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE"},
               {"27", "27-CONFRONTO COMPETITIVO IN ADESIONE AD ACCORDO QUADRO/CONVENZIONE"},
               {"28", "28-PROCEDURA AI SENSI DEI REGOLAMENTI DEGLI ORGANI COSTITUZIONALI"},
               {"29", "29-PROCEDURA RISTRETTA SEMPLIFICATA"},
               {"30", "30-PROCEDURA DERIVANTE DA LEGGE REGIONALE"},
               {"31", "31-AFFIDAMENTO DIRETTO PER VARIANTE SUPERIORE AL 20% DELL'IMPORTO CONTRATTUALE"},
               {"32", "32-AFFIDAMENTO RISERVATO"},
               {"33", "33-PROCEDURA NEGOZIATA PER AFFIDAMENTI SOTTO SOGLIA"},
               {"34",
                "34-PROCEDURA ART.16 COMMA 2-BIS DPR 380/2001 PER OPERE URBANIZZAZIONE A SCOMPUTO PRIMARIE "
                "SOTTO SOGLIA COMUNITARIA"},
               {"35", "35-PARTERNARIATO PER L’INNOVAZIONE"},
               {"36", "36-AFFIDAMENTO DIRETTO PER LAVORI, SERVIZI O FORNITURE SUPPLEMENTARI"},
               {"37", "37-PROCEDURA COMPETITIVA CON NEGOZIAZIONE"},
               {"38", "38-PROCEDURA DISCIPLINATA DA REGOLAMENTO INTERNO PER SETTORI SPECIALI"},
               {"39",
                "39-AFFIDAMENTO DIRETTO PER MODIFICHE CONTRATTUALI O VARIANTI PER LE QUALI È NECESSARIA UNA "
                "NUOVA PROCEDURA DI AFFIDAMENTO"},
           });
    riempi(DizRuoli(), {{"01", "01-MANDANTE"},
                        {"02", "02-MANDATARIA"},
                        {"03", "03-ASSOCIATA"},
                        {"04", "04-CAPOGRUPPO"},
                        {"05", "05-CONSORZIATA"}});
    riempi(DizStatiPagoPA(), {{"I", "Inserito"},
                              {"A", "Accettato"},
                              {"P", "Pubblicato"},
                              {"R", "Rifiutato"},
                              {"E", "Elaborato"},
                              {"C", "Contabilizzato"}});
    riempi(DizPaesiUE(), {
                             {"AT", "Austria"},    {"BE", "Belgio"},          {"BG", "Bulgaria"},
                             {"CY", "Cipro"},      {"DK", "Danimarca"},       {"EE", "Estonia"},
                             {"DE", "Germania"},   {"EL", "Grecia"},          {"FI", "Finlandia"},
                             {"FR", "Francia"},    {"GB", "Gran Bretagna"},   {"IE", "Irlanda"},
                             {"LV", "Lettonia"},   {"LT", "Lituania"},        {"LU", "Lussemburgo"},
                             {"MT", "Malta"},      {"NL", "Olanda"},          {"PL", "Polonia"},
                             {"PT", "Portogallo"}, {"CZ", "Repubblica Ceca"}, {"SK", "Repubblica Slovacca"},
                             {"RO", "Romania"},    {"SI", "Slovenia"},        {"ES", "Spagna"},
                             {"SE", "Svezia"},     {"HU", "Ungheria"},
                         });
    riempi(DizNotificheSdI(),
           {
               {"RC", "Ricevuta di consegna"},
               {"NS", "Notifica di scarto"},
               {"MC", "Notifica di mancata consegna"},
               {"NE", "Notifica esito cedente / prestatore"},
               {"MT", "File dei metadati"},
               {"EC", "Notifica di esito cessionario / committente"},
               {"SE", "Notifica di scarto esito cessionario / committente"},
               {"DT", "Notifica decorrenza termini"},
               {"AT", "Attestazione di avvenuta trasmissione della fattura con impossibilità di recapito"},
               {"EA", "Esito Accettazione"},
               {"ER", "Esito Rifiuto"},
           });
    const QString eseguibile = QCoreApplication::instance()
                                   ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                   : QString();
    FlBrenvik() = eseguibile.toUpper() == QStringLiteral("BRENVIK");
}

}  // namespace Condivisa
