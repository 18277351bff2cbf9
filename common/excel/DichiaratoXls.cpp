/*
 * Follows the sectors of a compound file to gather its workbook stream in memory, then steps
 * through the stream's records and adds up what they declare. Leggi drives it: flussoLibro loads
 * the allocation table first, because catena needs it to follow the directory and then the stream
 * itself. Reads beyond the end of the file give a fixed value instead of failing, and the sector
 * bounds end damaged chains.
 */
#include "common/excel/DichiaratoXls.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <vector>

namespace DichiaratoXls {

namespace {

class Composto {
  public:
    // Keeps a reference to the bytes, which must outlive the object.
    explicit Composto(const QByteArray& f) : f_(f) {}

    bool flussoLibro(QByteArray& out) {
        if (f_.size() < 512) return false;
        // The header gives the sector size as a power of two: 9 means 512 bytes, 12 means 4096.
        const quint32 shift = u16(30);
        if (shift != 9 && shift != 12) return false;
        ss_ = 1u << shift;
        // The sectors of the allocation table: 109 in the header, the rest in a chain.
        std::vector<quint32> settoriFat;
        for (int i = 0; i < 109; ++i) settoriFat.push_back(u32(76 + 4 * i));
        quint32 difat = u32(68);
        // No chain is longer than the file has sectors: a loop ends there.
        settori_ = static_cast<quint64>(f_.size()) / ss_;
        // Values from 0xFFFFFFFA up are marks (end of chain, free sector), not sector numbers.
        for (quint64 giri = 0; difat < 0xFFFFFFFA; ++giri) {
            if (giri >= settori_) return false;
            const qint64 base = offset(difat);
            if (base < 0) return false;
            // The last entry of such a sector links to the next one: with 512 bytes, 127 entries
            // and the link at byte 508.
            for (quint32 i = 0; i + 1 < ss_ / 4; ++i) settoriFat.push_back(u32(base + 4 * i));
            difat = u32(base + ss_ - 4);
        }
        // As many sectors of the table as the header counts, and never more than
        // the file holds.
        settoriFat.resize(std::min<quint64>({settoriFat.size(), u32(44), settori_}));
        for (quint32 sf : settoriFat) {
            if (sf >= 0xFFFFFFFA) continue;
            const qint64 base = offset(sf);
            if (base < 0) return false;
            for (quint32 i = 0; i < ss_ / 4; ++i) fat_.push_back(u32(base + 4 * i));
        }
        QByteArray dir;
        if (!catena(fat_, u32(48), -1, dir)) return false;
        qint64 radiceInizio = -1, radiceDim = 0;
        for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
            const int tipo = static_cast<unsigned char>(dir[e + 66]);
            const quint32 inizio = le32(dir, e + 116), dim = le32(dir, e + 120);
            // The root entry's chain holds the mini stream; the root comes first in the directory,
            // so it is known before a small stream needs it.
            if (tipo == 5) {
                radiceInizio = inizio;
                radiceDim = dim;
                continue;
            }
            if (tipo != 2) continue;
            // The length is in bytes and includes the closing zero: "Workbook" gives 18, and the
            // loop takes the 8 characters before it.
            const int lunghezza = std::min<int>(le16(dir, e + 64), 64);
            QString nome;
            for (int i = 0; i + 1 < lunghezza - 1; i += 2) nome += QChar(le16(dir, e + i));
            if (nome != QStringLiteral("Workbook") && nome != QStringLiteral("Book")) continue;
            if (dim >= u32(56)) return catena(fat_, inizio, dim, out);
            // A small stream lives in the mini stream, in 64-byte pieces.
            QByteArray mini, tabella;
            if (radiceInizio < 0 || !catena(fat_, static_cast<quint32>(radiceInizio), radiceDim, mini) ||
                !catena(fat_, u32(60), -1, tabella))
                return false;
            std::vector<quint32> miniFat;
            for (qint64 i = 0; i + 4 <= tabella.size(); i += 4) miniFat.push_back(le32(tabella, i));
            quint32 m = inizio;
            for (quint64 giri = 0; m < 0xFFFFFFFA && out.size() < dim; ++giri) {
                if (giri > static_cast<quint64>(mini.size()) / 64 || m >= miniFat.size() ||
                    (qint64(m) + 1) * 64 > mini.size())
                    return false;
                out.append(mini.constData() + qint64(m) * 64, 64);
                m = miniFat[m];
            }
            out.truncate(dim);
            return true;
        }
        return false;
    }

