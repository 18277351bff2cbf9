/*
 * Keeps the program and its support library up to date, from a copy on a shared folder or from a
 * download area. At start-up or from the menu, ControllaAggiornamenti reads an announcement,
 * offers a newer version once, downloads the package, checks its signed manifest, unpacks it and
 * hands the folder to the registered updater. Components take a shorter path through
 * scaricaFirmato, which puts a file in place after its detached signature verifies. Callbacks,
 * test overrides and the stop flag are shared state of the process, so the shell has to register
 * its callbacks before a check runs. Version order in the update checks rests on the fixed-width
 * keys of ChiaveVersione, compared as text.
 */
#include "shell/Aggiornamenti.h"

#include "common/net/ClienteHttp.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Manifesto.h"
#include "shell/PasswordServizio.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>
#include <QVersionNumber>

#include <zip.h>

#include <atomic>
#include <memory>

namespace Aggiornamenti {

namespace {

const QString kSezione = QStringLiteral("Aggiornamenti");

// Empty stands for the system's temporary folder. Like the accessors below, it keeps its value in
// a function-local static, built on first use, so a setter may be called at any moment of
// start-up.
QString& cartellaTmp() {
    static QString c;
    return c;
}
QString& versioneProva() {
    static QString v;
    return v;
}
// Both callbacks are empty until the windows tier sets them, so mostraFinestra and chiudiFinestra
// test each one before calling it.
FinestraDownload& finestra() {
    static FinestraDownload f;
    return f;
}
Aggiornatore& aggiornatore() {
    static Aggiornatore a;
    return a;
}
std::function<void()>& chiudiPrincipale() {
    static std::function<void()> f;
    return f;
}
std::function<void()>& disabilitaVoce() {
    static std::function<void()> f;
    return f;
}
// Set by InterrompiDownload and read while a transfer runs. It stays true until someone clears it,
// so scaricaFirmato and the package download reset it before they start.
std::atomic<bool> interrotto{false};

// Callers join names straight onto the result. An empty text stays empty, so that "not set" can
// still be told from a folder: "dati" gives "dati/", "" gives "".
QString conBarra(QString c) {
    if (!c.isEmpty() && !c.endsWith(u'/')) c += u'/';
    return c;
}

void mostraFinestra(const QString& testo) {
    if (finestra().mostra) finestra().mostra(testo);
    // Reports a sign of life even when no window is installed.
    Seams::progress().keepAlive();
}
void chiudiFinestra() {
    if (finestra().chiudi) finestra().chiudi();
}

// Removes the folder with everything in it. The path must name a real folder: QDir takes an empty
// path as the current directory.
void rimuoviCartella(const QString& c) {
    QDir d(c);
    if (d.exists()) d.removeRecursively();
}

}  // namespace

QString Indirizzo() {
    return conBarra(Impostazioni::leggi(kSezione, QStringLiteral("Indirizzo")).toString().trimmed());
}

// The setting holds either the key itself, known by its PEM header, or the path of a file with it.
// A file that cannot be read gives the same empty result as a setting that is missing.
QString ChiavePubblica() {
    const QString v = Impostazioni::leggi(kSezione, QStringLiteral("ChiavePubblica")).toString().trimmed();
    if (v.isEmpty() || v.startsWith(QStringLiteral("-----BEGIN"))) return v;
    QFile f(v);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll());
}

QString CartellaTemporanea() {
    if (!cartellaTmp().isEmpty()) return cartellaTmp();
    return conBarra(QDir::tempPath());
}

void setCartellaTemporanea(const QString& cartella) {
    cartellaTmp() = conBarra(cartella);
}

// ControllaAggiornamenti appends file names directly to this path, so it has to keep its final
// '/'.
QString CartellaMarcatori() {
    return Impostazioni::cartellaDati();
}

