/*
 * Builds .xls workbooks in memory and returns them as bytes. Both public builders collect the
 * workbook-wide records (formats, sheet names, shared strings) in one buffer and the cells in
 * another, then go back and write into each sheet's name record where that sheet begins. The
 * joined stream is padded to at least 4096 bytes and wrapped by contenitore as a compound file.
 * The private helpers write integers with the low byte first, as the format wants; no state is
 * kept between calls.
 */
#pragma once
// Writes small .xls workbooks for the tests of the readers and of the imports.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <algorithm>

// Writes a minimal BIFF8 workbook in a compound file: one sheet with a text, a
// number and a date.
class Biff8 {
  public:
    // fogli sheets named foglio, foglio2, ...; each declares righe x colonne in its
    // dimensions record; the cells go into the first.
    static QByteArray cartella(const QString& foglio, const QStringList& testi, double numero,
                               int serialeData, int fogli = 1, quint32 righe = 2, int colonne = 3) {
        QByteArray globali, foglioB;
        record(globali, 0x0809, bof(0x0005));
        record(globali, 0x0042, u16(1200));
        record(globali, 0x0022, u16(0));
        // Cells refer to these formats by position, so their order matters: 0 to 14 are style
        // records, 15 is the plain cell format and 16 the date format.
        for (int i = 0; i < 17; ++i) {
            QByteArray xf(20, '\0');
            put16(xf, 0, 0);                         // font
            put16(xf, 2, i == 16 ? 14 : 0);          // number format: 14 is the built-in date
            put16(xf, 4, i < 15 ? 0xFFF5 : 0x0001);  // style or cell record
            record(globali, 0x00E0, xf);
        }
        // Where each sheet's name record starts in globali, so that its position field, left zero
        // here, can be filled in later. The first entry is read without a check, so fogli must be
        // at least 1.
        QVector<int> posBound;
        for (int s = 0; s < fogli; ++s) {
            const QString n = s == 0 ? foglio : foglio + QString::number(s + 1);
            QByteArray nome;
            nome.append(char(n.size())).append('\0').append(n.toLatin1());
            posBound.push_back(globali.size());
            record(globali, 0x0085, QByteArray(6, '\0') + nome);
        }
        QByteArray sst = u32(testi.size()) + u32(testi.size());
        for (const QString& t : testi) sst += u16(t.size()) + QByteArray(1, '\0') + t.toLatin1();
        record(globali, 0x00FC, sst);
        record(globali, 0x000A, {});
        record(foglioB, 0x0809, bof(0x0010));
        record(foglioB, 0x0200, u32(0) + u32(righe) + u16(0) + u16(colonne) + u16(0));
        // Only the first text gets a cell, at row 0 and column 0; further texts are just entries
        // of the shared strings.
        for (int i = 0; i < testi.size() && i < 1; ++i)
            record(foglioB, 0x00FD, u16(0) + u16(i) + u16(15) + u32(i));
        QByteArray n = u16(1) + u16(0) + u16(15);
        n.append(reinterpret_cast<const char*>(&numero), 8);
        record(foglioB, 0x0203, n);
        double data = serialeData;
        QByteArray dt = u16(1) + u16(1) + u16(16);
        dt.append(reinterpret_cast<const char*>(&data), 8);
        record(foglioB, 0x0203, dt);
        record(foglioB, 0x000A, {});
        QByteArray altri;
        for (int s = 1; s < fogli; ++s) {
            // The position has to be taken before this sheet's own records are added. The 4 skips
            // the type and length of the name record; overwriting in place leaves the size of
            // globali unchanged.
            put32(globali, posBound[s] + 4, globali.size() + foglioB.size() + altri.size());
            record(altri, 0x0809, bof(0x0010));
            record(altri, 0x0200, u32(0) + u32(righe) + u16(0) + u16(colonne) + u16(0));
            record(altri, 0x000A, {});
        }
        put32(globali, posBound[0] + 4, globali.size());  // where the first sheet starts
        QByteArray flusso = globali + foglioB + altri;
        // A stream shorter than the cut-off declared in the header would belong in the mini
        // stream, which contenitore does not build.
        if (flusso.size() < 4096) flusso.append(QByteArray(4096 - flusso.size(), '\0'));
        return contenitore(flusso);
    }

