#include "vat/TracciatoFisso.h"

#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/values/Cp1252.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include <fcntl.h>

namespace Tracciato {

namespace {

// The bytes handed to the system at a time.
constexpr qsizetype kBlocco = 1 << 20;

// The digits of |n| written backwards from `fine` (one past the last); gives
// where they start. 20 places are always enough for 64 bits.
char* cifre(char* fine, qint64 n) {
    quint64 u = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        *--fine = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    return fine;
}

}  // namespace

void Record::ricomincia(char tipo) {
    char* d = r_.data();
    std::fill(d, d + r_.size(), ' ');
    d[0] = tipo;
}

void Campi::testo(int posizione, int larghezza, QStringView valore) {
    Codifica(d_ + posizione - 1, larghezza, valore);
}

void Codifica(char* d, int larghezza, QStringView valore) {
    int scritti = 0;
    const char16_t* s = valore.utf16();
    const qsizetype n = valore.size();
    for (qsizetype i = 0; i < n && scritti < larghezza; ++i) {
        const char16_t c = s[i];
        char b = '?';
        if (c >= 0x20 && c < 0x7F) {
            b = static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            b = ' ';
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            ++i;  // one character outside the code page: one '?'
        } else {
            const int codice = Cp1252::code(QChar(c));
            if (codice >= 0x20) b = static_cast<char>(codice);
        }
        d[scritti++] = b;
    }
}

void Campi::destra(int posizione, int larghezza, QByteArrayView valore) {
    if (valore.size() >= larghezza)
        ascii(posizione, larghezza, valore.last(larghezza));
    else
        ascii(posizione + larghezza - int(valore.size()), int(valore.size()), valore);
}

void Campi::intero(int posizione, int larghezza, qint64 n) {
    char testo[21];
    char* fine = testo + sizeof testo;
    char* inizio = cifre(fine, n);
    if (n < 0) *--inizio = '-';
    // As destra(): the rightmost characters when longer than the width. A few
    // bytes, copied one by one.
    char* d = d_ + posizione - 1;
    if (fine - inizio > larghezza)
        inizio = fine - larghezza;
    else
        d += larghezza - (fine - inizio);
    while (inizio < fine) *d++ = *inizio++;
}

void Campi::zeri(int posizione, int larghezza, qint64 n) {
    char testo[21];
    char* fine = testo + sizeof testo;
    const char* inizio = cifre(fine, n);
    char* d = d_ + posizione - 1;
    int scritti = 0;
    if (n < 0 && scritti < larghezza) d[scritti++] = '-';
    for (qsizetype z = larghezza - (fine - inizio); z > 0 && scritti < larghezza; --z) d[scritti++] = '0';
    for (; inizio < fine && scritti < larghezza; ++inizio) d[scritti++] = *inizio;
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
    // A block and one more record: Nuovo adds to a block that is not yet full.
    buffer_.reserve(kBlocco + 2 * kLunghezza);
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
    buffer_.truncate(0);  // keeps its storage for the next block
}

void File::Scrivi(const Record& r) {
    const QByteArrayView b = r.dati();
    buffer_.append(b.data(), b.size() - 1);
    buffer_.append("A\r\n", 3);
    ++righe_;
    if (buffer_.size() >= kBlocco) svuota();
}

Campi File::Nuovo(char tipo, int lunghezza) {
    if (buffer_.size() >= kBlocco) svuota();
    const qsizetype da = buffer_.size();
    buffer_.resize(da + lunghezza + 2);  // within the block's storage: no copy
    char* d = buffer_.data() + da;
    std::memset(d, ' ', std::size_t(lunghezza - 1));
    d[0] = tipo;
    std::memcpy(d + lunghezza - 1, "A\r\n", 3);
    ++righe_;
    return Campi(d);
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