// The text set through setVersioneProgramma wins; when that is empty the numbers come from the
// build's macros.
QString VersioneProgramma() {
    if (!versioneProva().isEmpty()) return versioneProva();
    return QStringLiteral("%1.%2.%3")
        .arg(SORVANE_VERSION_MAJOR)
        .arg(SORVANE_VERSION_MINOR)
        .arg(SORVANE_VERSION_PATCH);
}

void setVersioneProgramma(const QString& versione) {
    versioneProva() = versione;
}

// Padding makes plain string comparison follow numeric order: "1.6.32" becomes "000100060032" and
// "1.10" becomes "000100100000", which sorts after it although "1.10" has no third piece.
QString ChiaveVersione(const QString& versione) {
    const QStringList pezzi = versione.trimmed().split(u'.');
    QString chiave;
    for (int i = 0; i < 3; ++i) {
        // The third piece takes the rest of the text (the split is at the first two points).
        const QString p = i < 2 ? pezzi.value(i) : pezzi.mid(2).join(u'.');
        bool ok = false;
        // A piece that is empty or not a whole number counts as 0, so "1.6.beta" gives
        // "000100060000".
        const long n = p.trimmed().toLong(&ok);
        chiave += QStringLiteral("%1").arg(ok ? n : 0, 4, 10, QLatin1Char('0'));
    }
    return chiave;
}

// The line "Vers.1.6.33" yields "1.6.33", because the first five characters are dropped whatever
// they are. A file that cannot be opened and one without such a line both give an empty text,
// which the caller takes as nothing announced.
QString VersioneAnnunciata(const QString& fileAnnuncio) {
    QFile f(fileAnnuncio);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    while (!f.atEnd()) {
        const QString riga = QString::fromLatin1(f.readLine()).remove(u'\r').remove(u'\n');
        if (riga.contains(QStringLiteral("Vers."))) return riga.mid(5).trimmed();
    }
    return {};
}