    // One sheet of rows: each cell a text (QString), a number (int or double), a
    // date (QDate, shown with the built-in date format) or empty (an invalid
    // QVariant or an empty text: no cell written).
    static QByteArray foglio(const QString& nome, const QVector<QVariantList>& righe) {
        QByteArray globali, foglioB;
        record(globali, 0x0809, bof(0x0005));
        record(globali, 0x0042, u16(1200));
        record(globali, 0x0022, u16(0));
        for (int i = 0; i < 17; ++i) {
            QByteArray xf(20, '\0');
            put16(xf, 2, i == 16 ? 14 : 0);
            put16(xf, 4, i < 15 ? 0xFFF5 : 0x0001);
            record(globali, 0x00E0, xf);
        }
        const int posBound = globali.size();
        QByteArray bound(6, '\0');
        bound.append(char(nome.size())).append('\0').append(nome.toLatin1());
        record(globali, 0x0085, bound);

        // The shared strings, in records of at most 8224 bytes (CONTINUE after the
        // first), each string whole in one record.
        QStringList testi;
        // Ends as the length of the widest row, so rows may differ in length. The same loop
        // gathers the texts row by row, with a repeated text stored again each time, which is why
        // both counts in the table are equal.
        int colonne = 0;
        for (const QVariantList& r : righe) {
            colonne = std::max(colonne, int(r.size()));
            for (const QVariant& v : r)
                if (v.metaType().id() == QMetaType::QString && !v.toString().isEmpty()) testi << v.toString();
        }
        QByteArray sst = u32(testi.size()) + u32(testi.size());
        bool primo = true;
        for (const QString& t : testi) {
            // The 1 marks two bytes per character, so texts outside Latin-1 survive. A text of 3
            // characters takes 2 + 1 + 6 = 9 bytes.
            QByteArray voce = u16(t.size()) + QByteArray(1, '\1');
            for (QChar ch : t) voce += u16(ch.unicode());
            if (sst.size() + voce.size() > 8224) {
                record(globali, primo ? 0x00FC : 0x003C, sst);
                primo = false;
                sst.clear();
            }
            sst += voce;
        }
        record(globali, primo ? 0x00FC : 0x003C, sst);
        record(globali, 0x000A, {});

        record(foglioB, 0x0809, bof(0x0010));
        record(foglioB, 0x0200, u32(0) + u32(righe.size()) + u16(0) + u16(colonne) + u16(0));
        // Counts the text cells written. The cells must be visited in the order in which the texts
        // were gathered and skip the same empty ones, or later cells would show the wrong text.
        int sstIndice = 0;
        for (int r = 0; r < righe.size(); ++r) {
            for (int c = 0; c < righe[r].size(); ++c) {
                const QVariant& v = righe[r][c];
                const int tipo = v.metaType().id();
                if (!v.isValid() || (tipo == QMetaType::QString && v.toString().isEmpty())) continue;
                if (tipo == QMetaType::QString) {
                    record(foglioB, 0x00FD, u16(r) + u16(c) + u16(15) + u32(sstIndice++));
                } else {
                    double numero = 0;
                    int xf = 15;
                    if (tipo == QMetaType::QDate) {
                        // Serial day number: 1 March 1900 gives 61 and 1 January 2024 gives 45292.
                        numero = double(QDate(1899, 12, 30).daysTo(v.toDate()));
                        xf = 16;
                    } else {
                        numero = v.toDouble();
                    }
                    QByteArray n = u16(r) + u16(c) + u16(xf);
                    n.append(reinterpret_cast<const char*>(&numero), 8);
                    record(foglioB, 0x0203, n);
                }
            }
        }
        record(foglioB, 0x000A, {});
        put32(globali, posBound + 4, globali.size());
        QByteArray flusso = globali + foglioB;
        if (flusso.size() < 4096) flusso.append(QByteArray(4096 - flusso.size(), '\0'));
        return contenitore(flusso);
    }

