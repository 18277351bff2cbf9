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

ScritturaRighe::ScritturaRighe(db::Connection& c, const QString& tabella, const QStringList& colonne)
    : w_(std::make_unique<db::BulkInsert>(c, tabella, colonne)) {}

ScritturaRighe::~ScritturaRighe() = default;

void ScritturaRighe::aggiungi(const QVariantList& riga) {
    for (const QVariant& v : riga) w_->value(v);
    w_->endRow();
}

void ScritturaRighe::chiudi() {
    w_->finish();
}

void IntestazioneStampa(LavoroStampa& l) {
    const claEnte& e = Globale::Ente();
    auto tra = [](const QString& s) { return u'"' + QString(s).replace(u'"', u"\"\""_s) + u'"'; };
    l.formule[u"RagSoc"_s] = tra(e.RagSoc);
    l.formule[u"CodiceFiscalePIVA"_s] = tra(u"P.IVA "_s + e.Piva + u" - C.F. "_s + e.CodFisc);
    l.formule[u"Anno"_s] = QString::number(Globale::Run().AnnoCorrente);
}

}  // namespace Iva