// Called by Scarica before any request is built. The order matters: https passes at once, other
// schemes stop, and plain http then needs the setting or a host on this machine.
bool IndirizzoConsentito(const QString& indirizzo) {
    const QUrl u(indirizzo);
    if (!u.isValid() || u.host().isEmpty()) return false;
    const QString schema = u.scheme().toLower();
    if (schema == u"https") return true;
    if (schema != u"http") return false;
    if (Impostazioni::leggi(kSezione, QStringLiteral("ConsentiHttp"), false).toBool()) return true;
    if (u.host().compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses numeric addresses and does no name lookup, so a host name gives a null
    // address here and is refused; "localhost" is therefore compared by name above.
    const QHostAddress a(u.host());
    return !a.isNull() && a.isLoopback();
}

// The reason is stored when the caller passes a pointer; scaricaFirmato and ControllaAggiornamenti
// leave it out and show messages of their own.
bool Scarica(const QString& indirizzo, const QString& destinazione, QString* errore) {
    auto fallisce = [errore](const QString& t) {
        if (errore) *errore = t;
        return false;
    };
    if (!IndirizzoConsentito(indirizzo))
        return fallisce(QStringLiteral("indirizzo non consentito: ") + indirizzo);
    RichiestaHttp r;
    r.indirizzo = indirizzo;
    // Never a copy kept by a proxy on the way: the announcement must be current.
    r.intestazioni = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
    // IndirizzoConsentito has let through only https, or http where it allows it.
    r.consentiHttp = true;
    r.redirezioni = 5;
    // Packages are verified by their signed manifest, components by their signature.
    r.limiteRisposta = 0;
    r.attesaSecondi = 0;
    r.fileDestinazione = destinazione;
    r.avanzamento = true;
    // Ties the transfer to the shared flag. A stopped download also comes back as failed, so
    // callers look at the flag before they look at the result.
    r.interrompi = [] { return interrotto.load(); };
    ClienteHttp client;
    const RispostaHttp esito = client.Esegui(r);
    if (!esito.ok) return fallisce(esito.errore);
    return true;
}

// Reads both files whole into memory. A missing or unreadable file or signature counts as not
// verified.
bool VerificaFirma(const QString& file, const QString& firma, const QString& chiavePem) {
    QFile fd(file), ff(firma);
    if (!fd.open(QIODevice::ReadOnly) || !ff.open(QIODevice::ReadOnly)) return false;
    return Manifesto::VerificaFirma(fd.readAll(), ff.readAll(), chiavePem);
}

// Works in two passes, first computing and checking every destination, then writing. A failure in
// the second pass leaves the files already written in the folder, so the caller has to dispose of
// them.
EsitoScompatta ScompattaZip(const QString& file, const QString& cartella) {
    EsitoScompatta e;
    int codice = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &codice);
    if (!z) {
        // Without an open archive there is no zip_t to ask for the reason, so the text is built
        // from the code zip_open returned. The error object must be released after its text has
        // been copied.
        zip_error_t ze;
        zip_error_init_with_code(&ze, codice);
        e.fase = 1;
        e.errore = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return e;
    }
    // Closes the archive on every return below. zip_discard is enough because the archive was
    // opened read-only and has no changes to write back.
    std::unique_ptr<zip_t, void (*)(zip_t*)> guardia(z, [](zip_t* p) { zip_discard(p); });
    // From here on any early return reports phase 2; the value goes back to 0 at the very end.
    e.fase = 2;
    QDir radice(cartella);
    if (!radice.exists() && !QDir().mkpath(cartella)) {
        e.errore = QStringLiteral("impossibile creare la cartella ") + cartella;
        return e;
    }
    // The final '/' keeps the prefix test honest: with base "/t/pack/" a destination "/t/pack2/a"
    // does not match, while without the slash it would.
    const QString base = QDir::cleanPath(radice.absolutePath()) + u'/';
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // Every entry's place is checked before anything is written.
    QStringList destinazioni;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = zip_get_name(z, zip_uint64_t(i), 0);
        // Backslashes become slashes first, so that names written with Windows separators go
        // through the same checks. An entry without a readable name becomes empty and is refused.
        const QString voce = nome ? QString::fromUtf8(nome).replace(u'\\', u'/') : QString();
        const QString dest = QDir::cleanPath(base + voce);
        // cleanPath has already resolved the ".." parts, so "a/../../x" shows up as a path outside
        // base. The colon test stops drive letters, and the last comparison stops an entry such as
        // "./" that means the folder itself.
        if (voce.isEmpty() || voce.startsWith(u'/') || voce.contains(u':') ||
            !(dest + u'/').startsWith(base) || dest + u'/' == base) {
            e.errore = QStringLiteral("percorso non consentito nel pacchetto: ") + voce;
            return e;
        }
        // cleanPath strips the final '/', which is put back because the second pass tells folders
        // from files by it.
        destinazioni << (voce.endsWith(u'/') ? dest + u'/' : dest);
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString dest = destinazioni.at(int(i));
        if (dest.endsWith(u'/')) {
            QDir().mkpath(dest);
            continue;
        }
        // An archive may list "a/b.txt" without an entry for "a/", so the parent is created for
        // each file.
        QDir().mkpath(QFileInfo(dest).absolutePath());
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zf(zip_fopen_index(z, zip_uint64_t(i), 0),
                                                             zip_fclose);
        if (!zf) {
            e.errore = QString::fromUtf8(zip_strerror(z));
            return e;
        }
        // Writes to a temporary file and takes the final name at commit, so a return before that
        // leaves no half-written file under dest.
        QSaveFile out(dest);
        if (!out.open(QIODevice::WriteOnly)) {
            e.errore = out.errorString();
            return e;
        }
        char buf[65536];
        zip_int64_t letti;
        while ((letti = zip_fread(zf.get(), buf, sizeof buf)) > 0) out.write(buf, letti);
        // zip_fread returns 0 at the end of the entry and a negative number on an error, such as
        // damaged data; what was written so far is then dropped.
        if (letti < 0) {
            out.cancelWriting();
            e.errore = QString::fromUtf8(zip_file_strerror(zf.get()));
            return e;
        }
        // QSaveFile remembers a failed write and makes commit fail, so a full disk is caught here
        // even though the loop does not look at each write.
        if (!out.commit()) {
            e.errore = out.errorString();
            return e;
        }
    }
    e.ok = true;
    e.fase = 0;
    return e;
}