  private:
    static QByteArray u16(int v) {
        QByteArray b(2, '\0');
        put16(b, 0, v);
        return b;
    }
    static QByteArray u32(quint32 v) {
        QByteArray b(4, '\0');
        put32(b, 0, v);
        return b;
    }
    static void put16(QByteArray& b, int at, int v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char((v >> 8) & 0xFF);
    }
    static void put32(QByteArray& b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    }
    static QByteArray bof(int tipo) {
        return u16(0x0600) + u16(tipo) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6);
    }
    // The length field has two bytes and counts the data only, not the four bytes of type and
    // length before it.
    static void record(QByteArray& out, int tipo, const QByteArray& dati) {
        out += u16(tipo) + u16(dati.size()) + dati;
    }

    // Compound file with 512-byte sectors: the FAT in the first sectors (up to
    // 109 of them, listed in the header), then the directory, then the Workbook stream.
    static QByteArray contenitore(QByteArray flusso) {
        const int settori = (flusso.size() + 511) / 512;
        flusso.append(QByteArray(settori * 512 - flusso.size(), '\0'));
        // The FAT holds one 4-byte entry, 128 to a sector, for each FAT, directory and stream
        // sector. A 4096-byte stream has 8 sectors, so 1 + 1 + 8 = 10 entries fit in one FAT
        // sector; 127 stream sectors need 129 entries and so two.
        int fatSettori = 1;
        while (fatSettori * 128 < fatSettori + 1 + settori) ++fatSettori;
        const int dirSettore = fatSettori, primo = fatSettori + 1;
        QByteArray h(512, '\0');
        h.replace(0, 8, QByteArray::fromHex("D0CF11E0A1B11AE1"));
        put16(h, 24, 0x003E);
        put16(h, 26, 0x0003);
        put16(h, 28, 0xFFFE);
        put16(h, 30, 9);
        put16(h, 32, 6);
        put32(h, 44, fatSettori);  // FAT sectors
        put32(h, 48, dirSettore);  // first directory sector
        put32(h, 56, 4096);        // mini stream cut-off
        put32(h, 60, 0xFFFFFFFE);  // no mini FAT
        put32(h, 68, 0xFFFFFFFE);  // no DIFAT sectors
        for (int i = 0; i < 109; ++i) put32(h, 76 + 4 * i, i < fatSettori ? quint32(i) : 0xFFFFFFFF);

        QByteArray fat(512 * fatSettori, '\xFF');
        // FAT sectors carry their own mark, and entries past the last sector keep the free mark
        // from the fill. A stream sector's entry names the next one: with 8 sectors starting at 2,
        // entry 2 holds 3 and entry 9 the end mark.
        for (int i = 0; i < fatSettori; ++i) put32(fat, 4 * i, 0xFFFFFFFD);
        put32(fat, 4 * dirSettore, 0xFFFFFFFE);
        for (int i = 0; i < settori; ++i)
            put32(fat, 4 * (primo + i), i + 1 < settori ? quint32(primo + 1 + i) : 0xFFFFFFFE);

        QByteArray dir(512, '\0');
        // Fills one of the four 128-byte entries of the directory sector. Entry 0 is the root and
        // names entry 1, the stream, as its child; entries 2 and 3 stay unused.
        auto voce = [&](int n, const QString& nome, int tipo, quint32 figlio, quint32 inizio, quint32 dim) {
            const int base = n * 128;
            for (int i = 0; i < nome.size(); ++i) put16(dir, base + 2 * i, nome[i].unicode());
            // The name length is in bytes and includes the closing zero: "Workbook" gives (8 + 1)
            // * 2 = 18.
            put16(dir, base + 64, nome.isEmpty() ? 0 : (nome.size() + 1) * 2);
            dir[base + 66] = char(tipo);
            dir[base + 67] = char(1);
            put32(dir, base + 68, 0xFFFFFFFF);
            put32(dir, base + 72, 0xFFFFFFFF);
            put32(dir, base + 76, figlio);
            put32(dir, base + 116, inizio);
            put32(dir, base + 120, dim);
        };
        voce(0, QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
        voce(1, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, primo, flusso.size());
        voce(2, {}, 0, 0xFFFFFFFF, 0, 0);
        voce(3, {}, 0, 0xFFFFFFFF, 0, 0);
        return h + fat + dir + flusso;
    }
};
