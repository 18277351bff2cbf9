// The tab "Protocollo" of the registry window: the registrations of the member
// register's correspondence protocol in which the subject shown is the
// correspondent or one of the further addressees, and the scanned documents of
// the active registration.
//
// The protocol database is the register product's own SQLite file, named by the
// parameter "ProtocolloDB" and only read here. Its tables and columns relied on:
//   ragioniere (cd_matr, cd_fiscale)            members, class "A"
//   praticante (cd_matr, cd_fiscale)            trainees, class "P"
//   associati (cd_gruppo, cd_fiscale)           companies and associations, class "A"
//   prot_corrispondenti (id, cd_fiscale)        other correspondents, class "C"
//   prot_registrazione (id_prot, mese, anno, annullato, tipo_corrispondente,
//       id_corrispondente, tipo, dt_protocollo, dt_ricev_sped, riferimento,
//       dt_riferimento, note, allegati, cd_utente, username, dataora, ...)
//   prot_sviluppo_liste (id_prot, mese, anno, tipo_componente, id_componente)
// The scanned documents of a registration lie in "Scan/IN-OUT/<anno>/<anno>-<id_prot>/"
// beside the database's "db" folder.

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/widgets/Clessidra.h"
#include "common/widgets/Grid.h"
#include "parties/frmCliFor.h"
#include "shell/claAbilitazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

void frmCliFor::CostruisciProtocollo() {
    dbgProtocollo = frmProtocollo->findChild<Grid*>(u"dbgProtocollo"_s);
    lstAllegati = frmProtocollo->findChild<QListWidget*>(u"lstAllegati"_s);
    GridValueList& registro = dbgProtocollo->model().valueList(u"Registro"_s);
    registro.add(u"IN"_s, u"Ingresso"_s);
    registro.add(u"OUT"_s, u"Uscita"_s);
    dbgProtocollo->events().activeRowChanged = [this](GridRow&) { CaricaAllegatiProtocollo(); };
    connect(lstAllegati, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { ApriAllegatoProtocollo(i ? i->text() : QString()); });
}

void frmCliFor::ApriConnessioneProtocollo() {
    if (protocollo_) return;
    const QString file = Globale::Abilitazioni().ProtocolloDB();
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    try {
        db::ConnectionOptions o = db::ConnectionOptions::sqlite(file);
        o.readOnly = true;
        protocollo_ = db::Connection::open(o);
    } catch (const std::exception& e) {
        protocollo_.reset();
        ErroreImprevisto(e);
    }
}

void frmCliFor::ChiudiConnessioneProtocollo() {
    if (dbgProtocollo) dbgProtocollo->setBands({});
    protocollo_.reset();
}

void frmCliFor::CaricaProtocollo() {
    dbgProtocollo->setCaption({});
    lstAllegati->clear();
    lstAllegati->setProperty("Tag", QString());
    Clessidra c;
    ApriConnessioneProtocollo();
    if (!protocollo_) return;
    dbgProtocollo->setCaption(DescrizioneSoggetto());
    dbgProtocollo->setBands({});
    const QString codFisc = testoCampo("txtCodFisc");
    if (codFisc.isEmpty()) {
        Seams::prompt().error(u"Codice fiscale non inserito!"_s);
        return;
    }
    try {
        // Every person or body of the register with that fiscal code, as (class, code).
        db::Query q = protocollo_->query(
            u"SELECT 'A' AS Classe, cd_matr AS Codice FROM ragioniere WHERE cd_fiscale = ?"
            " UNION SELECT 'P' AS Classe, cd_matr AS Codice FROM praticante WHERE cd_fiscale = ?"
            " UNION SELECT 'A' AS Classe, cd_gruppo AS Codice FROM associati WHERE cd_fiscale = ?"
            " UNION SELECT 'C' AS Classe, id AS Codice FROM prot_corrispondenti WHERE cd_fiscale = ?"_s,
            {codFisc, codFisc, codFisc, codFisc});
        QString condizioni;
        QVariantList valori;
        while (q.next()) {
            const QString classe = q.text(u"Classe"_s);
            const QVariant codice = q.value(u"Codice"_s);
            condizioni +=
                u" OR (prot_registrazione.tipo_corrispondente = ? AND prot_registrazione.id_corrispondente = "
                u"?)"
                " OR (prot_sviluppo_liste.tipo_componente = ? AND prot_sviluppo_liste.id_componente = ?)"_s;
            valori << classe << codice << classe << codice;
        }
        GridBand b;
        b.key = u"prot_registrazione"_s;
        b.select =
            u"SELECT DISTINCT prot_registrazione.* FROM prot_registrazione LEFT JOIN prot_sviluppo_liste"
            " ON (prot_registrazione.id_prot = prot_sviluppo_liste.id_prot)"
            " AND (prot_registrazione.mese = prot_sviluppo_liste.mese)"
            " AND (prot_registrazione.anno = prot_sviluppo_liste.anno)"
            " WHERE annullato = 0 AND (1=0"_s +
            condizioni + u')';
        b.binds = valori;
        b.orderBy = u"dt_protocollo DESC"_s;
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        auto col = [](const char* k, const QString& caption, int width, int pos) {
            return GridColumn(QString::fromLatin1(k), caption, width).position(pos).readOnly();
        };
        b.columns = {
            col("dt_protocollo", u"Data Protocollo"_s, 12, 0).data(),
            col("tipo", u"Registro"_s, 10, 1).valueList(u"Registro"_s).alignment(Qt::AlignCenter),
            col("id_prot", u"Numero Protocollo"_s, 12, 2).intero(7).alignment(Qt::AlignCenter),
            col("dt_ricev_sped", u"Data Invio Ricezione"_s, 12, 3).data(),
            col("riferimento", u"Riferimento"_s, 12, 4),
            col("dt_riferimento", u"Data Riferimento"_s, 12, 5).data(),
            col("note", u"Oggetto"_s, 50, 6),
            col("allegati", u"Allegati"_s, 10, 7),
            col("cd_utente", u"Operatore"_s, 15, 8),
            col("username", u"Computer"_s, 15, 9),
            col("dataora", u"Data e ora inserimento"_s, 18, 12),
        };
        dbgProtocollo->setBands({b});
        ImpostaGrigliaProtocollo();
        dbgProtocollo->load(*protocollo_);
        Globale::OrdinaColonne(*dbgProtocollo, 0);
        CaricaAllegatiProtocollo();
    } catch (const std::exception& e) {
        dbgProtocollo->setBands({});
        ErroreImprevisto(e);
    }
}

