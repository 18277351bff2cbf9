/*
 * Builds the small texts that report jobs share: zero-padded keys, period headings, common
 * formulas and a category clause. The three key functions go through one padding helper, so that
 * keys of one kind can be compared as plain strings.
 */
#include "reports_financial/ComposizioneStampa.h"

#include "body/claEnte.h"

using namespace Qt::StringLiterals;

namespace ComposizioneStampa {

namespace {
// The width is a minimum: 7 on three digits gives "007", but 1234 stays "1234" and lengthens the
// key, so string order follows numeric order only while each number fits its width.
QString cifre(int n, int quante) {
    return QStringLiteral("%1").arg(n, quante, 10, QLatin1Char('0'));
}
}  // namespace

QString ChiaveContoF(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce) {
    return Tipo + cifre(Titolo, 3) + cifre(Categoria, 3) + cifre(Capitolo, 3) + cifre(Voce, 3);
}

QString ChiaveCentro(int Livello1, int Livello2, int Livello3) {
    return cifre(Livello1, 3) + cifre(Livello2, 3) + cifre(Livello3, 3);
}

QString ChiaveContoEP(int Mastro, int Conto, int Partita) {
    return cifre(Mastro, 2) + cifre(Conto, 2) + cifre(Partita, 2);
}

QString Periodo(int Anno, FormaPeriodo forma, const QDate& data) {
    QString t = u"Anno "_s + QString::number(Anno);
    // A form without a valid date, or a date with Nessuna, leaves just the year.
    if (forma != FormaPeriodo::Nessuna && data.isValid()) {
        t += forma == FormaPeriodo::Dal  ? u" - Dal "_s
             : forma == FormaPeriodo::Al ? u" - Al "_s
                                         : u" - Fino al "_s;
        t += data.toString(u"dd/MM/yyyy"_s);
    }
    return Stampe::Letterale(t);
}

void FormuleComuni(LavoroStampa& lavoro, int Anno, FormaPeriodo forma, const QDate& data) {
    lavoro.formuleFacoltative[u"Intestazione"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
    lavoro.formuleFacoltative[u"Periodo"_s] = Periodo(Anno, forma, data);
    // The year goes in as a bare number, not as a literal.
    lavoro.formuleFacoltative[u"Anno"_s] = QString::number(Anno);
}

void Emittente(LavoroStampa& lavoro) {
    lavoro.formuleFacoltative[u"Ente"_s] = Stampe::Letterale(Globale::Ente().RagSoc);
}

QDate DataDaTesto(const QString& testo) {
    return QDate::fromString(testo.trimmed(), u"dd/MM/yyyy"_s);
}

QString TestoPeriodo(const QString& inizio, const QString& primaDal, const QDate& dal, const QString& primaAl,
                     const QDate& al) {
    QString t = inizio;
    if (dal.isValid()) t += primaDal + dal.toString(u"dd/MM/yyyy"_s);
    if (al.isValid()) t += primaAl + al.toString(u"dd/MM/yyyy"_s);
    return t;
}

QString CondizioneCategorie(const QString& colonna, const QVariantList& categorie, QVariantList& valori) {
    QStringList o;
    for (const QVariant& k : categorie) {
        // A value that is 0 or does not convert to a number adds no placeholder, so valori gains
        // one entry for each ? in the same order. 65 and 0 on column c give "(c = ? OR c IS NULL
        // OR c = '')" with "A" appended.
        if (k.toInt() == 0) {
            o << colonna + u" IS NULL OR "_s + colonna + u" = ''"_s;
        } else {
            o << colonna + u" = ?"_s;
            valori << QString(QChar(k.toInt()));
        }
    }
    return o.isEmpty() ? QString() : u'(' + o.join(u" OR "_s) + u')';
}

}  // namespace ComposizioneStampa