void setFinestraDownload(FinestraDownload f) {
    finestra() = std::move(f);
}

void InterrompiDownload() {
    interrotto = true;
}

void registraAggiornatore(Aggiornatore a) {
    aggiornatore() = std::move(a);
}

// ControllaAggiornamenti asks this before it closes the main window, since calling an empty
// std::function would throw.
bool aggiornatoreRegistrato() {
    return bool(aggiornatore());
}

void setChiudiPerAggiornamento(std::function<void()> f) {
    chiudiPrincipale() = std::move(f);
}

void setDisabilitaVoceAggiornamenti(std::function<void()> f) {
    disabilitaVoce() = std::move(f);
}

namespace {

// A folder of this run under the temporary folder, owner-only and never used
// before: what is downloaded stays there until it has been verified.
QString cartellaDellaCorsa() {
    return FilePrivati::CreaCartellaTemporanea(CartellaTemporanea(), QStringLiteral("Sorvane-"));
}

// Downloads a file of the download area and its signature into a private folder
// of the run, verifies it, and only then moves it to destinazione. Nothing that
// did not verify is left anywhere. 0 done; 1 download failed; 2 the signature
// does not verify; 3 stopped by the user.
int scaricaFirmato(const QString& indirizzo, const QString& destinazione) {
    // Clears a stop left over from an earlier download, which would otherwise end this one at
    // once.
    interrotto = false;
    QString corsa;
    try {
        corsa = cartellaDellaCorsa();
    } catch (const InfrastructureError&) {
        return 1;
    }
    const QString file = corsa + u'/' + QFileInfo(destinazione).fileName();
    const QString firma = file + QStringLiteral(".sig");
    // The signature is fetched only when the file itself arrived.
    const bool ok = Scarica(indirizzo, file) && Scarica(indirizzo + QStringLiteral(".sig"), firma);
    int esito = 0;
    // The stop is tested first because it also makes Scarica fail; in the other order the user
    // would get an error message for a download they ended themselves.
    if (interrotto.load())
        esito = 3;
    else if (!ok)
        esito = 1;
    else if (!VerificaFirma(file, firma, ChiavePubblica()))
        esito = 2;
    if (esito == 0) {
        // Moved (or copied, across file systems) beside the destination, then put
        // in its place in one step.
        const QString accanto = destinazione + QStringLiteral(".nuovo");
        // Neither rename nor copy overwrites an existing file in Qt, so a leftover of an earlier
        // run has to go first.
        QFile::remove(accanto);
        if (!QFile::rename(file, accanto) && !QFile::copy(file, accanto)) esito = 1;
        if (esito == 0) {
            try {
                FilePrivati::Sostituisci(accanto, destinazione);
            } catch (const InfrastructureError&) {
                QFile::remove(accanto);
                esito = 1;
            }
        }
    }
    // Reached with every outcome once the folder exists, so the signature file and a refused
    // download go away with it.
    rimuoviCartella(corsa);
    return esito;
}

QString nomeProgramma() {
    return QStringLiteral("Sorvane");
}

}  // namespace

}  // namespace Aggiornamenti

