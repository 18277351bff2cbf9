/*
 * Keeps the notes of a received invoice as one quoted text record and hands them to the report.
 * Leggi and Scrivi are the two ends of that format: Scrivi turns double quotes into apostrophes,
 * so that Leggi can take the second quote it meets as the end of the text. PerReport then cuts the
 * text into fields, relying on LeggiValoreTag for the tagged lines.
 */
#include "einvoice_window/Annotazioni.h"

#include "common/net/Rete.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"

#include <QFile>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace Annotazioni {

QString Modello() {
    return u"<AREA>\r\n<CAPITOLO>\r\n<PAGAMENTO>\r\n<DATA>\r\n<COMMISSIONI>\r\n"_s;
}

bool EnteConModello(const QString& codiceFiscaleEnte) {
    const QString ini = Rete::FileImpostazioniInstallazione();
    // A missing setting or a blank code answers false here, so two blanks do not count as a match.
    if (ini.isEmpty() || codiceFiscaleEnte.trimmed().isEmpty()) return false;
    const QString cf = QSettings(ini, QSettings::IniFormat)
                           .value(u"FatturaPA/CodiceFiscaleEnteAnnotazioni"_s)
                           .toString()
                           .trimmed();
    return !cf.isEmpty() && cf == codiceFiscaleEnte.trimmed();
}

QString Percorso(const QString& pathPassive, const QString& idFatturaPA) {
    QString p = pathPassive;
    if (!p.isEmpty() && !p.endsWith(u'/')) p += u'/';
    return p + idFatturaPA + u".Annotazioni.txt"_s;
}

std::optional<Lette> Leggi(const QString& file) {
    if (!QFile::exists(file)) return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw InfrastructureError(u"File non leggibile: "_s + file);
    const QString tutto = QString::fromUtf8(f.readAll());
    Lette l;
    const qsizetype a = tutto.indexOf(u'"');
    const qsizetype b = a < 0 ? -1 : tutto.indexOf(u'"', a + 1);
    // Without a closing quote the text runs to the end of the file; without an opening one it is
    // empty.
    QString testo = a < 0 ? QString() : tutto.mid(a + 1, b < 0 ? -1 : b - a - 1);
    const qsizetype t = testo.indexOf(kTagDescrizione);
    if (t >= 0) {
        const qsizetype crlf = testo.indexOf(u"\r\n"_s, t + kTagDescrizione.size());
        if (crlf >= 0) {
            l.descrizione =
                testo.mid(t + kTagDescrizione.size(), crlf - t - kTagDescrizione.size()).trimmed();
            // Dropping the tagged line leaves the notes alone: "<DESCRIZIONE>Luce", CR LF, "Nota"
            // gives descrizione "Luce" and testo "Nota". With no CR LF after the tag nothing is
            // split off.
            testo = testo.mid(crlf + 2);
        }
    }
    l.testo = testo;
    return l;
}

void Scrivi(const QString& file, const QString& testoBox, const QString& descrizione,
            const QString& descrizioneCaricata) {
    const QString pulito = testoBox.trimmed();
    // The template is compared in its trimmed form because pulito has lost the last CR LF.
    const bool annotazioni =
        !pulito.isEmpty() && pulito != kSegnaposto && pulito != Modello().trimmed() && testoBox != Modello();
    const bool descrizioneCambiata = descrizione != descrizioneCaricata;
    if (!annotazioni && !descrizioneCambiata) {
        if (QFile::exists(file) && !QFile::remove(file))
            throw InfrastructureError(u"File non cancellato: "_s + file);
        return;
    }
    QString testo;
    if (descrizioneCambiata) testo = kTagDescrizione + QString(descrizione).replace(u'"', u'\'') + u"\r\n"_s;
    testo += QString(testoBox).replace(u'"', u'\'');
    FilePrivati::ScriviFile(file, (u'"' + testo + u"\"\r\n"_s).toUtf8());
}

QString LeggiValoreTag(const QString& tag, const QString& testo, int& fine) {
    const qsizetype p = testo.indexOf(tag);
    if (p < 0) return {};
    const qsizetype cr = testo.indexOf(u"\r\n"_s, p);
    if (cr < 0) {
        fine = 0;
        return {};
    }
    fine = int(cr) + 1;  // the CR, counted from 1
    const qsizetype inizio = p + tag.size();
    const QString valore = cr >= inizio ? testo.mid(inizio, cr - inizio).trimmed() : QString();
    // For "<AREA>12" and CR LF the CR is at index 8 and fine ends as 10: the LF counted from 1,
    // which is also the 0-based index where the next line starts, as mid(fine) in PerReport needs.
    ++fine;  // now the LF
    return valore;
}

CampiReport PerReport(const QString& testo, const QString& descrizione, bool enteConModello) {
    CampiReport c;
    if (!enteConModello) {
        c.Nota = testo;
        return c;
    }
    int fine = 0;
    c.DescrizioneBis = descrizione;
    c.Area = LeggiValoreTag(u"<AREA>"_s, testo, fine);
    c.Capitolo = LeggiValoreTag(u"<CAPITOLO>"_s, testo, fine);
    c.Pagamento = LeggiValoreTag(u"<PAGAMENTO>"_s, testo, fine);
    c.DataPagamento = LeggiValoreTag(u"<DATA>"_s, testo, fine);
    // Cleared so that a missing "<COMMISSIONI>" does not leave the position of an earlier tag and
    // cut the notes there.
    fine = 0;
    c.Commissioni = LeggiValoreTag(u"<COMMISSIONI>"_s, testo, fine);
    // The free notes after the "<COMMISSIONI>" line; the whole text without it.
    c.Nota = fine > 0 ? testo.mid(fine) : testo;
    return c;
}

}  // namespace Annotazioni
