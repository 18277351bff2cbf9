/*
 * Collects bytes in a temporary file in the destination's own folder and renames it over the
 * destination at the end. The order is apri, then scrivi as often as needed, then conferma or
 * annulla. A failed write leaves its reason in errore_, and conferma then drops the file even if
 * later writes succeeded.
 */
#include "common/run/FileAccanto.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

FileAccanto::FileAccanto(const QString& destinazione)
    : destinazione_(destinazione), file_(destinazione + QStringLiteral(".XXXXXX")) {
    file_.setAutoRemove(true);
}

bool FileAccanto::apri() {
    errore_.clear();
    // QTemporaryFile makes the file exclusively, readable and writable by its owner only.
    if (!file_.open()) {
        errore_ = file_.errorString();
        return false;
    }
    return true;
}

bool FileAccanto::scrivi(const char* dati, qint64 lunghezza) {
    if (!file_.isOpen()) {
        if (errore_.isEmpty()) errore_ = QStringLiteral("file non aperto");
        return false;
    }
    if (file_.write(dati, lunghezza) == lunghezza) return true;
    errore_ = file_.errorString();
    return false;
}

bool FileAccanto::conferma() {
    if (!file_.isOpen() || fallito()) {
        if (errore_.isEmpty()) errore_ = QStringLiteral("file non aperto");
        annulla();
        return false;
    }
    // Written bytes may still sit in the buffer, so a full disk can show up only here, before the
    // rename.
    if (!file_.flush()) {
        errore_ = file_.errorString();
        annulla();
        return false;
    }
    const QString nuovo = file_.fileName();
    file_.close();
    // The system's rename replaces an existing file in one step, where QFile::rename would refuse.
    // Both names are in one folder, so no copy between file systems is needed.
    if (std::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(destinazione_).constData()) !=
        0) {
        errore_ = QString::fromLocal8Bit(std::strerror(errno));
        file_.remove();
        return false;
    }
    // The temporary name is gone and the content now belongs to the destination, so automatic
    // removal must stop.
    file_.setAutoRemove(false);
    return true;
}

void FileAccanto::annulla() {
    if (file_.isOpen() || !file_.fileName().isEmpty()) file_.remove();
}
