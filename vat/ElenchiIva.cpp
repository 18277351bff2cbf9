/*
 * Gives the yearly lists their shared texts, checks and helpers. The checks return a text, empty
 * when nothing is wrong, so a caller can join several and show them together. Repeated values are
 * found through a hash per text and the Ripetizioni table, with a full comparison behind every
 * hash match. The row writer is a thin layer over the bulk insert, and it is the caller who must
 * close it.
 */
#include "vat/ElenchiIva.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/values/ControlliFiscali.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Iva {

// Codes without a case, 2 among them, return an empty text from the default branch, so the null
// pointer never reaches the conversion below.
QString MotivoCodiceDL78(int CodDL78) {
    const char16_t* testo = nullptr;
    switch (CodDL78) {
        case 1:
            testo = u"Importazioni o esportazioni ex. art. 8 (Bolle Doganali)";
            break;
        case 3:
            testo = u"Operazioni con paesi in 'black list'";
            break;
        case 4:
            testo = u"Operazioni già oggetto di comunicazione all'Anagrafe tributaria";
            break;
        case 5:
            testo = u"Operazioni con privati se pagato con carta di credito di operatore residente";
            break;
        case 6:
            testo = u"Operazioni relative a passaggi interni documentati da fatture";
            break;
        default:
            return {};
    }
    return QString::fromUtf16(testo) + u"\r\n"_s;
}

// The kind of VAT management is tested before the year, so a body without it gets that refusal
// even when the year is too early as well.
QString RifiutoElenco(int annoMinimo, const QString& testoAnno) {
    const QString gestione = Globale::Ente().GestIVA;
    if (gestione != u"M"_s && gestione != u"T"_s) return u"Attenzione, la gestione IVA non è attivata!"_s;
    if (Globale::Run().AnnoCorrente < annoMinimo) return testoAnno;
    return {};
}

QString ErroriAnagrafiche(bool errPIVA, bool errCF) {
    QString m;
    if (errPIVA) m += u"Sono stati trovati errori sulla Partita IVA dei Clienti/Fornitori\r\n"_s;
    if (errCF) m += u"Sono stati trovati errori sul Codice Fiscale dei Clienti/Fornitori\r\n"_s;
    if (errPIVA || errCF) m += u"Stampare l'elenco e correggere gli errori per procedere\r\n"_s;
    return m;
}

// Collects all the faults instead of stopping at the first, so the user can correct them in one
// go. A blank tax code or VAT number is reported without calling its checker.
QString ErroriEnte() {
    QString m;
    const auto msg = [&m](const QString& riga) { m += riga + u"\r\n"_s; };
    const claEnte& ente = Globale::Ente();
    if (ente.CodFisc.trimmed().isEmpty() || !Globale::ControllaCodiceFiscale(ente.CodFisc.trimmed()))
        msg(u"Il Codice Fiscale dell'Azienda è errato"_s);
    if (ente.Piva.trimmed().isEmpty() || !Globale::ControllaPartitaIva(ente.Piva.trimmed(), u"IT"_s))
        msg(u"La Partita IVA dell'Azienda è errata"_s);
    if (ente.RagSoc.trimmed().isEmpty()) msg(u"Denominazione dell'Azienda inesistente"_s);
    if (ente.Localita.trimmed().isEmpty()) msg(u"Comune dell'Azienda inesistente"_s);
    if (ente.Provincia.trimmed().isEmpty()) msg(u"Sigla della Provincia dell'Azienda inesistente"_s);
    return m;
}

// A cheap hash of a short text and its group (FNV-1a over the code units, mixed
// at the end so that the low bits serve as a table index).
quint64 HashTesto(QStringView v, int gruppo) {
    // The group enters the starting value, so equal texts of different groups normally hash apart.
    // Ripetizioni takes the slot from the low bits and compares the high half, so both ends of the
    // result must be well mixed.
    quint64 h = 14695981039346656037ull ^ quint64(quint32(gruppo));
    for (const QChar c : v) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

std::vector<qsizetype> Ripetuti(const std::vector<VoceRipetuta>& voci) {
    // A slot of the table keeps the place plus one in 31 bits, which sets the limit on the number
    // of values.
    Q_ASSERT(voci.size() < 0x7FFFFFFFu);
    Ripetizioni r(voci.size());
    std::vector<qsizetype> secondi;
    for (std::size_t i = 0; i < voci.size(); ++i) {
        const VoceRipetuta& v = voci[i];
        // The hash is compared first because it is cheap; group and text then rule out a
        // collision. For the texts A, B, A, A the result holds place 2 alone: the third A is not
        // reported again.
        const bool secondo = r.aggiungi(v.hash, i, [&](std::size_t p) {
            const VoceRipetuta& w = voci[p];
            return w.hash == v.hash && w.gruppo == v.gruppo && w.testo == v.testo;
        });
        if (secondo) secondi.push_back(qsizetype(i));
    }
    return secondi;
}

// Without groups all the values fall in group 0. The views are not copied, so the texts behind
// them must live until the search returns.
std::vector<qsizetype> Ripetuti(const std::vector<QStringView>& valori, const std::vector<int>* gruppi) {
    Q_ASSERT(!gruppi || gruppi->size() == valori.size());
    std::vector<VoceRipetuta> voci;
    voci.reserve(valori.size());
    for (std::size_t i = 0; i < valori.size(); ++i) {
        const int g = gruppi ? (*gruppi)[i] : 0;
        voci.push_back({valori[i], HashTesto(valori[i], g), g});
    }
    return Ripetuti(voci);
}

bool SoloSpazi(QStringView v) {
    for (const QChar c : v)
        if (!c.isSpace()) return false;
    return true;
}

// The result points into the caller's text and is valid as long as that text is. For a text of
// blanks alone the first loop reaches the end and the view is empty.
QStringView SenzaSpazi(QStringView v) {
    qsizetype da = 0, a = v.size();
    while (da < a && v[da].isSpace()) ++da;
    while (a > da && v[a - 1].isSpace()) --a;
    return v.sliced(da, a - da);
}

ScritturaRighe::ScritturaRighe(db::Connection& c, const QString& tabella, const QStringList& colonne)
    : w_(std::make_unique<db::BulkInsert>(c, tabella, colonne)) {}

// Defined here because the header only declares db::BulkInsert, and the unique_ptr needs the full
// type to destroy it.
ScritturaRighe::~ScritturaRighe() = default;

// The number of values is not compared with the columns here: the caller must pass one for each,
// in order.
void ScritturaRighe::aggiungi(const QVariantList& riga) {
    for (const QVariant& v : riga) w_->value(v);
    w_->endRow();
}

// The destructor does not call this, so the caller must do it after the last row.
void ScritturaRighe::chiudi() {
    w_->finish();
}

void IntestazioneStampa(LavoroStampa& l) {
    const claEnte& e = Globale::Ente();
    const auto tra = &Stampe::Letterale;
    l.formule[u"RagSoc"_s] = tra(e.RagSoc);
    l.formule[u"CodiceFiscalePIVA"_s] = tra(u"P.IVA "_s + e.Piva + u" - C.F. "_s + e.CodFisc);
    l.formule[u"Anno"_s] = QString::number(Globale::Run().AnnoCorrente);
}

}  // namespace Iva
