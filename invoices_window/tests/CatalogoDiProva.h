#pragma once
// What the posting windows' tests share: the application object, and a catalogue
// of their own that gives user "mario" the rights of the menu items named (the
// insert and modify rights given, viewing, deleting and printing always).

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "updater/CreazioneDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <initializer_list>

namespace prova {

struct DirittiVoce {
    const char* voce;
    int inserisci = 1, modifica = 1;
};

inline void ApplicazioneDiProva() {
    static int argc = 1;
    static char nome[] = "sorvane_contabilizzazione";
    static char* argv[] = {nome, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

inline void CatalogoConDiritti(const QTemporaryDir& dir, std::initializer_list<DirittiVoce> voci) {
    using namespace Qt::StringLiterals;
    const QString ditte = dir.filePath(u"Ditte.db"_s);
    CreazioneDatabase().Crea(TipoDatabase::Ditte, db::ConnectionOptions::sqlite(ditte, true),
                             u"Prova.2025!"_s);
    RunState& r = Globale::Run();
    r.cnDitte = db::Connection::open(db::ConnectionOptions::sqlite(ditte));
    r.UtenteCorrente.FlAutorizza = true;
    for (const DirittiVoce& d : voci) {
        const QString voce = QString::fromLatin1(d.voce);
        r.cnDitte->exec(
            u"INSERT INTO Procedure (Procedura) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM Procedure "
            u"WHERE Procedura = ?)"_s,
            {voce, voce});
        r.cnDitte->exec(
            u"INSERT INTO ProcedureUtenti (Procedura, Utente, Azienda, FlVisualizza, FlInserisci, "
            u"FlModifica, "
            u"FlElimina, FlStampa) VALUES (?, 'mario', 0, 1, ?, ?, 1, 1)"_s,
            {voce, d.inserisci, d.modifica});
    }
}

}  // namespace prova
