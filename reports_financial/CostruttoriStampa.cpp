/*
 * Keeps a process-wide map from report number to builder, with the helpers that read the options
 * and shape a builder's result. Registra, Rimuovi and Trova share the map through registro(), and
 * InUso uses them to swap a builder in and put the earlier one back.
 */
#include "reports_financial/CostruttoriStampa.h"

bool OpzioniStampa::spunta(const QString& nome) const {
    const auto it = spunte.find(nome);
    return it != spunte.end() && it->second;
}

QString OpzioniStampa::testo(const QString& nome) const {
    const auto it = testi.find(nome);
    return it == testi.end() ? QString() : it->second;
}

QDate OpzioniStampa::data(const QString& nome) const {
    return QDate::fromString(testo(nome).trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QVariant OpzioniStampa::scelta(const QString& nome) const {
    const auto it = scelte.find(nome);
    return it == scelte.end() ? QVariant() : it->second;
}

EsitoCostruttore EsitoCostruttore::Stampa(LavoroStampa l, QString filePdf) {
    EsitoCostruttore e;
    e.tipo = Tipo::Lavoro;
    e.lavoro = std::move(l);
    e.filePdf = std::move(filePdf);
    return e;
}

EsitoCostruttore EsitoCostruttore::Rifiutato() {
    return {};
}

EsitoCostruttore EsitoCostruttore::Eseguito() {
    EsitoCostruttore e;
    e.tipo = Tipo::Fatto;
    return e;
}

namespace CostruttoriStampa {

namespace {
std::map<int, CostruttoreStampa>& registro() {
    // Built at the first call, so a registration made during static initialisation already finds
    // the map.
    static std::map<int, CostruttoreStampa> r;
    return r;
}
}  // namespace

void Registra(int numero, CostruttoreStampa costruttore) {
    registro()[numero] = std::move(costruttore);
}

void Rimuovi(int numero) {
    registro().erase(numero);
}

const CostruttoreStampa* Trova(int numero) {
    const auto it = registro().find(numero);
    // An entry that holds an empty function counts as missing, so a non-null result can be
    // invoked. The pointer leads into the map and dies when Rimuovi erases the number.
    return it == registro().end() || !it->second ? nullptr : &it->second;
}

InUso::InUso(int numero, CostruttoreStampa costruttore) : numero_(numero) {
    // The copy has to be taken before Registra overwrites the entry.
    if (const CostruttoreStampa* c = Trova(numero)) precedente_ = *c;
    Registra(numero, std::move(costruttore));
}

InUso::~InUso() {
    if (precedente_)
        Registra(numero_, *precedente_);
    else
        Rimuovi(numero_);
}

}  // namespace CostruttoriStampa
