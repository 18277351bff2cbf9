/*
 * Fills a combo with fixed reasons held in the code instead of reading a table. The flag given to
 * Apri picks the exclusion or the inclusion set, and the working year of the run state decides
 * whether the older reasons join it.
 */
#include "lookups/ucoCodECF.h"

#include "common/run/RunState.h"

using namespace Qt::StringLiterals;

ucoCodECF::ucoCodECF(QWidget* parent) : ComboRicerca(u"cmbCod"_s, TipoCodice::Numero, parent) {
    setObjectName(u"ucoCodECF"_s);
}

void ucoCodECF::Apri(bool esclusione) {
    // The year is read on each call, so a change of working year shows only after Apri runs again.
    const bool fino2011 = Globale::Run().AnnoCorrente <= 2011;
    // A plain list: the reason's text, its code kept with it.
    Lista l;
    // The cells appended by voce must follow this column order, text first and code second.
    l.colonne = {u"Descrizione"_s, u"Codice"_s};
    l.nascoste = {u"Codice"_s};
    l.colonnaTesto = 0;
    l.intestazioni = false;
    l.aspettoGriglie = false;
    QList<QVariantList> righe;
    const auto voce = [&](int codice, const QString& testo) { righe << QVariantList{testo, codice}; };
    if (esclusione) {
        voce(2, u"Escluso: importazioni o esportazioni ex. art. 8 (Bolle Doganali)"_s);
        voce(3, u"Escluso: operazioni con paesi in 'black list'"_s);
        voce(4, u"Escluso: operazioni già oggetto di comunicazione all'Anagrafe tributaria"_s);
        if (fino2011) {
            voce(5,
                 u"Escluso: operazioni con privati se pagato con carta di credito di operatore residente"_s);
            voce(6, u"Escluso: operazioni relative a passaggi interni documentati da fatture"_s);
        }
    } else {
        // With esclusione false, year 2012 lists code 13 alone, while year 2011 lists 13, 10, 11
        // and 12 in that order.
        voce(13, u"Incluso: documento fiscale non fattura (Scontrino o Ricevuta Fiscale)"_s);
        if (fino2011) {
            voce(10, u"Incluso: cessioni gratuite di beni che formano oggetto d'impresa"_s);
            voce(11, u"Incluso: destinazione di beni a finalità estranee all'impresa"_s);
        }
    }
    if (fino2011) voce(12, u"Incluso: ammontare complessivo superiore al limite previsto"_s);
    caricaRighe(l, righe);
}