namespace Globale {

// Compares the running file with the shared copy and, if the user agrees, starts the separate
// updater. Anything missing along the way, be it the root, the copy, the updater or its version,
// means 0 and the program starts as usual.
int AggiornaPostazione() {
    using namespace Aggiornamenti;
    const RunState& r = Run();
    QString radice = r.CartellaRadice;
    if (radice.isEmpty()) {
        // The root is the folder above "Database" of the catalogue's path.
        const QString db =
            Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("DbPath")).toString();
        // With "/srv/Dati/Database/a.mdb" the match is at 9 and the first 10 characters,
        // "/srv/Dati/", become the root.
        const int i = db.indexOf(QStringLiteral("/Database"), 0, Qt::CaseInsensitive);
        if (i < 0) return 0;
        radice = db.left(i + 1);
    }
    if (!radice.endsWith(u'/')) radice += u'/';
    const QString condivisa = radice + nomeProgramma();
    const QString novradel = radice + QStringLiteral("Novradel");
    if (!QFileInfo::exists(condivisa) || !QFileInfo::exists(novradel)) return 0;
    const QString versione = DllCalls::VersioneProdotto(condivisa);
    if (versione.isEmpty()) return 0;
    const QString propria = QCoreApplication::applicationFilePath();
    const QString chiaveCondivisa = ChiaveVersione(versione);
    const QString chiavePropria = ChiaveVersione(VersioneProgramma());
    if (chiaveCondivisa < chiavePropria) return 0;
    // With equal versions the file dates decide, so a shared copy rebuilt under the same number is
    // still offered when it is newer.
    if (chiaveCondivisa == chiavePropria &&
        QFileInfo(propria).lastModified() >= QFileInfo(condivisa).lastModified())
        return 0;
    const Answer a = Seams::prompt().message(
        QStringLiteral("Vuoi aggiornare ") + nomeProgramma() + QStringLiteral(" con la nuova versione?"),
        Buttons::YesNoCancel, Icon::Question, QStringLiteral("Aggiornamento ") + nomeProgramma());
    // No goes on with the present version, whereas Cancel ends the run without updating.
    if (a == Answer::No) return 0;
    if (a != Answer::Yes) return -1;
    // The workstation updater is a program of the installation, not a download.
    DllCalls::EseguiFile(novradel, {condivisa + u',' + propria + u',' + versione});
    return -1;
}