  private:
    // Kept out of line: inlined into a path where the optimiser assumes an empty
    // buffer, the bounds check above the copy is not seen and a false warning
    // about the copy's bounds comes out.
    [[gnu::noinline]] static quint32 le32(const QByteArray& b, qint64 at) {
        // Out of range reads as 0xFFFFFFFF, which the chain loops take as the end of a chain.
        if (at < 0 || at + 4 > b.size()) return 0xFFFFFFFF;
        quint32 v;
        memcpy(&v, b.constData() + at, 4);
        return v;
    }
    [[gnu::noinline]] static quint32 le16(const QByteArray& b, qint64 at) {
        if (at < 0 || at + 2 > b.size()) return 0;
        quint16 v;
        memcpy(&v, b.constData() + at, 2);
        return v;
    }
    quint32 u32(qint64 at) const { return le32(f_, at); }
    quint32 u16(qint64 at) const { return le16(f_, at); }
    qint64 offset(quint32 settore) const {
        // The header fills the place of one sector, so sector 0 starts at byte 512 when sectors
        // are 512 bytes. A sector not wholly inside the file gives -1.
        const qint64 base = (qint64(settore) + 1) * ss_;
        return base + ss_ <= f_.size() ? base : -1;
    }
    // The sectors of a chain; dim < 0 for the whole chain.
    bool catena(const std::vector<quint32>& tabella, quint32 s, qint64 dim, QByteArray& out) const {
        for (quint64 giri = 0; s < 0xFFFFFFFA; ++giri) {
            // With a size given, the chain is followed only as far as needed: 1000 bytes take two
            // sectors of 512, cut back from 1024. A chain that ends sooner is a failure.
            if (dim >= 0 && out.size() >= dim) break;
            const qint64 base = offset(s);
            if (giri >= settori_ || s >= tabella.size() || base < 0) return false;
            out.append(f_.constData() + base, ss_);
            s = tabella[s];
        }
        if (dim >= 0) {
            if (out.size() < dim) return false;
            out.truncate(dim);
        }
        return true;
    }

    const QByteArray& f_;
    quint32 ss_ = 512;
    quint64 settori_ = 0;
    std::vector<quint32> fat_;
};

}  // namespace

// Adds to the counts already in `d`, so the caller passes a fresh one; on false `d` is unchanged.
bool Leggi(const QByteArray& file, Dichiarato& d) {
    QByteArray flusso;
    if (!Composto(file).flussoLibro(flusso)) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(flusso.constData());
    for (qint64 i = 0; i + 4 <= flusso.size();) {
        const quint32 tipo = p[i] | (p[i + 1] << 8), n = p[i + 2] | (p[i + 3] << 8);
        const unsigned char* dati = p + i + 4;
        // A record running past the end stops the count, and what was added so far stands.
        if (i + 4 + n > flusso.size()) break;
        if (tipo == 0x0085) ++d.fogli;
        if (tipo == 0x0200 && n >= 14) {
            // The bounds are one past the last row and column, so the area is counted from the
            // first cell: 100 and 5 give 500 cells. The shorter record below holds its rows in 16
            // bits.
            const quint64 righe = dati[4] | (dati[5] << 8) | (dati[6] << 16) | (quint64(dati[7]) << 24);
            const quint64 colonne = dati[10] | (dati[11] << 8);
            d.celle += righe * colonne;
        } else if (tipo == 0x0200 && n >= 10) {
            d.celle += quint64(dati[2] | (dati[3] << 8)) * quint64(dati[6] | (dati[7] << 8));
        }
        i += 4 + n;
    }
    return true;
}

}  // namespace DichiaratoXls
