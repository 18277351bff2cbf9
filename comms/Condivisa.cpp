/*
 * Shows messages for code that may run unattended, loads CSV files and opens the databases of two
 * online services. ApriConnessioneOnline takes the connection text from the user's setting or,
 * failing that, from the installation's defaults, where a first database names the server to use.
 * The helpers below it report failures by throwing ErroreOnline, and ApriConnessioneOnline turns
 * these into a message and a false result.
 */
#include "comms/Condivisa.h"

#include "common/db/ApriDb.h"
#include "common/net/Rete.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "comms/EncUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <exception>

using namespace Qt::StringLiterals;

namespace Condivisa {

namespace {

// The low four bits of the style choose the buttons: 36 & 0x0F is 4, which gives YesNo. Values
// without a case fall back to a single Ok.
Buttons pulsantiDi(int stile) {
    switch (stile & 0x0F) {
        case 1:
            return Buttons::OkCancel;
        case 2:
            return Buttons::AbortRetryIgnore;
        case 3:
            return Buttons::YesNoCancel;
        case 4:
            return Buttons::YesNo;
        case 5:
            return Buttons::RetryCancel;
        default:
            return Buttons::Ok;
    }
}

// The next four bits choose the icon: 36 & 0xF0 is 32, which gives Question.
Icon iconaDi(int stile) {
    switch (stile & 0xF0) {
        case 16:
            return Icon::Critical;
        case 32:
            return Icon::Question;
        case 48:
            return Icon::Warning;
        case 64:
            return Icon::Information;
        default:
            return Icon::None;
    }
}

}  // namespace

void MostraMessaggio(const QString& testo, int pulsanti, const QVariant&) {
    try {
        if (Globale::Run().FlAutomatici) {
            // The whole style is compared, not its icon bits: 17, an error icon with OkCancel, is
            // not logged in an unattended run.
            if (pulsanti == 16)
                Globale::ScriviErrorLog(
                    testo + u" - "_s + QString::number(Globale::Run().AziendaCorrente),
                    Impostazioni::leggi(kSezioneAssistenza, kChiaveAssistenza).toString().trimmed(),
                    u"Errore durante gli aggiornamenti automatici"_s);
            return;
        }
        // -1 must be tested here, since its bits (15 for the buttons, 240 for the icon) would
        // otherwise show a box with Ok and no icon.
        if (pulsanti != -1) Seams::prompt().message(testo, pulsantiDi(pulsanti), iconaDi(pulsanti));
    } catch (...) {
        // A message never stops the work that shows it.
    }
}

bool CaricaCSV(const QString& file, bool intestazione, FileCSV& csv, QString& errore) {
    errore.clear();
    try {
        QFile f(file);
        QString charset;
        QByteArray dati;
        const bool aperto = f.open(QIODevice::ReadOnly);
        // The size is checked before reading, so an oversized file is never taken into memory.
        if (aperto && f.size() <= FileCSV::kDimensioneMassima) {
            dati = f.readAll();
            // This decoding only looks for errors; LoadBytes decodes the bytes again. With charset
            // left empty it reads them as Windows-1252.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString prova = utf8.decode(dati);
            if (!utf8.hasError()) charset = u"utf-8"_s;
        }
        // Set before loading, because the loader moves the first row to the column names at the
        // end of its parse.
        csv.HasColumnNames = intestazione;
        // A file that did not open or is too large goes to LoadFile, which meets the same obstacle
        // and leaves its reason in LastErrorText.
        const bool ok = aperto && f.size() <= FileCSV::kDimensioneMassima ? csv.LoadBytes(dati, charset)
                                                                          : csv.LoadFile(file, charset);
        if (!ok) {
            errore = u"Attenzione: errore durante il caricamento del file "_s + file + u"\r\n"_s +
                     csv.LastErrorText();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        errore = u"0 "_s + QString::fromUtf8(e.what());
        return false;
    }
}

// Service 1 on server 2 gives "Velbrino2". Values other than 0 also give the "Velbrino" name, so
// callers check the service first.
QString ChiaveServizio(int servizio, int server) {
    return (servizio == 0 ? u"FendriFormazione"_s : u"Velbrino"_s) + QString::number(server);
}

namespace {

// An online connection could not be made: the error text the user sees.
struct ErroreOnline {
    int numero;
    QString descrizione;
};

// Both an unusable text and a failed opening become ErroreOnline, the one type that the choice
// between the default and the alternate database catches.
std::unique_ptr<db::Connection> apri(const QString& stringa) {
    const auto o = OpzioniDaStringa(stringa);
    if (!o) throw ErroreOnline{3706, u"Stringa di connessione non valida"_s};
    try {
        return db::Connection::open(*o);
    } catch (const InfrastructureError& e) {
        throw ErroreOnline{3709, e.text()};
    }
}

// A service's database. Its tables are named in the schema "dbo"; a service
// named by a file (the file kind standing in for the service's server) has the
// file attached as "dbo" to a private in-memory database, so that the file is
// opened once, by this connection alone, and held only while it is in use.
std::unique_ptr<db::Connection> apriServizio(const QString& stringa) {
    const auto o = OpzioniDaStringa(stringa);
    if (!o) throw ErroreOnline{3706, u"Stringa di connessione non valida"_s};
    if (o->kind != DbKind::File) return apri(stringa);
    // Checked beforehand because SQLite's ATTACH can create a missing file, which would pass for
    // an empty service database.
    if (!QFileInfo::exists(o->path)) throw ErroreOnline{3709, u"Database non trovato: "_s + o->path};
    try {
        auto c = db::Connection::open(db::ConnectionOptions::sqlite(u":memory:"_s, true));
        // The path is bound as a parameter, so an apostrophe in a folder name does not break the
        // statement.
        c->exec(u"ATTACH DATABASE ? AS dbo"_s, {o->path});
        return c;
    } catch (const InfrastructureError& e) {
        throw ErroreOnline{3709, e.text()};
    }
}

// A default of the installation, deciphered only now that it is used.
QString predefinita(const QString& chiave) {
    const QString ini = Rete::FileImpostazioniInstallazione();
    const QString valore =
        ini.isEmpty() ? QString()
                      : QSettings(ini, QSettings::IniFormat).value(kSezioneOnline + u'/' + chiave).toString();
    if (valore.trimmed().isEmpty()) return {};
    try {
        return EncUtils().FendriDc(valore);
    } catch (const ErroreComms& e) {
        // Converted so that a default that cannot be deciphered also leads to the alternate one,
        // just as a failed connection does.
        throw ErroreOnline{e.numero(), e.descrizione()};
    }
}

// The user's setting of the service; a plain text is stored again enciphered.
QString impostazioneServizio(int servizio) {
    if (servizio != 0 && servizio != 1) return {};
    const QString chiave = servizio == 0 ? u"FendriFormazioneCnn"_s : u"VelbrinoCnn"_s;
    const QString memorizzato = Impostazioni::leggi(u"DBSECTION"_s, chiave).toString();
    if (memorizzato.trimmed().isEmpty()) return {};
    const Segreti::Lettura l = Segreti::Decifra(memorizzato);
    // A stored setting that cannot be read stops the opening; it does not fall back to the
    // installation's defaults.
    if (l.esito != Segreti::Esito::Letto)
        throw ErroreOnline{5, Segreti::Messaggio(l, u"DBSECTION/"_s + chiave)};
    // Besides a plain text, a value that Decifra marks for rewriting is stored again. The text
    // just read is used whether or not the write succeeds.
    if (l.daRiscrivere || !Segreti::IsCifrato(memorizzato)) {
        try {
            Impostazioni::scrivi(u"DBSECTION"_s, chiave, Segreti::Cifra(l.testo));
        } catch (const InfrastructureError&) {
            // Left as it was: it is read again next time.
        }
    }
    return l.testo;
}

}  // namespace

bool ApriConnessioneOnline(int servizio, std::unique_ptr<db::Connection>& connessione, qint16& numeroServer) {
    // Closed first, so that no failure below leaves the caller holding an earlier connection.
    connessione.reset();
    try {
        QString scelta = impostazioneServizio(servizio);
        // The user's setting wins outright: the options database is not even opened.
        if (!scelta.isEmpty()) {
            numeroServer = -1;
        } else {
            std::unique_ptr<db::Connection> opzioni;
            try {
                opzioni = apri(predefinita(kOpzioni));
            } catch (const ErroreOnline&) {
                // The first default failing is not reported: the alternate one is tried.
                opzioni = apri(predefinita(kOpzioniAlternativa));
            }
            db::Query q = opzioni->query(
                u"SELECT Valore FROM Z_Opzioni WHERE Gruppo = 'FPC' AND Nome = 'NumeroServer'"_s);
            QStringList valori;
            while (q.next()) valori << q.text(0);
            // Only a single row decides. With none or several, scelta stays empty and the call
            // ends in the configuration message.
            if (valori.size() == 1) {
                bool ok = false;
                const int numero = valori.first().trimmed().toInt(&ok);
                if (!ok) throw ErroreOnline{13, u"Type mismatch"_s};
                // Stored before the range is checked: a server 3 is reported in numeroServer
                // although the call then returns false.
                numeroServer = qint16(numero);
                if ((numero == 1 || numero == 2) && (servizio == 0 || servizio == 1))
                    scelta = predefinita(ChiaveServizio(servizio, numero));
            }
        }
        if (scelta.isEmpty()) {
            Seams::prompt().error(
                u"Attenzione: server 'fendriformazione' non previsto nella configurazione online!"_s);
            return false;
        }
        connessione = apriServizio(scelta);
        return true;
    } catch (const ErroreOnline& e) {
        // ErroreOnline does not derive from std::exception, so it needs this handler of its own.
        connessione.reset();
        Seams::prompt().message(u"Errore: "_s + QString::number(e.numero) + u' ' + e.descrizione, Buttons::Ok,
                                Icon::None);
        return false;
    } catch (const std::exception& e) {
        connessione.reset();
        Seams::prompt().message(u"Errore: 0 "_s + QString::fromUtf8(e.what()), Buttons::Ok, Icon::None);
        return false;
    }
}

}  // namespace Condivisa