// Returns true in two cases, when the user stopped the package download and when the updater has
// run. Refusals, failures and "nothing new" give false and the program goes on.
bool ControllaAggiornamenti(bool manuale) {
    using namespace Aggiornamenti;
    RunState& r = Run();
    if (r.FlSQLServer) return false;
    try {
        // This file in the root folder turns the check off for the workstation. The automatic
        // check disables the menu entry and leaves quietly; the manual one may still go on after
        // the service password.
        if (QFileInfo::exists(r.CartellaRadice + QStringLiteral("NoControlloAggiornamenti.txt"))) {
            if (!manuale) {
                if (disabilitaVoce()) disabilitaVoce()();
                return false;
            }
            Seams::prompt().error(QStringLiteral("Aggiornamento non consentito per questa postazione!"));
            if (!PasswordServizio::Chiedi()) {
                if (disabilitaVoce()) disabilitaVoce()();
                return false;
            }
        }
        // The announcement read last and the markers of the versions offered live
        // in the user's private data folder: a file another user puts in a shared
        // folder silences nothing.
        const QString tmp = CartellaMarcatori();
        const QString annuncio = tmp + QStringLiteral("ReadMe.") + nomeProgramma() + QStringLiteral(".txt");
        if (QFileInfo::exists(annuncio)) {
            if (!manuale) {
                // Hours counted as the clock's hour marks passed since the file was written.
                auto ora = [](const QDateTime& t) { return QDateTime(t.date(), QTime(t.time().hour(), 0)); };
                // Both times are cut to the full hour: a file written at 08:59 counts as 12 hours
                // old at 20:01, although 11 hours and 2 minutes have passed. The file's date thus
                // limits the automatic check, while a manual one skips the wait.
                const qint64 ore = ora(QFileInfo(annuncio).lastModified()).secsTo(ora(Seams::now())) / 3600;
                if (ore < 12) return false;
            }
            // Removed before the download so that a failed one leaves no old announcement, which
            // would be read as current or hold back the next automatic check.
            QFile::remove(annuncio);
        }
        const QString base = Indirizzo();
        if (base.isEmpty()) {
            if (manuale)
                Seams::prompt().warning(
                    QStringLiteral("Indirizzo degli aggiornamenti non impostato (Aggiornamenti/Indirizzo)."));
            return false;
        }
        const QString cartellaRemota = base + nomeProgramma() + u'/';
        if (!Scarica(cartellaRemota + QStringLiteral("ReadMe.") + nomeProgramma() + QStringLiteral(".txt"),
                     annuncio))
            return false;
        const QString versione = VersioneAnnunciata(annuncio);
        // The announced text names the marker file: never a path.
        if (versione.isEmpty() || versione.contains(u'/') || versione.contains(u'\\') ||
            versione.contains(QStringLiteral("..")))
            return false;
        const QString marcatore = tmp + nomeProgramma() + versione + QStringLiteral(".txt");
        // exists() follows links and is false for one whose target is gone, so a link under this
        // name is tested separately. Either way the version counts as already offered, for a
        // manual check too.
        if (QFileInfo::exists(marcatore) || QFileInfo(marcatore).isSymLink()) return false;
        if (ChiaveVersione(versione) > ChiaveVersione(VersioneProgramma())) {
            // Written beside and renamed into place: a link under the marker's
            // name is replaced, never followed.
            FilePrivati::ScriviFile(marcatore,
                                    (QStringLiteral("Warning sulla nuova versione emesso il ") +
                                     Seams::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\n')
                                        .toUtf8());
            const Answer a = Seams::prompt().message(
                QStringLiteral("La procedura ha rilevato la presenza di una versione più recente (") +
                    versione + QStringLiteral(").\nVuoi scaricare e installare la nuova versione?"),
                Buttons::YesNo, Icon::Question, {}, Answer::No);
            if (a != Answer::Yes) return false;
        } else {
            if (manuale)
                Seams::prompt().info(
                    QStringLiteral("La procedura è già aggiornata all'ultima versione disponibile"));
            return false;
        }
        const QString nomePacchetto =
            r.FlCoGe ? QStringLiteral("PatchSorvaneCoGe.zip") : QStringLiteral("PatchSorvane.zip");
        // Everything of this update lives in a private folder of the run, made
        // new now and removed at the end: nobody else can put or swap a file in it.
        const QString corsa = cartellaDellaCorsa();
        // The destructor removes the folder on every way out from here, exceptions included.
        struct Pulizia {
            QString c;
            ~Pulizia() { rimuoviCartella(c); }
        } pulizia{corsa};
        const QString pacchetto = corsa + u'/' + nomePacchetto;
        mostraFinestra(QStringLiteral("Versione ") + versione);
        interrotto = false;
        const bool scaricato = Scarica(cartellaRemota + nomePacchetto, pacchetto);
        chiudiFinestra();
        // Stopping the download ends the run, unlike a failed download, which lets the program go
        // on.
        if (interrotto.load()) return true;
        if (!scaricato) {
            Seams::prompt().error(
                QStringLiteral("Attenzione: errore durante il download dell'aggiornamento!"));
            return false;
        }
        // The package's signed manifest, checked before anything is unpacked: the
        // maker's product, a version newer than the running one, and every file
        // with its digest.
        const Manifesto::Esito m = Manifesto::VerificaZip(pacchetto, ChiavePubblica());
        QString rifiuto = m.errore;
        if (m.ok && m.contenuto.prodotto != nomeProgramma())
            rifiuto = QStringLiteral("il pacchetto è di un altro prodotto (") + m.contenuto.prodotto + u')';
        else if (m.ok && !(ChiaveVersione(m.contenuto.versione) > ChiaveVersione(VersioneProgramma())))
            rifiuto = QStringLiteral("la versione del pacchetto (") + m.contenuto.versione +
                      QStringLiteral(") non è più recente di quella installata (") + VersioneProgramma() +
                      u')';
        if (!rifiuto.isEmpty()) {
            Seams::prompt().error(
                QStringLiteral("Attenzione: la firma dell'aggiornamento non è valida, l'aggiornamento non "
                               "viene installato!\n") +
                rifiuto);
            return false;
        }
        // Lies inside the folder of the run, so Pulizia removes the unpacked files too.
        const QString cartella = pacchetto + u'_';
        const EsitoScompatta z = ScompattaZip(pacchetto, cartella);
        if (!z.ok) {
            Seams::prompt().error(QStringLiteral("Errore durante la scompattazione (%1): ").arg(z.fase) +
                                  z.errore);
            return false;
        }
        if (!aggiornatoreRegistrato()) {
            Seams::prompt().error(
                QStringLiteral("L'aggiornamento dei database non è disponibile in questa versione: "
                               "aggiornamento non installato."));
            return false;
        }
        // Done last, when package and updater are both known to be there, because after this the
        // main window is gone.
        if (chiudiPrincipale()) chiudiPrincipale()();
        // The folder is deleted as soon as this function returns, so the updater must have
        // finished with it by the time its call comes back.
        aggiornatore()(cartella);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace Globale

namespace Condivisa {

namespace {
QString& versioneLibreria() {
    static QString v = QStringLiteral("1.0.2.1");
    return v;
}
// Stands in when a caller names no version, and is the version reported when the library is
// missing.
const QString kVersioneMinima = QStringLiteral("1.0.0.6");

QString cartellaProgramma() {
    QString c = QCoreApplication::applicationDirPath();
    if (!c.endsWith(u'/')) c += u'/';
    return c;
}
}  // namespace

bool Scompatta(const QString& file, const QString& cartella) {
    using namespace Aggiornamenti;
    const EsitoScompatta z = ScompattaZip(file, cartella);
    if (z.ok) return true;
    Seams::prompt().error(QStringLiteral("Errore durante la scompattazione di ") + file +
                          QStringLiteral(" (%1): ").arg(z.fase) + z.errore);
    return false;
}

// Checks the name, lets scaricaFirmato do the work and turns its result into messages. With esegui
// the user is told where the file lies, and the result is true in either case.
bool ScaricaLibreria(const QString& file, bool esegui, const QString& cartella, bool amministratore) {
    using namespace Aggiornamenti;
    (void)amministratore;  // nothing downloaded is started, with or without privileges
    try {
        // The name is a file of the folder "Controlli", never a path.
        if (file.isEmpty() || file.contains(u'/') || file.contains(u'\\') ||
            file.contains(QStringLiteral(".."))) {
            Seams::prompt().error(QStringLiteral("Attenzione: errore durante il download della libreria!"));
            return false;
        }
        QString dir = cartella.isEmpty() ? CartellaTemporanea() : cartella;
        if (!dir.endsWith(u'/')) dir += u'/';
        const QString destinazione = dir + file;
        const QString base = Indirizzo();
        mostraFinestra(QStringLiteral("Libreria ") + file);
        // A missing base address is treated as a failed download, with the same message.
        const int esito =
            base.isEmpty() ? 1 : scaricaFirmato(base + QStringLiteral("Controlli/") + file, destinazione);
        chiudiFinestra();
        // The user ended the download, so no message is shown.
        if (esito == 3) return false;
        if (esito == 1) {
            Seams::prompt().error(QStringLiteral("Attenzione: errore durante il download della libreria!"));
            return false;
        }
        if (esito == 2) {
            Seams::prompt().error(QStringLiteral("Attenzione: la firma di ") + file +
                                  QStringLiteral(" non è valida, il file non viene utilizzato!"));
            return false;
        }
        if (esegui)
            Seams::prompt().info(
                QStringLiteral("Il file ") + file + QStringLiteral(" è stato scaricato in ") + dir +
                QStringLiteral(": l'installazione va eseguita dall'amministratore del sistema."));
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString VersioneLibreria() {
    return versioneLibreria();
}

void setVersioneLibreria(const QString& versione) {
    versioneLibreria() = versione;
}

namespace {

enum class Controllo { Presente, Mancante };

// Steps common to both checks; fills the reason when the version is not enough.
Controllo controlla(QString& versione, QString& motivo) {
    const QString richiesta = versione.isEmpty() ? kVersioneMinima : versione;
    const QString installata = VersioneLibreria();
    // Versions are compared part by part as numbers: "1.0.10.0" comes after "1.0.2.1".
    if (!installata.isEmpty() &&
        QVersionNumber::fromString(installata) >= QVersionNumber::fromString(richiesta)) {
        versione = installata;
        return Controllo::Presente;
    }
    motivo = installata.isEmpty()
                 ? QStringLiteral("Manca la libreria 'Tovaline'")
                 : QStringLiteral("La libreria 'Tovaline' non è aggiornata (") + installata + u')';
    versione = installata.isEmpty() ? kVersioneMinima : installata;
    return Controllo::Mancante;
}

}  // namespace

// Even when the download succeeds the result is false: the installer is saved but not started, so
// the library is still not there for this call.
bool ControllaLibreria(QString& versione, QString& messaggio) {
    QString motivo;
    if (controlla(versione, motivo) == Controllo::Presente) return true;
    if (Globale::Run().FlLibreriaRifiutata) return false;
    if (messaggio != u"-") {
        messaggio = motivo;
        return false;
    }
    if (!Seams::prompt().yes(motivo + QStringLiteral("\nVuoi installarla ora?"))) {
        // Remembered in the run state, so later calls return false without asking again.
        Globale::Run().FlLibreriaRifiutata = true;
        return false;
    }
    const QString dir = cartellaProgramma() + QStringLiteral("Tovaline/");
    QDir().mkpath(dir);
    (void)ScaricaLibreria(QStringLiteral("Quisbarn.exe"), true, dir, true);
    return false;
}

// Shares the check with ControllaLibreria but neither reads nor sets the refusal flag, so it asks
// at each call made with "-".
bool ControllaLibreriaManifest(QString& versione, QString& messaggio) {
    QString motivo;
    const QString installata = VersioneLibreria().isEmpty() ? kVersioneMinima : VersioneLibreria();
    if (controlla(versione, motivo) == Controllo::Presente) return true;
    if (messaggio != u"-") {
        messaggio = motivo;
        return false;
    }
    if (!Seams::prompt().yes(motivo + QStringLiteral("\nVuoi installarla ora?"))) return false;
    const QString programma = cartellaProgramma();
    // A path starting with "//" is a network share. There the installer is just downloaded for the
    // administrator; on a local folder the library is unpacked beside the program.
    if (programma.startsWith(QStringLiteral("//"))) {
        const QString dir = programma + QStringLiteral("Tovaline/");
        QDir().mkpath(dir);
        (void)ScaricaLibreria(QStringLiteral("Quisbarn.exe"), true, dir, true);
        return false;
    }
    const QString dir = programma + QStringLiteral("QuisbarnCOM/");
    QDir().mkpath(dir);
    if (!ScaricaLibreria(QStringLiteral("Quisbarn.zip"), false, dir, false)) return false;
    if (!Scompatta(dir + QStringLiteral("Quisbarn.zip"), dir)) return false;
    for (const QString& m :
         {QStringLiteral("QuisbarnCOM.manifest"), QStringLiteral("Sorvane.exe.manifest")}) {
        // QFile::copy does not overwrite, so the old manifest is removed first.
        QFile::remove(programma + m);
        QFile::copy(dir + m, programma + m);
    }
    versione = installata;
    return true;
}

}  // namespace Condivisa
