/*
 * Splits a typed account code into upper-case parts in parti_, turns them into the public level
 * fields, and looks up parameters and series in the database. Each Scomponi method zeroes its
 * fields, calls scomponi, tests the parts it needs with numerica and only then converts them with
 * valore, so a text of the wrong shape leaves zeros without an error. The three share parti_,
 * which holds the last split only.
 */
#include "common/run/claUtility.h"

#include "common/db/Parametri.h"
#include "common/run/Errors.h"
#include "common/run/Seams.h"

// Gives at most limite parts: once limite - 1 are cut the remainder stays whole, so with 4
// "3.10.5.7.9" becomes "3", "10", "5", "7.9". Two separators in a row give an empty part, while an
// empty remainder is dropped.
void claUtility::scomponi(const QString& ricerca, int limite) {
    parti_.clear();
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < ricerca.size(); ++i) {
        const QChar c = ricerca[i];
        if (parti_.size() + 1 < limite && (c == u'.' || c == u' ')) {
            parti_ << ricerca.mid(inizio, i - inizio).toUpper();
            inizio = i + 1;
        }
    }
    const QString resto = ricerca.mid(inizio);
    if (!resto.isEmpty()) parti_ << resto.toUpper();
}

bool claUtility::numerica(int i) const {
    if (i >= parti_.size()) return false;
    bool ok = false;
    parti_[i].trimmed().toDouble(&ok);
    return ok;
}

// The part's leading digits; a missing part gives 0.
int claUtility::valore(int i, int massimo) const {
    if (i >= parti_.size()) return 0;
    const QString t = parti_[i].trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    const long long v = n == 0 ? 0 : t.left(n).toLongLong();
    // toLongLong gives 0 for a number too long for it, so the digit count is tested as well; ten
    // or more digits throw even when they are all zeros.
    if (v > massimo || n > 9) throw Overflow("Overflow");
    return static_cast<int>(v);
}

void claUtility::ScomponiPdcEP(const QString& Ricerca) {
    Mastro = Conto = Partita = 0;
    scomponi(Ricerca, 4);
    if (numerica(0) && numerica(1) && numerica(2)) {
        Mastro = valore(0, 255);
        Conto = valore(1, 255);
        Partita = valore(2, 255);
    }
}

// Same shape as ScomponiPdcEP, but each level may reach 32767.
void claUtility::ScomponiCdC(const QString& Ricerca) {
    CdC1 = CdC2 = CdC3 = 0;
    scomponi(Ricerca, 4);
    if (numerica(0) && numerica(1) && numerica(2)) {
        CdC1 = valore(0, 32767);
        CdC2 = valore(1, 32767);
        CdC3 = valore(2, 32767);
    }
}

void claUtility::ScomponiPdcF(const QString& Ricerca) {
    Tipo.clear();
    Titolo = Categoria = Capitolo = Voce = 0;
    scomponi(Ricerca, 6);
    const QString primo = parti_.value(0);
    // With the letter the levels start at part 1, without it at part 0: "u.1.2.3.4" gives Tipo "U"
    // and Voce 4, "1.2.3" an empty Tipo and Voce 0, since the last level is optional.
    if ((primo == u"E" || primo == u"U") && numerica(1) && numerica(2) && numerica(3)) {
        Tipo = primo;
        Titolo = valore(1, 255);
        Categoria = valore(2, 255);
        Capitolo = valore(3, 255);
        Voce = valore(4, 255);
    } else if (numerica(0) && numerica(1) && numerica(2)) {
        Titolo = valore(0, 255);
        Categoria = valore(1, 255);
        Capitolo = valore(2, 255);
        Voce = valore(3, 255);
    }
}

bool claUtility::CaricaConfigurazione(const QString& Parametro) {
    Tabella.clear();
    try {
        db::Connection* cn = Parametri::connessioneEnte();
        if (!cn) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        // The prefix is matched literally: LIKE's wildcards in it are escaped.
        db::Query q =
            cn->query(QStringLiteral("SELECT Parametro, Valore FROM Abilitazioni WHERE Parametro LIKE ?") +
                          Dialect::likeEscape() + QStringLiteral(" ORDER BY Parametro"),
                      {Dialect::likeLiteral(Parametro) + u'%'});
        while (q.next()) Tabella << q.text(0) + u'|' + q.text(1);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

QString claUtility::TrovaConfigurazione(const QString& Parametro, const QString& Chiave, bool Segna,
                                        const QString& Tipo) {
    QString nome = Parametro + Chiave.trimmed();
    if (!Tipo.isEmpty()) nome += u'_' + Tipo;
    const QString v = Parametri::LeggiParametro(nome).Valore;
    // The call that writes the mark still returns the empty value it read.
    if (Tipo.isEmpty() && v.isEmpty() && Segna) Parametri::ScriviParametro(nome, QStringLiteral("-"));
    return v;
}

// 0 stands both for an account with no series, after a warning, and for a failed query, after an
// error message.
int claUtility::GetSerieMR(int mastro, int conto, int partita, const QString& Descrizione) {
    try {
        db::Connection* cn = Parametri::connessioneEnte();
        if (!cn) throw InfrastructureError(QStringLiteral("Nessun ente aperto"));
        QString sql =
            QStringLiteral("SELECT Codice FROM TabSerie WHERE Mastro = ? AND Conto = ? AND Partita = ?");
        QVariantList binds{mastro, conto, partita};
        if (!Descrizione.isEmpty()) {
            sql += QStringLiteral(" AND Descrizione LIKE ?");
            binds << u'%' + Descrizione + u'%';
        }
        db::Query q = cn->query(sql, binds);
        if (!q.next()) {
            Seams::prompt().warning(
                QStringLiteral("Attenzione, serie automatica non trovata per il conto cassa/banca indicato"));
            return 0;
        }
        return static_cast<int>(q.integer(0));
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what()));
        return 0;
    }
}
