#pragma once
// The exchange area of the node in its test mode: FTP over TLS to a loopback
// server (its root is the area's "/"), the account in the installation's settings.

#include "common/net/Rete.h"
#include "common/run/Settings.h"
#include "common/security/Segreti.h"
#include "common/testing/ServerFtp.h"

#include <zip.h>
#include <QFile>
#include <QSettings>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace prova {

struct AreaDiProva {
    loopback::CertificatiDiProva ca;
    loopback::FtpServer ftp{"prova", "segreta-ftp", ca};
    AreaDiProva() {
        QSettings(Rete::FileImpostazioniInstallazione(), QSettings::IniFormat)
            .setValue(u"Rete/FileCA"_s, QString::fromStdString(ca.fileCA()));
        Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, true);
        Impostazioni::scrivi(u"PagoPA"_s, u"ServerTest"_s, u"localhost:%1"_s.arg(ftp.port()));
        Impostazioni::scrivi(u"PagoPA"_s, u"UtenteTest"_s, u"prova"_s);
        Impostazioni::scrivi(u"PagoPA"_s, u"PasswordTest"_s, Segreti::CifraInstallazione(u"segreta-ftp"_s));
    }
    ~AreaDiProva() { Impostazioni::scrivi(u"Options"_s, u"DebugPagoPA"_s, false); }
    QString radice() const { return QString::fromStdString(ftp.cartella()); }
    // The entries of an archive in the area.
    QStringList voci(const QString& percorso) const {
        QStringList out;
        int errore = 0;
        zip_t* z = zip_open(QFile::encodeName(radice() + percorso).constData(), ZIP_RDONLY, &errore);
        if (!z) return out;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            out << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
        zip_discard(z);
        return out;
    }
};

}  // namespace prova
