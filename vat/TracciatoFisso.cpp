#include "vat/TracciatoFisso.h"

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/values/Cp1252.h"

#include <QFileInfo>

#include <fcntl.h>

namespace Tracciato {

void Record::testo(int posizione, int larghezza, QStringView valore) {
    char* d = r_.data() + posizione - 1;
    int scritti = 0;
    const qsizetype n = valore.size();
    for (qsizetype i = 0; i < n && scritti < larghezza; ++i) {
        const QChar c = valore.at(i);
        char b = '?';
        if (c.isHighSurrogate() && i + 1 < n && valore.at(i + 1).isLowSurrogate()) {
            ++i;  // one character outside the code page: one '?'
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            b = ' ';
        } else if (c.unicode() < 0x80) {
            b = static_cast<char>(c.unicode());
        } else {
            const int codice = Cp1252::code(c);
            if (codice >= 0x20) b = static_cast<char>(codice);
        }
        d[scritti++] = b;
    }
}

void Record::ascii(int posizione, int larghezza, const QByteArray& valore) {
    const qsizetype n = std::min<qsizetype>(larghezza, valore.size());
    std::copy(valore.constData(), valore.constData() + n, r_.data() + posizione - 1);
}

void Record::destra(int posizione, int larghezza, const QByteArray& valore) {
    if (valore.size() >= larghezza)
        ascii(posizione, larghezza, valore.right(larghezza));
    else
        ascii(posizione + larghezza - int(valore.size()), int(valore.size()), valore);
}

QByteArray Record::riga() const {
    QByteArray out = r_;
    out[out.size() - 1] = 'A';
    out += "\r\n";
    return out;
}

QString Record::campo(const QByteArray& riga, int posizione, int larghezza) {
    return Cp1252::decode(riga.mid(posizione - 1, larghezza));
}

File::~File() {
    if (f_) {
        f_->close();
        QFile::remove(accanto_);
    }
}

void File::Apri(const QString& percorso) {
    percorso_ = percorso;
    accanto_ = percorso + QStringLiteral(".nuovo");
    QFile::remove(accanto_);
    FilePrivati::CreaFileVuoto(accanto_);
    f_ = std::make_unique<QFile>(accanto_);
    if (!f_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString e = f_->errorString();
        f_.reset();
        QFile::remove(accanto_);
        throw InfrastructureError(QStringLiteral("Impossibile scrivere il file"),
                                  accanto_ + QStringLiteral(": ") + e);
    }
    buffer_.reserve(1 << 20);
}

void File::svuota() {
    if (buffer_.isEmpty()) return;
    if (f_->write(buffer_) != buffer_.size() || !f_->flush())
        throw InfrastructureError(QStringLiteral("Impossibile scrivere il file"),
                                  accanto_ + QStringLiteral(": ") + f_->errorString());
    // The disk starts on these bytes now, while the next ones are made: the sync
    // of the whole file at the end then waits for little.
    ::sync_file_range(f_->handle(), scritti_, buffer_.size(), SYNC_FILE_RANGE_WRITE);
    scritti_ += buffer_.size();
    buffer_.clear();
}

void File::Scrivi(const Record& r) {
    // The record's bytes, "A" at the last position and CR LF, straight into the buffer.
    buffer_ += r.r_;
    buffer_[buffer_.size() - 1] = 'A';
    buffer_.append("\r\n", 2);
    ++righe_;
    if (buffer_.size() >= (1 << 20)) svuota();
}

void File::Chiudi() {
    svuota();
    if (!f_->flush())
        throw InfrastructureError(QStringLiteral("Impossibile scrivere il file"),
                                  accanto_ + QStringLiteral(": ") + f_->errorString());
    f_->close();
    f_.reset();
    try {
        FilePrivati::Sostituisci(accanto_, percorso_);
    } catch (...) {
        QFile::remove(accanto_);
        throw;
    }
}

QByteArray Intero(qint64 n) {
    return QByteArray::number(n);
}

QByteArray Zeri(qint64 n, int larghezza) {
    QByteArray s = QByteArray::number(n < 0 ? -n : n);
    if (s.size() < larghezza) s.prepend(QByteArray(larghezza - s.size(), '0'));
    if (n < 0) s.prepend('-');
    return s;
}

}  // namespace Tracciato
