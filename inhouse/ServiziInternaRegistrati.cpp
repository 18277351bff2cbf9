#include "inhouse/ServiziInternaRegistrati.h"

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse/contracts/CampiFendri.h"
#include "inhouse/contracts/RoutineInterne.h"

#include <QColor>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
void nonDisponibile(const QString& funzione) {
    Seams::prompt().warning(funzione + u": funzione non disponibile in questa versione."_s);
}
}  // namespace

void ServiziInternaRegistrati::CaricaTabellaProdotti() {
    const QString errore = Globale::CaricaTabellaProdotti();
    if (!errore.isEmpty()) Seams::prompt().warning(errore);
}

QVector<VoceCodice> ServiziInternaRegistrati::Prodotti() {
    QVector<VoceCodice> r;
    for (const auto& p : Globale::Prodotti()) r.push_back({p.Codice, p.Nome});
    return r;
}

QVector<VoceCodice> ServiziInternaRegistrati::TipiPrivacy() {
    return Globale::TipiPrivacy();
}

void ServiziInternaRegistrati::ImpostazioneFendri(claTabPrestazione& prestazione) {
    Interna::ImpostaCampiFendri(prestazione);
}

bool ServiziInternaRegistrati::PreparaContratti(QWidget*, const claAutorizzazione&) {
    return false;
}

void ServiziInternaRegistrati::CaricaContratti(QWidget*, qint32) {}

bool ServiziInternaRegistrati::SalvaContratto(QWidget*) {
    return true;
}

void ServiziInternaRegistrati::MostraContratti(qint32 CliFor, QString& attivi, QString& scaduti) {
    db::Connection* c = Globale::Run().cnAzienda.get();
    if (!c) return;
    QString stato;
    try {
        stato = c->scalar(u"SELECT Stato FROM CliFor WHERE Codice = ?"_s, {CliFor}).toString();
    } catch (const std::exception&) {
    }
    const auto r = Globale::MostraContratti(*c, CliFor, stato);
    attivi = r.Attivi;
    scaduti = r.Scaduti;
}

QColor ServiziInternaRegistrati::ColoreStatoContratto(const QString& stato, std::optional<int> giorni) {
    return Globale::ColoreStatoContratto(stato, giorni);
}

void ServiziInternaRegistrati::EsportaStatisticaExcel(const QAbstractItemModel&, bool) {
    nonDisponibile(u"Statistica clienti"_s);
}

void ServiziInternaRegistrati::RinnovoHD(qint32) {
    nonDisponibile(u"Rinnovo Help Desk"_s);
}

void ServiziInternaRegistrati::ApriPartiTel(qint32) {
    nonDisponibile(u"Registro chiamate"_s);
}

void ServiziInternaRegistrati::EseguiUtilita(QWidget*, const QString& comando) {
    nonDisponibile(comando);
}

void ServiziInternaRegistrati::EsportaFattureDaEmettere(QWidget*) {
    nonDisponibile(u"Esportazione fatture da emettere"_s);
}

void ServiziInternaRegistrati::EsportaQuery(QWidget*, const QString& chiave) {
    nonDisponibile(chiave);
}

void ServiziInternaRegistrati::ImportaSolleciti(QWidget*) {
    nonDisponibile(u"Importazione solleciti"_s);
}

// The proposal texts belong to the proposal tab, not built yet: nothing to set.
void ServiziInternaRegistrati::ImpostaTestoProposta(QWidget*) {}

bool ServiziInternaRegistrati::PreparaFatture(QWidget*, int, const claAutorizzazione&) {
    return false;
}

void RegistraServiziInterna() {
    Servizi::registra<ServiziInterna>(std::make_shared<ServiziInternaRegistrati>());
    RegistraChiamateSap4H();
}