void frmCliFor::ImpostaGrigliaProtocollo() {
    Globale::ImpostaGriglia(*dbgProtocollo, false);
}

QString frmCliFor::CartellaScansioni(const QString& database, int anno, int idProt) {
    const int barra = database.lastIndexOf(u"\\db"_s, -1, Qt::CaseInsensitive);
    const int slash = database.lastIndexOf(u"/db"_s, -1, Qt::CaseInsensitive);
    const int pos = std::max(barra, slash);
    if (pos < 0) return {};
    const QChar sep = database.at(pos);
    const QString a = QString::number(anno);
    return database.left(pos + 1) + u"Scan"_s + sep + u"IN-OUT"_s + sep + a + sep + a + u'-' +
           QString::number(idProt) + sep;
}

void frmCliFor::CaricaAllegatiProtocollo() {
    lstAllegati->clear();
    lstAllegati->setProperty("Tag", QString());
    const GridRow r = dbgProtocollo->activeRow();
    if (!r.isValid()) return;
    try {
        const QString cartella = CartellaScansioni(Globale::Abilitazioni().ProtocolloDB(),
                                                   r.value(u"anno"_s).toInt(), r.value(u"id_prot"_s).toInt());
        if (cartella.isEmpty()) return;
        lstAllegati->setProperty("Tag", cartella);
        const QStringList file = QDir(cartella).entryList(QDir::Files, QDir::Unsorted);
        for (const QString& f : file)
            if (!f.endsWith(u".sha256"_s, Qt::CaseInsensitive)) lstAllegati->addItem(f);
    } catch (const std::exception& e) {
        ErroreImprevisto(e);
    }
}

QString frmCliFor::CartellaTemporaneaProtocollo() {
    // One owner-only folder of this run under the temporary folder: a name nobody
    // else can have prepared, so a copy never lands where another user reads it.
    static QString cartella;
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = FilePrivati::CreaCartellaTemporanea(QDir::tempPath(), u"Sorvane-documenti-"_s);
    return cartella;
}

bool frmCliFor::ApriAllegatoProtocollo(const QString& nome) {
    const QString cartella = lstAllegati->property("Tag").toString();
    if (nome.isEmpty() || cartella.isEmpty()) return false;
    try {
        const QString origine = cartella + nome;
        if (!QFileInfo(origine).isFile())
            throw InfrastructureError(u"Impossibile leggere il file"_s, QDir::toNativeSeparators(origine));
        const QString copia = CartellaTemporaneaProtocollo() + u'/' + QFileInfo(nome).fileName();
        // The copy takes the place of an earlier one; one that cannot be replaced is
        // still open in its program, or not ours.
        if ((QFileInfo::exists(copia) || QFileInfo(copia).isSymLink()) && !QFile::remove(copia)) {
            Seams::prompt().error(
                u"Attenzione, il documento è già aperto oppure non si dispone delle autorizzazioni necessarie!"_s);
            return false;
        }
        if (!QFile::copy(origine, copia)) {
            Seams::prompt().error(
                u"Attenzione, il documento è già aperto oppure non si dispone delle autorizzazioni necessarie!"_s);
            return false;
        }
        (void)FilePrivati::RendiPrivato(copia);
        return Seams::desktop().open(copia);
    } catch (const std::exception& e) {
        ErroreImprevisto(e);
        return false;
    }
}
