#pragma once
// Shared pieces of the yearly VAT list tests: valid Italian VAT numbers made from
// a serial, the body's identity, and the reading of a fixed-width file.

#include "body/claEnte.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <csignal>

namespace prova {

// Files of this process take no byte past `byte` while the object lives, as on a
// full disk: a write past it fails (the signal the system sends then ignored).
class DiscoPieno {
  public:
    explicit DiscoPieno(rlim_t byte) {
        getrlimit(RLIMIT_FSIZE, &prima_);
        segnale_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = prima_;
        l.rlim_cur = byte;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~DiscoPieno() {
        setrlimit(RLIMIT_FSIZE, &prima_);
        std::signal(SIGXFSZ, segnale_);
    }
    DiscoPieno(const DiscoPieno&) = delete;
    DiscoPieno& operator=(const DiscoPieno&) = delete;

  private:
    rlimit prima_{};
    void (*segnale_)(int) = SIG_DFL;
};

// A formally valid VAT number (also a valid fiscal code of a legal person).
inline QString partitaIva(qint64 serie) {
    const QString base = QStringLiteral("%1").arg(serie, 10, 10, QLatin1Char('0'));
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = base.at(i).digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        somma += d;
    }
    return base + QString::number((10 - somma % 10) % 10);
}

inline void enteValido() {
    claEnte& e = Globale::Ente();
    e.GestIVA = QStringLiteral("M");
    e.CodFisc = QStringLiteral("01234567897");
    e.Piva = QStringLiteral("01234567897");
    e.RagSoc = QStringLiteral("Comune di Prova");
    e.Localita = QStringLiteral("Prova");
    e.Provincia = QStringLiteral("pv");
}

// The lines of a file, each checked to be of the record length, "A" and CR LF.
inline QList<QByteArray> righe(const QString& file, int lunghezza = 1798) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QByteArray tutto = f.readAll();
    EXPECT_EQ(tutto.size() % (lunghezza + 2), 0);
    QList<QByteArray> out;
    for (qsizetype i = 0; i + lunghezza + 2 <= tutto.size(); i += lunghezza + 2) {
        const QByteArray r = tutto.mid(i, lunghezza + 2);
        EXPECT_EQ(r.mid(lunghezza - 1, 3), QByteArray("A\r\n")) << "riga " << out.size() + 1;
        out << r.left(lunghezza);
    }
    return out;
}

// Positions counted from 1.
inline QByteArray campo(const QByteArray& riga, int da, int larghezza) {
    return riga.mid(da - 1, larghezza);
}

}  // namespace prova
