#include "lookups/claDocumento.h"

#include "body/ErroreComune.h"
#include "common/db/Db.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/TabelleFisse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString conBarra(QString cartella) {
    if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
    return cartella;
}

// The next document number. In the sibling product's edition a number is at
// least the working year's digits followed by 00001.
qint64 prossimoNumero(db::Connection& c) {
    if (Condivisa::FlBrenvik()) {
        const qint64 base = qint64(Globale::Run().AnnoCorrente) * 100000;
        return db::NextNumber(
            c, u"Documenti"_s,
            u"SELECT CASE WHEN MAX(IdDocumento) > ? THEN MAX(IdDocumento) ELSE ? END FROM Documenti"_s,
            {base, base});
    }
    return db::NextNumber(c, u"Documenti"_s, u"SELECT MAX(IdDocumento) FROM Documenti"_s);
}

RigaDocumento leggiRigaDocumento(const db::Query& q) {
    RigaDocumento r;
    r.IdDocumento = q.integer(u"IdDocumento"_s);
    r.NomeFile = q.text(u"NomeFile"_s);
    r.DataDoc = q.dateTime(u"DataDoc"_s);
    r.DataIns = q.dateTime(u"DataIns"_s);
    r.CliFor = static_cast<int>(q.integer(u"CliFor"_s));
    r.Codice = q.text(u"Codice"_s);
    r.Descrizione = q.text(u"Descrizione"_s);
    return r;
}

}  // namespace

std::optional<ProprietarioDocumenti::Condizione> ProprietarioDocumenti::elenco() const {
    if (!Codice.isEmpty()) {
        if (!CodiceBis.isEmpty())
            return Condizione{u" WHERE (Codice = ? OR Codice = ?)"_s, {Codice, CodiceBis}};
        return Condizione{u" WHERE Codice = ?"_s, {Codice}};
    }
    if (CliFor != 0) return Condizione{u" WHERE CliFor = ?"_s, {CliFor}};
    return std::nullopt;
}

std::optional<ProprietarioDocumenti::Condizione> ProprietarioDocumenti::eliminazione() const {
    if (!Codice.isEmpty()) return Condizione{u" WHERE Codice = ?"_s, {Codice}};
    if (CliFor != 0) return Condizione{u" WHERE CliFor = ? AND (Codice IS NULL OR Codice = '')"_s, {CliFor}};
    return std::nullopt;
}

namespace Documenti {

QVector<RigaDocumento> Elenco(const ProprietarioDocumenti& p, db::Connection* cn) {
    QVector<RigaDocumento> righe;
    const auto s = p.elenco();
    if (!s) return righe;
    db::Query q = Globale::ConnessioneEnte(cn).query(
        u"SELECT * FROM Documenti"_s + s->sql + u" ORDER BY DataDoc"_s, s->valori);
    while (q.next()) righe << leggiRigaDocumento(q);
    return righe;
}

qint64 Conta(const ProprietarioDocumenti& p, db::Connection* cn) {
    const auto s = p.elenco();
    if (!s) return 0;
    return Globale::ConnessioneEnte(cn).scalarInt(u"SELECT COUNT(*) FROM Documenti"_s + s->sql, s->valori);
}

int Elimina(const ProprietarioDocumenti& p, db::Connection* cn) {
    const auto s = p.eliminazione();
    if (!s) return 0;
    return Globale::ConnessioneEnte(cn).exec(u"DELETE FROM Documenti"_s + s->sql, s->valori);
}

QString Cartella() {
    return conBarra(Globale::CartellaDocumenti(0));
}

QString CartellaTemporanea() {
    const QString temp = qEnvironmentVariable("Temp");
    return conBarra(temp.isEmpty() ? QDir::tempPath() : temp);
}

QString FileArchiviato(const QString& cartellaDocumenti, qint64 idDocumento) {
    return conBarra(cartellaDocumenti) + QString::number(idDocumento);
}

std::optional<QString> CopiaIn(const QString& archiviato, const QString& nomeFile, const QString& cartella) {
    // Only the name's last part: both separators count, so a name written on
    // another system cannot step out of the folder either.
    QString nome = nomeFile;
    nome.replace(u'\\', u'/');
    nome = nome.section(u'/', -1);
    if (nome.isEmpty() || nome == u"."_s || nome == u".."_s) nome = QFileInfo(archiviato).fileName();
    const QString destinazione = conBarra(cartella) + nome;
    if (QFileInfo(destinazione).isDir()) return std::nullopt;
    QFile::remove(destinazione);
    if (!QFile::copy(archiviato, destinazione)) return std::nullopt;
    return destinazione;
}

}  // namespace Documenti

