#include "shell/ModalitaProvvisoria.h"

#include "common/db/BloccoProvvisorio.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "shell/TmpZRV.h"

#include <QFileInfo>
#include <memory>

namespace {

struct Stato {
    std::unique_ptr<db::Transaction> transazione;
    db::Connection* connessione = nullptr;
    bool attiva = false;
    QString marcato;  // file kind: the database whose marker names this run as the holder
    std::function<void(bool)> osservatore;
};

Stato& stato() {
    static Stato s;
    return s;
}

void imposta(bool attiva) {
    Stato& s = stato();
    s.attiva = attiva;
    if (!attiva) {
        s.transazione.reset();
        s.connessione = nullptr;
        if (!s.marcato.isEmpty()) BloccoProvvisorio::Togli(s.marcato);
        s.marcato.clear();
    }
    if (s.osservatore) s.osservatore(attiva);
}

// Ends the open transaction as the user answered.
void termina(bool conferma) {
    Stato& s = stato();
    if (s.transazione && s.transazione->active()) {
        if (!s.connessione || s.connessione != Globale::Run().cnAzienda.get()) {
            // The connection went away under the mode: its transaction went with it.
            (void)s.transazione.release();  // its connection no longer exists; nothing to undo
            return;
        }
        const DbKind kind = s.connessione->kind();
        try {
            if (conferma)
                s.transazione->commit();
            else
                s.transazione->rollback();
        } catch (...) {
            // A server ends a transaction whose commit fails: nothing is left to keep.
            // A file database keeps it open (busy), and a later answer tries again.
            if (kind == DbKind::Server) imposta(false);
            throw;
        }
        return;
    }
    // A commit that failed before left the file database's transaction open.
    if (s.connessione && s.connessione == Globale::Run().cnAzienda.get())
        s.connessione->exec(conferma ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

}  // namespace

namespace Provvisoria {

bool Attiva() {
    return stato().attiva;
}

void setOsservatore(std::function<void(bool)> osservatore) {
    stato().osservatore = std::move(osservatore);
}

}  // namespace Provvisoria

namespace Globale {

void MostraErrore(const QString& descrizione) {
    Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + descrizione);
}

void ModalitaProvvisoria() {
    Stato& s = stato();
    if (s.attiva) {
        const bool conferma =
            Seams::prompt().message(QStringLiteral("Confermi le modifiche apportate al DataBase?"),
                                    Buttons::YesNo, Icon::Question,
                                    QStringLiteral("Modalità Provvisoria")) == Answer::Yes;
        try {
            termina(conferma);
            imposta(false);
        } catch (const std::exception& e) {
            MostraErrore(QString::fromUtf8(e.what()));
        }
        return;
    }
    const Answer a = Seams::prompt().message(
        QStringLiteral(
            "La modalità provvisoria consente di effettuare aggiornamenti che possono essere confermati "
            "o annullati successivamente.\nVuoi abilitare la modalità provvisoria?"),
        Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes) return;
    try {
        db::Connection* cn = Run().cnAzienda.get();
        if (!cn) throw std::runtime_error("nessun ente aperto");
        s.transazione = std::make_unique<db::Transaction>(*cn);
        s.connessione = cn;
        if (cn->kind() == DbKind::File) {
            // Other programs that write this entity meanwhile learn who holds it.
            s.marcato = QFileInfo(cn->options().path).absoluteFilePath();
            BloccoProvvisorio::Segna(s.marcato, Run().UtenteCorrente.Nome, Seams::workstation().name());
        }
        imposta(true);
    } catch (const std::exception& e) {
        s.transazione.reset();
        s.connessione = nullptr;
        MostraErrore(QString::fromUtf8(e.what()));
    }
}

void ChiudiDatabase() {
    RunState& r = Run();
    if (!r.cnAzienda) {
        if (stato().attiva) imposta(false);
        return;
    }
    if (stato().attiva) ModalitaProvvisoria();
    // Closing the connection ends whatever is still open on it.
    if (stato().attiva) {
        try {
            stato().transazione.reset();
        } catch (...) {
        }
        imposta(false);
    }
    r.cnAzienda.reset();
    r.FlLinkAzienda = false;
}

void TerminaSessione() {
    if (stato().attiva) {
        if (Run().cnAzienda)
            ModalitaProvvisoria();
        else
            imposta(false);
    }
    ChiudiTmpZRV();
}

void ChiudiApplicazione() {
    RunState& r = Run();
    r.cnDitte.reset();
    try {
        TerminaSessione();
    } catch (const std::exception& e) {
        qWarning("Chiusura: %s", e.what());
    }
    try {
        ChiudiDatabase();
    } catch (const std::exception& e) {
        qWarning("Chiusura: %s", e.what());
    }
    r.cnAzienda.reset();
}

}  // namespace Globale
