#include "vat/ElenchiIva.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/values/ControlliFiscali.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Iva {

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

ScritturaRighe::ScritturaRighe(db::Connection& c, const QString& tabella, QStringList colonne)
    : c_(c), tabella_(tabella), colonne_(std::move(colonne)) {
    // Well under both engines' limit on a statement's parameters.
    perIstruzione_ = std::max(1, 8000 / int(std::max<qsizetype>(1, colonne_.size())));
    valori_.reserve(perIstruzione_ * colonne_.size());
}

QString ScritturaRighe::istruzione(int righe) const {
    QString riga = u"("_s;
    for (qsizetype i = 0; i < colonne_.size(); ++i) riga += i == 0 ? u"?"_s : u", ?"_s;
    riga += u')';
    QString sql = u"INSERT INTO "_s + tabella_ + u" ("_s + colonne_.join(u", "_s) + u") VALUES "_s;
    sql.reserve(sql.size() + righe * (riga.size() + 2));
    for (int i = 0; i < righe; ++i) {
        if (i > 0) sql += u", "_s;
        sql += riga;
    }
    return sql;
}

void ScritturaRighe::aggiungi(const QVariantList& riga) {
    Q_ASSERT(riga.size() == colonne_.size());
    valori_ += riga;
    if (++righe_ < perIstruzione_) return;
    if (piena_.isEmpty()) piena_ = istruzione(perIstruzione_);
    c_.exec(piena_, valori_);
    valori_.clear();
    righe_ = 0;
}

void ScritturaRighe::chiudi() {
    if (righe_ == 0) return;
    c_.exec(righe_ == perIstruzione_ ? piena_ : istruzione(righe_), valori_);
    valori_.clear();
    righe_ = 0;
}

void IntestazioneStampa(LavoroStampa& l) {
    const claEnte& e = Globale::Ente();
    auto tra = [](const QString& s) { return u'"' + QString(s).replace(u'"', u"\"\""_s) + u'"'; };
    l.formule[u"RagSoc"_s] = tra(e.RagSoc);
    l.formule[u"CodiceFiscalePIVA"_s] = tra(u"P.IVA "_s + e.Piva + u" - C.F. "_s + e.CodFisc);
    l.formule[u"Anno"_s] = QString::number(Globale::Run().AnnoCorrente);
}

}  // namespace Iva