claDocumento::EsitoNuovo claDocumento::Nuovo(const QString& PathName, const QString& NuovoCodice,
                                             QString& NomeFile, db::Connection* cn) {
    QString sorgente = PathName;
    if (sorgente.isEmpty()) {
        const auto scelto = Seams::files().openFile(u"Aggiungi documento"_s, {}, {});
        if (!scelto || scelto->isEmpty()) return EsitoNuovo::Annullato;
        sorgente = *scelto;
    }
    const QFileInfo info(sorgente);
    if (!info.isFile()) {
        Seams::prompt().error(u"Attenzione: file "_s + sorgente + u" non trovato!"_s);
        return EsitoNuovo::Errore;
    }
    QString copia;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        db::Transaction t(c);
        // A number whose stored file is still in the folder (a row deleted without
        // its file) is passed over: a stored file is never overwritten.
        qint64 id = prossimoNumero(c);
        for (int i = 0; i < 1000 && QFileInfo::exists(Documenti::FileArchiviato(DocPathName, id)); ++i)
            id = prossimoNumero(c);
        const QString destinazione = Documenti::FileArchiviato(DocPathName, id);
        if (QFileInfo::exists(destinazione) || !QFile::copy(sorgente, destinazione))
            throw InfrastructureError(u"Impossibile copiare il file "_s + sorgente + u" in "_s +
                                      destinazione);
        copia = destinazione;
        const QString nome = NomeFile.isEmpty() ? info.fileName() : NomeFile;
        const QString codice = !NuovoCodice.isEmpty() ? NuovoCodice : Codice;
        db::RecordWriter w(c, u"Documenti"_s);
        w.set(u"IdDocumento"_s, id)
            .set(u"NomeFile"_s, nome)
            .set(u"DataDoc"_s, info.lastModified())
            .set(u"DataIns"_s, Seams::now())
            .set(u"CliFor"_s, CliFor != 0 ? QVariant(CliFor) : QVariant())
            .set(u"Codice"_s, codice.isEmpty() ? QVariant() : QVariant(codice))
            .set(u"Descrizione"_s,
                 Descrizione.trimmed().isEmpty() ? QVariant() : QVariant(Descrizione.trimmed()));
        w.insert();
        t.commit();
        IdDocumento = id;
        NomeFile = nome;
        return EsitoNuovo::Aggiunto;
    } catch (const std::exception& e) {
        if (!copia.isEmpty()) QFile::remove(copia);
        Fiscali::ErroreComune(e);
        return EsitoNuovo::Errore;
    }
}

bool claDocumento::Copia(const QString& codice, const QString& NuovoCodice, db::Connection* cn) {
    try {
        ProprietarioDocumenti p;
        p.Codice = codice;
        return Copia(Documenti::Elenco(p, cn), NuovoCodice, cn);
    } catch (const std::exception& e) {
        Fiscali::ErroreComune(e);
        return false;
    }
}

bool claDocumento::Copia(const QVector<RigaDocumento>& documenti, const QString& NuovoCodice,
                         db::Connection* cn) {
    for (const RigaDocumento& d : documenti) {
        CliFor = d.CliFor;
        Descrizione = d.Descrizione;
        QString nome = d.NomeFile;
        if (Nuovo(Documenti::FileArchiviato(DocPathName, d.IdDocumento), NuovoCodice, nome, cn) !=
            EsitoNuovo::Aggiunto)
            return false;
    }
    return true;
}
