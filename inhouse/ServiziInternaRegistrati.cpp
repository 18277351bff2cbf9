/*
 * Answers the requests other subsystems make of the in-house management, chiefly by forwarding
 * them to functions in Globale, Interna and ChiamateCliFor and adapting their results. The object
 * keeps no state of its own: the company connection and the current year are read from
 * Globale::Run() when a method needs them. Problems to report go to the user through
 * Seams::prompt(). RegistraServiziInterna publishes one shared instance under the ServiziInterna
 * interface and also registers the ERP call kinds.
 */
#include "inhouse/ServiziInternaRegistrati.h"

#include "common/db/Db.h"
#include "common/report/Report.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "inhouse/ChiamateCliFor.h"
#include "inhouse/billing/ChiamateSap4H.h"
#include "inhouse/billing/StatisticaClienti.h"
#include "inhouse/contracts/CampiFendri.h"
#include "inhouse/contracts/RoutineInterne.h"

#include <QColor>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
void nonDisponibile(const QString& funzione) {
    Seams::prompt().warning(funzione + u": funzione non disponibile in questa versione."_s);
}
}  // namespace

void ServiziInternaRegistrati::CaricaTabellaProdotti() {
    const QString errore = Globale::CaricaTabellaProdotti();
    // An empty text means the table loaded; otherwise the text is itself the message shown.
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
    // Without a company connection the method returns early, and attivi and scaduti keep whatever
    // the caller had put in them.
    if (!c) return;
    QString stato;
    try {
        // If this read raises, stato stays empty and the contracts are still looked up with it. An
        // exception from that later lookup is not caught here and reaches the caller.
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

// The list into a new workbook from the view's template, in a private temporary
// folder, handed to the desktop's spreadsheet program unsaved by it.
void ServiziInternaRegistrati::EsportaStatisticaExcel(const QAbstractItemModel& elenco, int vista) {
    // The cursor calls need a GUI application. The cast gives null under a plain QCoreApplication,
    // and the export then runs without touching the cursor.
    const bool schermo = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (schermo) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QString nome = Interna::ModelloStatisticaClienti(vista);
    QString file, errore;
    try {
        // Inside the try because creating the folder may raise too. The workbook takes the
        // template's name, so a template called X gives X.xlsx in the new folder.
        file = FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"Sorvane-statistica-"_s) + u'/' + nome +
               u".xlsx"_s;
        errore = Interna::ScriviStatisticaClienti(elenco, vista, Globale::Run().AnnoCorrente,
                                                  Globale::PercorsoModelloExcel(nome), file);
    } catch (const std::exception& e) {
        errore = QString::fromUtf8(e.what());
    }
    // Restored before any message appears, so the user does not answer it under a wait cursor. The
    // catch above turns a standard exception into text, so this line is reached on failure as
    // well.
    if (schermo) QGuiApplication::restoreOverrideCursor();
    if (!errore.isEmpty()) {
        Seams::prompt().error(u"Si è verificato un errore: "_s + errore);
        return;
    }
    (void)FilePrivati::RendiPrivato(file);
    if (!Seams::desktop().open(file)) Seams::prompt().error(u"Impossibile aprire il file "_s + file);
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

void ServiziInternaRegistrati::EliminaChiamateCliFor(db::Connection& c, qint32 CliFor) {
    ChiamateCliFor::Elimina(c, CliFor);
}
