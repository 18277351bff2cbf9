/*
 * Decodes an Italian fiscal code by character position and pairs it with a full name and a table
 * of municipalities. setCodiceFiscale fills sex and date at once, while Converti merely stores a
 * code it is given, so those two still belong to the earlier code afterwards. Converti uses
 * LettereNome to find where the surname ends, and CalcolaNascita reads the stored code. Both
 * look-ups need setDbPath to have opened the database; until then they give empty results without
 * a message.
 */
#include "common/values/claConvertiNomi.h"

#include "common/run/Errors.h"
#include "common/run/Seams.h"
#include "common/values/ItaliaComuni.h"

#include <QFile>

namespace {

// The number formed by two characters when both are digits.
std::optional<int> dueCifre(const QString& s, int pos) {
    if (s.size() < pos + 2) return std::nullopt;
    const QChar a = s[pos], b = s[pos + 1];
    // isDigit also accepts digits of other scripts, which the upper bound shuts out, so the
    // subtraction below yields 0 to 9.
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9') return std::nullopt;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// The place in the list gives the month: E is at index 4, so 5. A lower-case or unlisted letter
// gives 0, which setCodiceFiscale takes as no date.
int mese(QChar c) {
    static const QString kMesi = QStringLiteral("ABCDEHLMPRST");
    const qsizetype i = kMesi.indexOf(c, 0, Qt::CaseSensitive);
    return i < 0 ? 0 : int(i) + 1;
}

void mostraErrore(const QString& descrizione) {
    Seams::prompt().message(QStringLiteral("Errore: ") + descrizione, Buttons::Ok, Icon::Critical);
}

}  // namespace

claConvertiNomi::claConvertiNomi() = default;
claConvertiNomi::~claConvertiNomi() = default;

void claConvertiNomi::setCodiceFiscale(const QString& v) {
    QString cf = v;
    if (cf.size() > 16) cf.remove(u' ');
    CodiceFiscale_ = cf;
    Sesso_ = QStringLiteral("M");
    DataNascita_ = QDate();
    if (cf.isEmpty()) return;

    int giorno = 0;
    if (const auto g = dueCifre(cf, 9)) {
        giorno = *g;
        // A woman's day of birth is written raised by 40: 65 gives F and day 25.
        if (giorno > 40) {
            Sesso_ = QStringLiteral("F");
            giorno -= 40;
        }
    }
    const int m = cf.size() >= 9 ? mese(cf[8]) : 0;
    int anno = 0;
    if (const auto yy = dueCifre(cf, 6)) {
        // In 2025 the limit is 2007, so 07 gives 2007 and 08 gives 1908.
        anno = 2000 + *yy;
        // Everybody is taken to be at least 18 this year.
        if (anno > Seams::today().year() - 18) anno = 1900 + *yy;
    }
    // A day the month does not have gives no date.
    if (anno > 0 && m != 0 && giorno > 0) DataNascita_ = QDate(anno, m, giorno);
}

QString claConvertiNomi::StatoNascita() const {
    return CodiceFiscale_.size() >= 12 && CodiceFiscale_[11] == u'Z' ? QStringLiteral("EE")
                                                                     : QStringLiteral("ITA");
}

QString claConvertiNomi::LettereNome(const QString& testo) {
    static const QString kVocali = QStringLiteral("AEIOU");
    static const QString kConsonanti = QStringLiteral("BCDFGHJKLMNPQRSTVWXZ");
    QString c, v;
    for (QChar ch : testo) {
        const QChar u = ch.toUpper();
        if (u.unicode() > 'Z') continue;  // accented and other letters are neither
        if (kVocali.contains(u))
            v += u;
        else if (kConsonanti.contains(u))
            c += u;
    }
    // GIANFRANCO has the consonants GNFRNC and gives GFR, skipping the second; MARIO has two and
    // gives MRA with its first vowel; AL is filled up to LAX.
    if (c.size() >= 4) return QString(c[0]) + c[2] + c[3];
    if (c.size() == 3) return c;
    return (c + v + QStringLiteral("XXX")).left(3);
}

std::optional<QStringList> claConvertiNomi::Converti(const std::optional<QString>& varNomeCompleto,
                                                     const std::optional<QString>& varCodiceFiscale) {
    if (varNomeCompleto) {
        CognomeNome_ = *varNomeCompleto;
        Cognome_.clear();
        Nome_.clear();
    }
    // An absent argument keeps the stored code, whereas a null text given as argument clears it.
    if (varCodiceFiscale) CodiceFiscale_ = varCodiceFiscale->isNull() ? QString() : *varCodiceFiscale;

    QStringList parole = CognomeNome_.split(u' ', Qt::KeepEmptyParts);
    for (QString& p : parole) p = p.trimmed();
    Nomi_ = parole;
    Cognome_.clear();
    Nome_.clear();

    if (parole.size() == 2) {
        Cognome_ = parole[0].trimmed();
        Nome_ = parole[1].trimmed();
        return parole;
    }
    // With DE LUCA MARIA and the letters MRA, j = 1 tries LUCAMARIA (LMR) and j = 2 tries MARIA
    // (MRA), so DE LUCA is the surname. Without a match both names stay empty; a code too short or
    // in lower case cannot match, as LettereNome gives three capitals.
    const QString lettere = CodiceFiscale_.mid(3, 3);
    for (qsizetype j = 1; j < parole.size(); ++j) {
        if (LettereNome(parole.mid(j).join(QString())) == lettere) {
            Cognome_ = parole.mid(0, j).join(u' ');
            Nome_ = parole.mid(j).join(u' ');
            break;
        }
    }
    return parole;
}

void claConvertiNomi::CalcolaNascita() {
    // Emptied first, so that a failed or ambiguous look-up leaves no data of the previous person.
    ComuneNascita_.clear();
    ProvinciaNascita_.clear();
    if (!cn_) return;
    try {
        auto q = cn_->query(QStringLiteral("SELECT Comune, Provincia FROM ItaliaComuni WHERE ISTAT = ?"),
                            {CodiceFiscale_.mid(11, 4)});
        if (!q.next()) return;
        const QString comune = q.text(QStringLiteral("Comune"));
        const QString provincia = q.text(QStringLiteral("Provincia"));
        if (q.next()) return;  // a code shared by several rows names no one municipality
        ComuneNascita_ = comune;
        ProvinciaNascita_ = provincia;
    } catch (const InfrastructureError& e) {
        mostraErrore(e.text());
    }
}

QString claConvertiNomi::TrovaCodiceComune(const QString& Comune) {
    if (!cn_) return {};
    // Names compare without case, as the municipalities list is written in mixed case.
    const auto unico = [this](const QString& sql, const QVariantList& binds) -> QString {
        auto q = cn_->query(sql, binds);
        if (!q.next()) return {};
        const QString codice = q.text(QStringLiteral("ISTAT"));
        return q.next() ? QString() : codice;
    };
    try {
        QString codice = unico(QStringLiteral("SELECT ISTAT FROM ItaliaComuni WHERE UPPER(Comune) = UPPER(?) "
                                              "OR UPPER(Comune2) = UPPER(?)"),
                               {Comune, Comune});
        // Exact names shared by several rows arrive here too, but match as beginnings again and
        // stay ambiguous. SUBSTR instead of LIKE keeps % and _ in the name literal.
        if (codice.isEmpty())
            codice = unico(QStringLiteral("SELECT ISTAT FROM ItaliaComuni WHERE "
                                          "UPPER(SUBSTR(Comune, 1, LENGTH(?))) = UPPER(?) OR "
                                          "UPPER(SUBSTR(Comune2, 1, LENGTH(?))) = UPPER(?)"),
                           {Comune, Comune, Comune, Comune});
        return codice;
    } catch (const InfrastructureError& e) {
        mostraErrore(e.text());
        return {};
    }
}

void claConvertiNomi::setCognomeSpaziNome(const QString& myStringa) {
    // Wider runs are tried first, so DE LUCA, two blanks, MARIA splits at the two blanks and not
    // after DE. With single blanks the first one splits; without any, both fields get the whole
    // text.
    for (int n = 4; n >= 1; --n) {
        const qsizetype p = myStringa.indexOf(QString(n, u' '));
        if (p >= 0) {
            Cognome_ = myStringa.left(p).trimmed();
            Nome_ = myStringa.mid(p + n).trimmed();
            return;
        }
    }
    Cognome_ = myStringa;
    Nome_ = myStringa;
}

void claConvertiNomi::Azzera() {
    CognomeNome_.clear();
    CodiceFiscale_.clear();
    Cognome_.clear();
    Nome_.clear();
    Sesso_.clear();
    ComuneNascita_.clear();
    ProvinciaNascita_.clear();
    DataNascita_ = QDate();
    Nomi_.clear();
}

void claConvertiNomi::setDbPath(const QString& cartella) {
    // Closing first means that a missing file leaves no database open, rather than the previous
    // folder's.
    cn_.reset();
    QString file = cartella;
    if (!file.isEmpty() && !file.endsWith(u'/')) file += u'/';
    file += QLatin1String(ItaliaComuni::kNomeFile);
    if (!QFile::exists(file)) return;
    try {
        auto o = db::ConnectionOptions::sqlite(file);
        o.readOnly = true;
        cn_ = db::Connection::open(o);
    } catch (const InfrastructureError&) {
        cn_.reset();
    }
}
